// The supporter's one timer: when it runs for the pending help and the calibration
// sequence, what a tick does in each state, and what happens when no timer can be had.
#include "SetupCtrls/SetupForms.h"
#include "SetupCtrls/SetupSupporter.h"
#include "tests/support/TestSupport.h"
#include "toolkit/Application.h"
#include "toolkit/Form.h"
#include "toolkit/StdCtrls.h"
#include "toolkit/TimerWindow.h"

#include <gtest/gtest.h>

#include <ostream>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>
#include <functional>

namespace {

using tests::MessageBoxScript;
using tests::runPastTimer;
using tests::runUntil;
using tests::runUntilQuiet;

// The handler counts every call and reports every reading as good; the window is shown so that the
// help form can become visible.
class SupporterTimer : public ::testing::Test {
protected:
    SupporterTimer()
    {
        sup->CardNameA = "MZ-Trio/Quad/Quint";
        sup->OnGetCalibString = [this](tk::Component*, std::uint8_t, bool& itsAllBad) {
            ++calibCalls;
            itsAllBad = false;
            return QString("ok");
        };
        window.show();
    }

    // Lifts the timer limit again after tests that lower it, and stops calibration so that no
    // timer is left running into the next test; sup is null after the test that deletes it.
    void TearDown() override
    {
        tk::TimerWindow::setTimerLimit(-1);
        if (sup) sup->setCalibrating(false);
    }

    // The help form exists only after the set-up, hence the null check before isVisible.
    bool helpShown() const { return sup->HelpForm() && sup->HelpForm()->isVisible(); }

    tk::Form window; // the application's main window
    // A raw pointer so that one test can delete the supporter before the window goes.
    TSetupSupporter* sup = new TSetupSupporter(&window);
    int calibCalls = 0;
    int beginCalls = 0;
};

using Step = std::function<void(TSetupSupporter&)>;

// arrange brings the supporter into a state, act is the step under test, and the remaining fields
// are the expected results after both.
struct TimerCase {
    const char* name;
    Step arrange;
    Step act;
    bool helpPending;
    bool calibrating;
    bool running;
    bool helpShown;
    int calibCalls;
};

// Names the case in test listings.
void PrintTo(const TimerCase& c, std::ostream* os) { *os << c.name; }

const Step kNothing = [](TSetupSupporter&) {};
const Step kSetUp = [](TSetupSupporter& s) { s.DeferredSetup(); };
const Step kCalibrate = [](TSetupSupporter& s) { s.setCalibrating(true); };
const Step kStop = [](TSetupSupporter& s) { s.setCalibrating(false); };
const Step kTick = [](TSetupSupporter& s) { s.TimerTick(); };
const Step kAssignBegin = [](TSetupSupporter& s) { s.setOnBeginCalib([](tk::Component*) {}); };
// The order matters to the table: started before the set-up, the calibration's tick is the one
// that has to show the help; set up first, the help keeps the timer running once calibration
// stops.
const Step kCalibrateThenSetUp = [](TSetupSupporter& s) {
    s.setCalibrating(true);
    s.DeferredSetup();
};
const Step kSetUpThenCalibrate = [](TSetupSupporter& s) {
    s.DeferredSetup();
    s.setCalibrating(true);
};

// A calibration tick runs one pass, with one OnGetCalibString call for each of the default 8
// channels; a tick while help is pending only shows the help; assigning OnBeginCalib never starts
// the timer from idle.
const TimerCase kTimerCases[] = {
    {"Constructed", kNothing, kNothing, false, false, false, false, 0},
    {"IdleCalibratingSetTrue", kNothing, kCalibrate, false, true, true, false, 0},
    {"CalibratingSetFalse", kCalibrate, kStop, false, false, false, false, 0},
    {"IdleEndOfSetUp", kNothing, kSetUp, true, false, true, false, 0},
    {"CalibratingEndOfSetUp", kCalibrate, kSetUp, true, true, true, false, 0},
    {"HelpPendingTick", kSetUp, kTick, false, false, false, true, 0},
    {"HelpPendingCalibratingSetTrue", kSetUp, kCalibrate, true, true, true, false, 0},
    {"HelpPendingWhileCalibratingTickOnlyShowsHelp", kCalibrateThenSetUp, kTick, false, true, true, true, 0},
    {"HelpPendingWhileCalibratingSetFalse", kSetUpThenCalibrate, kStop, true, false, true, false, 0},
    {"CalibratingTickRunsAPass", kCalibrate, kTick, false, true, true, false, 8}, // one call per channel
    {"IdleOnBeginCalibAssigned", kNothing, kAssignBegin, false, false, false, false, 0},
    {"HelpPendingOnBeginCalibAssigned", kSetUp, kAssignBegin, true, false, true, false, 0},
    {"CalibratingOnBeginCalibAssigned", kCalibrate, kAssignBegin, false, true, true, false, 0},
};

class SupporterTimerStates : public SupporterTimer, public ::testing::WithParamInterface<TimerCase> {};

// The steps are called directly and no event loop runs, so a tick happens only when act is kTick.
TEST_P(SupporterTimerStates, RunsExactlyWhileHelpIsPendingOrCalibrationRuns)
{
    const TimerCase& c = GetParam();
    c.arrange(*sup);
    c.act(*sup);
    EXPECT_EQ(c.helpPending, sup->HelpPending());
    EXPECT_EQ(c.calibrating, sup->Calibrating());
    EXPECT_EQ(c.running, sup->timerRunning());
    EXPECT_EQ(c.helpShown, helpShown());
    EXPECT_EQ(c.calibCalls, calibCalls);
}

INSTANTIATE_TEST_SUITE_P(Table, SupporterTimerStates, ::testing::ValuesIn(kTimerCases), tests::CaseName());

// The set-up's period has already run out by the time of the assignment; had the period not been
// restarted, the help would appear at once instead of about a period later.
TEST_F(SupporterTimer, AssigningOnBeginCalibWhileHelpIsPendingStartsAFreshPeriod)
{
    sup->DeferredSetup();
    // No events are processed meanwhile, so the period started by the set-up runs out unseen.
    QThread::msleep(150);
    QElapsedTimer sinceAssignment;
    sup->setOnBeginCalib([this](tk::Component*) { ++beginCalls; });
    sinceAssignment.start();
    ASSERT_FALSE(helpShown());
    ASSERT_TRUE(runUntil([&] { return helpShown(); }));
    EXPECT_GE(sinceAssignment.elapsed(), 95) << "the period running before the assignment was not restarted";
    EXPECT_EQ(0, beginCalls) << "a help tick runs no pass";
}

// Calibration and pending help are both active, so the timer would have kept running for either
// reason.
TEST_F(SupporterTimer, DestroyingTheSupporterStopsItsTimer)
{
    sup->setCalibrating(true);
    sup->DeferredSetup();
    ASSERT_TRUE(sup->timerRunning());
    delete sup;
    sup = nullptr;
    // The process's timers are counted: with room for one, another window gets it only if ours is gone.
    tk::TimerWindow::setTimerLimit(1);
    tk::TimerWindow other;
    EXPECT_TRUE(other.setTimer(1, 1000)) << "the destroyed supporter still holds its timer";
    // A whole period passes after the deletion, and the handler must see no call.
    ASSERT_TRUE(runPastTimer(TSetupSupporter::kTimerPeriodMs));
    EXPECT_EQ(0, calibCalls) << "a tick reached the destroyed supporter";
}

// Counts the ticks of the supporter's timer as the event loop delivers them, and notes
// the tick during which the help window was shown.
class TickCounter : public QObject {
public:
    // Installed on the application for the lifetime of the counter, so only events during the test
    // are counted.
    TickCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~TickCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    int ticks = 0;
    int helpShownAtTick = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Counts timer events of the objects named "tk_timer_window" only.
        if (event->type() == QEvent::Timer && watched->objectName() == "tk_timer_window") ++ticks;
        // Records the tick count at the first Show of a help form; since 0 also means "not yet",
        // later shows are ignored.
        if (event->type() == QEvent::Show && qobject_cast<THelpForm*>(watched) && !helpShownAtTick)
            helpShownAtTick = ticks;
        // Returning false lets every event reach its target unchanged.
        return false;
    }
};

TEST_F(SupporterTimer, HelpPendingWhileCalibratingShowsTheHelpFirstAndPassesFollow)
{
    TickCounter counter;
    int passTick = 0;
    // Notes the tick number at the start of the first pass only.
    sup->setOnBeginCalib([&](tk::Component*) {
        if (++beginCalls == 1) passTick = counter.ticks;
    });
    sup->setCalibrating(true);
    sup->DeferredSetup();
    ASSERT_TRUE(runUntil([&] { return calibCalls > 0; }));
    EXPECT_EQ(1, counter.helpShownAtTick) << "the first tick shows the help";
    EXPECT_EQ(2, passTick) << "the passes begin with the next tick";
    // Each pass asks once per channel, so the calls are Channels times the number of passes begun.
    EXPECT_EQ(int(sup->Channels) * beginCalls, calibCalls);
}

TEST_F(SupporterTimer, WithoutTimersStartingRaisesOutOfResourcesAndTheUnchangedValueAsksForNone)
{
    // Starts the timer while timers are still available, before the limit drops to zero.
    sup->setCalibrating(true);
    tk::TimerWindow::setTimerLimit(0);
    EXPECT_NO_THROW(sup->setCalibrating(true)) << "setting the present value touches no timer";
    EXPECT_TRUE(sup->timerRunning());
    try {
        // Assigning the handler restarts the timer, and with no timer left the restart must throw
        // and leave the timer stopped.
        sup->setOnBeginCalib([](tk::Component*) {});
        ADD_FAILURE() << "the restart found no timer and raised nothing";
    } catch (const tk::OutOfResources& e) {
        EXPECT_STREQ("Not enough timers available", e.what());
    }
    EXPECT_FALSE(sup->timerRunning());

    sup->setCalibrating(false);
    EXPECT_THROW(sup->setCalibrating(true), tk::OutOfResources);
    // The flag is still set although starting the timer failed.
    EXPECT_TRUE(sup->Calibrating());
    EXPECT_FALSE(sup->timerRunning());
}

TEST_F(SupporterTimer, NoTimerAtTheEndOfTheSetUpIsReportedAndTheSetUpIsNotTriedAgain)
{
    tk::TimerWindow::setTimerLimit(0);
    MessageBoxScript boxes;
    tk::Application* app = tk::Application::instance();
    int setUps = 0;
    // Replaces the idle hook with one that counts how often the set-up runs.
    app->setOnIdle([this, &setUps](tk::Application* sender, bool& done) {
        ++setUps;
        sup->FirstIdle(sender, done);
    });
    ASSERT_TRUE(runUntil([&] { return !boxes.asked().empty(); }));
    // Lets the loop go quiet, so a retried set-up would show in setUps and a second box in the
    // script.
    ASSERT_TRUE(runUntilQuiet());

    ASSERT_EQ(1u, boxes.asked().size());
    EXPECT_TRUE(boxes.asked()[0].text.startsWith("Not enough timers available")) << boxes.asked()[0].text.toStdString();
    EXPECT_EQ(app->title(), boxes.asked()[0].title);
    EXPECT_EQ(1, setUps);
    // The idle hook is gone, so the set-up is not tried again.
    EXPECT_FALSE(app->hasOnIdle());
    EXPECT_NE(nullptr, sup->HelpForm()) << "what was built stays";
    EXPECT_NE(nullptr, sup->HeaderLabel());
    EXPECT_TRUE(sup->HelpPending());
    EXPECT_FALSE(sup->timerRunning());
}

TEST_F(SupporterTimer, NoTimerInsideATickIsReportedAndTheHelpIsShownAllTheSame)
{
    sup->setCalibrating(true);
    sup->DeferredSetup();
    // The set-up has already started the timer, so only the restart inside the tick meets the
    // limit.
    tk::TimerWindow::setTimerLimit(0); // the tick's restart will be refused
    MessageBoxScript boxes;
    ASSERT_TRUE(runUntil([&] { return !boxes.asked().empty(); }));

    EXPECT_TRUE(boxes.asked()[0].text.startsWith("Not enough timers available"));
    // The help is shown and its pending flag cleared although the restart failed, while the
    // calibration flag stays set.
    EXPECT_TRUE(helpShown());
    EXPECT_FALSE(sup->HelpPending());
    EXPECT_TRUE(sup->Calibrating());
    EXPECT_FALSE(sup->timerRunning());
}

} // namespace
