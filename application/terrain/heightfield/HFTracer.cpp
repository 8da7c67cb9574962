#include "application/terrain/heightfield/HFTracer.h"

#include "application/render/HitTable.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/DynParms.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Holder.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/spool/SpoolTable.h"
#include "framework/spool/StCreation.h"
#include "framework/spool/SuParms.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr double kNoBoundary = 1000000.0;
constexpr double kEndFraction = 0.9999999;
constexpr int32_t kFirstCellSize = 16;
constexpr uint32_t kLevelGrowth = 32;

// The cell size of the second level for a grid size, 0 for none; -1 when the size builds no levels.
int32_t SecondCellSize(int32_t n)
{
    switch (n) {
    case 32:
    case 512:
        return 0;
    case 64:
        return 64;
    case 128:
    case 256:
    case 1024:
    case 2048:
    case 4096:
        return 128;
    default:
        return -1;
    }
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

int32_t LevelCell(double coordinate, double invCellSize, int32_t cellsPerSide)
{
    const double cell = std::floor(coordinate * invCellSize);
    if (!(cell > 0))
        return 0;
    return cell >= cellsPerSide ? cellsPerSide - 1 : int32_t(cell);
}

} // namespace

CHFTracer::CHFTracer()
    : m_levels(CDynParms(0, kLevelGrowth))
{
}

CHFTracer::~CHFTracer()
{
    DestroyLevels();
}

bool CHFTracer::PinLevels()
{
    if (m_pinned)
        return true;
    for (int32_t level = 0; level < m_levelCount && level < 2; ++level) {
        CSpoolTable* cells = m_levels[uint32_t(level)].cells;
        if (!cells->Hold()) {
            for (int32_t held = 0; held < level; ++held) {
                m_levels[uint32_t(held)].cells->Release();
                m_pinnedCells[held] = nullptr;
            }
            return false;
        }
        m_pinnedCells[level] = reinterpret_cast<const SCellRange*>(cells->Get());
    }
    m_pinned = true;
    return true;
}

void CHFTracer::UnpinLevels()
{
    if (!m_pinned)
        return;
    for (int32_t level = 0; level < m_levelCount && level < 2; ++level) {
        m_levels[uint32_t(level)].cells->Release();
        m_pinnedCells[level] = nullptr;
    }
    m_pinned = false;
}

void CHFTracer::DestroyLevels()
{
    UnpinLevels();
    for (uint32_t i = 0; i < m_levels.Count(); ++i)
        delete m_levels[i].cells;
    m_levels.RemoveAll();
    m_levelCount = 0;
}

int32_t CHFTracer::BuildCellGrid(int32_t n)
{
    const bool repin = m_pinned;
    m_n = n;
    m_limits = SHFLimits();
    DestroyLevels();
    const int32_t code = BuildLevels_(n);
    if (repin)
        PinLevels();
    return code;
}

int32_t CHFTracer::BuildLevels_(int32_t n)
{
    const int32_t second = SecondCellSize(n);
    if (second < 0 || m_elevations == nullptr)
        return 0;
    CSpoolEnv* env = CApplCore::appl_ != nullptr ? CApplCore::appl_->SpoolEnv() : nullptr;
    const int32_t sizes[2] = {kFirstCellSize, second};
    for (int32_t level = 0; level < 2 && sizes[level] > 0; ++level) {
        const int32_t size = sizes[level];
        const int32_t perSide = n / size;
        const CGrid entry {level + 1, size, 1.0 / size, perSide, nullptr};
        if (!m_levels.Append(&entry))
            return kErrMemory;
        CGrid& grid = m_levels[m_levels.Count() - 1];
        grid.cells = env != nullptr
            ? new CSpoolTable(CStCreation(env, sizeof(SCellRange), uint32_t(perSide * perSide)), CSuParms())
            : nullptr;
        if (grid.cells == nullptr || !grid.cells->IsValid()
            || !FillLevel_(grid, level > 0 ? &m_levels[m_levels.Count() - 2] : nullptr)) {
            delete grid.cells;
            m_levels.RemoveAt(m_levels.Count() - 1);
            return kErrMemory;
        }
        ++m_levelCount;
    }
    return 0;
}

bool CHFTracer::FillLevel_(CGrid& grid, const CGrid* below)
{
    CHolder hold(grid.cells, true);
    if (!hold.IsHeld())
        return false;
    auto* cells = reinterpret_cast<SCellRange*>(grid.cells->Get());
    const int32_t m = grid.cellsPerSide;
    if (below == nullptr) {
        for (int32_t cz = 0; cz < m; ++cz)
            for (int32_t cx = 0; cx < m; ++cx) {
                uint16_t low = 0xffff;
                uint16_t high = 0;
                for (int32_t r = cz * grid.cellSize; r < (cz + 1) * grid.cellSize; ++r)
                    for (int32_t c = cx * grid.cellSize; c < (cx + 1) * grid.cellSize; ++c)
                        for (int32_t k = 0; k < 4; ++k) {
                            const uint16_t e = RawElevation(c + (k & 1), r + (k >> 1));
                            low = std::min(low, e);
                            high = std::max(high, e);
                        }
                cells[cx + cz * m] = {low, high};
            }
        return true;
    }
    CHolder holdBelow(below->cells);
    if (!holdBelow.IsHeld())
        return false;
    const auto* lower = reinterpret_cast<const SCellRange*>(below->cells->Get());
    const int32_t g = below->cellsPerSide / m;
    for (int32_t cz = 0; cz < m; ++cz)
        for (int32_t cx = 0; cx < m; ++cx) {
            SCellRange range {0xffff, 0};
            for (int32_t z = cz * g; z < (cz + 1) * g; ++z)
                for (int32_t x = cx * g; x < (cx + 1) * g; ++x) {
                    const SCellRange& part = lower[x + z * below->cellsPerSide];
                    range.low = std::min(range.low, part.low);
                    range.high = std::max(range.high, part.high);
                }
            cells[cx + cz * m] = range;
        }
    return true;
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

void CHFTracer::QuadCell_(double coordinate, int32_t& cell) const
{
    const double f = std::floor(coordinate);
    cell = !(f > 0) ? 0 : (f > m_n - 2 ? m_n - 2 : int32_t(f));
}

void CHFTracer::SpanCells_(
    SHFTraceState& s, const CGrid* grid, double entryX, double entryZ, double exitX, double exitZ) const
{
    if (grid != nullptr) {
        s.entryColumn = LevelCell(entryX, grid->invCellSize, grid->cellsPerSide);
        s.entryRow = LevelCell(entryZ, grid->invCellSize, grid->cellsPerSide);
        s.exitColumn = LevelCell(exitX, grid->invCellSize, grid->cellsPerSide);
        s.exitRow = LevelCell(exitZ, grid->invCellSize, grid->cellsPerSide);
    } else {
        QuadCell_(entryX, s.entryColumn);
        QuadCell_(entryZ, s.entryRow);
        QuadCell_(exitX, s.exitColumn);
        QuadCell_(exitZ, s.exitRow);
    }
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
    s.nearDistance = nearDistance;
    s.farDistance = farDistance;
    s.t = nearDistance;
    s.nearest = farDistance;
    s.stepX = d.x < 0 ? -1 : (d.x > 0 ? 1 : 0);
    s.stepZ = d.z < 0 ? -1 : (d.z > 0 ? 1 : 0);
    s.rising = d.y > 0 ? 1 : 0;
    s.invDx = d.x != 0 ? 1.0 / d.x : 0.0;
    s.invDz = d.z != 0 ? 1.0 / d.z : 0.0;

    const double entryX = o.x + d.x * nearDistance;
    const double entryZ = o.z + d.z * nearDistance;
    const double exitX = o.x + d.x * farDistance;
    const double exitZ = o.z + d.z * farDistance;
    const bool levels = useLevels && m_levelCount > 0;
    SpanCells_(s, levels ? &m_levels[uint32_t(m_levelCount - 1)] : nullptr, entryX, entryZ, exitX, exitZ);
    const uint32_t firstRecord = s.crossings != nullptr ? s.crossings->Count() : 0;
    // Each level's cells are held once for the whole walk.
    std::optional<CHolder> holds[2];
    for (int32_t level = 0; levels && level < m_levelCount && level < 2; ++level) {
        if (m_pinned) {
            s.levelCells[level] = m_pinnedCells[level];
            continue;
        }
        CSpoolTable* cells = m_levels[uint32_t(level)].cells;
        holds[level].emplace(cells);
        s.levelCells[level]
            = holds[level]->IsHeld() ? reinterpret_cast<const SCellRange*>(cells->Get()) : nullptr;
    }
    const bool hit = levels ? WalkLevel_(s, m_levelCount - 1) : WalkQuads_(s);

    if (s.allCrossings) {
        if (s.crossings != nullptr)
            for (uint32_t i = firstRecord; i < s.crossings->Count(); ++i) {
                C3dVector& p = (*s.crossings)[i].m_objPoint;
                p = {p.x - half, p.y - yOffset, p.z - half};
            }
        return false;
    }
    if (hit)
        s.point = {s.point.x - half, s.point.y - yOffset, s.point.z - half};
    return hit;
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
        s.column = column;
        s.row = row;
        s.index = column + row * m_n;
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
        // The ray beyond the far distance cannot be taken, so the span ends there.
        const double exitHeight = o.y + d.y * std::min(tExit, s.farDistance);
        s.entryHeight = height;
        s.spanLow = std::min(height, exitHeight);
        s.spanHigh = std::max(height, exitHeight);
        bool hit = false;
        if (m_symmetric) {
            hit = TestQuadSymmetric_(s, column, row);
        } else {
            // The quick rejection of the plain test, before the planes are set up.
            ++s.quadsTested;
            const uint16_t* e = m_elevations + (column + row * m_n);
            const uint16_t lowest = std::min(std::min(e[0], e[1]), std::min(e[m_n], e[m_n + 1]));
            const uint16_t highest = std::max(std::max(e[0], e[1]), std::max(e[m_n], e[m_n + 1]));
            hit = !(s.spanHigh < lowest || s.spanLow > highest) && TestQuad_(s, column, row);
        }
        any = any || hit;
        if (hit && !s.allCrossings)
            return true;
        if (!(tExit < stop) || (column == s.exitColumn && row == s.exitRow))
            return any;
        if (nextColumn < 0 || nextColumn > last || nextRow < 0 || nextRow > last)
            return any;
        s.t = tExit;
        column = nextColumn;
        row = nextRow;
        height = o.y + d.y * tExit;
    }
}

bool CHFTracer::WalkLevel_(SHFTraceState& s, int32_t level) const
{
    const CGrid& grid = m_levels[uint32_t(level)];
    const C3dVector& o = s.origin;
    const C3dVector& d = s.direction;
    const SCellRange* cells = s.levelCells[level];
    if (cells == nullptr) {
        // Without this level's cells every quad of the stretch is tested.
        SpanCells_(s, nullptr, o.x + d.x * s.t, o.z + d.z * s.t, o.x + d.x * s.farDistance,
            o.z + d.z * s.farDistance);
        return WalkQuads_(s);
    }
    const int32_t size = grid.cellSize;
    const int32_t m = grid.cellsPerSide;
    const double low = s.limits.low;
    const double farDistance = s.farDistance;
    const double stop = kEndFraction * farDistance;
    const int32_t exitColumn = s.exitColumn;
    const int32_t exitRow = s.exitRow;
    int32_t column = s.entryColumn;
    int32_t row = s.entryRow;
    double t = s.t;
    double height = o.y + d.y * t;
    for (;;) {
        ++s.cellsVisited;
        const double tx = s.stepX < 0 ? (column * size - o.x) * s.invDx
                                      : (s.stepX > 0 ? ((column + 1) * size - o.x) * s.invDx : kNoBoundary);
        const double tz = s.stepZ < 0 ? (row * size - o.z) * s.invDz
                                      : (s.stepZ > 0 ? ((row + 1) * size - o.z) * s.invDz : kNoBoundary);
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
        const double cellEnd = std::min(farDistance, tExit);
        const double exitHeight = o.y + d.y * cellEnd;
        const double spanLow = std::min(height, exitHeight);
        const double spanHigh = std::max(height, exitHeight);
        const SCellRange& range = cells[column + row * m];
        const bool descend = m_symmetric
            ? spanHigh >= low - (double(range.high) - low) && spanLow <= range.high
            : spanHigh >= range.low && spanLow <= range.high;
        if (descend) {
            s.t = t;
            s.farDistance = cellEnd;
            const double x0 = o.x + d.x * t;
            const double z0 = o.z + d.z * t;
            const double x1 = o.x + d.x * cellEnd;
            const double z1 = o.z + d.z * cellEnd;
            SpanCells_(s, level > 0 ? &m_levels[uint32_t(level - 1)] : nullptr, x0, z0, x1, z1);
            const bool hit = level > 0 ? WalkLevel_(s, level - 1) : WalkQuads_(s);
            s.farDistance = farDistance;
            if (hit && !s.allCrossings)
                return true;
        }
        if (!(tExit < stop) || (column == exitColumn && row == exitRow))
            return false;
        if (nextColumn < 0 || nextColumn >= m || nextRow < 0 || nextRow >= m)
            return false;
        t = tExit;
        column = nextColumn;
        row = nextRow;
        height = o.y + d.y * tExit;
    }
}

bool CHFTracer::TakeCrossing_(
    SHFTraceState& s, int32_t c, int32_t r, double t, const C3dVector& normal, int32_t triangle) const
{
    if (!s.allCrossings && !(s.nearDistance < t && t <= s.nearest))
        return false;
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
    C3dVector n00 = VertexNormal(c, r);
    C3dVector n10 = VertexNormal(c + 1, r);
    C3dVector n01 = VertexNormal(c, r + 1);
    C3dVector n11 = VertexNormal(c + 1, r + 1);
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
        if (px >= c && pz >= r && px + pz <= diagonal && TakeCrossing_(s, c, r, t, normal, 0))
            taken = 0;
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
