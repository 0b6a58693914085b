// The kind menus and their entries: order in the bar, names, check marks that
// follow the pinned state, and Previous, Next and Done stepping through them.
#include "HighlightFixtures.h"

#include "toolkit/StdCtrls.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <algorithm>

using namespace tests;
using namespace tests::highlight;

namespace {

// Tries all six orders in which the three kinds can arrive and expects the same bar every time:
// File, then Settings, Calibration and Options, then Help. Each order gets a fresh Board, so menus
// left by one order cannot satisfy the next.
TEST(HighlightMenus, KindMenusGoBeforeHelpInTheOrderSettingsCalibrationOptions)
{
    // Sorted first because std::next_permutation visits all 3! = 6 orders only when it starts from
    // the ascending one; it returns false after the last, which ends the do-while.
    std::vector<THighlightType> arrival = {htOptions, htSettings, htCalibration};
    std::sort(arrival.begin(), arrival.end());
    do {
        Board fixture;
        int left = 10;
        // Each circle sits 40 pixels right of the one before, at x = 10, 50 and 90, so the three
        // never overlap.
        for (THighlightType kind : arrival) {
            fixture.addCircle("&Jumper", kind, {left, 10, 17, 25});
            left += 40;
        }
        // The kind menus are checked only after show: an unshown main form's bar holds just File
        // and Help, as the product test below shows.
        fixture.show();
        EXPECT_EQ(QStringList({"&File", "&Settings", "&Calibration", "&Options", "&Help"}),
                  captions(fixture.menu->items()))
            << "arrival " << arrival[0] << arrival[1] << arrival[2];
        // Each kind menu holds the single entry of its one circle, whatever the arrival order.
        for (const char* caption : {"&Settings", "&Calibration", "&Options"})
            EXPECT_EQ(QStringList({"&Jumper"}), captions(topMenu(fixture.menu, caption)->items()));
    } while (std::next_permutation(arrival.begin(), arrival.end()));
}

// With Help deleted there is nothing to insert before, so the kind menus are appended; Options
// arrives first yet still follows Calibration.
TEST(HighlightMenus, WithoutHelpTheKindMenusKeepTheirOrderAtTheEndOfTheBar)
{
    Board fixture;
    delete topMenu(fixture.menu, "&Help");
    fixture.addCircle("&Jumper", htOptions, {10, 10, 17, 25});
    fixture.addCircle("&Jumper", htCalibration, {50, 10, 17, 25});
    fixture.show();
    EXPECT_EQ(QStringList({"&File", "&Calibration", "&Options"}), captions(fixture.menu->items()));
}

TEST(HighlightMenus, TheProductsBarListsItsThreeSettingsAfterTheFirstPaint)
{
    // A main form built but never shown, whose bar must still lack the Settings menu.
    std::unique_ptr<TMainForm> unshown = std::make_unique<TMainForm>();
    tk::Application::instance()->setOnIdle(nullptr);
    EXPECT_EQ(QStringList({"&File", "&Help"}), captions(unshown->MainMenu1->items()));
    // Destroyed before the shown main window is made, so from here on the menus under test belong
    // to one main form.
    unshown.reset();

    MainWindow main;
    tk::MainMenu* bar = main.form->MainMenu1;
    EXPECT_EQ(QStringList({"&File", "&Settings", "&Help"}), captions(bar->items()));
    tk::MenuItem* settings = topMenu(bar, "&Settings");
    ASSERT_NE(nullptr, settings);
    // The menu's name is the caption without its ampersand plus the smallest free number, here 1,
    // and the form, not the board, owns it.
    EXPECT_EQ(QString("Settings1"), settings->name());
    EXPECT_EQ(main.form.get(), settings->owner());
    EXPECT_EQ(QStringList({"&Buffer Enable", "&Interrupt Enable", "&Resistor pull Up/Down"}),
              captions(settings->items()));
    QStringList names;
    for (tk::MenuItem* entry : settings->items()) {
        names << entry->name();
        // No popup is pinned yet, so every entry starts unchecked.
        EXPECT_FALSE(entry->checked());
        EXPECT_EQ(main.form.get(), entry->owner());
    }
    // Names drop the ampersand, the spaces and the slash: "&Resistor pull Up/Down" gives
    // "ResistorpullUpDown1".
    EXPECT_EQ(QStringList({"BufferEnable1", "InterruptEnable1", "ResistorpullUpDown1"}), names);
    // The bar that Qt shows says the same.
    QStringList shown;
    // Cross-checks the toolkit's item list against the QMenuBar actions that Qt actually displays.
    for (QAction* action : main.form->menuBar()->actions()) shown << action->text();
    EXPECT_EQ(QStringList({"&File", "&Settings", "&Help"}), shown);
}

TEST(HighlightMenus, NamesTakeTheSmallestFreeNumberRegardlessOfCase)
{
    // The callback gives three labels names that collide without regard to case. Settings1 and
    // Settings2 are taken, so the menu gets Settings3; BufferEnable1 is taken, so that entry gets
    // BufferEnable2; InterruptEnable1 stays free.
    MainWindow main({900, 750}, {0, 400}, [](TMainForm& form) {
        for (const char* taken : {"bufferENABLE1", "SETTINGS1", "settings2"}) {
            auto* label = new tk::Label(&form, form.client());
            label->setName(QString::fromLatin1(taken));
        }
    });
    tk::MenuItem* settings = topMenu(main.form->MainMenu1, "&Settings");
    ASSERT_NE(nullptr, settings);
    EXPECT_EQ(QString("Settings3"), settings->name());
    EXPECT_EQ(QString("BufferEnable2"), main.entry("&Buffer Enable")->name());
    EXPECT_EQ(QString("InterruptEnable1"), main.entry("&Interrupt Enable")->name());
}

// Two Settings circles titled alike form one group and add one entry, and the Options circle adds
// its own. The untitled Calibration circle adds its menu but no entry, so that menu's count is 0.
TEST(HighlightMenus, ASecondCircleOfAGroupAddsNothingButAnotherKindAddsItsOwnEntry)
{
    Board fixture;
    fixture.addCircle("&Jumper", htSettings, {10, 10, 17, 25});
    fixture.addCircle("&Jumper", htSettings, {50, 10, 17, 25});
    fixture.addCircle("&Jumper", htOptions, {90, 10, 17, 25});
    fixture.addCircle("", htCalibration, {130, 10, 17, 25});
    fixture.show();
    EXPECT_EQ(QStringList({"&Jumper"}), captions(topMenu(fixture.menu, "&Settings")->items()));
    EXPECT_EQ(QStringList({"&Jumper"}), captions(topMenu(fixture.menu, "&Options")->items()));
    ASSERT_NE(nullptr, topMenu(fixture.menu, "&Calibration")) << "an empty title still makes its kind menu";
    EXPECT_EQ(0, topMenu(fixture.menu, "&Calibration")->count());
}

// ---- stepping with Previous and Next -----------------------------------------------------------

using CircleField = TBoardHighlight* TMainForm::*;

// The Settings entries run Buffer, Interrupt, Resistor. Next from the first goes to the second,
// and Previous from the first wraps to the last; from the last, Next wraps to the first and
// Previous goes back to the second.
TEST(HighlightMenus, PreviousAndNextWrapAroundTheKindMenu)
{
    struct Case {
        CircleField from;
        const char* button;
        CircleField opens; // the circle whose group's popup comes up
        const char* entry;
    };
    const Case cases[] = {
        {&TMainForm::BufferHighlight, "NextButton", &TMainForm::IEN0Highlight, "&Interrupt Enable"},
        {&TMainForm::BufferHighlight, "PreviousButton", &TMainForm::resistorHighlight, "&Resistor pull Up/Down"},
        {&TMainForm::resistorHighlight, "NextButton", &TMainForm::BufferHighlight, "&Buffer Enable"},
        {&TMainForm::resistorHighlight, "PreviousButton", &TMainForm::IEN0Highlight, "&Interrupt Enable"},
    };
    for (const Case& c : cases) {
        MainWindow main;
        // Member pointers pick the circles out of each case's fresh main form.
        TBoardHighlight* from = (*main.form).*c.from;
        TBoardHighlight* opens = (*main.form).*c.opens;
        SCOPED_TRACE(from->name().toStdString() + " " + c.button);
        from->MouseEnter();
        // Entering builds and shows the popup and PinGroup pins it, so the step starts from a
        // pinned popup.
        from->PinGroup();
        tests::settle();
        TPopupForm* popup = from->Popup();
        ASSERT_NE(nullptr, popup);

        clickButton(popup, c.button);
        // Stepping closes the old popup and unlights its circle, and the new popup comes up
        // instead.
        EXPECT_FALSE(popup->isVisible());
        EXPECT_FALSE(from->Lit());
        TPopupForm* next = MainWindow::popupOf(opens);
        ASSERT_NE(nullptr, next);
        EXPECT_TRUE(next->isVisible());
        EXPECT_TRUE(opens->Lit());
        // Only members holding a popup are asked; a member without one is skipped.
        for (TBoardHighlight* member : opens->group())
            if (member->Popup()) {
                EXPECT_TRUE(member->Pinned());
            }
        // The new popup takes activation, and its entry takes the check mark from the one left
        // behind.
        EXPECT_EQ(next, QApplication::activeWindow());
        EXPECT_TRUE(main.entry(c.entry)->checked());
        EXPECT_FALSE(main.entry(from->Title())->checked());
    }
}

// Counts how often a window is hidden.
class HideCounter : public QObject {
public:
    // Installs itself as a filter on the widget for as long as the test's local variable lives.
    explicit HideCounter(QWidget* widget) { widget->installEventFilter(this); }
    int hides = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide) ++hides;
        // Returning false lets the Hide event through, so counting does not change the popup's
        // behaviour.
        return false;
    }
};

TEST(HighlightMenus, InAOneEntryMenuPreviousAndNextCloseAndReopenPinned)
{
    // With one entry in the menu, both Previous and Next wrap onto the popup's own entry.
    for (const char* button : {"PreviousButton", "NextButton"}) {
        SCOPED_TRACE(button);
        Board fixture;
        TBoardHighlight* circle = fixture.addCircle("&Gain", htCalibration);
        fixture.show();
        // The cursor is parked in the screen's corner, away from the board, and the circle is
        // entered by a direct call, so only the test's own calls move the state.
        moveCursor(screenRect().bottomRight() - QPoint(2, 2));
        circle->MouseEnter(); // hovering: unpinned
        tests::settle();
        TPopupForm* popup = circle->Popup();
        ASSERT_NE(nullptr, popup);
        ASSERT_FALSE(circle->Pinned());
        HideCounter counter(popup);

        clickButton(popup, button);
        // Exactly one Hide: the popup closes once and reopens, now pinned, lit, checked and
        // active.
        EXPECT_EQ(1, counter.hides) << "closed once";
        EXPECT_TRUE(popup->isVisible());
        EXPECT_TRUE(circle->Pinned());
        EXPECT_TRUE(circle->Lit());
        EXPECT_TRUE(entryIn(fixture.menu, "&Calibration", "&Gain")->checked());
        EXPECT_EQ(popup, QApplication::activeWindow());
    }
}

// Previous and Next find nothing to step to; Done still closes.
TEST(HighlightMenus, WithoutAnEntryPreviousAndNextDoNothing)
{
    // Three ways for a circle to have no menu entry: an empty title adds none, a board without a
    // menu has nowhere to add one, and a circle whose parent is not a board image has no board to
    // ask.
    enum class Setup { EmptyTitle, BoardWithoutMenu, NotOnABoard };
    const std::pair<Setup, const char*> setups[] = {
        {Setup::EmptyTitle, "empty title"},
        {Setup::BoardWithoutMenu, "board without a menu"},
        {Setup::NotOnABoard, "parent is not a board image"},
    };
    for (const auto& [setup, name] : setups) {
        SCOPED_TRACE(name);
        Board fixture;
        if (setup == Setup::BoardWithoutMenu) fixture.board->setMenu(nullptr);
        TBoardHighlight* circle = fixture.addCircle(setup == Setup::EmptyTitle ? "" : "&Gain", htSettings);
        // Qt hides a widget when it gets a new parent, which is why the circle is shown again on
        // the next line.
        if (setup == Setup::NotOnABoard) circle->setParent(fixture.window->client());
        circle->show();
        fixture.show();
        ASSERT_TRUE(circle->Prepared());
        moveCursor(screenRect().bottomRight() - QPoint(2, 2));
        circle->MouseEnter();
        circle->PinGroup();
        tests::settle();
        TPopupForm* popup = circle->Popup();
        ASSERT_NE(nullptr, popup);
        for (const char* button : {"PreviousButton", "NextButton"}) {
            // Each click finds no entry to step to, so the popup stays shown and pinned.
            clickButton(popup, button);
            EXPECT_TRUE(popup->isVisible()) << button;
            EXPECT_TRUE(circle->Pinned()) << button;
        }
        // Done closes the popup in every setup and unlights the circle.
        clickButton(popup, "DoneButton");
        EXPECT_FALSE(popup->isVisible());
        EXPECT_FALSE(circle->Lit());
    }
}

// ---- check marks -------------------------------------------------------------------------------

// The entry's action as Qt triggers it when the user chooses it: Qt flips a checkable action
// first, and the click must still see the mark from before.
void choose(tk::MenuItem* entry)
{
    // Settling lets the work queued by the triggered action run before the test looks at the
    // result.
    entry->action()->trigger();
    tests::settle();
}

// One entry drives the full cycle. A hovered popup leaves it unchecked; choosing it pins and
// checks; choosing again closes; choosing once more opens the popup pinned and focused; and Done
// clears the mark.
TEST(HighlightMenus, TheCheckMarkFollowsThePinnedState)
{
    MainWindow main;
    TBoardHighlight* circle = main.form->BufferHighlight;
    tk::MenuItem* entry = main.entry("&Buffer Enable");
    ASSERT_NE(nullptr, entry);

    // Moving the real cursor onto the circle builds the popup in its hover state.
    moveCursor(centreOf(circle));
    TPopupForm* popup = circle->Popup();
    ASSERT_NE(nullptr, popup);
    EXPECT_FALSE(entry->checked()) << "hovering leaves the entry unchecked";

    choose(entry);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(circle->Pinned());
    EXPECT_TRUE(entry->checked());
    EXPECT_TRUE(entry->action()->isChecked());
    moveCursor(main.elsewhere());
    EXPECT_TRUE(popup->isVisible()) << "pinned by the menu";

    // The checked entry closes the popup, and both the item and its Qt action lose the mark.
    choose(entry);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(circle->Lit());
    EXPECT_FALSE(entry->checked());
    EXPECT_FALSE(entry->action()->isChecked());

    choose(entry); // closed: opens pinned and focused
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(circle->Pinned());
    EXPECT_TRUE(entry->checked());
    EXPECT_EQ(popup, QApplication::activeWindow());

    clickButton(popup, "DoneButton");
    EXPECT_FALSE(entry->checked());
}

// A window manager may minimise a pinned popup on its own; its checked entry then brings it
// back instead of closing it, from whichever circle of the group owns it.
TEST(HighlightMenus, TheCheckedEntryBringsBackAMinimisedPopupPinned)
{
    MainWindow main;
    TMainForm& form = *main.form;
    // Runs for BufferHighlight and for IEN4Highlight of the interrupt group, so the chosen entry
    // may belong to a circle other than the one holding the popup.
    for (TBoardHighlight* circle : {form.BufferHighlight, form.IEN4Highlight}) {
        SCOPED_TRACE(circle->name().toStdString());
        moveCursor(centreOf(circle));
        clickCircle(circle);
        TPopupForm* popup = circle->Popup();
        ASSERT_NE(nullptr, popup);
        tk::MenuItem* entry = main.entry(circle == form.BufferHighlight ? "&Buffer Enable" : "&Interrupt Enable");
        ASSERT_TRUE(entry->checked());
        moveCursor(main.elsewhere());

        // Minimises the pinned popup as a window manager might.
        popup->showMinimized();
        ASSERT_TRUE(popup->isMinimized());
        // The entry restores the minimised popup, keeps it pinned and keeps the mark.
        choose(entry);
        EXPECT_FALSE(popup->isMinimized());
        EXPECT_TRUE(popup->isVisible());
        EXPECT_TRUE(circle->Pinned());
        EXPECT_TRUE(entry->checked());

        choose(entry); // shown again: the entry closes it as before
        EXPECT_FALSE(popup->isVisible());
        EXPECT_FALSE(entry->checked());
    }
}

// The entry belongs to the circle that painted first; the popup may be another circle's.
TEST(HighlightMenus, TheCheckedEntryClosesThePopupOfWhicheverCircleOwnsIt)
{
    // IEN4Highlight builds the group's popup while IEN0Highlight has none. Choosing the shared
    // entry must close IEN4's popup and unlight every member without building a popup for IEN0.
    MainWindow main;
    TMainForm& form = *main.form;
    tk::MenuItem* entry = main.entry("&Interrupt Enable");
    ASSERT_NE(nullptr, entry);
    moveCursor(centreOf(form.IEN4Highlight));
    clickCircle(form.IEN4Highlight);
    TPopupForm* popup = form.IEN4Highlight->Popup();
    ASSERT_NE(nullptr, popup);
    ASSERT_EQ(nullptr, form.IEN0Highlight->Popup());
    EXPECT_TRUE(entry->checked());

    moveCursor(main.elsewhere()); // on its way to the menu
    choose(entry);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(entry->checked());
    for (TBoardHighlight* circle : form.IEN4Highlight->group()) EXPECT_FALSE(circle->Lit());
    EXPECT_EQ(nullptr, form.IEN0Highlight->Popup()) << "closing builds nothing";
}

TEST(HighlightMenus, AnEntryOpensANeverBuiltPopupPinnedAndFocused)
{
    MainWindow main;
    TMainForm& form = *main.form;
    // The resistor circle was never entered, so the menu builds its popup: pinned, not closing on
    // leave, checked and active.
    choose(main.entry("&Resistor pull Up/Down"));
    TPopupForm* popup = form.resistorHighlight->Popup();
    ASSERT_NE(nullptr, popup);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(form.resistorHighlight->Pinned());
    EXPECT_FALSE(popup->CloseOnLeave);
    EXPECT_TRUE(main.entry("&Resistor pull Up/Down")->checked());
    EXPECT_EQ(popup, QApplication::activeWindow());
}

// The window owns the entries, so an entry can outlive the circle that added it.
TEST(HighlightMenus, AnEntryWhoseCircleIsGoneDoesNothing)
{
    Board fixture;
    // Two Calibration circles with different titles give two entries, Gain and Offset; the Offset
    // popup is opened through its entry.
    TBoardHighlight* gone = fixture.addCircle("&Gain", htCalibration, {10, 10, 17, 25});
    TBoardHighlight* stays = fixture.addCircle("&Offset", htCalibration, {50, 10, 17, 25});
    fixture.show();
    tk::MenuItem* goneEntry = entryIn(fixture.menu, "&Calibration", "&Gain");
    ASSERT_NE(nullptr, goneEntry);
    choose(entryIn(fixture.menu, "&Calibration", "&Offset"));
    TPopupForm* popup = stays->Popup();
    ASSERT_NE(nullptr, popup);

    // Removed from the fixture's list first, so the Board destructor does not delete it a second
    // time.
    fixture.circles.erase(std::find(fixture.circles.begin(), fixture.circles.end(), gone));
    delete gone;
    // The form count taken before and after shows that the orphaned entry builds no popup.
    const std::size_t forms = tk::Application::instance()->forms().size();
    choose(goneEntry);
    EXPECT_EQ(forms, tk::Application::instance()->forms().size());
    EXPECT_FALSE(goneEntry->checked());
    // Stepping onto the orphaned entry closes this popup and opens nothing.
    clickButton(popup, "NextButton");
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(forms, tk::Application::instance()->forms().size());
}

} // namespace
