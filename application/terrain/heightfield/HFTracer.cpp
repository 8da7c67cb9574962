#include "application/terrain/heightfield/HFTracer.h"

#include "application/render/HitTable.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace {

// The crossing time of an axis the ray does not move along: never.
constexpr double kNoBoundary = std::numeric_limits<double>::infinity();
constexpr double kEndFraction = 0.9999999;
// The pyramid walk's first level after the top, counted down from the top.
constexpr int32_t kStartBelowTop = 3;
// A walk shortened by a point light's table to fewer grid units than this goes quad by quad.
constexpr double kQuadsAlone = 4.0;
// How far a ray must pass above or below the surface for the shadow proof, in elevation units: far
// above the rounding of the planes' crossing tests, far below the offset of a light ray's start from
// the surface it leaves.
constexpr double kProofMargin = 0.01;
// Where a ray toward a point light is looked for under the surface, in grid units of horizontal
// travel from its start: a shadowed ray runs under the hill that shades it for a stretch, often
// far from its start.
constexpr double kProofSteps[] = {1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64, 96, 128};
// The least horizontal stretch, in grid units, that a walk toward a point light must have for the
// points to be looked at.
constexpr double kProofStretch = 8.0;

// The quad of an n x n grid under a coordinate, clamped to the grid: from 1 on, truncation is the
// floor.
int32_t QuadCell(double coordinate, int32_t n)
{
    return !(coordinate >= 1) ? 0 : (coordinate >= n - 1 ? n - 2 : int32_t(coordinate));
}

C3dVector Normalised(const C3dVector& v)
{
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0 ? C3dVector(v.x / length, v.y / length, v.z / length) : v;
}

// Bilinear blend of four vectors: along x on both rows, then along z.
C3dVector Blend(const C3dVector& n00, const C3dVector& n10, const C3dVector& n01, const C3dVector& n11,
    double fx, double fz)
{
    const C3dVector a(
        n00.x + (n10.x - n00.x) * fx, n00.y + (n10.y - n00.y) * fx, n00.z + (n10.z - n00.z) * fx);
    const C3dVector b(
        n01.x + (n11.x - n01.x) * fx, n01.y + (n11.y - n01.y) * fx, n01.z + (n11.z - n01.z) * fx);
    return Normalised(C3dVector(a.x + (b.x - a.x) * fz, a.y + (b.y - a.y) * fz, a.z + (b.z - a.z) * fz));
}

} // namespace

void CHFTracer::DestroyLevels()
{
    for (int32_t i = 0; i < kHorizons; ++i) {
        m_horizons[i].store(nullptr, std::memory_order_relaxed);
        m_horizonTables[i].reset();
        m_radials[i].store(nullptr, std::memory_order_relaxed);
        m_radialTables[i].reset();
    }
    m_pointAsks.store(0, std::memory_order_relaxed);
    m_cells.reset();
    m_levelCount = 0;
    for (SLevel& level : m_levels)
        level = SLevel();
}

int32_t CHFTracer::BuildCellGrid(int32_t n)
{
    m_n = n;
    m_limits = SHFLimits();
    DestroyLevels();
    if (n < 2 || m_elevations == nullptr)
        return 0;
    // Level k's cells cover 2^k quads a side, up to the level of one cell.
    const int32_t quads = n - 1;
    size_t total = 0;
    int32_t count = 0;
    for (int32_t shift = 1; count < kMaxLevels; ++shift) {
        const int32_t perSide = ((quads - 1) >> shift) + 1;
        m_levels[count++] = {shift, 1 << shift, perSide, nullptr};
        total += size_t(perSide) * size_t(perSide);
        if (perSide == 1)
            break;
    }
    m_cells.reset(new (std::nothrow) SCellRange[total]);
    if (!m_cells) {
        DestroyLevels();
        return kErrMemory;
    }
    size_t offset = 0;
    for (int32_t i = 0; i < count; ++i) {
        m_levels[i].cells = m_cells.get() + offset;
        offset += size_t(m_levels[i].cellsPerSide) * size_t(m_levels[i].cellsPerSide);
    }
    m_levelCount = count;
    FillLevels_();
    m_pointTablesDue = uint32_t(
        std::min<int64_t>(int64_t(quads) * quads / 4, int64_t(std::numeric_limits<uint32_t>::max())));
    return 0;
}

void CHFTracer::FillLevels_()
{
    // The first level from the corners of its 2 x 2 quads, each higher one from its 2 x 2 cells
    // below; cells at the far edges take what part of them lies on the grid.
    const SLevel& first = m_levels[0];
    const int32_t last = m_n - 1;
    auto* cells = const_cast<SCellRange*>(first.cells);
    for (int32_t cz = 0; cz < first.cellsPerSide; ++cz)
        for (int32_t cx = 0; cx < first.cellsPerSide; ++cx) {
            uint16_t low = 0xffff;
            uint16_t high = 0;
            for (int32_t r = 2 * cz; r <= std::min(2 * cz + 2, last); ++r)
                for (int32_t c = 2 * cx; c <= std::min(2 * cx + 2, last); ++c) {
                    const uint16_t e = m_elevations[c + r * m_n];
                    low = std::min(low, e);
                    high = std::max(high, e);
                }
            cells[cx + cz * first.cellsPerSide] = {low, high};
        }
    for (int32_t i = 1; i < m_levelCount; ++i) {
        const SLevel& below = m_levels[i - 1];
        const SLevel& level = m_levels[i];
        auto* out = const_cast<SCellRange*>(level.cells);
        for (int32_t cz = 0; cz < level.cellsPerSide; ++cz)
            for (int32_t cx = 0; cx < level.cellsPerSide; ++cx) {
                SCellRange range {0xffff, 0};
                for (int32_t z = 2 * cz; z <= std::min(2 * cz + 1, below.cellsPerSide - 1); ++z)
                    for (int32_t x = 2 * cx; x <= std::min(2 * cx + 1, below.cellsPerSide - 1); ++x) {
                        const SCellRange& part = below.cells[x + z * below.cellsPerSide];
                        range.low = std::min(range.low, part.low);
                        range.high = std::max(range.high, part.high);
                    }
                out[cx + cz * level.cellsPerSide] = range;
            }
    }
}

namespace {

// The table of slots whose key same() accepts, made by build() in the first free slot when none does.
// Null when every slot is taken or another worker is making a table: while one worker makes one the
// others walk their rays whole.
template<typename Table, size_t kSlots, typename Same, typename Build>
const Table* FindOrBuild(std::atomic<const Table*> (&slots)[kSlots], std::unique_ptr<Table> (&tables)[kSlots],
    std::mutex& lock, Same same, Build build)
{
    for (const auto& slot : slots) {
        const Table* h = slot.load(std::memory_order_acquire);
        if (h == nullptr)
            break;
        if (same(h))
            return h;
        if (&slot == &slots[kSlots - 1])
            return nullptr;
    }
    std::unique_lock<std::mutex> held(lock, std::try_to_lock);
    if (!held.owns_lock())
        return nullptr;
    for (size_t i = 0; i < kSlots; ++i) {
        const Table* h = slots[i].load(std::memory_order_relaxed);
        if (h != nullptr) {
            if (same(h))
                return h;
            continue;
        }
        tables[i].reset(new (std::nothrow) Table);
        if (!tables[i])
            return nullptr;
        // A key without a table still takes its place, so that its rays do not ask again.
        build(*tables[i]);
        slots[i].store(tables[i].get(), std::memory_order_release);
        return tables[i].get();
    }
    return nullptr;
}

// Makes the table of a key without the lock, so that several threads make theirs at once, and
// then puts it in the first free place unless one of the same key stands there already.
template<typename Table, size_t kSlots, typename Same, typename Build>
void MakeAhead(std::atomic<const Table*> (&slots)[kSlots], std::unique_ptr<Table> (&tables)[kSlots],
    std::mutex& lock, Same same, Build build)
{
    for (const auto& slot : slots) {
        const Table* h = slot.load(std::memory_order_acquire);
        if (h == nullptr)
            break;
        if (same(h))
            return;
    }
    std::unique_ptr<Table> made(new (std::nothrow) Table);
    if (!made)
        return;
    build(*made);
    const std::lock_guard<std::mutex> held(lock);
    for (size_t i = 0; i < kSlots; ++i) {
        const Table* h = slots[i].load(std::memory_order_relaxed);
        if (h != nullptr) {
            if (same(h))
                return;
            continue;
        }
        tables[i] = std::move(made);
        slots[i].store(tables[i].get(), std::memory_order_release);
        return;
    }
}

} // namespace

void CHFTracer::MakeHorizon(const C3dVector& d) const
{
    if (m_elevations == nullptr || m_levelCount == 0 || m_symmetric)
        return;
    MakeAhead(
        m_horizons, m_horizonTables, m_horizonLock, [&](const CHFHorizon* h) { return h->Direction() == d; },
        [&](CHFHorizon& h) { return h.Build(d, m_elevations, m_n); });
}

void CHFTracer::MakeRadialHorizon(const C3dVector& point) const
{
    if (m_elevations == nullptr || m_levelCount == 0 || m_symmetric)
        return;
    // The apex as the walk puts a point into grid coordinates.
    const double half = double(m_n / 2);
    const C3dVector apex(point.x + half, point.y + 32767.5, point.z + half);
    MakeAhead(
        m_radials, m_radialTables, m_horizonLock,
        [&](const CHFRadialHorizon* h) { return h->Apex() == apex; },
        [&](CHFRadialHorizon& h) { return h.Build(apex, m_elevations, m_n); });
    uint32_t asks = m_pointAsks.load(std::memory_order_relaxed);
    while (asks < m_pointTablesDue
        && !m_pointAsks.compare_exchange_weak(asks, m_pointTablesDue, std::memory_order_relaxed)) { }
}

const CHFHorizon* CHFTracer::Horizon_(const C3dVector& d) const
{
    return FindOrBuild(
        m_horizons, m_horizonTables, m_horizonLock, [&](const CHFHorizon* h) { return h->Direction() == d; },
        [&](CHFHorizon& h) { return h.Build(d, m_elevations, m_n); });
}

const CHFRadialHorizon* CHFTracer::RadialHorizon_(const C3dVector& apex, SHFTraceState& s) const
{
    if (m_pointAsks.load(std::memory_order_relaxed) < m_pointTablesDue) {
        constexpr uint32_t kBatch = 64;
        if (++s.pointAsks >= kBatch) {
            m_pointAsks.fetch_add(s.pointAsks, std::memory_order_relaxed);
            s.pointAsks = 0;
        }
        return nullptr;
    }
    return FindOrBuild(
        m_radials, m_radialTables, m_horizonLock,
        [&](const CHFRadialHorizon* h) { return h->Apex() == apex; },
        [&](CHFRadialHorizon& h) { return h.Build(apex, m_elevations, m_n); });
}

bool CHFTracer::ShadowProofHolds_(const SHFLimits& limits) const
{
    // Every height of the grid (the range of the pyramid's top cell) lies within the limits, so the
    // whole surface is there to cross.
    if (m_levelCount == 0)
        return false;
    const SCellRange& all = m_levels[m_levelCount - 1].cells[0];
    return limits.low <= double(all.low) && limits.high >= double(all.high);
}

double CHFTracer::HeightUnder_(double x, double z) const
{
    // On the quad's triangle as the walk's planes have it.
    const int32_t c = std::min(int32_t(x), m_n - 2);
    const int32_t r = std::min(int32_t(z), m_n - 2);
    const double fx = x - c;
    const double fz = z - r;
    const double e00 = Elevation(c, r);
    const double e10 = Elevation(c + 1, r);
    const double e01 = Elevation(c, r + 1);
    const double e11 = Elevation(c + 1, r + 1);
    return fx + fz < 1 ? e00 + fz * (e01 - e00) + fx * (e10 - e00)
                       : (e01 - e11) * (1 - fx) + e10 + fz * (e11 - e10);
}

bool CHFTracer::StartsAbove_(const C3dVector& o, const C3dVector& d, double t) const
{
    const double x = o.x + d.x * t;
    const double z = o.z + d.z * t;
    const double last = double(m_n - 1);
    if (!(x >= 0 && x <= last && z >= 0 && z <= last))
        return false;
    return o.y + d.y * t > HeightUnder_(x, z) + kProofMargin;
}

double CHFTracer::BelowAlong_(
    const C3dVector& o, const C3dVector& d, double nearDistance, double farDistance) const
{
    constexpr double kNone = std::numeric_limits<double>::infinity();
    const double speed = std::sqrt(d.x * d.x + d.z * d.z);
    if (!(speed > 0))
        return kNone;
    const double last = double(m_n - 1);
    for (const double ahead : kProofSteps) {
        const double t = nearDistance + ahead / speed;
        if (!(t < farDistance))
            break;
        const double x = o.x + d.x * t;
        const double z = o.z + d.z * t;
        if (!(x >= 0 && x <= last && z >= 0 && z <= last))
            break;
        if (o.y + d.y * t < HeightUnder_(x, z) - kProofMargin)
            return t;
    }
    return kNone;
}

C3dVector CHFTracer::VertexPoint(int32_t c, int32_t r) const
{
    const int32_t half = m_n / 2;
    return {double(c - half), Elevation(c, r) - 32767.5, double(r - half)};
}

C3dVector CHFTracer::VertexNormal(int32_t c, int32_t r) const
{
    return Normalised(C3dVector(-2.0 * (Elevation(c + 1, r) - Elevation(c - 1, r)), 4.0,
        -2.0 * (Elevation(c, r + 1) - Elevation(c, r - 1))));
}

bool CHFTracer::Trace(const C3dVector& origin, const C3dVector& direction, double nearDistance,
    double farDistance, SHFTraceState& s, bool useLevels) const
{
    if (m_n < 2 || m_elevations == nullptr)
        return false;
    const double half = double(m_n / 2);
    const double yOffset = m_symmetric ? 0.0 : 32767.5;
    s.origin = {origin.x + half, origin.y + yOffset, origin.z + half};
    s.direction = direction;
    const C3dVector& o = s.origin;
    const C3dVector& d = direction;
    if (d.y != 0) {
        const double low = s.limits.low;
        const double high = s.limits.high;
        const double lowLimit = m_symmetric ? low - (high - low) : low;
        const double tHigh = (high - o.y) / d.y;
        const double tLow = (lowLimit - o.y) / d.y;
        const double tEnter = d.y > 0 ? tLow : tHigh;
        const double tLeave = d.y > 0 ? tHigh : tLow;
        if (tEnter > farDistance || tLeave < nearDistance)
            return false;
        nearDistance = std::max(nearDistance, tEnter);
        farDistance = std::min(farDistance, tLeave);
    }
    // Where the ray clears every quad ahead, the walk may end: no crossing lies beyond. The few
    // quads before are walked one by one (the pyramid walk visits the same ones, at more steps).
    bool pyramid = useLevels && m_levelCount > 0;
    s.cleared = 0;
    s.shadowed = 0;
    if (s.parallelLight && !s.allCrossings && !m_symmetric && pyramid)
        if (const CHFHorizon* horizon = Horizon_(d)) {
            const double clear = horizon->ClearFrom(o, nearDistance, farDistance);
            pyramid = !(clear < farDistance);
            s.cleared = pyramid ? 0 : 1;
            farDistance = clear;
            // A ray that starts above the surface and is found below it further on crosses it in
            // between, before any hit the query has: the walk would find a crossing, so none is
            // walked, and the hit is taken just past the start, nearer than any other object's.
            if (pyramid && s.shadowProof && ShadowProofHolds_(s.limits)) {
                const double below = horizon->BelowAt(o, nearDistance, std::min(farDistance, s.hitLimit));
                if (below < farDistance && StartsAbove_(o, d, nearDistance)) {
                    s.shadowed = 1;
                    s.nearDistance = nearDistance;
                    s.farDistance = farDistance;
                    s.nearest = std::nextafter(nearDistance, farDistance);
                    s.point = C3dVector::Add(origin, direction.MulScalar(s.nearest));
                    s.flatNormal = s.normal = C3dVector(0, 1, 0);
                    return true;
                }
            }
        }
    if (s.pointLight && !s.allCrossings && !m_symmetric && pyramid) {
        const C3dVector apex(s.lightPoint.x + half, s.lightPoint.y + yOffset, s.lightPoint.z + half);
        if (const CHFRadialHorizon* horizon = RadialHorizon_(apex, s)) {
            // The walk runs on to the grid's side, past the light; the query takes no crossing there.
            const double reach = std::min(farDistance, s.hitLimit);
            const double clear = horizon->ClearFrom(o, d, nearDistance, reach);
            if (clear < reach) {
                s.cleared = 1;
                farDistance = clear;
                // A short rest is walked quad by quad, a long one through the pyramid.
                const double rest = (clear - nearDistance) * std::sqrt(d.x * d.x + d.z * d.z);
                pyramid = !(rest < kQuadsAlone);
            }
        }
        // As for a parallel light, a ray found under the surface on its way crosses it, here where
        // the elevations under points along the ray show it. A short walk costs less than the
        // points looked at.
        const double stretch
            = (std::min(farDistance, s.hitLimit) - nearDistance) * std::sqrt(d.x * d.x + d.z * d.z);
        if (stretch >= kProofStretch && s.shadowProof && ShadowProofHolds_(s.limits)) {
            const double below = BelowAlong_(o, d, nearDistance, std::min(farDistance, s.hitLimit));
            if (below < farDistance && StartsAbove_(o, d, nearDistance)) {
                s.shadowed = 1;
                s.nearDistance = nearDistance;
                s.farDistance = farDistance;
                s.nearest = std::nextafter(nearDistance, farDistance);
                s.point = C3dVector::Add(origin, direction.MulScalar(s.nearest));
                s.flatNormal = s.normal = C3dVector(0, 1, 0);
                return true;
            }
        }
    }
    // A ray from an eye many rays leave from starts where it may first meet a quad.
    if (s.fromApex && !s.allCrossings && !m_symmetric && pyramid)
        if (const CHFRadialHorizon* horizon = RadialHorizon_(o, s))
            nearDistance = horizon->ClearUntil(o, d, nearDistance, farDistance);
    s.nearDistance = nearDistance;
    s.farDistance = farDistance;
    s.t = nearDistance;
    s.nearest = farDistance;
    s.stepX = d.x < 0 ? -1 : (d.x > 0 ? 1 : 0);
    s.stepZ = d.z < 0 ? -1 : (d.z > 0 ? 1 : 0);
    s.rising = d.y > 0 ? 1 : 0;
    s.invDx = d.x != 0 ? 1.0 / d.x : 0.0;
    s.invDz = d.z != 0 ? 1.0 / d.z : 0.0;

    s.entryColumn = QuadCell(o.x + d.x * nearDistance, m_n);
    s.entryRow = QuadCell(o.z + d.z * nearDistance, m_n);
    s.exitColumn = QuadCell(o.x + d.x * farDistance, m_n);
    s.exitRow = QuadCell(o.z + d.z * farDistance, m_n);
    const uint32_t firstRecord = s.crossings != nullptr ? s.crossings->Count() : 0;
    const bool hit = pyramid ? WalkPyramid_(s) : WalkQuads_(s);

    if (s.allCrossings) {
        if (s.crossings != nullptr)
            for (uint32_t i = firstRecord; i < s.crossings->Count(); ++i) {
                C3dVector& p = (*s.crossings)[i].m_objPoint;
                p = {p.x - half, p.y - yOffset, p.z - half};
            }
        return false;
    }
    if (hit && !s.anyHit)
        s.point = {s.point.x - half, s.point.y - yOffset, s.point.z - half};
    return hit;
}

// Inlined into the walks: most visited quads end at the corners' rejection, whose call, and the reads
// of the state it would make, cost as much as the test.
[[gnu::always_inline]] inline bool CHFTracer::VisitQuad_(
    SHFTraceState& s, int32_t c, int32_t r, double height, double tExit) const
{
    // The ray beyond the far distance cannot be taken, so the span ends there.
    const double exitHeight = s.origin.y + s.direction.y * std::min(tExit, s.farDistance);
    const double spanLow = std::min(height, exitHeight);
    const double spanHigh = std::max(height, exitHeight);
    if (m_symmetric) {
        s.spanLow = spanLow;
        s.spanHigh = spanHigh;
        return TestQuadSymmetric_(s, c, r);
    }
    // The quick rejection of the plain test, before the planes are set up.
    ++s.quadsTested;
    const uint16_t* e = m_elevations + (c + r * m_n);
    const uint16_t lowest = std::min(std::min(e[0], e[1]), std::min(e[m_n], e[m_n + 1]));
    const uint16_t highest = std::max(std::max(e[0], e[1]), std::max(e[m_n], e[m_n + 1]));
    return !(spanHigh < lowest || spanLow > highest) && TestQuad_(s, c, r);
}

bool CHFTracer::WalkQuads_(SHFTraceState& s) const
{
    const C3dVector& o = s.origin;
    const C3dVector& d = s.direction;
    const int32_t last = m_n - 2;
    const double stop = kEndFraction * s.farDistance;
    int32_t column = s.entryColumn;
    int32_t row = s.entryRow;
    double height = o.y + d.y * s.t;
    bool any = false;
    for (;;) {
        ++s.cellsVisited;
        const double tx = s.stepX < 0 ? (column - o.x) * s.invDx
                                      : (s.stepX > 0 ? (column + 1 - o.x) * s.invDx : kNoBoundary);
        const double tz
            = s.stepZ < 0 ? (row - o.z) * s.invDz : (s.stepZ > 0 ? (row + 1 - o.z) * s.invDz : kNoBoundary);
        int32_t nextColumn = column;
        int32_t nextRow = row;
        double tExit;
        if (tx < tz) {
            tExit = tx;
            nextColumn += s.stepX;
        } else {
            tExit = tz;
            nextRow += s.stepZ;
        }
        const bool hit = VisitQuad_(s, column, row, height, tExit);
        any = any || hit;
        if (hit && !s.allCrossings)
            return true;
        // A ray along neither axis (or with an unbounded far distance) ends where it leaves the grid.
        if (!(tExit < stop) || (column == s.exitColumn && row == s.exitRow))
            return any;
        if (nextColumn < 0 || nextColumn > last || nextRow < 0 || nextRow > last
            || (nextColumn == column && nextRow == row))
            return any;
        s.t = tExit;
        column = nextColumn;
        row = nextRow;
        height = o.y + d.y * tExit;
    }
}

template<int32_t kStep>
int32_t CHFTracer::RowAt_(double oz, double dz, double invDz, int32_t row, int32_t lastRow, double t)
{
    constexpr int32_t step = kStep;
    if (step == 0 || row == lastRow)
        return row;
    const auto crossedAfter = [&](int32_t r) { return (step > 0 ? r + 1 - oz : r - oz) * invDz > t; };
    const int32_t lo = std::min(row, lastRow);
    const int32_t hi = std::max(row, lastRow);
    // lo is never negative, so between lo and hi truncation is the floor.
    const double guess = oz + dz * t;
    int32_t r = !(guess > lo) ? lo : (guess >= hi ? hi : int32_t(guess));
    while (r != row && crossedAfter(r - step))
        r -= step;
    while (r != lastRow && !crossedAfter(r))
        r += step;
    return r;
}

template<int32_t kStep>
int32_t CHFTracer::ColumnAt_(double ox, double dx, double invDx, int32_t column, int32_t lastColumn, double t)
{
    constexpr int32_t step = kStep;
    if (step == 0 || column == lastColumn)
        return column;
    const auto notBefore = [&](int32_t c) { return !((step > 0 ? c + 1 - ox : c - ox) * invDx < t); };
    const int32_t lo = std::min(column, lastColumn);
    const int32_t hi = std::max(column, lastColumn);
    const double guess = ox + dx * t;
    int32_t c = !(guess > lo) ? lo : (guess >= hi ? hi : int32_t(guess));
    while (c != column && notBefore(c - step))
        c -= step;
    while (c != lastColumn && !notBefore(c))
        c += step;
    return c;
}

bool CHFTracer::WalkPyramid_(SHFTraceState& s) const
{
    // One walk for each pair of step directions, so the loop tests no direction.
    switch ((s.stepX + 1) * 3 + s.stepZ + 1) {
    case 0:
        return WalkSteps_<-1, -1>(s);
    case 1:
        return WalkSteps_<-1, 0>(s);
    case 2:
        return WalkSteps_<-1, 1>(s);
    case 3:
        return WalkSteps_<0, -1>(s);
    case 4:
        return WalkSteps_<0, 0>(s);
    case 5:
        return WalkSteps_<0, 1>(s);
    case 6:
        return WalkSteps_<1, -1>(s);
    case 7:
        return WalkSteps_<1, 0>(s);
    default:
        return WalkSteps_<1, 1>(s);
    }
}

template<int32_t kStepX, int32_t kStepZ> bool CHFTracer::WalkSteps_(SHFTraceState& s) const
{
    // The walk stands on one quad and looks at the cell of the current level around it: a cell the
    // ray's height span misses is crossed in one step to the quad where the plain walk leaves it,
    // one it meets is looked at one level down. After a step the walk climbs a level when it has
    // left the cell of the level above. Any such plan visits the same quads: a cell is passed
    // only when none of its quads can be met. What the loop reads is copied into locals first: a store
    // into the state could otherwise alias the tracer's members and force them to be read again.
    const double ox = s.origin.x;
    const double oy = s.origin.y;
    const double oz = s.origin.z;
    const double dx = s.direction.x;
    const double dy = s.direction.y;
    const double dz = s.direction.z;
    const double invDx = s.invDx;
    const double invDz = s.invDz;
    constexpr int32_t stepX = kStepX;
    constexpr int32_t stepZ = kStepZ;
    const int32_t exitColumn = s.exitColumn;
    const int32_t exitRow = s.exitRow;
    const int32_t last = m_n - 2;
    const int32_t levelCount = m_levelCount;
    const SLevel* const levels = m_levels;
    const bool symmetric = m_symmetric != 0;
    const bool allCrossings = s.allCrossings != 0;
    const double farDistance = s.farDistance;
    const double stop = kEndFraction * farDistance;
    const double low = s.limits.low;
    const bool rising = dy > 0;
    int32_t column = s.entryColumn;
    int32_t row = s.entryRow;
    double height = oy + dy * s.t;
    // 0 the quads, k the pyramid's level k - 1, whose cells cover 2^k quads a side.
    int32_t level = levelCount;
    // The cell of the level the walk stands in, column >> level and row >> level. It is carried
    // from step to step rather than found from the quad: a step leaves the cell along one axis to
    // its neighbour, and along the other the quad it comes to lies in the same row (or column) of
    // cells. So the next cell waits only for the side crossed first, not for the search of the
    // quad along the other axis, which the walk needs only when it goes down a level.
    int32_t cx = column >> level;
    int32_t cz = row >> level;
    uint32_t visited = 0;
    bool stepped = false;
    bool any = false;
    for (;;) {
        ++visited;
        // The cell's sides, its far sides clipped to the grid's.
        const int32_t nearX = cx << level;
        const int32_t nearZ = cz << level;
        const int32_t farX = std::min((cx + 1) << level, last + 1);
        const int32_t farZ = std::min((cz + 1) << level, last + 1);
        const double tx = stepX < 0 ? (nearX - ox) * invDx : (stepX > 0 ? (farX - ox) * invDx : kNoBoundary);
        const double tz = stepZ < 0 ? (nearZ - oz) * invDz : (stepZ > 0 ? (farZ - oz) * invDz : kNoBoundary);
        const bool alongX = tx < tz;
        const double tExit = alongX ? tx : tz;
        int32_t nextColumn = column;
        int32_t nextRow = row;
        if (level == 0) {
            s.cellsVisited += visited;
            visited = 0;
            const bool hit = VisitQuad_(s, column, row, height, tExit);
            any = any || hit;
            if (hit && !allCrossings)
                return true;
            if (!(tExit < stop) || (column == exitColumn && row == exitRow))
                return any;
            if (alongX)
                nextColumn += stepX;
            else
                nextRow += stepZ;
        } else {
            const SLevel& grid = levels[level - 1];
            const double exitHeight = oy + dy * std::min(farDistance, tExit);
            const double spanLow = std::min(height, exitHeight);
            const double spanHigh = std::max(height, exitHeight);
            const SCellRange range = grid.cells[cx + cz * grid.cellsPerSide];
            const bool meets = symmetric
                ? spanHigh >= low - (double(range.high) - low) && spanLow <= range.high
                : spanHigh >= range.low && spanLow <= range.high;
            if (meets) {
                // At the start, a ray whose height lies within the range of its quad's 2 x 2 block
                // (a ray leaving the surface) meets every cell around the quad down to that block,
                // so the walk goes straight to the quad. Otherwise, from the top the walk goes
                // straight to the level kStartBelowTop below it: the levels between rarely let a
                // ray pass, and where one would, the cells of the start level let it pass as well.
                if (stepped) {
                    --level;
                } else {
                    const SLevel& finest = levels[0];
                    const SCellRange block = finest.cells[(column >> 1) + (row >> 1) * finest.cellsPerSide];
                    const bool within = symmetric
                        ? height >= low - (double(block.high) - low) && height <= block.high
                        : height >= block.low && height <= block.high;
                    level = within
                        ? 0
                        : (level == levelCount ? std::max(0, levelCount - kStartBelowTop) : level - 1);
                }
                cx = column >> level;
                cz = row >> level;
                continue;
            }
            if (!(tExit < stop) || ((exitColumn >> level) == cx && (exitRow >> level) == cz)) {
                s.cellsVisited += visited;
                return any;
            }
            if (alongX) {
                nextColumn = stepX > 0 ? farX : nearX - 1;
                nextRow = RowAt_<kStepZ>(oz, dz, invDz, row, stepZ > 0 ? farZ - 1 : nearZ, tExit);
            } else {
                nextRow = stepZ > 0 ? farZ : nearZ - 1;
                nextColumn = ColumnAt_<kStepX>(ox, dx, invDx, column, stepX > 0 ? farX - 1 : nearX, tExit);
            }
        }
        if (nextColumn < 0 || nextColumn > last || nextRow < 0 || nextRow > last
            || (nextColumn == column && nextRow == row)) {
            s.cellsVisited += visited;
            return any;
        }
        // The quad found along the axis not crossed lies in the cell's row (or column) of cells.
        const int32_t nextCx = alongX ? nextColumn >> level : cx;
        const int32_t nextCz = alongX ? cz : nextRow >> level;
        const int32_t moved = (nextCx ^ cx) | (nextCz ^ cz);
        stepped = true;
        column = nextColumn;
        row = nextRow;
        cx = nextCx;
        cz = nextCz;
        s.t = tExit;
        height = oy + dy * tExit;
        // One level up when the step left the cell of the level above: climbing further mostly
        // meets cells the ray still touches, which would only send the walk down again. So does
        // a cell above whose range holds the ray's height where it enters: the walk stays.
        if (level < levelCount && (moved >> 1) != 0) {
            const SLevel& up = levels[level];
            const SCellRange range = up.cells[(cx >> 1) + (cz >> 1) * up.cellsPerSide];
            const bool holds = symmetric ? height >= low - (double(range.high) - low) && height <= range.high
                                         : height >= range.low && height <= range.high;
            if (!holds) {
                ++level;
                cx >>= 1;
                cz >>= 1;
            }
        }
        // A rising ray above the whole of the cell above cannot meet it (falling rays rarely pass
        // below a cell, so they are not looked at).
        while (rising && level < levelCount) {
            const SLevel& up = levels[level];
            const SCellRange range = up.cells[(cx >> 1) + (cz >> 1) * up.cellsPerSide];
            if (!(height > range.high))
                break;
            ++level;
            cx >>= 1;
            cz >>= 1;
        }
    }
}

bool CHFTracer::TakeCrossing_(
    SHFTraceState& s, int32_t c, int32_t r, double t, const C3dVector& normal, int32_t triangle) const
{
    if (!s.allCrossings && !(s.nearDistance < t && t <= s.nearest))
        return false;
    if (s.anyHit) {
        if (!(t < s.hitLimit))
            return false;
        s.nearest = t;
        return true;
    }
    s.nearest = t;
    const C3dVector& o = s.origin;
    const C3dVector& d = s.direction;
    s.point = {o.x + d.x * t, o.y + d.y * t, o.z + d.z * t};
    s.flatNormal = Normalised(normal);
    s.normal = s.flatNormal;
    if (s.allCrossings) {
        Finish_(s, c, r, triangle >= 2);
        CHitRecord& record = s.record;
        record.m_eDistance = t;
        record.m_objPoint = s.point;
        record.m_geomNormal = s.flatNormal;
        record.m_normal = s.normal;
        record.m_eU = s.u;
        record.m_eV = s.v;
        record.m_dPdu = {1, 0, 0};
        record.m_dPdv = {0, 0, 1};
        record.m_bVisible = 1;
        if (s.crossings != nullptr)
            s.crossings->Append(&record);
    }
    return true;
}

void CHFTracer::Finish_(SHFTraceState& s, int32_t c, int32_t r, bool mirrored) const
{
    C3dVector n00;
    C3dVector n10;
    C3dVector n01;
    C3dVector n11;
    if (c >= 1 && r >= 1 && c + 2 < m_n && r + 2 < m_n) {
        // Away from the edges the neighbours of the four corners need no clamping: the vertex
        // normals of VertexNormal from the 4 x 4 elevations around the quad.
        const uint16_t* e = m_elevations + (c + r * m_n);
        const int32_t n = m_n;
        const auto normal = [](double left, double right, double back, double front) {
            return Normalised(C3dVector(-2.0 * (right - left), 4.0, -2.0 * (front - back)));
        };
        n00 = normal(e[-1], e[1], e[-n], e[n]);
        n10 = normal(e[0], e[2], e[1 - n], e[1 + n]);
        n01 = normal(e[n - 1], e[n + 1], e[0], e[2 * n]);
        n11 = normal(e[n], e[n + 2], e[1], e[2 * n + 1]);
    } else {
        n00 = VertexNormal(c, r);
        n10 = VertexNormal(c + 1, r);
        n01 = VertexNormal(c, r + 1);
        n11 = VertexNormal(c + 1, r + 1);
    }
    if (mirrored) {
        n00.y = -n00.y;
        n10.y = -n10.y;
        n01.y = -n01.y;
        n11.y = -n11.y;
    }
    s.normal = Blend(n00, n10, n01, n11, s.point.x - c, s.point.z - r);
    s.u = s.point.x / m_n;
    s.v = s.point.z / m_n;
}

bool CHFTracer::TestQuad_(SHFTraceState& s, int32_t c, int32_t r) const
{
    const uint16_t* e = m_elevations + (c + r * m_n);
    const double e00 = e[0];
    const double e10 = e[1];
    const double e01 = e[m_n];
    const double e11 = e[m_n + 1];
    const C3dVector& o = s.origin;
    const C3dVector& d = s.direction;
    int32_t taken = -1;
    const double diagonal = c + r + 1;
    {
        const C3dVector normal(-(e10 - e00), 1.0, -(e01 - e00));
        const double t = -(normal.x * (o.x - c) + (o.y - e00) + normal.z * (o.z - r))
            / (normal.x * d.x + d.y + normal.z * d.z);
        const double px = o.x + d.x * t;
        const double pz = o.z + d.z * t;
        if (px >= c && pz >= r && px + pz <= diagonal && TakeCrossing_(s, c, r, t, normal, 0)) {
            if (s.anyHit)
                return true;
            taken = 0;
        }
    }
    {
        const C3dVector normal(e01 - e11, 1.0, -(e11 - e10));
        const double t = -(normal.x * (o.x - (c + 1)) + (o.y - e10) + normal.z * (o.z - r))
            / (normal.x * d.x + d.y + normal.z * d.z);
        const double px = o.x + d.x * t;
        const double pz = o.z + d.z * t;
        if (px <= c + 1 && pz <= r + 1 && px + pz >= diagonal && TakeCrossing_(s, c, r, t, normal, 1))
            taken = 1;
    }
    if (taken < 0 || s.allCrossings)
        return false;
    if (!s.anyHit && !s.flatHit)
        Finish_(s, c, r, false);
    return true;
}

bool CHFTracer::TestQuadSymmetric_(SHFTraceState& s, int32_t c, int32_t r) const
{
    ++s.quadsTested;
    const uint16_t* e = m_elevations + (c + r * m_n);
    const double low = s.limits.low;
    const double high = s.limits.high;
    const double corners[4] = {double(e[0]), double(e[1]), double(e[m_n]), double(e[m_n + 1])};
    const double highest = std::max(std::max(corners[0], corners[1]), std::max(corners[2], corners[3]));
    if (s.spanLow > highest || s.spanHigh < low - (highest - low))
        return false;
    const C3dVector& o = s.origin;
    const C3dVector& d = s.direction;
    const double diagonal = c + r + 1;
    int32_t taken = -1;
    for (int32_t half = 0; half < 2; ++half) {
        // The upper surface, then its mirror image about the low limit with downward normals.
        const double sign = half == 0 ? 1.0 : -1.0;
        const double e00 = half == 0 ? corners[0] : 2 * low - corners[0];
        const double e10 = half == 0 ? corners[1] : 2 * low - corners[1];
        const double e01 = half == 0 ? corners[2] : 2 * low - corners[2];
        const double e11 = half == 0 ? corners[3] : 2 * low - corners[3];
        const double bandLow = half == 0 ? low : low - (high - low);
        const double bandHigh = half == 0 ? high : low;
        {
            const C3dVector normal(-(e10 - e00) * sign, sign, -(e01 - e00) * sign);
            const double t = -(normal.x * (o.x - c) + normal.y * (o.y - e00) + normal.z * (o.z - r))
                / (normal.x * d.x + normal.y * d.y + normal.z * d.z);
            const double px = o.x + d.x * t;
            const double py = o.y + d.y * t;
            const double pz = o.z + d.z * t;
            if (px >= c && pz >= r && px + pz <= diagonal && py >= bandLow && py <= bandHigh
                && TakeCrossing_(s, c, r, t, normal, 2 * half))
                taken = 2 * half;
        }
        {
            const C3dVector normal((e01 - e11) * sign, sign, -(e11 - e10) * sign);
            const double t = -(normal.x * (o.x - (c + 1)) + normal.y * (o.y - e10) + normal.z * (o.z - r))
                / (normal.x * d.x + normal.y * d.y + normal.z * d.z);
            const double px = o.x + d.x * t;
            const double py = o.y + d.y * t;
            const double pz = o.z + d.z * t;
            if (px <= c + 1 && pz <= r + 1 && px + pz >= diagonal && py >= bandLow && py <= bandHigh
                && TakeCrossing_(s, c, r, t, normal, 2 * half + 1))
                taken = 2 * half + 1;
        }
    }
    if (taken < 0 || s.allCrossings)
        return false;
    if (!s.anyHit && !s.flatHit)
        Finish_(s, c, r, taken >= 2);
    return true;
}

bool CHFTracer::Contains(double x, double y, double z, bool checkLimits, const SHFLimits& limits) const
{
    if (m_n < 2 || m_elevations == nullptr)
        return false;
    const double low = limits.low;
    const double high = limits.high;
    if (checkLimits) {
        const double lowBound = m_symmetric ? low - (high - low) : low;
        if (y - high > 1e-10 || lowBound - y > 1e-10)
            return false;
    }
    if (!(x >= 0 && x <= m_n && z >= 0 && z <= m_n))
        return false;
    const int32_t c = std::min(int32_t(x), m_n - 2);
    const int32_t r = std::min(int32_t(z), m_n - 2);
    const double fx = std::min(x - c, 1.0);
    const double fz = std::min(z - r, 1.0);
    const double e00 = Elevation(c, r);
    const double e10 = Elevation(c + 1, r);
    const double e01 = Elevation(c, r + 1);
    const double e11 = Elevation(c + 1, r + 1);
    const double emax = std::max(std::max(e00, e10), std::max(e01, e11));
    const double emin = std::min(std::min(e00, e10), std::min(e01, e11));
    if (y > emax || (m_symmetric && y < low - (emax - low)))
        return false;
    if (y < emin)
        return !m_symmetric || y > low - (emin - low);
    const double s = fx + fz >= 1 ? e10 + fz * (e11 - e10) + (1 - fx) * (e01 - e11)
                                  : e00 + fx * (e10 - e00) + fz * (e01 - e00);
    if (y > s)
        return false;
    return !m_symmetric || y >= low - (s - low);
}

bool CHFTracer::SurfaceAt(double x, double z, double& height, C3dVector& flatNormal, C3dVector& smoothNormal,
    const SHFLimits& limits) const
{
    if (m_n < 2 || m_elevations == nullptr)
        return false;
    const int32_t c = std::clamp(int32_t(std::floor(x)), 0, m_n - 2);
    const int32_t r = std::clamp(int32_t(std::floor(z)), 0, m_n - 2);
    const double fx = std::clamp(x - c, 0.0, 1.0);
    const double fz = std::clamp(z - r, 0.0, 1.0);
    const double e00 = Elevation(c, r);
    const double e10 = Elevation(c + 1, r);
    const double e01 = Elevation(c, r + 1);
    const double e11 = Elevation(c + 1, r + 1);
    double s;
    if (fx + fz < 1) {
        s = e00 + fz * (e01 - e00) + fx * (e10 - e00);
        flatNormal = Normalised(C3dVector(-(e10 - e00), 1.0, -(e01 - e00)));
    } else {
        s = (e01 - e11) * (1 - fx) + e10 + fz * (e11 - e10);
        flatNormal = Normalised(C3dVector(e01 - e11, 1.0, -(e11 - e10)));
    }
    if (s > limits.high || s < limits.low)
        return false;
    height = s;
    smoothNormal = Blend(VertexNormal(c, r), VertexNormal(c + 1, r), VertexNormal(c, r + 1),
        VertexNormal(c + 1, r + 1), fx, fz);
    return true;
}
