// What a spool table is created from: its system, the bytes of one unit and the number of units.
// Invariant: Size() is BytesPerUnit() * TotalUnits(), or 0 with SizeResult() 22 when that product
// does not fit 32 bits.
#pragma once

#include "framework/spool/SuCreation.h"

#include <cstdint>

class CStCreation : public CSuCreation {
public:
    CStCreation(CSpoolSys* system = nullptr, uint32_t bytesPerUnit = 0, uint32_t totalUnits = 0);
    CStCreation(const CStCreation&) = default;
    CStCreation& operator=(const CStCreation&) = default;
    ~CStCreation() override = default;

    uint32_t BytesPerUnit() const { return m_bytesPerUnit; }
    void SetBytesPerUnit(uint32_t bytesPerUnit);
    uint32_t TotalUnits() const { return m_totalUnits; }
    void SetTotalUnits(uint32_t totalUnits);
    // 0, or 22 when the units' bytes do not fit a spool block.
    int32_t SizeResult() const { return m_sizeResult; }

protected:
    void UpdateSize();

private:
    uint32_t m_bytesPerUnit = 0;
    uint32_t m_totalUnits = 0;
    int32_t m_sizeResult = 0;
};

// A creation record whose unit is a T.
template<typename T> class CStCreationT : public CStCreation {
public:
    CStCreationT(CSpoolSys* system = nullptr, uint32_t totalUnits = 0)
        : CStCreation(system, sizeof(T), totalUnits)
    {
    }
};
