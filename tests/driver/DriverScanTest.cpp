// The driver library finding the family's cards in bus dumps, and refusing what it cannot do.
#include "KELDRV/CardIds.h"
#include "KELDRV/KELDRV.h"
#include "tests/driver/DriverFixtures.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace tests::driver;

namespace {

// Sentinel written into every output before a call, so a test can tell a value the driver wrote
// from one it left alone; the bit pattern carries no meaning of its own.
constexpr std::uint32_t untouched = 0xA5A5A5A5u;

// One card that the latest scan should report at the given index.
struct ExpectedCard {
    std::int32_t index;
    std::uint32_t deviceId;
    std::uint32_t baseAddress;
    std::uint32_t location; // domain << 16 | bus << 8 | device << 3 | function
};

// Each card is queried with a location pointer but no fourth output; ASSERT_NE inside this void
// helper returns from the helper only, so a failed query skips the remaining cards but not the
// rest of the test.
void expectCards(const std::vector<ExpectedCard>& cards)
{
    for (const ExpectedCard& card : cards) {
        SCOPED_TRACE("card " + std::to_string(card.index));
        std::uint32_t deviceId = untouched, baseAddress = untouched, location = untouched;
        ASSERT_NE(QueryCardInfo(card.index, &deviceId, &baseAddress, &location, nullptr), 0);
        EXPECT_EQ(deviceId, card.deviceId);
        EXPECT_EQ(baseAddress, card.baseAddress);
        EXPECT_EQ(location, card.location);
    }
}

// A refused query must return 0 and leave both outputs holding the sentinel.
void expectNoCard(std::int32_t index)
{
    std::uint32_t deviceId = untouched, baseAddress = untouched;
    EXPECT_EQ(QueryCardInfo(index, &deviceId, &baseAddress, nullptr, nullptr), 0) << "card " << index;
    EXPECT_EQ(deviceId, untouched) << "card " << index;
    EXPECT_EQ(baseAddress, untouched) << "card " << index;
}

} // namespace

TEST(KeldrvDriver, CountsTheFamilysCardsInBusOrder)
{
    // The dump lists the MZ-Trio on bus 3 first, then an Ethernet controller, then the MZ-Quad on bus 1
    // behind a memory window.
    useDump("two_cards.dump");
    ASSERT_EQ(GetNumCards(), 2);
    // Index 0 is the MZ-Quad although the dump lists the MZ-Trio first, so cards are numbered by
    // location, not by dump order: 0x0120 is bus 1, device 4 (1 << 8 | 4 << 3), and 0x0300 is bus
    // 3, device 0.
    expectCards({{0, MZ_QUAD_DEVICE_ID, 0xDC00, 0x0120}, {1, MZ_TRIO_DEVICE_ID, 0x1D000, 0x0300}});
}

TEST(KeldrvDriver, PassesOverForeignDevicesAndOrdersByDomainFirst)
{
    // A Quorin device of another kind is no card; the MZ-Quint in domain 1 comes after bus 2 of domain 0;
    // of the MZ-Quad's two I/O windows the first one counts.
    useDump("mixed.dump");
    ASSERT_EQ(GetNumCards(), 3);
    // 0x10010 is domain 1, bus 0, device 2 (1 << 16 | 2 << 3), so it sorts after every domain 0
    // location; 0x0048 is bus 0, device 9. Index 1 is checked by the next test.
    expectCards({{0, MZ_QUAD_DEVICE_ID, 0xE800, 0x0048}, {2, MZ_QUINT_DEVICE_ID, 0x0300, 0x10010}});
}

TEST(KeldrvDriver, CardWithoutAnIoWindowIsCountedButCannotBeQueried)
{
    // Its only window is 64-bit memory above 4 GiB; the window's upper half looks like an I/O register.
    useDump("mixed.dump");
    ASSERT_EQ(GetNumCards(), 3);
    expectNoCard(1);
    std::uint32_t base = untouched;
    // Neither register index is accepted, because neither register is taken as an I/O window, and
    // a refused call must not write the base.
    EXPECT_EQ(QueryBARBase(1, 0, &base), 0);
    EXPECT_EQ(QueryBARBase(1, 1, &base), 0);
    EXPECT_EQ(base, untouched);
}

TEST(KeldrvDriver, QueryBARBaseReportsEachWindowWithoutFlagBits)
{
    useDump("two_cards.dump");
    ASSERT_EQ(GetNumCards(), 2);
    std::uint32_t base = 0;
    // Register 0 holds a memory base and register 1 the I/O base 0xDC00, the same value
    // QueryCardInfo reports for this card.
    ASSERT_NE(QueryBARBase(0, 0, &base), 0);
    EXPECT_EQ(base, 0xFEEF0000u);
    ASSERT_NE(QueryBARBase(0, 1, &base), 0);
    EXPECT_EQ(base, 0xDC00u);
    base = untouched;
    // Each pair is refused: registers 2 and 6 are past the windows this card answers for, -1 is
    // negative, card 2 is past the two scanned cards, and card -1 is negative; the base must keep
    // the sentinel through all five.
    for (const auto& [card, bar] : std::vector<std::pair<int, int>>{{0, 2}, {0, 6}, {0, -1}, {2, 0}, {-1, 0}})
        EXPECT_EQ(QueryBARBase(card, bar, &base), 0) << "card " << card << ", register " << bar;
    EXPECT_EQ(base, untouched);
}

TEST(KeldrvDriver, BusWithoutTheFamilyHasNoCardsAndNothingToSay)
{
    useDump("empty.dump");
    // Capturing stderr shows that an empty bus is not reported as an error, unlike the refused
    // dumps below.
    testing::internal::CaptureStderr();
    EXPECT_EQ(GetNumCards(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    expectNoCard(0);
}

TEST(KeldrvDriver, RefusedDumpGivesNoCardsAndSaysWhichFileAndWhy)
{
    struct RefusedDump {
        std::string path;
        const char* why;
    };
    // Each path is paired with the reason that must follow it in the message; FIXTURE_DIR itself
    // stands for a path that exists but is a directory.
    const RefusedDump refused[] = {
        {fixturePath("no_such.dump"), "cannot be opened: No such file or directory"},
        {FIXTURE_DIR, "is not a regular file"},
        {fixturePath("zero_bytes.dump"), "is empty"},
        {fixturePath("malformed.dump"), "cannot be read: malformed line"},
        {fixturePath("unterminated.dump"), "cannot be read: line too long or unterminated"},
        {fixturePath("not_a_dump.dump"), "holds no device record"},
        {fixturePath("cut_short.dump"), "cuts the record of device 0000:03:00.0 short of its 64-byte header"},
    };
    for (const RefusedDump& dump : refused) {
        SCOPED_TRACE(dump.path);
        // A readable dump first, so that a scan which keeps stale cards shows.
        useDump("two_cards.dump");
        ASSERT_EQ(GetNumCards(), 2);
        useDumpFile(dump.path);
        testing::internal::CaptureStderr();
        const std::int32_t count = GetNumCards();
        const std::string messages = testing::internal::GetCapturedStderr();
        EXPECT_EQ(count, 0);
        const std::string opening = "KELDRV: the bus dump " + dump.path + " " + dump.why;
        // rfind from position 0 can only match at the start, so a result of 0 means the message
        // begins with the opening.
        EXPECT_EQ(messages.rfind(opening, 0), 0u) << messages;
        const std::string closing = "; no cards read from it\n";
        EXPECT_TRUE(messages.ends_with(closing)) << messages;
        // The first newline being the last character proves the message is exactly one line.
        EXPECT_EQ(messages.find('\n'), messages.size() - 1) << "not one line: " << messages;
        expectNoCard(0);
    }
}

TEST(KeldrvDriver, QueryCardInfoRefusesIndicesOutsideTheLatestScan)
{
    useDump("two_cards.dump");
    ASSERT_EQ(GetNumCards(), 2);
    // INT_MIN and INT_MAX check that the bounds test holds at the extremes of the index type.
    for (const std::int32_t index : {-1, INT_MIN, 2, 3, INT_MAX}) expectNoCard(index);
}

TEST(KeldrvDriver, QueryCardInfoKeepsToTheLatestScanUntilTheNextCount)
{
    useDump("two_cards.dump");
    ASSERT_EQ(GetNumCards(), 2);
    useDump("empty.dump");
    // The dump has been switched but not rescanned, so queries still answer from the two-card
    // scan; only GetNumCards rescans.
    expectCards({{1, MZ_TRIO_DEVICE_ID, 0x1D000, 0x0300}});
    ASSERT_EQ(GetNumCards(), 0);
    expectNoCard(1);
    useDump("mixed.dump");
    ASSERT_EQ(GetNumCards(), 3);
    expectCards({{2, MZ_QUINT_DEVICE_ID, 0x0300, 0x10010}});
}

TEST(KeldrvDriver, QueryCardInfoScansWhenNoCountCameBefore)
{
    // A copy of the library in a link-map namespace of its own has never scanned, whatever ran before
    // in this process.
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a second link-map namespace would load a second AddressSanitizer run-time, which it refuses";
#endif
    useDump("two_cards.dump");
    // LM_ID_NEWLM gives the copy its own static state, so it has never counted; the environment
    // variable set above is process-wide, so the copy scans the same dump.
    void* fresh = dlmopen(LM_ID_NEWLM, COMPLETE_DRIVER, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(fresh, nullptr) << dlerror();
    // Casting through decltype keeps the looked-up pointer's signature the same as the header's
    // declaration.
    const auto query = reinterpret_cast<decltype(&QueryCardInfo)>(dlsym(fresh, "QueryCardInfo"));
    ASSERT_NE(query, nullptr);
    std::uint32_t deviceId = 0, baseAddress = 0;
    EXPECT_NE(query(1, &deviceId, &baseAddress, nullptr, nullptr), 0);
    EXPECT_EQ(deviceId, MZ_TRIO_DEVICE_ID);
    EXPECT_EQ(baseAddress, 0x1D000u);
    dlclose(fresh);
}

TEST(KeldrvDriver, QueryCardInfoWritesOnlyThroughThePointersItIsGiven)
{
    useDump("two_cards.dump");
    ASSERT_EQ(GetNumCards(), 2);
    std::uint32_t deviceId = untouched, baseAddress = untouched, reserved2 = untouched;
    // A null pointer means that output is not wanted; reserved2 must keep the sentinel even when a
    // pointer to it is passed.
    ASSERT_NE(QueryCardInfo(0, nullptr, &baseAddress, nullptr, nullptr), 0);
    EXPECT_EQ(baseAddress, 0xDC00u);
    ASSERT_NE(QueryCardInfo(0, &deviceId, nullptr, nullptr, &reserved2), 0);
    EXPECT_EQ(deviceId, MZ_QUAD_DEVICE_ID);
    EXPECT_EQ(reserved2, untouched);
}

TEST(KeldrvDriver, OperationsTheFamilyHasNoUseForFail)
{
    useDump("two_cards.dump");
    ASSERT_EQ(GetNumCards(), 2);
    std::uint32_t status = untouched;
    double temperature = 0;
    // Each call is paired with its name so that a failure says which one; status is shared by two
    // calls and must stay at the sentinel after both.
    const std::vector<std::pair<const char*, std::function<std::int32_t()>>> calls = {
        {"WaitForIRQ", [] { return WaitForIRQ(0); }},
        {"COSWaitForIRQ", [&] { return COSWaitForIRQ(0, &status); }},
        {"WDGHandleIRQ", [] { return WDGHandleIRQ(0); }},
        {"AbortRequest", [] { return AbortRequest(0); }},
        {"WDGInit", [] { return WDGInit(0); }},
        {"WDGSetTimeout", [] { return WDGSetTimeout(0, 1000); }},
        {"WDGSetResetDuration", [] { return WDGSetResetDuration(0, 100); }},
        {"WDGPet", [] { return WDGPet(0); }},
        {"WDGReadTemp", [&] { return WDGReadTemp(0, &temperature); }},
        {"WDGReadStatus", [&] { return WDGReadStatus(0, &status); }},
        {"WDGStart", [] { return WDGStart(0); }},
        {"WDGStop", [] { return WDGStop(0); }},
        {"EmergencyReboot", [] { return EmergencyReboot(); }},
    };
    for (const auto& [name, call] : calls) EXPECT_EQ(call(), 0) << name;
    EXPECT_EQ(status, untouched);
}

TEST(KeldrvDriver, CloseCardAcceptsOnlyScannedCards)
{
    useDump("two_cards.dump");
    ASSERT_EQ(GetNumCards(), 2);
    // Card 1 lies within the two scanned cards; 2 is one past the end and -1 is negative.
    EXPECT_NE(CloseCard(1), 0);
    EXPECT_EQ(CloseCard(2), 0);
    EXPECT_EQ(CloseCard(-1), 0);
}

TEST(KeldrvDriver, PortAccessFailsWhereThereIsNoPortToReach)
{
    // None of these reaches a real port: the cards are out of range, lack an I/O window, or lie beyond
    // the 64 KiB port space, like the absolute ports.
    useDump("mixed.dump");
    ASSERT_EQ(GetNumCards(), 3);
    std::uint8_t byte = 0x5A;
    std::uint16_t word = 0x5A5A;
    std::uint32_t dword = untouched;
    // Cards -1 and 3 are outside the three scanned; card 1 is the one with no I/O window.
    for (const std::int32_t card : {-1, 3, 1}) {
        SCOPED_TRACE("card " + std::to_string(card));
        EXPECT_EQ(RelInPortB(card, 0, &byte), 0);
        EXPECT_EQ(RelOutPortB(card, 0, 0xFF), 0);
        EXPECT_EQ(RelInPort(card, 0, &word), 0);
        EXPECT_EQ(RelOutPort(card, 0, 0xFFFF), 0);
        EXPECT_EQ(RelInPortL(card, 0, &dword), 0);
        EXPECT_EQ(RelOutPortL(card, 0, 0), 0);
        EXPECT_EQ(RelInPortDWord(card, 0, &dword), 0);
        EXPECT_EQ(RelOutPortDWord(card, 0, 0), 0);
    }
    useDump("two_cards.dump");
    ASSERT_EQ(GetNumCards(), 2);
    // The card's I/O base 0x1D000 is above 0xFFFF, so even offset 0 is out of port space.
    EXPECT_EQ(RelInPortB(1, 0, &byte), 0) << "the MZ-Trio at 0x1D000";
    // 0x10000 is the first port past the space; a 16-bit access at 0xFFFF and a 32-bit one at
    // 0xFFFD both reach 0x10000 with their last byte.
    EXPECT_EQ(InPortB(0x10000, &byte), 0);
    EXPECT_EQ(InPort(0xFFFF, &word), 0);
    EXPECT_EQ(OutPortDWord(0xFFFD, 0), 0);
    // Unchanged values show that no failed read wrote its output.
    EXPECT_EQ(byte, 0x5A);
    EXPECT_EQ(word, 0x5A5A);
    EXPECT_EQ(dword, untouched);
}
