// The system's millisecond clock: monotonic, counting from an arbitrary start, wrapping at 32 bits.
#pragma once

#include <cstdint>

uint32_t SysMilliseconds();
// The same clock as last updated by the system's timer interrupt: far cheaper to read, never ahead
// of SysMilliseconds and, short of a stalled system, behind it by less than SysCoarseLagMilliseconds.
uint32_t SysCoarseMilliseconds();
uint32_t SysCoarseLagMilliseconds();
