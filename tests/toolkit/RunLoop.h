// Running a real event loop in the toolkit tests: the idle event and timer ticks
// need one that blocks, which processEvents() never does.
#pragma once

#include <QEventLoop>
#include <QTimer>
#include <functional>

namespace toolkit_tests {

inline void runLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `done` holds, checking every few milliseconds; false on timeout.
inline bool runLoopUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    check.start(5);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

} // namespace toolkit_tests
