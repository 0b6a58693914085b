// Runs a real event loop for the supporter's tests: the application's idle event
// hangs on the dispatcher blocking, which processEvents() alone never does.
#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>

namespace supporter_tests {

// Runs the loop until `done` holds or `timeoutMs` have passed; returns `done()`.
inline bool runLoopUntil(const std::function<bool()>& done, int timeoutMs = 2000)
{
    if (done()) return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    poll.start(2);
    // A timer of our own rather than QTimer::singleShot, whose hidden timer object outlives an early
    // quit and is still waiting (a leak, to the leak checker) when the test process ends.
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    timeout.start(timeoutMs);
    loop.exec();
    return done();
}

inline void runLoopFor(int ms)
{
    runLoopUntil([] { return false; }, ms);
}

} // namespace supporter_tests
