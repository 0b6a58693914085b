// Program entry: start the application, create the main window, run until it closes.
#include "Settings/CommandLine.h"
#include "template/MainForm.h"
#include "toolkit/Application.h"

#include <QFont>
#include <QIcon>

int main(int argc, char** argv)
{
    if (const std::optional<int> exitCode = handleCommandLine(argc, argv)) return *exitCode;
    // Qt gets only the program's name: the options are the program's own.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    tk::Application app(qtArgc, qtArgv);
    app.setApplicationName("Settings");
    // The desktop entry's name and icon, so that docks and task bars match the window to its launcher.
    app.setDesktopFileName(SETTINGS_APP_ID);
    QIcon windowIcon;
    for (const int side : {16, 32, 64, 256}) windowIcon.addFile(QString(":/appicon/%1.png").arg(side));
    app.setWindowIcon(windowIcon);
    app.setFont(TMainForm::layoutFont());
    TMainForm mainForm;
    mainForm.showMaximized();
    app.exec();
    return 0;
}
