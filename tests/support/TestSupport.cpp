// Message-box scripting and event-loop waiting for the GUI tests.
#include "tests/support/TestSupport.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace tests {

MessageBoxScript::MessageBoxScript(std::deque<int> answers) : answers_(std::move(answers))
{
    previous_ = tk::setMessageBoxResponder([this](const tk::MessageBoxRequest& request) {
        asked_.push_back(request);
        if (whileOpen_) whileOpen_(request);
        if (answers_.empty()) return int(tk::idOK);
        const int answer = answers_.front();
        answers_.pop_front();
        return answer;
    });
}

MessageBoxScript::~MessageBoxScript() { tk::setMessageBoxResponder(previous_); }

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

bool runUntil(const std::function<bool()>& condition, int timeoutMs)
{
    if (condition()) return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition()) loop.quit();
    });
    poll.start(5);
    // A timer of our own rather than QTimer::singleShot, whose hidden timer object outlives an early
    // quit and is still waiting (a leak, to the leak checker) when the test process ends.
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    timeout.start(timeoutMs);
    loop.exec();
    return condition();
}

namespace {
// Counts every event the application delivers, to whatever object.
struct DeliveryCount : QObject {
    int delivered = 0;
    bool eventFilter(QObject*, QEvent*) override
    {
        ++delivered;
        return false;
    }
};
} // namespace

bool runUntilQuiet(int timeoutMs)
{
    QEventLoop loop;
    QObject marker;
    DeliveryCount count;
    QCoreApplication::instance()->installEventFilter(&count);
    bool quiet = false;
    int markersRun = 0;
    auto postMarker = [&] {
        QMetaObject::invokeMethod(
            &marker, [&] { ++markersRun; }, Qt::QueuedConnection);
    };
    // Connected after the application's own handler, so whatever it posts on the same announcement
    // shows as more than our marker in the round after it.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
        if (markersRun == 1 && count.delivered == 1) {
            quiet = true;
            loop.quit();
            return;
        }
        markersRun = 0;
        count.delivered = 0;
        postMarker();
    });
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    timeout.start(timeoutMs);
    postMarker();
    loop.exec();
    QCoreApplication::instance()->removeEventFilter(&count);
    return quiet;
}

bool runPastTimer(int ms, int timeoutMs)
{
    QTimer marker;
    marker.setSingleShot(true);
    marker.setTimerType(Qt::PreciseTimer);
    bool fired = false;
    QObject::connect(&marker, &QTimer::timeout, [&] { fired = true; });
    marker.start(ms);
    QElapsedTimer waited;
    waited.start();
    if (!runUntil([&] { return fired; }, timeoutMs)) return false;
    return runUntilQuiet(std::max<int>(1, timeoutMs - int(waited.elapsed())));
}

namespace {
struct PaintWatch : QObject {
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) painted = true;
        return false;
    }
    bool painted = false;
};
} // namespace

bool flushPaints(QWidget* widget, int timeoutMs)
{
    QWidget* window = widget->window();
    PaintWatch watch;
    window->installEventFilter(&watch);
    // One pixel in the window's far corner, where the tests place no control: updating the whole
    // window would paint its children again, which a test counting their paints would see. Qt
    // posts the update request behind the events already queued and paints every dirty region of
    // the window together, so this paint comes with or after every one pending.
    window->update(window->width() - 1, window->height() - 1, 1, 1);
    const bool painted = runUntil([&] { return watch.painted; }, timeoutMs);
    window->removeEventFilter(&watch);
    return painted;
}

bool waitForActive(QWidget* widget, int timeoutMs)
{
    return runUntil([widget] { return QApplication::activeWindow() == widget->window(); }, timeoutMs);
}

KeepsVariable::KeepsVariable(const char* name) : name_(name)
{
    if (const char* value = std::getenv(name)) saved_ = value;
}

KeepsVariable::~KeepsVariable()
{
    if (saved_)
        ::setenv(name_.c_str(), saved_->c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

void pointerUsedLast(QWidget* window)
{
    // Sent to the window itself, where no control takes it: only the application's event filters
    // and the window see it, and a window does nothing on a press of its own.
    const QPointF corner(0, 0);
    QMouseEvent press(QEvent::MouseButtonPress, corner, window->mapToGlobal(corner), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(window, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, corner, window->mapToGlobal(corner), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(window, &release);
}

} // namespace tests
