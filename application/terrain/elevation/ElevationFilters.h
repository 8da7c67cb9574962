// Per-cell transforms and 3 x 3 filters of a square grid of n x n unsigned 16-bit elevations (row-major,
// row 0 first). A band lo..hi limits a function to the cells whose value lies in it before the change;
// 0..65535 takes every cell. Results are clamped to 0..65535; right shifts of signed values are
// arithmetic and conversions truncate towards zero.
#pragma once

#include <cstdint>

// The sizes the filters and shapes handle: 8, 16, 32, ..., 4096.
bool IsFilterGridSize(int32_t n);

// Row and column modes over the grid: 0 inverts every cell; 1 maps band cells through the 128-entry
// curve as a step function; 3 fades band cells with a Gaussian of the distance from the centre;
// 5 and 6 raise cells below the curve's profile half-way towards it (5 down the rows, 6 along them);
// 7 and 8 add half the profile (7 down the rows, 8 along them). kErrParam for another mode or for a
// curve mode without a curve, the grid unchanged; n <= 0 does nothing.
[[nodiscard]] int32_t TransformElevations(
    uint16_t* grid, int32_t n, const uint16_t* curve, int32_t mode, int32_t lo, int32_t hi);

// Stretches the values to 0..65535; a flat grid, or one whose highest value is 0, stays as it is.
void NormalizeElevations(uint16_t* grid, int32_t n);

// Filters the source into the destination: 1 smoothing, 2 sharpening, 3 relief (3 x 3 kernels written
// to the columns 1 .. n - 2, the destination's first and last columns kept), 5 and 6 zero, 7 and 8 the
// inverted source; 9 normalizes and 10 fades (TransformElevations mode 3) the destination as it is.
// The source may be the destination. kErrParam for a size that is not a filter size or an unknown
// type, the destination unchanged.
[[nodiscard]] int32_t FilterElevations(
    const uint16_t* source, uint16_t* destination, int32_t n, int32_t type);

// Band-limited 1-2-1 smoothing along the rows, then down the columns; the corners never change. False,
// with the grid unchanged, when its line buffer cannot be had from the data pool.
[[nodiscard]] bool SmoothElevations(uint16_t* grid, int32_t n, int32_t lo, int32_t hi);

// r = p + ((q - p) x a >> 8) for the band cells of p, p elsewhere: a = 256 is q, 0 is p, a negative
// amount pushes away from q and one above 256 past it. r may be p or q.
void BlendElevations(
    const uint16_t* p, const uint16_t* q, uint16_t* r, int32_t n, int32_t a, int32_t lo, int32_t hi);

// Sets the first and last row and column to 0.
void ClearElevationBorder(uint16_t* grid, int32_t n);
