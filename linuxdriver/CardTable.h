// The cards of the latest bus scan, which every operation taking a card index refers to.
#pragma once

#include "PciCard.h"

#include <cstdint>
#include <optional>

namespace keldrv {

// Scans the bus afresh (or the dump that KELDRV_PCI_DUMP names) and keeps the result; returns the count.
std::int32_t rescanCards();

// The card at index in the latest scan, scanning first when there has been none.
std::optional<PciCard> cardAt(std::int32_t index);

} // namespace keldrv
