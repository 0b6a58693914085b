// Private window messages sent synchronously to a control, as the desktop's SendMessage does: a
// custom event delivered at once with QCoreApplication::sendEvent; a receiver that does not handle
// it leaves the answer 0.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <cstdint>

namespace tk {

class MessageEvent : public QEvent {
public:
    static QEvent::Type messageType()
    {
        static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
        return type;
    }

    MessageEvent(unsigned id, std::uintptr_t first, std::intptr_t second)
        : QEvent(messageType()),
          message(id),
          wParam(first),
          lParam(second)
    {}

    const unsigned message;
    const std::uintptr_t wParam;
    const std::intptr_t lParam;
    std::intptr_t result = 0; // the receiver's answer
};

// Delivers the message at once and returns the receiver's answer.
inline std::intptr_t sendMessage(QObject* target, unsigned message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0)
{
    MessageEvent event(message, wParam, lParam);
    QCoreApplication::sendEvent(target, &event);
    return event.result;
}

} // namespace tk
