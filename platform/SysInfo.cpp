#include "platform/SysInfo.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sched.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <unistd.h>

SysOSInfo SysOperatingSystem()
{
    SysOSInfo info;
    utsname u {};
    if (uname(&u) != 0)
        return info;
    info.name = u.sysname;
    info.release = u.release;
    info.machine = u.machine;
    unsigned major = 0;
    unsigned minor = 0;
    if (std::sscanf(u.release, "%u.%u", &major, &minor) >= 1) {
        info.major = uint16_t(major);
        info.minor = uint16_t(minor);
    }
    return info;
}

uint32_t SysProcessorCount()
{
    // The processors this process may run on, so that a narrowed affinity (taskset) narrows the count.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n >= 1)
            return uint32_t(n);
    }
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n >= 1 ? uint32_t(n) : 1u;
}

namespace {

// A "Name:  value kB" line of /proc files, in bytes; 0 when absent.
uint64_t ProcField(const char* file, const char* name)
{
    FILE* f = std::fopen(file, "r");
    if (!f)
        return 0;
    uint64_t bytes = 0;
    char line[256];
    const size_t len = std::strlen(name);
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, name, len) == 0 && line[len] == ':') {
            bytes = std::strtoull(line + len + 1, nullptr, 10) * 1024u;
            break;
        }
    }
    std::fclose(f);
    return bytes;
}

// Address space the process has mapped for use. Ranges mapped without any access are reservations
// (guard pages, and the shadow layouts of the sanitizers), not memory in use; VmSize when the map
// cannot be read.
uint64_t MappedForUse()
{
    FILE* f = std::fopen("/proc/self/maps", "r");
    if (!f)
        return ProcField("/proc/self/status", "VmSize");
    uint64_t bytes = 0;
    char line[512];
    while (std::fgets(line, sizeof line, f)) {
        unsigned long long from = 0;
        unsigned long long to = 0;
        char perms[5] = {};
        if (std::sscanf(line, "%llx-%llx %4s", &from, &to, perms) == 3 && to > from
            && std::strncmp(perms, "---", 3) != 0)
            bytes += to - from;
        // A line longer than the buffer (a long path) continues in the next read: skip its rest.
        while (!std::strchr(line, '\n') && std::fgets(line, sizeof line, f)) { }
    }
    std::fclose(f);
    return bytes;
}

} // namespace

SysMemoryStatus SysMemory()
{
    SysMemoryStatus s;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        s.totalPhysical = uint64_t(pages) * uint64_t(pageSize);
    s.availPhysical = ProcField("/proc/meminfo", "MemAvailable");
    if (s.availPhysical > s.totalPhysical)
        s.availPhysical = s.totalPhysical;
    // The user half of a 48-bit address space, or the process's limit when one is set.
    s.totalVirtual = uint64_t(1) << 47;
    rlimit lim {};
    if (getrlimit(RLIMIT_AS, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY && lim.rlim_cur < s.totalVirtual)
        s.totalVirtual = lim.rlim_cur;
    const uint64_t used = MappedForUse();
    s.availVirtual = used < s.totalVirtual ? s.totalVirtual - used : 0;
    return s;
}

std::string SysExecutableFolder()
{
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return {};
    std::string exe(path, size_t(n));
    const size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
}
