// The main window's option handlers: each list and its jumper drawing kept in step
// both ways, the lists reset when focus comes into their panel, and the Help menu.
#include "SetupCtrls/ThreeJumper.h"
#include "tests/support/MainWindow.h"
#include "toolkit/Application.h"
#include "toolkit/Menu.h"
#include "toolkit/StdCtrls.h"

#include <gtest/gtest.h>

#include <QTest>
#include <ostream>

namespace {

using MainWindow = tests::MainWindowTest;

struct ClickStep {
    TJumperState jumper;
    int index;
    const char* item;
};

// Clicks the jumper once per step, in order, each click starting from the state the last one left,
// and after each checks the jumper, the list's index and its text; failures name the click
// counting from 1.
void clickThrough(TThreeJumper* jumper, tk::ComboBox* box, std::initializer_list<ClickStep> steps)
{
    int click = 0;
    for (const ClickStep& step : steps) {
        ++click;
        QTest::mouseClick(jumper, Qt::LeftButton);
        EXPECT_EQ(step.jumper, jumper->JumperState()) << "click " << click;
        EXPECT_EQ(step.index, box->itemIndex()) << "click " << click;
        EXPECT_EQ(QString(step.item), box->currentText()) << "click " << click;
    }
}

// The buffer jumper has two positions: from Right the clicks go Left, Right, Left, and the list
// follows with indexes 1, 0, 1.
TEST_F(MainWindow, BufferJumperClicksAlternateBetweenRightAndLeftAndTheListFollows)
{
    showAndSetUpPastTheHelp();
    TPopupForm* popup = openPopup(main.BufferHighlight);
    ASSERT_NE(nullptr, popup);
    ASSERT_EQ(popup, main.BufferJumper->window());
    EXPECT_EQ(jsRight, main.BufferJumper->JumperState());
    EXPECT_EQ("Always Enabled", main.BufferBox->currentText()) << "the panel's first entry chose the first item";

    clickThrough(
        main.BufferJumper, main.BufferBox,
        {{jsLeft, 1, "Software Tristated"}, {jsRight, 0, "Always Enabled"}, {jsLeft, 1, "Software Tristated"}});
}

// The interrupt jumper cycles through three positions, Open to Left to Right and back to Open, so
// the list runs through indexes 1, 2 and 0.
TEST_F(MainWindow, IJumperClicksRunThroughLeftRightAndOpenAndTheListFollows)
{
    showAndSetUpPastTheHelp();
    TPopupForm* popup = openPopup(main.IEN0Highlight);
    ASSERT_NE(nullptr, popup);
    ASSERT_EQ(popup, main.IJumper->window());
    EXPECT_EQ(jsOpen, main.IJumper->JumperState());
    EXPECT_EQ("Disabled", main.IBox->currentText());

    clickThrough(main.IJumper, main.IBox,
                 {{jsLeft, 1, "Programmable"}, {jsRight, 2, "Always Enabled"}, {jsOpen, 0, "Disabled"}});
}

struct ListCase {
    const char* name;
    bool interrupt; // IBox and IJumper, else BufferBox and BufferJumper
    int index;
    TJumperState before;
    TJumperState after;
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

// In every case `before` differs from `after`, so a jumper that did not move shows up as a
// failure.
const ListCase kListCases[] = {
    {"AlwaysEnabledSetsBufferRight", false, 0, jsLeft, jsRight},
    {"SoftwareTristatedSetsBufferLeft", false, 1, jsRight, jsLeft},
    {"DisabledOpensTheInterruptJumper", true, 0, jsRight, jsOpen},
    {"ProgrammableSetsInterruptLeft", true, 1, jsOpen, jsLeft},
    {"AlwaysEnabledSetsInterruptRight", true, 2, jsLeft, jsRight},
};

class MainWindowLists : public MainWindow, public ::testing::WithParamInterface<ListCase> {};

// No window is shown here: the handlers are reached through the list's signals alone.
TEST_P(MainWindowLists, TheUsersChoiceSetsTheJumperAndAnIndexSetByCodeDoesNot)
{
    const ListCase& c = GetParam();
    tk::ComboBox* box = c.interrupt ? main.IBox : main.BufferBox;
    TThreeJumper* jumper = c.interrupt ? main.IJumper : main.BufferJumper;
    jumper->setJumperState(c.before);

    // Setting the index from code must not count as a choice, so the jumper keeps `before`.
    box->setItemIndex(c.index);
    EXPECT_EQ(c.before, jumper->JumperState()) << "an index set by code raised a change";

    // Setting the current index and then emitting `activated` together stand for the user's
    // choice, which moves the jumper and keeps the index.
    box->setCurrentIndex(c.index);
    emit box->activated(c.index);
    EXPECT_EQ(c.after, jumper->JumperState());
    EXPECT_EQ(c.index, box->itemIndex());
}

INSTANTIATE_TEST_SUITE_P(Items, MainWindowLists, ::testing::ValuesIn(kListCases), tests::CaseName());

// The handlers are called directly with no item chosen: index -1 puts the buffer jumper Left,
// while the interrupt jumper keeps each of its three states.
TEST_F(MainWindow, WithNoItemChosenTheBufferJumperGoesLeftAndTheInterruptJumperStays)
{
    main.BufferBox->setItemIndex(-1);
    main.BufferJumper->setJumperState(jsRight);
    main.BufferBoxChange(main.BufferBox);
    EXPECT_EQ(jsLeft, main.BufferJumper->JumperState());

    for (TJumperState state : {jsOpen, jsLeft, jsRight}) {
        main.IBox->setItemIndex(-1);
        main.IJumper->setJumperState(state);
        main.IBoxChange(main.IBox);
        EXPECT_EQ(state, main.IJumper->JumperState());
    }
}

// Programmable (index 1) puts the jumper Left. Moving the focus to the Done button leaves the list
// as it is. Bringing the focus back with Backtab resets the list to Disabled but leaves the jumper
// Left.
TEST_F(MainWindow, FocusComingBackIntoThePanelChoosesTheFirstItemAndLeavesTheJumper)
{
    showAndSetUpPastTheHelp();
    TPopupForm* popup = openPopup(main.IEN0Highlight);
    ASSERT_NE(nullptr, popup);
    ASSERT_TRUE(waitForFocus(main.IBox));

    main.IBox->setCurrentIndex(1);
    emit main.IBox->activated(1);
    ASSERT_EQ(jsLeft, main.IJumper->JumperState());

    auto* done = dynamic_cast<QWidget*>(popup->findComponent("DoneButton"));
    ASSERT_NE(nullptr, done);
    done->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitForFocus(done));
    EXPECT_EQ("Programmable", main.IBox->currentText()) << "leaving the panel changes nothing";

    main.IBox->setFocus(Qt::BacktabFocusReason);
    ASSERT_TRUE(waitForFocus(main.IBox));
    EXPECT_EQ("Disabled", main.IBox->currentText());
    EXPECT_EQ(jsLeft, main.IJumper->JumperState());
}

// A Help menu entry, reached through a pointer to the main form's member, and a function that
// picks the window that entry shows from the supporter.
struct HelpEntryCase {
    const char* name;
    tk::MenuItem* TMainForm::*entry;
    tk::Form* (*window)(const TSetupSupporter&);
};

void PrintTo(const HelpEntryCase& c, std::ostream* os) { *os << c.name; }

const HelpEntryCase kHelpEntries[] = {
    {"TechnicalSupport", &TMainForm::TechnicalSupport1,
     [](const TSetupSupporter& s) -> tk::Form* { return s.TechForm(); }},
    {"HowToUseThisProgram", &TMainForm::Howtousethisprogram1,
     [](const TSetupSupporter& s) -> tk::Form* { return s.HelpForm(); }},
};

class MainWindowHelpMenu : public MainWindow, public ::testing::WithParamInterface<HelpEntryCase> {};

// A click before the set-up must do nothing harmful. After it, the first click shows the window. A
// second click keeps the same window visible and in place, and creates no new form.
TEST_P(MainWindowHelpMenu, ShowsItsWindowAndChoosingItAgainChangesNothing)
{
    const HelpEntryCase& c = GetParam();
    tk::MenuItem* entry = main.*c.entry;
    entry->Click(); // before the set-up there is no window to show
    showAndSetUp();
    tk::Form* window = c.window(*main.SetSup);
    ASSERT_NE(nullptr, window);

    entry->Click();
    ASSERT_TRUE(window->isVisible());
    const QRect geometry = window->geometry();
    // Counting the application's forms shows whether the second click built another window instead
    // of showing the same one.
    const std::size_t forms = tk::Application::instance()->forms().size();

    entry->Click();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(geometry, window->geometry());
    EXPECT_EQ(forms, tk::Application::instance()->forms().size());
    EXPECT_EQ(window, c.window(*main.SetSup));
}

INSTANTIATE_TEST_SUITE_P(Entries, MainWindowHelpMenu, ::testing::ValuesIn(kHelpEntries), tests::CaseName());

} // namespace
