// The keys a desktop user tries first: Ctrl+Q does what "&Exit" does, F1 what "H&ow to use this program" does,
// with the captions as the layout has them and the keys shown beside them.
#include "tests/support/MainWindow.h"
#include "toolkit/Menu.h"

#include <QAction>
#include <QKeySequence>
#include <QTest>

namespace {

using tests::runUntil;
using MainWindow = tests::MainWindowTest;

TEST_F(MainWindow, CtrlQAndF1ChooseExitAndHowToUseWithTheirCaptionsUnchanged)
{
    showAndSetUpPastTheHelp();
    main.activateWindow();
    ASSERT_TRUE(tests::waitForActive(&main));
    EXPECT_EQ(main.Exit2->Caption(), "&Exit");
    EXPECT_EQ(main.Howtousethisprogram1->Caption(), "H&ow to use this program");
    // What the menu draws beside the caption.
    EXPECT_EQ(main.Exit2->action()->shortcut(), QKeySequence("Ctrl+Q"));
    EXPECT_EQ(main.Howtousethisprogram1->action()->shortcut(), QKeySequence("F1"));

    THelpForm* help = main.SetSup->HelpForm();
    ASSERT_FALSE(help->isVisible());
    QTest::keyClick(&main, Qt::Key_F1);
    EXPECT_TRUE(runUntil([&] { return help->isVisible(); })) << "F1 did not show the help";

    help->close();
    main.activateWindow();
    ASSERT_TRUE(tests::waitForActive(&main));
    QTest::keyClick(&main, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(runUntil([&] { return !main.isVisible(); })) << "Ctrl+Q did not close the window";
}

} // namespace
