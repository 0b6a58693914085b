// Finds the family's cards on the PCI bus, or in a bus dump, through libpci.
#pragma once

#include "PciCard.h"

#include <string>
#include <vector>

namespace keldrv {

// The family's cards in bus order. An empty dumpFile means the live bus through libpci's usual access,
// otherwise the named "lspci -x" style dump. When libpci reports an error the result is empty.
std::vector<PciCard> scanFamilyCards(const std::string& dumpFile);

} // namespace keldrv
