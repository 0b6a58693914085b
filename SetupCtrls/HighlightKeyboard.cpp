// The board from the keyboard: the circles take the focus by Tab and by the arrow keys,
// show a focus mark over their look, and open their group's popup with Enter or Space;
// in the popup, Esc closes it and Enter presses the focused button.
#include "SetupCtrls/BoardHighlight.h"

#include "SetupCtrls/PopupForm.h"
#include "SetupCtrls/Rounding.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// How far `offset` reaches in the arrow's direction, and how far across it.
struct Reach {
    double along;
    double across;
};

Reach reachToward(Qt::Key arrow, QPointF offset)
{
    switch (arrow) {
    case Qt::Key_Left: return {-offset.x(), std::fabs(offset.y())};
    case Qt::Key_Right: return {offset.x(), std::fabs(offset.y())};
    case Qt::Key_Up: return {-offset.y(), std::fabs(offset.x())};
    case Qt::Key_Down:
    default: return {offset.y(), std::fabs(offset.x())};
    }
}

// A circle counts as lying that way when it is at least half as far along the arrow as it
// is across it: a wide sector, so that a jumper a little lower in the row is still "right"
// and one well below it is "down", never both.
constexpr double kMostAcrossPerAlong = 2.0;

bool isArrow(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

bool isPress(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return modifiers == Qt::NoModifier
           && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space);
}

// Focus that arrives by a key (or that code hands on) shows the mark; focus that only comes back
// with the window shows it when a key brought the window back, and else keeps what it showed.
bool isKeyboardReason(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason
           || reason == Qt::OtherFocusReason;
}

// Whether the keyboard or a pointer was used last, as the program's windows saw it: focus that a
// window brings back as it becomes active shows its mark when the keyboard brought it there.
class InputWatch : public QObject {
public:
    using QObject::QObject;
    bool keyboardLast = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        // A key that a shortcut takes (Esc on a Close button) comes as a shortcut override only.
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut: keyboardLast = true; break;
        case QEvent::MouseButtonPress:
        case QEvent::TouchBegin: keyboardLast = false; break;
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }
};

QPointer<InputWatch>& inputWatch()
{
    static QPointer<InputWatch> watch;
    return watch;
}

} // namespace

void TBoardHighlight::watchKeyboardUse()
{
    if (inputWatch() || !qApp) return;
    inputWatch() = new InputWatch(qApp);
    qApp->installEventFilter(inputWatch());
}

bool TBoardHighlight::KeyboardInUse() { return inputWatch() && inputWatch()->keyboardLast; }

TBoardHighlight* TBoardHighlight::EndOfBoard(bool last) const
{
    // The tab order, which follows the layout; the child order does not, as a lit circle is raised.
    QWidget* board = parentWidget();
    QWidget* top = window();
    if (!board) return nullptr;
    TBoardHighlight* end = nullptr;
    for (QWidget* w = top->nextInFocusChain(); w && w != top; w = w->nextInFocusChain()) {
        auto* circle = qobject_cast<TBoardHighlight*>(w);
        if (!circle || circle->parentWidget() != board || !circle->isVisible() || !circle->isEnabled()
            || !(circle->focusPolicy() & Qt::TabFocus))
            continue;
        end = circle;
        if (!last) break;
    }
    return end;
}

TBoardHighlight* TBoardHighlight::NeighbourToward(Qt::Key arrow) const
{
    QWidget* board = parentWidget();
    if (!board || !isArrow(arrow)) return nullptr;
    const QPointF from = QRectF(geometry()).center();
    TBoardHighlight* nearest = nullptr;
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (QObject* child : board->children()) {
        auto* other = qobject_cast<TBoardHighlight*>(child);
        if (!other || other == this || !other->isVisible() || !other->isEnabled()) continue;
        const QPointF offset = QRectF(other->geometry()).center() - from;
        const Reach reach = reachToward(arrow, offset);
        if (reach.along <= 0 || reach.across > kMostAcrossPerAlong * reach.along) continue;
        const double distance = std::hypot(offset.x(), offset.y());
        if (distance < nearestDistance) {
            nearest = other;
            nearestDistance = distance;
        }
    }
    return nearest;
}

void TBoardHighlight::PressFromKeyboard()
{
    // The mouse's way in: onto the circle, a click, and off again, which leaves the popup pinned.
    MouseEnter();
    Click();
    MouseLeave();
}

void TBoardHighlight::keyPressEvent(QKeyEvent* event)
{
    if (isArrow(event->key()) && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (TBoardHighlight* next = NeighbourToward(Qt::Key(event->key()))) next->setFocus(Qt::OtherFocusReason);
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Home || event->key() == Qt::Key_End)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (TBoardHighlight* end = EndOfBoard(event->key() == Qt::Key_End)) end->setFocus(Qt::OtherFocusReason);
        event->accept();
        return;
    }
    if (isPress(event)) {
        keyboardFocus_ = true;
        PressFromKeyboard();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TBoardHighlight::focusInEvent(QFocusEvent* event)
{
    if (isKeyboardReason(event->reason()) || (event->reason() == Qt::ActiveWindowFocusReason && KeyboardInUse()))
        keyboardFocus_ = true;
    update();
    QWidget::focusInEvent(event);
}

void TBoardHighlight::focusOutEvent(QFocusEvent* event)
{
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        keyboardFocus_ = false;
    update();
    QWidget::focusOutEvent(event);
}

bool TBoardHighlight::ShowsFocusMark() const { return keyboardFocus_ && hasFocus(); }

void TBoardHighlight::paintFocusMark(QPainter& painter) const
{
    // Black outside, white inside, along the edges of the circle's rectangle: it shows on any
    // part of the photograph, and the ring inside it stays in view. Each line is laid on whole
    // device pixels as filled bands that share their edges: a stroked outline at a fractional
    // scale rounds its four sides apart and breaks at a corner.
    const qreal ratio = painter.device()->devicePixelRatioF();
    const int line = std::max(1, nearestEven(ratio));
    const QSize device(int(std::floor(width() * ratio)), int(std::floor(height() * ratio)));
    painter.save();
    painter.scale(1 / ratio, 1 / ratio);
    QRect band(QPoint(0, 0), device);
    for (const QColor& colour : {QColor(Qt::black), QColor(Qt::white)}) {
        painter.fillRect(QRect(band.left(), band.top(), band.width(), line), colour);
        painter.fillRect(QRect(band.left(), band.bottom() + 1 - line, band.width(), line), colour);
        painter.fillRect(QRect(band.left(), band.top() + line, line, band.height() - 2 * line), colour);
        painter.fillRect(QRect(band.right() + 1 - line, band.top() + line, line, band.height() - 2 * line), colour);
        band.adjust(line, line, -line, -line);
    }
    painter.restore();
}

TBoardHighlight* TBoardHighlight::keyboardCircleOfBoard() const
{
    QWidget* board = parentWidget();
    if (!board) return nullptr;
    auto* focused = qobject_cast<TBoardHighlight*>(board->window()->focusWidget());
    return focused && focused->parentWidget() == board && focused->keyboardFocus_ ? focused : nullptr;
}

bool TBoardHighlight::PopupKeyPress(QKeyEvent* event)
{
    if (!popup_ || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    if (event->key() == Qt::Key_Escape) {
        TBoardHighlight* cameFrom = keyboardCircleOfBoard();
        DoneClick();
        if (cameFrom) {
            cameFrom->window()->activateWindow();
            cameFrom->setFocus(Qt::OtherFocusReason);
        }
        return true;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Our forms are not dialogs, so Qt presses a focused button only with Space.
        auto* button = qobject_cast<QAbstractButton*>(popup_->focusWidget());
        if (!button || !button->isEnabled()) return false;
        button->click();
        return true;
    }
    return false;
}
