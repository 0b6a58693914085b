// Program entry: start the application, create the main window, run until it closes.
#include "template/MainForm.h"
#include "toolkit/Application.h"

#include <QFont>

int main(int, char** argv)
{
    // The program takes no command line; Qt gets only the program's name.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    tk::Application app(qtArgc, qtArgv);
    app.setApplicationName("Settings");
    app.setFont(QFont("MS Sans Serif", 8));
    TMainForm mainForm;
    mainForm.showMaximized();
    app.exec();
    return 0;
}
