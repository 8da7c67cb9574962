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
    , m_cells(CDynParms(0, kCellTableGrowth))
    , m_noEntries(CDynParms(0, kCellListGrowth))
{
}

C3dStarField::~C3dStarField()
{
    DeleteCells_();
}

bool C3dStarField::IsValid() const
{
    return CDynTable<C3dStar>::IsValid() && m_cells.IsValid() && m_noEntries.IsValid();
}

void C3dStarField::DeleteCells_()
{
    CCellList** const lists = m_cells.Entries();
    for (uint32_t i = 0, n = m_cells.Count(); i < n; ++i)
        delete lists[i];
    m_cells.RemoveAll();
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
    // Every cell starts without a list: the table keeps its storage, and the lists of an earlier
    // build are freed.
    CCellList* const none = nullptr;
    if (!m_cells.Append(&none, cells))
        return kErrMemory;
    m_cellsAcross = across;
    m_cellsDown = down;
    // Each star's cells are visited twice: first to count every cell's entries, so that each list is
    // made at its full size (a list grown a few entries at a time copies itself over and over when
    // a wide glow lists many stars in one cell), then to list the stars in order. A wide glow
    // touches thousands of cells, so a visit only counts or stores through a plain pointer.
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
    std::vector<uint32_t> counts(cells, 0);
    for (uint32_t i = 0; i < Count(); ++i)
        forEachCell(i, [&counts](uint32_t cell) { ++counts[cell]; });
    // Only the cells that list a star get a list; the others show the shared empty one.
    std::vector<uint32_t*> next(cells, nullptr);
    CCellList** const lists = m_cells.Entries();
    for (uint32_t cell = 0; cell < cells; ++cell) {
        if (counts[cell] == 0)
            continue;
        auto* list = new CCellList(CDynParms(counts[cell], kCellListGrowth));
        if (list == nullptr || !list->IsValid() || !list->Append(nullptr, counts[cell])) {
            delete list;
            DeleteCells_();
            return kErrMemory;
        }
        lists[cell] = list;
        next[cell] = list->Entries();
    }
    for (uint32_t i = 0; i < Count(); ++i)
        forEachCell(i, [&next, i](uint32_t cell) { *next[cell]++ = i; });
    return kErrNone;
}

int32_t C3dStarField::CopyFrom(const C3dStarField& from, int32_t cellWidth, int32_t cellHeight)
{
    DeleteCells_();
    RemoveAll();
    if (!Append(nullptr, from.Count()))
        return kErrMemory;
    if (from.Count() != 0)
        std::memcpy(static_cast<void*>(Entries()), from.Entries(), size_t(from.Count()) * sizeof(C3dStar));
    m_sizeScale = from.m_sizeScale;
    const bool sameGrid = cellWidth > 0 && cellHeight > 0 && from.m_cellsAcross == 360 / cellWidth
        && from.m_cellsDown == 180 / cellHeight
        && from.CellCount() == uint32_t(from.m_cellsAcross * from.m_cellsDown);
    if (!sameGrid)
        return BuildCellGrid(cellWidth, cellHeight);
    CCellList* const none = nullptr;
    if (!m_cells.Append(&none, from.CellCount()))
        return kErrMemory;
    m_cellsAcross = from.m_cellsAcross;
    m_cellsDown = from.m_cellsDown;
    for (uint32_t i = 0; i < from.CellCount(); ++i) {
        const CCellList* const list = from.m_cells[i];
        if (list == nullptr)
            continue;
        auto* copy = new CCellList(*list);
        if (copy == nullptr || !copy->IsValid()) {
            delete copy;
            DeleteCells_();
            return kErrMemory;
        }
        m_cells[i] = copy;
    }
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
