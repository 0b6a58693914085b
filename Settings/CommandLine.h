// The program's command line: the options that answer in the terminal without opening a window, and the
// check that there is a display to open the main window on.
#pragma once

#include <optional>

// Handles the command line before the application starts. Returns the exit code when the program is done
// (an option answered, its output not written, an option not known, no display that answers), or nothing when
// the main window is to open, with Qt's platform chosen.
std::optional<int> handleCommandLine(int argc, char** argv);
