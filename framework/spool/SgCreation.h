// What a spool grid is created from: its system and its shape, rows of units with bytesPerRow bytes
// each (0: packed rows of bytesPerUnit * unitsPerRow). Invariant: Size() is the shape's bytes, or 0
// with SizeResult() non-zero when the shape is refused.
#pragma once

#include "framework/spool/SuCreation.h"

#include <cstdint>

class CSgCreation : public CSuCreation {
public:
    CSgCreation(CSpoolSys* system = nullptr, uint32_t bytesPerUnit = 0, uint32_t unitsPerRow = 0,
        uint32_t totalRows = 0, uint32_t bytesPerRow = 0);
    CSgCreation(const CSgCreation&) = default;
    CSgCreation& operator=(const CSgCreation&) = default;
    ~CSgCreation() override = default;

    uint32_t BytesPerUnit() const { return m_bytesPerUnit; }
    void SetBytesPerUnit(uint32_t n);
    uint32_t UnitsPerRow() const { return m_unitsPerRow; }
    void SetUnitsPerRow(uint32_t n);
    uint32_t TotalRows() const { return m_totalRows; }
    void SetTotalRows(uint32_t n);
    uint32_t BytesPerRow() const { return m_bytesPerRow; }
    void SetBytesPerRow(uint32_t n);
    // 0; 16 when padded rows are shorter than their units or would misalign them (a row length not a
    // multiple of the unit's alignment, the lowest set bit of its size up to 8); 22 when the shape's units, a
    // packed row or the whole grid do not fit 32 bits (or a side does not fit a rectangle's coordinates).
    int32_t SizeResult() const { return m_sizeResult; }

    // The bytes of a grid of this shape into size, or the refusal's code (as SizeResult).
    [[nodiscard]] static int32_t ShapeSize(uint32_t bytesPerUnit, uint32_t unitsPerRow, uint32_t totalRows,
        uint32_t bytesPerRow, uint32_t& size);

protected:
    void UpdateSize();

private:
    uint32_t m_bytesPerUnit = 0;
    uint32_t m_unitsPerRow = 0;
    uint32_t m_totalRows = 0;
    uint32_t m_bytesPerRow = 0;
    int32_t m_sizeResult = 0;
};

// A creation record of packed rows of T.
template<typename T> class CSgCreationT : public CSgCreation {
public:
    CSgCreationT(CSpoolSys* system = nullptr, uint32_t unitsPerRow = 0, uint32_t totalRows = 0)
        : CSgCreation(system, sizeof(T), unitsPerRow, totalRows, 0)
    {
    }
};
