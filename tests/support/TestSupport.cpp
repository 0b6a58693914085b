// Message-box scripting and event-loop waiting for the GUI tests.
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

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

void runFor(int ms)
{
    QEventLoop loop;
    QTimer end;
    end.setSingleShot(true);
    QObject::connect(&end, &QTimer::timeout, &loop, &QEventLoop::quit);
    end.start(ms);
    loop.exec();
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

} // namespace tests
