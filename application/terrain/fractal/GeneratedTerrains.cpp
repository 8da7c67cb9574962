/*
 * Builds terrains in place by shrinking the grid and working on it at each doubling of its side.
 * Each level reads the size and the data pointer again after the resample, as both may have
 * changed. A failed resample ends the run at once, while a smoothing pass that fails is skipped.
 */
#include "application/terrain/fractal/GeneratedTerrains.h"

#include "application/terrain/elevation/ElevationErosion.h"
#include "application/terrain/elevation/ElevationFilters.h"
#include "application/terrain/elevation/TerrainElevations.h"
#include "framework/foundation/Diagnostics.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>

namespace {

constexpr int32_t kFirstSide = 16;

size_t Cells(int32_t n)
{
    return size_t(n) * size_t(n);
}

// Inverting the whole grid cannot fail.
void Invert(uint16_t* grid, int32_t n)
{
    const int32_t code = TransformElevations(grid, n, nullptr, 0, 0, 65535);
    T55_ASSERT(code == kErrNone);
}

// A smoothing pass without its buffer is left out.
void Smooth(uint16_t* grid, int32_t n, int32_t lo, int32_t hi)
{
    static_cast<void>(SmoothElevations(grid, n, lo, hi));
}

} // namespace

void JitterElevations(uint16_t* values, size_t count, int32_t a, bool scaled, CRand15& rng)
{
    for (size_t i = 0; i < count; ++i) {
        const int64_t v = values[i];
        int64_t w = a;
        if (scaled)
            w = std::max<int64_t>((v * a / 65535 + a - a / 2) >> 1, 1);
        // The draw spreads the value over v - w to v + w, and 0.5 makes the truncation round. For
        // a = 65535, w is 16384 at v = 0 and 49151 at v = 65535, so high ground moves more than
        // low ground.
        const double moved = double(v - w) + 0.5 + 2.0 * double(w) * double(rng.Next()) / 32767.0;
        values[i] = uint16_t(std::clamp<int64_t>(int64_t(moved), 0, 65535));
    }
}

int32_t GenerateFractalElevations(C3dHeightField& terrain, CRand15& rng)
{
    CTerrainElevations grid(terrain);
    if (const int32_t code = grid.Error(); code != kErrNone)
        return code;
    const int32_t target = grid.Size();
    int32_t side = kFirstSide;
    int32_t amplitude = 65535;
    int32_t d = 0;
    do {
        // Nothing is cleared first: the opening level jitters what the resample leaves of the old
        // terrain. For a target of 64 the requested sides are 16, 32 and 64, with amplitudes
        // 65535, 32767 and 16383.
        if (const int32_t code = grid.ResampleTo(side); code != kErrNone)
            return code;
        d = grid.Size();
        JitterElevations(grid.Data(), Cells(d), amplitude, true, rng);
        ClearElevationBorder(grid.Data(), d);
        side *= 2;
        amplitude /= 2;
    } while (d < target);
    NormalizeElevations(grid.Data(), d);
    return kErrNone;
}

int32_t GenerateErodedElevations(C3dHeightField& terrain, int32_t lo, int32_t hi, CRand15& rng)
{
    CTerrainElevations grid(terrain);
    if (const int32_t code = grid.Error(); code != kErrNone)
        return code;
    const int32_t target = grid.Size();
    int32_t d = std::max(target / 4, kFirstSide);
    if (const int32_t code = grid.ResampleTo(d); code != kErrNone)
        return code;
    ClearElevationBorder(grid.Data(), grid.Size());
    Smooth(grid.Data(), grid.Size(), lo, hi);
    Smooth(grid.Data(), grid.Size(), lo, hi);
    int32_t channels = 200;
    int32_t depth = 200;
    for (;;) {
        const int32_t s = grid.Size();
        uint16_t* e = grid.Data();
        NormalizeElevations(e, s);
        Smooth(e, s, lo, hi);
        ErodeElevations(e, s, nullptr, channels, depth, lo, hi, rng);
        // Erosion now works on the terrain upside down, and the second inversion turns it upright
        // again, so both heights and hollows are carved.
        Invert(e, s);
        Smooth(e, s, lo, hi);
        ErodeElevations(e, s, nullptr, channels, depth, lo, hi, rng);
        Invert(e, s);
        // Integer division gives depths of 200, 133, 88 while the channels go 200, 400, 800: finer
        // grids get more but shallower channels.
        depth = depth * 2 / 3;
        channels *= 2;
        d *= 2;
        // The test uses the size this stage worked on, not the doubled d, so the full-size level
        // is eroded too before the run ends.
        if (s >= target) {
            Smooth(e, s, lo, hi);
            return kErrNone;
        }
        if (const int32_t code = grid.ResampleTo(d); code != kErrNone)
            return code;
    }
}
