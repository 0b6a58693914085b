// TPopupForm: the small always-on-top tool window that a group of circles
// opens beside the board, holding the option's radio panel.
#pragma once

#include "toolkit/Form.h"

#include <QPointer>
#include <QTimer>

#include <functional>

namespace tk {
class StatusBar;
}
class TBoardHighlight;

class TPopupForm : public tk::Form {
    Q_OBJECT
public:
    explicit TPopupForm(tk::Component* owner);

    tk::StatusBar* PopupStatus = nullptr;
    TBoardHighlight* Highlight = nullptr;
    bool CloseOnLeave = false;

    // What happens to the window, told to whoever built it; the window itself knows no circle.
    std::function<void()> onClosedOnLeave; // the pointer left and the window closed
    std::function<void(bool active)> onActivation; // the window became active or stopped being so
    std::function<void()> onHidden; // closed, or taken away with the main window
    std::function<bool(QKeyEvent*)> onUnhandledKey; // a key no control took; true if it was used

    // Whether the cursor lies within the window's outer rectangle, right and bottom edges excluded.
    bool cursorInside() const;
    // The one rule for a pointer that has left a circle or this window: outside the outer rectangle,
    // the popup closes. Returns whether it did.
    bool closeIfPointerOutside();
    // What the pointer watch does every tick where a window manager frames the popup: a popup held
    // until the pointer leaves it closes once the pointer is outside its frame.
    void watchPointer();

protected:
    void activationChanged(bool active) override;
    bool event(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Qt reports leaving the client area only, and nothing while a drop-down list holds the
    // pointer; under a window manager the frame lies outside the client, so the pointer is watched.
    QTimer leaveWatch_;
};
