// appicon <data/icons>: draws the program's icon at every size the desktop asks for and writes them as PNG files.
#include "AppIconPainter.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

namespace {

constexpr const char* IconName = SETTINGS_APP_ID;
constexpr int Sizes[] = {16, 32, 48, 64, 128, 256};

} // namespace

int main(int argc, char* argv[])
{
    // Painting needs a GUI application, but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: appicon <icon folder, e.g. data/icons>\n");
        return 2;
    }

    // The folder mirrors the icon theme's own layout so that it installs as it stands.
    const QDir root(arguments.at(1));
    for (const int side : Sizes) {
        const QString folder = QStringLiteral("hicolor/%1x%1/apps").arg(side);
        const QString file = root.filePath(folder + '/' + QLatin1String(IconName) + ".png");
        if (!root.mkpath(folder) || !AppIconPainter::render(side).save(file, "PNG")) {
            std::fprintf(stderr, "appicon: cannot write %s\n", qPrintable(file));
            return 1;
        }
        std::printf("%s\n", qPrintable(file));
    }
    return 0;
}
