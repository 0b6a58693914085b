// Each platform is tried as its Qt plugin would connect, so that a display the plugin could not open is found
// here, where the program can still say so in one line and end with its own exit code.
#include "Settings/DisplayCheck.h"

#include <QGuiApplication>
#include <QString>
#include <QtGlobal>

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

std::string variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// libxcb writes the reason an X server gives for refusing a connection straight to standard error; caught, it
// becomes part of the program's one line.
class StandardErrorCatcher {
public:
    StandardErrorCatcher()
    {
        saved_ = dup(STDERR_FILENO);
        if (saved_ < 0 || pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
        dup2(pipe_[1], STDERR_FILENO);
        catching_ = true;
    }
    ~StandardErrorCatcher() { release(); }
    StandardErrorCatcher(const StandardErrorCatcher&) = delete;
    StandardErrorCatcher& operator=(const StandardErrorCatcher&) = delete;

    // What was written meanwhile, on one line.
    std::string release()
    {
        std::string caught;
        if (catching_) {
            dup2(saved_, STDERR_FILENO);
            close(pipe_[1]);
            char buffer[512];
            for (ssize_t got; (got = read(pipe_[0], buffer, sizeof buffer)) > 0;) caught.append(buffer, got);
            close(pipe_[0]);
            catching_ = false;
        }
        if (saved_ >= 0) close(saved_);
        saved_ = -1;
        std::replace(caught.begin(), caught.end(), '\n', ' ');
        const auto end = caught.find_last_not_of(' ');
        return end == std::string::npos ? std::string() : caught.substr(0, end + 1);
    }

private:
    int saved_ = -1;
    int pipe_[2] = {-1, -1};
    bool catching_ = false;
};

// The X server answers only after it has accepted the connection's authorisation, so a stale DISPLAY left in an
// ssh session and a server that refuses this user (sudo without its cookie) both show here.
std::optional<std::string> xProblem()
{
    const std::string name = variable("DISPLAY");
    if (name.empty()) return "DISPLAY is not set";
    StandardErrorCatcher catcher;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const int error = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    const std::string reason = catcher.release();
    if (error == 0) return std::nullopt;
    if (error == XCB_CONN_CLOSED_PARSE_ERR) return "DISPLAY '" + name + "' is not a display name";
    if (!reason.empty()) return "the X display '" + name + "' refuses the connection: " + reason;
    return "the X display '" + name + "' cannot be opened: no X server answers there";
}

// A socket can be accepted by something that is no compositor, or by one that hangs; Qt's Wayland plugin would
// then wait for its first answer for good. So the check asks what the plugin asks first: wl_display.sync
// (object 1, request 0, a message of 12 bytes in the host's byte order, with the new callback's id, 2), which a
// compositor answers at once with the callback's done event or, at worst, an error event.
std::optional<std::string> compositorSilence(int socket)
{
    constexpr std::uint32_t kDisplayObject = 1;
    constexpr std::uint32_t kSyncRequest = 0;
    constexpr std::uint32_t kCallbackId = 2;
    constexpr std::uint32_t kMessageSize = 12;
    constexpr int kAnswerWithinMs = 2000;
    const std::uint32_t sync[] = {kDisplayObject, kMessageSize << 16 | kSyncRequest, kCallbackId};
    const std::string closed = "closes the connection without answering: no compositor serves it";
    if (::send(socket, sync, sizeof sync, MSG_NOSIGNAL) != ssize_t(sizeof sync))
        return errno == EPIPE || errno == ECONNRESET ? closed
                                                     : std::string("takes no request: ") + std::strerror(errno);
    pollfd answer{socket, POLLIN, 0};
    const int ready = ::poll(&answer, 1, kAnswerWithinMs);
    if (ready == 0) return "does not answer within " + std::to_string(kAnswerWithinMs / 1000) + " s";
    std::uint32_t header[2] = {};
    const ssize_t got = ready > 0 ? ::recv(socket, header, sizeof header, MSG_DONTWAIT) : -1;
    if (got > 0) return std::nullopt;
    if (got == 0 || errno == ECONNRESET) return closed;
    return std::string("does not answer: ") + std::strerror(errno);
}

// libwayland's rules for finding the compositor's socket, including its default name.
std::optional<std::string> waylandProblem()
{
    // A socket handed down by the compositor is already connected.
    if (!variable("WAYLAND_SOCKET").empty()) return std::nullopt;
    std::string path = variable("WAYLAND_DISPLAY");
    if (path.empty()) path = "wayland-0";
    if (path.front() != '/') {
        const std::string runtimeDir = variable("XDG_RUNTIME_DIR");
        if (runtimeDir.empty()) return "XDG_RUNTIME_DIR is not set, where the Wayland display '" + path + "' would be";
        path = runtimeDir + "/" + path;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return "the Wayland display's path '" + path + "' is too long";
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) return std::string("no socket for the Wayland display: ") + std::strerror(errno);
    const int connected = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    const int error = errno;
    if (connected != 0) {
        ::close(socket);
        return "the Wayland display '" + path + "' does not answer: " + std::strerror(error);
    }
    const std::optional<std::string> silence = compositorSilence(socket);
    ::close(socket);
    if (!silence) return std::nullopt;
    return "the Wayland display '" + path + "' " + *silence;
}

std::vector<std::string> platforms()
{
    const std::string list = variable("QT_QPA_PLATFORM");
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(';', start), list.size());
        const std::string entry = list.substr(start, end - start);
        // A plugin's arguments follow its name after a colon.
        const std::string name = entry.substr(0, entry.find(':'));
        if (!name.empty()) names.push_back(name);
        start = end + 1;
    }
    // Qt's default on this system when nothing is chosen.
    if (names.empty()) names.push_back("xcb");
    return names;
}

// What the guard keeps while Qt starts its platform: the program's name for the line, and the notes held back.
struct HeldMessage {
    QtMsgType type;
    std::string category;
    QString text;
};
struct PlatformStart {
    std::string program;
    QtMessageHandler previous = nullptr;
    std::vector<HeldMessage> held;
    bool guarding = false;
};
PlatformStart platformStart;

// A note of Qt's on one line, without the advice to reinstall, which does not apply to a missing plugin of
// another package, and without the list of plugins, which the notes before it already narrow down.
std::string firstLineOf(const QString& text)
{
    std::string line = text.section(QLatin1Char('\n'), 0, 0).trimmed().toStdString();
    if (const std::size_t advice = line.find(" Reinstalling"); advice != std::string::npos) line.erase(advice);
    return line;
}

// Qt's note that it made up a runtime folder comes with any platform when XDG_RUNTIME_DIR is not set; it says
// nothing about why the platform did not start.
bool isReason(const HeldMessage& message) { return !message.text.startsWith(u"QStandardPaths:"); }

// The platform's notes held so far and Qt's last word, as the reason of the one line; then the program ends.
// Nothing of the program has started that an exit would need to finish.
[[noreturn]] void endWithNoPlatform(const std::string& lastWord)
{
    std::string reason;
    for (const HeldMessage& message : platformStart.held)
        if (isReason(message)) reason += (reason.empty() ? "" : "; ") + firstLineOf(message.text);
    reason += (reason.empty() ? "" : "; ") + lastWord;
    std::fputs(noDisplayMessage(platformStart.program, "Qt: " + reason).c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

void passOn(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (platformStart.previous)
        platformStart.previous(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

// The Wayland plugin ends the program itself (_exit) right after this warning when the connection breaks; held
// back, it would be lost.
bool precedesPluginExit(const QString& text) { return text.startsWith(u"The Wayland connection "); }

void onPlatformStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Qt aborts when a fatal message's handler returns.
    if (type == QtFatalMsg) endWithNoPlatform(firstLineOf(text));
    // Debug output shows only when asked for, and then also when the platform fails; every warning on the way
    // to a platform that does not start is held back, to become the reason, or to go out once it has started.
    if (type == QtDebugMsg || type == QtInfoMsg || precedesPluginExit(text)) {
        passOn(type, context, text);
        return;
    }
    platformStart.held.push_back({type, context.category ? context.category : "", text});
}

// A platform can start without a screen (linuxfb without a framebuffer), or on a screen that shows only Vulkan
// windows (vkkhrdisplay); Qt would abort when the main window is made, or show nothing.
std::optional<std::string> windowProblem()
{
    if (!qGuiApp) return std::nullopt;
    if (!QGuiApplication::primaryScreen())
        return "the platform '" + QGuiApplication::platformName().toStdString() + "' has no screen";
    if (QGuiApplication::platformName() == u"vkkhrdisplay")
        return "the platform 'vkkhrdisplay' shows Vulkan windows only";
    return std::nullopt;
}

} // namespace

std::string noDisplayMessage(const std::string& program, const std::string& problem)
{
    return program + ": no display to open the window on (" + problem + "); run it on a desktop, or use '" + program
           + " --list-cards' to list the cards here\n";
}

PlatformStartGuard::PlatformStartGuard(const char* argv0)
{
    const char* slash = std::strrchr(argv0, '/');
    platformStart.program = slash ? slash + 1 : argv0;
    platformStart.held.clear();
    platformStart.previous = qInstallMessageHandler(onPlatformStartMessage);
    platformStart.guarding = true;
}

PlatformStartGuard::~PlatformStartGuard() { release(); }

void PlatformStartGuard::release()
{
    if (!platformStart.guarding) return;
    if (const std::optional<std::string> problem = windowProblem()) endWithNoPlatform(*problem);
    platformStart.guarding = false;
    qInstallMessageHandler(platformStart.previous);
    for (const HeldMessage& message : std::exchange(platformStart.held, {})) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
        qt_message_output(message.type, context, message.text);
    }
}

std::optional<std::string> unreachableDisplay()
{
    // Qt tries the platforms of a list in turn, so one that answers is enough.
    std::string problems;
    for (const std::string& platform : platforms()) {
        std::optional<std::string> problem;
        if (platform == "xcb")
            problem = xProblem();
        else if (std::string_view(platform).starts_with("wayland"))
            problem = waylandProblem();
        if (!problem) return std::nullopt;
        problems += (problems.empty() ? "" : "; ") + *problem;
    }
    return problems;
}
