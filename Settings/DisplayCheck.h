// Whether the display that Qt's platform is going to open answers, asked before the application object exists:
// Qt's platform plugins end the program with an abort when theirs does not.
#pragma once

#include <optional>
#include <string>

// Why no display can be opened on the platforms that QT_QPA_PLATFORM names (or Qt's default, X11), as a phrase
// such as "DISPLAY is not set"; nothing when one of them answers, or when a platform that needs no display server
// of ours to check (offscreen, vnc, ...) was chosen.
std::optional<std::string> unreachableDisplay();
