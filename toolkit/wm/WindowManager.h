// What the program needs to know of the desktop it runs on: which Qt platform to
// use, whether a window manager runs, the frames it puts around our windows, and
// the one change Qt does not report: a window's frame extents arriving or changing.
#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <optional>
#include <vector>

class QWidget;

namespace tk::wm {

// Chooses the X11 platform on a Wayland session (through XWayland) unless the user chose one
// with QT_QPA_PLATFORM. Call before the application object exists.
void choosePlatform();

// Whether the program runs on X11 ("xcb"), where the functions below have something to ask.
bool onX11();

// Whether a window manager announces itself on the screen (_NET_SUPPORTING_WM_CHECK). Asked of the
// server once per manager: the FrameWatcher forgets the answer when it sees the manager change.
bool windowManagerRunning();

// The name the running window manager gives itself ("Openbox", ...), empty without one; kept as
// windowManagerRunning() is.
QString windowManagerName();

// Puts `type` (a _NET_WM_WINDOW_TYPE_... atom name) ahead of the types Qt gave the window, so that
// a window manager taking the first type it knows takes it (Qt 6 leaves its WA_X11NetWmWindowType
// attributes unapplied). Call once the native window exists, before it is mapped; changing the
// window's flags afterwards lets Qt write its own order again.
void preferWindowType(QWidget* window, const char* type);

// The frame extents the window manager announces for a top-level window, if it has.
std::optional<QMargins> frameExtents(const QWidget* window);

// Asks the window manager for the frame it will give a window that is not yet mapped, without
// waiting: the answer comes as a frameChanged() of the FrameWatcher, and frameExtents() has it.
// Returns whether the manager lists the request among the hints it supports.
bool askFrameExtents(QWidget* window);

// Asks the window manager for the frame it will give a window that is not yet mapped and
// waits up to timeoutMs for the answer; answers nothing at once from a manager that does not
// list the request among the hints it supports (_NET_SUPPORTED).
std::optional<QMargins> requestFrameExtents(QWidget* window, int timeoutMs);

// A top-level window's client area on the screen, in device pixels, as the X server has it.
std::optional<QRect> clientGeometry(const QWidget* window);

// The same, read only while the window is mapped and viewable: nothing once the window manager has
// taken it away (minimised it). openbox then shrinks its frame towards the icon for a while, and
// the client area inside it moves along.
std::optional<QRect> mappedClientGeometry(const QWidget* window);

// Moves a top-level window's client area to a place in device pixels, which on a scaled screen Qt's
// own places (whole pixels of the program's) cannot always name.
void moveClient(QWidget* window, QPoint devicePos);

// Keeps the resize step in the size hints of the program's windows at one device pixel, so that a
// window manager gives each window the size it asks for. On a screen scaled by a fraction Qt writes
// its own pixel, rounded to the device's, as the step (2 at 1.5 and 1.75, 3 at 2.5), and managers
// round every size to it. Watches every window of the program from the first call on (nothing away
// from X11); with a window, also sets its step back at once and asks the size Qt has for it: call it
// right after sizing, placing or showing a window, before the manager reads what Qt wrote.
void keepResizeStepAtOnePixel(QWidget* window = nullptr);

// Makes the size hints that Qt writes as it next sizes or maps the window name `size` (the program's
// pixels) as their base, so that the manager, which may read them before the step is set back to one
// pixel, still gives that size to the device pixel: a size the base names is whole in any step. It
// also keeps the base size valid (Qt's own, on a scaled screen, is -1 scaled). Call before sizing or
// showing a window; on an unscaled screen, where Qt writes no base size, it does nothing.
void mapAtSizeAsked(QWidget* window, QSize size);

// Gives a window that is not mapped the states named (_NET_WM_STATE_... atom names) to map with; Qt
// adds its own to them as it maps the window. Call right before showing it.
void stateBeforeMapping(QWidget* window, const std::vector<const char*>& states);

// Whether the manager lists `state` (a _NET_WM_STATE_... atom name) in the window's _NET_WM_STATE.
bool hasState(const QWidget* window, const char* state);

// Asks the manager to add `state` to a mapped window's _NET_WM_STATE, as a program does after mapping.
void askState(QWidget* window, const char* state);

// Makes `window` transient for `owner`: it stays above it and is minimised and restored with it.
void setTransientFor(QWidget* window, QWidget* owner);

// Reports changes of the frame extents of top-level windows as frameChanged(window), and the window
// manager's exit as managerLeft().
class FrameWatcher : public QObject {
    Q_OBJECT
public:
    // The one watcher of the application, made on first use; nullptr away from X11.
    static FrameWatcher* instance();

signals:
    void frameChanged(QWidget* window);
    // The running window manager has gone: its check window was destroyed, after it let go of the
    // program's windows.
    void managerLeft();
    // A window manager started after the watcher (or after the last one left) is running now.
    void managerArrived();

private:
    FrameWatcher();
    // Watches the check window of the manager running now, if there is one not watched yet.
    void watchManager();
    unsigned long managerCheck_ = 0;
    class Filter;
    friend class Filter;
};

} // namespace tk::wm
