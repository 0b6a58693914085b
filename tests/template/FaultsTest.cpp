// Exceptions escaping the handlers the real main window runs: at its first idle
// moment, from a menu entry and from a popup's button. The user sees the text,
// the program runs on, and the popups, circles and menu agree afterwards.
#include "SetupCtrls/RadioPanel.h"
#include "SetupCtrls/ThreeJumper.h"
#include "tests/driver/DriverFixtures.h"
#include "tests/support/MainWindow.h"
#include "tests/support/TestSupport.h"
#include "toolkit/Application.h"
#include "toolkit/Menu.h"
#include "toolkit/StdCtrls.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <stdexcept>

namespace {

using tests::runUntil;
using MainWindow = tests::MainWindowTest;
using tests::MessageBoxScript;

// Tests the main window when event handlers throw, using the main-window test fixture. Each test
// puts a throwing lambda into one handler: the card query, a radio panel's OnEnter, a jumper's
// OnClick or a circle's OnClick. It scripts the message box answers, drives the window through the
// event loop or synthetic clicks, and then checks what was asked. expectPinnedAndShown then checks
// that the affected circle's popup, its lit group and its Settings menu entry still agree.
class HandlerFaults : public MainWindow {
protected:
    // Entries are found by caption under "&Settings", so callers pass the caption exactly as the
    // menu holds it, accelerator ampersand included.
    tk::MenuItem* settingsEntry(const QString& caption) const
    {
        return tests::entryIn(main.MainMenu1, "&Settings", caption);
    }

    // A shown, pinned popup whose whole group is lit and whose menu entry is checked.
    void expectPinnedAndShown(TBoardHighlight* circle, const QString& entryCaption)
    {
        TPopupForm* popup = circle->Popup();
        ASSERT_NE(nullptr, popup);
        EXPECT_TRUE(popup->isVisible());
        EXPECT_TRUE(circle->Pinned());
        // Every member of the circle's group must be lit, not just the circle itself; the streamed
        // name shows which member failed.
        for (TBoardHighlight* member : circle->group()) EXPECT_TRUE(member->Lit()) << member->name().toStdString();
        tk::MenuItem* entry = settingsEntry(entryCaption);
        ASSERT_NE(nullptr, entry);
        EXPECT_TRUE(entry->checked());
        // Checks both the toolkit item's flag and its QAction's, so a state held by the item but
        // not shown by Qt still fails.
        EXPECT_TRUE(entry->action()->isChecked()) << "the menu shows what the entry holds";
    }

    static void throwFrom(TRadioPanel* panel, const char* text)
    {
        // Only the pointer is captured, so the text must outlive the handler; string literals do.
        // The handler throws on every entry until it is replaced, as the Next test does before its
        // second click.
        panel->OnEnter = [text](tk::Component*) { throw std::runtime_error(text); };
    }
};

TEST_F(HandlerFaults, AFailingCardQueryAtTheFirstIdleMomentIsShownAndTheBoardStillWorks)
{
    // One scripted OK answers the single box expected; the test fails if a second one appears.
    MessageBoxScript boxes({tk::idOK});
    main.SetSup->OnGetCardString = [](tk::Component*, std::int32_t) -> QString {
        throw std::runtime_error("The driver stopped answering");
    };
    tests::driver::useDump("two_cards.dump");
    main.showMaximized();
    ASSERT_TRUE(runUntil([&] { return !boxes.asked().empty(); }));
    // The shown text is the exception's message with a full stop added.
    EXPECT_EQ("The driver stopped answering.", boxes.asked()[0].text);
    // The idle handler is cleared even though the set-up threw, so it does not fail again on every
    // later idle moment.
    EXPECT_FALSE(tk::Application::instance()->hasOnIdle()) << "the set-up is not tried again";

    openPopup(main.BufferHighlight);
    expectPinnedAndShown(main.BufferHighlight, "&Buffer Enable");
    // Still one box: opening the popup after the failure raised no further message.
    EXPECT_EQ(1u, boxes.asked().size());
}

TEST_F(HandlerFaults, APanelHandlerFailingUnderAMenuEntryLeavesThePopupPinnedAndChecked)
{
    showAndSetUpPastTheHelp();
    MessageBoxScript boxes({tk::idOK});
    throwFrom(main.BufferPanel, "Buffer panel failed");
    tk::MenuItem* entry = settingsEntry("&Buffer Enable");
    ASSERT_NE(nullptr, entry);
    // Triggering the action runs the same path as choosing the entry from the menu.
    entry->action()->trigger();
    ASSERT_TRUE(runUntil([&] { return !boxes.asked().empty(); }));
    EXPECT_EQ("Buffer panel failed.", boxes.asked()[0].text);
    expectPinnedAndShown(main.BufferHighlight, "&Buffer Enable");
    // The exception did not stop the focus from moving into the panel.
    EXPECT_TRUE(main.BufferPanel->isAncestorOf(QApplication::focusWidget())) << "the focus still went into the panel";
}

TEST_F(HandlerFaults, APanelHandlerFailingUnderNextLeavesTheNextPopupPinnedAndChecked)
{
    showAndSetUpPastTheHelp();
    TPopupForm* buffer = openPopup(main.BufferHighlight);
    ASSERT_NE(nullptr, buffer);
    MessageBoxScript boxes({tk::idOK});
    throwFrom(main.IPanel, "Interrupt panel failed");
    auto* next = dynamic_cast<QWidget*>(buffer->findComponent("NextButton"));
    ASSERT_NE(nullptr, next);
    // Next moves from the buffer popup to the interrupt group's popup, whose panel's OnEnter
    // throws.
    QTest::mouseClick(next, Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return !boxes.asked().empty(); }));
    EXPECT_EQ("Interrupt panel failed.", boxes.asked()[0].text);
    // Next leads from the buffer circle to IEN0Highlight, the first circle of the interrupt group.
    expectPinnedAndShown(main.IEN0Highlight, "&Interrupt Enable");
    EXPECT_FALSE(buffer->isVisible()) << "Next closed the popup it was pressed in";
    // Closing the earlier popup also unchecked its menu entry.
    EXPECT_FALSE(settingsEntry("&Buffer Enable")->checked());

    // The next click on the same button goes on as usual.
    main.IPanel->OnEnter = nullptr;
    auto* nextFromInterrupt = dynamic_cast<QWidget*>(main.IEN0Highlight->Popup()->findComponent("NextButton"));
    ASSERT_NE(nullptr, nextFromInterrupt);
    QTest::mouseClick(nextFromInterrupt, Qt::LeftButton);
    // The order of Next continues from the interrupt popup to the resistor popup.
    expectPinnedAndShown(main.resistorHighlight, "&Resistor pull Up/Down");
    EXPECT_EQ(1u, boxes.asked().size());
}

TEST_F(HandlerFaults, AFailingJumperHandlerIsShownAfterEachStepOfTheJumper)
{
    showAndSetUpPastTheHelp();
    openPopup(main.BufferHighlight);
    // Two OK answers are scripted because each of the two clicks throws once.
    MessageBoxScript boxes({tk::idOK, tk::idOK});
    main.BufferJumper->OnClick = [](tk::Component*) { throw std::runtime_error("Jumper handler failed"); };
    ASSERT_EQ(jsRight, main.BufferJumper->JumperState());
    QTest::mouseClick(main.BufferJumper, Qt::LeftButton);
    // The box is asked while the click is handled, so it is checked without running the event
    // loop.
    ASSERT_EQ(1u, boxes.asked().size());
    EXPECT_EQ("Jumper handler failed.", boxes.asked()[0].text);
    // The jumper advanced from right to open before its handler threw; the second click takes it
    // on to left.
    EXPECT_EQ(jsOpen, main.BufferJumper->JumperState());
    QTest::mouseClick(main.BufferJumper, Qt::LeftButton);
    EXPECT_EQ(2u, boxes.asked().size());
    EXPECT_EQ(jsLeft, main.BufferJumper->JumperState());
    expectPinnedAndShown(main.BufferHighlight, "&Buffer Enable");
}

TEST_F(HandlerFaults, AFailingCircleClickHandlerIsShownAndTheGroupIsPinnedAllTheSame)
{
    showAndSetUpPastTheHelp();
    MessageBoxScript boxes({tk::idOK});
    main.IEN3Highlight->OnClick = [](tk::Component*) { throw std::runtime_error("Circle handler failed"); };
    // The pointer enters the circle before it is clicked, in the same order a real mouse produces.
    main.IEN3Highlight->MouseEnter();
    QTest::mouseClick(main.IEN3Highlight, Qt::LeftButton);
    ASSERT_EQ(1u, boxes.asked().size());
    EXPECT_EQ("Circle handler failed.", boxes.asked()[0].text);
    expectPinnedAndShown(main.IEN3Highlight, "&Interrupt Enable");
}

} // namespace
