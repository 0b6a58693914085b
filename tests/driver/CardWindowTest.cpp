// Card-relative operations through the cards' resource files, on a made-up sysfs tree whose resource files are
// regular files as long as the card's I/O window.
#include "linuxdriver/CardWindow.h"
#include "KELDRV/KELDRV.h"
#include "tests/driver/DriverFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace tests::driver;
namespace fs = std::filesystem;

namespace {

// The I/O window of each made-up card: every resource file addDevice writes is this many bytes
// long.
constexpr std::size_t kWindowSize = 32;

std::vector<unsigned char> countingBytes()
{
    std::vector<unsigned char> bytes(kWindowSize);
    // Byte i holds 0x10 + i, so the window runs from 0x10 at offset 0 to 0x2F at offset 31, and
    // any value read tells where it came from.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(0x10 + i);
    return bytes;
}

void writeFile(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

std::vector<unsigned char> readBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

// The bus of two_cards.dump as the kernel would list it: the MZ-Quad at 01:04.0 with its I/O window in BAR 1,
// and at 03:00.0, where the dump has an MZ-Trio, a card of another maker.
class CardWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the XXXXXX in place, so the buffer must be a writable array and not a
        // string literal.
        char name[] = "/tmp/card-window-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        root_ = name;
        // The card at 01:04.0 keeps its window in BAR 1, which is why its file is resource1; the
        // other device at 03:00.0 uses resource0.
        addDevice("0000:01:04.0", "0x51a5", "0x7004", 1);
        addDevice("0000:03:00.0", "0x8086", "0x7003", 0);
        // Points the library at the made-up tree before the dump is loaded, and GetNumCards then
        // reports both entries of the dump.
        keldrv::setPciDevicesFolder(root_.string());
        useDump("two_cards.dump");
        ASSERT_EQ(GetNumCards(), 2);
    }
    void TearDown() override
    {
        // Restores the library's default folder before the tree is removed, so nothing later reads
        // from the deleted folder.
        keldrv::setPciDevicesFolder("/sys/bus/pci/devices");
        fs::remove_all(root_);
    }

    void addDevice(const std::string& address, const std::string& vendor, const std::string& device, int ioBar)
    {
        const fs::path folder = root_ / address;
        fs::create_directories(folder);
        writeFile(folder / "vendor", vendor + "\n");
        writeFile(folder / "device", device + "\n");
        const std::vector<unsigned char> bytes = countingBytes();
        // The file gets the card's window as its whole content, one byte per offset.
        writeFile(folder / ("resource" + std::to_string(ioBar)), std::string(bytes.begin(), bytes.end()));
    }

    fs::path quadWindow() const { return root_ / "0000:01:04.0" / "resource1"; }
    fs::path foreignWindow() const { return root_ / "0000:03:00.0" / "resource0"; }

    fs::path root_;
};

namespace {

// Card indices as the dump lists them: 0 is the MZ-Quad, and 1 is the entry whose address now
// holds a device of another maker.
constexpr std::int32_t kQuad = 0;
constexpr std::int32_t kTrioAddress = 1;

} // namespace

TEST_F(CardWindowTest, ReadsLandAtTheirOffsetInTheWindow)
{
    struct Case {
        std::uint32_t offset;
        int width;
        std::uint32_t expected; // the window holds 0x10, 0x11, ... and the lowest offset is the lowest byte
    };
    // Wider reads put the lowest offset in the lowest byte: offset 2, width 2 reads 0x12 and 0x13
    // as 0x1312; offset 28, width 4 ends on the last byte, 31.
    for (const Case& c : {Case{0, 1, 0x10}, Case{7, 1, 0x17}, Case{31, 1, 0x2F}, Case{2, 2, 0x1312},
                          Case{30, 2, 0x2F2E}, Case{4, 4, 0x17161514}, Case{28, 4, 0x2F2E2D2C}}) {
        SCOPED_TRACE("offset " + std::to_string(c.offset) + ", width " + std::to_string(c.width));
        std::uint8_t byte = 0;
        std::uint16_t word = 0;
        std::uint32_t dword = 0;
        switch (c.width) {
        case 1:
            ASSERT_EQ(RelInPortB(kQuad, c.offset, &byte), 1);
            EXPECT_EQ(byte, c.expected);
            break;
        case 2:
            ASSERT_EQ(RelInPort(kQuad, c.offset, &word), 1);
            EXPECT_EQ(word, c.expected);
            break;
        default:
            ASSERT_EQ(RelInPortL(kQuad, c.offset, &dword), 1);
            EXPECT_EQ(dword, c.expected);
            // Cleared so that RelInPortDWord must itself write the value that is then checked.
            dword = 0;
            ASSERT_EQ(RelInPortDWord(kQuad, c.offset, &dword), 1);
            EXPECT_EQ(dword, c.expected);
        }
    }
}

TEST_F(CardWindowTest, WritesLandAtTheirOffsetAndNowhereElse)
{
    // Each call returns 1 on success; the four writes touch separate bytes, so the expected image
    // below is simply the counting bytes with those spans replaced, lowest byte first.
    ASSERT_EQ(RelOutPortB(kQuad, 5, 0xA1), 1);
    ASSERT_EQ(RelOutPort(kQuad, 12, 0xB3B2), 1);
    ASSERT_EQ(RelOutPortL(kQuad, 28, 0xC7C6C5C4), 1);
    ASSERT_EQ(RelOutPortDWord(kQuad, 16, 0xD3D2D1D0), 1);
    std::vector<unsigned char> expected = countingBytes();
    expected[5] = 0xA1;
    expected[12] = 0xB2, expected[13] = 0xB3;
    expected[28] = 0xC4, expected[29] = 0xC5, expected[30] = 0xC6, expected[31] = 0xC7;
    expected[16] = 0xD0, expected[17] = 0xD1, expected[18] = 0xD2, expected[19] = 0xD3;
    EXPECT_EQ(readBytes(quadWindow()), expected);
}

TEST_F(CardWindowTest, AnAccessReachingPastTheWindowIsRefused)
{
    std::uint8_t byte = 0x5A;
    std::uint16_t word = 0x5A5A;
    std::uint32_t dword = 0x5A5A5A5A;
    // Each access reaches exactly one byte past the 32-byte window: 32 + 1, 31 + 2 and 29 + 4 all
    // come to 33.
    EXPECT_EQ(RelInPortB(kQuad, 32, &byte), 0);
    EXPECT_EQ(RelInPort(kQuad, 31, &word), 0);
    EXPECT_EQ(RelInPortL(kQuad, 29, &dword), 0);
    // In 32-bit arithmetic 0xFFFFFFFF + 4 wraps to 3, so this offset is refused only when the
    // bound is checked without that wrap.
    EXPECT_EQ(RelInPortL(kQuad, 0xFFFFFFFF, &dword), 0);
    EXPECT_EQ(RelOutPortB(kQuad, 32, 0xFF), 0);
    EXPECT_EQ(RelOutPort(kQuad, 31, 0xFFFF), 0);
    EXPECT_EQ(RelOutPortDWord(kQuad, 29, 0xFFFFFFFF), 0);
    // A refused read returns 0 and leaves the 0x5A fill of its output untouched.
    EXPECT_EQ(byte, 0x5A);
    EXPECT_EQ(word, 0x5A5A);
    EXPECT_EQ(dword, 0x5A5A5A5Au);
    EXPECT_EQ(readBytes(quadWindow()), countingBytes()) << "a refused write changed the window or grew it";
}

TEST_F(CardWindowTest, ADeviceOfAnotherMakerAtTheCardsAddressIsNeverOpened)
{
    // Readable and writable as it is, its file would give the read a value and take the write.
    std::uint8_t byte = 0x5A;
    // The device at the second card's address has a vendor id other than the one the dump records,
    // so each call returns 0.
    EXPECT_EQ(RelInPortB(kTrioAddress, 0, &byte), 0);
    EXPECT_EQ(RelOutPortB(kTrioAddress, 0, 0xFF), 0);
    EXPECT_EQ(RelOutPortL(kTrioAddress, 4, 0xFFFFFFFF), 0);
    EXPECT_EQ(byte, 0x5A);
    EXPECT_EQ(readBytes(foreignWindow()), countingBytes());
}

TEST_F(CardWindowTest, AnotherModelOfTheFamilyAtTheCardsAddressIsNotTheCard)
{
    // The dump says MZ-Quad; the kernel has an MZ-Quint there now.
    writeFile(root_ / "0000:01:04.0" / "device", "0x7005\n");
    // The vendor still matches, but the device id no longer does, and that alone is enough for
    // refusal.
    EXPECT_EQ(RelOutPortB(kQuad, 0, 0xFF), 0);
    EXPECT_EQ(readBytes(quadWindow()), countingBytes());
}
