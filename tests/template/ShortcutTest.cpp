// The keys a desktop user tries first: Ctrl+Q does what "&Exit" does, F1 what "H&ow to use this program" does,
// with the captions as the layout has them and the keys shown beside them, from whichever of the program's windows
// has the focus.
#include "tests/support/MainWindow.h"
#include "toolkit/Menu.h"

#include <QAction>
#include <QKeySequence>
#include <QTest>

#include <functional>
#include <ostream>

namespace {

using tests::runUntil;
using MainWindow = tests::MainWindowTest;

TPopupForm* openPopupOf(TBoardHighlight* circle) { return tests::MainWindow::openPopup(circle); }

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

// Another of the program's windows, opened and active, the keyboard's focus in it.
struct OtherWindowCase {
    const char* name;
    std::function<QWidget*(TMainForm&)> open;
};

void PrintTo(const OtherWindowCase& c, std::ostream* out) { *out << c.name; }

class KeysFromAnotherWindow : public tests::MainWindowTest, public ::testing::WithParamInterface<OtherWindowCase> {
protected:
    void activate(QWidget* window)
    {
        window->activateWindow();
        ASSERT_TRUE(tests::waitForActive(window));
    }
};

const OtherWindowCase kOtherWindows[] = {
    {"ThePinnedPopup", [](TMainForm& main) { return static_cast<QWidget*>(openPopupOf(main.BufferHighlight)); }},
    {"TechnicalSupport",
     [](TMainForm& main) {
         main.TechnicalSupport1->Click();
         return static_cast<QWidget*>(main.SetSup->TechForm());
     }},
    {"InstalledCards",
     [](TMainForm& main) {
         main.SetSup->DisplayPCIClick(nullptr);
         return static_cast<QWidget*>(main.SetSup->PCIForm());
     }},
};

TEST_P(KeysFromAnotherWindow, F1ShowsTheHelpAndCtrlQEndsTheProgram)
{
    showAndSetUpPastTheHelp();
    QWidget* window = GetParam().open(main);
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(runUntil([&] { return window->isVisible(); }));
    activate(window);
    THelpForm* help = main.SetSup->HelpForm();
    ASSERT_FALSE(help->isVisible());
    // Keys go where the keyboard sends them: to the widget that has the focus, or else the active window.
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_F1);
    EXPECT_TRUE(runUntil([&] { return help->isVisible(); })) << "F1 did not show the help";

    activate(window);
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(runUntil([&] { return !main.isVisible(); })) << "Ctrl+Q did not close the main window";
}

INSTANTIATE_TEST_SUITE_P(Windows, KeysFromAnotherWindow, ::testing::ValuesIn(kOtherWindows),
                         [](const ::testing::TestParamInfo<OtherWindowCase>& param) { return param.param.name; });

TEST_F(MainWindow, CtrlQFromTheHelpWindowEndsTheProgram)
{
    showAndSetUp();
    THelpForm* help = main.SetSup->HelpForm();
    ASSERT_TRUE(runUntil([&] { return help->isVisible(); }));
    ASSERT_TRUE(tests::waitForActive(help));
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(runUntil([&] { return !main.isVisible(); })) << "Ctrl+Q did not close the main window";
}

} // namespace
