// The Start button of the help window; the rest of these windows is built by the setup supporter.
#include "SetupCtrls/SetupForms.h"

#include "SetupCtrls/BoardImage.h"
#include "toolkit/Application.h"
#include "toolkit/Messages.h"
#include "toolkit/StdCtrls.h"

#include <QCloseEvent>

THelpForm::THelpForm(tk::Component* owner) : tk::Form(owner) {}

void THelpForm::StartButtonClick(tk::Component*)
{
    hide();
    tk::Application* app = tk::Application::instance();
    tk::Form* main = app ? app->mainForm() : nullptr;
    if (!main) return;
    for (QObject* child : main->client()->children()) {
        if (auto* board = dynamic_cast<TBoardImage*>(child)) {
            tk::sendMessage(board, kBoardImageStartMessage, 0, 0);
            return;
        }
    }
}

TMemoForm::TMemoForm(tk::Component* owner) : tk::Form(owner) {}

void TMemoForm::closeByUser()
{
    hide();
    startAfresh();
}

void TMemoForm::closeEvent(QCloseEvent* event)
{
    tk::Form::closeEvent(event);
    if (event->isAccepted()) startAfresh();
}

void TMemoForm::startAfresh()
{
    // Only as the user closes the window: one hidden with the minimised main window comes back as
    // the user left it.
    for (tk::Memo* memo : client()->findChildren<tk::Memo*>()) memo->moveCursor(QTextCursor::Start);
    // With no focused control, the window gives the focus to its first one as it becomes active,
    // as at its first opening.
    if (QWidget* focused = focusWidget()) focused->clearFocus();
}

TTechForm::TTechForm(tk::Component* owner) : TMemoForm(owner) {}

TPCIForm::TPCIForm(tk::Component* owner) : TMemoForm(owner) {}
