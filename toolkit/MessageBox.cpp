// Maps the desktop's message-box flags onto QMessageBox.
#include "toolkit/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <utility>

namespace tk {
namespace {

// One responder for the whole program, made on first use; while it holds a callable, messageBox()
// passes each request to it and shows no dialog.
MessageBoxResponder& responder()
{
    static MessageBoxResponder current;
    return current;
}

// The icon sits in the flags' second hex digit; any value there other than the four listed gives
// no icon.
QMessageBox::Icon iconFor(unsigned flags)
{
    switch (flags & 0xF0) {
    case mb::IconError: return QMessageBox::Critical;
    case mb::IconQuestion: return QMessageBox::Question;
    case mb::IconWarning: return QMessageBox::Warning;
    case mb::IconInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

struct ButtonChoice {
    const char* caption;
    QMessageBox::ButtonRole role;
    int answer;
};

// The low hex digit picks the button set; any value not listed gives a lone OK.
std::vector<ButtonChoice> buttonsFor(unsigned flags)
{
    switch (flags & 0xF) {
    case mb::OKCancel: return {{"OK", QMessageBox::AcceptRole, idOK}, {"Cancel", QMessageBox::RejectRole, idCancel}};
    case mb::YesNo: return {{"&Yes", QMessageBox::YesRole, idYes}, {"&No", QMessageBox::NoRole, idNo}};
    case mb::RetryCancel:
        return {{"&Retry", QMessageBox::AcceptRole, idRetry}, {"Cancel", QMessageBox::RejectRole, idCancel}};
    default: return {{"OK", QMessageBox::AcceptRole, idOK}};
    }
}

int showDialog(const MessageBoxRequest& request)
{
    QMessageBox box(iconFor(request.flags), request.title, request.text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    if (request.flags & mb::TopMost) box.setWindowFlag(Qt::WindowStaysOnTopHint);
    const auto choices = buttonsFor(request.flags);
    std::vector<QPushButton*> buttons;
    for (const auto& choice : choices) buttons.push_back(box.addButton(QString::fromUtf8(choice.caption), choice.role));
    // The second button is the default only when it is asked for and exists, so DefaultButton2 on
    // a lone OK still picks index 0.
    const std::size_t defaultIndex = (request.flags & mb::DefaultButton2) && buttons.size() > 1 ? 1 : 0;
    box.setDefaultButton(buttons[defaultIndex]);
    // Esc answers Cancel where there is one, and OK on a box with only OK.
    box.setEscapeButton(buttons.size() == 1 || (request.flags & 0xF) != mb::YesNo ? buttons.back() : nullptr);
    // Shown, raised and activated before exec(), so the box comes to the front at once.
    if (request.flags & mb::SetForeground) {
        box.show();
        box.raise();
        box.activateWindow();
    }
    box.exec();
    // The answer is the clicked button's id. With no button clicked, a lone OK answers idOK and
    // every other set answers idCancel, Yes/No included.
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i]) return choices[i].answer;
    return choices.size() == 1 ? idOK : idCancel;
}

} // namespace

int messageBox(const QString& text, const QString& title, unsigned flags)
{
    const MessageBoxRequest request{text, title, flags};
    if (responder()) return responder()(request);
    return showDialog(request);
}

MessageBoxResponder setMessageBoxResponder(MessageBoxResponder next)
{
    // Returns the previous responder so a caller can put it back; an empty one brings back the
    // real dialog.
    return std::exchange(responder(), std::move(next));
}

} // namespace tk
