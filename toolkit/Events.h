// Event callbacks: a callback bound together with its receiver, as a layout binds handlers.
#pragma once

#include <functional>

namespace tk {

class Component;

// The sender is passed on; handlers of this program ignore it.
using NotifyEvent = std::function<void(Component* sender)>;

} // namespace tk
