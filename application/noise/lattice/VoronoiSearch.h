// The one cell search behind the Voronoi cell kernels and the nearest-feature kernels: the point's cell
// and its neighbours in a fixed order, each neighbour skipped when its gap already reaches the last
// distance held, and every feature point found inserted into the caller's ascending arrays. The
// pruning never changes the result: a skipped cell holds no point nearer than the last one held.
#pragma once

#include "application/noise/lattice/NoiseLattice.h"
#include "framework/foundation/3Vector.h"

#include <cstdint>

namespace VoronoiSearch {

// How a cell's hash chooses its record: its low 8 bits, all 10 bits, or the low 8 bits modulo m.
enum class Record { Low8, Full, Modulus };

// Caller-owned results; a null pointer is not written.
struct Outputs {
    uint8_t* ids = nullptr;
    float* dist = nullptr;
    float* dx = nullptr;
    float* dy = nullptr;
    float* dz = nullptr;
};

inline constexpr int8_t kOffsets2[9][2]
    = {{0, 0}, {-1, 0}, {0, -1}, {1, 0}, {0, 1}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};

inline constexpr int8_t kOffsets3[27][3] = {{0, 0, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {1, 0, 0},
    {0, 1, 0}, {0, 0, 1}, {-1, -1, 0}, {-1, 1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 0, -1}, {-1, 0, 1}, {1, 0, -1},
    {1, 0, 1}, {0, -1, -1}, {0, -1, 1}, {0, 1, -1}, {0, 1, 1}, {-1, -1, -1}, {1, -1, -1}, {-1, 1, -1},
    {1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}};

struct Axis {
    int32_t cells[3]; // the cells at offsets -1, 0, +1
    double fraction;
    double gapLow; // squared distance to the lower face
    double gapHigh; // squared distance to the upper face
};

inline Axis MakeAxis(float c)
{
    const FoldedCoordinate f = FoldCoordinate(c);
    const double up = 1.0 - f.fraction;
    return {{(f.cell - 1) & NoiseLatticeTables::kMask, f.cell, (f.cell + 1) & NoiseLatticeTables::kMask},
        f.fraction, f.fraction * f.fraction, up * up};
}

// A point whose squared distance equals a stored one goes behind it; one equal to the last is not taken.
inline void Insert(uint32_t n, const Outputs& out, float d, uint8_t id, const float* offset, int dims)
{
    float* dist = out.dist;
    if (!(d < dist[n - 1]))
        return;
    uint32_t i = 0;
    while (!(d < dist[i]))
        ++i;
    float* planes[3] = {out.dx, out.dy, out.dz};
    for (uint32_t k = n - 1; k > i; --k) {
        dist[k] = dist[k - 1];
        if (out.ids)
            out.ids[k] = out.ids[k - 1];
        for (int a = 0; a < dims; ++a)
            if (planes[a])
                planes[a][k] = planes[a][k - 1];
    }
    dist[i] = d;
    if (out.ids)
        out.ids[i] = id;
    for (int a = 0; a < dims; ++a)
        if (planes[a])
            planes[a][i] = offset[a];
}

// Dims 2 or 3; multiPoint visits every point of a record, otherwise only its first. modulus is read
// only with Record::Modulus and must be at least 1.
template<int Dims, bool MultiPoint, Record Kind>
inline void Search(
    const C3Vector& p, uint32_t n, const FeatureCell* table, const Outputs& out, uint32_t modulus = 1)
{
    if (n == 0)
        return;
    for (uint32_t i = 0; i < n; ++i)
        out.dist[i] = 100.0f;
    const float coords[3] = {p.x, p.y, p.z};
    Axis axes[Dims];
    for (int a = 0; a < Dims; ++a)
        axes[a] = MakeAxis(coords[a]);
    const int32_t* cellPerm = NoiseLattice.cellPerm;
    constexpr int kCells = Dims == 2 ? 9 : 27;
    for (int c = 0; c < kCells; ++c) {
        const int8_t* o = Dims == 2 ? kOffsets2[c] : kOffsets3[c];
        if (c > 0) {
            double gap = 0.0;
            for (int a = 0; a < Dims; ++a)
                gap += o[a] < 0 ? axes[a].gapLow : (o[a] > 0 ? axes[a].gapHigh : 0.0);
            if (!(gap < out.dist[n - 1]))
                continue;
        }
        int32_t h = cellPerm[cellPerm[axes[0].cells[o[0] + 1]] + axes[1].cells[o[1] + 1]];
        if constexpr (Dims == 3)
            h = cellPerm[h + axes[2].cells[o[2] + 1]];
        uint32_t record = Kind == Record::Full ? uint32_t(h) : uint32_t(h) & 0xFFu;
        if constexpr (Kind == Record::Modulus)
            record %= modulus;
        const uint32_t base = Kind == Record::Full ? uint32_t(h) : record;
        const FeatureCell& cell = table[record];
        const int count = MultiPoint ? cell.count : 1;
        for (int k = 0; k < count; ++k) {
            float offset[3];
            double sum = 0.0;
            for (int a = 0; a < Dims; ++a) {
                const double v = double(cell.coords[Dims * k + a]) + o[a] - axes[a].fraction;
                offset[a] = float(v);
                sum += v * v;
            }
            Insert(n, out, float(sum), uint8_t(base + uint32_t(k)), offset, Dims);
        }
    }
}

} // namespace VoronoiSearch
