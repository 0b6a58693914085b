// The container of one card option: its list, jumper drawing and labels, plus the explanatory text a popup shows.
#pragma once

#include "SetupCtrls/SetupTypes.h"
#include "toolkit/Anchors.h"
#include "toolkit/Color.h"
#include "toolkit/Component.h"
#include "toolkit/Events.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QPainter;

class TRadioPanel : public QWidget, public tk::Component {
    Q_OBJECT

public:
    explicit TRadioPanel(tk::Component* owner, QWidget* parent = nullptr);
    ~TRadioPanel() override;

    // Stored with the layout; nothing reads RadioEnabled or fires OnRadioChange.
    bool RadioEnabled() const { return radioEnabled_; }
    void setRadioEnabled(bool enabled) { radioEnabled_ = enabled; }
    TRadioPanelChangeEvent OnRadioChange;

    // The option's explanation, shown by the popup's status box; assigning copies the lines.
    const QStringList& Lines() const { return lines_; }
    void setLines(const QStringList& lines) { lines_ = lines; }

    // Height of the popup's status box that shows Lines.
    int MemoHeight() const { return memoHeight_; }
    void setMemoHeight(int height) { memoHeight_ = height; }

    bool DesignHidden() const { return designHidden_; }

    // Handed to the popup window as its activation and deactivation events when the popup is built.
    tk::NotifyEvent OnActivate;
    tk::NotifyEvent OnDeactivate;

    // The anchors the panel takes once a popup has taken it in; until then it stays anchored left and top.
    tk::Anchors FinalAnchors() const { return finalAnchors_; }
    void setFinalAnchors(tk::Anchors anchors);
    bool AnchorsApplied() const { return anchorsApplied_; }
    // Called by the popup builder once the panel lives in the popup: anchors := FinalAnchors, for good.
    void applyFinalAnchors();

    tk::TColor Color() const { return color_; }
    void setColor(tk::TColor color);
    TBevelCut BevelOuter() const { return bevelOuter_; }
    void setBevelOuter(TBevelCut bevel);
    TBevelCut BevelInner() const { return bevelInner_; }
    void setBevelInner(TBevelCut bevel);
    int BevelWidth() const { return bevelWidth_; }
    void setBevelWidth(int width);
    // Space in the panel's colour between the outer and the inner bevel.
    int BorderWidth() const { return borderWidth_; }
    void setBorderWidth(int width);

    // Keyboard focus entering the panel or one of its controls from elsewhere in the same window, and
    // leaving it again. Moving between the panel's own controls raises neither.
    tk::NotifyEvent OnEnter;
    tk::NotifyEvent OnExit;

    // Gives the focus to the first of the panel's controls in tab order; false when none can take it.
    bool FocusFirstControl();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void focusChanged(QWidget* now);
    bool containsWidget(const QWidget* widget) const;
    void paintBevel(QPainter& painter, QRect& rect, TBevelCut bevel) const;

    bool radioEnabled_ = false;
    QStringList lines_;
    int memoHeight_ = 58;
    bool designHidden_ = false;
    tk::Anchors finalAnchors_ = tk::kDefaultAnchors;
    bool anchorsApplied_ = false;
    tk::TColor color_ = tk::clBtnFace;
    TBevelCut bevelOuter_ = bvNone;
    TBevelCut bevelInner_ = bvNone;
    int bevelWidth_ = 1;
    int borderWidth_ = 0;
    // The last widget of the panel's window that had the focus: a window keeps its focused control while
    // another window is active, so coming back to it is no entry.
    QPointer<QWidget> focusWindow_;
    QPointer<QWidget> lastFocusInWindow_;
    QMetaObject::Connection focusWatch_;
};
