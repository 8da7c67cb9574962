// An object's table of ray crossings. Every operation that adds or overwrites places writes copies of
// one given record into each of them. When count + n exceeds the capacity the table grows by the
// larger of its growth step and the shortfall; with a growth step of 0 it cannot grow, and an
// operation that needs room fails and changes nothing.
#pragma once

#include "application/render/HitRecord.h"
#include "framework/foundation/DynParms.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>

class CHitTable : public CDynTable<CHitRecord> {
public:
    explicit CHitTable(const CDynParms& parms)
        : CDynTable<CHitRecord>(parms)
    {
    }
    ~CHitTable() override = default;

    // At or past the count: appends n copies. Otherwise the records from index move up by n and the n
    // places take copies of record (null: left unwritten). False when the table cannot grow.
    bool Insert(uint32_t index, const CHitRecord* record, uint32_t n = 1)
    {
        return InsertAt(index, record, n);
    }
    // Overwrites the records from index up to index + n, cut to the count.
    void Set(uint32_t index, const CHitRecord& record, uint32_t n = 1) { Fill(index, record, n); }
    // n copies at the end; true at once for n = 0.
    bool Append(const CHitRecord* record, uint32_t n = 1) { return n == 0 || InsertAt(Count(), record, n); }
    // n is cut to the records from index on; false when index is not below the count.
    bool RemoveRange(uint32_t index, uint32_t n) { return RemoveAt(index, n); }
};
