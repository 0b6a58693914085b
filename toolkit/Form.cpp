// Client-area geometry, activation and closing of tk::Form.
#include "toolkit/Form.h"

#include "toolkit/Application.h"
#include "toolkit/Menu.h"
#include "toolkit/wm/WindowManager.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHideEvent>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>

#include <cmath>

namespace tk {

namespace {
// How long a window shown again is kept at its place while the window manager frames it.
constexpr int kKeepPlaceMs = 3000;
// How long a window centred over the main window is centred again as its frame arrives.
constexpr int kCentringMs = 1000;
// How long a newly framed window waits to be seen mapped where Qt has it, and how often it looks.
constexpr int kFramingMs = 3000;
constexpr int kFramingRetryMs = 50;

// When a screen shrinks, goes or changes its free area, every window the program has open is kept
// whole on the screens there are: the manager moves the main window, mutter the others too, but
// openbox and xfwm4 leave them where they were, cut off or out of reach.
void keepFormsOnScreens()
{
    const auto fitAll = [] {
        // After Qt has taken in the whole change (a screen removed moves its windows to another).
        QTimer::singleShot(0, qApp, [] {
            if (Application* app = Application::instance())
                for (Form* form : app->forms()) form->keepWholeOnScreen();
        });
    };
    const auto watch = [fitAll](QScreen* screen) {
        QObject::connect(screen, &QScreen::geometryChanged, qApp, fitAll);
        QObject::connect(screen, &QScreen::availableGeometryChanged, qApp, fitAll);
    };
    for (QScreen* screen : QGuiApplication::screens()) watch(screen);
    QObject::connect(qApp, &QGuiApplication::screenAdded, qApp, [watch, fitAll](QScreen* screen) {
        watch(screen);
        fitAll();
    });
    QObject::connect(qApp, &QGuiApplication::screenRemoved, qApp, fitAll);
}
} // namespace

Form::Form(Component* owner) : QMainWindow(nullptr), Component(owner), client_(new QWidget(this))
{
    static const bool watchingScreens = (keepFormsOnScreens(), true);
    Q_UNUSED(watchingScreens);
    client_->setObjectName(QStringLiteral("client"));
    client_->setAutoFillBackground(true);
    setCentralWidget(client_);
    setColor(clBtnFace);
    resize(320, 240); // a new form's size before anything sizes it
    syncClient();
    if (Application* app = Application::instance()) app->registerForm(this);
    wm::keepResizeStepAtOnePixel();
    framingRetry_.setSingleShot(true);
    framingRetry_.setInterval(kFramingRetryMs);
    connect(&framingRetry_, &QTimer::timeout, this, [this] { keepWholeOnceFramed(); });
    if (auto* watcher = wm::FrameWatcher::instance()) {
        // The manager that maximised the window has gone (openbox gives it back its restored size
        // as it goes): maximised still, it takes the work area itself again, as at start.
        connect(watcher, &wm::FrameWatcher::managerLeft, this, [this] { fillWorkAreaWithoutWindowManager(); });
        connect(watcher, &wm::FrameWatcher::frameChanged, this, [this](QWidget* window) {
            if (window != this) return;
            noteMappedPlace();
            if (!centring_.hasExpired()) centreOverMainForm();
            keepPlaceAfterShowing();
            // A frame that came later (a manager started after the window was placed without one) is
            // kept on the screen with the window: its caption bar above the screen is out of reach.
            // Only once the window is mapped where Qt has it: while openbox frames a window it holds
            // it at the screen's corner for a moment, and a window kept whole by a place read then
            // was moved there for good.
            framing_.setRemainingTime(kFramingMs);
            keepWholeOnceFramed();
            emit frameChanged();
            emit outerGeometryChanged();
        });
    }
}

Form::~Form()
{
    // Owned components may be Qt children of the client; free them while it stands.
    destroyComponents();
    if (Application* app = Application::instance()) app->unregisterForm(this);
}

void Form::setColor(TColor color)
{
    color_ = color;
    QPalette pal = client_->palette();
    pal.setColor(QPalette::Window, toQColor(color));
    client_->setPalette(pal);
}

void Form::setMenu(MainMenu* menu)
{
    if (menu_ == menu) return;
    menu_ = menu;
    if (menu_) menu_->attach(menuBar());
    syncClient();
}

int Form::menuBarHeight() const
{
    const QWidget* bar = menuWidget();
    if (!bar) return 0;
    return bar->isVisible() || !isVisible() ? bar->sizeHint().height() : 0;
}

int Form::clientWidth() const { return client_->width(); }
int Form::clientHeight() const { return client_->height(); }

void Form::syncClient()
{
    // Qt lays a hidden window out only when it is shown; controls anchored in the
    // meantime need the client area's true size now.
    const int bar = menuBarHeight();
    client_->setGeometry(0, bar, width(), std::max(0, height() - bar));
}

void Form::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    syncClient();
    restoreGeometryBeforeFill();
    emit outerGeometryChanged();
}

void Form::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    // Moved elsewhere than asked (by the user or the window manager): its place is the server's again.
    if (exactClientPos_) {
        const QPointF asked = place::fromDevice(*exactClientPos_, monitor());
        if ((QPointF(pos()) - asked).manhattanLength() > 1.5) exactClientPos_.reset();
    }
    noteMappedPlace();
    keepPlaceAfterShowing();
    emit outerGeometryChanged();
}

void Form::setClientSize(int width, int height)
{
    const QSize size(width, height + menuBarHeight());
    wm::mapAtSizeAsked(this, size);
    resize(size);
    syncClient();
    wm::keepResizeStepAtOnePixel(this);
}

QMarginsF Form::frameMargins() const
{
    if (const auto announced = wm::frameExtents(this)) return QMarginsF(*announced) / devicePixelRatioF();
    const QRect frame = frameGeometry();
    const QRect inner = geometry();
    return QMarginsF(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                     frame.bottom() - inner.bottom());
}

void Form::awaitFrame(int timeoutMs)
{
    // The manager writes its answer on the window itself, where frameMargins() reads it.
    if (wm::onX11() && wm::windowManagerRunning()) wm::requestFrameExtents(this, timeoutMs);
}

void Form::askFrame()
{
    if (wm::onX11() && wm::windowManagerRunning()) wm::askFrameExtents(this);
}

QSizeF Form::frameExtra() const
{
    const QMarginsF frame = frameMargins();
    return {frame.left() + frame.right(), frame.top() + frame.bottom()};
}

namespace {
// A frame of half a pixel (an odd frame at twice the scale) makes outer sizes and places round
// halves: reading rounds them up and setting down, so that setting what was read changes nothing.
int roundUp(qreal value) { return int(std::floor(value + 0.5)); }
int roundDown(qreal value) { return int(std::ceil(value - 0.5)); }
} // namespace

QRectF Form::exactGeometry() const
{
    // Qt keeps a window's place and size in whole pixels of ours; on a scaled screen the device's
    // are finer, and a window manager's frame is counted in them.
    const qreal scale = devicePixelRatioF();
    if (scale != 1.0 && isVisible())
        if (const auto device = wm::clientGeometry(this)) {
            // A move asked of the window manager takes effect later: until it has, the window is
            // where it was asked to go.
            const QPoint place = exactClientPos_.value_or(device->topLeft());
            return {place::fromDevice(place, monitor()), QSizeF(device->size()) / scale};
        }
    return QRectF(geometry());
}

QSize Form::outerSize() const
{
    const QSizeF extra = frameExtra();
    const QSizeF inner = exactGeometry().size();
    return {roundUp(inner.width() + extra.width()), roundUp(inner.height() + extra.height())};
}

void Form::setOuterSize(int width, int height)
{
    const QSizeF extra = frameExtra();
    const QSize size(roundDown(width - extra.width()), roundDown(height - extra.height()));
    wm::mapAtSizeAsked(this, size);
    resize(size);
    syncClient();
    wm::keepResizeStepAtOnePixel(this);
}

QPoint Form::outerPos() const
{
    const QMarginsF frame = frameMargins();
    const QPointF inner = exactGeometry().topLeft();
    return {roundUp(inner.x() - frame.left()), roundUp(inner.y() - frame.top())};
}

void Form::setOuterPos(int left, int top)
{
    // Placed by its client area: where a window manager puts a frame for a frame-inclusive
    // move differs between managers, and the frame is known here.
    const QMarginsF frame = frameMargins();
    const QRect client(QPoint(roundDown(left + frame.left()), roundDown(top + frame.top())), size());
    setGeometry(client);
    wm::keepResizeStepAtOnePixel(this);
    // A place the program chose: a window shown again goes where it is put now.
    keptClientPos_.reset();
    // Qt places a window by whole pixels of ours, a frame is whole device pixels: on a scaled
    // screen the two meet only on the device's grid, so the window goes exactly there.
    const QScreen* at = QGuiApplication::screenAt(client.center());
    const place::Monitor target = monitorOf(at ? at : screen());
    exactClientPos_.reset();
    if (target.scale == 1.0 || !wm::onX11()) return;
    exactClientPos_ = place::toDevice(QPointF(left + frame.left(), top + frame.top()), target);
    wm::moveClient(this, *exactClientPos_);
}

void Form::followMainMonitor()
{
    // Shown again while the main window stands on another monitor than the one it was left on, a
    // window comes to the main window's, where the user works: centred over it again, or at the same
    // place on that monitor as on the other, kept whole there.
    Application* app = Application::instance();
    Form* main = app ? app->mainForm() : nullptr;
    if (!main || main == this || !main->isVisible() || !keptClientPos_ || !wm::onX11()) return;
    const QList<QScreen*> screens = QGuiApplication::screens();
    std::vector<place::Monitor> monitors;
    for (const QScreen* each : screens) monitors.push_back(monitorOf(each));
    const QPointF client = place::fromDevice(*keptClientPos_, monitor());
    const int was = place::monitorOf(QRect(client.toPoint(), size()), monitors);
    // By what Qt holds of the main window, which asks the server nothing: this runs on every showing.
    const int mainAt = place::monitorOf(main->frameGeometry(), monitors);
    // Not while the main window still covers some of that monitor: xfwm4 and mutter maximise it over
    // every monitor of a screen split with xrandr --setmonitor.
    if (was < 0 || mainAt < 0 || was == mainAt || main->frameGeometry().intersects(monitors[size_t(was)].geometry))
        return;
    const place::Monitor& from = monitors[size_t(was)];
    const place::Monitor& to = monitors[size_t(mainAt)];
    keptClientPos_.reset();
    setScreen(screens[mainAt]);
    if (position_ == Position::MainFormCenter) {
        centreOverMainForm();
        centring_.setRemainingTime(kCentringMs);
        return;
    }
    const QMarginsF frame = frameMargins();
    const QPoint outer =
        (client - from.geometry.topLeft() + to.geometry.topLeft() - QPointF(frame.left(), frame.top())).toPoint();
    const QPoint whole = place::keepWhole(outer, outerSize(), to.available);
    setOuterPos(whole.x(), whole.y());
}

void Form::setVisible(bool visible)
{
    if (visible && !isVisible()) followMainMonitor();
    // Shown again after the program hid it: where it was, whatever the manager did with it meanwhile
    // (mutter, metacity and marco give a withdrawn window its frame's corner as its own).
    const std::optional<QPoint> kept = visible && !isVisible() ? keptClientPos_ : std::nullopt;
    // Hidden by the program (closed, or taken away with the minimised main window, maybe minimised by
    // the manager along with it first): where it stands, read before it is unmapped, as a manager
    // gives a withdrawn window a place of its own at once. One the manager has minimised already
    // stands where it was last seen mapped, or where Qt last heard it was: openbox moves a minimised
    // window's frame, and the client area in it, towards the icon for a while, without a word to
    // the window, and a loaded program reads it on the way.
    if (!visible && isVisible() && wm::onX11()) {
        const auto mapped = wm::mappedClientGeometry(this);
        const QPoint stands = mapped ? mapped->topLeft() : mappedClientPos_.value_or(deviceClientPos());
        keptClientPos_ = exactClientPos_.value_or(stands);
    }
    if (kept) {
        const QPointF logical = place::fromDevice(*kept, monitor());
        setGeometry(QRect(QPoint(qRound(logical.x()), qRound(logical.y())), size()));
        exactClientPos_ = *kept;
    }
    if (visible && !isVisible()) {
        // Seen mapped from now on, not where it stood when last shown.
        mappedClientPos_.reset();
        // The native window made first (Qt makes a closed window's anew), so that the hints it maps
        // with name its size.
        winId();
        wm::mapAtSizeAsked(this, size());
        // A tool window belongs to the main window: no taskbar button or pager entry of its own (icewm and
        // fluxbox gave the popups both).
        if (windowType() == Qt::Tool)
            wm::stateBeforeMapping(this, {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"});
    }
    QMainWindow::setVisible(visible);
    // Mapped with the hints Qt wrote just before: the step goes back to one pixel in the same
    // stream of requests, before the manager reads it.
    if (visible) wm::keepResizeStepAtOnePixel(this);
    // Mapping a window places it where Qt keeps it, by whole pixels of ours.
    if (visible && exactClientPos_) wm::moveClient(this, *exactClientPos_);
    if (kept) {
        keptClientPos_ = kept;
        placeCorrections_ = 0;
        lastLanding_ = *kept;
        keepingPlace_.setRemainingTime(kKeepPlaceMs);
    }
}

void Form::keepWholeOnceFramed()
{
    if (framing_.hasExpired() || !isVisible()) return;
    if (!mappedWhereQtHasIt()) {
        framingRetry_.start(); // one look pending at a time, however many frames arrive meanwhile
        return;
    }
    framing_ = QDeadlineTimer();
    keepWholeOnScreen();
}

bool Form::mappedWhereQtHasIt() const
{
    if (!wm::onX11()) return true;
    const auto mapped = wm::mappedClientGeometry(this);
    if (!mapped) return false;
    const QPoint qt = exactClientPos_.value_or(deviceClientPos());
    return (mapped->topLeft() - qt).manhattanLength() <= 2;
}

QPoint Form::deviceClientPos() const { return place::toDevice(QPointF(geometry().topLeft()), monitor()); }

void Form::noteMappedPlace()
{
    if (!isVisible() || !wm::onX11()) return;
    if (const auto mapped = wm::mappedClientGeometry(this)) mappedClientPos_ = mapped->topLeft();
}

void Form::hideEvent(QHideEvent* event)
{
    keepingPlace_ = QDeadlineTimer();
    QMainWindow::hideEvent(event);
}

void Form::keepPlaceAfterShowing()
{
    // The manager answers a window mapped again by framing it: where it lands tells whether it kept
    // the place asked. One that lands elsewhere is asked again; one that lands off by the same
    // amount twice (i3 adds its border and caption) is asked that much the other way.
    constexpr int kMostCorrections = 3;
    if (keepingPlace_.hasExpired() || !keptClientPos_ || !isVisible()) return;
    const auto device = wm::clientGeometry(this);
    if (!device || device->topLeft() == *keptClientPos_) return;
    if (++placeCorrections_ > kMostCorrections) {
        keepingPlace_ = QDeadlineTimer();
        return;
    }
    const QPoint off = device->topLeft() - *keptClientPos_;
    const QPoint ask =
        placeCorrections_ > 1 && device->topLeft() == lastLanding_ ? *keptClientPos_ - off : *keptClientPos_;
    lastLanding_ = device->topLeft();
    exactClientPos_ = *keptClientPos_;
    wm::moveClient(this, ask);
}

void Form::bringBack()
{
    if (windowState() & Qt::WindowMinimized) setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void Form::setStayOnTop(bool on) { setWindowFlag(Qt::WindowStaysOnTopHint, on); }

void Form::setToolWindow(bool on) { setWindowFlag(Qt::Tool, on); }

void Form::fitToControls()
{
    int right = 0;
    int bottom = 0;
    for (QObject* child : client_->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow() || widget->isHidden()) continue;
        right = std::max(right, widget->geometry().right() + 1);
        bottom = std::max(bottom, widget->geometry().bottom() + 1);
    }
    setClientSize(right, bottom);
}

void Form::activationChanged(bool active)
{
    const NotifyEvent& handler = active ? OnActivate : OnDeactivate;
    if (handler) handler(this);
}

bool Form::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) {
        const bool active = event->type() == QEvent::WindowActivate;
        Application::guarded([&] { activationChanged(active); });
    }
    return QMainWindow::event(event);
}

void Form::closeEvent(QCloseEvent* event)
{
    Application::fire(OnClose, this);
    // Closing hides a form, never destroys it; closing the main form ends the program.
    event->accept();
    Application* app = Application::instance();
    if (app && app->mainForm() == this) app->quit();
}

void Form::fillWorkAreaWithoutWindowManager()
{
    // Maximising is the window manager's business; with none the window takes the work area itself.
    if (!isMaximized() || !wm::onX11() || wm::windowManagerRunning()) return;
    QScreen* where = screen();
    if (!where) return;
    if (!geometryBeforeFill_) geometryBeforeFill_ = geometry();
    setGeometry(where->availableGeometry());
}

void Form::restoreGeometryBeforeFill()
{
    // A manager that comes after the window took the work area keeps that as the size to restore to
    // (openbox, xfwm4), or makes it three quarters of the screen (mutter, after it has told the new state):
    // restored, the window asks for its own back until it has it, a few times at most.
    constexpr int kMostRequests = 3;
    if (!geometryBeforeFill_ || (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
        || !wm::windowManagerRunning())
        return;
    // A manager that takes over a maximised window (xfwm4, mutter) clears its state for a moment and sets it
    // again: the window is restored only once the server has it so; its layout size asked meanwhile was given,
    // and the maximised window kept drawing itself for that size.
    if (wm::hasState(this, "_NET_WM_STATE_MAXIMIZED_HORZ") || wm::hasState(this, "_NET_WM_STATE_MAXIMIZED_VERT"))
        return;
    if (size() == geometryBeforeFill_->size() || ++restoreRequests_ > kMostRequests) {
        geometryBeforeFill_.reset();
        return;
    }
    setGeometry(*geometryBeforeFill_);
}

void Form::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) restoreGeometryBeforeFill();
}

void Form::showEvent(QShowEvent* event)
{
    if (focusShownFromStart_) setAttribute(Qt::WA_KeyboardFocusChange);
    fillWorkAreaWithoutWindowManager();
    if (!shownOnce_) {
        shownOnce_ = true;
        Application* app = Application::instance();
        Form* main = app ? app->mainForm() : nullptr;
        if (position_ == Position::MainFormCenter && main && main != this) {
            centreOverMainForm();
            // The frame a manager gives may differ from the one it told before (or it told none):
            // the outer frame is centred again by the frame it has.
            centring_.setRemainingTime(kCentringMs);
        }
    }
    QMainWindow::showEvent(event);
}

void Form::centreOverMainForm()
{
    Application* app = Application::instance();
    Form* main = app ? app->mainForm() : nullptr;
    if (!main || main == this) return;
    // Frame over frame: the main window's outer rectangle and this window's, with the frames the
    // manager gives (or told before mapping) counted in.
    const QRect over(main->outerPos(), main->outerSize());
    const QSize outer = outerSize();
    const QPoint corner =
        over.topLeft() + QPoint((over.width() - outer.width()) / 2, (over.height() - outer.height()) / 2);
    if (outerPos() != corner || !isVisible()) setOuterPos(corner.x(), corner.y());
}

place::Monitor Form::monitorOf(const QScreen* screen)
{
    if (!screen) return {};
    return {screen->geometry(), screen->availableGeometry(), screen->devicePixelRatio()};
}

place::Monitor Form::monitor() const { return monitorOf(screen()); }

void Form::keepWholeOnScreen(std::optional<place::Monitor> onMonitor)
{
    // A maximised or minimised window is the manager's to place, and so is the main window, which it
    // maximises and restores: moved while the manager restores it, it kept its maximised size.
    if (!isVisible() || (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) return;
    if (Application* app = Application::instance(); app && app->mainForm() == this) return;
    if (!onMonitor) {
        // The monitor that holds most of it now, or the nearest to it once its own has gone.
        std::vector<place::Monitor> monitors;
        for (const QScreen* each : QGuiApplication::screens()) monitors.push_back(monitorOf(each));
        const int index = place::monitorOf(QRect(outerPos(), outerSize()), monitors);
        if (index >= 0) onMonitor = monitors[size_t(index)];
    }
    const place::Monitor where = onMonitor.value_or(monitor());
    if (where.available.isEmpty()) return;
    const QPoint pos = outerPos();
    const QPoint whole = place::keepWhole(pos, outerSize(), where.available);
    if (whole != pos) setOuterPos(whole.x(), whole.y());
}

} // namespace tk
