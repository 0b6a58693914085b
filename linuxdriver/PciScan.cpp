// Bus scan through libpci, with libpci's errors turned into an empty result instead of exit().
#include "PciScan.h"

#include "CardIds.h"

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstring>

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

void report(const char* kind, const char* format, va_list args)
{
    std::fputs("KELDRV: ", stderr);
    std::fputs(kind, stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
}

[[noreturn]] void onPciError(char* format, ...)
{
    va_list args;
    va_start(args, format);
    report("", format, args);
    va_end(args);
    std::longjmp(*scanEscape, 1);
}

void onPciWarning(char* format, ...)
{
    va_list args;
    va_start(args, format);
    report("warning: ", format, args);
    va_end(args);
}

void onPciDebug(char*, ...) {}

// libpci takes a directory for an empty dump; a dump that cannot be read should say so instead.
bool dumpIsReadable(const std::string& dumpFile)
{
    const int fd = ::open(dumpFile.c_str(), O_RDONLY | O_CLOEXEC);
    int error = errno;
    struct stat status {};
    if (fd >= 0) {
        error = ::fstat(fd, &status) != 0 ? errno : S_ISDIR(status.st_mode) ? EISDIR : 0;
        ::close(fd);
    }
    if (error == 0) return true;
    std::fprintf(stderr, "KELDRV: cannot read the bus dump %s: %s\n", dumpFile.c_str(), std::strerror(error));
    return false;
}

bool isFamilyDevice(const pci_dev* device)
{
    if (device->vendor_id != QUORIN_VENDOR_ID) return false;
    switch (device->device_id) {
    case MZ_TRIO_DEVICE_ID:
    case MZ_QUAD_DEVICE_ID:
    case MZ_QUINT_DEVICE_ID:
        return true;
    default:
        return false;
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

// Holds no object with a destructor of its own, so that onPciError may jump out of it; the cards it
// collects live in the caller.
bool collectFamilyCards(pci_access* access, std::vector<PciCard>* cards)
{
    std::jmp_buf escape;
    scanEscape = &escape;
    if (setjmp(escape) != 0) {
        scanEscape = nullptr;
        return false;
    }
    pci_init(access);
    pci_scan_bus(access);
    for (pci_dev* device = access->devices; device != nullptr; device = device->next) {
        const int known = pci_fill_info(device, PCI_FILL_IDENT | PCI_FILL_BASES | PCI_FILL_SIZES | PCI_FILL_IO_FLAGS);
        if (isFamilyDevice(device)) cards->push_back(cardFrom(device, known));
    }
    scanEscape = nullptr;
    return true;
}

} // namespace

std::vector<PciCard> scanFamilyCards(const std::string& dumpFile)
{
    std::vector<PciCard> cards;
    if (!dumpFile.empty() && !dumpIsReadable(dumpFile)) return cards;
    pci_access* access = pci_alloc();
    access->error = onPciError;
    access->warning = onPciWarning;
    access->debug = onPciDebug;
    if (!dumpFile.empty()) {
        access->method = PCI_ACCESS_DUMP;
        pci_set_param(access, const_cast<char*>("dump.name"), const_cast<char*>(dumpFile.c_str()));
    }
    if (!collectFamilyCards(access, &cards)) cards.clear();
    pci_cleanup(access);
    std::sort(cards.begin(), cards.end(), comesBefore);
    return cards;
}

} // namespace keldrv
