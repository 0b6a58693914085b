// Activation and mouse-leave handling of the popup window.
#include "SetupCtrls/PopupForm.h"

#include "SetupCtrls/BoardHighlight.h"

#include <QCursor>
#include <QKeyEvent>

TPopupForm::TPopupForm(tk::Component* owner) : tk::Form(owner) {}

bool TPopupForm::cursorInside() const
{
    const QPoint cursor = QCursor::pos() - frameGeometry().topLeft();
    const QSize outer = outerSize();
    return cursor.x() >= 0 && cursor.y() >= 0 && cursor.x() < outer.width() && cursor.y() < outer.height();
}

void TPopupForm::activationChanged(bool active)
{
    if (Highlight) Highlight->SetPopupActive(active, true);
    tk::Form::activationChanged(active); // the radio panel's activate and deactivate events
}

void TPopupForm::leaveEvent(QEvent* event)
{
    // Qt may report a leave while the mouse moves between our own controls; the cursor test decides.
    if (!cursorInside() && CloseOnLeave) {
        close();
        return;
    }
    tk::Form::leaveEvent(event);
}

void TPopupForm::keyPressEvent(QKeyEvent* event)
{
    // Keys that no control of the popup took: the circle that built it knows what they do.
    if (Highlight && Highlight->PopupKeyPress(event)) return;
    tk::Form::keyPressEvent(event);
}
