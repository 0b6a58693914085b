// TPopupForm: the small always-on-top tool window that a group of circles
// opens beside the board, holding the option's radio panel.
#pragma once

#include "toolkit/Form.h"

#include <QPointer>
#include <QTimer>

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

    // Whether the cursor lies within the window's outer rectangle, right and bottom edges excluded.
    bool cursorInside() const;

protected:
    void activationChanged(bool active) override;
    bool event(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void dropMinimiseAndMaximise();
    bool cursorOverOwnCircle() const;
    void closeIfLeft();

    // Qt reports leaving the client area only, and nothing while a drop-down list holds the
    // pointer; under a window manager the frame lies outside the client, so the pointer is watched.
    QTimer leaveWatch_;
};
