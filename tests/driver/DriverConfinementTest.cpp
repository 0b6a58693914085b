// The driver library in a process of its own, where probing the PCI configuration ports kills it and a
// hanging open() runs into a deadline: it must keep to the kernel's views of the bus, and take only a
// regular dump file of sensible size.
#include "tests/driver/DriverFixtures.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <sys/stat.h>

namespace {

constexpr int kCannotConfine = 3;
constexpr int kDeadlineMs = 30000;
constexpr std::size_t kLargestDump = 4 * 1024 * 1024;

struct ScanResult {
    bool finished = false;
    bool crashed = false;
    int exitCode = -1;
    std::string count;
    std::string messages;
};

ScanResult runConfinedScan(const QStringList& arguments, const QString& dump)
{
    QProcess scan;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("KELDRV_PCI_DUMP");
    if (!dump.isEmpty()) environment.insert("KELDRV_PCI_DUMP", dump);
    scan.setProcessEnvironment(environment);
    scan.start(CONFINED_SCAN, arguments);
    ScanResult result;
    result.finished = scan.waitForFinished(kDeadlineMs);
    if (!result.finished) {
        scan.kill();
        scan.waitForFinished();
        return result;
    }
    result.crashed = scan.exitStatus() == QProcess::CrashExit;
    result.exitCode = scan.exitCode();
    result.count = scan.readAllStandardOutput().trimmed().toStdString();
    result.messages = scan.readAllStandardError().toStdString();
    return result;
}

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A two-card dump padded with blank lines to `size` bytes, made as `name` in `folder`.
std::string paddedDump(const std::string& folder, const char* name, std::size_t size)
{
    const std::string path = folder + "/" + name;
    std::string text = readFile(tests::driver::fixturePath("two_cards.dump"));
    text.resize(size, '\n');
    writeFile(path, text);
    return path;
}

struct ConfinedCase {
    const char* name;
    bool hideBus;
    // Makes the dump in the scratch folder and returns its path; none for the live bus.
    std::function<std::string(const std::string& folder)> makeDump;
    const char* count; // nullptr: whatever the machine's bus holds
    const char* message; // a part of the one line on stderr; nullptr: nothing on stderr
};

const ConfinedCase kCases[] = {
    {"the live bus", false, nullptr, nullptr, nullptr},
    {"no sysfs or procfs view of the bus", true, nullptr, "0", "KELDRV: neither /sys/bus/pci nor /proc/bus/pci"},
    {"a FIFO as the dump", false,
     [](const std::string& folder) {
         const std::string path = folder + "/fifo.dump";
         ::mkfifo(path.c_str(), 0600);
         return path;
     },
     "0", "is not a regular file"},
    {"a dump one byte over 4 MiB", false,
     [](const std::string& folder) { return paddedDump(folder, "huge.dump", kLargestDump + 1); }, "0",
     "is larger than 4 MiB"},
    {"a dump of exactly 4 MiB", false,
     [](const std::string& folder) { return paddedDump(folder, "largest.dump", kLargestDump); }, "2", nullptr},
};

TEST(KeldrvConfinement, ScansOnlyThroughTheKernelAndOnlyRegularDumpsOfSensibleSize)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const ConfinedCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string dump = c.makeDump ? c.makeDump(folder.path().toStdString()) : std::string();
        const ScanResult result =
            runConfinedScan(c.hideBus ? QStringList{"--hide-bus"} : QStringList{}, QString::fromStdString(dump));
        ASSERT_TRUE(result.finished) << "the scan was still running after " << kDeadlineMs << " ms";
        ASSERT_FALSE(result.crashed) << "the scan probed the PCI configuration ports (ioperm or iopl)";
        if (result.exitCode == kCannotConfine) {
            GTEST_SKIP() << "no namespace to hide the bus in: " << result.messages;
        }
        ASSERT_EQ(result.exitCode, 0) << result.messages;
        if (c.count) {
            EXPECT_EQ(result.count, c.count);
        }
        if (c.message) {
            EXPECT_NE(result.messages.find(c.message), std::string::npos) << result.messages;
            EXPECT_EQ(result.messages.rfind("KELDRV: ", 0), 0u) << result.messages;
            EXPECT_EQ(result.messages.find('\n'), result.messages.size() - 1) << "not one line: " << result.messages;
        } else if (c.count) {
            EXPECT_EQ(result.messages, "");
        }
    }
}

} // namespace
