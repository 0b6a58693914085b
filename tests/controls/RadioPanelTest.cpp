// The radio panel: its defaults, anchoring once a popup takes it in, painting, and focus entering it.
#include "SetupCtrls/RadioPanel.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QTest>
#include <vector>

namespace {

// Tests TRadioPanel's defaults, its hiding, the final anchors it applies only when told to, its
// colour and bevel painting, and its OnEnter and OnExit callbacks as focus moves in and out. The
// PanelFocus fixture shows an active window with one edit outside the panel and two inside it,
// puts focus outside and clears the record, so each test sees only the events its own focus moves
// cause. Waits on activation and focus tie these tests to a running event loop.
TEST(RadioPanel, StartsHiddenAt194By100WithoutBevelAndWithEmptyLines)
{
    tk::Component owner;
    TRadioPanel panel(&owner);
    EXPECT_EQ(QSize(194, 100), panel.size());
    EXPECT_TRUE(panel.isHidden());
    EXPECT_EQ(tk::kDefaultAnchors, tk::anchorsOf(&panel));
    EXPECT_EQ(tk::kDefaultAnchors, panel.FinalAnchors());
    EXPECT_FALSE(panel.AnchorsApplied());
    EXPECT_EQ(bvNone, panel.BevelOuter());
    EXPECT_EQ(58, panel.MemoHeight());
    EXPECT_TRUE(panel.Lines().isEmpty());
    EXPECT_EQ(tk::clBtnFace, panel.Color());
    EXPECT_FALSE(panel.RadioEnabled());
    EXPECT_FALSE(panel.DesignHidden());
    EXPECT_EQ(&owner, panel.owner());
}

TEST(RadioPanel, StaysHiddenWhenItsParentIsShown)
{
    QWidget window;
    // A child not hidden explicitly would normally appear with its parent; the panel must stay
    // hidden.
    TRadioPanel panel(nullptr, &window);
    window.show();
    EXPECT_FALSE(panel.isVisible());
}

TEST(RadioPanel, AssignedLinesAreACopy)
{
    TRadioPanel panel(nullptr);
    QStringList source{"Jumper J3 enables the buffers.", "Remove it to tristate them."};
    panel.setLines(source);
    // Changing the source list after setLines must not reach the panel's Lines.
    source[0] = "changed";
    source.append("added");
    EXPECT_EQ(QStringList({"Jumper J3 enables the buffers.", "Remove it to tristate them."}), panel.Lines());
}

TEST(RadioPanel, FinalAnchorsWaitUntilThePopupTakesThePanelIn)
{
    QWidget popup;
    popup.resize(300, 250);
    TRadioPanel panel(nullptr, &popup);
    popup.show(); // a hidden window keeps its resizes to itself until it is shown
    panel.setFinalAnchors(tk::kAllAnchors);
    // Before applyFinalAnchors, setFinalAnchors only records the anchors and the widget keeps the
    // default ones.
    EXPECT_EQ(tk::kDefaultAnchors, tk::anchorsOf(&panel));

    panel.applyFinalAnchors();
    EXPECT_TRUE(panel.AnchorsApplied());
    EXPECT_EQ(tk::kAllAnchors, tk::anchorsOf(&panel));
    popup.resize(350, 280);
    // Anchored on all four sides, the panel grows with the popup: 194 + 50 = 244 wide and 100 + 30
    // = 130 high.
    EXPECT_EQ(QSize(244, 130), panel.size());

    const tk::Anchors leftTopRight = tk::Anchors(tk::Anchor::Left) | tk::Anchor::Top | tk::Anchor::Right;
    // Once applied, a later setFinalAnchors takes effect at once.
    panel.setFinalAnchors(leftTopRight);
    EXPECT_EQ(leftTopRight, tk::anchorsOf(&panel));
}

TEST(RadioPanel, PaintsItsColourAndBevels)
{
    TRadioPanel panel(nullptr);
    panel.resize(20, 10);
    panel.setColor(0x00AA5500);
    const QColor colour(0x00, 0x55, 0xAA);
    QImage shot = panel.grab().toImage();
    // With no bevel, the colour fills the whole 20 by 10 area, corners included.
    EXPECT_EQ(colour.rgb(), shot.pixel(0, 0));
    EXPECT_EQ(colour.rgb(), shot.pixel(19, 9));

    panel.setBevelOuter(bvRaised);
    // A raised bevel of width 2 draws Light at the top and left and Dark at the bottom and right,
    // and the fill starts inside it at (2,2).
    panel.setBevelWidth(2);
    const QRgb light = panel.palette().color(QPalette::Light).rgb(), dark = panel.palette().color(QPalette::Dark).rgb();
    shot = panel.grab().toImage();
    EXPECT_EQ(light, shot.pixel(1, 1));
    EXPECT_EQ(dark, shot.pixel(19, 0)); // the far corners belong to the shadow
    EXPECT_EQ(dark, shot.pixel(0, 9));
    EXPECT_EQ(dark, shot.pixel(18, 8));
    EXPECT_EQ(colour.rgb(), shot.pixel(2, 2));

    // Lowered swaps the two: Dark at the top-left corner and Light at the bottom-right.
    panel.setBevelOuter(bvLowered);
    shot = panel.grab().toImage();
    EXPECT_EQ(dark, shot.pixel(0, 0));
    EXPECT_EQ(light, shot.pixel(19, 9));
}

TEST(RadioPanel, HidesItselfAtItsFirstPaintOnlyInDesignMode)
{
    // Runs once normally and once in design mode; only the designing panel hides at its first
    // paint and reports DesignHidden.
    for (const bool designing : {false, true}) {
        QWidget form;
        TRadioPanel panel(nullptr, &form);
        panel.setDesigning(designing);
        panel.show();
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        ASSERT_TRUE(tests::flushPaints(&form));
        EXPECT_EQ(designing, panel.isHidden()) << designing;
        EXPECT_EQ(designing, panel.DesignHidden()) << designing;
        if (designing) {
            panel.show(); // a designer may show it again; the rule applies once
            ASSERT_TRUE(tests::flushPaints(&form));
            EXPECT_TRUE(panel.isVisible());
        }
    }
}

// A window with one edit outside the panel and two inside it.
struct PanelFocus : ::testing::Test {
    void SetUp() override
    {
        window.resize(300, 200);
        panel.setGeometry(0, 50, 300, 150);
        panel.show();
        first.move(10, 10);
        second.move(10, 50);
        // OnEnter records the focus widget at the moment it fires, showing whether the panel
        // itself held focus before passing it on.
        panel.OnEnter = [this](tk::Component* sender) {
            EXPECT_EQ(&panel, sender);
            events.push_back("enter");
            focusAtEnter = QApplication::focusWidget();
        };
        panel.OnExit = [this](tk::Component*) { events.push_back("exit"); };
        showActive(window);
        // Focus starts on the outside edit and the record is cleared, so each test begins outside
        // the panel with no events.
        outside.setFocus();
        waitForFocus(&outside);
        events.clear();
    }

    static void showActive(QWidget& w)
    {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }

    static void waitForFocus(QWidget* expected)
    {
        // Focus changes arrive through the event loop, so this waits up to 2000 ms for them.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == expected; }, 2000));
    }

    QWidget window;
    QLineEdit outside{&window};
    TRadioPanel panel{nullptr, &window};
    QLineEdit first{&panel};
    QLineEdit second{&panel};
    std::vector<std::string> events;
    QWidget* focusAtEnter = nullptr;
};

TEST_F(PanelFocus, FocusOnThePanelFiresEnterThenPassesToItsFirstControl)
{
    panel.setFocus();
    EXPECT_EQ(std::vector<std::string>{"enter"}, events);
    EXPECT_EQ(&panel, focusAtEnter);
    EXPECT_EQ(&first, QApplication::focusWidget());
}

TEST_F(PanelFocus, MovingBetweenThePanelsControlsIsNoEntry)
{
    // Once focus is inside the panel, moving between its edits, focusing the panel and tabbing
    // within it add no events.
    second.setFocus();
    first.setFocus();
    panel.setFocus();
    QTest::keyClick(&first, Qt::Key_Tab);
    EXPECT_EQ(&second, QApplication::focusWidget());
    EXPECT_EQ(std::vector<std::string>{"enter"}, events);
}

TEST_F(PanelFocus, LeavingAndComingBackByTabFiresExitAndEnter)
{
    second.setFocus();
    QTest::keyClick(&second, Qt::Key_Tab); // the chain wraps round to the edit outside
    EXPECT_EQ(&outside, QApplication::focusWidget());
    QTest::keyClick(&outside, Qt::Key_Tab);
    EXPECT_EQ(&first, QApplication::focusWidget());
    EXPECT_EQ((std::vector<std::string>{"enter", "exit", "enter"}), events);
}

// A window keeps its focused control while another one is active, so returning to it is no entry.
TEST_F(PanelFocus, AnotherWindowComingAndGoingIsNoEntryOrExit)
{
    second.setFocus();
    QWidget other;
    QLineEdit otherEdit(&other);
    showActive(other);
    showActive(window);
    EXPECT_EQ(&second, QApplication::focusWidget());
    EXPECT_EQ(std::vector<std::string>{"enter"}, events);
}

TEST_F(PanelFocus, APanelMovedIntoANewWindowIsEnteredThere)
{
    second.setFocus();
    outside.setFocus();
    events.clear();
    QWidget popup;
    QLineEdit button(&popup);
    // Reparenting hides a widget, so the panel must be shown again in its new window.
    panel.setParent(&popup);
    panel.move(0, 30);
    panel.show();
    showActive(popup);
    panel.setFocus();
    // The entry may arrive only after activation settles, so the test waits for the first event.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !events.empty(); }, 2000));
    EXPECT_EQ(std::vector<std::string>{"enter"}, events);
    EXPECT_TRUE(panel.isAncestorOf(QApplication::focusWidget()));
    panel.setParent(&window); // give it back before popup goes
}

} // namespace
