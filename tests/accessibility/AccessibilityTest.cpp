// What a screen reader learns of the self-drawn controls of the main window.
#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/PopupForm.h"
#include "SetupCtrls/ThreeJumper.h"
#include "template/MainForm.h"
#include "toolkit/StdCtrls.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

struct SpokenCircle {
    TBoardHighlight* TMainForm::*circle;
    const char* name;
    const char* description;
};

// In the layout's order; the five interrupt circles name their port's jumpers from left to right.
const SpokenCircle kSpokenCircles[] = {
    {&TMainForm::BufferHighlight, "Buffer Enable, BEN/TST",
     "The BEN/TST jumper: in BEN the I/O buffers are always enabled, in TST the program enables them."},
    {&TMainForm::IEN0Highlight, "Interrupt Enable, IEN0/INP0", "The IEN0/INP0 jumper: interrupts of port 0."},
    {&TMainForm::resistorHighlight, "Resistor pull Up/Down, resistor networks",
     "The resistor networks beside the bracket that pull unused inputs HI; reading LO needs a modification."},
    {&TMainForm::IEN1Highlight, "Interrupt Enable, IEN1/INP1", "The IEN1/INP1 jumper: interrupts of port 1."},
    {&TMainForm::IEN3Highlight, "Interrupt Enable, IEN2/INP2", "The IEN2/INP2 jumper: interrupts of port 2."},
    {&TMainForm::IEN4Highlight, "Interrupt Enable, IEN3/INP3", "The IEN3/INP3 jumper: interrupts of port 3."},
    {&TMainForm::BoardHighlight1, "Interrupt Enable, IEN4/INP4", "The IEN4/INP4 jumper: interrupts of port 4."},
};

// A two-state control whose state a screen reader says: Qt's bridge has no toggle button, and Orca
// says no state of a push button.
TEST(Accessibility, EveryCircleIsACheckBoxNamedAndDescribedByItsLayout)
{
    TMainForm form;
    for (const SpokenCircle& c : kSpokenCircles) {
        QAccessibleInterface* circle = QAccessible::queryAccessibleInterface(form.*c.circle);
        ASSERT_NE(circle, nullptr);
        EXPECT_EQ(QAccessible::CheckBox, circle->role()) << c.name;
        EXPECT_TRUE(circle->state().checkable) << c.name;
        EXPECT_EQ(c.name, circle->text(QAccessible::Name));
        EXPECT_EQ(c.description, circle->text(QAccessible::Description));
        EXPECT_TRUE(circle->state().focusable) << c.name;
    }
}

TEST(Accessibility, ACircleWithoutNamesFromItsLayoutIsNamedForItsOption)
{
    QWidget board;
    TBoardHighlight plain(nullptr, &board);
    plain.setTitle("&Port Mode");
    QAccessibleInterface* circle = QAccessible::queryAccessibleInterface(&plain);
    EXPECT_EQ("Port Mode", circle->text(QAccessible::Name));
    EXPECT_EQ("Shows this option's settings; pressing it keeps them open.", circle->text(QAccessible::Description));
}

TEST(Accessibility, EachDropDownListIsLabelledByItsOptionsTitle)
{
    TMainForm form;
    const struct {
        QWidget* list;
        const char* label;
    } lists[] = {{form.BufferBox, "Buffer Enable"}, {form.IBox, "Interrupt Enable"}};
    for (const auto& l : lists) {
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(l.list);
        ASSERT_NE(nullptr, list);
        QStringList labels;
        for (const auto& [other, relation] : list->relations(QAccessible::Label))
            labels << other->text(QAccessible::Name);
        EXPECT_EQ(QStringList{l.label}, labels);
    }
}

// What Qt tells a screen reader, as it tells it: the kind of each notice and the object it is about.
class HeardNotices {
public:
    HeardNotices()
    {
        previous_ = QAccessible::installUpdateHandler(&HeardNotices::hear);
        current_ = this;
    }
    ~HeardNotices()
    {
        QAccessible::installUpdateHandler(previous_);
        current_ = nullptr;
    }
    int count(QAccessible::Event type, const QObject* about) const
    {
        return int(std::count(notices_.begin(), notices_.end(), std::make_pair(type, about)));
    }
    int countFrom(std::size_t first, QAccessible::Event type, const QObject* about) const
    {
        return int(std::count(notices_.begin() + std::ptrdiff_t(std::min(first, notices_.size())), notices_.end(),
                              std::make_pair(type, about)));
    }
    std::size_t size() const { return notices_.size(); }

private:
    static void hear(QAccessibleEvent* event)
    {
        if (current_) current_->notices_.emplace_back(event->type(), event->object());
    }
    static inline HeardNotices* current_ = nullptr;
    QAccessible::UpdateHandler previous_ = nullptr;
    std::vector<std::pair<QAccessible::Event, const QObject*>> notices_;
};

QString textOf(QAccessibleInterface* list)
{
    QAccessibleTextInterface* text = list->textInterface();
    return text ? text->text(0, text->characterCount()) : QStringLiteral("(no text)");
}

// A screen reader reads a closed list's choice as its value, from the list's text: the choice made in
// the drop-down with Alt+Down, Down and Enter is there as the focus comes back to the list. Qt 6.4
// sends a changed description with the list itself where the text belongs, which Orca logs as an
// error: the description never changes.
TEST(AccessibilityOnTheBus, TheChoiceMadeInTheDropDownIsTheListsTextAsTheFocusComesBack)
{
    TMainForm form;
    tk::ComboBox* list = form.BufferBox;
    list->setItemIndex(0);
    QWidget* popup = list->window();
    popup->show();
    popup->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(popup));
    // Qt tells only while a screen reader listens: on an X server, with the accessibility bus up.
    ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000)) << "no accessibility bus";
    HeardNotices heard;
    list->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(list->hasFocus());
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(QAccessible::ComboBox, box->role());
    EXPECT_EQ("Always Enabled", textOf(box).toStdString());
    EXPECT_EQ("Always Enabled", box->text(QAccessible::Value).toStdString());

    QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->view()->isVisible(); }));
    EXPECT_TRUE(box->state().expanded);
    QTest::keyClick(list->view(), Qt::Key_Down);
    const std::size_t beforeEnter = heard.size();
    QTest::keyClick(list->view(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->view()->isVisible() && list->hasFocus(); }));
    QCoreApplication::processEvents();

    EXPECT_EQ("Software Tristated", textOf(box).toStdString());
    EXPECT_EQ("Software Tristated", box->text(QAccessible::Value).toStdString());
    EXPECT_FALSE(box->state().expanded);
    EXPECT_EQ(1, heard.countFrom(beforeEnter, QAccessible::ValueChanged, list)) << "the choice was not told once";
    EXPECT_EQ(1, heard.countFrom(beforeEnter, QAccessible::Focus, list)) << "the focus coming back was not told once";
    EXPECT_EQ(0, heard.count(QAccessible::DescriptionChanged, list));
    EXPECT_EQ(0, heard.count(QAccessible::NameChanged, list));
    EXPECT_EQ(QString(), box->text(QAccessible::Description));
}

// The list's label, role and press action are those of Qt's own list; its one child the drop-down's rows.
TEST(Accessibility, AListOpensAndClosesByItsPressActionAndHoldsItsRows)
{
    TMainForm form;
    tk::ComboBox* list = form.IBox;
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(nullptr, box);
    ASSERT_EQ(1, box->childCount());
    QAccessibleInterface* rows = box->child(0);
    ASSERT_NE(nullptr, rows);
    EXPECT_EQ(list->view(), rows->object());
    EXPECT_EQ(0, box->indexOfChild(rows));
    EXPECT_EQ(3, rows->childCount());
    list->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    box->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(list->view()->isVisible());
    box->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(list->view()->isVisible());
}

TEST(Accessibility, PressingACirclePinsItsPopup)
{
    TMainForm form;
    QAccessibleInterface* circle = QAccessible::queryAccessibleInterface(form.BufferHighlight);
    ASSERT_NE(circle, nullptr);
    EXPECT_FALSE(circle->state().checked);

    circle->actionInterface()->doAction(QAccessibleActionInterface::pressAction());

    EXPECT_TRUE(form.BufferHighlight->Pinned());
    EXPECT_TRUE(circle->state().checked);

    // Checked says that the popup is pinned and shown: once closed, it is not.
    ASSERT_NE(form.BufferHighlight->Popup(), nullptr);
    form.BufferHighlight->Popup()->close();
    EXPECT_FALSE(circle->state().checked);
}

TEST(Accessibility, JumperNamesItsPositionInWordsAndPressingStepsIt)
{
    TMainForm form;
    QAccessibleInterface* jumper = QAccessible::queryAccessibleInterface(form.IJumper);
    ASSERT_NE(jumper, nullptr);
    EXPECT_EQ(jumper->role(), QAccessible::Button);
    const struct {
        TJumperState state;
        const char* words;
    } positions[] = {
        {jsOpen, "No jumper fitted"},
        {jsLeft, "Jumper on the first and middle pins"},
        {jsRight, "Jumper on the middle and last pins"},
    };
    for (const auto& position : positions) {
        form.IJumper->setJumperState(position.state);
        EXPECT_EQ(jumper->text(QAccessible::Name), position.words);
    }

    form.IJumper->setJumperState(jsOpen);
    jumper->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(form.IJumper->JumperState(), jsLeft);
    EXPECT_EQ(form.IBox->currentText(), "Programmable"); // the click handler followed
}

// Qt reads the current row of a list's hidden drop-down as focused: once the list has been open,
// a screen reader would find it beside the real focus.
TEST(Accessibility, AClosedListHasNoRowThatReadsAsFocused)
{
    TMainForm form;
    tk::ComboBox* list = form.IBox;
    list->showPopup();
    ASSERT_TRUE(list->view()->currentIndex().isValid());
    list->hidePopup();
    QCoreApplication::processEvents();

    EXPECT_FALSE(list->view()->currentIndex().isValid());
    QAccessibleInterface* rows = QAccessible::queryAccessibleInterface(list->view());
    ASSERT_NE(nullptr, rows);
    for (int i = 0; i < rows->childCount(); ++i)
        EXPECT_FALSE(rows->child(i)->state().focused) << rows->child(i)->text(QAccessible::Name).toStdString();
    // Opened again, it starts at the chosen row.
    list->setItemIndex(1);
    list->showPopup();
    EXPECT_EQ(1, list->view()->currentIndex().row());
    list->hidePopup();
}

// Lines added to a read-only text keep the caret at its start, where a screen reader starts reading.
TEST(Accessibility, LinesAddedToAReadOnlyTextLeaveItsCaretAtTheStart)
{
    QWidget window;
    tk::Memo memo(nullptr, &window);
    tk::setReadOnlyText(&memo);
    for (const char* line : {"MZ-Quad", "Base Address: 1C000", "MZ-Trio", "Base Address: 1D000"}) memo.addLine(line);
    EXPECT_EQ(0, memo.textCursor().position());
    QAccessibleInterface* text = QAccessible::queryAccessibleInterface(&memo);
    ASSERT_NE(nullptr, text->textInterface());
    EXPECT_EQ(0, text->textInterface()->cursorPosition());
    EXPECT_TRUE(text->state().readOnly);
    EXPECT_TRUE(memo.textInteractionFlags() & Qt::TextSelectableByKeyboard);
}

} // namespace
