// The system's millisecond clock: monotonic, counting from an arbitrary start, wrapping at 32 bits.
#pragma once

#include <cstdint>

uint32_t SysMilliseconds();
