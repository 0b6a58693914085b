// Card-relative access through the resource files of sysfs: the file of an I/O region turns a file offset
// into a port of that region and refuses any beyond it, so no other device's ports are within reach.
#include "CardWindow.h"

#include "KELDRV/CardIds.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace keldrv {
namespace {

std::mutex folderMutex;
std::string devicesFolder = "/sys/bus/pci/devices";

std::string deviceFolderOf(const PciCard& card)
{
    char address[32];
    std::snprintf(address, sizeof address, "/%04x:%02x:%02x.%x", unsigned(card.domain), unsigned(card.bus),
                  unsigned(card.device), unsigned(card.function));
    const std::lock_guard lock(folderMutex);
    return devicesFolder + address;
}

// The kernel writes an identifier file as "0x51a5" and a newline.
std::optional<unsigned long> identifier(const std::string& file)
{
    std::ifstream in(file);
    std::string text;
    if (!(in >> text)) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 16);
    if (errno != 0 || end == text.c_str() || *end != '\0') return std::nullopt;
    return value;
}

// The index of the base address register that holds the card's I/O window.
std::optional<int> ioWindowIndex(const PciCard& card)
{
    for (std::size_t i = 0; i < card.bars.size(); ++i)
        if (card.bars[i].io && card.bars[i].address != 0) return int(i);
    return std::nullopt;
}

WindowAccess transfer(const PciCard& card, std::uint32_t offset, int width, unsigned char* bytes, bool write)
{
    if (width != 1 && width != 2 && width != 4) return WindowAccess::refused;
    const std::optional<int> index = ioWindowIndex(card);
    if (!index) return WindowAccess::refused;
    const std::string folder = deviceFolderOf(card);
    struct stat folderStatus {};
    if (::stat(folder.c_str(), &folderStatus) != 0 && errno == ENOENT) return WindowAccess::noDeviceFile;
    // The address comes from the scan, which may have read a dump of another computer: the device the kernel
    // has there must be this card before anything of it is opened.
    if (identifier(folder + "/vendor") != QUORIN_VENDOR_ID || identifier(folder + "/device") != card.deviceId)
        return WindowAccess::refused;

    const std::string file = folder + "/resource" + std::to_string(*index);
    const int fd = ::open(file.c_str(), (write ? O_WRONLY : O_RDONLY) | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return WindowAccess::refused;
    // The file is as long as the window.
    struct stat status {};
    const bool inside = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)
                        && std::uint64_t(offset) + std::uint64_t(width) <= std::uint64_t(status.st_size);
    ssize_t done = -1;
    if (inside)
        done = write ? ::pwrite(fd, bytes, std::size_t(width), off_t(offset))
                     : ::pread(fd, bytes, std::size_t(width), off_t(offset));
    ::close(fd);
    return done == width ? WindowAccess::done : WindowAccess::refused;
}

} // namespace

void setPciDevicesFolder(std::string folder)
{
    const std::lock_guard lock(folderMutex);
    devicesFolder = std::move(folder);
}

WindowAccess readWindow(const PciCard& card, std::uint32_t offset, int width, std::uint32_t& value)
{
    unsigned char bytes[4] = {};
    const WindowAccess access = transfer(card, offset, width, bytes, false);
    if (access != WindowAccess::done) return access;
    value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | bytes[i];
    return access;
}

WindowAccess writeWindow(const PciCard& card, std::uint32_t offset, int width, std::uint32_t value)
{
    unsigned char bytes[4] = {};
    for (int i = 0; i < width; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    return transfer(card, offset, width, bytes, true);
}

} // namespace keldrv
