// How the desktop knows the program: its name, its desktop entry and the icon of its windows.
#pragma once

class QApplication;

// Applies the program's name, desktop entry and window icon to the application, before its first window.
void applyProgramIdentity(QApplication& app);
