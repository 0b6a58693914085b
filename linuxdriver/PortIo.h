// Reads and writes of I/O ports through /dev/port.
#pragma once

#include <cstdint>
#include <optional>

namespace keldrv {

// Reads width bytes (1, 2 or 4) from consecutive ports starting at port; the lowest port gives the least
// significant byte. Nothing when /dev/port cannot be opened or does not reach that far.
std::optional<std::uint32_t> readPorts(std::uint64_t port, int width);

// Writes the width low bytes of value to consecutive ports, least significant byte to the lowest port.
bool writePorts(std::uint64_t port, int width, std::uint32_t value);

} // namespace keldrv
