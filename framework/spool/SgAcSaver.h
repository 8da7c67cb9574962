// Narrows a grid's active area to a logical rectangle for a scope and puts the saved area back when
// the scope ends. An empty rectangle leaves the area as it is; a null grid makes the saver do nothing.
#pragma once

#include "framework/foundation/BaseObject.h"
#include "framework/foundation/iRect.h"

class CSpoolGrid;

class CSgAcSaver : public CBaseObject {
public:
    CSgAcSaver(CSpoolGrid* grid, const CiRect& logicalArea);
    CSgAcSaver(const CSgAcSaver&) = default;
    CSgAcSaver& operator=(const CSgAcSaver&) = default;
    ~CSgAcSaver() override;

    CSpoolGrid* SpoolGrid() const { return m_grid; }
    const CiRect& ActiveArea() const { return m_active; }

private:
    CSpoolGrid* m_grid = nullptr;
    CiRect m_active;
};
