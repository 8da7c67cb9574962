// Shapes of a square elevation grid around a centre set by two points: fades towards the edges, raises
// towards the top, pixelation, quantization and noise. The horizontal offset dx = A.x - B.x is the amount
// and (dx + n/2, B.y - A.y + n/2) the centre.
#pragma once

#include "framework/foundation/2iVector.h"
#include "framework/foundation/Rand15.h"

#include <cstdint>

// The shape types.
enum EElevationShape : int32_t {
    kShapeRoundFade = 0, // circular parabolic fade to 0
    kShapeRaiseEdges = 1, // raise towards 65535, growing towards the square's edges
    kShapeSquareFade = 2, // square fade to 0
    kShapeBlob = 3, // cone-shaped raise around the centre, its radius shrinking as dx grows
    kShapeBubble = 4, // cone-shaped raise to the top at the centre
    kShapePixelate = 5, // |dx| x |dx| blocks
    kShapeNoise = 6, // uniform noise of 16 |dx| either way, one draw per cell
    kShapeQuantize = 7, // levels 16 |dx| apart
    kShapeCrossRidge = 8, // raise growing away from the two grid lines through the centre
    kShapeCrossRidge2 = 9, // raise largest along the two grid lines through the centre
};

// The integer part of sqrt(a2 + b2) for a, b >= 0 with a2 = a x a and b2 = b x b, counted up from
// max(a, b); -1 when the count would have to step on from 30000 or more, and for negative sides or sides
// beyond 2^30.
int32_t IntegerHypot(int64_t a2, int64_t b2, int64_t a, int64_t b);

// Copies the source into the destination (which may be the source) and shapes it. kErrParam, with
// nothing copied, for a size that is not a filter size (8 .. 4096, a power of two) or an unknown type.
[[nodiscard]] int32_t ShapeElevations(const uint16_t* source, uint16_t* destination, int32_t n, int32_t type,
    C2iVector a, C2iVector b, CRand15& rng = CRand15::gs);
