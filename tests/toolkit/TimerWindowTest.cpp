// Numbered timers: ticks carry their number, setting a running timer restarts
// it, killing stops it, and the desktop may refuse a timer.
#include "toolkit/TimerWindow.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <vector>

namespace {

using tests::runPastTimer;
using tests::runUntil;

TEST(TimerWindow, TicksCarryTheirTimerNumber)
{
    tk::TimerWindow window;
    std::vector<int> ticks;
    window.OnTimer = [&](int id) { ticks.push_back(id); };
    ASSERT_TRUE(window.setTimer(1, 20));
    ASSERT_TRUE(window.setTimer(7, 20));
    const auto ticksOf = [&](int id) { return std::count(ticks.begin(), ticks.end(), id); };
    EXPECT_TRUE(runUntil([&] { return ticksOf(1) >= 2 && ticksOf(7) >= 2; }));
    EXPECT_EQ(std::ptrdiff_t(ticks.size()), ticksOf(1) + ticksOf(7));
}

// Each tick must come a whole period after the latest (re)start, however late
// the restarts themselves run.
TEST(TimerWindow, SettingARunningTimerRestartsIt)
{
    constexpr int period = 120;
    tk::TimerWindow window;
    QElapsedTimer clock;
    clock.start();
    qint64 lastStart = 0;
    std::vector<qint64> earlyBy;
    window.OnTimer = [&](int) { earlyBy.push_back(period - (clock.elapsed() - lastStart)); };
    ASSERT_TRUE(window.setTimer(1, period));
    QTimer restarter;
    QObject::connect(&restarter, &QTimer::timeout, [&] {
        lastStart = clock.elapsed();
        window.setTimer(1, period);
    });
    int restarts = 0;
    QObject::connect(&restarter, &QTimer::timeout, [&] {
        if (++restarts == 6) restarter.stop();
    });
    restarter.start(50);
    // Once the restarts stop, the timer ticks a whole period after the last of them.
    ASSERT_TRUE(runUntil([&] { return !earlyBy.empty(); }));
    EXPECT_EQ(6, restarts);
    for (qint64 early : earlyBy) EXPECT_LE(early, 5) << "a tick came " << early << " ms before its period was up";
}

TEST(TimerWindow, KillingATimerStopsItsTicks)
{
    tk::TimerWindow window;
    int ticks = 0;
    window.OnTimer = [&](int) { ++ticks; };
    ASSERT_TRUE(window.setTimer(1, 10));
    ASSERT_TRUE(runUntil([&] { return ticks > 0; }));
    window.killTimer(1);
    EXPECT_FALSE(window.isRunning(1));
    const int before = ticks;
    // A timer of the same period started after the kill fires after any tick still due.
    ASSERT_TRUE(runPastTimer(10));
    EXPECT_EQ(before, ticks);
}

TEST(TimerWindow, RefusesATimerBeyondTheDesktopsLimit)
{
    tk::TimerWindow window;
    tk::TimerWindow::setTimerLimit(0);
    EXPECT_FALSE(window.setTimer(1, 100));
    EXPECT_FALSE(window.isRunning(1));
    tk::TimerWindow::setTimerLimit(1);
    EXPECT_TRUE(window.setTimer(1, 100));
    EXPECT_TRUE(window.setTimer(1, 100)) << "restarting a held timer needs no second one";
    EXPECT_FALSE(window.setTimer(2, 100));
    window.killTimer(1);
    EXPECT_TRUE(window.setTimer(2, 100));
    tk::TimerWindow::setTimerLimit(-1);
}

} // namespace
