// Activation and mouse-leave handling of the popup window.
#include "SetupCtrls/PopupForm.h"

#include "toolkit/wm/ManagerQuirks.h"
#include "toolkit/wm/WindowManager.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>

namespace {
constexpr int kLeaveWatchMs = 50;
}

TPopupForm::TPopupForm(tk::Component* owner) : tk::Form(owner)
{
    // A caption bar with a close box alone: minimised or maximised, an always-on-top tool window is lost or covers all.
    // Should a window manager still minimise it, being transient for the main window, it comes back with it.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    // Where a manager ignores the hints: on top all the same, and never maximised.
    tk::quirks::insistOnTop(this);
    tk::quirks::refuseMaximise(this);
    leaveWatch_.setInterval(kLeaveWatchMs);
    connect(&leaveWatch_, &QTimer::timeout, this, &TPopupForm::watchPointer);
}

bool TPopupForm::event(QEvent* event)
{
    if (event->type() == QEvent::WinIdChange) {
        tk::quirks::closeBoxOnly(this);
        tk::quirks::keepShownWhenInactive(this);
    }
    return tk::Form::event(event);
}

bool TPopupForm::cursorInside() const
{
    const QPoint cursor = QCursor::pos() - outerPos();
    const QSize outer = outerSize();
    return cursor.x() >= 0 && cursor.y() >= 0 && cursor.x() < outer.width() && cursor.y() < outer.height();
}

bool TPopupForm::closeIfPointerOutside()
{
    if (cursorInside()) return false;
    close();
    if (onClosedOnLeave) onClosedOnLeave();
    return true;
}

void TPopupForm::watchPointer()
{
    // An open drop-down list keeps the pointer to itself; the popup is judged once it is gone.
    if (!CloseOnLeave || !isVisible() || QApplication::activePopupWidget()) return;
    closeIfPointerOutside();
}

void TPopupForm::activationChanged(bool active)
{
    if (onActivation) onActivation(active);
    tk::Form::activationChanged(active); // the radio panel's activate and deactivate events
}

void TPopupForm::leaveEvent(QEvent* event)
{
    // Qt may report a leave while the mouse moves between our own controls; the cursor test decides.
    if (CloseOnLeave && closeIfPointerOutside()) return;
    tk::Form::leaveEvent(event);
}

void TPopupForm::showEvent(QShowEvent* event)
{
    tk::quirks::liftAloneOnTop(this);
    tk::Form::showEvent(event);
    // Only where a window manager frames the popup: elsewhere the client's leave event is the whole story.
    if (tk::wm::onX11() && tk::wm::windowManagerRunning()) leaveWatch_.start();
}

void TPopupForm::hideEvent(QHideEvent* event)
{
    leaveWatch_.stop();
    tk::Form::hideEvent(event);
    if (onHidden) onHidden();
}

void TPopupForm::keyPressEvent(QKeyEvent* event)
{
    // Keys that no control of the popup took: whoever built it knows what they do.
    if (onUnhandledKey && onUnhandledKey(event)) return;
    tk::Form::keyPressEvent(event);
}
