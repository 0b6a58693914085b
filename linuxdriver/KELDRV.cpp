// The exported operations of the driver library, on top of the card table, the cards' resource files and
// /dev/port.
#include "KELDRV/KELDRV.h"

#include "CardTable.h"
#include "CardWindow.h"
#include "PortIo.h"

#include <limits>

namespace {

using keldrv::BaseAddress;
using keldrv::cardAt;
using keldrv::WindowAccess;

// Every exported operation answers with one of these two values: 1 when it did what was asked, 0
// otherwise.
constexpr std::int32_t failure = 0;
constexpr std::int32_t success = 1;

std::int32_t result(bool ok) { return ok ? success : failure; }

template <typename Value>
std::int32_t readInto(std::uint64_t port, Value* value)
{
    if (value == nullptr) return failure;
    const std::optional<std::uint32_t> read = keldrv::readPorts(port, int(sizeof(Value)));
    if (!read) return failure;
    *value = static_cast<Value>(*read);
    return success;
}

template <typename Value>
std::int32_t writeFrom(std::uint64_t port, Value value)
{
    return result(keldrv::writePorts(port, int(sizeof(Value)), value));
}

// A card-relative access goes through the card's own resource file when the kernel lists the card; only a
// card it does not list (one read from a bus dump) is reached through the port space, as an absolute port.
// The size is known only where the operating system reports it (not from a dump).
std::optional<std::uint64_t> cardPort(const keldrv::PciCard& card, std::uint32_t offset, int width)
{
    // Only the first I/O base address register that holds an address counts. The offset and width
    // are summed in 64 bits, so an offset such as 0xFFFFFFFF cannot wrap. For example, a window of
    // size 32 with offset 30 and width 4 needs 34 bytes and is refused.
    const std::optional<BaseAddress> window = card.ioWindow();
    if (!window) return std::nullopt;
    if (window->size != 0 && std::uint64_t(offset) + std::uint64_t(width) > window->size) return std::nullopt;
    return window->address + offset;
}

template <typename Value>
std::int32_t relReadInto(std::int32_t cardIndex, std::uint32_t offset, Value* value)
{
    if (value == nullptr) return failure;
    const std::optional<keldrv::PciCard> card = cardAt(cardIndex);
    if (!card) return failure;
    std::uint32_t read = 0;
    switch (keldrv::readWindow(*card, offset, int(sizeof(Value)), read)) {
    case WindowAccess::done: *value = static_cast<Value>(read); return success;
    case WindowAccess::refused: return failure;
    case WindowAccess::noDeviceFile: break;
    }
    const std::optional<std::uint64_t> port = cardPort(*card, offset, int(sizeof(Value)));
    return port ? readInto(*port, value) : failure;
}

template <typename Value>
std::int32_t relWriteFrom(std::int32_t cardIndex, std::uint32_t offset, Value value)
{
    const std::optional<keldrv::PciCard> card = cardAt(cardIndex);
    if (!card) return failure;
    // The value widens to uint32_t, and writeWindow writes only its sizeof(Value) low bytes.
    switch (keldrv::writeWindow(*card, offset, int(sizeof(Value)), value)) {
    case WindowAccess::done: return success;
    case WindowAccess::refused: return failure;
    case WindowAccess::noDeviceFile: break;
    }
    const std::optional<std::uint64_t> port = cardPort(*card, offset, int(sizeof(Value)));
    return port ? writeFrom(*port, value) : failure;
}

// Addresses above 4 GiB cannot be handed out through the 32-bit outputs, so the callers fail
// instead of truncating them.
bool fitsIn32Bits(std::uint64_t value) { return value <= std::numeric_limits<std::uint32_t>::max(); }

} // namespace

extern "C" {

// Each call rescans, so the card indexes used afterwards refer to this fresh table.
int32_t GetNumCards(void) { return keldrv::rescanCards(); }

int32_t QueryCardInfo(int32_t cardIndex, uint32_t* deviceId, uint32_t* baseAddress, void* reserved1, void* reserved2)
{
    (void)reserved2;
    const std::optional<keldrv::PciCard> card = cardAt(cardIndex);
    if (!card) return failure;
    const std::optional<BaseAddress> window = card->ioWindow();
    // All checks come before any output is written, so a failure leaves the caller's variables
    // untouched. Null output pointers are simply skipped.
    if (!window || !fitsIn32Bits(window->address)) return failure;
    if (deviceId != nullptr) *deviceId = card->deviceId;
    if (baseAddress != nullptr) *baseAddress = uint32_t(window->address);
    if (reserved1 != nullptr) *static_cast<uint32_t*>(reserved1) = card->location();
    return success;
}

int32_t QueryBARBase(int32_t cardIndex, int32_t barIndex, uint32_t* base)
{
    // The index must be 0 to 5, matching the six registers. Either an I/O or a memory register may
    // be returned; an address of 0 means unimplemented or disabled and fails.
    if (base == nullptr || barIndex < 0 || barIndex >= 6) return failure;
    const std::optional<keldrv::PciCard> card = cardAt(cardIndex);
    if (!card) return failure;
    const BaseAddress& bar = card->bars[std::size_t(barIndex)];
    if (bar.address == 0 || !fitsIn32Bits(bar.address)) return failure;
    *base = uint32_t(bar.address);
    return success;
}

// These return failure without reading or writing their arguments.
int32_t WaitForIRQ(int32_t) { return failure; }
int32_t COSWaitForIRQ(int32_t, uint32_t*) { return failure; }
int32_t WDGHandleIRQ(int32_t) { return failure; }
int32_t AbortRequest(int32_t) { return failure; }

// Nothing is held open per card, so this succeeds exactly when the index names a card of the
// latest scan.
int32_t CloseCard(int32_t cardIndex) { return result(cardAt(cardIndex).has_value()); }

int32_t WDGInit(int32_t) { return failure; }
int32_t WDGSetTimeout(int32_t, uint32_t) { return failure; }
int32_t WDGSetResetDuration(int32_t, uint32_t) { return failure; }
int32_t WDGPet(int32_t) { return failure; }
int32_t WDGReadTemp(int32_t, double*) { return failure; }
int32_t WDGReadStatus(int32_t, uint32_t*) { return failure; }
int32_t WDGStart(int32_t) { return failure; }
int32_t WDGStop(int32_t) { return failure; }
int32_t EmergencyReboot(void) { return failure; }

// These take absolute ports. InPortL and InPortDWord, like their Out counterparts, both move 4
// bytes.
int32_t InPortB(uint32_t port, uint8_t* value) { return readInto(port, value); }
int32_t OutPortB(uint32_t port, uint8_t value) { return writeFrom(port, value); }
int32_t InPort(uint32_t port, uint16_t* value) { return readInto(port, value); }
int32_t OutPort(uint32_t port, uint16_t value) { return writeFrom(port, value); }
int32_t InPortL(uint32_t port, uint32_t* value) { return readInto(port, value); }
int32_t OutPortL(uint32_t port, uint32_t value) { return writeFrom(port, value); }
int32_t InPortDWord(uint32_t port, uint32_t* value) { return readInto(port, value); }
int32_t OutPortDWord(uint32_t port, uint32_t value) { return writeFrom(port, value); }

// The offset is relative to the card's I/O window.
int32_t RelInPortB(int32_t cardIndex, uint32_t offset, uint8_t* value) { return relReadInto(cardIndex, offset, value); }
int32_t RelOutPortB(int32_t cardIndex, uint32_t offset, uint8_t value)
{
    return relWriteFrom(cardIndex, offset, value);
}
int32_t RelInPort(int32_t cardIndex, uint32_t offset, uint16_t* value) { return relReadInto(cardIndex, offset, value); }
int32_t RelOutPort(int32_t cardIndex, uint32_t offset, uint16_t value)
{
    return relWriteFrom(cardIndex, offset, value);
}
int32_t RelInPortL(int32_t cardIndex, uint32_t offset, uint32_t* value)
{
    return relReadInto(cardIndex, offset, value);
}
int32_t RelOutPortL(int32_t cardIndex, uint32_t offset, uint32_t value)
{
    return relWriteFrom(cardIndex, offset, value);
}
int32_t RelInPortDWord(int32_t cardIndex, uint32_t offset, uint32_t* value)
{
    return relReadInto(cardIndex, offset, value);
}
int32_t RelOutPortDWord(int32_t cardIndex, uint32_t offset, uint32_t value)
{
    return relWriteFrom(cardIndex, offset, value);
}

} // extern "C"
