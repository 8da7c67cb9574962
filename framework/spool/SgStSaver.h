// Sets a grid's logical origin (and optionally resets its active area) for a scope and puts both
// back when the scope ends. Savers nest; a null grid makes the saver do nothing.
#pragma once

#include "framework/foundation/2iVector.h"
#include "framework/foundation/BaseObject.h"
#include "framework/foundation/iRect.h"

class CSpoolGrid;

class CSgStSaver : public CBaseObject {
public:
    CSgStSaver(CSpoolGrid* grid, const C2iVector& origin, bool resetActive);
    CSgStSaver(const CSgStSaver&) = default;
    CSgStSaver& operator=(const CSgStSaver&) = default;
    ~CSgStSaver() override;

    CSpoolGrid* SpoolGrid() const { return m_grid; }
    const C2iVector& LogicalOrigin() const { return m_origin; }
    const CiRect& ActiveArea() const { return m_active; }

private:
    CSpoolGrid* m_grid = nullptr;
    C2iVector m_origin;
    CiRect m_active;
};
