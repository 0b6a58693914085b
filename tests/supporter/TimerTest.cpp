// The supporter's one timer: when it runs for the pending help and the calibration
// sequence, what a tick does in each state, and what happens when no timer can be had.
#include "SetupCtrls/SetupForms.h"
#include "SetupCtrls/SetupSupporter.h"
#include "tests/support/TestSupport.h"
#include "tests/supporter/EventLoop.h"
#include "toolkit/Application.h"
#include "toolkit/Form.h"
#include "toolkit/StdCtrls.h"
#include "toolkit/TimerWindow.h"

#include <gtest/gtest.h>

#include <ostream>

#include <QElapsedTimer>
#include <functional>

namespace {

using supporter_tests::runLoopFor;
using supporter_tests::runLoopUntil;
using testing_support::MessageBoxScript;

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

    void TearDown() override
    {
        tk::TimerWindow::setTimerLimit(-1);
        sup->setCalibrating(false);
    }

    bool helpShown() const { return sup->HelpForm() && sup->HelpForm()->isVisible(); }

    tk::Form window; // the application's main window
    TSetupSupporter* sup = new TSetupSupporter(&window);
    int calibCalls = 0;
    int beginCalls = 0;
};

using Step = std::function<void(TSetupSupporter&)>;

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
const Step kCalibrateThenSetUp = [](TSetupSupporter& s) {
    s.setCalibrating(true);
    s.DeferredSetup();
};
const Step kSetUpThenCalibrate = [](TSetupSupporter& s) {
    s.DeferredSetup();
    s.setCalibrating(true);
};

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
};

class SupporterTimerStates : public SupporterTimer, public ::testing::WithParamInterface<TimerCase> {};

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

INSTANTIATE_TEST_SUITE_P(Table, SupporterTimerStates, ::testing::ValuesIn(kTimerCases));

TEST_F(SupporterTimer, AssigningOnBeginCalibWhileHelpIsPendingStartsAFreshPeriod)
{
    sup->DeferredSetup();
    runLoopFor(60);
    ASSERT_FALSE(helpShown());
    QElapsedTimer sinceAssignment;
    sup->setOnBeginCalib([this](tk::Component*) { ++beginCalls; });
    sinceAssignment.start();
    ASSERT_TRUE(runLoopUntil([&] { return helpShown(); }));
    EXPECT_GE(sinceAssignment.elapsed(), 90) << "the period running before the assignment was not restarted";
    EXPECT_EQ(0, beginCalls) << "a help tick runs no pass";
}

TEST_F(SupporterTimer, HelpPendingWhileCalibratingShowsTheHelpFirstAndPassesFollow)
{
    sup->setOnBeginCalib([this](tk::Component*) { ++beginCalls; });
    sup->setCalibrating(true);
    sup->DeferredSetup();
    ASSERT_TRUE(runLoopUntil([&] { return helpShown(); }));
    EXPECT_EQ(0, beginCalls);
    EXPECT_EQ(0, calibCalls);
    ASSERT_TRUE(runLoopUntil([&] { return calibCalls > 0; }));
    EXPECT_EQ(1, beginCalls);
    EXPECT_EQ(int(sup->Channels), calibCalls);
}

TEST_F(SupporterTimer, WithoutTimersStartingRaisesOutOfResourcesAndTheUnchangedValueAsksForNone)
{
    sup->setCalibrating(true);
    tk::TimerWindow::setTimerLimit(0);
    EXPECT_NO_THROW(sup->setCalibrating(true)) << "setting the present value touches no timer";
    EXPECT_TRUE(sup->timerRunning());
    try {
        sup->setOnBeginCalib([](tk::Component*) {});
        ADD_FAILURE() << "the restart found no timer and raised nothing";
    } catch (const tk::OutOfResources& e) {
        EXPECT_STREQ("Not enough timers available", e.what());
    }
    EXPECT_FALSE(sup->timerRunning());

    sup->setCalibrating(false);
    EXPECT_THROW(sup->setCalibrating(true), tk::OutOfResources);
    EXPECT_TRUE(sup->Calibrating());
    EXPECT_FALSE(sup->timerRunning());
}

TEST_F(SupporterTimer, NoTimerAtTheEndOfTheSetUpIsReportedAndTheSetUpIsNotTriedAgain)
{
    tk::TimerWindow::setTimerLimit(0);
    MessageBoxScript boxes;
    tk::Application* app = tk::Application::instance();
    int setUps = 0;
    app->setOnIdle([this, &setUps](tk::Application* sender, bool& done) {
        ++setUps;
        sup->FirstIdle(sender, done);
    });
    ASSERT_TRUE(runLoopUntil([&] { return !boxes.asked().empty(); }));
    runLoopFor(50);

    ASSERT_EQ(1u, boxes.asked().size());
    EXPECT_TRUE(boxes.asked()[0].text.startsWith("Not enough timers available")) << boxes.asked()[0].text.toStdString();
    EXPECT_EQ(app->title(), boxes.asked()[0].title);
    EXPECT_EQ(1, setUps);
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
    tk::TimerWindow::setTimerLimit(0); // the tick's restart will be refused
    MessageBoxScript boxes;
    ASSERT_TRUE(runLoopUntil([&] { return !boxes.asked().empty(); }));

    EXPECT_TRUE(boxes.asked()[0].text.startsWith("Not enough timers available"));
    EXPECT_TRUE(helpShown());
    EXPECT_FALSE(sup->HelpPending());
    EXPECT_TRUE(sup->Calibrating());
    EXPECT_FALSE(sup->timerRunning());
}

} // namespace
