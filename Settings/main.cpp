// Program entry: start the application, create the main window, run until it closes.
#include "template/MainForm.h"
#include "toolkit/Application.h"

#include <QFont>

int main(int argc, char** argv)
{
    tk::Application app(argc, argv);
    app.setApplicationName("Settings");
    app.setFont(QFont("MS Sans Serif", 8));
    TMainForm mainForm;
    mainForm.showMaximized();
    app.exec();
    return 0;
}
