// The real main window for the tests of its handlers and of the set-up the supporter
// runs on it: shown as the program shows it, with the bus read from a fixture dump.
#pragma once

#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/PopupForm.h"
#include "SetupCtrls/SetupForms.h"
#include "SetupCtrls/SetupSupporter.h"
#include "template/MainForm.h"
#include "tests/supporter/EventLoop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <cstdlib>
#include <string>

namespace template_tests {

// The driver reads the variable at every scan, so a test may choose its dump at any time before one.
inline void useDump(const std::string& name)
{
    ::setenv("KELDRV_PCI_DUMP", (std::string(FIXTURE_DIR) + "/" + name).c_str(), 1);
}

// The control that Tab reaches first in the window, where the focus goes when it opens.
inline QWidget* firstInTabOrder(QWidget* window)
{
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->window() == window) return w;
    return nullptr;
}

class MainWindow : public ::testing::Test {
protected:
    // Shows the window and waits for the first idle moment's set-up.
    void showAndSetUp()
    {
        main.showMaximized();
        ASSERT_TRUE(supporter_tests::runLoopUntil([&] { return main.SetSup->HelpForm() != nullptr; }));
    }

    // As above, then waits for the help window's first showing and closes it, as a user
    // would before turning to the board: the help takes the activation when it opens.
    void showAndSetUpPastTheHelp()
    {
        showAndSetUp();
        THelpForm* help = main.SetSup->HelpForm();
        ASSERT_TRUE(supporter_tests::runLoopUntil([&] { return help->isVisible(); }));
        help->close();
    }

    // Opens and pins a circle's popup as a click on the circle does, and waits until it has the focus.
    TPopupForm* openPopup(TBoardHighlight* circle)
    {
        circle->MouseEnter(0);
        circle->Click();
        TPopupForm* popup = circle->Popup();
        EXPECT_NE(nullptr, popup);
        if (popup) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(popup));
        }
        return popup;
    }

    static bool waitForFocus(QWidget* widget)
    {
        return supporter_tests::runLoopUntil([widget] { return QApplication::focusWidget() == widget; });
    }

    TMainForm main;
};

} // namespace template_tests
