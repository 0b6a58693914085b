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

// A window of one read-only text box and a Close button below it; its two kinds differ only in
// the text box's published name.
class TMemoForm : public tk::Form {
    Q_OBJECT
public:
    explicit TMemoForm(tk::Component* owner);
    tk::Button* CloseButton = nullptr;

    // Hides the window as the user closes it (Close, Esc): opened again, it starts as at its first
    // opening, with the caret at the text's start and the focus where it first went.
    void closeByUser();

protected:
    // The close box as well.
    void closeEvent(QCloseEvent* event) override;

private:
    void startAfresh();
};

class TTechForm : public TMemoForm {
    Q_OBJECT
public:
    explicit TTechForm(tk::Component* owner);
    tk::Memo* TechMemo = nullptr;
};

class TPCIForm : public TMemoForm {
    Q_OBJECT
public:
    explicit TPCIForm(tk::Component* owner);
    tk::Memo* PCIMemo = nullptr;
};
