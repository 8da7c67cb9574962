// Waiting for input without spinning: returns once an event reaches SDL's queue (it stays there for
// the window layer to take) or the time is up; at once without video.
#pragma once

#include <cstdint>

namespace px {

void WaitForInput(uint32_t milliseconds);

} // namespace px
