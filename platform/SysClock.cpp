#include "platform/SysClock.h"

#include <chrono>
#include <ctime>

uint32_t SysMilliseconds()
{
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

uint32_t SysCoarseMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return uint32_t(uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u);
}

uint32_t SysCoarseLagMilliseconds()
{
    // The resolution rounded up, one millisecond for the two readings' truncations, and 50 for
    // updates that come a few timer interrupts late (seen on loaded virtual machines).
    static const uint32_t lag = [] {
        timespec resolution {};
        if (clock_getres(CLOCK_MONOTONIC_COARSE, &resolution) != 0)
            return UINT32_MAX / 2;
        return uint32_t(
                   uint64_t(resolution.tv_sec) * 1000u + (uint64_t(resolution.tv_nsec) + 999999u) / 1000000u)
            + 51u;
    }();
    return lag;
}
