// Erosion of a square elevation grid by random downhill channels: each starts at a random cell, walks
// downhill with some wandering (wrapping around the grid's edges) while it stays in the band, and is
// then cut deeper in its middle, smoothed and written back with widened banks.
#pragma once

#include "framework/foundation/Rand15.h"

#include <cstdint>

// A cell of a channel: column x, row y and its elevation h.
struct SErosionPoint {
    int32_t x = 0;
    int32_t y = 0;
    int32_t h = 0;
};

// A channel of up to 321 points; last is the index of its last point (0 for a path of one point).
struct SErosionPath {
    static constexpr int32_t kMaxLast = 320;
    int32_t last = 0;
    SErosionPoint points[kMaxLast + 1] {};
};

// A start point in picture coordinates (y counted from the top of the picture).
struct SErosionStart {
    int16_t x = 0;
    int16_t y = 0;
};

// Carves count channels into the grid (in place), each starting anywhere, or within 4 cells of start.
// First reseeds the framework's shared seed (CRandom::gs) from the millisecond clock (CTimer), as the
// editor always has; the channels draw from rng. Grids below 8 cells erode nothing.
void ErodeElevations(uint16_t* grid, int32_t n, const SErosionStart* start, int32_t count, int32_t depth,
    int32_t lo, int32_t hi, CRand15& rng = CRand15::gs);

// Steps the cursor one cell in direction 0 .. 7 (0 is x + 1, then clockwise with y growing downwards:
// 2 is y + 1, 4 is x - 1, 6 is y - 1), each coordinate wrapped as an unsigned value modulo n, and reads
// its elevation.
void StepErosionCursor(const uint16_t* grid, int32_t n, SErosionPoint& cursor, int32_t direction);

// False without a draw when t <= 0, else true when one draw falls below t.
bool RandomBelow(int32_t t, CRand15& rng = CRand15::gs);

// Walks a channel from the cell (x, y) (wrapped into the grid): each step goes to the lowest of the
// axis neighbours and of the diagonal ones a draw lets in, sometimes turned one direction on or back.
// It ends before a step that would climb, leave the band (above hi, or at or below lo), stay flat
// too long or pass 321 points.
void TraceErosionPath(const uint16_t* grid, int32_t n, int32_t x, int32_t y, SErosionPath& path, int32_t lo,
    int32_t hi, CRand15& rng = CRand15::gs);

// Lowers the path's heights by 32 for every 64 of an amount that grows by depth along the first half and
// shrinks along the second, never below the last point's height.
void DeepenErosionPath(SErosionPath& path, int32_t depth);

// Pulls each height towards the two after it: (2 h(i) + h(i + 1) + h(i + 2)) >> 2.
void SmoothErosionPath(SErosionPath& path);

// Writes the path into the grid of (lastColumn + 1) x (lastRow + 1) cells, then, for a path of more than
// 21 points, pulls the four neighbours of each point from index 10 on towards it, by (i - 10) / 54 up to
// 0.75.
void CarveErosionPath(uint16_t* grid, int32_t lastColumn, int32_t lastRow, const SErosionPath& path);
