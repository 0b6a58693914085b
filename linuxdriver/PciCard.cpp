// The card record's derived values.
#include "PciCard.h"

namespace keldrv {

// Memory registers and empty I/O registers are skipped.
std::optional<BaseAddress> PciCard::ioWindow() const
{
    for (const BaseAddress& bar : bars)
        if (bar.io && bar.address != 0) return bar;
    return std::nullopt;
}

std::uint32_t PciCard::location() const
{
    // For example, domain 0, bus 3, device 2 and function 1 give 0x300 | 0x10 | 1 = 0x311.
    return std::uint32_t(domain) << 16 | std::uint32_t(bus) << 8 | std::uint32_t(device) << 3 | std::uint32_t(function);
}

namespace {

// Domain takes the high 32 bits, so one integer comparison orders by domain, bus, device, then
// function.
std::uint64_t busOrderKey(const PciCard& card)
{
    return std::uint64_t(std::uint32_t(card.domain)) << 32 | std::uint64_t(card.bus) << 16
           | std::uint64_t(card.device) << 8 | std::uint64_t(card.function);
}

} // namespace

bool comesBefore(const PciCard& a, const PciCard& b) { return busOrderKey(a) < busOrderKey(b); }

} // namespace keldrv
