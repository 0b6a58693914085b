// The board from the keyboard: Tab and the arrow keys walk the circles, Enter or Space
// opens an option's popup pinned and focused, Esc closes it and gives the focus back,
// Enter presses the focused button of every window, F10 opens the first menu, every
// read-only text has a caret the arrow keys move, and every focused control shows a mark.
#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/PopupForm.h"
#include "SetupCtrls/SetupForms.h"
#include "SetupCtrls/SetupSupporter.h"
#include "template/MainForm.h"
#include "tests/highlight/HighlightFixtures.h"
#include "tests/support/TestSupport.h"
#include "toolkit/StdCtrls.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Keys go where the keyboard sends them: to the widget that has the focus.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(static_cast<QWidget*>(nullptr), key, modifiers);
    tests::settle();
}

// A parameterised case's name: what the key goes to and the key.
std::string caseName(const char* target, Qt::Key key)
{
    return std::string(target) + "_" + QKeySequence(key).toString().toStdString();
}

class BoardKeyboard : public ::testing::Test {
protected:
    // The window as a user meets it once the help and the installed cards, which open at
    // start and take the activation, are closed.
    void SetUp() override
    {
        // Before the window takes the focus, which shows its mark when the keyboard was used last.
        tests::pointerUsedLast(&main);
        main.showMaximized();
        ASSERT_TRUE(tests::runUntil([&] { return main.SetSup->HelpForm() && main.SetSup->HelpForm()->isVisible(); }));
        main.SetSup->HelpForm()->close();
        if (TPCIForm* cards = main.SetSup->PCIForm()) cards->close();
        main.activateWindow();
        ASSERT_TRUE(tests::waitForActive(&main));
    }

    std::vector<TBoardHighlight*> circlesInChildOrder() const
    {
        return {main.BufferHighlight, main.IEN0Highlight, main.resistorHighlight, main.IEN1Highlight,
                main.IEN3Highlight,   main.IEN4Highlight, main.BoardHighlight1};
    }

    // As Tab leaves it: the circle focused from the keyboard.
    void focusByTab(TBoardHighlight* circle)
    {
        circle->setFocus(Qt::TabFocusReason);
        tests::settle();
        ASSERT_EQ(circle, QApplication::focusWidget());
    }

    TPopupForm* openFromKeyboard(TBoardHighlight* circle)
    {
        focusByTab(circle);
        press(Qt::Key_Return);
        TPopupForm* popup = groupPopup(circle);
        EXPECT_NE(nullptr, popup);
        if (popup) {
            EXPECT_TRUE(tests::waitForActive(popup));
        }
        return popup;
    }

    static TPopupForm* groupPopup(TBoardHighlight* circle)
    {
        for (TBoardHighlight* member : circle->group())
            if (member->Popup()) return member->Popup();
        return nullptr;
    }

    static bool groupPinned(TBoardHighlight* circle)
    {
        for (TBoardHighlight* member : circle->group())
            if (member->Popup()) return member->Pinned();
        return false;
    }

    TMainForm main;
};

TEST_F(BoardKeyboard, TabAndShiftTabWalkTheCirclesInChildOrder)
{
    const std::vector<TBoardHighlight*> circles = circlesInChildOrder();
    focusByTab(circles.front());
    for (size_t i = 1; i <= circles.size(); ++i) {
        press(Qt::Key_Tab);
        EXPECT_EQ(circles[i % circles.size()], QApplication::focusWidget()) << "Tab number " << i;
    }
    for (size_t i = circles.size(); i-- > 0;) {
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(circles[i], QApplication::focusWidget()) << "Shift+Tab back to child " << i;
    }
}

struct ArrowCase {
    const char* from;
    Qt::Key key;
    const char* to; // the circle itself when nothing lies that way
};

// The circles as they lie on the card: the buffer jumper and the five interrupt jumpers in a
// row along the top edge (the last two a little lower), the resistor networks below and left
// of the buffer jumper.
const ArrowCase kArrowCases[] = {
    {"BufferHighlight", Qt::Key_Right, "IEN0Highlight"},     {"BufferHighlight", Qt::Key_Left, "resistorHighlight"},
    {"BufferHighlight", Qt::Key_Down, "resistorHighlight"},  {"BufferHighlight", Qt::Key_Up, "BufferHighlight"},
    {"IEN0Highlight", Qt::Key_Left, "BufferHighlight"},      {"IEN0Highlight", Qt::Key_Right, "IEN1Highlight"},
    {"IEN0Highlight", Qt::Key_Down, "resistorHighlight"},    {"resistorHighlight", Qt::Key_Up, "BufferHighlight"},
    {"resistorHighlight", Qt::Key_Right, "BufferHighlight"}, {"resistorHighlight", Qt::Key_Left, "resistorHighlight"},
    {"IEN1Highlight", Qt::Key_Right, "IEN3Highlight"},       {"IEN1Highlight", Qt::Key_Left, "IEN0Highlight"},
    {"IEN1Highlight", Qt::Key_Down, "IEN1Highlight"},        {"IEN3Highlight", Qt::Key_Right, "IEN4Highlight"},
    {"IEN4Highlight", Qt::Key_Right, "BoardHighlight1"},     {"IEN4Highlight", Qt::Key_Left, "IEN3Highlight"},
    {"IEN4Highlight", Qt::Key_Up, "IEN4Highlight"},          {"BoardHighlight1", Qt::Key_Left, "IEN4Highlight"},
    {"BoardHighlight1", Qt::Key_Right, "BoardHighlight1"},
};

TEST_F(BoardKeyboard, ArrowsMoveTheFocusToTheNearestCircleThatWay)
{
    for (const ArrowCase& c : kArrowCases) {
        auto* from = dynamic_cast<TBoardHighlight*>(main.findComponent(c.from));
        auto* to = dynamic_cast<TBoardHighlight*>(main.findComponent(c.to));
        ASSERT_TRUE(from && to);
        focusByTab(from);
        press(c.key);
        auto* now = dynamic_cast<TBoardHighlight*>(QApplication::focusWidget());
        EXPECT_EQ(c.to, now ? now->name().toStdString() : std::string("(not a circle)"))
            << "from " << c.from << ", key " << QKeySequence(c.key).toString().toStdString();
    }
}

// A made-up board where the nearest circle that way is not the one least far along the arrow: from the middle
// circle, one lies 50 px straight toward each arrow, and two lie 40 px along and 40 px across, 57 px away.
struct StraightLineCase {
    Qt::Key key;
    QPoint nearest; // the top-left of the circle the arrow goes to
};

const QPoint kMiddle{120, 80};
const QPoint kDiagonals[] = {{160, 120}, {80, 40}};
const StraightLineCase kStraightLineCases[] = {
    {Qt::Key_Right, {170, 80}},
    {Qt::Key_Down, {120, 130}},
    {Qt::Key_Left, {70, 80}},
    {Qt::Key_Up, {120, 30}},
};

TEST(BoardArrows, GoToTheNearestCircleInAStraightLineNotTheLeastFarAlong)
{
    tests::highlight::Board fixture;
    fixture.board->setGeometry(20, 20, 300, 200);
    TBoardHighlight* middle = fixture.addCircle("&Middle", htSettings, {kMiddle, QSize(17, 25)});
    for (const QPoint& diagonal : kDiagonals) fixture.addCircle("&Diagonal", htSettings, {diagonal, QSize(17, 25)});
    for (const StraightLineCase& c : kStraightLineCases)
        fixture.addCircle("&Straight", htSettings, {c.nearest, QSize(17, 25)});
    fixture.show();
    for (const StraightLineCase& c : kStraightLineCases) {
        const TBoardHighlight* next = middle->NeighbourToward(c.key);
        ASSERT_NE(nullptr, next) << QKeySequence(c.key).toString().toStdString();
        EXPECT_EQ(c.nearest, next->geometry().topLeft()) << QKeySequence(c.key).toString().toStdString();
    }
}

TEST_F(BoardKeyboard, ArrowsAloneReachEveryCircleFromTheFirst)
{
    std::set<QWidget*> reached{main.BufferHighlight};
    std::vector<TBoardHighlight*> toVisit{main.BufferHighlight};
    while (!toVisit.empty()) {
        TBoardHighlight* from = toVisit.back();
        toVisit.pop_back();
        for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}) {
            focusByTab(from);
            press(key);
            auto* now = qobject_cast<TBoardHighlight*>(QApplication::focusWidget());
            ASSERT_NE(nullptr, now);
            if (reached.insert(now).second) toVisit.push_back(now);
        }
    }
    for (TBoardHighlight* circle : circlesInChildOrder())
        EXPECT_TRUE(reached.count(circle)) << circle->name().toStdString() << " is out of the arrows' reach";
}

struct PressCase {
    const char* circle;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* caption;
};

void PrintTo(const PressCase& c, std::ostream* os) { *os << caseName(c.circle, c.key); }

class PressingACircle : public BoardKeyboard, public ::testing::WithParamInterface<PressCase> {};

TEST_P(PressingACircle, OpensItsGroupsPopupPinnedAndFocused)
{
    const PressCase& c = GetParam();
    auto* circle = dynamic_cast<TBoardHighlight*>(main.findComponent(c.circle));
    ASSERT_NE(nullptr, circle);
    focusByTab(circle);
    press(c.key, c.modifiers);

    TPopupForm* popup = groupPopup(circle);
    ASSERT_NE(nullptr, popup) << "no popup opened";
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(QString::fromLatin1(c.caption), popup->Caption());
    EXPECT_TRUE(groupPinned(circle));
    ASSERT_TRUE(tests::waitForActive(popup));
    ASSERT_NE(nullptr, QApplication::focusWidget());
    EXPECT_EQ(popup, QApplication::focusWidget()->window()) << "the focus stayed outside the popup";

    // Pinned, so the popup stays when the mouse passes over the circle and away again.
    circle->MouseLeave();
    EXPECT_TRUE(popup->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    EnterOrSpace, PressingACircle,
    ::testing::Values(PressCase{"BufferHighlight", Qt::Key_Return, Qt::NoModifier, "Buffer Enable"},
                      PressCase{"IEN3Highlight", Qt::Key_Space, Qt::NoModifier, "Interrupt Enable"},
                      PressCase{"resistorHighlight", Qt::Key_Enter, Qt::KeypadModifier, "Resistor pull Up/Down"}),
    [](const ::testing::TestParamInfo<PressCase>& row) { return caseName(row.param.circle, row.param.key); });

TEST_F(BoardKeyboard, EscClosesThePopupAsDoneDoesAndGivesTheFocusBackToTheCircle)
{
    TPopupForm* popup = openFromKeyboard(main.IEN3Highlight);
    ASSERT_NE(nullptr, popup);

    press(Qt::Key_Escape);

    EXPECT_FALSE(popup->isVisible());
    for (TBoardHighlight* member : main.IEN3Highlight->group()) EXPECT_FALSE(member->Lit());
    ASSERT_TRUE(tests::waitForActive(&main));
    EXPECT_TRUE(tests::runUntil([&] { return QApplication::focusWidget() == main.IEN3Highlight; }));
    EXPECT_TRUE(main.IEN3Highlight->ShowsFocusMark());

    // And the walk goes on from there.
    press(Qt::Key_Right);
    EXPECT_EQ(main.IEN4Highlight, QApplication::focusWidget());
}

TEST_F(BoardKeyboard, EscClosesAPopupOpenedWithTheMouse)
{
    main.IEN1Highlight->MouseEnter();
    main.IEN1Highlight->Click();
    TPopupForm* popup = groupPopup(main.IEN1Highlight);
    ASSERT_NE(nullptr, popup);
    ASSERT_TRUE(tests::waitForActive(popup));

    press(Qt::Key_Escape);

    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(main.IEN1Highlight->Lit());
}

struct ButtonCase {
    const char* button;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* openAfterwards; // caption of the popup shown after the press; empty for none
};

void PrintTo(const ButtonCase& c, std::ostream* os) { *os << caseName(c.button, c.key); }

class EnterOnAButton : public BoardKeyboard, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(EnterOnAButton, PressesIt)
{
    const ButtonCase& c = GetParam();
    TPopupForm* popup = openFromKeyboard(main.BufferHighlight);
    ASSERT_NE(nullptr, popup);
    auto* button = dynamic_cast<QWidget*>(popup->findComponent(QString::fromLatin1(c.button)));
    ASSERT_NE(nullptr, button);
    button->setFocus(Qt::TabFocusReason);
    tests::settle();
    ASSERT_EQ(button, QApplication::focusWidget());

    press(c.key, c.modifiers);

    EXPECT_FALSE(popup->isVisible()) << c.button << " was not pressed";
    const QString expected = QString::fromLatin1(c.openAfterwards);
    QString shown;
    for (TBoardHighlight* circle : circlesInChildOrder())
        if (circle->Popup() && circle->Popup()->isVisible()) shown = circle->Popup()->Caption();
    EXPECT_EQ(expected, shown);
}

INSTANTIATE_TEST_SUITE_P(DoneAndNext, EnterOnAButton,
                         ::testing::Values(ButtonCase{"DoneButton", Qt::Key_Return, Qt::NoModifier, ""},
                                           ButtonCase{"DoneButton", Qt::Key_Enter, Qt::KeypadModifier, ""},
                                           ButtonCase{"NextButton", Qt::Key_Return, Qt::NoModifier,
                                                      "Interrupt Enable"}),
                         [](const ::testing::TestParamInfo<ButtonCase>& row) {
                             return caseName(row.param.button, row.param.key)
                                    + (row.param.modifiers ? "OnTheKeypad" : "");
                         });

TEST_F(BoardKeyboard, TheFocusMarkLiesOverTheLookOnlyWhileTheKeyboardHasTheCircle)
{
    // The window's first control takes the focus as the window opens: no keyboard use yet, no mark.
    TBoardHighlight* first = main.BufferHighlight;
    first->setFocus(Qt::ActiveWindowFocusReason);
    tests::settle();
    EXPECT_FALSE(first->ShowsFocusMark());
    EXPECT_EQ(first->RestImage(), first->grab().toImage().convertToFormat(first->RestImage().format()));

    focusByTab(main.IEN0Highlight);
    TBoardHighlight* focused = main.IEN0Highlight;
    ASSERT_TRUE(focused->ShowsFocusMark());
    const QImage look = focused->RestImage();
    const QImage marked = focused->grab().toImage().convertToFormat(look.format());
    ASSERT_EQ(look.size(), marked.size());
    EXPECT_EQ(QColor(Qt::black), QColor(marked.pixel(0, 0)));
    EXPECT_EQ(QColor(Qt::black), QColor(marked.pixel(16, 24)));
    EXPECT_EQ(QColor(Qt::white), QColor(marked.pixel(1, 1)));
    EXPECT_EQ(QColor(Qt::white), QColor(marked.pixel(15, 12)));
    // Within the mark the look is untouched.
    EXPECT_EQ(look.copy(2, 2, 13, 21), marked.copy(2, 2, 13, 21));

    // Gone with the focus: the look is pixel for pixel what it was.
    press(Qt::Key_Tab);
    EXPECT_FALSE(focused->ShowsFocusMark());
    EXPECT_EQ(look, focused->grab().toImage().convertToFormat(look.format()));
}

TEST_F(BoardKeyboard, HomeAndEndGoToTheFirstAndLastCircleOfTheLayout)
{
    // The keys of their own and the keypad's, which come with the keypad modifier.
    for (const Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::KeypadModifier)}) {
        SCOPED_TRACE(modifiers == Qt::KeypadModifier ? "on the keypad" : "the keys of their own");
        focusByTab(main.IEN1Highlight);
        press(Qt::Key_End, modifiers);
        EXPECT_EQ(main.BoardHighlight1, QApplication::focusWidget());
        press(Qt::Key_Home, modifiers);
        EXPECT_EQ(main.BufferHighlight, QApplication::focusWidget());
    }
}

TEST_F(BoardKeyboard, APopupShownAgainStartsInItsListWithTheFocusShown)
{
    TPopupForm* popup = openFromKeyboard(main.BufferHighlight);
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ(static_cast<QWidget*>(main.BufferBox), QApplication::focusWidget());
    // Opened by a key: the list shows its focus without waiting for a Tab.
    EXPECT_TRUE(popup->testAttribute(Qt::WA_KeyboardFocusChange));
    auto* done = dynamic_cast<QWidget*>(popup->findComponent("DoneButton"));
    ASSERT_NE(nullptr, done);
    done->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Escape);
    ASSERT_FALSE(popup->isVisible());
    ASSERT_TRUE(tests::runUntil([&] { return QApplication::focusWidget() == main.BufferHighlight; }));

    press(Qt::Key_Return);
    ASSERT_TRUE(tests::waitForActive(popup));
    EXPECT_EQ(static_cast<QWidget*>(main.BufferBox), QApplication::focusWidget())
        << "the focus stayed on the button that closed it";
}

TEST_F(BoardKeyboard, FocusThatAKeyBringsBackWithTheWindowShowsItsMark)
{
    TBoardHighlight* first = main.BufferHighlight;
    first->setFocus(Qt::ActiveWindowFocusReason);
    tests::settle();
    ASSERT_FALSE(first->ShowsFocusMark());
    // The installed cards, closed with Esc: the main window comes back with the circle focused.
    TPCIForm* cards = main.SetSup->PCIForm();
    ASSERT_NE(nullptr, cards);
    cards->show();
    cards->activateWindow();
    ASSERT_TRUE(tests::waitForActive(cards));
    press(Qt::Key_Escape);
    main.activateWindow();
    ASSERT_TRUE(tests::waitForActive(&main));
    ASSERT_TRUE(tests::runUntil([&] { return QApplication::focusWidget() == first; }));
    EXPECT_TRUE(TBoardHighlight::KeyboardInUse());
    EXPECT_TRUE(first->ShowsFocusMark());
}

// The windows besides the main one, as the keyboard finds them: shown, active, and one of their controls.
struct WindowControl {
    const char* name;
    tk::Form* (*window)(TMainForm&);
    const char* control;
};

void PrintTo(const WindowControl& c, std::ostream* os) { *os << c.name; }

tk::Form* helpWindow(TMainForm& main) { return main.SetSup->HelpForm(); }
tk::Form* techWindow(TMainForm& main) { return main.SetSup->TechForm(); }
tk::Form* cardsWindow(TMainForm& main) { return main.SetSup->PCIForm(); }
// The resistor option's window, opened from its circle: its panel holds a text, and so does the window.
tk::Form* resistorWindow(TMainForm& main)
{
    main.resistorHighlight->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    return main.resistorHighlight->Popup();
}

class KeyboardWindows : public BoardKeyboard, public ::testing::WithParamInterface<WindowControl> {
protected:
    // The window brought up and active, and the control named in it.
    QWidget* open(const WindowControl& c)
    {
        tk::Form* window = c.window(main);
        if (!window) return nullptr;
        window->bringBack();
        if (!tests::waitForActive(window)) return nullptr;
        const QString name = QString::fromLatin1(c.control);
        if (auto* control = dynamic_cast<QWidget*>(window->findComponent(name))) return control;
        if (auto* control = window->findChild<QWidget*>(name)) return control;
        // The panel of an option's window is the main form's, lent to it.
        return dynamic_cast<QWidget*>(main.findComponent(name));
    }
};

class EnterOnClose : public KeyboardWindows {};

TEST_P(EnterOnClose, PressesTheFocusedButton)
{
    QWidget* close = open(GetParam());
    ASSERT_NE(nullptr, close);
    close->setFocus(Qt::TabFocusReason);
    tests::settle();
    ASSERT_EQ(close, QApplication::focusWidget());

    press(Qt::Key_Return);

    EXPECT_FALSE(close->window()->isVisible()) << "Enter did not press Close";
}

INSTANTIATE_TEST_SUITE_P(SupportWindows, EnterOnClose,
                         ::testing::Values(WindowControl{"TechnicalSupport", techWindow, "CloseButton"},
                                           WindowControl{"InstalledCards", cardsWindow, "CloseButton"}),
                         [](const ::testing::TestParamInfo<WindowControl>& row) {
                             return std::string(row.param.name);
                         });

TEST_F(BoardKeyboard, EnterPressesTheFocusedButtonBeforeTheWindowsDefault)
{
    // The help window's default button is Start; with the focus on a button of the option's
    // window opened from it, Enter must press that one.
    tk::Form* help = main.SetSup->HelpForm();
    help->bringBack();
    ASSERT_TRUE(tests::waitForActive(help));
    auto* start = dynamic_cast<tk::Button*>(help->findComponent("StartButton"));
    ASSERT_NE(nullptr, start);
    ASSERT_TRUE(start->isDefault());
    int clicks = 0;
    tk::Button other(nullptr, help->client());
    other.setGeometry(0, 0, 20, 20);
    other.show();
    other.OnClick = [&](tk::Component*) { ++clicks; };
    other.setFocus(Qt::TabFocusReason);
    tests::settle();

    press(Qt::Key_Return);
    EXPECT_EQ(1, clicks);
    EXPECT_TRUE(help->isVisible()) << "Enter pressed the default button, not the focused one";

    // The keypad's Enter as well: here no window of ours presses the focused button for it.
    press(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(2, clicks) << "the keypad's Enter did not press the focused button";
    EXPECT_TRUE(help->isVisible()) << "the keypad's Enter pressed the default button, not the focused one";
}

// The menu open on the screen, once one has opened.
QMenu* openMenu()
{
    if (!tests::runUntil([] { return QApplication::activePopupWidget() != nullptr; })) return nullptr;
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// F10 opens File with its first entry highlighted, as Alt+F does: Enter runs it.
TEST_F(BoardKeyboard, F10OpensTheFirstMenuOfTheBarWithItsFirstEntryHighlighted)
{
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_F10, Qt::NoModifier}, std::pair{Qt::Key_F, Qt::AltModifier}}) {
        SCOPED_TRACE(QKeySequence(key | modifiers).toString().toStdString());
        focusByTab(main.IEN1Highlight);
        press(key, modifiers);
        QMenu* menu = openMenu();
        ASSERT_NE(nullptr, menu);
        EXPECT_EQ("&File", menu->menuAction()->text().toStdString());
        ASSERT_NE(nullptr, menu->activeAction()) << "no entry highlighted";
        EXPECT_EQ(menu->actions().first(), menu->activeAction());
        press(Qt::Key_Escape);
        press(Qt::Key_Escape);
        EXPECT_EQ(nullptr, QApplication::activePopupWidget());
    }
    focusByTab(main.IEN1Highlight);
    press(Qt::Key_F10);
    ASSERT_NE(nullptr, openMenu());
    press(Qt::Key_Return);
    ASSERT_NE(nullptr, main.SetSup->PCIForm());
    EXPECT_TRUE(main.SetSup->PCIForm()->isVisible()) << "Enter did not run the first entry";
}

// In an option's window, which has no menu bar, Alt and a menu's letter open the main window's menu;
// the list that has the focus neither takes the letter as a choice nor leaves a hidden row current.
TEST_F(BoardKeyboard, AltAndAMenusLetterInAPopupOpenTheMainWindowsMenu)
{
    const struct {
        Qt::Key letter;
        const char* menu;
    } menus[] = {{Qt::Key_F, "&File"}, {Qt::Key_S, "&Settings"}, {Qt::Key_H, "&Help"}};
    TPopupForm* popup = openFromKeyboard(main.BufferHighlight);
    ASSERT_NE(nullptr, popup);
    ASSERT_EQ(static_cast<QWidget*>(main.BufferBox), QApplication::focusWidget());
    const QString choice = main.BufferBox->currentText();
    for (const auto& m : menus) {
        SCOPED_TRACE(m.menu);
        press(m.letter, Qt::AltModifier);
        QMenu* menu = openMenu();
        ASSERT_NE(nullptr, menu);
        EXPECT_EQ(m.menu, menu->menuAction()->text().toStdString());
        EXPECT_EQ(menu->actions().first(), menu->activeAction());
        EXPECT_EQ(choice, main.BufferBox->currentText());
        EXPECT_FALSE(main.BufferBox->view()->currentIndex().isValid()) << "a hidden row of the list is current";

        press(Qt::Key_Escape);
        ASSERT_TRUE(tests::runUntil([] { return QApplication::activePopupWidget() == nullptr; }));
        EXPECT_TRUE(popup->isVisible());
        EXPECT_EQ(static_cast<QWidget*>(main.BufferBox), QApplication::focusWidget());
    }
}

// The windows without a menu bar of their own, active: Alt+F there opens the main window's File menu,
// and Enter runs its first entry (the installed cards), as the same keys do in the main window.
class AltFInAnotherWindow : public KeyboardWindows {};

TEST_P(AltFInAnotherWindow, OpensTheMainWindowsFileMenuAndEnterRunsItsFirstEntry)
{
    QWidget* control = open(GetParam());
    ASSERT_NE(nullptr, control);
    control->setFocus(Qt::TabFocusReason);
    tests::settle();
    press(Qt::Key_F, Qt::AltModifier);
    QMenu* menu = openMenu();
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ("&File", menu->menuAction()->text().toStdString());
    press(Qt::Key_Return);
    ASSERT_NE(nullptr, main.SetSup->PCIForm());
    EXPECT_TRUE(tests::runUntil([&] { return main.SetSup->PCIForm()->isVisible(); }));
}

INSTANTIATE_TEST_SUITE_P(WithoutAMenuBar, AltFInAnotherWindow,
                         ::testing::Values(WindowControl{"TechnicalSupportText", techWindow, "TechMemo"},
                                           WindowControl{"TechnicalSupportClose", techWindow, "CloseButton"},
                                           WindowControl{"HelpText", helpWindow, "HelpRich"}),
                         [](const ::testing::TestParamInfo<WindowControl>& row) {
                             return std::string(row.param.name);
                         });

// A window opened from the menu bar by the keyboard, closed again: the main window comes back with the
// focus where it was before the menu was used, not on the bar.
struct MenuWindowCase {
    const char* name;
    Qt::Key menuLetter;
    Qt::Key entryKey;
    tk::Form* (*window)(TMainForm&);
    bool circleFocused; // a circle had the focus before the menu; else nothing had, and the first circle takes it
};

void PrintTo(const MenuWindowCase& c, std::ostream* os) { *os << c.name; }

class FromTheMenuBar : public BoardKeyboard, public ::testing::WithParamInterface<MenuWindowCase> {};

TEST_P(FromTheMenuBar, ClosingTheWindowGivesTheFocusBackToWhereItWasBeforeTheMenu)
{
    const MenuWindowCase& c = GetParam();
    focusByTab(main.IEN1Highlight);
    if (!c.circleFocused) {
        main.IEN1Highlight->clearFocus();
        ASSERT_EQ(nullptr, main.focusWidget());
    }
    QWidget* expected = c.circleFocused ? main.IEN1Highlight : main.BufferHighlight;
    press(c.menuLetter, Qt::AltModifier);
    ASSERT_NE(nullptr, openMenu());
    press(c.entryKey);
    tk::Form* window = c.window(main);
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(tests::waitForActive(window));

    press(Qt::Key_Escape);
    ASSERT_FALSE(window->isVisible());
    main.activateWindow();
    ASSERT_TRUE(tests::waitForActive(&main));
    EXPECT_EQ(expected, QApplication::focusWidget());
    EXPECT_EQ(expected, main.focusWidget());
}

INSTANTIATE_TEST_SUITE_P(
    TechnicalSupportAndCards, FromTheMenuBar,
    ::testing::Values(MenuWindowCase{"TechnicalSupport", Qt::Key_H, Qt::Key_T, techWindow, true},
                      MenuWindowCase{"InstalledCards", Qt::Key_F, Qt::Key_Return, cardsWindow, true},
                      MenuWindowCase{"TechnicalSupportNoFocusBefore", Qt::Key_H, Qt::Key_T, techWindow, false},
                      MenuWindowCase{"InstalledCardsNoFocusBefore", Qt::Key_F, Qt::Key_Return, cardsWindow, false}),
    [](const ::testing::TestParamInfo<MenuWindowCase>& row) { return std::string(row.param.name); });

TEST_F(BoardKeyboard, TheMenuBarHasAName)
{
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(main.menuBar());
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(QAccessible::MenuBar, bar->role());
    EXPECT_FALSE(bar->text(QAccessible::Name).isEmpty());
}

// The caret's place in either kind of text box.
int caretOf(QWidget* text)
{
    if (auto* rich = qobject_cast<QTextEdit*>(text)) return rich->textCursor().position();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(text)) return plain->textCursor().position();
    return -1;
}

QString textOf(QWidget* text)
{
    if (auto* rich = qobject_cast<QTextEdit*>(text)) return rich->toPlainText();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(text)) return plain->toPlainText();
    return {};
}

class ReadOnlyText : public KeyboardWindows {};

TEST_P(ReadOnlyText, HasACaretAtTheStartThatDownMovesAndLeavesTheTextAlone)
{
    QWidget* text = open(GetParam());
    ASSERT_NE(nullptr, text);
    const QString before = textOf(text);
    ASSERT_FALSE(before.isEmpty());
    EXPECT_EQ(0, caretOf(text));
    text->setFocus(Qt::TabFocusReason);
    tests::settle();

    press(Qt::Key_Down);
    const int down = caretOf(text);
    EXPECT_GT(down, 0) << "Down did not move the caret";
    press(Qt::Key_A);
    press(Qt::Key_Delete);
    EXPECT_EQ(before, textOf(text));
    press(Qt::Key_Up);
    EXPECT_LT(caretOf(text), down);
}

const WindowControl kTexts[] = {
    {"Help", helpWindow, "HelpRich"},
    {"TechnicalSupport", techWindow, "TechMemo"},
    {"OptionExplanation", resistorWindow, "StatusMemo"},
    {"ResistorPanel", resistorWindow, "Memo1"},
};

INSTANTIATE_TEST_SUITE_P(EveryText, ReadOnlyText, ::testing::ValuesIn(kTexts),
                         [](const ::testing::TestParamInfo<WindowControl>& row) {
                             return std::string(row.param.name);
                         });

// How a window goes away: closed by the user with Esc (its Close button) or the close box, or hidden
// with the minimised main window; opened again, a window the user closed starts as at its first
// opening, and one that only went with the main window comes back as the user left it.
enum class Away { Esc, CloseBox, WithTheMainWindow };

struct ReopenCase {
    const char* name;
    tk::Form* (*window)(TMainForm&);
    const char* text;
    Away away;
};

void PrintTo(const ReopenCase& c, std::ostream* os) { *os << c.name; }

class OpenedAgain : public BoardKeyboard, public ::testing::WithParamInterface<ReopenCase> {};

TEST_P(OpenedAgain, StartsAsAtItsFirstOpeningOnceTheUserClosedIt)
{
    const ReopenCase& c = GetParam();
    tk::Form* window = c.window(main);
    ASSERT_NE(nullptr, window);
    window->bringBack();
    ASSERT_TRUE(tests::waitForActive(window));
    QWidget* first = QApplication::focusWidget();
    ASSERT_NE(nullptr, first);
    auto* text = dynamic_cast<QWidget*>(window->findComponent(QString::fromLatin1(c.text)));
    ASSERT_NE(nullptr, text);
    ASSERT_NE(first, text) << "the window opened with the focus on its text already";
    text->setFocus(Qt::TabFocusReason);
    press(Qt::Key_End, Qt::ControlModifier);
    const int left = caretOf(text);
    ASSERT_GT(left, 0);

    switch (c.away) {
    case Away::Esc: press(Qt::Key_Escape); break;
    case Away::CloseBox: window->close(); break;
    case Away::WithTheMainWindow: window->hide(); break;
    }
    ASSERT_FALSE(window->isVisible());
    main.activateWindow();
    ASSERT_TRUE(tests::waitForActive(&main));
    window->bringBack();
    ASSERT_TRUE(tests::waitForActive(window));

    const bool closedByUser = c.away != Away::WithTheMainWindow;
    EXPECT_EQ(closedByUser ? 0 : left, caretOf(text));
    EXPECT_EQ(closedByUser ? first : text, QApplication::focusWidget());
}

INSTANTIATE_TEST_SUITE_P(
    TechnicalSupportAndCards, OpenedAgain,
    ::testing::Values(ReopenCase{"TechnicalSupportEsc", techWindow, "TechMemo", Away::Esc},
                      ReopenCase{"TechnicalSupportCloseBox", techWindow, "TechMemo", Away::CloseBox},
                      ReopenCase{"InstalledCardsEsc", cardsWindow, "PCIMemo", Away::Esc},
                      ReopenCase{"InstalledCardsCloseBox", cardsWindow, "PCIMemo", Away::CloseBox},
                      ReopenCase{"InstalledCardsWithTheMainWindow", cardsWindow, "PCIMemo", Away::WithTheMainWindow}),
    [](const ::testing::TestParamInfo<ReopenCase>& row) { return std::string(row.param.name); });

class FocusMark : public KeyboardWindows {};

// What the control looks like with the focus, and without it once the focus has gone elsewhere
// in its window: a focused control must look otherwise.
TEST_P(FocusMark, ShowsWhereTheFocusIsFromTheStart)
{
    QWidget* control = open(GetParam());
    ASSERT_NE(nullptr, control);
    // As the window opens: the focus comes with the activation, no key has moved it yet.
    control->setFocus(Qt::ActiveWindowFocusReason);
    tests::settle();
    ASSERT_EQ(control, QApplication::focusWidget());
    QImage focused = control->grab().toImage();

    control->clearFocus();
    tests::settle();
    ASSERT_NE(control, QApplication::focusWidget());
    QImage unfocused = control->grab().toImage();
    // A text box's mark is its frame, which holds steady where its caret blinks: the inside is left out.
    if (auto* box = qobject_cast<QAbstractScrollArea*>(control)) {
        const QRect inside =
            box->frameRect().adjusted(box->frameWidth(), box->frameWidth(), -box->frameWidth(), -box->frameWidth());
        for (QImage* shot : {&focused, &unfocused}) {
            QPainter painter(shot);
            painter.fillRect(inside, Qt::black);
        }
    }

    EXPECT_NE(focused, unfocused) << GetParam().control << " shows no focus mark";
}

const WindowControl kFocusable[] = {
    {"HelpStart", helpWindow, "StartButton"},
    {"HelpText", helpWindow, "HelpRich"},
    {"TechnicalSupportClose", techWindow, "CloseButton"},
    {"TechnicalSupportText", techWindow, "TechMemo"},
    {"InstalledCardsClose", cardsWindow, "CloseButton"},
    {"InstalledCardsText", cardsWindow, "PCIMemo"},
    {"OptionExplanation", resistorWindow, "StatusMemo"},
    {"ResistorPanelText", resistorWindow, "Memo1"},
};

INSTANTIATE_TEST_SUITE_P(EveryControl, FocusMark, ::testing::ValuesIn(kFocusable),
                         [](const ::testing::TestParamInfo<WindowControl>& row) {
                             return std::string(row.param.name);
                         });

} // namespace
