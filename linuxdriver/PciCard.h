// What the driver keeps of one card of the family from a bus scan.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace keldrv {

struct BaseAddress {
    std::uint64_t address = 0; // flag bits cleared; 0 when the register is unimplemented or disabled
    std::uint64_t size = 0; // 0 when the access method cannot tell
    bool io = false;
};

struct PciCard {
    int domain = 0;
    int bus = 0;
    int device = 0;
    int function = 0;
    std::uint16_t deviceId = 0;
    std::array<BaseAddress, 6> bars{};

    // The first I/O-space base address register that holds an address: the card's register window.
    std::optional<BaseAddress> ioWindow() const;
    // Domain, bus, device and function packed as domain << 16 | bus << 8 | device << 3 | function.
    std::uint32_t location() const;
};

// Bus order: domain, bus, device, function.
bool comesBefore(const PciCard& a, const PciCard& b);

} // namespace keldrv
