// boardphoto <output.jpg> [<2x output.jpg> [<3x output.jpg>]]: draws the board photograph of the
// MZ-Trio/Quad/Quint main window and writes it as JPEG; with more names, also the same card
// at twice and three times the size for high-density screens.
#include "BoardPhoto.h"
#include "JpegWriter.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>

namespace {

// The size of the photograph the layout was designed around; the quality is chosen to come close to it.
constexpr qsizetype TargetBytes = 22347;

bool writeFile(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "boardphoto: cannot write %s: %s\n", qPrintable(name), qPrintable(file.errorString()));
        return false;
    }
    std::printf("%s: %lld bytes\n", qPrintable(name), static_cast<long long>(bytes.size()));
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    // Fonts need a GUI application, but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() < 2 || arguments.size() > 4) {
        std::fprintf(stderr, "usage: boardphoto <output.jpg> [<2x output.jpg> [<3x output.jpg>]]\n");
        return 2;
    }

    QString error;
    int quality = 0;
    const std::optional<QByteArray> jpeg =
        JpegWriter::encodeWithin(BoardPhoto().render(), TargetBytes, &error, &quality);
    if (!jpeg) {
        std::fprintf(stderr, "boardphoto: JPEG encoding failed: %s\n", qPrintable(error));
        return 1;
    }
    if (!writeFile(arguments.at(1), *jpeg)) return 1;

    // The denser pictures keep the quality of the layout's, so they differ from it only in detail.
    for (int density = 2; density < arguments.size(); ++density) {
        const std::optional<QByteArray> dense = JpegWriter::encode(BoardPhoto(density).render(), quality, &error);
        if (!dense) {
            std::fprintf(stderr, "boardphoto: JPEG encoding failed: %s\n", qPrintable(error));
            return 1;
        }
        if (!writeFile(arguments.at(density), *dense)) return 1;
    }
    return 0;
}
