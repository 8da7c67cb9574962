// Opening and closing of every run of the framework: PelixSysInitialize_ first, PelixSysTerminate_
// last. The framework does not refuse work outside that span; PelixIsReady_ only reports it.
#pragma once

#include <cstdint>

// Reads the millisecond clock; unless keepFloatingPoint is set, clears pending floating-point
// exceptions and masks them all; seeds CRandom::gs with the clock reading; stores dontNotify in
// gPelixDontNotify_; marks the system ready. The first argument is not used. Returns 0.
[[nodiscard]] int32_t PelixSysInitialize_(int32_t unused, uint8_t dontNotify, uint8_t keepFloatingPoint);
// Clears the ready mark; the argument is not used. Returns 0.
[[nodiscard]] int32_t PelixSysTerminate_(int32_t unused);
// 1 between PelixSysInitialize_ and PelixSysTerminate_, else 0.
[[nodiscard]] int32_t PelixIsReady_();
