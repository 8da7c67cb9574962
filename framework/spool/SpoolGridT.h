// A spool grid of units of type T in packed rows.
#pragma once

#include "framework/spool/SgCreation.h"
#include "framework/spool/SpoolGrid.h"

#include <cstdint>

class CSuParms;

template<typename T> class CSpoolGridT : public CSpoolGrid {
public:
    explicit CSpoolGridT(const CSgCreationT<T>& creation)
        : CSpoolGrid(creation)
    {
    }
    CSpoolGridT(const CSgCreationT<T>& creation, const CSuParms& parms)
        : CSpoolGrid(creation, parms)
    {
    }
    ~CSpoolGridT() override = default;

    // Unit (x, y); valid only while the grid is held.
    T* At(uint32_t x, uint32_t y) const
    {
        return reinterpret_cast<T*>(Get() + size_t(y) * BytesPerRow() + size_t(x) * sizeof(T));
    }
};
