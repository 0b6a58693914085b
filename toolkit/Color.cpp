// Maps our colour values to Qt colours.
#include "toolkit/Color.h"

#include <QApplication>
#include <QPalette>

namespace tk {

QColor toQColor(TColor c)
{
    if (isSystemColor(c)) {
        // Only the system colours this program names are mapped; others fall back to the window colour.
        const QPalette pal = QApplication::palette();
        return c == clBtnFace ? pal.color(QPalette::Button) : pal.color(QPalette::Window);
    }
    return QColor(redOf(c), greenOf(c), blueOf(c));
}

} // namespace tk
