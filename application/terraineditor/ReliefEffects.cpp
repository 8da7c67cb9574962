/*
 * Reshapes a terrain's elevation grid with spikes, mounds, plateaus, contours, ramps and noise.
 * The effects at the top obtain the grid, and often a scratch grid of the same size, then chain
 * the plain grid functions below, which work on row-major n x n arrays of 16-bit heights. Random
 * effects draw from the caller's generator, so the number and order of draws are part of the
 * result. Scratch grids carry seeds, slopes or an earlier state between steps, and several
 * functions leave the border unwritten, so what the scratch holds at the start matters.
 */
#include "application/terraineditor/ReliefEffects.h"

#include "application/terrain/elevation/ElevationBlock.h"
#include "application/terrain/elevation/ElevationFilters.h"
#include "application/terrain/elevation/ElevationRandom.h"
#include "application/terrain/elevation/TerrainElevations.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t kFirstMoundSide = 64;
constexpr int32_t kSpikeHeight = 16384;
constexpr int32_t kSawtoothPeriod = 32767;
constexpr int32_t kSawtoothRamps = 16;
constexpr int32_t kHeightNoise = 80;
constexpr int32_t kSlopeNoise = 128;
// The percentage of the original height that MakeSubcontours keeps in its blend.
constexpr int32_t kContourKeep = 40;

// A size of 0 or less counts as no cells, so the fills and loops built on this do nothing.
size_t Cells(int32_t n)
{
    return n > 0 ? size_t(n) * size_t(n) : 0;
}

// Takes 64 bits so that sums and products can go below 0 or above 65535 before being limited; a
// plain cast would wrap them round.
uint16_t Clamp16(int64_t v)
{
    return uint16_t(std::clamp<int64_t>(v, 0, 65535));
}

// A smoothing pass without its buffer is left out.
void Smooth(uint16_t* grid, int32_t n, int32_t lo, int32_t hi)
{
    static_cast<void>(SmoothElevations(grid, n, lo, hi));
}

// Runs op (grid, n) on the terrain's grid; the hold's error or op's code.
template<typename Op> int32_t OnTerrain(C3dHeightField& terrain, Op op)
{
    // This object stays alive until op has returned, so the grid pointer is used only within its
    // lifetime.
    CTerrainElevations grid(terrain);
    if (const int32_t code = grid.Error(); code != kErrNone)
        return code;
    return op(grid.Data(), grid.Size());
}

// Runs op (grid, scratch, n) with a scratch grid of the terrain's size, a copy of the terrain's grid when
// asked; 9 when it cannot be had.
template<typename Op> int32_t WithScratch(C3dHeightField& terrain, bool copy, Op op)
{
    return OnTerrain(terrain, [&](uint16_t* e, int32_t n) {
        CElevationBlock block(Cells(n));
        if (block.Data() == nullptr)
            return kErrMemory;
        // The copy matters to operations that leave some scratch cells unwritten. Without it, op
        // must fill the scratch before reading it.
        if (copy)
            std::memcpy(block.Data(), e, Cells(n) * sizeof(uint16_t));
        op(e, block.Data(), n);
        return kErrNone;
    });
}

// One pass up to 128 cells, one more for every doubling, at most 6.
int32_t SubplateauPasses(int32_t n)
{
    // 128 cells give 1, 129 to 256 give 2, and 1024 gives 4; sizes above 2048 all give 6.
    int32_t passes = 1;
    for (int32_t side = 128; side < n && passes < 6; side *= 2)
        ++passes;
    return passes;
}

} // namespace

// ---- Effects

int32_t MakeSpikes(C3dHeightField& terrain, CRand15& rng)
{
    return WithScratch(terrain, false, [&](uint16_t* e, uint16_t* seeds, int32_t n) {
        ScatterSpikeSeeds(seeds, n, rng);
        AddSpikesOnFlats(e, seeds, n, kSpikeHeight);
    });
}

// Works from coarse to fine, so early passes leave broad mounds and later ones add smaller, lower
// detail. For n = 256 the sides are 64, 128 and 256 with f = 0.5, 0.25 and 0.125.
int32_t MakeMounds(C3dHeightField& terrain, int32_t lo, int32_t hi, CRand15& rng)
{
    CTerrainElevations grid(terrain);
    if (const int32_t code = grid.Error(); code != kErrNone)
        return code;
    const int32_t n = grid.Size();
    if (n <= kFirstMoundSide)
        return MakeMoundsPass(grid.Data(), n, 0.5, lo, hi, rng);
    int32_t failed = kErrNone;
    double f = 0.5;
    for (int32_t side = kFirstMoundSide; side <= n; side *= 2, f /= 2) {
        // A failed resampling ends the effect at once, since the next pass needs that size.
        if (const int32_t code = grid.ResampleTo(side); code != kErrNone)
            return code;
        const int32_t code = MakeMoundsPass(grid.Data(), grid.Size(), f, lo, hi, rng);
        // A failed pass does not stop the climb to finer sides; the first failure is kept and
        // returned at the end.
        if (failed == kErrNone)
            failed = code;
    }
    return failed;
}

int32_t MakeSubplateaus(C3dHeightField& terrain, int32_t lo, int32_t hi, CRand15& rng)
{
    return WithScratch(terrain, true, [&](uint16_t* e, uint16_t* block, int32_t n) {
        for (int32_t pass = SubplateauPasses(n); pass > 0; --pass) {
            // Each turn dilates into the scratch and back, so the result always ends in the
            // terrain. Dilation skips the border, which is why the scratch starts as a copy: its
            // border cells are read on the way back.
            RandomDilateElevations(e, block, n, rng);
            RandomDilateElevations(block, e, n, rng);
        }
        Smooth(e, n, lo, hi);
    });
}

int32_t MakeSubcontours(C3dHeightField& terrain, int32_t lo, int32_t hi)
{
    return WithScratch(terrain, true, [&](uint16_t* e, uint16_t* block, int32_t n) {
        // The allowed rise across two cells grows with the grid: n = 256 gives 1408. The masked
        // copy is smoothed before blending, which softens the edges of the zeroed areas.
        MaskSteepElevations(e, block, n, int32_t(double(n) * 5.5));
        Smooth(block, n, lo, hi);
        LerpElevations(block, e, n, kContourKeep);
    });
}

int32_t MakeSawtooth(C3dHeightField& terrain, CRand15& rng)
{
    return OnTerrain(terrain, [&](uint16_t* e, int32_t n) {
        for (int32_t ramp = 0; ramp < kSawtoothRamps; ++ramp) {
            // Drawn in separate statements to fix their order; as arguments of one call their
            // order would be unspecified.
            const int32_t sx = DrawElevationRandom(rng);
            const int32_t sy = DrawElevationRandom(rng);
            AddSawtoothRamp(e, n, kSawtoothPeriod, sx, sy, rng);
        }
        return kErrNone;
    });
}

int32_t MakeHeightNoise(C3dHeightField& terrain, CRand15& rng)
{
    return OnTerrain(terrain, [&](uint16_t* e, int32_t n) {
        AddHeightNoise(e, n, kHeightNoise, rng);
        return kErrNone;
    });
}

int32_t MakeSlopeNoise(C3dHeightField& terrain, int32_t lo, int32_t hi, CRand15& rng)
{
    return WithScratch(terrain, false, [&](uint16_t* e, uint16_t* slopes, int32_t n) {
        // Slopes are taken and smoothed before any noise is added, so the noise at one cell does
        // not influence the strength at the next.
        ComputeSlopeMagnitude(e, slopes, n);
        Smooth(slopes, n, lo, hi);
        AddSlopeNoise(e, slopes, n, kSlopeNoise, rng);
    });
}

// ---- Grid functions

void ScatterSpikeSeeds(uint16_t* grid, int32_t n, CRand15& rng)
{
    std::fill(grid, grid + Cells(n), uint16_t(0));
    if (n <= 2)
        return;
    const auto stride = size_t(n);
    // The last seed row is at most n - 2, so the arm below it still lies in the grid.
    const int32_t rows = n / 3;
    for (int32_t i = 0; i < rows; ++i) {
        const int32_t r = 1 + 3 * i;
        for (int32_t c = 1; c < n - 1; c += 3) {
            const int32_t x = DrawCentredRandom(rng);
            // Only high draws make a peak: x = 30000 gives 65535 with arms of 32767, x = 20000
            // gives 63487, and 16000 or less gives 0.
            const int32_t peak = x > 28000 ? 65535 : x > 16000 ? 63487 : 0;
            // Shifts the seed 0 to 2 columns. Negative draws are raised to 0 first because their
            // remainder could be negative and move the seed left.
            const int32_t k = std::max(x, 0) % 3;
            if (c + k >= n - 1)
                continue;
            // Written also without a peak, which can clear an arm of the spike to the left.
            const size_t at = size_t(r) * stride + size_t(c + k);
            grid[at] = uint16_t(peak);
            const auto arm = uint16_t(peak / 2);
            grid[at - 1] = arm;
            grid[at + 1] = arm;
            grid[at - stride] = arm;
            grid[at + stride] = arm;
        }
    }
}

void AddSpikesOnFlats(uint16_t* terrain, const uint16_t* seeds, int32_t n, int32_t b)
{
    // Changed in place, but each cell reads only its right and lower neighbours, which the scan
    // has not reached yet, so the test uses the original heights. The last row has no row below
    // and is left alone.
    const auto stride = size_t(n);
    for (int32_t r = 0; r + 1 < n; ++r)
        for (int32_t c = 0; c < n; ++c) {
            // The last column's right neighbour is the next row's first cell.
            const size_t at = size_t(r) * stride + size_t(c);
            const int64_t v = terrain[at];
            const int64_t curvature = std::llabs(int64_t(terrain[at + 1]) + terrain[at + stride] - 2 * v);
            // A seed of 65535 with b = 16384 adds 16384, and an arm of 32767 adds 8191. Steps of
            // +2000 to the right and -2000 down cancel in the sum, so such a cell also qualifies.
            if (curvature < 1024)
                terrain[at] = Clamp16(v + int64_t(seeds[at]) * b / 65535);
        }
}

void ScatterMoundSeeds(uint16_t* grid, int32_t n, CRand15& rng)
{
    std::fill(grid, grid + Cells(n), uint16_t(0));
    if (n <= 4)
        return;
    // The clusters by k as offsets (row, column) from the lattice point.
    struct SOffset {
        int32_t r;
        int32_t c;
    };
    static constexpr SOffset kCluster0[] = {{0, -1}, {0, 0}, {0, 1}, {1, 0}, {1, 1}, {-1, -1}, {-1, 0}};
    static constexpr SOffset kCluster1[] = {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {0, 1}, {0, 2}};
    static constexpr SOffset kCluster2[] = {{0, 1}, {0, 2}, {0, 3}, {1, 1}, {1, 2}, {1, 3}, {-1, 2}};
    const auto stride = int64_t(n);
    // The last lattice row is at most n - 4 and the clusters reach two rows down, so even offsets
    // that run past a row's end stay inside the array.
    const int32_t rows = (n - 2) / 3;
    for (int32_t i = 0; i < rows; ++i) {
        const int32_t r = 1 + 3 * i;
        for (int32_t c = 5; c < n - 1; c += 3) {
            const int32_t x = DrawCentredRandom(rng);
            int32_t value = 0;
            // The upper band makes tall seeds and the lower band very low ones: x = 30000 gives
            // 65231, x = 20000 gives 480. Later clusters overwrite earlier ones where they
            // overlap, so a low one can cut into a tall one.
            if (x > 28000)
                value = 65535 - x % 512;
            else if (x > 16000)
                value = 512 - x % 512;
            else
                continue;
            // x is above 16000 here, so the remainder is 0 to 2 without the guard against
            // negatives.
            const int32_t k = x % 3;
            if (c + k >= n - 1)
                continue;
            // Offsets past a row's end run on into the next row of the array.
            const auto write = [&](const auto& cluster) {
                for (const SOffset& o : cluster)
                    grid[size_t((r + o.r) * stride + c + o.c)] = uint16_t(value);
            };
            if (k == 0)
                write(kCluster0);
            else if (k == 1)
                write(kCluster1);
            else
                write(kCluster2);
        }
    }
}

// The seed grid becomes the merged relief and is then dilated back into the terrain, so source and
// destination stay separate. Without memory it returns before drawing or changing anything.
int32_t MakeMoundsPass(uint16_t* grid, int32_t n, double f, int32_t lo, int32_t hi, CRand15& rng)
{
    CElevationBlock seeds(Cells(n));
    if (seeds.Data() == nullptr)
        return kErrMemory;
    ScatterMoundSeeds(seeds.Data(), n, rng);
    Smooth(seeds.Data(), n, lo, hi);
    MaxOfScaledElevations(seeds.Data(), grid, n, f);
    RandomDilateElevations(seeds.Data(), grid, n, rng);
    return kErrNone;
}

// The result replaces a. Taking the larger value instead of adding means mounds show only where
// they rise above the ground: a = 65535 at f = 0.25 gives 16383, so a height of 20000 in b stays.
void MaxOfScaledElevations(uint16_t* a, const uint16_t* b, int32_t n, double f)
{
    const size_t cells = Cells(n);
    for (size_t i = 0; i < cells; ++i)
        a[i] = std::max(b[i], Clamp16(int64_t(f * double(a[i]))));
}

// Each inner cell takes the highest of a 2 x 2 block on a randomly chosen side, less 12, so high
// ground spreads while flat ground sinks slightly. The buffers must differ, or values spread in
// this pass would be picked up again. The destination's border is not written.
void RandomDilateElevations(const uint16_t* source, uint16_t* destination, int32_t n, CRand15& rng)
{
    const auto stride = size_t(n);
    for (int32_t r = 1; r < n - 1; ++r)
        for (int32_t c = 1; c < n - 1; ++c) {
            const size_t at = size_t(r) * stride + size_t(c);
            const int32_t x = DrawCentredRandom(rng);
            // The block's corner opposite the cell: up-left, up-right, down-left or down-right.
            const size_t row = x < 0 ? at - stride : at + stride;
            // Below -16000 is up-left, from there to -1 up-right, 0 to 16000 down-left, and above
            // that down-right.
            const bool leftward = x < -16000 || (x >= 0 && x <= 16000);
            const size_t side = leftward ? at - 1 : at + 1;
            const size_t corner = leftward ? row - 1 : row + 1;
            const int32_t m = std::max({source[at], source[side], source[row], source[corner]});
            // Heights under 12 become 0, so the subtraction cannot go negative and wrap.
            destination[at] = uint16_t(m < 12 ? 0 : m - 12);
        }
}

void MaskSteepElevations(const uint16_t* source, uint16_t* destination, int32_t n, int32_t t)
{
    const auto stride = size_t(n);
    // A fall counts as steep whatever its size: with t = 1408, a rise of 500 passes while a fall
    // of 500 is masked.
    const auto steep = [t](int32_t difference) { return difference < 0 || difference > t; };
    // This loop writes every column but the first and last, which keep what the destination
    // already held; MakeSubcontours passes a copy for that reason.
    for (int32_t r = 0; r < n; ++r)
        for (int32_t c = 1; c < n - 1; ++c) {
            const size_t at = size_t(r) * stride + size_t(c);
            destination[at] = steep(int32_t(source[at + 1]) - source[at - 1]) ? uint16_t(0) : source[at];
        }
    // Must come second: it only clears cells, and the loop above would copy their heights back.
    for (int32_t r = 1; r < n - 1; ++r)
        for (int32_t c = 0; c < n; ++c) {
            const size_t at = size_t(r) * stride + size_t(c);
            if (steep(int32_t(source[at + stride]) - source[at - stride]))
                destination[at] = 0;
        }
}

// The result replaces q, which keeps the given percentage of itself: p = 1000, q = 2000 and 40
// percent give 1400.
void LerpElevations(const uint16_t* p, uint16_t* q, int32_t n, int32_t percent)
{
    const size_t cells = Cells(n);
    for (size_t i = 0; i < cells; ++i)
        q[i] = Clamp16(int64_t(p[i]) + (int64_t(q[i]) - p[i]) * percent / 100);
}

void AddSawtoothRamp(uint16_t* grid, int32_t n, int32_t p, int32_t sx, int32_t sy, CRand15& rng)
{
    if (n <= 0 || p < 1)
        return;
    // Drawn once per ramp, so all cells share one offset and the teeth run unbroken across the
    // grid.
    const int64_t phase = DrawElevationRandom(rng);
    const auto stride = size_t(n);
    for (int64_t r = 0; r < n; ++r)
        for (int64_t c = 0; c < n; ++c) {
            // Dividing by n below makes sx and sy the rise over a full width and height, so a ramp
            // looks alike at any grid size. The 64-bit products leave room for large draws.
            const int64_t a = phase * sx + r * sy + c * sx;
            uint16_t& cell = grid[size_t(r) * stride + size_t(c)];
            // For a non-negative a and p = 32767 the tooth runs from -16383 to 16383, and the
            // shift halves it to -8192 to 8191. Clamping after each ramp means their order can
            // affect the result.
            cell = Clamp16(cell + (((a / n) % p - p / 2) >> 1));
        }
}

// The noise grows with the height: at 60000 and a = 80 the highest draw of 32767 adds 585, while a
// cell at 0 stays 0 because the fraction is truncated.
void AddHeightNoise(uint16_t* grid, int32_t n, int32_t a, CRand15& rng)
{
    const size_t cells = Cells(n);
    for (size_t i = 0; i < cells; ++i) {
        const int32_t v = grid[i];
        const double noise
            = (double(rng.Next()) / 32767.0 * double(v >> 1) + 0.5) * double(a) * 16.0 / 65535.0;
        grid[i] = Clamp16(v + int64_t(noise));
    }
}

void ComputeSlopeMagnitude(const uint16_t* source, uint16_t* destination, int32_t n)
{
    const auto stride = size_t(n);
    const auto at = [&](int32_t r, int32_t c) -> int32_t { return source[size_t(r) * stride + size_t(c)]; };
    for (int32_t r = 0; r < n; ++r) {
        // At the border the missing neighbour is replaced by the border row or column itself, so
        // border differences span one cell instead of two.
        const int32_t u = std::max(r - 1, 0);
        const int32_t d = std::min(r + 1, n - 1);
        for (int32_t c = 0; c < n; ++c) {
            const int32_t l = std::max(c - 1, 0);
            const int32_t g = std::min(c + 1, n - 1);
            // Adds the differences of the four opposite neighbour pairs. On a ramp rising 100 per
            // column that is 200 + 0 + 200 + 200 = 600.
            const int32_t sum = std::abs(at(r, l) - at(r, g)) + std::abs(at(u, c) - at(d, c))
                + std::abs(at(u, l) - at(d, g)) + std::abs(at(d, l) - at(u, g));
            destination[size_t(r) * stride + size_t(c)] = uint16_t(std::min(sum, 65535));
        }
    }
}

// The noise goes both ways in proportion to the slope: b = 600 and a = 128 give -37 to 37 for
// draws from 0 to 32767. Flat cells stay as they are but still use up a draw, so the sequence does
// not depend on the relief.
void AddSlopeNoise(uint16_t* terrain, const uint16_t* slopes, int32_t n, int32_t a, CRand15& rng)
{
    const size_t cells = Cells(n);
    for (size_t i = 0; i < cells; ++i) {
        const double b = slopes[i];
        const double noise = (double(rng.Next()) / 32767.0 * 2.0 * b + 0.5 - b) * double(a) * 32.0 / 65535.0;
        terrain[i] = Clamp16(terrain[i] + int64_t(noise));
    }
}
