// A navigator over a spool grid's active area (or a given area) that holds the grid for its own
// lifetime; valid only when the hold succeeded and the area lies inside the grid.
#pragma once

#include "framework/spool/Holder.h"
#include "framework/spool/SmNavigator.h"
#include "framework/spool/SpoolGrid.h"

#include <cstdint>

class CiRect;

class CSgNavigator : public CSmNavigator {
public:
    // area null: the grid's active area, in grid coordinates.
    explicit CSgNavigator(CSpoolGrid* grid, const CiRect* area = nullptr, const SReleasing& release = {},
        CHolder::ErrorProc errorProc = nullptr);
    CSgNavigator(CSpoolGrid* grid, const SReleasing& release, CHolder::ErrorProc errorProc = nullptr)
        : CSgNavigator(grid, nullptr, release, errorProc)
    {
    }
    CSgNavigator(CSgNavigator&&) noexcept = default;
    ~CSgNavigator() override = default;

    CSpoolGrid* SpoolGrid() const { return static_cast<CSpoolGrid*>(SpoolMem()); }
};

template<typename T> class CSgNavigatorT : public CSgNavigator {
public:
    using CSgNavigator::CSgNavigator;

    T* At() const { return reinterpret_cast<T*>(CSgNavigator::At()); }
    T* AtAbs(uint32_t x, uint32_t y) const { return reinterpret_cast<T*>(CSgNavigator::AtAbs(x, y)); }
};
