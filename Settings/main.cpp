// Program entry: start the application, create the main window, run until it closes.
#include "Settings/CommandLine.h"
#include "Settings/DisplayCheck.h"
#include "Settings/ProgramIdentity.h"
#include "template/MainForm.h"
#include "toolkit/Application.h"

#include <QFont>

int main(int argc, char** argv)
{
    if (const std::optional<int> exitCode = handleCommandLine(argc, argv)) return *exitCode;
    // Qt gets only the program's name: the options are the program's own.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    PlatformStartGuard platformStartGuard(argv[0]);
    tk::Application app(qtArgc, qtArgv);
    platformStartGuard.release();
    applyProgramIdentity(app);
    app.setFont(TMainForm::layoutFont());
    TMainForm mainForm;
    mainForm.showMaximized();
    app.exec();
    return 0;
}
