// Each platform is tried as its Qt plugin would connect, so that a display the plugin could not open is found
// here, where the program can still say so in one line and end with its own exit code.
#include "Settings/DisplayCheck.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include <fcntl.h>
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
    ::close(socket);
    if (connected == 0) return std::nullopt;
    return "the Wayland display '" + path + "' does not answer: " + std::strerror(error);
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

} // namespace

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
