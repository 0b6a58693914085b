// Port access through /dev/port, which turns a file offset into a port number.
#include "PortIo.h"

#include <fcntl.h>
#include <unistd.h>

namespace keldrv {
namespace {

constexpr const char* portDevice = "/dev/port";
constexpr std::uint64_t portSpaceEnd = 0x10000;

bool inPortSpace(std::uint64_t port, int width)
{
    return width >= 1 && width <= 4 && port + std::uint64_t(width) <= portSpaceEnd;
}

// A short transfer counts as failure: the device stops at the end of the port space.
bool transfer(std::uint64_t port, int width, unsigned char* bytes, bool write)
{
    const int fd = ::open(portDevice, (write ? O_WRONLY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) return false;
    const ssize_t done = write ? ::pwrite(fd, bytes, std::size_t(width), off_t(port))
                               : ::pread(fd, bytes, std::size_t(width), off_t(port));
    ::close(fd);
    return done == width;
}

} // namespace

std::optional<std::uint32_t> readPorts(std::uint64_t port, int width)
{
    if (!inPortSpace(port, width)) return std::nullopt;
    unsigned char bytes[4] = {};
    if (!transfer(port, width, bytes, false)) return std::nullopt;
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | bytes[i];
    return value;
}

bool writePorts(std::uint64_t port, int width, std::uint32_t value)
{
    if (!inPortSpace(port, width)) return false;
    unsigned char bytes[4] = {};
    for (int i = 0; i < width; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    return transfer(port, width, bytes, true);
}

} // namespace keldrv
