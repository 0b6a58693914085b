// The drop-down list from the keyboard: a row chosen in the open drop-down is the list's choice,
// the closed list has no current row for a screen reader to read as focused, and keys with Alt,
// Ctrl or Meta are left to the window.
#include "toolkit/StdCtrls.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QTest>
#include <QWidget>
#include <string>

namespace {

class DropDownList : public ::testing::Test {
protected:
    void SetUp() override
    {
        list.addItems({"Disabled", "Programmable", "Always Enabled"});
        list.setItemIndex(0);
        list.OnChange = [this](tk::Component*) { ++changes; };
        list.setGeometry(10, 10, 150, 22);
        window.resize(200, 100);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(tests::waitForActive(&window));
        list.setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(list.hasFocus());
    }

    void open()
    {
        QTest::keyClick(&list, Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(tests::runUntil([this] { return list.view()->isVisible(); }));
    }

    // Once the keys' events are through: a row made current behind the user's back goes after them.
    bool noHiddenRow()
    {
        tests::settle();
        return !list.view()->isVisible() && !list.view()->currentIndex().isValid();
    }

    QWidget window;
    tk::ComboBox list{nullptr, &window};
    int changes = 0;
};

TEST_F(DropDownList, EnterInTheOpenDropDownChoosesItsRow)
{
    for (Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(QKeySequence(enter).toString().toStdString());
        list.setItemIndex(0);
        changes = 0;
        open();
        QTest::keyClick(list.view(), Qt::Key_Down);
        QTest::keyClick(list.view(), enter);

        EXPECT_EQ("Programmable", list.currentText().toStdString());
        EXPECT_EQ(1, changes);
        EXPECT_TRUE(noHiddenRow());
    }
}

TEST_F(DropDownList, EscInTheOpenDropDownKeepsTheChoice)
{
    open();
    QTest::keyClick(list.view(), Qt::Key_Down);
    QTest::keyClick(list.view(), Qt::Key_Escape);

    EXPECT_EQ("Disabled", list.currentText().toStdString());
    EXPECT_EQ(0, changes);
    EXPECT_TRUE(noHiddenRow());
}

TEST_F(DropDownList, ALetterInTheClosedListChoosesARowAndLeavesNoneCurrent)
{
    QTest::keyClick(&list, Qt::Key_P);

    EXPECT_EQ("Programmable", list.currentText().toStdString());
    EXPECT_EQ(1, changes);
    EXPECT_TRUE(noHiddenRow());
}

// What a letter with Alt, Ctrl or Meta means is the window's: the list neither searches with it nor
// takes it.
TEST_F(DropDownList, LettersWithCommandKeysAreLeftToTheWindow)
{
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{Qt::Key_A, Qt::AltModifier},
                {Qt::Key_P, Qt::AltModifier},
                {Qt::Key_P, Qt::ControlModifier},
                {Qt::Key_A, Qt::MetaModifier}};
    for (const auto& k : keys) {
        SCOPED_TRACE(QKeySequence(k.key | k.modifiers).toString().toStdString());
        QKeyEvent press(QEvent::KeyPress, k.key, k.modifiers, QKeySequence(k.key).toString().toLower());
        QCoreApplication::sendEvent(&list, &press);
        EXPECT_FALSE(press.isAccepted());
        EXPECT_EQ("Disabled", list.currentText().toStdString());
        EXPECT_EQ(0, changes);
        EXPECT_TRUE(noHiddenRow());
    }
}

} // namespace
