// Fixtures for the circle, popup and menu tests: a small board of our own beside the real main
// window (tests/support/MainWindow.h), and cursor moves on the offscreen desktop.
#pragma once

#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/PopupForm.h"
#include "SetupCtrls/RadioPanel.h"
#include "tests/support/MainWindow.h"
#include "tests/support/TestSupport.h"
#include "toolkit/Application.h"
#include "toolkit/Form.h"
#include "toolkit/Menu.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

// Failures name a popup's state, not its bytes.
inline void PrintTo(TBoardHighlight::PopupState state, std::ostream* os)
{
    using State = TBoardHighlight::PopupState;
    switch (state) {
    case State::NotBuilt: *os << "NotBuilt"; return;
    case State::Hover: *os << "Hover"; return;
    case State::PinnedUntilLeave: *os << "PinnedUntilLeave"; return;
    case State::Pinned: *os << "Pinned"; return;
    case State::Closed: *os << "Closed"; return;
    }
    *os << "PopupState(" << int(state) << ")";
}

namespace tests::highlight {

inline QRect screenRect() { return QGuiApplication::primaryScreen()->geometry(); }

// Moves the desktop's cursor; the platform turns it into moves, enters and leaves.
inline void moveCursor(QPoint global)
{
    QCursor::setPos(global);
    settle();
}

inline QPoint centreOf(const QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); }

// Sends a leave notice to the popup with the cursor where it is, as the desktop does when the
// mouse leaves the window.
inline void leavePopup(TPopupForm* popup)
{
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(popup, &leave);
    settle();
}

// The mouse goes where it clicks, leaving what it was over on its way.
inline void clickOn(QWidget* widget)
{
    moveCursor(centreOf(widget));
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    settle();
}

inline void clickCircle(TBoardHighlight* circle) { clickOn(circle); }

template <typename T>
T* child(const tk::Component* owner, const char* name)
{
    return dynamic_cast<T*>(owner->findComponent(QString::fromLatin1(name)));
}

inline void clickButton(const tk::Component* popup, const char* name)
{
    auto* button = child<QWidget>(popup, name);
    if (!button) {
        ADD_FAILURE() << "no " << name;
        return;
    }
    clickOn(button);
}

inline QStringList captions(const std::vector<tk::MenuItem*>& items)
{
    QStringList result;
    for (const tk::MenuItem* item : items) result << item->Caption();
    return result;
}

// A window of our own with a board image holding a uniform picture, a main menu of
// "&File" and "&Help", and whatever circles a test adds before showing it.
class Board {
public:
    explicit Board(QRgb pictureColour = qRgb(128, 128, 128))
    {
        window = new tk::Form(&root);
        window->setName("BoardWindow");
        window->setGeometry(0, 400, 500, 300);
        menu = new tk::MainMenu(window);
        menu->setName("MainMenu1");
        for (const char* caption : {"&File", "&Help"}) {
            auto* top = new tk::MenuItem(window);
            top->setCaption(QString::fromLatin1(caption));
            menu->add(top);
        }
        window->setMenu(menu);
        board = new TBoardImage(window, window->client());
        board->setName("Board");
        board->setAutoSize(false);
        board->setStretch(true);
        board->setGeometry(20, 20, 300, 120);
        QImage picture(60, 24, QImage::Format_RGB32);
        picture.fill(pictureColour);
        board->Picture().setImage(picture);
        board->setMenu(menu);
    }

    ~Board()
    {
        // Circles first: their popups hold panels that the window owns.
        for (TBoardHighlight* circle : circles) delete circle;
    }

    TBoardHighlight* addCircle(const QString& title, THighlightType kind = htSettings, QRect bounds = {10, 10, 17, 25},
                               TRadioPanel* panel = nullptr)
    {
        auto* circle = new TBoardHighlight(nullptr, board);
        circle->setGeometry(bounds);
        circle->setHighlightType(kind);
        circle->setTitle(title);
        circle->setRadioPanel(panel);
        circles.push_back(circle);
        return circle;
    }

    TRadioPanel* addPanel(QRect bounds = {40, 200, 150, 60})
    {
        auto* panel = new TRadioPanel(window, window->client());
        panel->setGeometry(bounds);
        return panel;
    }

    void show()
    {
        window->show();
        if (!QTest::qWaitForWindowExposed(window)) ADD_FAILURE() << "board window never exposed";
        settle();
    }

    tk::Component root;
    tk::Form* window = nullptr;
    tk::MainMenu* menu = nullptr;
    TBoardImage* board = nullptr;
    std::vector<TBoardHighlight*> circles;
};

} // namespace tests::highlight
