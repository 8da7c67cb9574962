#include "application/render/sky/3dStarField.h"

#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// floor of x as a cell number; a value that is not a number (a damaged direction) gives 0.
int32_t CellFloor(double x)
{
    if (!(x > -1e9 && x < 1e9))
        return 0;
    return int32_t(std::floor(x));
}

// to, empty, becomes a copy of from's entries; false when it cannot grow.
template<typename T> bool CopyEntries(CDynTable<T>& to, const CDynTable<T>& from)
{
    if (!to.Append(nullptr, from.Count()))
        return false;
    if (from.Count() != 0)
        std::memcpy(static_cast<void*>(to.Entries()), from.Entries(), size_t(from.Count()) * sizeof(T));
    return true;
}

int32_t Wrap(int32_t value, int32_t size)
{
    if (value < 0)
        value += size;
    else if (value >= size)
        value -= size;
    return std::clamp(value, 0, size - 1);
}

} // namespace

C3dStarField::C3dStarField()
    : CDynTable<C3dStar>(CDynParms(0, kEntryGrowth))
    , m_cellStarts(CDynParms(0, kCellTableGrowth))
    , m_cellEntries(CDynParms(0, kCellTableGrowth))
{
}

C3dStarField::~C3dStarField() = default;

bool C3dStarField::IsValid() const
{
    return CDynTable<C3dStar>::IsValid() && m_cellStarts.IsValid() && m_cellEntries.IsValid();
}

void C3dStarField::DeleteCells_()
{
    m_cellStarts.RemoveAll();
    m_cellEntries.RemoveAll();
    m_cellsAcross = 0;
    m_cellsDown = 0;
}

int32_t C3dStarField::BuildCellGrid(int32_t cellWidth, int32_t cellHeight)
{
    DeleteCells_();
    if (cellWidth <= 0 || cellHeight <= 0 || cellWidth > 360 || cellHeight > 180)
        return kErrParam;
    const int32_t across = 360 / cellWidth;
    const int32_t down = 180 / cellHeight;
    const auto cells = uint32_t(across * down);
    m_cellsAcross = across;
    m_cellsDown = down;
    // Each star's cells are visited twice: first to count every cell's entries, so that each list
    // gets its place in the one table of them, then to list the stars in order. A wide glow touches
    // thousands of cells, so a visit only counts or stores through a plain pointer.
    std::vector<SCellRange> ranges(Count());
    for (uint32_t i = 0; i < Count(); ++i)
        ranges[i] = CellRange((*this)[i].direction, (*this)[i].glowCosine);
    const auto forEachCell = [&ranges, across, down](uint32_t star, auto&& visit) {
        const SCellRange& range = ranges[star];
        for (int32_t row = range.firstRow; row <= range.lastRow; ++row) {
            const uint32_t rowStart = uint32_t(Wrap(row, down) * across);
            for (int32_t column = range.firstColumn; column <= range.lastColumn; ++column)
                visit(rowStart + uint32_t(Wrap(column, across)));
        }
    };
    if (!m_cellStarts.Append(nullptr, cells + 1)) {
        DeleteCells_();
        return kErrMemory;
    }
    uint32_t* const starts = m_cellStarts.Entries();
    m_cellStarts.Fill(0, 0, cells + 1);
    // Each cell's count is kept at the next cell's start, then replaced by where the cell's list
    // begins; the second visit stores through it, which walks it up to the list's end: the next
    // cell's start.
    for (uint32_t i = 0; i < Count(); ++i)
        forEachCell(i, [starts](uint32_t cell) { ++starts[cell + 1]; });
    uint64_t listed = 0;
    for (uint32_t cell = 0; cell < cells; ++cell) {
        const uint32_t count = starts[cell + 1];
        starts[cell + 1] = uint32_t(listed);
        listed += count;
    }
    if (listed > UINT32_MAX || !m_cellEntries.Append(nullptr, uint32_t(listed))) {
        DeleteCells_();
        return kErrMemory;
    }
    uint32_t* const entries = m_cellEntries.Entries();
    for (uint32_t i = 0; i < Count(); ++i)
        forEachCell(i, [starts, entries, i](uint32_t cell) { entries[starts[cell + 1]++] = i; });
    return kErrNone;
}

int32_t C3dStarField::CopyFrom(const C3dStarField& from, int32_t cellWidth, int32_t cellHeight)
{
    DeleteCells_();
    RemoveAll();
    if (!CopyEntries(*this, from))
        return kErrMemory;
    m_sizeScale = from.m_sizeScale;
    const bool sameGrid = cellWidth > 0 && cellHeight > 0 && from.m_cellsAcross == 360 / cellWidth
        && from.m_cellsDown == 180 / cellHeight
        && from.CellCount() == uint32_t(from.m_cellsAcross * from.m_cellsDown);
    if (!sameGrid)
        return BuildCellGrid(cellWidth, cellHeight);
    if (!CopyEntries(m_cellStarts, from.m_cellStarts) || !CopyEntries(m_cellEntries, from.m_cellEntries)) {
        DeleteCells_();
        return kErrMemory;
    }
    m_cellsAcross = from.m_cellsAcross;
    m_cellsDown = from.m_cellsDown;
    return kErrNone;
}

C3dStarField::SCellRange C3dStarField::CellRange(const C3dVector& d, double k) const
{
    // u runs once around the vertical axis, v from the downward pole (0) to the upward one (1).
    const double polar = std::acos(std::clamp(-d.y, -1.0, 1.0));
    const double v = polar / kPi;
    double u = 0;
    if (v != 0 && v != 1) {
        const double u0 = std::acos(std::clamp(d.x / std::sin(polar), -1.0, 1.0)) / (2 * kPi);
        u = d.z > 0 ? u0 : 1 - u0;
    }
    SCellRange range;
    if (k == 0) {
        range.firstColumn = range.lastColumn = CellFloor(m_cellsAcross * u);
        range.firstRow = range.lastRow = CellFloor(m_cellsDown * v);
        return range;
    }
    const double a = std::acos(std::clamp(k, -1.0, 1.0));
    range.lastRow = CellFloor(std::min(a / kPi + v, 1.0) * m_cellsDown);
    range.firstRow = CellFloor(std::max(v - a / kPi, 0.0) * m_cellsDown);
    // Half the width in u of the extent at this height; half the circle near a pole.
    const double q = std::cos(std::asin(std::clamp(d.y, -1.0, 1.0))) - a;
    double c = 0.25;
    if (q > 1e-7 && a < kPi / 2)
        c = std::min(std::atan2(std::tan(a) / q, 1.0) / (2 * kPi), 0.25);
    double last = u + c;
    if (last > 1)
        last -= 1;
    double first = u - c;
    if (first < 0)
        first += 1;
    range.lastColumn = CellFloor(m_cellsAcross * last);
    range.firstColumn = CellFloor(m_cellsAcross * first);
    if (range.lastColumn < range.firstColumn)
        range.firstColumn -= m_cellsAcross;
    return range;
}
