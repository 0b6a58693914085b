// Keeps the latest scan so that a card index means the same card until the next GetNumCards.
#include "CardTable.h"

#include "PciScan.h"

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace keldrv {
namespace {

constexpr const char* dumpVariable = "KELDRV_PCI_DUMP";

std::mutex tableMutex;
std::optional<std::vector<PciCard>> latestScan;

std::string dumpFileFromEnvironment()
{
    const char* value = std::getenv(dumpVariable);
    return value != nullptr ? std::string(value) : std::string();
}

const std::vector<PciCard>& rescanLocked()
{
    latestScan = scanFamilyCards(dumpFileFromEnvironment());
    return *latestScan;
}

} // namespace

std::int32_t rescanCards()
{
    const std::lock_guard lock(tableMutex);
    return std::int32_t(rescanLocked().size());
}

std::optional<PciCard> cardAt(std::int32_t index)
{
    const std::lock_guard lock(tableMutex);
    const std::vector<PciCard>& cards = latestScan ? *latestScan : rescanLocked();
    if (index < 0 || std::size_t(index) >= cards.size()) return std::nullopt;
    return cards[std::size_t(index)];
}

} // namespace keldrv
