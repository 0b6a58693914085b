// Start-up measurements shared by the two probe programs: time since the
// process began (as the kernel recorded it) and peak resident memory.
#pragma once

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_DUMP_STATS_AT(what)
#endif

namespace startup_probe {

// Milliseconds since this process was started: exactly, when startup_launch started it (it hands
// over the moment of the exec), else from the kernel's start time, which counts in clock ticks.
inline double sinceProcessStart()
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
    if (const char* exec = std::getenv("STARTUP_EXEC_BOOTTIME_NS"))
        return nowMs - std::strtoll(exec, nullptr, 10) / 1e6;
    std::ifstream stat("/proc/self/stat");
    std::string content((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Field 22 (starttime, clock ticks since boot) follows the command name in parentheses.
    std::istringstream fields(content.substr(content.rfind(')') + 2));
    std::string field;
    for (int i = 3; i < 22; ++i) fields >> field;
    unsigned long long startTicks = 0;
    fields >> startTicks;
    return nowMs - startTicks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

inline long peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// With STARTUP_SMAPS set, the process's memory map with each mapping's resident size is copied
// there, so that a profile can say which mappings make up the peak.
inline void saveMemoryMap()
{
    const char* target = std::getenv("STARTUP_SMAPS");
    if (!target || !*target) return;
    std::ifstream in("/proc/self/smaps");
    std::ofstream out(target);
    out << in.rdbuf();
}

inline void report(const char* what, double ms)
{
    std::printf("%s %.2f\n", what, ms);
    std::fflush(stdout);
    // Under callgrind, each moment closes a part of the profile (a no-op otherwise).
    CALLGRIND_DUMP_STATS_AT(what);
}

} // namespace startup_probe
