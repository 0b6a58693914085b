// confined_scan [--hide-bus]: counts the family's cards through the driver library with the PCI
// configuration ports out of reach: a call of ioperm or iopl kills the process (SIGSYS), so a scan that
// probes the ports shows as a crash. With --hide-bus the scan runs in a mount namespace of its own without
// /sys/bus/pci and /proc/bus/pci, as on a machine without the kernel's views of the bus.
// Prints the count; exits 3 when the confinement cannot be set up.
#include "KELDRV/KELDRV.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int kCannotConfine = 3;

bool fail(const char* step)
{
    std::fprintf(stderr, "confined_scan: %s: %s\n", step, std::strerror(errno));
    return false;
}

bool writeFile(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    return written;
}

// Without root, a user namespace of its own gives the right to mount inside the new mount namespace.
bool enterOwnMountNamespace()
{
    if (::geteuid() == 0) return ::unshare(CLONE_NEWNS) == 0 || fail("unshare");
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return fail("unshare");
    writeFile("/proc/self/setgroups", "deny");
    return (writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1")
            && writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
           || fail("uid_map");
}

bool hideBus()
{
    if (!enterOwnMountNamespace()) return false;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return fail("mount --make-rprivate /");
    // The parents go, so that /sys/bus/pci and /proc/bus/pci are missing rather than empty.
    for (const char* view : {"/sys/bus", "/proc/bus"}) {
        if (::access(view, F_OK) != 0) continue;
        if (::mount("none", view, "tmpfs", 0, nullptr) != 0) return fail(view);
    }
    return true;
}

bool forbidPortAccess()
{
#if defined(__x86_64__) && defined(__NR_ioperm) && defined(__NR_iopl)
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_ioperm, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_iopl, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return fail("no_new_privs");
    if (::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) return fail("seccomp");
#endif
    // Elsewhere there are no port instructions for libpci to reach for.
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const bool hide = argc > 1 && std::strcmp(argv[1], "--hide-bus") == 0;
    if (hide && !hideBus()) return kCannotConfine;
    if (!forbidPortAccess()) return kCannotConfine;
    std::printf("%d\n", GetNumCards());
    return 0;
}
