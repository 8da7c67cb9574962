// Fractal sums that need no object: vector value noise and its sums, the value-noise cascade, spectral
// sums with weights cached per thread, and the distorted sums built on them. Value noise n is
// 2 CRandom::noise_ - 1; every octave first (vector sums) or last (the others) scales the point.
#pragma once

#include "framework/foundation/3Vector.h"

#include <cstdint>

// (n(x, y), n(x + 10, y), 0) and (n(x, y, z), n(x + 10, y, z), n(x + 10, y + 10, z)).
C3Vector VectorValueNoise(const C3Vector& p);
C3Vector VectorValueNoise3(const C3Vector& p);
// Sums of amplitude x VectorValueNoise, the point scaled before each octave, the amplitude times gain
// after it. No octaves give (0, 0, 0).
C3Vector VectorValueFbm(C3Vector p, float lacunarity, float gain, float octaves);
C3Vector VectorValueFbm3(C3Vector p, float lacunarity, float gain, float octaves);
// The product over octaves of offset + n x amplitude; no octaves give 1.
float CascadeValueNoise(C3Vector p, float gain, float lacunarity, float octaves, float offset);
float CascadeValueNoise3(C3Vector p, float gain, float lacunarity, float octaves, float offset);
// The spectral sum of a registry entry (fewer than 1 octave: b x octaves). The weights are kept per
// thread and recomputed when H or lacunarity differ from the last call's. Octaves are held at 11.
float StaticWeightFbm(C3Vector p, uint8_t basis, float H, float lacunarity, float octaves);
float StaticWeightFbm3(C3Vector p, uint8_t basis, float H, float lacunarity, float octaves);
// StaticWeightFbm (lacunarity 2.1) at the point moved by amount x size times two of its own samples at
// point / size + 0.5, times scale plus bias; a size of 0 or 1 is used as it stands (amount unscaled).
// The caller's values are not changed. Basis 0 (signed value noise) and basis 4 (warped value noise).
float DistortedValueFbm(
    C3Vector p, float H, float octaves, float size, float amount, float bias, float scale);
float DistortedWarpedFbm(
    C3Vector p, float H, float octaves, float size, float amount, float bias, float scale);
