// boardphoto <output.jpg>: draws the board photograph of the MZ-Trio/Quad/Quint main window and writes it as JPEG.
#include "BoardPhoto.h"
#include "JpegWriter.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>

namespace {

// The size of the photograph the layout was designed around; the quality is chosen to come close to it.
constexpr qsizetype TargetBytes = 22347;

} // namespace

int main(int argc, char* argv[])
{
    // Fonts need a GUI application, but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: boardphoto <output.jpg>\n");
        return 2;
    }

    const QImage photo = BoardPhoto().render();
    QString error;
    const std::optional<QByteArray> jpeg = JpegWriter::encodeWithin(photo, TargetBytes, &error);
    if (!jpeg) {
        std::fprintf(stderr, "boardphoto: JPEG encoding failed: %s\n", qPrintable(error));
        return 1;
    }
    QFile file(arguments.at(1));
    if (!file.open(QIODevice::WriteOnly) || file.write(*jpeg) != jpeg->size()) {
        std::fprintf(stderr, "boardphoto: cannot write %s: %s\n", qPrintable(file.fileName()), qPrintable(file.errorString()));
        return 1;
    }
    std::printf("%s: %lld bytes\n", qPrintable(file.fileName()), static_cast<long long>(jpeg->size()));
    return 0;
}
