// The program's identity on the desktop.
#include "Settings/ProgramIdentity.h"

#include <QApplication>
#include <QIcon>

void applyProgramIdentity(QApplication& app)
{
    app.setApplicationName("Settings");
    // The desktop entry's name and icon, so that docks and task bars match the window to its launcher.
    app.setDesktopFileName(SETTINGS_APP_ID);
    // The sizes title bars and task bars draw. Every window sends its icons to the X server as 32-bit
    // pixels, and the 256-pixel picture alone (256 KiB, decoded from PNG first) cost about 10 ms before
    // the main window first painted; docks and switchers that want it large take the installed icon
    // theme's through the desktop entry.
    QIcon windowIcon;
    for (const int side : {16, 32, 64}) windowIcon.addFile(QString(":/appicon/%1.png").arg(side));
    app.setWindowIcon(windowIcon);
}
