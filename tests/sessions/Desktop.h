// The desktop a session's user works on: one cursor, the stacking of the
// program's windows, and the enter and leave notices a windowing system sends
// when the widget under the cursor changes, whether the mouse moved or a window
// came or went beneath it.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

namespace tk {
class Form;
}

namespace tests::sessions {

// Keeps the platform's own enter, leave and hover notices and bare mouse moves from the widgets while
// it lives: the offscreen platform hands every cursor move to the first window it lists at the point,
// whatever lies on top, and a window shown under a cursor left there by an earlier session gets an enter.
class PlatformMouseMute : public QObject {
public:
    PlatformMouseMute();
    ~PlatformMouseMute() override;
    // Lets the notices of a desktop through.
    bool passing = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class Desktop {
public:
    // Called just before an enter (true) or leave (false) notice reaches a circle or a popup window.
    using NoticeListener = std::function<void(QWidget* receiver, bool enter)>;

    Desktop(PlatformMouseMute& mute, tk::Form* mainWindow, std::vector<QWidget*> circles, NoticeListener listener);

    QPoint cursor() const { return cursor_; }
    // The circle or popup window that last received an enter notice, or none.
    QWidget* hovered() const { return hovered_; }

    // The window a click at the point lands on: the stay-on-top windows by their stacking, then the main window.
    QWidget* windowAt(QPoint global) const;
    // The circle or popup window under the point, or none (an empty spot or another window).
    QWidget* hoverTargetAt(QPoint global) const;

    // A point on the widget where the mouse reaches it, not hidden by a window above; none if it is covered.
    std::optional<QPoint> reachablePoint(const QWidget* widget) const;
    // A point on the main window away from every circle and window.
    std::optional<QPoint> emptySpot() const;

    void moveTo(QPoint global);
    // The leave notice a window gets while the mouse moves between its own controls.
    void leaveWithinPopup(QWidget* popup);
    void activate(QWidget* window);
    // Brings the stacking and the hovered widget up to date after windows came, went or were activated.
    void refresh();

private:
    void restack();
    void hoverOnto(QWidget* target);
    void deliverEnter(QWidget* receiver);
    void deliverLeave(QWidget* receiver);

    QPointer<tk::Form> main_;
    std::vector<QPointer<QWidget>> circles_;
    NoticeListener listener_;
    // Stay-on-top windows, bottom first; the main window lies below them all.
    std::vector<QPointer<QWidget>> stack_;
    QPointer<QWidget> lastActive_;
    QPointer<QWidget> hovered_;
    QPoint cursor_;
    PlatformMouseMute& mute_;
};

// Processes what the last step queued: posted events, deferred deletes, window-system events.
void settleEvents();

} // namespace tests::sessions
