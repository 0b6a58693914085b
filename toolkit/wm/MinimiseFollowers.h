// Windows that go and come back with another: hidden while it is minimised and shown
// again when it is restored, whatever the window manager does with them itself.
#pragma once

class QWidget;

namespace tk {

// From now on `window` is hidden when `leader` is minimised and shown again, as it was, when the
// leader is restored. Hiding it is not closing it: it gets no close event, and its own state stays.
// A window that is closed meanwhile stays closed.
void followWhenMinimised(QWidget* window, QWidget* leader);

} // namespace tk
