// The calibration sequence, driven as a main window would: two registered displays,
// Calibrating set to start, and one pass per timer tick.
#include "SetupCtrls/SetupSupporter.h"
#include "tests/support/TestSupport.h"
#include "toolkit/Application.h"
#include "toolkit/Form.h"
#include "toolkit/MessageBox.h"
#include "toolkit/StdCtrls.h"

#include <gtest/gtest.h>

#include <ostream>

#include <QComboBox>
#include <stdexcept>
#include <vector>

namespace {

using tests::MessageBoxScript;
using tests::runUntil;

// The failure box's exact text, title and style flags: every box the supporter asks is compared
// against these, so a change to its wording or flags must be made here too.
const QString kFailureText =
    "Total A/D failure. The card may not be installed, or it may be installed at a different base address.";
const QString kFailureTitle = "Total A/D failure";
constexpr unsigned kFailureStyle = 0x50135;
// The box that a pass shows when it begins with no OnGetCalibString handler assigned.
const QString kUnassignedText = "Error: calibration begun, but OnGetCalibString isn't assigned.";
const QString kUnassignedTitle = "OnGetCalibString Not Assigned";
constexpr unsigned kUnassignedStyle = 0x50030;

// The places a main window keeps its display controls in; the supporter reads them at each pass.
struct Display {
    // SetUp hands the supporter the addresses of these fields, not their values, so the controls
    // assigned afterwards are what it finds when it reads the places at each pass.
    QComboBox* list = nullptr;
    tk::Button* button = nullptr;
    QWidget* hide = nullptr;
};

// One call of OnGetCalibString as the handler saw it: itsAllBadOnEntry is the flag before the
// handler touched it, which shows whether the supporter resets it per channel or once per pass.
struct CalibCall {
    tk::Component* sender;
    int channel;
    bool itsAllBadOnEntry;
};

class Calibration : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registered while the places are still empty: the controls come afterwards.
        for (Display& d : displays) sup->addCalibDisplay(&d.list, &d.button, &d.hide);
        for (Display& d : displays) {
            d.list = new QComboBox(window.client());
            d.list->addItems({"", "", "", "spare"});
            d.button = new tk::Button(&window, window.client());
            d.button->setText("Stop");
            // The Stop handler the buttons start with; it is counted apart from startClicks, so a
            // test can tell which handler a button holds after restoring.
            d.button->OnClick = [this](tk::Component*) { ++stopClicks; };
            d.hide = new QWidget(window.client());
        }
        window.show();
        sup->Channels = 3;
        sup->OnStartButtonClick = [this](tk::Component*) { ++startClicks; };
        // Also checks that the supporter names itself as the sender of OnBeginCalib.
        sup->setOnBeginCalib([this](tk::Component* sender) {
            EXPECT_EQ(sup, sender);
            ++beginCalls;
        });
    }

    // Turns calibration off before the fixture's window and supporter are destroyed, so no pass is
    // left running at the end of a test.
    void TearDown() override { sup->setCalibrating(false); }

    // A handler that answers "reading N" and reports a good reading for the channels in `good`.
    void answerGoodFor(std::vector<int> good)
    {
        // The flag is cleared only for the listed channels and never set again, so with good {1}
        // on three channels, channel 0 sees true on entry, channel 1 clears it and channel 2 sees
        // false.
        sup->OnGetCalibString = [this, good](tk::Component* sender, std::uint8_t channel, bool& itsAllBad) {
            calls.push_back({sender, channel, itsAllBad});
            if (std::find(good.begin(), good.end(), channel) != good.end()) itsAllBad = false;
            return "reading " + QString::number(channel);
        };
    }

    QStringList items(const Display& d) const
    {
        QStringList texts;
        for (int i = 0; i < d.list->count(); ++i) texts << d.list->itemText(i);
        return texts;
    }

    // Notes the timer's state while each of the script's boxes is open: no tick may come meanwhile,
    // since a tick would run another pass behind the box.
    void watchTheTimerBehind(MessageBoxScript& boxes)
    {
        // Records both the Calibrating flag and the timer at the moment a box is open, before the
        // script answers it.
        boxes.whileOpen([this](const tk::MessageBoxRequest&) {
            behindBoxes.push_back({sup->Calibrating(), sup->timerRunning()});
        });
    }

    void expectTheTimerStoppedBehindOneBox()
    {
        // Exactly one box is expected per pass; a second would mean a tick ran behind the first.
        ASSERT_EQ(1u, behindBoxes.size());
        EXPECT_FALSE(behindBoxes[0].calibrating) << "still calibrating while the box was open";
        EXPECT_FALSE(behindBoxes[0].timerRunning) << "the timer ran while the box was open";
    }

    // Clicks each button and counts calls of OnStartButtonClick: 1 means the button holds the
    // start handler, 0 that it still holds another.
    void expectButtons(const QString& caption, int clicksToStart)
    {
        for (Display& d : displays) {
            EXPECT_EQ(caption, d.button->text());
            const int before = startClicks;
            d.button->click();
            EXPECT_EQ(clicksToStart, startClicks - before);
        }
    }

    // Declared before sup, whose initialiser takes its address.
    tk::Form window; // the first form of the process: the application's main window
    TSetupSupporter* sup = new TSetupSupporter(&window);
    Display displays[2];
    std::vector<CalibCall> calls;
    struct TimerState {
        bool calibrating;
        bool timerRunning;
    };
    // One entry per box opened under watchTheTimerBehind.
    std::vector<TimerState> behindBoxes;
    int beginCalls = 0;
    int startClicks = 0;
    int stopClicks = 0;
};

// One tick with channel 1 good: the pass leaves calibration and the timer running and the buttons
// still on Stop.
TEST_F(Calibration, APassWritesEachChannelsLineIntoEveryDisplayAtItsPosition)
{
    answerGoodFor({1});
    sup->setCalibrating(true);
    sup->TimerTick();

    EXPECT_EQ(1, beginCalls);
    ASSERT_EQ(3u, calls.size());
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_EQ(sup, calls[channel].sender);
        EXPECT_EQ(channel, calls[channel].channel);
    }
    // Channel 0 enters with the flag true, channel 1 clears it, and channel 2 still sees it
    // cleared.
    EXPECT_TRUE(calls[0].itsAllBadOnEntry);
    EXPECT_FALSE(calls[2].itsAllBadOnEntry) << "the flag is set once per pass, not per channel";
    // Each line is "Channel N", a tab, then the handler's answer.
    const QStringList expected = {"Channel 0\treading 0", "Channel 1\treading 1", "Channel 2\treading 2", "spare"};
    for (const Display& d : displays) {
        EXPECT_EQ(expected, items(d));
        EXPECT_TRUE(d.hide->isHidden());
    }
    EXPECT_TRUE(sup->Calibrating());
    EXPECT_TRUE(sup->timerRunning());
    expectButtons("Stop", 0);
}

// One answer to the failure box, and what the buttons, flag and timer must show afterwards.
struct AllBadCase {
    const char* name;
    int answer;
    bool changeButtons;
    bool calibratingAfter;
    const char* captionAfter;
    int clicksToStart;
};

// Names the case in test listings.
void PrintTo(const AllBadCase& c, std::ostream* os) { *os << c.name; }

// Retry keeps calibrating; Cancel stops it, and puts the buttons back to Start only when
// ChangeButtons is set.
const AllBadCase kAllBadCases[] = {
    {"RetryGoesOn", tk::idRetry, true, true, "Stop", 0},
    {"CancelRestoresTheButtons", tk::idCancel, true, false, "Start", 1},
    {"CancelWithoutChangeButtonsLeavesThem", tk::idCancel, false, false, "Stop", 0},
};

class CalibrationAllBad : public Calibration, public ::testing::WithParamInterface<AllBadCase> {};

TEST_P(CalibrationAllBad, AsksRetryOrCancelWithTheFailureBox)
{
    const AllBadCase& c = GetParam();
    sup->ChangeButtons = c.changeButtons;
    answerGoodFor({});
    sup->setCalibrating(true);
    // Made after setCalibrating(true), so a box asked by that call would reach the run's default
    // responder, which fails the test.
    MessageBoxScript boxes({c.answer});
    watchTheTimerBehind(boxes);
    sup->TimerTick();

    expectTheTimerStoppedBehindOneBox();
    ASSERT_EQ(1u, boxes.asked().size());
    EXPECT_EQ(kFailureText, boxes.asked()[0].text);
    EXPECT_EQ(kFailureTitle, boxes.asked()[0].title);
    EXPECT_EQ(kFailureStyle, boxes.asked()[0].flags);
    EXPECT_EQ(3u, calls.size());
    // The second display's third line is already written when the box opens.
    EXPECT_EQ("Channel 2\treading 2", displays[1].list->itemText(2)) << "the lines are written before the box";
    EXPECT_EQ(c.calibratingAfter, sup->Calibrating());
    EXPECT_EQ(c.calibratingAfter, sup->timerRunning());
    expectButtons(c.captionAfter, c.clicksToStart);
}

INSTANTIATE_TEST_SUITE_P(Answers, CalibrationAllBad, ::testing::ValuesIn(kAllBadCases), tests::CaseName());

// Without a handler, OnBeginCalib still runs, then the box, then the restore: the hidden controls
// show again and the lists stay as they were.
TEST_F(Calibration, WithoutOnGetCalibStringThePassStopsRestoresAndSaysSo)
{
    sup->setCalibrating(true);
    MessageBoxScript boxes;
    watchTheTimerBehind(boxes);
    sup->TimerTick();

    expectTheTimerStoppedBehindOneBox();
    EXPECT_EQ(1, beginCalls) << "OnBeginCalib comes first";
    ASSERT_EQ(1u, boxes.asked().size());
    EXPECT_EQ(kUnassignedText, boxes.asked()[0].text);
    EXPECT_EQ(kUnassignedTitle, boxes.asked()[0].title);
    EXPECT_EQ(kUnassignedStyle, boxes.asked()[0].flags);
    EXPECT_FALSE(sup->Calibrating());
    EXPECT_FALSE(sup->timerRunning());
    for (const Display& d : displays) {
        EXPECT_FALSE(d.hide->isHidden());
        EXPECT_EQ(QStringList({"", "", "", "spare"}), items(d));
    }
    expectButtons("Start", 1);
}

// Restoring hands the buttons the start handler as it is, an empty one too: none may keep its Stop handler.
TEST_F(Calibration, RestoringWithoutAStartHandlerTakesTheStopHandlerOffTheButtons)
{
    sup->OnStartButtonClick = nullptr;
    // Both restoring paths, the cancelled all-bad pass and the missing handler, in one test.
    for (const bool withReadings : {true, false}) {
        SCOPED_TRACE(withReadings ? "an all-bad pass, cancelled" : "no OnGetCalibString");
        // Put back each round, since the first round's restoring took the Stop handler off.
        for (Display& d : displays) d.button->OnClick = [this](tk::Component*) { ++stopClicks; };
        if (withReadings)
            answerGoodFor({});
        else
            sup->OnGetCalibString = nullptr;
        sup->setCalibrating(true);
        MessageBoxScript boxes({tk::idCancel});
        sup->TimerTick();
        for (Display& d : displays) {
            EXPECT_EQ("Start", d.button->text());
            EXPECT_FALSE(bool(d.button->OnClick)) << "the Stop handler stayed";
        }
    }
}

TEST_F(Calibration, ChannelsCountsTheCallsAndNoChannelMeansAllBad)
{
    // With 0 channels no call is made, yet the box still comes: the flag starts true and nothing
    // clears it. Retry keeps calibrating for the next round.
    for (int channels : {0, 1, 3}) {
        calls.clear();
        sup->Channels = std::uint8_t(channels);
        answerGoodFor({});
        sup->setCalibrating(true);
        MessageBoxScript boxes({tk::idRetry});
        sup->TimerTick();
        EXPECT_EQ(std::size_t(channels), calls.size()) << channels << " channels";
        ASSERT_EQ(1u, boxes.asked().size()) << channels << " channels";
        EXPECT_EQ(kFailureText, boxes.asked()[0].text);
    }
    // Written by the 1- and 3-channel rounds; the 0-channel round writes nothing.
    EXPECT_EQ("Channel 0\treading 0", displays[0].list->itemText(0));
}

TEST_F(Calibration, OneChannelGivesOneCallPerPass)
{
    sup->Channels = 1;
    answerGoodFor({0});
    sup->setCalibrating(true);
    sup->TimerTick();
    sup->TimerTick();
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(0, calls[1].channel);
    EXPECT_EQ(QStringList({"Channel 0\treading 0", "", "", "spare"}), items(displays[0]));
}

// The flag counts as it stands after the last channel, so clearing it at channel 0 and setting it
// again at channel 2 ends all bad.
TEST_F(Calibration, AGoodFirstChannelUndoneByTheLastIsAllBad)
{
    sup->OnGetCalibString = [this](tk::Component* sender, std::uint8_t channel, bool& itsAllBad) {
        calls.push_back({sender, channel, itsAllBad});
        if (channel == 0) itsAllBad = false;
        if (channel == 2) itsAllBad = true;
        return QString("x");
    };
    sup->setCalibrating(true);
    MessageBoxScript boxes({tk::idCancel});
    sup->TimerTick();
    ASSERT_EQ(1u, boxes.asked().size());
    EXPECT_EQ(kFailureTitle, boxes.asked()[0].title);
    EXPECT_FALSE(sup->Calibrating());
}

// What the report of an escaped exception showed, and the state at that moment.
struct Report {
    tk::MessageBoxRequest box;
    QString firstLine;
    QString secondLine;
    bool calibrating;
    bool timerRunning;
};

// Here the ticks come from the running timer: the exception escaping the handler is reported in a
// box titled with the application's title, that pass ends at channel 1, and the sequence keeps
// going.
TEST_F(Calibration, AnExceptionFromATimerTicksHandlerIsReportedAndTheFlagsKeepTheirValues)
{
    bool failNext = true;
    sup->OnGetCalibString = [&](tk::Component* sender, std::uint8_t channel, bool& itsAllBad) {
        calls.push_back({sender, channel, itsAllBad});
        if (channel == 1 && failNext) {
            failNext = false;
            throw std::runtime_error("Channel 1 did not answer");
        }
        itsAllBad = false;
        return "ok " + QString::number(channel);
    };
    std::vector<Report> reports;
    // A responder of its own rather than a MessageBoxScript, so the list lines and flags are read
    // while the report is open.
    const tk::MessageBoxResponder previous = tk::setMessageBoxResponder([&](const tk::MessageBoxRequest& box) {
        const QComboBox* list = displays[0].list;
        reports.push_back({box, list->itemText(0), list->itemText(1), sup->Calibrating(), sup->timerRunning()});
        return int(tk::idOK);
    });
    sup->setCalibrating(true);
    // Channel 2's "ok" line in the second display comes only from a pass after the failed one,
    // which stopped at channel 1.
    const bool secondPassDone = runUntil([&] { return displays[1].list->itemText(2) == "Channel 2\tok 2"; });
    // Put back before the expectations, so a failing ASSERT cannot leave this responder to later
    // tests.
    tk::setMessageBoxResponder(previous);

    ASSERT_EQ(1u, reports.size());
    const Report& report = reports[0];
    EXPECT_TRUE(report.box.text.startsWith("Channel 1 did not answer")) << report.box.text.toStdString();
    EXPECT_EQ(tk::Application::instance()->title(), report.box.title);
    EXPECT_TRUE(report.calibrating);
    EXPECT_TRUE(report.timerRunning);
    EXPECT_EQ("Channel 0\tok 0", report.firstLine);
    EXPECT_EQ("", report.secondLine) << "the pass ended at the exception";

    // The sequence goes on: a later tick runs a whole pass.
    EXPECT_TRUE(secondPassDone);
    EXPECT_TRUE(sup->Calibrating());
}

// A direct TimerTick call lets the exception reach the caller; calibration and the timer stay on,
// and OnGetCalibString is never called because OnBeginCalib comes first.
TEST_F(Calibration, AnExceptionFromACalledTickLeavesTheFlagsAsTheyWere)
{
    sup->setOnBeginCalib([](tk::Component*) { throw std::runtime_error("begin failed"); });
    answerGoodFor({0});
    sup->setCalibrating(true);
    EXPECT_THROW(sup->TimerTick(), std::runtime_error);
    EXPECT_TRUE(sup->Calibrating());
    EXPECT_TRUE(sup->timerRunning());
    EXPECT_TRUE(calls.empty());
}

} // namespace
