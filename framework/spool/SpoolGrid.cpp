#include "framework/spool/SpoolGrid.h"

#include "framework/foundation/Diagnostics.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/SgCreation.h"

#include <utility>

CSpoolGrid::CSpoolGrid(const CSgCreation& creation)
    : CSubscriber(creation)
{
    SetShape_(creation);
}

CSpoolGrid::CSpoolGrid(const CSgCreation& creation, const CSuParms& parms)
    : CSubscriber(creation, parms)
{
    SetShape_(creation);
}

void CSpoolGrid::SetShape_(const CSgCreation& creation)
{
    if (creation.SizeResult() != kErrNone) {
        // The block was made with size 0: leave the system and keep a 0 x 0 shape that matches it.
        if (DoesSubscribe())
            Unsubscribe();
        SetValid_(false);
        setError(creation.SizeResult());
        return;
    }
    m_bytesPerUnit = creation.BytesPerUnit();
    m_unitsPerRow = creation.UnitsPerRow();
    m_totalRows = creation.TotalRows();
    m_bytesPerRow = creation.BytesPerRow() ? creation.BytesPerRow() : m_bytesPerUnit * m_unitsPerRow;
    m_active = TotalArea();
}

bool CSpoolGrid::Resize(uint32_t bytesPerUnit, uint32_t unitsPerRow, uint32_t totalRows, uint32_t bytesPerRow,
    const SResizing& how)
{
    uint32_t size = 0;
    const int32_t code = CSgCreation::ShapeSize(bytesPerUnit, unitsPerRow, totalRows, bytesPerRow, size);
    if (code != kErrNone) {
        setError(code);
        return false;
    }
    if (!CSpoolMem::Resize(size, how))
        return false;
    m_bytesPerUnit = bytesPerUnit;
    m_unitsPerRow = unitsPerRow;
    m_totalRows = totalRows;
    m_bytesPerRow = bytesPerRow ? bytesPerRow : bytesPerUnit * unitsPerRow;
    m_active = TotalArea();
    return true;
}

bool CSpoolGrid::Resize(uint32_t, const SResizing&)
{
    Fatality_(__FILE__, __LINE__, "CSpoolGrid::Resize(): illegal call to overloaded method");
}

bool CSpoolGrid::Swap(CSpoolGrid& other)
{
    if (!CSubscriber::Swap(other))
        return false;
    std::swap(m_bytesPerUnit, other.m_bytesPerUnit);
    std::swap(m_unitsPerRow, other.m_unitsPerRow);
    std::swap(m_bytesPerRow, other.m_bytesPerRow);
    std::swap(m_totalRows, other.m_totalRows);
    std::swap(m_origin, other.m_origin);
    std::swap(m_active, other.m_active);
    return true;
}

bool CSpoolGrid::SetActiveArea(const CiRect& area)
{
    m_active = CiRect::Intersection(area, TotalArea());
    return m_active.NotEmpty();
}

CiRect CSpoolGrid::ActiveToLogical(const CiRect& r) const
{
    CiRect moved = r;
    moved.Offset(m_origin);
    return moved;
}

CiRect CSpoolGrid::LogicalToActive(const CiRect& r) const
{
    CiRect moved = r;
    moved.Offset(-m_origin);
    return moved;
}

bool CSpoolGrid::SetupAreas(CiRect& areaA, const CSpoolGrid* a, CiRect& areaB, const CSpoolGrid* b)
{
    if (!a || !b)
        return false;
    const CiRect common = CiRect::Intersection(a->LogicalActiveArea(), b->LogicalActiveArea());
    if (common.Empty())
        return false;
    areaA = a->LogicalToActive(common);
    areaB = b->LogicalToActive(common);
    return true;
}

bool CSpoolGrid::SetupAreas(CiRect& areaA, const CSpoolGrid* a, CiRect& areaB, const CSpoolGrid* b,
    CiRect& areaC, const CSpoolGrid* c)
{
    if (!a || !b || !c)
        return false;
    const CiRect common
        = CiRect::Intersection(a->LogicalActiveArea(), b->LogicalActiveArea(), c->LogicalActiveArea());
    if (common.Empty())
        return false;
    areaA = a->LogicalToActive(common);
    areaB = b->LogicalToActive(common);
    areaC = c->LogicalToActive(common);
    return true;
}
