// Private window messages sent synchronously to a control, as the desktop's
// SendMessage does: the receiver answers or the message is dropped.
#pragma once

#include <QObject>
#include <cstdint>

namespace tk {

class MessageReceiver {
public:
    virtual ~MessageReceiver() = default;
    // Returns true when the message was handled; `result` is then its answer.
    virtual bool handleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t& result) = 0;
};

// Delivers the message at once; 0 when the target doesn't handle it.
inline std::intptr_t sendMessage(QObject* target, unsigned message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0)
{
    std::intptr_t result = 0;
    if (auto* receiver = dynamic_cast<MessageReceiver*>(target)) receiver->handleMessage(message, wParam, lParam, result);
    return result;
}

} // namespace tk
