// The thirteen noise modes: each samples a basis function at several octaves or neighbouring points of
// p[0 ... 2] and combines the samples. Modes 0-3, 7, 8 and 12 move the point in place; the others work
// on a copy. Every mode answers 0.5 for a null basis and, except modes 8 and 11, the plain sample when
// the octave count is 0.
#pragma once

#include "application/materials/noise/TextureNoiseFunctions.h"

using TextureModeFn = double (*)(TextureBasisFn f, double* p, int32_t d, int32_t octaves);

// Mode 0 ... 12; any other number gives mode 0.
TextureModeFn TextureModeFunction(int32_t mode);
// Octaves (code >> 8) % 10 and the mode of (code >> 8) / 10, both with the sign of the dividend.
void NoiseModeForCode(int32_t code, int32_t& octaves, TextureModeFn& mode);
