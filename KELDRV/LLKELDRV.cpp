// The entry table of the run-time binding and the load that fills it.
#include "KELDRV/LLKELDRV.h"

#include <algorithm>
#include <array>

#include <dlfcn.h>

namespace LLKELDRV {
namespace {

std::array<void*, EntryCount> entries{};
bool driverLoaded = false;
std::size_t lookupCount = 0;

void* openLibrary(const char* library) { return dlopen(library, RTLD_NOW | RTLD_LOCAL); }
void* lookUp(void* handle, const char* name) { return dlsym(handle, name); }

} // namespace

void LoadDriver() { LoadDriverFrom(DriverFileName); }

void LoadDriverFrom(const char* library)
{
    if (driverLoaded) return;
    // The handle is dropped on purpose: the library stays loaded for the life of the program.
    void* const handle = openLibrary(library);
    if (handle == nullptr) return;
    for (std::size_t i = 0; i < EntryCount; ++i) {
        entries[i] = lookUp(handle, EntryNames[i]);
        ++lookupCount;
    }
    driverLoaded = FilledEntryCount() == EntryCount;
}

bool DriverLoaded() { return driverLoaded; }

void* EntryAddress(Entry entry) { return entries[static_cast<std::size_t>(entry)]; }

bool EntryFilled(Entry entry) { return EntryAddress(entry) != nullptr; }

std::size_t FilledEntryCount()
{
    return std::size_t(std::count_if(entries.begin(), entries.end(), [](void* address) { return address != nullptr; }));
}

std::optional<std::int32_t> CallGetNumCards()
{
    const auto getNumCards = Operation<Entry::GetNumCards>();
    if (getNumCards == nullptr) return std::nullopt;
    return getNumCards();
}

void ResetBinding()
{
    entries.fill(nullptr);
    driverLoaded = false;
    lookupCount = 0;
}

std::size_t LookupCount() { return lookupCount; }

} // namespace LLKELDRV
