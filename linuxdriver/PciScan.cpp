// Bus scan through libpci, with libpci's errors turned into an empty result instead of exit().
#include "PciScan.h"

#include "KELDRV/CardIds.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <pci/pci.h>
}

namespace keldrv {
namespace {

// libpci's error callback must not return (the library carries on as if it had exited), so it jumps back
// to the scan that is running. The frames it leaves are libpci's own C frames and the callback itself.
thread_local std::jmp_buf* scanEscape = nullptr;
// The error that ended the scan, kept for the scan to report with what it was reading.
thread_local char scanError[256];

[[noreturn]] void onPciError(char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(scanError, sizeof scanError, format, args);
    va_end(args);
    std::longjmp(*scanEscape, 1);
}

void onPciWarning(char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::fputs("KELDRV: warning: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
}

void onPciDebug(char*, ...) {}

// A dump larger than this is refused unread: a full bus dumps to far less than a megabyte, and libpci
// would parse a huge one on the caller's (user-interface) thread.
constexpr off_t kLargestDump = 4 * 1024 * 1024;

// An open descriptor, closed when it goes, or the error that kept it from opening.
class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd), error_(fd < 0 ? errno : 0) {}
    ~OpenFile()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }
    int error() const { return error_; }

private:
    int fd_;
    int error_;
};

// Every refused dump is told the same way: the file, why, and that it lists no card.
void refuseDump(const std::string& dumpFile, const std::string& why)
{
    std::fprintf(stderr, "KELDRV: the bus dump %s %s; no cards read from it\n", dumpFile.c_str(), why.c_str());
}

// Only a regular file of at most kLargestDump bytes is a dump. It is opened without blocking, so that a
// FIFO or a device named by mistake cannot hold the program in open(). Returns the name under which libpci
// reads the very file checked (its descriptor, while /proc shows it), or nothing for a refused dump.
std::optional<std::string> checkedDumpName(const std::string& dumpFile, const OpenFile& file)
{
    if (file.fd() < 0) {
        refuseDump(dumpFile, std::string("cannot be opened: ") + std::strerror(file.error()));
        return std::nullopt;
    }
    struct stat status {};
    if (::fstat(file.fd(), &status) != 0 || !S_ISREG(status.st_mode)) {
        refuseDump(dumpFile, "is not a regular file");
        return std::nullopt;
    }
    if (status.st_size > kLargestDump) {
        refuseDump(dumpFile, "is larger than 4 MiB");
        return std::nullopt;
    }
    // Even a bus without the family has its host bridge, so an empty dump is one that was never written.
    if (status.st_size == 0) {
        refuseDump(dumpFile, "is empty");
        return std::nullopt;
    }
    const std::string byDescriptor = "/proc/self/fd/" + std::to_string(file.fd());
    return ::access(byDescriptor.c_str(), R_OK) == 0 ? byDescriptor : dumpFile;
}

// libpci's automatic choice falls back to probing the PCI configuration ports (ioperm) where the kernel's
// views of the bus are missing; as root on real hardware that touches the bus. So only the kernel's views
// are used: sysfs, else procfs, else none.
std::optional<int> kernelAccessMethod()
{
    if (::access("/sys/bus/pci/devices", R_OK | X_OK) == 0) return PCI_ACCESS_SYS_BUS_PCI;
    if (::access("/proc/bus/pci/devices", R_OK) == 0) return PCI_ACCESS_PROC_BUS_PCI;
    std::fputs("KELDRV: neither /sys/bus/pci nor /proc/bus/pci can be read; no cards\n", stderr);
    return std::nullopt;
}

bool isFamilyDevice(const pci_dev* device)
{
    if (device->vendor_id != QUORIN_VENDOR_ID) return false;
    switch (device->device_id) {
    case MZ_TRIO_DEVICE_ID:
    case MZ_QUAD_DEVICE_ID:
    case MZ_QUINT_DEVICE_ID: return true;
    default: return false;
    }
}

BaseAddress baseAddressOf(const pci_dev* device, int index, bool ioFlagsKnown)
{
    const pciaddr_t raw = device->base_addr[index];
    BaseAddress bar;
    // The region flags are the operating system's word on the space; the register's low bit says the same
    // where only the raw register (a dump) is known.
    bar.io = ioFlagsKnown ? (device->flags[index] & PCI_IORESOURCE_IO) != 0 : (raw & PCI_BASE_ADDRESS_SPACE_IO) != 0;
    bar.address = raw & (bar.io ? PCI_BASE_ADDRESS_IO_MASK : PCI_BASE_ADDRESS_MEM_MASK);
    bar.size = device->size[index];
    return bar;
}

PciCard cardFrom(const pci_dev* device, int knownFields)
{
    PciCard card;
    card.domain = device->domain;
    card.bus = device->bus;
    card.device = device->dev;
    card.function = device->func;
    card.deviceId = device->device_id;
    const bool ioFlagsKnown = (knownFields & PCI_FILL_IO_FLAGS) != 0;
    for (int i = 0; i < 6; ++i) card.bars[std::size_t(i)] = baseAddressOf(device, i, ioFlagsKnown);
    return card;
}

// "lspci -x" shows at least the standard header of each device; a dump cut short holds less of one.
constexpr int kHeaderBytes = 64;

bool holdsWholeHeader(pci_dev* device)
{
    unsigned char header[kHeaderBytes];
    return pci_read_block(device, 0, header, kHeaderBytes) != 0;
}

// What a scan came to: whether libpci read the bus, and the first device whose dumped record is cut short.
// Plain data, so that onPciError may jump past it.
struct ScanOutcome {
    bool read = false;
    const pci_dev* cutShort = nullptr;
};

// Holds no object with a destructor of its own, so that onPciError may jump out of it; the cards it
// collects live in the caller.
ScanOutcome collectFamilyCards(pci_access* access, std::vector<PciCard>* cards)
{
    ScanOutcome outcome;
    std::jmp_buf escape;
    scanEscape = &escape;
    if (setjmp(escape) != 0) {
        scanEscape = nullptr;
        return outcome;
    }
    pci_init(access);
    pci_scan_bus(access);
    for (pci_dev* device = access->devices; device != nullptr; device = device->next) {
        if (access->method == PCI_ACCESS_DUMP && !outcome.cutShort && !holdsWholeHeader(device))
            outcome.cutShort = device;
        const int known = pci_fill_info(device, PCI_FILL_IDENT | PCI_FILL_BASES | PCI_FILL_SIZES | PCI_FILL_IO_FLAGS);
        if (isFamilyDevice(device)) cards->push_back(cardFrom(device, known));
    }
    scanEscape = nullptr;
    outcome.read = true;
    return outcome;
}

std::string locationOf(const pci_dev* device)
{
    char location[32];
    std::snprintf(location, sizeof location, "%04x:%02x:%02x.%x", device->domain, device->bus, device->dev,
                  device->func);
    return location;
}

// Why the scan's result cannot stand, or nothing when it can. libpci words its dump errors "dump: ...".
std::optional<std::string> dumpProblem(const ScanOutcome& outcome, const pci_access* access)
{
    if (!outcome.read) {
        const char* error = scanError;
        if (std::strncmp(error, "dump: ", 6) == 0) error += 6;
        std::string why = error;
        if (!why.empty()) why.front() = char(std::tolower(static_cast<unsigned char>(why.front())));
        return "cannot be read: " + why;
    }
    if (!access->devices) return "holds no device record (it is not an \"lspci -x\" dump)";
    if (outcome.cutShort)
        return "cuts the record of device " + locationOf(outcome.cutShort) + " short of its "
               + std::to_string(kHeaderBytes) + "-byte header";
    return std::nullopt;
}

} // namespace

std::vector<PciCard> scanFamilyCards(const std::string& dumpFile)
{
    std::vector<PciCard> cards;
    const OpenFile dump(dumpFile.empty() ? -1 : ::open(dumpFile.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    std::optional<std::string> dumpName;
    std::optional<int> method;
    if (dumpFile.empty()) {
        method = kernelAccessMethod();
    } else if ((dumpName = checkedDumpName(dumpFile, dump))) {
        method = PCI_ACCESS_DUMP;
    }
    if (!method) return cards;
    pci_access* access = pci_alloc();
    access->error = onPciError;
    access->warning = onPciWarning;
    access->debug = onPciDebug;
    access->method = unsigned(*method);
    if (dumpName) pci_set_param(access, const_cast<char*>("dump.name"), const_cast<char*>(dumpName->c_str()));
    const ScanOutcome outcome = collectFamilyCards(access, &cards);
    if (dumpName) {
        if (const std::optional<std::string> problem = dumpProblem(outcome, access)) {
            refuseDump(dumpFile, *problem);
            cards.clear();
        }
    } else if (!outcome.read) {
        std::fprintf(stderr, "KELDRV: %s; no cards\n", scanError);
        cards.clear();
    }
    pci_cleanup(access);
    std::sort(cards.begin(), cards.end(), comesBefore);
    return cards;
}

} // namespace keldrv
