// Lists, in order along a ray, the cells of a regular grid of nx x ny x nz boxes between two corners
// that the ray passes through from its start point. Used on the stack for one walk: construct, Start,
// then Next until it answers false. Where the ray passes within 1e-10 of a cell edge or corner the
// major axis (the direction's largest component) steps first; two minor crossings at the same place
// step the later axis (x, y, z order) first.
#pragma once

#include "application/math/3dVector.h"

#include <cstdint>

class CGridWalker {
public:
    // A grid with a count below 1 or max not above min on some axis yields no cell.
    CGridWalker(const C3dVector& min, const C3dVector& max, int32_t nx, int32_t ny, int32_t nz);

    // From point (normally on or inside the grid box; outside it starts in the nearest cell) along
    // direction. A zero direction visits the start cell only.
    void Start(const C3dVector& point, const C3dVector& direction);
    // The next cell; false once the walk has left the grid.
    bool Next(int32_t& x, int32_t& y, int32_t& z);

    // 0 before the first cell, then the cells yielded, -1 after the walk left the grid.
    int32_t State() const { return m_nState; }

private:
    // One step to the next cell; false when it leaves the grid.
    bool Step_();

    // Crossing positions that never come.
    static constexpr double kNever = 3.1157744265499895e+253;
    static constexpr double kTolerance = 1e-10;

    int32_t m_counts[3] = {1, 1, 1};
    int32_t m_nState = 0;
    double m_cellSize[3] = {};
    int32_t m_steps[3] = {1, 1, 1};
    double m_min[3] = {};
    double m_max[3] = {};
    int32_t m_index[3] = {};
    int32_t m_nMajor = 0;
    // The minor axes m1 < m2 and, for each: the move along it per major cell (e), how far into its
    // current cell the ray is where it leaves the major cell (f), the major-axis distance from the
    // major cell's entry side to its next crossing (g) and between two of its crossings (h).
    int32_t m_minor[2] = {1, 2};
    double m_e[2] = {};
    double m_f[2] = {};
    double m_g[2] = {};
    double m_h[2] = {};
    bool m_bStill = false; // a zero direction: the start cell is the whole walk
};
