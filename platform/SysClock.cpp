#include "platform/SysClock.h"

#include <chrono>

uint32_t SysMilliseconds()
{
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}
