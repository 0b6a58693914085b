// Answers to window managers that ignore a window's hints.
#include "toolkit/wm/ManagerQuirks.h"

#include "toolkit/Form.h"
#include "toolkit/wm/WindowManager.h"

#include <QEvent>
#include <QTimer>
#include <QWindow>

namespace tk::quirks {

void insistOnTop(Form* window)
{
    // The frame arrives once the manager has taken the window in, with what state it gave it.
    QObject::connect(window, &Form::frameChanged, window, [window] {
        if (!window->isVisible() || !(window->windowFlags() & Qt::WindowStaysOnTopHint)) return;
        if (!wm::hasState(window, "_NET_WM_STATE_ABOVE")) wm::askState(window, "_NET_WM_STATE_ABOVE");
    });
}

namespace {
constexpr Qt::WindowStates kLarge = Qt::WindowMaximized | Qt::WindowFullScreen;

class MaximiseRefuser : public QObject {
public:
    explicit MaximiseRefuser(Form* window) : QObject(window), window_(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::WindowStateChange && (window_->windowState() & kLarge)) {
            // Out of the manager's notice first: Qt sends the state back as a request.
            QTimer::singleShot(0, window_, [window = window_] {
                if (window->windowState() & kLarge) window->setWindowState(window->windowState() & ~kLarge);
            });
        }
        return false;
    }

private:
    Form* window_;
};
} // namespace

void refuseMaximise(Form* window) { new MaximiseRefuser(window); }

namespace {
// Names the dialog type under i3 each time the window's native window is made: Qt makes a closed
// window's anew when it shows again, with the types of its own, and i3 tiled the reopened window.
class TilingFloater : public QObject {
public:
    explicit TilingFloater(Form* window) : QObject(window), window_(window) { window->installEventFilter(this); }

    void apply()
    {
        if (wm::onX11() && wm::windowManagerName() == QLatin1String("i3"))
            wm::preferWindowType(window_, "_NET_WM_WINDOW_TYPE_DIALOG");
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::WinIdChange) apply();
        return false;
    }

private:
    Form* window_;
};
} // namespace

void floatUnderTilingManager(Form* window)
{
    if (!wm::onX11()) return;
    auto* floater = new TilingFloater(window);
    if (wm::windowManagerName() != QLatin1String("i3")) return;
    window->winId(); // the type is written on the native window, before it is first mapped
    floater->apply();
}

void closeBoxOnly(Form* window)
{
    if (wm::onX11() && wm::windowManagerName() == QLatin1String("Openbox"))
        wm::preferWindowType(window, "_NET_WM_WINDOW_TYPE_TOOLBAR");
}

void keepShownWhenInactive(Form* window)
{
    if (wm::onX11() && wm::windowManagerName() == QLatin1String("KWin"))
        wm::preferWindowType(window, "_NET_WM_WINDOW_TYPE_DIALOG");
}

void liftAloneOnTop(Form* window)
{
    if (!wm::onX11() || wm::windowManagerName() != QLatin1String("Fluxbox")) return;
    if (QWindow* native = window->windowHandle()) native->setTransientParent(nullptr);
}

} // namespace tk::quirks
