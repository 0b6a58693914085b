// The program's dealings with the X11 window manager, on Qt's own X connection.
#include "toolkit/wm/WindowManager.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QHash>
#include <QPair>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <xcb/xproto.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <poll.h>

namespace tk::wm {

namespace {

Display* display()
{
    if (!onX11()) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

Atom atom(Display* dpy, const char* name) { return XInternAtom(dpy, name, False); }

// The first `count` 32-bit values of a window property, or nothing when it is absent or shorter.
std::optional<std::vector<long>> cardinals(Display* dpy, Window window, Atom property, Atom type, int count)
{
    Atom actualType = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, window, property, 0, count, False, type, &actualType, &format, &items, &after, &data)
        != Success)
        return std::nullopt;
    std::optional<std::vector<long>> values;
    if (data && format == 32 && items >= static_cast<unsigned long>(count)) {
        const auto* longs = reinterpret_cast<const long*>(data);
        values = std::vector<long>(longs, longs + count);
    }
    if (data) XFree(data);
    return values;
}

// A window a request about it fails for (gone meanwhile) answers nothing instead of ending the program.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

std::optional<Window> supportingWindow(Display* dpy, Window window)
{
    const auto values = cardinals(dpy, window, atom(dpy, "_NET_SUPPORTING_WM_CHECK"), XA_WINDOW, 1);
    if (!values) return std::nullopt;
    return static_cast<Window>(values->front());
}

// The atoms of a window's ATOM-typed property, in their order.
std::vector<Atom> atoms(Display* dpy, Window window, Atom property)
{
    constexpr long kMostAtoms = 1024; // a manager lists a hundred hints or so in _NET_SUPPORTED
    Atom actualType = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<Atom> values;
    if (XGetWindowProperty(dpy, window, property, 0, kMostAtoms, False, XA_ATOM, &actualType, &format, &items, &after,
                           &data)
        != Success)
        return values;
    if (data && format == 32)
        values.assign(reinterpret_cast<const Atom*>(data), reinterpret_cast<const Atom*>(data) + items);
    if (data) XFree(data);
    return values;
}

// Whether the running window manager lists the hint among those it supports.
bool supported(Display* dpy, const char* hint)
{
    const std::vector<Atom> hints = atoms(dpy, DefaultRootWindow(dpy), atom(dpy, "_NET_SUPPORTED"));
    return std::find(hints.begin(), hints.end(), atom(dpy, hint)) != hints.end();
}

} // namespace

void choosePlatform()
{
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    if (chosen && *chosen) return;
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!wayland || !*wayland) return;
    // Placing windows, the pointer's screen position and tool windows kept on top need X11's
    // rules; Wayland desktops offer them through XWayland. Without an X display Qt may still
    // find one through the compositor, and falls back to Wayland when it cannot.
    const char* x = std::getenv("DISPLAY");
    setenv("QT_QPA_PLATFORM", x && *x ? "xcb" : "xcb;wayland", 1);
}

bool onX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

namespace {

bool askManagerRunning(Display* dpy)
{
    // The manager's check window names itself too; a stale property left by a manager that is gone does not.
    const auto check = supportingWindow(dpy, DefaultRootWindow(dpy));
    if (!check) return false;
    XErrorHandler previous = XSetErrorHandler(ignoreErrors);
    const auto self = supportingWindow(dpy, *check);
    XSync(dpy, False);
    XSetErrorHandler(previous);
    return self && *self == *check;
}

QString askManagerName(Display* dpy)
{
    const auto check = supportingWindow(dpy, DefaultRootWindow(dpy));
    if (!check) return {};
    constexpr long kLongestName = 64; // in 32-bit units
    Atom actualType = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    XErrorHandler previous = XSetErrorHandler(ignoreErrors);
    const bool read = XGetWindowProperty(dpy, *check, atom(dpy, "_NET_WM_NAME"), 0, kLongestName, False,
                                         atom(dpy, "UTF8_STRING"), &actualType, &format, &items, &after, &data)
                      == Success;
    XSync(dpy, False);
    XSetErrorHandler(previous);
    QString name;
    if (read && data && format == 8) name = QString::fromUtf8(reinterpret_cast<const char*>(data), int(items));
    if (data) XFree(data);
    return name;
}

// What the program knows of the running manager. Windows ask on every showing (the quirks, the pointer
// watch), and each answer costs a few round trips to the server: it is asked once per manager, and
// forgotten when the FrameWatcher sees the manager change (its check window gone, the root window's
// check property or the check window's name rewritten).
struct ManagerKnown {
    std::optional<bool> running;
    std::optional<QString> name;
};
ManagerKnown& managerKnown()
{
    static ManagerKnown known;
    return known;
}
void forgetManager() { managerKnown() = {}; }

} // namespace

bool windowManagerRunning()
{
    Display* dpy = display();
    if (!dpy) return false;
    // Without a watcher (no application yet) nothing would tell a change: asked each time.
    if (!FrameWatcher::instance()) return askManagerRunning(dpy);
    ManagerKnown& known = managerKnown();
    if (!known.running) known.running = askManagerRunning(dpy);
    return *known.running;
}

QString windowManagerName()
{
    Display* dpy = display();
    if (!dpy || !windowManagerRunning()) return {};
    if (!FrameWatcher::instance()) return askManagerName(dpy);
    ManagerKnown& known = managerKnown();
    if (!known.name) known.name = askManagerName(dpy);
    return *known.name;
}

void preferWindowType(QWidget* window, const char* type)
{
    Display* dpy = display();
    if (!dpy || !window || !window->testAttribute(Qt::WA_WState_Created)) return;
    const Window id = window->internalWinId();
    const Atom property = atom(dpy, "_NET_WM_WINDOW_TYPE");
    const Atom preferred = atom(dpy, type);
    // Qt writes the same types for the same flags each time it makes a window (a closed window shown
    // again is made anew): read once per flags and type, they cost a showing no round trip after that.
    static QHash<QPair<int, Atom>, std::vector<Atom>> givenFor;
    const QPair<int, Atom> key(int(window->windowFlags()), preferred);
    auto given = givenFor.constFind(key);
    if (given == givenFor.constEnd()) given = givenFor.insert(key, atoms(dpy, id, property));
    std::vector<Atom> types{preferred};
    for (Atom each : *given)
        if (each != preferred) types.push_back(each);
    XChangeProperty(dpy, id, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(types.data()), int(types.size()));
    XFlush(dpy);
}

std::optional<QMargins> frameExtents(const QWidget* window)
{
    Display* dpy = display();
    if (!dpy || !window || !window->testAttribute(Qt::WA_WState_Created)) return std::nullopt;
    const auto values = cardinals(dpy, window->internalWinId(), atom(dpy, "_NET_FRAME_EXTENTS"), XA_CARDINAL, 4);
    if (!values) return std::nullopt;
    const std::vector<long>& v = *values;
    return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3])); // left, right, top, bottom on the wire
}

namespace {

// A connection of the program's own beside Qt's, for waiting on the manager's answers: Qt's reader
// takes every event of its connection, and a client sees the property changes it selects itself.
Display* watchConnection(Display* qtDisplay)
{
    static Display* const watch = XOpenDisplay(DisplayString(qtDisplay));
    return watch;
}

// Blocks until the connection has an event or the deadline passes; false at the deadline.
bool waitForEvent(Display* dpy, const QDeadlineTimer& deadline)
{
    if (XPending(dpy) > 0) return true;
    pollfd socket{ConnectionNumber(dpy), POLLIN, 0};
    const qint64 remaining = deadline.remainingTime();
    return remaining > 0 && ::poll(&socket, 1, int(remaining)) > 0;
}

} // namespace

std::optional<QMargins> requestFrameExtents(QWidget* window, int timeoutMs)
{
    Display* dpy = display();
    if (!dpy || !window) return std::nullopt;
    const Window id = window->winId();
    if (auto known = frameExtents(window)) return known;
    // A manager that does not answer would hold the program for the whole timeout.
    if (!supported(dpy, "_NET_REQUEST_FRAME_EXTENTS")) return std::nullopt;
    Display* watch = watchConnection(dpy);
    if (watch) {
        XSelectInput(watch, id, PropertyChangeMask);
        XSync(watch, False); // selected before the request goes out: the answer cannot come first
    }
    askFrameExtents(window);
    const QDeadlineTimer deadline(timeoutMs);
    std::optional<QMargins> answer = frameExtents(window);
    // Woken by the manager's property change, not by a clock: the wait ends as the answer comes.
    while (watch && !answer && waitForEvent(watch, deadline)) {
        while (XPending(watch) > 0) {
            XEvent event;
            XNextEvent(watch, &event);
        }
        answer = frameExtents(window);
    }
    if (watch) {
        XSelectInput(watch, id, NoEventMask);
        XFlush(watch);
    }
    return answer;
}

bool askFrameExtents(QWidget* window)
{
    Display* dpy = display();
    if (!dpy || !window || !supported(dpy, "_NET_REQUEST_FRAME_EXTENTS")) return false;
    const Window id = window->winId();
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = id;
    request.xclient.message_type = atom(dpy, "_NET_REQUEST_FRAME_EXTENTS");
    request.xclient.format = 32;
    XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureNotifyMask | SubstructureRedirectMask, &request);
    XFlush(dpy);
    return true;
}

std::optional<QRect> clientGeometry(const QWidget* window)
{
    Display* dpy = display();
    if (!dpy || !window || !window->testAttribute(Qt::WA_WState_Created)) return std::nullopt;
    Window root = None;
    Window child = None;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    XErrorHandler previous = XSetErrorHandler(ignoreErrors);
    const bool known = XGetGeometry(dpy, window->internalWinId(), &root, &x, &y, &width, &height, &border, &depth)
                       && XTranslateCoordinates(dpy, window->internalWinId(), root, 0, 0, &x, &y, &child);
    XSync(dpy, False);
    XSetErrorHandler(previous);
    if (!known) return std::nullopt;
    return QRect(x, y, int(width), int(height));
}

std::optional<QRect> mappedClientGeometry(const QWidget* window)
{
    const auto geometry = clientGeometry(window);
    Display* dpy = display();
    if (!geometry || !dpy) return std::nullopt;
    // Asked after the place: a window still mapped now was mapped when its place was read.
    XWindowAttributes attributes{};
    XErrorHandler previous = XSetErrorHandler(ignoreErrors);
    const bool known = XGetWindowAttributes(dpy, window->internalWinId(), &attributes);
    XSetErrorHandler(previous);
    if (!known || attributes.map_state != IsViewable) return std::nullopt;
    return geometry;
}

void moveClient(QWidget* window, QPoint devicePos)
{
    Display* dpy = display();
    if (!dpy || !window || !window->testAttribute(Qt::WA_WState_Created)) return;
    // Qt asks for its window gravity to be static: the place is the client area's, as Qt's own moves.
    XMoveWindow(dpy, window->internalWinId(), devicePos.x(), devicePos.y());
    XFlush(dpy);
}

void stateBeforeMapping(QWidget* window, const std::vector<const char*>& states)
{
    Display* dpy = display();
    if (!dpy || !window || !window->testAttribute(Qt::WA_WState_Created) || states.empty()) return;
    // A manager takes the state off a window it withdraws, and Qt keeps what it finds there as it adds its
    // own before mapping: written in place of whatever a withdrawn window still holds, with no reply asked.
    std::vector<Atom> atoms;
    for (const char* state : states) atoms.push_back(atom(dpy, state));
    XChangeProperty(dpy, window->internalWinId(), atom(dpy, "_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms.data()), int(atoms.size()));
}

bool hasState(const QWidget* window, const char* state)
{
    Display* dpy = display();
    if (!dpy || !window || !window->testAttribute(Qt::WA_WState_Created)) return false;
    const std::vector<Atom> states = atoms(dpy, window->internalWinId(), atom(dpy, "_NET_WM_STATE"));
    return std::find(states.begin(), states.end(), atom(dpy, state)) != states.end();
}

void askState(QWidget* window, const char* state)
{
    Display* dpy = display();
    if (!dpy || !window || !window->testAttribute(Qt::WA_WState_Created)) return;
    constexpr long kAdd = 1;
    constexpr long kFromApplication = 1;
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = window->internalWinId();
    request.xclient.message_type = atom(dpy, "_NET_WM_STATE");
    request.xclient.format = 32;
    request.xclient.data.l[0] = kAdd;
    request.xclient.data.l[1] = long(atom(dpy, state));
    request.xclient.data.l[3] = kFromApplication;
    XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureNotifyMask | SubstructureRedirectMask, &request);
    XFlush(dpy);
}

void setTransientFor(QWidget* window, QWidget* owner)
{
    if (!window || !owner) return;
    window->winId();
    owner->winId();
    if (window->windowHandle() && owner->windowHandle())
        window->windowHandle()->setTransientParent(owner->windowHandle());
}

namespace {

// Qt writes a window's size hints before each size and place it asks for and before mapping it,
// and a manager sizes the window by the hints it has then: the step is set back to one pixel, the
// base size to none, and the size Qt has asked again, which the manager now gives whole. Done at
// once where the program has just sized or shown a window, the step is back before the manager
// reads it; done as the notice of Qt's writing comes, for whatever else made Qt write. The size is
// asked only as the answer to a write of Qt's, never on a later notice of the manager's: a size the
// user gives the window is the window's from then on.
class ResizeStepKeeper : public QAbstractNativeEventFilter {
public:
    static ResizeStepKeeper& instance()
    {
        static ResizeStepKeeper keeper;
        return keeper;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
        if (notify->atom != XA_WM_NORMAL_HINTS || notify->state != XCB_PROPERTY_NEW_VALUE) return false;
        if (QWidget* top = topLevel(notify->window)) keepStep(top);
        return false;
    }

    // Sets the window's step back to one pixel, if Qt has written its own.
    void keepStep(QWidget* top)
    {
        Display* dpy = display();
        QWindow* handle = top->windowHandle();
        // Menus and tooltips are placed by Qt alone, with no manager between.
        if (!dpy || !handle || top->windowType() == Qt::Popup || top->windowType() == Qt::ToolTip) return;
        // Unscaled, or by a whole factor, Qt's step is a whole number of the program's pixels.
        const qreal ratio = handle->devicePixelRatio();
        if (ratio == std::floor(ratio)) return;
        const Window id = top->internalWinId();
        XSizeHints hints{};
        long supplied = 0;
        XErrorHandler previous = XSetErrorHandler(ignoreErrors);
        const bool read = XGetWMNormalHints(dpy, id, &hints, &supplied) != 0;
        XSync(dpy, False);
        XSetErrorHandler(previous);
        if (!read || !(hints.flags & PResizeInc) || (hints.width_inc <= 1 && hints.height_inc <= 1)) return;
        hints.width_inc = 1;
        hints.height_inc = 1;
        // With a step of one pixel the base size constrains nothing; what Qt writes there may be negative
        // (its unset base, scaled), and a base size stands for the minimum where none is given.
        hints.flags &= ~PBaseSize;
        hints.base_width = 0;
        hints.base_height = 0;
        XSetWMNormalHints(dpy, id, &hints);
        askSize(top, handle->geometry().size() * ratio);
        XFlush(dpy);
    }

private:
    static QWidget* topLevel(unsigned long window)
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->testAttribute(Qt::WA_WState_Created) && top->internalWinId() == window) return top;
        return nullptr;
    }

    static void askSize(QWidget* top, QSize size)
    {
        // A maximised or full-screen window has the manager's size, not one of its own.
        if (size.isEmpty() || (top->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
            return;
        XResizeWindow(display(), top->internalWinId(), unsigned(size.width()), unsigned(size.height()));
    }
};

} // namespace

void keepResizeStepAtOnePixel(QWidget* window)
{
    static QPointer<QCoreApplication> installedOn;
    if (!display()) return;
    if (installedOn != QCoreApplication::instance()) {
        installedOn = QCoreApplication::instance();
        qApp->installNativeEventFilter(&ResizeStepKeeper::instance());
    }
    if (window && window->isWindow() && window->testAttribute(Qt::WA_WState_Created))
        ResizeStepKeeper::instance().keepStep(window);
}

void mapAtSizeAsked(QWidget* window, QSize size)
{
    if (!window || !window->isWindow() || !window->testAttribute(Qt::WA_WState_Created)) return;
    QWindow* handle = window->windowHandle();
    if (!handle || size.isEmpty()) return;
    // Unscaled, Qt writes no base size; scaled, it writes its own unset one (-1) scaled, which is no valid
    // size. It writes the base size scaled as it scales the size it asks for: the two agree to the device pixel.
    if (handle->devicePixelRatio() == 1.0) return;
    handle->setBaseSize(size);
}

class FrameWatcher::Filter : public QAbstractNativeEventFilter {
public:
    Filter(FrameWatcher* watcher, Display* dpy)
        : watcher_(watcher),
          root_(DefaultRootWindow(dpy)),
          frameAtom_(atom(dpy, "_NET_FRAME_EXTENTS")),
          checkAtom_(atom(dpy, "_NET_SUPPORTING_WM_CHECK"))
    {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) == XCB_DESTROY_NOTIFY) {
            const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
            if (watcher_->managerCheck_ == 0 || destroyed->window != watcher_->managerCheck_) return false;
            watcher_->managerCheck_ = 0;
            forgetManager();
            QMetaObject::invokeMethod(watcher_, &FrameWatcher::managerLeft, Qt::QueuedConnection);
            return false;
        }
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
        if (notify->window == root_ && notify->atom == checkAtom_) {
            // A manager announced itself (or one that left took its announcement back).
            forgetManager();
            if (watcher_->managerCheck_ == 0)
                QMetaObject::invokeMethod(watcher_, &FrameWatcher::watchManager, Qt::QueuedConnection);
            return false;
        }
        if (watcher_->managerCheck_ != 0 && notify->window == watcher_->managerCheck_) {
            forgetManager(); // the manager's name written after it announced itself
            return false;
        }
        if (notify->atom != frameAtom_) return false;
        const unsigned long window = notify->window;
        // A manager that frames windows runs: one started after the last has gone is watched from now.
        if (watcher_->managerCheck_ == 0) {
            forgetManager();
            QMetaObject::invokeMethod(watcher_, &FrameWatcher::watchManager, Qt::QueuedConnection);
        }
        // Qt takes the new extents from this very event after the filter: tell once it has.
        QMetaObject::invokeMethod(
            watcher_,
            [watcher = watcher_, window] {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (top->testAttribute(Qt::WA_WState_Created) && top->internalWinId() == window)
                        emit watcher->frameChanged(top);
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    FrameWatcher* watcher_;
    unsigned long root_;
    unsigned long frameAtom_;
    unsigned long checkAtom_;
};

FrameWatcher::FrameWatcher() : QObject(qApp) { forgetManager(); }

void FrameWatcher::watchManager()
{
    Display* dpy = display();
    if (!dpy || managerCheck_ != 0) return;
    forgetManager();
    if (!windowManagerRunning()) return;
    const auto check = supportingWindow(dpy, DefaultRootWindow(dpy));
    if (!check) return;
    // Only this program's selection on the manager's window: its destruction and its name come as events.
    XErrorHandler previous = XSetErrorHandler(ignoreErrors);
    XSelectInput(dpy, *check, StructureNotifyMask | PropertyChangeMask);
    XSync(dpy, False);
    XSetErrorHandler(previous);
    // What was known before the selection took may have changed meanwhile unseen.
    forgetManager();
    // Gone before the selection took: nothing will tell, so tell now.
    if (!windowManagerRunning()) {
        emit managerLeft();
        return;
    }
    managerCheck_ = *check;
    emit managerArrived();
}

FrameWatcher* FrameWatcher::instance()
{
    static QPointer<FrameWatcher> watcher;
    Display* dpy = display();
    if (watcher || !dpy) return watcher;
    watcher = new FrameWatcher;
    auto* filter = new Filter(watcher, dpy);
    qApp->installNativeEventFilter(filter);
    watcher->watchManager();
    QObject::connect(watcher, &QObject::destroyed, [filter] {
        if (qApp) qApp->removeNativeEventFilter(filter);
        delete filter;
    });
    return watcher;
}

} // namespace tk::wm
