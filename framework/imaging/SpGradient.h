// CSpGradient: a colour ramp of 513 wide pixels (CImVector64, entry 0 the start, entry 512 the end)
// kept in a spool table, with an inclusive range of entries [Lo_(), Hi_()] that editing operations
// change (0..512 when new). The entries may be touched only while the table is held.
#pragma once

#include "framework/imaging/ImVector64.h"
#include "framework/spool/SpoolMem.h"
#include "framework/spool/SpoolTableT.h"

#include <cstdint>

class CGradCreation;
class CGradParms;

class CSpGradient : public CSpoolTableT<CImVector64> {
public:
    static constexpr uint32_t kLastEntry = 512;

    explicit CSpGradient(const CGradCreation& creation);
    // Subscribed with the parameters (a gradient kept in a resource environment).
    CSpGradient(const CGradCreation& creation, const CGradParms& parms);
    // Copies end the program (the spool memory cannot be copied).
    CSpGradient(const CSpGradient&) = default;
    CSpGradient& operator=(const CSpGradient&) = default;
    ~CSpGradient() override = default;

    uint32_t Lo_() const { return m_lo; }
    uint32_t Hi_() const { return m_hi; }
    // Stores both as given, unchecked.
    void SetRange(uint32_t lo, uint32_t hi)
    {
        m_lo = lo;
        m_hi = hi;
    }

    // The storage procedure every gradient's parameters name; the table is stored as it lies.
    static bool StorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg);

private:
    uint32_t m_lo = 0;
    uint32_t m_hi = kLastEntry;
};
