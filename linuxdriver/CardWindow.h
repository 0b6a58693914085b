// Reads and writes in a card's I/O window through the kernel's file for that window alone,
// <PCI devices folder>/<domain:bus:device.function>/resource<N>, which the package's udev rule opens to the
// group mz-cards: a technician in the group reaches the card without root, and only the card.
#pragma once

#include "PciCard.h"

#include <cstdint>
#include <optional>
#include <string>

namespace keldrv {

// Where the kernel lists the PCI devices: /sys/bus/pci/devices, or a made-up tree in a test.
void setPciDevicesFolder(std::string folder);

enum class WindowAccess {
    done,
    // The kernel lists no device at the card's address (a card from a bus dump, no /sys): the caller may
    // reach the window through the port space instead.
    noDeviceFile,
    // The device there is not this card (another maker's or another model), the offset lies outside the
    // window, or the file refused the transfer: the access fails.
    refused,
};

// Reads width bytes (1, 2 or 4) at offset into the card's I/O window; the lowest offset gives the least
// significant byte.
WindowAccess readWindow(const PciCard& card, std::uint32_t offset, int width, std::uint32_t& value);

// Writes the width low bytes of value at offset into the card's I/O window, least significant byte first.
WindowAccess writeWindow(const PciCard& card, std::uint32_t offset, int width, std::uint32_t value);

} // namespace keldrv
