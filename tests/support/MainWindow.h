// The program's real main window for the tests of its layout, its handlers, its circles and the
// set-up the supporter runs on it: shown as the program shows it, or at a size and place a test
// chooses so the board stands where the test wants it.
#pragma once

#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/PopupForm.h"
#include "SetupCtrls/SetupForms.h"
#include "SetupCtrls/SetupSupporter.h"
#include "template/MainForm.h"
#include "tests/support/TestSupport.h"
#include "toolkit/Application.h"
#include "toolkit/Menu.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QTest>
#include <functional>
#include <memory>

namespace tests {

inline tk::MenuItem* topMenu(tk::MainMenu* menu, const QString& caption)
{
    for (tk::MenuItem* item : menu->items())
        if (item->Caption() == caption) return item;
    return nullptr;
}

inline tk::MenuItem* entryIn(tk::MainMenu* menu, const QString& kindCaption, const QString& title)
{
    if (tk::MenuItem* kind = topMenu(menu, kindCaption))
        for (tk::MenuItem* entry : kind->items())
            if (entry->Caption() == title) return entry;
    return nullptr;
}

// The control that Tab reaches first in the window, where the focus goes when it opens.
inline QWidget* firstInTabOrder(QWidget* window)
{
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->window() == window) return w;
    return nullptr;
}

class MainWindow {
public:
    struct Hidden {};
    // Created as the program creates it, with the supporter's set-up hooked to the first idle moment.
    explicit MainWindow(Hidden) : form(std::make_unique<TMainForm>()) {}

    // Shown at once without the supporter's deferred set-up (the idle handler is cleared), at a size
    // chosen so the board stands where a test wants it.
    explicit MainWindow(QSize size = {900, 750}, QPoint pos = {0, 400},
                        const std::function<void(TMainForm&)>& beforeShow = {})
    {
        // The cursor stays where an earlier test in this process left it, perhaps where a circle will be.
        QCursor::setPos(QPoint(0, 0));
        form = std::make_unique<TMainForm>();
        tk::Application::instance()->setOnIdle(nullptr);
        if (beforeShow) beforeShow(*form);
        form->setGeometry(QRect(pos, size));
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get())) ADD_FAILURE() << "main window never exposed";
        settle();
    }

    // Shows the window maximised, as the program does, and waits for the first idle moment's set-up.
    void showAndSetUp()
    {
        form->showMaximized();
        ASSERT_TRUE(runUntil([&] { return form->SetSup->HelpForm() != nullptr; }));
    }

    // As above, then waits for the help window's first showing and closes it, as a user
    // would before turning to the board: the help takes the activation when it opens.
    void showAndSetUpPastTheHelp()
    {
        showAndSetUp();
        THelpForm* help = form->SetSup->HelpForm();
        ASSERT_TRUE(runUntil([&] { return help->isVisible(); }));
        help->close();
    }

    // Opens and pins a circle's popup as a click on the circle does, and waits until it is active.
    static TPopupForm* openPopup(TBoardHighlight* circle)
    {
        circle->MouseEnter();
        circle->Click();
        TPopupForm* popup = circle->Popup();
        EXPECT_NE(nullptr, popup);
        if (popup) {
            EXPECT_TRUE(waitForActive(popup));
        }
        return popup;
    }

    static bool waitForFocus(QWidget* widget)
    {
        return runUntil([widget] { return QApplication::focusWidget() == widget; });
    }

    TBoardImage* board() const { return form->BoardImage1; }
    tk::MenuItem* entry(const QString& title) const { return entryIn(form->MainMenu1, "&Settings", title); }
    // A point of the main window away from the board, the circles and the popups.
    QPoint elsewhere() const { return form->client()->mapToGlobal(QPoint(4, 4)); }
    // The group's popup, whichever circle owns it.
    static TPopupForm* popupOf(const TBoardHighlight* circle)
    {
        for (TBoardHighlight* member : circle->group())
            if (member->Popup()) return member->Popup();
        return nullptr;
    }

    std::unique_ptr<TMainForm> form;
};

// The window as a GoogleTest fixture: created hidden, so each test shows it as it needs.
class MainWindowTest : public ::testing::Test {
protected:
    void showAndSetUp() { mainWindow.showAndSetUp(); }
    void showAndSetUpPastTheHelp() { mainWindow.showAndSetUpPastTheHelp(); }
    static TPopupForm* openPopup(TBoardHighlight* circle) { return MainWindow::openPopup(circle); }
    static bool waitForFocus(QWidget* widget) { return MainWindow::waitForFocus(widget); }

    KeepsVariable dumpSetting{"KELDRV_PCI_DUMP"}; // first in, last out: outlives the window
    MainWindow mainWindow{MainWindow::Hidden{}};
    TMainForm& main = *mainWindow.form;
};

} // namespace tests
