// Three-dimensional gradient noise over a lattice of 256 hashed unit gradients (lattice offset 4096,
// s-curve 3t^2 - 2t^3 between corners): 0 at every lattice point, within about -1 .. 1 elsewhere. The
// tables are drawn once per run, at the first evaluation, from the stream that evaluation is given.
// Main thread only.
#pragma once

#include "application/math/3dVector.h"
#include "framework/foundation/Rand15.h"

double GradientNoise3(const C3dVector& point, CRand15& rng = CRand15::gs);

// Forgets the tables, so that the next evaluation draws them again (tests).
void ResetGradientNoise();
