// A spool table of units of type T; the units are plain bytes and never constructed or destroyed.
#pragma once

#include "framework/spool/SpoolTable.h"

#include <cstdint>

class CStCreation;
class CSuParms;

template<typename T> class CSpoolTableT : public CSpoolTable {
public:
    explicit CSpoolTableT(const CStCreation& creation)
        : CSpoolTable(creation)
    {
    }
    CSpoolTableT(const CStCreation& creation, const CSuParms& parms)
        : CSpoolTable(creation, parms)
    {
    }
    ~CSpoolTableT() override = default;

    using CSpoolTable::Resize;
    // Resizes to totalUnits units of T.
    bool Resize(uint32_t totalUnits, const SResizing& how = {})
    {
        return CSpoolTable::Resize(sizeof(T), totalUnits, how);
    }

    // The units; valid only while the table is held.
    T* Entries() const { return reinterpret_cast<T*>(Get()); }
};
