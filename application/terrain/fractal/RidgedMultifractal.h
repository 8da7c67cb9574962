// The ridged multifractal over GradientNoise3 and the terrain fill made of it. The fill's placement and
// character (scale, origin, roughness H, offset) persist for the run between fills, each option of a
// fill changing them for that fill and the later ones. Main thread only.
#pragma once

#include "application/math/3dVector.h"

#include <cstdint>

// The fill's run-wide parameters.
struct SRidgedParameters {
    double scale = 1.5;
    float xOrigin = 1.0f;
    float yOrigin = 1.0f;
    double H = 1.0;
    double offset = 1.0;
};

SRidgedParameters& RidgedParameters();
// The first parameters again, and the octave weights forgotten (tests).
void ResetRidgedMultifractal();

// The octave weights f^-H (f = 1, lacunarity, lacunarity^2, ...) are kept between evaluations and made
// again whenever H, the lacunarity or the octave count differ from those they were made for.
double RidgedMultifractal(
    const C3dVector& point, double lacunarity, int32_t octaves, double H, double offset, double gain);
// The weight of octave k of the table the last evaluation used.
double RidgedOctaveWeight(int32_t k);

// The options of a fill: a random scale, a random origin, a random character; then a tile step
// ('test', 'twst', 'tnth', 'tsth' or 0) moving the origin by one scale east, west, north or south.
struct SRidgedOptions {
    bool randomExtent = false;
    bool randomPosition = false;
    bool randomCharacter = false;
    uint32_t tileStep = 0;
};

// Fills the n x n grid (n >= 2): cell (column j, row i) is the multifractal at (x origin + j s, y origin
// + i s, 0.5), s = scale / (n - 1), with lacunarity 2.1, 8 octaves and gain 2, times 24575 and limited
// to 0 .. 65535. The options draw from the framework's global generator.
void FillRidgedElevations(uint16_t* grid, int32_t n, const SRidgedOptions& options);
