// Anchors: how a child control follows its parent's size, by the usual rules
// of a component toolkit. Left and right together stretch; right only keeps the
// distance to the right edge; neither keeps the centre at the same proportion
// of the parent's width. The same holds for top and bottom.
#pragma once

#include <QFlags>

class QWidget;

namespace tk {

enum class Anchor { Left = 1, Top = 2, Right = 4, Bottom = 8 };
Q_DECLARE_FLAGS(Anchors, Anchor)
Q_DECLARE_OPERATORS_FOR_FLAGS(Anchors)

constexpr Anchors kDefaultAnchors = Anchors(int(Anchor::Left) | int(Anchor::Top));
constexpr Anchors kAllAnchors =
    Anchors(int(Anchor::Left) | int(Anchor::Top) | int(Anchor::Right) | int(Anchor::Bottom));

// Sets the control's anchors; the control's present place in its present
// parent becomes the reference from which later parent sizes are followed.
void setAnchors(QWidget* control, Anchors anchors);
Anchors anchorsOf(const QWidget* control);

} // namespace tk
