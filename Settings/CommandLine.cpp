// Options are few and exclusive, so they are matched by hand: Qt's own parser would need the application
// object, and with it a display, before it could print --help.
#include "Settings/CommandLine.h"

#include "SetupCtrls/SetupSupporter.h"
#include "template/MainForm.h"
#include "toolkit/Application.h"

#include <QByteArray>
#include <QString>
#include <QTextStream>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kDone = 0;
constexpr int kNoDisplay = 1;
constexpr int kUsageError = 2;

std::string programName(const char* argv0)
{
    const char* slash = std::strrchr(argv0, '/');
    return slash ? slash + 1 : argv0;
}

void printHelp(const std::string& program)
{
    std::printf("Usage: %s [OPTION]\n"
                "Shows where the jumpers of Quorin's MZ-Trio, MZ-Quad and MZ-Quint PCI digital I/O cards go.\n"
                "Without an option it opens its window, which needs a display.\n"
                "\n"
                "  --list-cards  print the cards of the family that the driver finds, with their base addresses\n"
                "  --help        print this help\n"
                "  --version     print the version\n"
                "\n"
                "Environment:\n"
                "  KELDRV_PCI_DUMP  read the PCI bus from this \"lspci -x\" style dump instead of the computer's bus\n"
                "  QT_QPA_PLATFORM  the Qt platform to open the window on (xcb, wayland, offscreen, ...)\n",
                program.c_str());
}

bool isSet(const char* variable)
{
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// Without a display Qt's platform plugin would abort the program; a platform that needs none
// (offscreen, vnc, ...) is the user's choice and is left to Qt.
bool hasDisplay()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.startsWith("xcb")) return isSet("DISPLAY");
    if (platform.startsWith("wayland")) return isSet("WAYLAND_DISPLAY");
    if (!platform.isEmpty()) return true;
    return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
}

// Qt's notes about the platform it runs on (a missing runtime folder and the like) mean nothing to someone
// reading the list in a terminal; the driver's own messages go to stderr directly and stay.
void dropQtMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

// The texts of the installed-cards window, from the main window's own card description, built on Qt's
// offscreen platform so that no display is needed.
int listCards(char* argv0)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(dropQtMessages);
    int qtArgc = 1;
    char* qtArgv[] = {argv0, nullptr};
    tk::Application app(qtArgc, qtArgv);
    TMainForm mainForm;
    const QStringList cards = mainForm.SetSup->installedCardTexts();
    QTextStream out(stdout);
    if (cards.isEmpty()) out << TSetupSupporter::NoCardFound << '\n';
    for (const QString& card : cards) out << QString(card).replace("\r\n", "\n") << '\n';
    return kDone;
}

} // namespace

std::optional<int> handleCommandLine(int argc, char** argv)
{
    const std::string program = programName(argv[0]);
    if (argc > 2) {
        std::fprintf(stderr, "%s: one option at most; see '%s --help'\n", program.c_str(), program.c_str());
        return kUsageError;
    }
    if (argc == 2) {
        const std::string option = argv[1];
        if (option == "--help") {
            printHelp(program);
            return kDone;
        }
        if (option == "--version") {
            std::printf("%s %s\n", program.c_str(), SETTINGS_VERSION);
            return kDone;
        }
        if (option == "--list-cards") return listCards(argv[0]);
        std::fprintf(stderr, "%s: unknown option '%s'; see '%s --help'\n", program.c_str(), option.c_str(),
                     program.c_str());
        return kUsageError;
    }
    if (!hasDisplay()) {
        std::fprintf(stderr,
                     "%s: no display to open the window on (DISPLAY is not set); run it on a desktop, or "
                     "use '%s --list-cards' to list the cards here\n",
                     program.c_str(), program.c_str());
        return kNoDisplay;
    }
    return std::nullopt;
}
