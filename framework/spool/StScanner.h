// A scanner over a spool table's units that holds the table for its own lifetime; valid only when the
// hold succeeded and the range lies inside the table.
#pragma once

#include "framework/spool/Holder.h"
#include "framework/spool/SmScanner.h"
#include "framework/spool/SpoolTable.h"

#include <cstdint>

class CiRange;

class CStScanner : public CSmScanner {
public:
    // range null: every unit of the table.
    explicit CStScanner(CSpoolTable* table, const CiRange* range = nullptr, const SReleasing& release = {},
        CHolder::ErrorProc errorProc = nullptr);
    CStScanner(CSpoolTable* table, const SReleasing& release, CHolder::ErrorProc errorProc = nullptr)
        : CStScanner(table, nullptr, release, errorProc)
    {
    }
    CStScanner(CStScanner&&) noexcept = default;
    ~CStScanner() override = default;

    CSpoolTable* SpoolTable() const { return static_cast<CSpoolTable*>(SpoolMem()); }
};

template<typename T> class CStScannerT : public CStScanner {
public:
    using CStScanner::CStScanner;

    T* At() const { return reinterpret_cast<T*>(CStScanner::At()); }
    T* AtAbs(uint32_t index) const { return reinterpret_cast<T*>(CStScanner::AtAbs(index)); }
};
