// Starts a probe with the moment of its start handed over exactly: the kernel keeps a process's
// start time only in clock ticks (10 ms), too coarse for start-ups that differ by a few ms.
//   startup_launch <probe> [args...]
// Sets STARTUP_EXEC_BOOTTIME_NS to CLOCK_BOOTTIME just before the exec (the same process, so no
// fork lies between) and replaces itself with the probe.
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: %s <probe> [args...]\n", argv[0]);
        return 2;
    }
    struct timespec now;
    clock_gettime(CLOCK_BOOTTIME, &now);
    char value[32];
    snprintf(value, sizeof value, "%lld", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
    setenv("STARTUP_EXEC_BOOTTIME_NS", value, 1);
    execv(argv[1], argv + 1);
    perror(argv[1]);
    return 127;
}
