// Helpers shared by the GUI tests: answering message boxes and waiting for the event loop.
#pragma once

#include "toolkit/MessageBox.h"

#include <deque>
#include <functional>
#include <vector>

namespace testing_support {

// Answers message boxes from a script and records what was asked while it lives.
class MessageBoxScript {
public:
    explicit MessageBoxScript(std::deque<int> answers = {});
    ~MessageBoxScript();
    MessageBoxScript(const MessageBoxScript&) = delete;
    MessageBoxScript& operator=(const MessageBoxScript&) = delete;

    const std::vector<tk::MessageBoxRequest>& asked() const { return asked_; }
    void answerNext(int answer) { answers_.push_back(answer); }

private:
    std::deque<int> answers_;
    std::vector<tk::MessageBoxRequest> asked_;
    tk::MessageBoxResponder previous_;
};

// Processes pending events, including deferred deletes and posted events.
void settle();

// Runs a real event loop (one that blocks when idle, as the program's does, so
// idle handlers fire) until the condition holds or the time is up.
bool runUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

} // namespace testing_support
