// Cursor, window stacking and enter/leave notices for the session tests.
#include "Desktop.h"

#include "SetupCtrls/PopupForm.h"
#include "tests/support/TestSupport.h"
#include "toolkit/Application.h"
#include "toolkit/Form.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QMouseEvent>
#include <algorithm>

namespace tests::sessions {

// Runs tests::settle, so any pending events are handled before the next step.
void settleEvents() { tests::settle(); }

namespace {

// Compares by pointer, so a QPointer whose widget has been deleted never matches a live widget.
bool contains(const std::vector<QPointer<QWidget>>& list, const QWidget* widget)
{
    return std::any_of(list.begin(), list.end(), [widget](const QPointer<QWidget>& w) { return w == widget; });
}

std::vector<QPoint> samplePoints(QRect area)
{
    const int l = area.left(), t = area.top(), w = area.width(), h = area.height();
    // Checks the centre, four points halfway to each edge, and four corners inset by 3 pixels.
    std::vector<QPoint> points = {area.center(),          {l + w / 4, t + h / 2},     {l + 3 * w / 4, t + h / 2},
                                  {l + w / 2, t + h / 4}, {l + w / 2, t + 3 * h / 4}, {l + 3, t + 3},
                                  {l + w - 4, t + 3},     {l + 3, t + h - 4},         {l + w - 4, t + h - 4}};
    // Drops points that fall outside small areas; with a width of 2, for example, l + 3 is outside
    // and is removed.
    points.erase(std::remove_if(points.begin(), points.end(), [&](QPoint p) { return !area.contains(p); }),
                 points.end());
    return points;
}

QRect globalRect(const QWidget* widget)
{
    // Windows are measured with their frame, matching windowAt's frameGeometry test; child widgets
    // are measured by mapping their origin to screen coordinates.
    return widget->isWindow() ? widget->frameGeometry() : QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

} // namespace

// As an application-wide filter, it sees the events of every object until the destructor removes
// it.
PlatformMouseMute::PlatformMouseMute() { qApp->installEventFilter(this); }

PlatformMouseMute::~PlatformMouseMute() { qApp->removeEventFilter(this); }

bool PlatformMouseMute::eventFilter(QObject*, QEvent* event)
{
    // Desktop sets passing around its own enter and leave events, so these get through while the
    // platform's copies are dropped.
    if (passing) return false;
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove: return true;
    // Only button-less moves are swallowed, so the real cursor cannot change the hover, while
    // moves with a button held still arrive.
    case QEvent::MouseMove: return static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton;
    default: return false;
    }
}

Desktop::Desktop(PlatformMouseMute& mute, tk::Form* mainWindow, std::vector<QWidget*> circles, NoticeListener listener)
    : main_(mainWindow),
      listener_(std::move(listener)),
      mute_(mute)
{
    // QPointer entries turn null if a circle is deleted, and the lookups below check for that.
    for (QWidget* circle : circles) circles_.emplace_back(circle);
    restack();
    // With no free spot found, the cursor keeps cursor_'s existing value.
    if (const auto spot = emptySpot()) cursor_ = *spot;
    // The move's platform events are dropped by the mute; settling lets them be handled before the
    // session begins.
    QCursor::setPos(cursor_);
    settleEvents();
}

QWidget* Desktop::windowAt(QPoint global) const
{
    // The back of stack_ is the topmost window, so the search runs from back to front; the main
    // window lies beneath all of them.
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it)
        if (*it && (*it)->isVisible() && (*it)->frameGeometry().contains(global)) return *it;
    if (main_ && main_->isVisible() && main_->frameGeometry().contains(global)) return main_;
    return nullptr;
}

QWidget* Desktop::hoverTargetAt(QPoint global) const
{
    QWidget* top = windowAt(global);
    if (!top) return nullptr;
    // Over the main window, only a visible circle under the point counts as a hover target; bare
    // main-window area gives none.
    if (top == main_.data()) {
        for (const QPointer<QWidget>& circle : circles_)
            if (circle && circle->isVisible() && globalRect(circle).contains(global)) return circle;
        return nullptr;
    }
    // Other forms yield null unless they are TPopupForm windows.
    return qobject_cast<TPopupForm*>(top);
}

std::optional<QPoint> Desktop::reachablePoint(const QWidget* widget) const
{
    if (!widget || !widget->isVisible()) return std::nullopt;
    const bool isCircle = contains(circles_, widget);
    for (QPoint p : samplePoints(globalRect(widget))) {
        // A point counts only if the widget would really be hit there: a window must be topmost, a
        // circle must be the hover target, and any other child needs its window to be topmost.
        const bool reached = widget->isWindow() ? windowAt(p) == widget
                             : isCircle         ? hoverTargetAt(p) == widget
                                                : windowAt(p) == widget->window();
        if (reached) return p;
    }
    return std::nullopt;
}

std::optional<QPoint> Desktop::emptySpot() const
{
    if (!main_) return std::nullopt;
    const QRect area = globalRect(main_->client());
    std::vector<QPoint> points = samplePoints(area);
    // After the sample points, a grid of 41 by 37 pixel steps starting 5 pixels in covers the rest
    // of the client area.
    for (int y = area.top() + 5; y < area.bottom(); y += 37)
        for (int x = area.left() + 5; x < area.right(); x += 41) points.emplace_back(x, y);
    for (QPoint p : points)
        if (windowAt(p) == main_.data() && !hoverTargetAt(p)) return p;
    return std::nullopt;
}

void Desktop::restack()
{
    // Removes deleted and hidden windows, then appends newly shown forms at the top.
    stack_.erase(
        std::remove_if(stack_.begin(), stack_.end(), [](const QPointer<QWidget>& w) { return !w || !w->isVisible(); }),
        stack_.end());
    if (auto* app = tk::Application::instance())
        for (tk::Form* form : app->forms())
            if (form != main_.data() && form->isVisible() && !contains(stack_, form)) stack_.emplace_back(form);
    QWidget* active = QApplication::activeWindow();
    // Only a change of active window reorders the stack: the newly active window is rotated to the
    // back, where it counts as topmost.
    if (active != lastActive_.data()) {
        lastActive_ = active;
        auto it =
            std::find_if(stack_.begin(), stack_.end(), [active](const QPointer<QWidget>& w) { return w == active; });
        if (it != stack_.end()) std::rotate(it, it + 1, stack_.end());
    }
}

void Desktop::refresh()
{
    // Each round either settles or moves the hover on; a popup appearing under the cursor takes
    // one round, the leave it causes another.
    for (int round = 0; round < 6; ++round) {
        restack();
        QWidget* target = hoverTargetAt(cursor_);
        // The loop stops as soon as the target under the cursor is the widget already hovered; the
        // sixth round is the last try.
        if (target == hovered_.data()) return;
        hoverOnto(target);
    }
}

void Desktop::hoverOnto(QWidget* target)
{
    // hovered_ changes before any event is sent, so a refresh reached during settling already sees
    // the new target.
    QPointer<QWidget> old = hovered_;
    hovered_ = target;
    if (old) {
        // Leave comes before enter, and each is followed by settling and restacking, since their
        // handlers may show or hide popups.
        deliverLeave(old);
        settleEvents();
        restack();
    }
    if (target) {
        deliverEnter(target);
        settleEvents();
        restack();
    }
}

void Desktop::deliverEnter(QWidget* receiver)
{
    // The listener hears of the enter before the widget receives it.
    if (listener_) listener_(receiver, true);
    const QPointF global(cursor_);
    // The local and window positions are both the cursor mapped into the receiver's coordinates.
    QEnterEvent enter(receiver->mapFromGlobal(global), receiver->mapFromGlobal(global), global);
    mute_.passing = true;
    QCoreApplication::sendEvent(receiver, &enter);
    mute_.passing = false;
}

void Desktop::deliverLeave(QWidget* receiver)
{
    if (listener_) listener_(receiver, false);
    QEvent leave(QEvent::Leave);
    mute_.passing = true;
    QCoreApplication::sendEvent(receiver, &leave);
    mute_.passing = false;
}

// cursor_ is set first, because refresh chooses the hover from it rather than from the platform's
// own events, which the mute drops.
void Desktop::moveTo(QPoint global)
{
    cursor_ = global;
    QCursor::setPos(global);
    settleEvents();
    refresh();
}

void Desktop::leaveWithinPopup(QWidget* popup)
{
    // hovered_ stays on the popup, so if the cursor still lies over it, refresh finds nothing to
    // change and sends no new enter.
    if (hovered_ != popup) return;
    deliverLeave(popup);
    settleEvents();
    refresh();
}

void Desktop::activate(QWidget* window)
{
    window->activateWindow();
    settleEvents();
    // Settling first lets activation take effect, so restack sees the new active window and puts
    // it on top.
    restack();
}

} // namespace tests::sessions
