// Idle detection hangs on the event dispatcher's about-to-block signal; the idle
// handler itself runs from a posted event so it never runs inside the dispatcher.
#include "toolkit/Application.h"

#include "toolkit/Fonts.h"
#include "toolkit/Form.h"
#include "toolkit/MessageBox.h"

#include <QAbstractEventDispatcher>
#include <QBackingStore>
#include <QDeadlineTimer>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>
#include <stdexcept>

namespace tk {
namespace {
const QEvent::Type kIdleEvent = QEvent::Type(QEvent::registerEventType());

// How long the idle waits at most for a shown main form's first paint: a window manager that never
// maps the window, or a form started minimised, must not keep the deferred work from ever running.
constexpr int kPaintWaitLimitMs = 1000;

// Whether one of Qt's pool threads (named so by Qt) still runs in this process.
bool poolThreadRuns()
{
    const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& task : tasks) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "Thread (pooled)") return true;
    }
    return false;
}

// A window's buffer (on X11 memory shared with the server, as large as the window) outlives the
// window's hiding: Qt keeps it until the window is destroyed. This program hides its windows when
// they close and shows them again, so each window ever shown, the help window as large as the user
// last made it, each popup, menu and drop-down list, would hold its buffer for as long as the
// program runs. Shrunk now, it grows back to the window's size at the next paint after showing,
// which repaints the whole window anyway.
void releaseHiddenWindowBuffer(QObject* receiver)
{
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (!widget || !widget->isWindow() || widget->isVisible()) return;
    const QSize released(1, 1);
    if (QBackingStore* store = widget->backingStore(); store && store->size() != released) store->resize(released);
}
} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setQuitOnLastWindowClosed(false); // the main form's closing ends the program, not the last window
    installFontFallbacks();
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &Application::onAboutToBlock);
}

Application::~Application()
{
    // Qt scales pictures on its global thread pool; its threads are joined here, while the application
    // still exists, rather than left to the pool's own clean-up among the other statics at exit.
    QThreadPool::globalInstance()->waitForDone();
    // Joined is not gone: each thread still releases its thread data on its way out, after the join.
    // Waiting (briefly) until none is left keeps the exit orderly, so that a leak checker running at
    // exit never finds that data half released.
    const QDeadlineTimer deadline(1000);
    while (poolThreadRuns() && !deadline.hasExpired()) QThread::msleep(1);
}

Application* Application::instance() { return qobject_cast<Application*>(QCoreApplication::instance()); }

void Application::setOnIdle(IdleEvent handler)
{
    onIdle_ = std::move(handler);
    idleSatisfied_ = false;
}

// Where a window system paints a shown window at once, the main form has painted before the queue
// first runs empty. On X11 it paints only when the server exposes the window, after the window
// manager has framed and mapped it, and the queue runs empty before that: the idle handler would run
// first and hold back the first paint for as long as it works. So the idle waits for that paint, and
// for a new one each time the main form is shown again, but not longer than kPaintWaitLimitMs.
bool Application::mainFormAwaitsPaint()
{
    const bool awaits = mainForm_ && mainForm_->isVisible() && !mainForm_->isMinimized() && !mainFormPainted_;
    if (!awaits) {
        paintWait_.invalidate();
        return false;
    }
    if (!paintWait_.isValid()) paintWait_.start();
    const qint64 left = kPaintWaitLimitMs - paintWait_.elapsed();
    if (left <= 0) return false;
    // Wakes the loop when the wait runs out, so that its next about-to-block posts the idle. A timer
    // may still come a little early: it is set again for what is left until the wait is over.
    if (!paintWaitLimit_) {
        paintWaitLimit_ = new QTimer(this);
        paintWaitLimit_->setSingleShot(true);
        paintWaitLimit_->setTimerType(Qt::PreciseTimer);
    }
    if (!paintWaitLimit_->isActive()) paintWaitLimit_->start(int(left));
    return true;
}

void Application::notePaint(QObject* receiver)
{
    if (mainFormPainted_ || !mainForm_) return; // the common case, at every paint
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (!widget || widget->window() != static_cast<QWidget*>(mainForm_)) return;
    mainFormPainted_ = true;
    paintWait_.invalidate();
}

void Application::onAboutToBlock()
{
    if (!onIdle_ || idlePosted_ || idleSatisfied_) return;
    if (mainFormAwaitsPaint()) return;
    idlePosted_ = true;
    deliveredAtPost_ = delivered_;
    postEvent(this, new QEvent(kIdleEvent));
}

void Application::runIdle()
{
    idlePosted_ = false;
    if (!onIdle_) return;
    // Some dispatchers (glib's) announce blocking even with events still queued,
    // and events posted while the queue is worked off wait for the next round.
    // The queue was empty only if nothing came between the post and now;
    // otherwise the next about-to-block tries again.
    if (delivered_ != deliveredAtPost_) return;
    bool done = true;
    IdleEvent handler = onIdle_; // the handler may replace or clear itself
    guarded([&] { handler(this, done); });
    // Done means: wait for the next event before idling again.
    idleSatisfied_ = done;
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    if (event->type() == kIdleEvent && receiver == this) {
        runIdle();
        return true;
    }
    ++delivered_;
    // "Done" lasts until the user or the system brings new work. A timer tick is no such work: a
    // timer that runs (a caret's blink, the supporter's timer) would otherwise run a done handler
    // again at every tick. Our own event types (window messages, and the idle event itself, which
    // never gets here) are the program talking to itself, which must not re-arm the idle either.
    if (event->type() != QEvent::Timer && event->type() < QEvent::User) idleSatisfied_ = false;
    if (event->type() == QEvent::Paint) notePaint(receiver);
    if (event->type() == QEvent::Show && receiver == static_cast<QObject*>(mainForm_)) {
        // Shown again, it waits afresh, even where the last wait ran out without a paint.
        mainFormPainted_ = false;
        paintWait_.invalidate();
    }
    try {
        if (event->type() != QEvent::Hide) return QApplication::notify(receiver, event);
        const QPointer<QObject> hidden(receiver);
        const bool handled = QApplication::notify(receiver, event);
        if (hidden) releaseHiddenWindowBuffer(hidden);
        return handled;
    } catch (...) {
        handleException(std::current_exception());
        return false;
    }
}

void Application::handleException(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        showException(QString::fromUtf8(e.what()));
    } catch (...) {
        showException(QStringLiteral("An unknown error occurred."));
    }
}

void Application::showException(const QString& text)
{
    QString message = text.trimmed();
    if (!message.isEmpty() && !message.endsWith('.')) message += '.';
    messageBox(message, title(), mb::OK | mb::IconError);
}

QString Application::title() const { return applicationName(); }

std::vector<Form*> Application::forms() const
{
    std::vector<Form*> result;
    for (QWidget* window : topLevelWidgets())
        if (auto* form = dynamic_cast<Form*>(window)) result.push_back(form);
    return result;
}

void Application::registerForm(Form* form)
{
    if (!mainForm_) mainForm_ = form;
}

void Application::unregisterForm(Form* form)
{
    if (mainForm_ == form) mainForm_ = nullptr;
}

} // namespace tk
