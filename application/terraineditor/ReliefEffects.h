// Small-scale relief over a whole terrain: spikes on flat ground, clustered mounds at several scales,
// stepped sub-plateaus, terraces on slopes, sawtooth ridges and noise growing with height or slope.
// The effects take the terrain (its grid held by the caller, or by them) and answer 0, or 9 with the
// terrain unchanged when their second grid cannot be had from the data pool; the grid functions below
// them work on bare n x n grids. Bands, clamping and draws are those of the other elevation functions;
// a source and a destination are distinct grids.
#pragma once

#include "framework/foundation/Rand15.h"

#include <cstdint>

class C3dHeightField;

// The effects.
[[nodiscard]] int32_t MakeSpikes(C3dHeightField& terrain, CRand15& rng = CRand15::gs);
// Mounds at 64, 128, ... cells up to the terrain's size (one pass at its own size up to 64), each level
// at half the strength of the last. A failing resample is returned at once; a pass without its grid is
// left out and its code returned at the end.
[[nodiscard]] int32_t MakeMounds(C3dHeightField& terrain, int32_t lo, int32_t hi, CRand15& rng = CRand15::gs);
[[nodiscard]] int32_t MakeSubplateaus(
    C3dHeightField& terrain, int32_t lo, int32_t hi, CRand15& rng = CRand15::gs);
[[nodiscard]] int32_t MakeSubcontours(C3dHeightField& terrain, int32_t lo, int32_t hi);
[[nodiscard]] int32_t MakeSawtooth(C3dHeightField& terrain, CRand15& rng = CRand15::gs);
[[nodiscard]] int32_t MakeHeightNoise(C3dHeightField& terrain, CRand15& rng = CRand15::gs);
[[nodiscard]] int32_t MakeSlopeNoise(
    C3dHeightField& terrain, int32_t lo, int32_t hi, CRand15& rng = CRand15::gs);

// Clears the grid and puts a spike (65535 or 63487, arms of half) at random on some points of a lattice
// of every third row and column.
void ScatterSpikeSeeds(uint16_t* grid, int32_t n, CRand15& rng = CRand15::gs);
// Adds seeds x b / 65535 to the cells of the terrain whose curvature towards the next column and row is
// below 1024; the last row is left as it is.
void AddSpikesOnFlats(uint16_t* terrain, const uint16_t* seeds, int32_t n, int32_t b);
// Clears the grid and puts clusters of a high (about 65535) or low (about 512) value at random on some
// points of a lattice of every third row and column.
void ScatterMoundSeeds(uint16_t* grid, int32_t n, CRand15& rng = CRand15::gs);
// One level of mounds at strength f: seeds, smoothed in the band, raised to the grid where it is higher
// and dilated back into the grid. 9, with the grid unchanged, when the seeds' grid cannot be had.
[[nodiscard]] int32_t MakeMoundsPass(
    uint16_t* grid, int32_t n, double f, int32_t lo, int32_t hi, CRand15& rng = CRand15::gs);
// a = max(b, trunc(f x a)) cell by cell.
void MaxOfScaledElevations(uint16_t* a, const uint16_t* b, int32_t n, double f);
// Each inner cell of the destination becomes the highest of a random 2 x 2 block of the source around
// it, less 12 (at least 0); the destination's border is kept.
void RandomDilateElevations(
    const uint16_t* source, uint16_t* destination, int32_t n, CRand15& rng = CRand15::gs);
// Zeroes the destination's cells where the source falls towards the next column or row, or rises there
// by more than t: the columns 1 .. n - 2 take the source or 0, the rows 1 .. n - 2 may then be zeroed.
void MaskSteepElevations(const uint16_t* source, uint16_t* destination, int32_t n, int32_t t);
// q = p + (q - p) x percent / 100 cell by cell.
void LerpElevations(const uint16_t* p, uint16_t* q, int32_t n, int32_t percent);
// Adds a ramp of period p along the direction (sx, sy) from a random phase: ((a / n) mod p - p / 2) >> 1
// with a = phase x sx + r x sy + c x sx. A period below 1 adds nothing.
void AddSawtoothRamp(
    uint16_t* grid, int32_t n, int32_t p, int32_t sx, int32_t sy, CRand15& rng = CRand15::gs);
// Raises every cell v by up to about v x a x 8 / 65535, one draw each.
void AddHeightNoise(uint16_t* grid, int32_t n, int32_t a, CRand15& rng = CRand15::gs);
// The summed absolute differences across the cell in four directions (edges standing in for missing
// neighbours), at most 65535.
void ComputeSlopeMagnitude(const uint16_t* source, uint16_t* destination, int32_t n);
// Moves every cell of the terrain by up to about slope x a / 2048 either way, one draw each.
void AddSlopeNoise(
    uint16_t* terrain, const uint16_t* slopes, int32_t n, int32_t a, CRand15& rng = CRand15::gs);
