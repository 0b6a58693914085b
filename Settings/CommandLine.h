// The program's command line: the options that answer in the terminal without opening a window, and the
// check that there is a display to open the main window on.
#pragma once

#include <optional>

// Handles the command line before the application starts. Returns the exit code when the program is done
// (an option answered, an option not known, no display), or nothing when the main window is to open.
std::optional<int> handleCommandLine(int argc, char** argv);
