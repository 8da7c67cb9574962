// A subscriber whose spool memory is rows of units: unit (x, y) lies at byte
// y * BytesPerRow() + x * BytesPerUnit(). A logical origin places grid position (0, 0) in a larger
// plane (logical = grid + origin) and the active area, kept in grid coordinates and never outside
// the total area, is what operations work on. Origin and active area are object state, not spool
// data: they survive purges.
#pragma once

#include "framework/foundation/2iVector.h"
#include "framework/foundation/iRect.h"
#include "framework/spool/Subscriber.h"

#include <cstdint>

class CSgCreation;
class CSuParms;

class CSpoolGrid : public CSubscriber {
public:
    // A refused shape (CSgCreation::SizeResult) gives an invalid, unsubscribed 0 x 0 grid with that
    // result.
    explicit CSpoolGrid(const CSgCreation& creation);
    CSpoolGrid(const CSgCreation& creation, const CSuParms& parms);
    ~CSpoolGrid() override = default;

    uint32_t BytesPerUnit() const { return m_bytesPerUnit; }
    uint32_t UnitsPerRow() const { return m_unitsPerRow; }
    uint32_t BytesPerRow() const { return m_bytesPerRow; }
    uint32_t TotalRows() const { return m_totalRows; }
    uint32_t TotalUnits() const { return m_totalRows * m_unitsPerRow; }
    uint32_t TotalBytes() const { return m_totalRows * m_bytesPerRow; }
    CiRect TotalArea() const { return {0, 0, int32_t(m_totalRows), int32_t(m_unitsPerRow)}; }
    const C2iVector& LogicalOrigin() const { return m_origin; }
    const CiRect& ActiveArea() const { return m_active; }

    // Resizes the spool memory to the new shape (bytesPerRow 0: packed) and resets the active area;
    // the contents survive as a byte prefix, not re-laid out by rows. False with the shape's refusal
    // (16 or 22, see CSgCreation::SizeResult) or the spool block's result.
    bool Resize(uint32_t bytesPerUnit, uint32_t unitsPerRow, uint32_t totalRows, uint32_t bytesPerRow,
        const SResizing& how = {});
    // A grid is never resized by bytes: ends the program.
    bool Resize(uint32_t size, const SResizing& how);

    // The subscribers' exchange, then shapes, origins and active areas.
    bool Swap(CSpoolGrid& other);

    // Stores the rectangle clipped to the total area; false when that is empty (stored all the same).
    bool SetActiveArea(const CiRect& area);
    bool ResetActiveArea() { return SetActiveArea(TotalArea()); }
    void SetLogicalOrigin(const C2iVector& origin) { m_origin = origin; }
    void ResetLogicalOrigin() { m_origin = C2iVector(0, 0); }
    // area in logical coordinates.
    bool SetLogicalActiveArea(const CiRect& area) { return SetActiveArea(LogicalToActive(area)); }

    CiRect LogicalActiveArea() const { return ActiveToLogical(m_active); }
    CiRect LogicalTotalArea() const { return ActiveToLogical(TotalArea()); }
    C2iVector LogicalActiveOrigin() const { return m_active.TopLeft() + m_origin; }

    C2iVector ActiveToLogical(const C2iVector& p) const { return p + m_origin; }
    C2iVector LogicalToActive(const C2iVector& p) const { return p - m_origin; }
    CiRect ActiveToLogical(const CiRect& r) const;
    CiRect LogicalToActive(const CiRect& r) const;

    // The intersection of the grids' logical active areas, stored into each area in that grid's own
    // coordinates; false (areas untouched) when it is empty.
    static bool SetupAreas(CiRect& areaA, const CSpoolGrid* a, CiRect& areaB, const CSpoolGrid* b);
    static bool SetupAreas(CiRect& areaA, const CSpoolGrid* a, CiRect& areaB, const CSpoolGrid* b,
        CiRect& areaC, const CSpoolGrid* c);
    bool SetupAreas(CiRect& area, CiRect& otherArea, const CSpoolGrid* other) const
    {
        return SetupAreas(area, this, otherArea, other);
    }
    bool SetupAreas(CiRect& area, CiRect& secondArea, const CSpoolGrid* second, CiRect& thirdArea,
        const CSpoolGrid* third) const
    {
        return SetupAreas(area, this, secondArea, second, thirdArea, third);
    }

private:
    void SetShape_(const CSgCreation& creation);

    uint32_t m_bytesPerUnit = 0;
    uint32_t m_unitsPerRow = 0;
    uint32_t m_bytesPerRow = 0;
    uint32_t m_totalRows = 0;
    C2iVector m_origin;
    CiRect m_active;
};
