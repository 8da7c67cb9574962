// The lattice noises over NoiseLattice: gradient noise in two and three dimensions, the value-gradient
// noise, vector noises, warped noises (sampled at a point displaced by a vector noise), and signed and
// warped forms of the framework's value noise. Pure functions of the point once InitNoiseLattice has run;
// the two-dimensional forms read x and y only. Arithmetic is in double, results are floats.
#pragma once

#include "framework/foundation/3Vector.h"

// Gradient noise, about -1 ... 1, exactly 0 at every lattice point.
float GNoise2(const C3Vector& p);
float GNoise3(const C3Vector& p);
// Gradient noise plus half the third gradient component as a value at each corner, times 1.3.
float VGNoise2(const C3Vector& p);
// Always 0.
float VGNoise3(const C3Vector& p);

// (GNoise2(x, y), GNoise2(x + 10, y), 0).
C3Vector GNoiseVector2(const C3Vector& p);
// (GNoise3(x, y, z), GNoise3(x + 10, y, z), GNoise3(x + 10, y + 10, z)).
C3Vector GNoiseVector3(const C3Vector& p);

// The base noise at the point plus the vector noise at the point (times the amount) plus 0.5 per axis.
float WGNoise2(const C3Vector& p);
float WGNoise3(const C3Vector& p);
float WGNoise2Scaled(const C3Vector& p, const float& amount);
float WGNoise3Scaled(const C3Vector& p, const float& amount);

// 2 * CRandom::noise_ - 1, in -1 ... 1.
float SignedNoise1(const float& x);
float SignedNoise2(const C3Vector& p);
float SignedNoise3(const C3Vector& p);
// (SignedNoise2(x, y), SignedNoise2(x + 10, y), 0).
C3Vector SignedNoiseVector2(const C3Vector& p);
// (SignedNoise2(x, y), SignedNoise2(x + 10, y), SignedNoise2(x + 10, y + 10)): z does not enter.
C3Vector SignedNoiseVector3(const C3Vector& p);

// Signed value noise at the point displaced by the signed vector noise (times the amount) plus 0.5.
float WVNoise2(const C3Vector& p);
float WVNoise3(const C3Vector& p);
float WVNoise2Scaled(const C3Vector& p, const float& amount);
float WVNoise3Scaled(const C3Vector& p, const float& amount);
