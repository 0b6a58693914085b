// The windows the setup supporter builds at run time: help, technical support
// and installed cards. Each is a plain form with its controls published.
#pragma once

#include "toolkit/Form.h"

class QTextEdit;
namespace tk {
class Button;
class Label;
class Memo;
}

class THelpForm : public tk::Form {
    Q_OBJECT
public:
    explicit THelpForm(tk::Component* owner);
    QTextEdit* HelpRich = nullptr;
    tk::Label* HelpLabel = nullptr;
    tk::Button* StartButton = nullptr;
    // Hides the help and sends the start message to the main window's first board image.
    void StartButtonClick(tk::Component* sender);
};

class TTechForm : public tk::Form {
    Q_OBJECT
public:
    explicit TTechForm(tk::Component* owner);
    tk::Memo* TechMemo = nullptr;
    tk::Button* CloseButton = nullptr;
};

class TPCIForm : public tk::Form {
    Q_OBJECT
public:
    explicit TPCIForm(tk::Component* owner);
    tk::Memo* PCIMemo = nullptr;
    tk::Button* CloseButton = nullptr;
};
