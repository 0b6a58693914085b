// A hidden message window with numbered timers, as the desktop offers them:
// setting a timer that runs already restarts it, and the desktop may refuse one.
#pragma once

#include <QObject>
#include <functional>
#include <map>
#include <stdexcept>

namespace tk {

// The desktop ran out of a resource, such as timers.
class OutOfResources : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TimerWindow : public QObject {
    Q_OBJECT
public:
    TimerWindow();
    ~TimerWindow() override;

    // Starts (or restarts) timer `id` with the given period; false when refused.
    bool setTimer(int id, int periodMs);
    void killTimer(int id);
    bool isRunning(int id) const { return timers_.count(id) != 0; }

    // Each tick runs here; an exception that escapes goes to the application's handler.
    std::function<void(int id)> OnTimer;

    // How many timers the process may hold at once; negative means no limit.
    static void setTimerLimit(int limit);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    std::map<int, int> timers_; // our id -> Qt's timer id
};

} // namespace tk
