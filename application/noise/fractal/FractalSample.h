// What the fractal and colour evaluators write: a colour, three floats this library leaves alone, and a
// value. Fractal evaluators write only value; colour functions write the colour or add to value.
#pragma once

#include "application/math/3dColor.h"

struct FractalSample {
    C3dColor colour;
    float reserved[3] = {};
    float value = 0.0f;
};
