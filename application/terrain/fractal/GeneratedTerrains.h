// Terrains generated from a coarse grid by repeated doubling: a fractal pyramid of random detail, and
// an eroded terrain of alternating smoothing, erosion and inversion at every level. Both resample the
// terrain's own grid as they go (C3dHeightField::ResampleTo); the caller holds its elevations or leaves
// the hold to them.
#pragma once

#include "framework/foundation/Rand15.h"

#include <cstddef>
#include <cstdint>

class C3dHeightField;

// Moves each value by up to w either way, one draw each: w is a, or with scaled set
// ((v x a / 65535 + a - a / 2) >> 1, at least 1), from a quarter of a at 0 to three quarters at 65535.
void JitterElevations(uint16_t* values, size_t count, int32_t a, bool scaled, CRand15& rng = CRand15::gs);

// Levels of 16, 32, ... cells up to the terrain's size, each upsampled from the last with jitter of half
// the last amplitude (65535 first) and a zero border, then normalized. 0, or the first failing
// resample's code with the terrain at the size it had reached.
[[nodiscard]] int32_t GenerateFractalElevations(C3dHeightField& terrain, CRand15& rng = CRand15::gs);

// From a quarter of the terrain's size (at least 16), stage by stage up to its size: normalize, then
// twice smooth, erode and invert, with 200 channels of depth 200 first, the channels doubling and the
// depth falling by a third at each stage; a last smoothing. Errors as for GenerateFractalElevations.
[[nodiscard]] int32_t GenerateErodedElevations(
    C3dHeightField& terrain, int32_t lo, int32_t hi, CRand15& rng = CRand15::gs);
