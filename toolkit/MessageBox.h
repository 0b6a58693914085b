// Modal message boxes that take the desktop's style flags and return the answer,
// with a seam through which tests answer them without a person.
#pragma once

#include <QString>
#include <functional>

namespace tk {

namespace mb {
constexpr unsigned OK = 0x0;
constexpr unsigned OKCancel = 0x1;
constexpr unsigned YesNo = 0x4;
constexpr unsigned RetryCancel = 0x5;
constexpr unsigned IconError = 0x10;
constexpr unsigned IconQuestion = 0x20;
constexpr unsigned IconWarning = 0x30;
constexpr unsigned IconInformation = 0x40;
constexpr unsigned DefaultButton2 = 0x100;
constexpr unsigned SetForeground = 0x10000;
constexpr unsigned TopMost = 0x40000;
} // namespace mb

// The answers, numbered as the desktop numbers them.
enum MessageBoxAnswer { idOK = 1, idCancel = 2, idAbort = 3, idRetry = 4, idIgnore = 5, idYes = 6, idNo = 7 };

struct MessageBoxRequest {
    QString text;
    QString title;
    unsigned flags;
};

using MessageBoxResponder = std::function<int(const MessageBoxRequest&)>;

int messageBox(const QString& text, const QString& title, unsigned flags);

// Replaces the person at the screen; returns the responder that was set before.
// An empty responder brings the real dialog back.
MessageBoxResponder setMessageBoxResponder(MessageBoxResponder responder);

} // namespace tk
