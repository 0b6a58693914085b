// The Start button of the help window; the rest of these windows is built by the setup supporter.
#include "SetupCtrls/SetupForms.h"

#include "SetupCtrls/BoardImage.h"
#include "toolkit/Application.h"
#include "toolkit/Messages.h"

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

TTechForm::TTechForm(tk::Component* owner) : TMemoForm(owner) {}

TPCIForm::TPCIForm(tk::Component* owner) : TMemoForm(owner) {}
