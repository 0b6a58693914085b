// Numbered timers on Qt's timer events.
#include "toolkit/TimerWindow.h"

#include "toolkit/Application.h"

#include <QTimerEvent>

namespace tk {
namespace {
// Shared by every TimerWindow: the process-wide cap from setTimerLimit, negative for none.
int g_timerLimit = -1;
// Timers held by all TimerWindows together; setTimer raises it and killTimer lowers it.
int g_timersHeld = 0;
} // namespace

TimerWindow::TimerWindow() { setObjectName(QStringLiteral("tk_timer_window")); }

TimerWindow::~TimerWindow()
{
    while (!timers_.empty()) killTimer(timers_.begin()->first);
}

void TimerWindow::setTimerLimit(int limit) { g_timerLimit = limit; }

bool TimerWindow::setTimer(int id, int periodMs)
{
    // A running timer is stopped first, so the limit check does not count it.
    killTimer(id);
    if (g_timerLimit >= 0 && g_timersHeld >= g_timerLimit) return false;
    const int qtId = startTimer(periodMs, Qt::PreciseTimer);
    // Qt returns 0 when it cannot start a timer.
    if (qtId == 0) return false;
    timers_[id] = qtId;
    ++g_timersHeld;
    return true;
}

void TimerWindow::killTimer(int id)
{
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    QObject::killTimer(it->second);
    timers_.erase(it);
    --g_timersHeld;
}

void TimerWindow::timerEvent(QTimerEvent* event)
{
    for (const auto& [id, qtId] : timers_) {
        if (qtId != event->timerId()) continue;
        // Copied because OnTimer may kill this timer and erase the entry that `id` refers to.
        const int tickId = id;
        if (OnTimer) Application::guarded([&] { OnTimer(tickId); });
        // Returns at once because the handler may have changed timers_.
        return;
    }
}

} // namespace tk
