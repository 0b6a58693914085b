// Placement on a desktop of monitors as plain geometry: a popup's place taken onto the main window's
// monitor and kept on its free area, at scale 1 and 1.5, with the main window on the primary or the
// other monitor; the first windows on the primary monitor; windows kept whole; device pixels.
#include "toolkit/ScreenPlace.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using tk::place::Monitor;

// One wide screen split in two: LEFT 1280x1024 at the desktop's corner, RIGHT 1920x1080 beside it.
// Qt keeps a scaled monitor's corner in device pixels and divides its size.
const Monitor kLeft{{0, 0, 1280, 1024}, {0, 0, 1280, 1024}, 1.0};
const Monitor kRight{{1280, 0, 1920, 1080}, {1280, 0, 1920, 1080}, 1.0};
const Monitor kRightAt1_5{{1280, 0, 1280, 720}, {1280, 0, 1280, 720}, 1.5};
const Monitor kLeftAt1_5{{0, 0, 853, 683}, {0, 0, 853, 683}, 1.5};
// A monitor with a panel along its top.
const Monitor kLeftWithPanel{{0, 0, 1280, 1024}, {0, 27, 1280, 997}, 1.0};

struct PopupCase {
    const char* name;
    Monitor monitor; // the main window's
    QPoint rule; // the placement rule's result, in the main window's client coordinates
    QSize outer;
    QPoint corner; // where the frame goes, in the program's pixels
    QPoint device; // and in the device's
};

const PopupCase kPopups[] = {
    // The Buffer popup on a 1280x1024 screen, maximised main window: where it always stood.
    {"OneMonitorUnmoved", kLeft, {389, 187}, {219, 215}, {389, 187}, {389, 187}},
    {"OneMonitorBeforeTheCornerComesToIt", kLeft, {-49, -17}, {219, 215}, {0, 0}, {0, 0}},
    {"OneMonitorPastTheFarEdgesComesBack", kLeft, {1100, 900}, {355, 242}, {925, 782}, {925, 782}},
    {"OneMonitorAtScale1_5", kLeftAt1_5, {389, 35}, {219, 206}, {389, 35}, {584, 53}},
    {"OneMonitorKeptOffThePanel", kLeftWithPanel, {389, 10}, {219, 215}, {389, 27}, {389, 27}},
    // The main window maximised on the second monitor: the same rule counted from its corner.
    {"RightMonitor", kRight, {709, 215}, {219, 215}, {1989, 215}, {1989, 215}},
    {"RightMonitorAtScale1_5", kRightAt1_5, {389, 35}, {219, 206}, {1669, 35}, {1864, 53}},
    {"RightMonitorPastItsRightEdgeComesBackOnIt", kRightAt1_5, {1200, 600}, {355, 242}, {2205, 478}, {2668, 717}},
    {"RightMonitorBeforeItsCornerComesToIt", kRight, {-30, -5}, {219, 215}, {1280, 0}, {1280, 0}},
    // The main window on LEFT while RIGHT is primary: LEFT's corner is the desktop's.
    {"LeftMonitorBesideAPrimaryRight", kLeft, {389, 187}, {219, 215}, {389, 187}, {389, 187}},
};

class PopupOnMonitor : public ::testing::TestWithParam<PopupCase> {};

TEST_P(PopupOnMonitor, StandsWhereTheRulePutsItOnTheMainWindowsMonitor)
{
    const PopupCase& c = GetParam();
    const QPoint corner = tk::place::fitInto(tk::place::onMonitor(c.rule, c.monitor), c.outer, c.monitor.available);
    EXPECT_EQ(c.corner, corner);
    EXPECT_EQ(c.device, tk::place::toDevice(corner, c.monitor));
}

INSTANTIATE_TEST_SUITE_P(ScreenPlace, PopupOnMonitor, ::testing::ValuesIn(kPopups), tests::CaseName());

struct FirstWindowCase {
    const char* name;
    Monitor primary;
    QRect placed;
};

const FirstWindowCase kFirstWindows[] = {
    {"PrimaryAtTheCorner", kLeft, {177, 89, 812, 612}},
    {"PrimaryOnTheRight", kRight, {1457, 89, 812, 612}},
    {"PrimaryOnTheRightAtScale1_5", kRightAt1_5, {1457, 89, 812, 612}},
};

class FirstWindow : public ::testing::TestWithParam<FirstWindowCase> {};

TEST_P(FirstWindow, OpensOnThePrimaryMonitorAtTheLayoutsPlace)
{
    const FirstWindowCase& c = GetParam();
    EXPECT_EQ(c.placed, tk::place::onPrimary({177, 89, 812, 612}, c.primary));
}

INSTANTIATE_TEST_SUITE_P(ScreenPlace, FirstWindow, ::testing::ValuesIn(kFirstWindows), tests::CaseName());

struct WholeCase {
    const char* name;
    QPoint pos;
    QSize outer;
    QRect area;
    QPoint whole;
};

const WholeCase kWhole[] = {
    {"AlreadyWholeStays", {100, 50}, {219, 215}, {0, 0, 800, 600}, {100, 50}},
    // The screen shrank from 1280x1024 to 800x600 under the Resistor popup.
    {"PastTheShrunkScreenComesBack", {621, 491}, {355, 242}, {0, 0, 800, 600}, {445, 358}},
    // A manager framed a window put at the top without one: its caption stood above the screen.
    {"CaptionAboveTheScreenComesDown", {389, -20}, {219, 235}, {0, 0, 1280, 1024}, {389, 0}},
    // Larger than the area: the caption and left edge stay on it, where the close box and the move handle are.
    {"LargerThanTheAreaKeepsItsCorner", {300, 200}, {900, 700}, {0, 0, 800, 600}, {0, 0}},
    {"OnTheSecondMonitor", {3100, 1000}, {219, 215}, {1280, 0, 1920, 1080}, {2981, 865}},
};

class KeptWhole : public ::testing::TestWithParam<WholeCase> {};

TEST_P(KeptWhole, StandsWhollyOnTheArea)
{
    const WholeCase& c = GetParam();
    EXPECT_EQ(c.whole, tk::place::keepWhole(c.pos, c.outer, c.area));
}

INSTANTIATE_TEST_SUITE_P(ScreenPlace, KeptWhole, ::testing::ValuesIn(kWhole), tests::CaseName());

TEST(ScreenPlace, AFitLargerThanTheAreaKeepsItsFarEdgesOnIt)
{
    // The popups' own fit: the near edge only when it is before the area, else the far edge.
    EXPECT_EQ(QPoint(-100, -100), tk::place::fitInto({300, 200}, {900, 700}, {0, 0, 800, 600}));
}

struct MonitorOfCase {
    const char* name;
    QRect window;
    int monitor;
};

const MonitorOfCase kMonitorsOf[] = {
    {"WhollyOnTheLeft", {0, 0, 1280, 1024}, 0},
    {"WhollyOnTheRight", {1280, 0, 1920, 1080}, 1},
    {"MostlyOnTheLeft", {900, 100, 500, 300}, 0},
    {"MostlyOnTheRight", {1200, 100, 500, 300}, 1},
    {"OnNoneTheNearest", {3300, 500, 100, 100}, 1},
    {"OnNoneLeftOfAllTheNearest", {-400, 200, 100, 100}, 0},
    {"OnNoneBelowTheLeftTheNearest", {500, 1500, 100, 100}, 0},
};

class MonitorOfWindow : public ::testing::TestWithParam<MonitorOfCase> {};

TEST_P(MonitorOfWindow, IsTheOneThatHoldsMostOfIt)
{
    const MonitorOfCase& c = GetParam();
    EXPECT_EQ(c.monitor, tk::place::monitorOf(c.window, {kLeft, kRight}));
}

INSTANTIATE_TEST_SUITE_P(ScreenPlace, MonitorOfWindow, ::testing::ValuesIn(kMonitorsOf), tests::CaseName());

TEST(ScreenPlace, NoMonitorsNoMonitor) { EXPECT_EQ(-1, tk::place::monitorOf({0, 0, 10, 10}, {})); }

TEST(ScreenPlace, DevicePixelsGoBackToTheSamePlace)
{
    for (const Monitor& monitor : {kLeft, kRightAt1_5, kLeftAt1_5}) {
        const QPoint device = tk::place::toDevice(QPointF(monitor.geometry.topLeft()) + QPointF(100, 60), monitor);
        EXPECT_EQ(QPointF(monitor.geometry.topLeft()) + QPointF(100, 60), tk::place::fromDevice(device, monitor));
    }
}

} // namespace
