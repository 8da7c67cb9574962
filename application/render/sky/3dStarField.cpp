#include "application/render/sky/3dStarField.h"

#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <cmath>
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
    for (uint32_t i = 0; i < m_cells.Count(); ++i)
        delete m_cells[i];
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
    // a wide glow lists many stars in one cell), then to list the stars.
    const auto forEachCell = [this, across, down](uint32_t star, auto&& visit) {
        const C3dStar& entry = (*this)[star];
        const SCellRange range = CellRange(entry.direction, entry.glowCosine);
        for (int32_t row = range.firstRow; row <= range.lastRow; ++row)
            for (int32_t column = range.firstColumn; column <= range.lastColumn; ++column)
                if (!visit(uint32_t(CellIndex(Wrap(column, across), Wrap(row, down)))))
                    return false;
        return true;
    };
    std::vector<uint32_t> counts(cells, 0);
    for (uint32_t i = 0; i < Count(); ++i)
        forEachCell(i, [&counts](uint32_t cell) {
            ++counts[cell];
            return true;
        });
    for (uint32_t i = 0; i < Count(); ++i) {
        const bool listed = forEachCell(i, [this, &counts, &i](uint32_t cell) {
            CCellList*& list = m_cells[cell];
            if (list == nullptr) {
                list = new CCellList(CDynParms(counts[cell], kCellListGrowth));
                if (list != nullptr && !list->IsValid()) {
                    delete list;
                    list = nullptr;
                }
            }
            return list != nullptr && list->Append(&i);
        });
        if (!listed) {
            DeleteCells_();
            return kErrMemory;
        }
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
