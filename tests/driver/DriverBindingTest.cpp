// The run-time binding: loading a complete, an incomplete and an unloadable driver library.
#include "KELDRV/CardIds.h"
#include "KELDRV/LLKELDRV.h"
#include "tests/driver/DriverFixtures.h"

#include <gtest/gtest.h>

#include <string>

using namespace tests::driver;
using LLKELDRV::Entry;

namespace {

class KeldrvBinding : public testing::Test {
protected:
    // Each test starts from a cleared binding and the two-card dump, whatever earlier tests
    // loaded.
    void SetUp() override
    {
        LLKELDRV::ResetBinding();
        useDump("two_cards.dump");
    }
};

TEST_F(KeldrvBinding, StartsEmpty)
{
    EXPECT_EQ(LLKELDRV::FilledEntryCount(), 0u);
    EXPECT_FALSE(LLKELDRV::DriverLoaded());
    EXPECT_EQ(LLKELDRV::CallGetNumCards(), std::nullopt);
}

TEST_F(KeldrvBinding, CompleteLibraryIsLookedUpOnce)
{
    LLKELDRV::LoadDriver();
    EXPECT_EQ(LLKELDRV::FilledEntryCount(), LLKELDRV::EntryCount);
    EXPECT_TRUE(LLKELDRV::DriverLoaded());
    // The complete library has 33 entries, each looked up once; a second LoadDriver on a loaded
    // binding adds no look-ups.
    EXPECT_EQ(LLKELDRV::LookupCount(), 33u);

    LLKELDRV::LoadDriver();
    EXPECT_EQ(LLKELDRV::LookupCount(), 33u);
    EXPECT_TRUE(LLKELDRV::DriverLoaded());
}

TEST_F(KeldrvBinding, EntriesReachTheDriversOperations)
{
    LLKELDRV::LoadDriver();
    EXPECT_EQ(LLKELDRV::CallGetNumCards(), 2);
    const auto queryCardInfo = LLKELDRV::Operation<Entry::QueryCardInfo>();
    ASSERT_NE(queryCardInfo, nullptr);
    std::uint32_t deviceId = 0, baseAddress = 0;
    // A nonzero return means success; the card id and base address come from the first card of the
    // dump.
    ASSERT_NE(queryCardInfo(0, &deviceId, &baseAddress, nullptr, nullptr), 0);
    EXPECT_EQ(deviceId, MZ_QUAD_DEVICE_ID);
    EXPECT_EQ(baseAddress, 0xDC00u);
}

TEST_F(KeldrvBinding, LibraryLackingOneNameLeavesThatEntryEmptyAndIsLoadedAgain)
{
    LLKELDRV::LoadDriverFrom(INCOMPLETE_DRIVER);
    // One of the 33 names is missing, so 32 entries are filled and the binding does not count as
    // loaded, though GetNumCards still answers through its own entry.
    EXPECT_EQ(LLKELDRV::FilledEntryCount(), 32u);
    EXPECT_FALSE(LLKELDRV::EntryFilled(Entry::WDGPet));
    EXPECT_TRUE(LLKELDRV::EntryFilled(Entry::WDGReadTemp)) << "the look-ups go on after a missing name";
    EXPECT_FALSE(LLKELDRV::DriverLoaded());
    EXPECT_EQ(LLKELDRV::LookupCount(), 33u);
    EXPECT_EQ(LLKELDRV::CallGetNumCards(), 2);

    LLKELDRV::LoadDriverFrom(INCOMPLETE_DRIVER);
    // Since the binding is not loaded, each load repeats all 33 look-ups: 33 after the first, 66
    // after the second and 99 once the complete library fills the last entry.
    EXPECT_EQ(LLKELDRV::LookupCount(), 66u);
    EXPECT_EQ(LLKELDRV::FilledEntryCount(), 32u);

    LLKELDRV::LoadDriver();
    EXPECT_EQ(LLKELDRV::LookupCount(), 99u);
    EXPECT_EQ(LLKELDRV::FilledEntryCount(), 33u);
    EXPECT_TRUE(LLKELDRV::DriverLoaded());
}

TEST_F(KeldrvBinding, UnloadableLibraryLeavesTheEntriesAsTheyWere)
{
    // A path with no file behind it and a file that is not a library both count as unloadable.
    const std::string unloadable[] = {fixturePath("no_such_library.so"), fixturePath("two_cards.dump")};
    for (const std::string& library : unloadable) {
        SCOPED_TRACE(library);
        LLKELDRV::ResetBinding();
        LLKELDRV::LoadDriverFrom(library.c_str());
        EXPECT_EQ(LLKELDRV::FilledEntryCount(), 0u);
        EXPECT_EQ(LLKELDRV::CallGetNumCards(), std::nullopt);

        LLKELDRV::LoadDriverFrom(INCOMPLETE_DRIVER);
        // Loading an unloadable library after the incomplete one keeps its 32 entries and adds no
        // look-ups, so the count stays at 33.
        LLKELDRV::LoadDriverFrom(library.c_str());
        EXPECT_EQ(LLKELDRV::FilledEntryCount(), 32u);
        EXPECT_FALSE(LLKELDRV::DriverLoaded());
        EXPECT_EQ(LLKELDRV::LookupCount(), 33u);
    }
}

} // namespace
