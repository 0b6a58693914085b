// Whether the display that Qt's platform is going to open answers, asked before the application object exists:
// Qt's platform plugins end the program with an abort when theirs does not.
#pragma once

#include <optional>
#include <string>

// Why no display can be opened on the platforms that QT_QPA_PLATFORM names (or Qt's default, X11), as a phrase
// such as "DISPLAY is not set"; nothing when one of them answers, or when a platform that needs no display server
// of ours to check (offscreen, vnc, ...) was chosen.
std::optional<std::string> unreachableDisplay();

// The one line that says there is no display to open the main window on, and why.
std::string noDisplayMessage(const std::string& program, const std::string& problem);

// Qt ends the program with an abort when no platform it tries can start: a platform with no plugin installed
// (Wayland without qt6-wayland), or a display that passed the check above and then failed Qt's own start (a
// socket that answers without a compositor behind it, eglfs without a graphics device); and when the main
// window is made on a platform that started without a screen (linuxfb without a framebuffer). While a guard
// lives, that failure becomes the program's one line and exit code 1 instead, with Qt's warnings on the way
// there as the reason; release() ends the program the same way when the platform has no screen to show the
// window on, and otherwise hands the warnings it held back to the message handler that was there before.
class PlatformStartGuard {
public:
    explicit PlatformStartGuard(const char* argv0);
    ~PlatformStartGuard();
    PlatformStartGuard(const PlatformStartGuard&) = delete;
    PlatformStartGuard& operator=(const PlatformStartGuard&) = delete;

    void release();
};
