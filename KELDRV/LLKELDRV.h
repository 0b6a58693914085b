// The run-time binding of the driver library: loads it by file name and looks its 33 operations up by name.
#pragma once

#include "KELDRV/KELDRV.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>

// The operations in the order they are looked up. One list keeps the entry numbers, the names and the
// function types from drifting apart.
// clang-format off
#define LLKELDRV_ENTRIES(X)                                                                                   \
    X(GetNumCards) X(QueryCardInfo) X(QueryBARBase) X(WaitForIRQ) X(COSWaitForIRQ) X(WDGHandleIRQ)             \
    X(AbortRequest) X(CloseCard) X(WDGInit) X(WDGSetTimeout) X(WDGSetResetDuration) X(WDGPet) X(WDGReadTemp) \
    X(WDGReadStatus) X(WDGStart) X(WDGStop) X(EmergencyReboot) X(InPortB) X(OutPortB) X(InPort) X(OutPort)  \
    X(InPortL) X(OutPortL) X(InPortDWord) X(OutPortDWord) X(RelInPortB) X(RelOutPortB) X(RelInPort)          \
    X(RelOutPort) X(RelInPortL) X(RelOutPortL) X(RelInPortDWord) X(RelOutPortDWord)
// clang-format on

namespace LLKELDRV {

inline constexpr const char* DriverFileName = "libKELDRV.so";

// An entry of the table, numbered from 0 in look-up order.
enum class Entry : std::size_t {
#define LLKELDRV_ENUMERATOR(name) name,
    LLKELDRV_ENTRIES(LLKELDRV_ENUMERATOR)
#undef LLKELDRV_ENUMERATOR
};

// The name each entry is looked up by, exactly as the library exports it.
inline constexpr const char* EntryNames[] = {
#define LLKELDRV_NAME(name) #name,
    LLKELDRV_ENTRIES(LLKELDRV_NAME)
#undef LLKELDRV_NAME
};

inline constexpr std::size_t EntryCount = std::size(EntryNames);
static_assert(EntryCount == 33);

// The function pointer type of an entry, as the library's header declares the operation.
template <Entry E>
struct EntryFunction;
#define LLKELDRV_FUNCTION_TYPE(name)                                                                                   \
    template <>                                                                                                        \
    struct EntryFunction<Entry::name> {                                                                                \
        using Type = decltype(&::name);                                                                                \
    };
LLKELDRV_ENTRIES(LLKELDRV_FUNCTION_TYPE)
#undef LLKELDRV_FUNCTION_TYPE

template <Entry E>
using EntryFunctionType = typename EntryFunction<E>::Type;

// Loads the library DriverFileName through the platform's usual search, unless a previous call found
// all 33 operations, and looks every operation up. A library that cannot be loaded leaves the table as
// it was. The library is never released.
void LoadDriver();

// True once a load has found all 33 operations.
bool DriverLoaded();

// The address an entry holds, or nullptr while it is empty.
void* EntryAddress(Entry entry);
bool EntryFilled(Entry entry);
std::size_t FilledEntryCount();

// The entry as a callable function pointer, or nullptr while it is empty.
template <Entry E>
EntryFunctionType<E> Operation()
{
    return reinterpret_cast<EntryFunctionType<E>>(EntryAddress(E));
}

// Calls GetNumCards through its entry; nothing when the entry is empty.
std::optional<std::int32_t> CallGetNumCards();

// What LoadDriver does, with the library given by path (or name) instead of DriverFileName.
void LoadDriverFrom(const char* library);

// Puts the binding back to its state at program start: every entry empty, DriverLoaded false, no
// look-ups counted. A library loaded before stays loaded.
void ResetBinding();

// How many name look-ups the loads have made since start or the last ResetBinding.
std::size_t LookupCount();

} // namespace LLKELDRV
