// Small rules shared by branch growth and leaf placement: the two values made from one 32-bit draw
// of the global generator, and the frame a branch piece or twig is built in.
#pragma once

#include "application/math/34Matrix.h"
#include "application/math/3dVector.h"

#include <cstdint>

// The single-precision float with the exponent of 1.0 and the low 23 bits of r as mantissa: 1 <= v < 2.
double TreeDrawValue(uint32_t r);
// 2 - v when the top bit of r is set, else v - 2: a value in [-1, 0) or (0, 1].
double TreeDrawSigned(uint32_t r);
// v - 1, in [0, 1).
double TreeDrawUniform(uint32_t r);

// An orthonormal frame whose second axis is d normalised: X = (-Y.z, 0, Y.x) normalised and
// Z = Y x X normalised, no translation. A vertical d (x and z both 0) gives the identity.
C34Matrix TreeFrameFromDirection(const C3dVector& d);
