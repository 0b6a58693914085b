// Helpers shared by the GUI tests: answering message boxes and waiting on the event loop.
#pragma once

#include "toolkit/MessageBox.h"

#include <gtest/gtest.h>

#include <cctype>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace tests {

// Answers message boxes from a script and records what was asked while it lives.
class MessageBoxScript {
public:
    explicit MessageBoxScript(std::deque<int> answers = {});
    ~MessageBoxScript();
    MessageBoxScript(const MessageBoxScript&) = delete;
    MessageBoxScript& operator=(const MessageBoxScript&) = delete;

    const std::vector<tk::MessageBoxRequest>& asked() const { return asked_; }
    void answerNext(int answer) { answers_.push_back(answer); }
    // Runs while each box is open, before it is answered: for checks of what stands behind the box.
    void whileOpen(std::function<void(const tk::MessageBoxRequest&)> check) { whileOpen_ = std::move(check); }

private:
    std::deque<int> answers_;
    std::function<void(const tk::MessageBoxRequest&)> whileOpen_;
    std::vector<tk::MessageBoxRequest> asked_;
    tk::MessageBoxResponder previous_;
};

// Processes pending events, including deferred deletes and posted events.
void settle();

// Runs a real event loop (one that blocks when idle, as the program's does, so idle handlers
// and timers fire, which processEvents() alone never lets them) until the condition holds or the
// time is up; returns the condition.
bool runUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

// Runs a real event loop until everything posted before the call has been handled and the loop
// then found nothing more to do: the dispatcher announced it was about to sleep after a round in
// which only our own marker ran. Whatever the program does when its queue runs empty (the idle
// event) has had its chance by then, so a check that "nothing happened" made after it cannot pass
// merely because the program was slow. Returns false if the loop never went quiet in time.
bool runUntilQuiet(int timeoutMs = 5000);

// Runs a real event loop until a timer of `ms`, started now, has fired and the loop has gone quiet
// after it: every timer of the same or a shorter period started before the call has ticked by then.
bool runPastTimer(int ms, int timeoutMs = 5000);

// Returns once the widget's window has painted again, so every paint asked for before the call,
// and every event posted before it, has been handled: a check that "nothing was painted" or
// "nothing changed" made after it cannot pass merely because the paint came late.
bool flushPaints(QWidget* widget, int timeoutMs = 2000);

// Waits until the widget's window is the application's active window. QTest::qWaitForWindowActive
// takes a tool window for active as soon as it is exposed, before the activation has arrived.
bool waitForActive(QWidget* widget, int timeoutMs = 5000);

// Puts an environment variable back as it was when the keeper was made: the environment belongs
// to the whole test process, and a test that points the driver at another bus dump must not leave
// it to the tests after it.
class KeepsVariable {
public:
    explicit KeepsVariable(const char* name);
    ~KeepsVariable();
    KeepsVariable(const KeepsVariable&) = delete;
    KeepsVariable& operator=(const KeepsVariable&) = delete;

private:
    std::string name_;
    std::optional<std::string> saved_;
};

// Makes a press of the pointer the user's last input, as before any key at a fresh start. The
// program remembers, for the whole process, whether the keyboard or a pointer was used last;
// a test that expects the start's state sets it so, whatever the tests before it pressed.
void pointerUsedLast(QWidget* window);

// Names each case of a parameterised test after its `name` field, in test listings and CTest.
struct CaseName {
    template <typename Info>
    std::string operator()(const Info& info) const
    {
        return info.param.name;
    }
};

// Names each case after how it prints (its PrintTo), with every character a test name may not hold
// made an underscore: "two_cards.dump[1]" becomes two_cards_dump_1_.
struct PrintedName {
    template <typename Info>
    std::string operator()(const Info& info) const
    {
        std::string name = ::testing::PrintToString(info.param);
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    }
};

} // namespace tests
