// The main window's card description: model name and base address from the
// driver's QueryCardInfo, and an empty text for a failure or a foreign card.
#include "KELDRV/CardIds.h"
#include "KELDRV/KELDRV.h"
#include "tests/driver/DriverFixtures.h"
#include "tests/support/MainWindow.h"
#include "toolkit/StdCtrls.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

using MainWindow = tests::MainWindowTest;
using tests::driver::useDump;

// Addresses are upper-case hex padded to at least four digits and never cut short (0x300 gives
// 0300, 0x1D000 gives 1D000); device ids outside the family give an empty text.
TEST(CardDescription, NamesTheModelAndShowsTheBaseAddressInAtLeastFourHexDigits)
{
    const struct {
        std::uint32_t deviceId;
        std::uint32_t base;
        const char* text;
    } cases[] = {
        {MZ_QUAD_DEVICE_ID, 0xDC00, "MZ-Quad\r\nBase Address: DC00"},
        {MZ_TRIO_DEVICE_ID, 0x1D000, "MZ-Trio\r\nBase Address: 1D000"},
        {MZ_QUINT_DEVICE_ID, 0x300, "MZ-Quint\r\nBase Address: 0300"},
        {MZ_QUINT_DEVICE_ID, 0x0, "MZ-Quint\r\nBase Address: 0000"},
        {MZ_TRIO_DEVICE_ID, 0xFFFFFFFF, "MZ-Trio\r\nBase Address: FFFFFFFF"},
        {0x7FFF, 0xE000, ""},
        {0x7002, 0xE000, ""},
        {0x0000, 0x300, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QString(c.text), TMainForm::describeCard(c.deviceId, c.base))
            << std::hex << c.deviceId << " at " << c.base;
}

struct DriverCase {
    const char* dump;
    int index;
    const char* text;
};

// Names each case by its dump file and card index.
void PrintTo(const DriverCase& c, std::ostream* os) { *os << c.dump << "[" << c.index << "]"; }

class CardDescriptionFromTheDriver : public MainWindow, public ::testing::WithParamInterface<DriverCase> {};

// The driver fixture supplies a recorded bus scan in place of real hardware.
TEST_P(CardDescriptionFromTheDriver, DescribesTheCardTheDriverReports)
{
    const DriverCase& c = GetParam();
    useDump(c.dump);
    ::GetNumCards(); // the driver answers queries from its latest scan
    // Calls the main window's card-string handler directly, with the supporter as sender, as the
    // set-up would.
    EXPECT_EQ(QString(c.text), main.SetSupGetCardString(main.SetSup, c.index));
}

const DriverCase kDriverCases[] = {
    {"two_cards.dump", 0, "MZ-Quad\r\nBase Address: DC00"},
    {"two_cards.dump", 1, "MZ-Trio\r\nBase Address: 1D000"},
    {"two_cards.dump", 2, ""}, // past the last card: the query fails
    {"two_cards.dump", -1, ""},
    {"mixed.dump", 0, "MZ-Quad\r\nBase Address: E800"},
    {"mixed.dump", 1, ""}, // a family card without an I/O window cannot be queried
    {"mixed.dump", 2, "MZ-Quint\r\nBase Address: 0300"},
    {"empty.dump", 0, ""},
};

INSTANTIATE_TEST_SUITE_P(Dumps, CardDescriptionFromTheDriver, ::testing::ValuesIn(kDriverCases), tests::PrintedName());

// Records whether each out-pointer was given and the two trailing pointers as passed.
struct QueryCall {
    std::int32_t index;
    bool deviceIdPlace;
    bool basePlace;
    void* reserved1;
    void* reserved2;
};

// Shared by all tests in the file: the fixture clears the call list, and each test that uses the
// answers sets them itself.
std::vector<QueryCall> g_queries;
std::int32_t g_answer = 1;
std::uint32_t g_deviceId = 0;
std::uint32_t g_base = 0;

// Writes the out-values even when answering failure, so a description built after a failed query
// would show the wrong card.
std::int32_t recordingQuery(std::int32_t index, std::uint32_t* deviceId, std::uint32_t* base, void* r1, void* r2)
{
    g_queries.push_back({index, deviceId != nullptr, base != nullptr, r1, r2});
    // Written even on failure: the description must not read them then.
    if (deviceId) *deviceId = g_deviceId;
    if (base) *base = g_base;
    return g_answer;
}

// Records the call, then lets the real driver answer from the chosen dump.
std::int32_t forwardingQuery(std::int32_t index, std::uint32_t* deviceId, std::uint32_t* base, void* r1, void* r2)
{
    g_queries.push_back({index, deviceId != nullptr, base != nullptr, r1, r2});
    return ::QueryCardInfo(index, deviceId, base, r1, r2);
}

class CardQuery : public MainWindow {
protected:
    CardQuery() { g_queries.clear(); }
    // Puts back the driver's own query function so that later tests do not reach this file's
    // fakes.
    ~CardQuery() override { TMainForm::queryCardInfo = &::QueryCardInfo; }
};

TEST_F(CardQuery, TheDefaultQueryIsTheDriversLoadTimeBinding) { EXPECT_EQ(&::QueryCardInfo, TMainForm::queryCardInfo); }

TEST_F(CardQuery, AForeignDeviceOrAFailedQueryGivesAnEmptyText)
{
    TMainForm::queryCardInfo = &recordingQuery;
    const struct {
        std::int32_t answer;
        std::uint32_t deviceId;
        const char* text;
    } cases[] = {
        {1, MZ_QUAD_DEVICE_ID, "MZ-Quad\r\nBase Address: DC00"},
        {1, 0x7FFF, ""},
        {0, MZ_QUAD_DEVICE_ID, ""},
        {-1, MZ_QUINT_DEVICE_ID, "MZ-Quint\r\nBase Address: DC00"}, // any non-zero result is success
    };
    for (const auto& c : cases) {
        g_answer = c.answer;
        g_deviceId = c.deviceId;
        g_base = 0xDC00;
        EXPECT_EQ(QString(c.text), main.SetSupGetCardString(main.SetSup, 3)) << "answer " << c.answer;
    }
}

TEST_F(CardQuery, EveryQueryOfTheSetUpPassesNullForTheLastTwoArguments)
{
    useDump("mixed.dump");
    TMainForm::queryCardInfo = &forwardingQuery;
    showAndSetUp();
    // The dump holds three cards, and the set-up queries each index from 0 upwards once.
    ASSERT_EQ(3u, g_queries.size());
    for (std::size_t i = 0; i < g_queries.size(); ++i) {
        EXPECT_EQ(std::int32_t(i), g_queries[i].index);
        EXPECT_TRUE(g_queries[i].deviceIdPlace);
        EXPECT_TRUE(g_queries[i].basePlace);
        EXPECT_EQ(nullptr, g_queries[i].reserved1);
        EXPECT_EQ(nullptr, g_queries[i].reserved2);
    }
    // The card that failed its query (index 1) leaves no trace in the list.
    EXPECT_EQ("MZ-Quad\nBase Address: E800\nMZ-Quint\nBase Address: 0300",
              main.SetSup->PCIForm()->PCIMemo->toPlainText());
}

} // namespace
