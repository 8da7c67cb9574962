/*
 * Each channel is traced on the unchanged grid into a path, and only then deepened, smoothed twice
 * and carved back. The next channel therefore runs over ground already cut by the earlier ones.
 * Choices come from one random stream, so the number and order of draws are part of the result: an
 * added or skipped draw changes every later channel.
 */
#include "application/terrain/elevation/ElevationErosion.h"

#include "application/terrain/elevation/ElevationRandom.h"
#include "framework/foundation/Random.h"
#include "framework/foundation/Timer.h"

#include <algorithm>
#include <cstddef>

namespace {

// Steps of the eight directions, clockwise from x + 1 with y growing downwards.
constexpr int32_t kStepX[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int32_t kStepY[8] = {0, 1, 1, 1, 0, -1, -1, -1};

// Chances in 32768: a diagonal neighbour is looked at, the channel turns one way.
constexpr int32_t kDiagonalChance = 6540;
constexpr int32_t kTurnChance = 3270;
// A channel ends once it ran flat more often than it fell by this many steps.
constexpr int32_t kFlatLimit = 5;
// Channels of fewer points are dropped; banks start from this index.
constexpr int32_t kShortestLast = 8;
constexpr int32_t kBankStart = 10;
constexpr int32_t kBanklessLast = 20;

int32_t Wrap(int64_t v, int32_t n)
{
    // The cast turns -1 into 4294967295, which modulo 256 is 255, the opposite edge; this relies
    // on n being a power of two.
    return int32_t(uint32_t(v) % uint32_t(n));
}

uint16_t Clamp16(int64_t v)
{
    return uint16_t(std::clamp<int64_t>(v, 0, 65535));
}

} // namespace

void StepErosionCursor(const uint16_t* grid, int32_t n, SErosionPoint& cursor, int32_t direction)
{
    const auto d = size_t(uint32_t(direction) & 7u);
    cursor.x = Wrap(int64_t(cursor.x) + kStepX[d], n);
    cursor.y = Wrap(int64_t(cursor.y) + kStepY[d], n);
    cursor.h = grid[size_t(cursor.y) * size_t(n) + size_t(cursor.x)];
}

bool RandomBelow(int32_t t, CRand15& rng)
{
    return t > 0 && DrawElevationRandom(rng) < t;
}

void TraceErosionPath(const uint16_t* grid, int32_t n, int32_t x, int32_t y, SErosionPath& path, int32_t lo,
    int32_t hi, CRand15& rng)
{
    SErosionPoint point;
    point.x = Wrap(x, n);
    point.y = Wrap(y, n);
    point.h = grid[size_t(point.y) * size_t(n) + size_t(point.x)];
    path.last = 0;
    path.points[0] = point;
    int32_t flat = 0;
    int32_t heading = 2;
    for (;;) {
        const SErosionPoint& from = path.points[path.last];
        SErosionPoint candidates[8];
        for (int32_t d = 0; d < 8; ++d) {
            candidates[d] = from;
            StepErosionCursor(grid, n, candidates[d], d);
        }
        // The search starts from the current heading and replaces it only by a strictly lower
        // cell, so on level ground the channel keeps its direction.
        int32_t choice = heading;
        int32_t best = candidates[heading].h;
        for (int32_t d = 0; d < 8; ++d) {
            // Each odd direction makes its draw here even when its cell is not lower, so this loop
            // uses four draws a step.
            const bool considered = d % 2 == 0 || RandomBelow(kDiagonalChance, rng);
            if (considered && candidates[d].h < best) {
                best = candidates[d].h;
                choice = d;
            }
        }
        // The turn comes after the choice and may point uphill, in which case the test below ends
        // the channel. The second draw is made only when the first fails.
        if (RandomBelow(kTurnChance, rng))
            choice = (choice + 1) % 8;
        else if (RandomBelow(kTurnChance, rng))
            choice = (choice + 7) % 8;
        heading = choice;
        const SErosionPoint& next = candidates[choice];
        // Falls earn credit for later level steps. Without any, five level steps are kept and the
        // sixth makes the count 6 and ends the path.
        flat += next.h == from.h ? 1 : -1;
        // The test comes before the append, so the index stays within the array. The start cell
        // itself is not held to the band.
        if (path.last >= SErosionPath::kMaxLast || next.h > from.h || flat > kFlatLimit || next.h > hi
            || next.h <= lo)
            return;
        path.points[++path.last] = next;
    }
}

void DeepenErosionPath(SErosionPath& path, int32_t depth)
{
    const int32_t c = path.last;
    const int32_t floor = path.points[c].h;
    const int32_t middle = c / 2;
    int64_t amount = 64;
    for (int32_t i = 0; i < c; ++i) {
        // With c = 10 and depth 64 the cuts run 32, 64, 96, 128, 160, then 192 at the middle, and
        // fall back to 64 at index 9. The limit of 256 steps, a cut of 8192, holds in the first
        // half only.
        const int64_t steps = amount >> 6;
        const int64_t cut = 32 * (i < middle ? std::min<int64_t>(steps, 256) : steps);
        int32_t& h = path.points[i].h;
        // A negative depth raises instead; elevations still end at 65535.
        h = int32_t(std::min<int64_t>(std::max<int64_t>(h - cut, floor), std::max(floor, 65535)));
        amount += i < middle ? depth : -int64_t(depth);
    }
}

void SmoothErosionPath(SErosionPath& path)
{
    // The copy lets each point read heights from before the pass. Heights 100, 80, 60 become 85,
    // 70, 60; the last point stands in for its missing successors and so keeps its height.
    const int32_t c = path.last;
    int32_t v[SErosionPath::kMaxLast + 1];
    for (int32_t i = 0; i <= c; ++i)
        v[i] = path.points[i].h;
    for (int32_t i = 0; i <= c; ++i)
        path.points[i].h = (2 * v[i] + v[std::min(i + 1, c)] + v[std::min(i + 2, c)]) >> 2;
}

void CarveErosionPath(uint16_t* grid, int32_t lastColumn, int32_t lastRow, const SErosionPath& path)
{
    const auto stride = size_t(lastColumn) + 1;
    // Banks are clamped to the grid, not wrapped: beside an edge the missing neighbour is the edge
    // cell itself.
    auto cell = [&](int64_t x, int64_t y) -> uint16_t& {
        return grid[size_t(std::clamp<int64_t>(y, 0, lastRow)) * stride
            + size_t(std::clamp<int64_t>(x, 0, lastColumn))];
    };
    const int32_t c = path.last;
    for (int32_t i = 0; i <= c; ++i)
        cell(path.points[i].x, path.points[i].y) = Clamp16(path.points[i].h);
    if (c <= kBanklessLast)
        return;
    for (int32_t i = kBankStart; i <= c; ++i) {
        const SErosionPoint& p = path.points[i];
        // The pull is 0 at index 10, 0.5 at index 37 and 0.75 from index 51 on. At 0.5 a bank of
        // 1000 beside a point of 600 becomes 800. Neighbours may be cells of the path itself,
        // which are then pulled as well.
        const double t = std::min(double(i - kBankStart) / 54.0, 0.75);
        for (int32_t d = 0; d < 8; d += 2) {
            uint16_t& bank = cell(int64_t(p.x) + kStepX[d], int64_t(p.y) + kStepY[d]);
            bank = Clamp16(int64_t(t * (double(p.h) - double(bank)) + double(bank)));
        }
    }
}

void ErodeElevations(uint16_t* grid, int32_t n, const SErosionStart* start, int32_t count, int32_t depth,
    int32_t lo, int32_t hi, CRand15& rng)
{
    // Callers of the shared seed have always found it fresh after an erosion.
    CRandom::gs.SetSeed(CTimer::MilliSeconds());
    // The random starts lie 2 cells inside the edges: a smaller grid has no room for a channel.
    if (count <= 0 || n < 8)
        return;
    SErosionPath path;
    for (int32_t channel = 0; channel < count; ++channel) {
        int32_t x = 0;
        int32_t y = 0;
        if (start != nullptr) {
            x = std::clamp(start->x - 4 + DrawElevationRandom(rng) % 8, 0, n - 1);
            // The start's y is flipped because grid rows count the other way. The draw shifts each
            // coordinate by -4 to +3 before it is clamped.
            y = std::clamp(n - start->y - 4 + DrawElevationRandom(rng) % 8, 0, n - 1);
        } else {
            x = DrawElevationRandom(rng) % (n - 4) + 2;
            y = DrawElevationRandom(rng) % (n - 4) + 2;
        }
        TraceErosionPath(grid, n, x, y, path, lo, hi, rng);
        // A path needs a last index of 9, that is ten points, to be carved; a shorter one has
        // still used its draws.
        if (path.last <= kShortestLast)
            continue;
        DeepenErosionPath(path, depth);
        SmoothErosionPath(path);
        SmoothErosionPath(path);
        CarveErosionPath(grid, n - 1, n - 1, path);
    }
}
