// The floating-point environment of the calling thread.
#pragma once

// Clears pending exceptions and masks all of them (invalid, denormal, division by zero, overflow,
// underflow, inexact), so that faulty arithmetic yields infinities and NaNs instead of traps.
void SysMaskFloatExceptions();
