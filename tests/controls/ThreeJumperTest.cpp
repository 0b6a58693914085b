// The three-pin jumper drawing: its measures, its pixels in every orientation and state, the size swap
// after a turn, the click cycle and setters that leave an unchanged value alone.
#include "SetupCtrls/ThreeJumper.h"
#include "SetupCtrls/RadioPanel.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <QTest>
#include <functional>
#include <vector>

namespace {

// The first three are the colours a new jumper reports as its base, pin and block colours; kPanel
// is a fourth colour, distinct from them, that the panel lends as the background.
constexpr tk::TColor kBase = 0x808080, kPin = 0x00FFFF, kBlock = 0x000080, kPanel = 0x00336699;

// Rebuilds the pixel as a tk::TColor from its red, green and blue alone, so the alpha channel
// never affects a comparison with the constants above.
tk::TColor colourAt(const QImage& image, int x, int y)
{
    const QRgb c = image.pixel(x, y);
    return tk::rgb(qRed(c), qGreen(c), qBlue(c));
}

TEST(ThreeJumperMeasures, FollowTheRoundingRules)
{
    struct Case {
        int w, h;
        TThreeJumper::Measures expected;
    };
    // Each expected entry lists p, r, cx, cy, g and h in field order; in every case cx and cy are
    // half the width and height, truncated, so 43 x 18 gives 21 and 9.
    const std::vector<Case> cases = {
        {43, 18, {10, 3, 21, 9, 13, 6}},
        {100, 28, {23, 6, 50, 14, 29, 14}}, // nearest(6.5) is 6: a half goes to the even neighbour
        {100, 20, {23, 4, 50, 10, 29, 14}}, // nearest(4.5) is 4
        {100, 21, {23, 5, 50, 10, 29, 14}}, // nearest(4.75) is 5: the radius term is rounded, not truncated
        {20, 43, {5, 1, 10, 21, 7, 3}}, // (p - 1) / 3 truncates: 4 / 3 is 1
    };
    for (const Case& c : cases) {
        const TThreeJumper::Measures m = TThreeJumper::measuresFor(c.w, c.h);
        SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h);
        EXPECT_EQ(c.expected.p, m.p);
        EXPECT_EQ(c.expected.r, m.r);
        EXPECT_EQ(c.expected.cx, m.cx);
        EXPECT_EQ(c.expected.cy, m.cy);
        EXPECT_EQ(c.expected.g, m.g);
        EXPECT_EQ(c.expected.h, m.h);
    }
}

TEST(ThreeJumper, StartsUprightOpenAt43By18)
{
    // Built without a parent and never shown, so it has had no paint and no turn, and both flags
    // start false.
    TThreeJumper jumper(nullptr);
    EXPECT_EQ(QSize(43, 18), jumper.size());
    EXPECT_EQ(otUp, jumper.Orientation());
    EXPECT_EQ(jsOpen, jumper.JumperState());
    EXPECT_EQ(kBase, jumper.BaseColor());
    EXPECT_EQ(kPin, jumper.PinColor());
    EXPECT_EQ(kBlock, jumper.JumperColor());
    EXPECT_EQ(bsSingle, jumper.BorderStyle());
    EXPECT_TRUE(jumper.AllowOpen());
    EXPECT_FALSE(jumper.SizeSwapPending());
    EXPECT_FALSE(jumper.PaintedOnce());
}

// Where a point of the upright 43 x 18 picture lands on a control turned to the orientation.
QPoint onScreen(TOrientationType orientation, QPoint upright)
{
    // Maps the picture by the turn: on otLeft the upright right pin at (33, 9) lands at (9, 43 - 1
    // - 33) = (9, 9), and on otRight the left pin at (10, 9) lands at (18 - 1 - 9, 10) = (8, 10),
    // as the standing test below expects.
    const int w = 43, h = 18, x = upright.x(), y = upright.y();
    switch (orientation) {
    case otUp: return {x, y};
    case otDown: return {w - 1 - x, h - 1 - y};
    case otLeft: return {y, w - 1 - x};
    case otRight: return {h - 1 - y, x};
    }
    // Reached only for a value outside the four orientations, giving (0, 0).
    return {};
}

// what labels a failing sample in the test output, and expected is its colour in the upright
// picture.
struct Sample {
    const char* what;
    QPoint upright;
    tk::TColor expected;
};

// Points of the upright picture: the pin centres, the gaps left and right of the middle pin, the plate's
// outline at the end away from the block, the block's top edge and the four corners.
std::vector<Sample> uprightSamples(TJumperState state, tk::TColor background)
{
    // The gaps at x = 14 and x = 28 lie between the pins at 10, 21 and 33; when the block sits on
    // the left, the outline samples move to the right end (41 and 35), away from it.
    std::vector<Sample> samples = {
        {"left pin", {10, 9}, kPin},
        {"middle pin", {21, 9}, kPin},
        {"right pin", {33, 9}, kPin},
        {"left gap", {14, 9}, state == jsLeft ? kBlock : kBase},
        {"right gap", {28, 9}, state == jsRight ? kBlock : kBase},
        {"plate outline", state == jsLeft ? QPoint(41, 9) : QPoint(1, 9), tk::clBlack},
        {"plate top", state == jsLeft ? QPoint(35, 1) : QPoint(8, 1), tk::clBlack},
    };
    // The block reaches the picture's ends, so only the corners beside the plate show the background.
    if (state != jsLeft) {
        samples.push_back({"top left corner", {0, 0}, background});
        samples.push_back({"bottom left corner", {0, 17}, background});
    }
    if (state != jsRight) {
        samples.push_back({"top right corner", {42, 0}, background});
        samples.push_back({"bottom right corner", {42, 17}, background});
    }
    // The block's own outline reaches the picture's corner on its side, so that corner shows black
    // instead of the background.
    if (state == jsLeft) samples.push_back({"block corner", {0, 0}, tk::clBlack});
    if (state == jsRight) samples.push_back({"block corner", {42, 17}, tk::clBlack});
    return samples;
}

// The jumper is declared after the panel, so the panel exists when the jumper is parented to it
// and is destroyed after it; the panel's colour is set before any test body runs.
struct JumperOnPanel : ::testing::Test {
    JumperOnPanel() { panel.setColor(kPanel); }
    TRadioPanel panel{nullptr};
    TThreeJumper jumper{nullptr, &panel};
};

TEST_F(JumperOnPanel, DrawsPinsBlockOutlineAndCornersInEveryOrientationAndState)
{
    for (const TOrientationType orientation : {otUp, otDown, otLeft, otRight}) {
        const bool upright = orientation == otUp || orientation == otDown;
        // The widget is never shown here, so the size for the orientation is set by hand, as a
        // layout would, before turning; the ASSERT_EQ below checks that the rendered picture has
        // the same size.
        jumper.resize(upright ? QSize(43, 18) : QSize(18, 43));
        jumper.setOrientation(orientation);
        for (const TJumperState state : {jsOpen, jsLeft, jsRight}) {
            // The one jumper is reused, so each picture follows a change of state within the same
            // orientation.
            jumper.setJumperState(state);
            const QImage shown = jumper.renderShown();
            ASSERT_EQ(jumper.size(), shown.size());
            // The samples are given in upright coordinates and carried to the turned control
            // through onScreen.
            for (const Sample& s : uprightSamples(state, kPanel)) {
                const QPoint p = onScreen(orientation, s.upright);
                EXPECT_EQ(s.expected, colourAt(shown, p.x(), p.y()))
                    << "orientation " << orientation << ", state " << state << ": " << s.what << " at " << p.x() << ","
                    << p.y();
            }
        }
    }
}

// The standing jumpers of the layout, with the screen points worked out by hand.
TEST_F(JumperOnPanel, StandingJumpersShowTheirPinsTopToBottom)
{
    struct Case {
        TOrientationType orientation;
        TJumperState state;
        std::vector<QPoint> pins;
        QPoint covered, uncovered; // gap pixels beside the middle pin
    };
    const std::vector<Case> cases = {
        {otRight, jsRight, {{8, 10}, {8, 21}, {8, 33}}, {8, 28}, {8, 14}}, // middle and bottom pins
        {otRight, jsLeft, {{8, 10}, {8, 21}, {8, 33}}, {8, 14}, {8, 28}}, // top and middle pins
        {otLeft, jsLeft, {{9, 9}, {9, 21}, {9, 32}}, {9, 28}, {9, 14}}, // middle and bottom pins
        {otLeft, jsRight, {{9, 9}, {9, 21}, {9, 32}}, {9, 14}, {9, 28}}, // top and middle pins
    };
    // All four cases are standing orientations, so one 18 x 43 size serves them all.
    jumper.resize(18, 43);
    for (const Case& c : cases) {
        jumper.setOrientation(c.orientation);
        jumper.setJumperState(c.state);
        const QImage shown = jumper.renderShown();
        SCOPED_TRACE(::testing::Message() << "orientation " << c.orientation << ", state " << c.state);
        for (const QPoint& pin : c.pins) EXPECT_EQ(kPin, colourAt(shown, pin.x(), pin.y()));
        EXPECT_EQ(kBlock, colourAt(shown, c.covered.x(), c.covered.y()));
        EXPECT_EQ(kBase, colourAt(shown, c.uncovered.x(), c.uncovered.y()));
    }
}

TEST_F(JumperOnPanel, PinsHaveRadiusThree)
{
    // The fixture's jumper keeps its defaults: upright, open and 43 x 18, where measuresFor gives
    // r = 3 and the pins' row is y = 9.
    const QImage shown = jumper.renderShown();
    for (const int cx : {10, 21, 33}) {
        // A pin covers cx - 3 through cx + 2, six pixels, with cx - 4 and cx + 3 left as plate.
        EXPECT_EQ(kPin, colourAt(shown, cx - 3, 9)) << cx;
        EXPECT_EQ(kPin, colourAt(shown, cx + 2, 9)) << cx;
        EXPECT_EQ(kBase, colourAt(shown, cx - 4, 9)) << cx;
        EXPECT_EQ(kBase, colourAt(shown, cx + 3, 9)) << cx; // the ellipse's right edge is excluded
    }
}

TEST_F(JumperOnPanel, WithoutBorderThePlateHasNoOutlineButTheBlockKeepsIts)
{
    // With jsRight the plate is on the left, so (1, 9) and (8, 1), the outline points used in the
    // sampled test, are checked for the base colour.
    jumper.setBorderStyle(bsNone);
    jumper.setJumperState(jsRight);
    const QImage shown = jumper.renderShown();
    EXPECT_EQ(kBase, colourAt(shown, 1, 9));
    EXPECT_EQ(kBase, colourAt(shown, 8, 1));
    // (28, 0) and (15, 9) lie on the block's outline, which is drawn whatever the border style.
    EXPECT_EQ(tk::clBlack, colourAt(shown, 28, 0));
    EXPECT_EQ(tk::clBlack, colourAt(shown, 15, 9));
}

TEST_F(JumperOnPanel, TheScreenShowsTheRenderedPicture)
{
    jumper.setJumperState(jsLeft);
    // Up and down share one shape, so the default 43 x 18 size fits this turn.
    jumper.setOrientation(otDown);
    // grab() paints the widget, which is what sets PaintedOnce; the grabbed image is compared with
    // the picture renderShown gives for the same state.
    const QImage screen = jumper.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(jumper.PaintedOnce());
    EXPECT_EQ(jumper.renderShown(), screen);
}

// Only a radio panel itself lends its colour: a window or a class derived from the panel does not.
TEST(ThreeJumperBackground, IsThePanelsColourOnlyOnARadioPanel)
{
    // Derives from the panel without changing it, so the only difference from the plain panel is
    // the dynamic type.
    struct DerivedPanel : TRadioPanel {
        using TRadioPanel::TRadioPanel;
    };
    // The expected background for every parent other than a plain TRadioPanel is the application
    // palette's button colour.
    const tk::TColor face = tk::rgb(QApplication::palette().color(QPalette::Button).red(),
                                    QApplication::palette().color(QPalette::Button).green(),
                                    QApplication::palette().color(QPalette::Button).blue());
    QWidget window;
    DerivedPanel derived(nullptr);
    derived.setColor(kPanel);
    TRadioPanel panel(nullptr);
    panel.setColor(kPanel);
    const std::vector<std::pair<QWidget*, tk::TColor>> cases = {
        {&window, face}, {&derived, face}, {&panel, kPanel}, {nullptr, face}};
    for (const auto& [parent, expected] : cases) {
        // The jumper stays open and upright, so its corners (0, 0) and (42, 17) show the
        // background in each case.
        TThreeJumper jumper(nullptr, parent);
        const QImage shown = jumper.renderShown();
        EXPECT_EQ(expected, colourAt(shown, 0, 0));
        EXPECT_EQ(expected, colourAt(shown, 42, 17));
    }
}

// A jumper on a shown window, with its paints counted.
struct ShownJumper : ::testing::Test {
    // The tests below start only after the window is exposed and the jumper has painted once,
    // since a turn before the first paint keeps the size instead of swapping it.
    void SetUp() override
    {
        window.resize(120, 80);
        jumper.move(10, 10);
        jumper.installEventFilter(&counter);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(QTest::qWaitFor([&] { return jumper.PaintedOnce(); }, 2000));
    }

    // Takes the count first and then waits up to 2000 ms for a higher one; it returns false on
    // timeout, which the callers assert or expect against.
    bool waitForPaint()
    {
        const int before = counter.paints;
        return QTest::qWaitFor([&] { return counter.paints > before; }, 2000);
    }

    struct PaintCounter : QObject {
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint) ++paints;
            // Returning false lets the paint event still reach the jumper, so counting never stops
            // it from drawing.
            return false;
        }
        int paints = 0;
    };

    QWidget window;
    // The window is declared before the jumper, so it exists when it becomes the jumper's parent.
    TThreeJumper jumper{nullptr, &window};
    PaintCounter counter;
};

TEST_F(ShownJumper, TurningToTheOtherPairAfterAPaintSwapsWidthAndHeight)
{
    // Up to left crosses from the lying pair to the standing pair after a paint, so a swap is
    // pending and the size turns to 18 x 43 later, not within the call.
    jumper.setOrientation(otLeft);
    EXPECT_TRUE(jumper.SizeSwapPending());
    EXPECT_TRUE(QTest::qWaitFor([&] { return jumper.size() == QSize(18, 43); }, 2000));
    EXPECT_FALSE(jumper.SizeSwapPending());

    // Left to right stays in the standing pair, so nothing is pending and, after a paint and a
    // flush, the size is unchanged.
    jumper.setOrientation(otRight);
    EXPECT_FALSE(jumper.SizeSwapPending());
    ASSERT_TRUE(waitForPaint());
    ASSERT_TRUE(tests::flushPaints(&window));
    EXPECT_EQ(QSize(18, 43), jumper.size());

    jumper.setOrientation(otUp);
    EXPECT_TRUE(QTest::qWaitFor([&] { return jumper.size() == QSize(43, 18); }, 2000));
}

TEST_F(ShownJumper, TurningThereAndBackBeforeAPaintKeepsTheSize)
{
    // Up to left and back to down before any paint: the two swaps cancel, nothing stays pending,
    // and the size is still 43 x 18.
    jumper.setOrientation(otLeft);
    jumper.setOrientation(otDown);
    EXPECT_FALSE(jumper.SizeSwapPending());
    ASSERT_TRUE(waitForPaint());
    ASSERT_TRUE(tests::flushPaints(&window));
    EXPECT_EQ(QSize(43, 18), jumper.size());
}

TEST(ThreeJumperSizeSwap, TurningBeforeTheFirstPaintKeepsTheLayoutsSize)
{
    QWidget window;
    TThreeJumper jumper(nullptr, &window);
    jumper.resize(18, 43); // as a layout gives a standing jumper
    // The size already fits the standing turn; the swap is flagged, but the first paint clears it
    // without changing the layout's size.
    jumper.setOrientation(otLeft);
    EXPECT_TRUE(jumper.SizeSwapPending());
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return jumper.PaintedOnce(); }, 2000));
    ASSERT_TRUE(tests::flushPaints(&window));
    EXPECT_EQ(QSize(18, 43), jumper.size());
    EXPECT_FALSE(jumper.SizeSwapPending());
}

TEST_F(ShownJumper, ClicksCycleOpenLeftRightAndFireOnClickAfterEachStep)
{
    std::vector<TJumperState> seen;
    // Handed the jumper as sender, the handler records the state it sees, which is the new one:
    // open goes to left, right, open and left again.
    jumper.OnClick = [&](tk::Component* sender) {
        EXPECT_EQ(&jumper, sender);
        seen.push_back(jumper.JumperState());
    };
    // (20, 9) lies inside the 43 x 18 control, on the middle pin's row.
    for (int i = 0; i < 4; ++i) QTest::mouseClick(&jumper, Qt::LeftButton, {}, QPoint(20, 9));
    EXPECT_EQ((std::vector<TJumperState>{jsLeft, jsRight, jsOpen, jsLeft}), seen);
}

TEST_F(ShownJumper, OnlyALeftPressAndReleaseInsideIsAClick)
{
    int clicks = 0;
    jumper.OnClick = [&](tk::Component*) { ++clicks; };
    // A right-button click is not a click, nor is a left press whose release at x = 60 falls
    // outside the 43-pixel-wide control.
    QTest::mouseClick(&jumper, Qt::RightButton, {}, QPoint(20, 9));
    QTest::mousePress(&jumper, Qt::LeftButton, {}, QPoint(20, 9));
    QTest::mouseRelease(&jumper, Qt::LeftButton, {}, QPoint(60, 9)); // released beside the control
    EXPECT_EQ(0, clicks);
    EXPECT_EQ(jsOpen, jumper.JumperState());
}

TEST(ThreeJumperAllowOpen, ForbiddingOpenMovesAnOpenJumperLeftAndClicksAlternate)
{
    TThreeJumper jumper(nullptr);
    // Forbidding open moves the open jumper to jsLeft at once, and a later request for jsOpen also
    // yields jsLeft.
    jumper.setAllowOpen(false);
    EXPECT_EQ(jsLeft, jumper.JumperState());
    jumper.setJumperState(jsOpen);
    EXPECT_EQ(jsLeft, jumper.JumperState());

    std::vector<TJumperState> seen;
    jumper.OnClick = [&](tk::Component*) { seen.push_back(jumper.JumperState()); };
    // Click() is called directly on the unshown jumper; without the open state the cycle only
    // alternates, here from left to right and back.
    for (int i = 0; i < 3; ++i) jumper.Click();
    EXPECT_EQ((std::vector<TJumperState>{jsRight, jsLeft, jsRight}), seen);

    // Allowing open again leaves the current state as it is; the off-and-on pair with jsLeft shows
    // the same.
    jumper.setAllowOpen(true);
    EXPECT_EQ(jsRight, jumper.JumperState());
    jumper.setJumperState(jsLeft);
    jumper.setAllowOpen(false);
    jumper.setAllowOpen(true);
    EXPECT_EQ(jsLeft, jumper.JumperState());
}

TEST_F(ShownJumper, SettingAPropertyToItsValueCausesNoRepaint)
{
    struct Setter {
        const char* property;
        std::function<void()> same, other;
    };
    TThreeJumper& j = jumper;
    // Each same setter passes the value the property holds at that moment; the earlier other
    // setters change JumperState and AllowOpen, which do not affect the later properties, and the
    // Orientation pair uses up and down, which share one shape, so no resize joins the paint.
    const std::vector<Setter> setters = {
        {"JumperState", [&] { j.setJumperState(j.JumperState()); }, [&] { j.setJumperState(jsRight); }},
        {"AllowOpen", [&] { j.setAllowOpen(true); }, [&] { j.setAllowOpen(false); }},
        {"Orientation", [&] { j.setOrientation(otUp); }, [&] { j.setOrientation(otDown); }},
        {"BaseColor", [&] { j.setBaseColor(kBase); }, [&] { j.setBaseColor(0x404040); }},
        {"PinColor", [&] { j.setPinColor(kPin); }, [&] { j.setPinColor(0x00FF00); }},
        {"JumperColor", [&] { j.setJumperColor(kBlock); }, [&] { j.setJumperColor(0x800000); }},
        {"BorderStyle", [&] { j.setBorderStyle(bsSingle); }, [&] { j.setBorderStyle(bsNone); }},
    };
    for (const Setter& s : setters) {
        const int before = counter.paints;
        s.same();
        // All pending paints are flushed before the count is compared, so a repaint queued by the
        // same setter would show up here.
        ASSERT_TRUE(tests::flushPaints(&window)) << s.property;
        EXPECT_EQ(before, counter.paints) << s.property;
        // Ends each round on a changed value and waits for its paint, which proves the counter
        // sees repaints this property causes.
        s.other();
        EXPECT_TRUE(waitForPaint()) << s.property;
    }
}

} // namespace
