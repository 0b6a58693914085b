// Options are few and exclusive, so they are matched by hand: Qt's own parser would need the application
// object, and with it a display, before it could print --help.
#include "Settings/CommandLine.h"

#include "Settings/DisplayCheck.h"
#include "SetupCtrls/SetupSupporter.h"
#include "template/MainForm.h"
#include "toolkit/Application.h"
#include "toolkit/wm/WindowManager.h"

#include <QString>
#include <QtGlobal>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kDone = 0;
constexpr int kNoDisplay = 1;
constexpr int kUsageError = 2;
constexpr int kWriteError = 1;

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
    QStringList cards = mainForm.SetSup->installedCardTexts();
    if (cards.isEmpty()) cards.append(TSetupSupporter::NoCardFound);
    for (const QString& card : cards) std::puts(QString(card).replace("\r\n", "\n").toUtf8().constData());
    return kDone;
}

// A closed standard stream would hand its number to the next file the program opens (a dump, a library, the
// display's socket), and the output would land there. Opened on /dev/null the wrong way round, the stream stays
// unusable as it was, so that writing to it still fails, and the number stays taken.
void keepStandardStreamsTaken()
{
    constexpr int kStandardStreams[] = {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO};
    for (const int stream : kStandardStreams) {
        if (fcntl(stream, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = open("/dev/null", stream == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        if (opened != stream && opened >= 0) close(opened);
    }
}

// Output that did not reach its file is an error, as for the GNU tools: a listing lost on a full disk or a
// closed standard output must not pass for one that was written.
int finishOutput(const std::string& program, int exitCode)
{
    errno = 0;
    const bool failedBefore = std::ferror(stdout) != 0;
    const bool closed = std::fclose(stdout) == 0;
    if (closed && !failedBefore) return exitCode;
    const int error = errno;
    if (error != 0)
        std::fprintf(stderr, "%s: write error: %s\n", program.c_str(), std::strerror(error));
    else
        std::fprintf(stderr, "%s: write error\n", program.c_str());
    return kWriteError;
}

std::optional<int> handleOption(const std::string& program, const std::string& option, char* argv0)
{
    if (option == "--help") {
        printHelp(program);
        return kDone;
    }
    if (option == "--version") {
        std::printf("%s %s\n", program.c_str(), SETTINGS_VERSION);
        return kDone;
    }
    if (option == "--list-cards") return listCards(argv0);
    return std::nullopt;
}

} // namespace

std::optional<int> handleCommandLine(int argc, char** argv)
{
    keepStandardStreamsTaken();
    const std::string program = programName(argv[0]);
    if (argc > 2) {
        std::fprintf(stderr, "%s: one option at most; see '%s --help'\n", program.c_str(), program.c_str());
        return kUsageError;
    }
    if (argc == 2) {
        const std::string option = argv[1];
        if (const std::optional<int> exitCode = handleOption(program, option, argv[0]))
            return finishOutput(program, *exitCode);
        std::fprintf(stderr, "%s: unknown option '%s'; see '%s --help'\n", program.c_str(), option.c_str(),
                     program.c_str());
        return kUsageError;
    }
    tk::wm::choosePlatform();
    if (const std::optional<std::string> problem = unreachableDisplay()) {
        std::fputs(noDisplayMessage(program, *problem).c_str(), stderr);
        return kNoDisplay;
    }
    return std::nullopt;
}
