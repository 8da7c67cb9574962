#include "framework/spool/SgCreation.h"

#include "framework/foundation/ResultCodes.h"
#include "framework/spool/SpoolSizes.h"

#include <algorithm>

CSgCreation::CSgCreation(
    CSpoolSys* system, uint32_t bytesPerUnit, uint32_t unitsPerRow, uint32_t totalRows, uint32_t bytesPerRow)
    : CSuCreation(system, 0)
    , m_bytesPerUnit(bytesPerUnit)
    , m_unitsPerRow(unitsPerRow)
    , m_totalRows(totalRows)
    , m_bytesPerRow(bytesPerRow)
{
    UpdateSize();
}

void CSgCreation::SetBytesPerUnit(uint32_t n)
{
    m_bytesPerUnit = n;
    UpdateSize();
}

void CSgCreation::SetUnitsPerRow(uint32_t n)
{
    m_unitsPerRow = n;
    UpdateSize();
}

void CSgCreation::SetTotalRows(uint32_t n)
{
    m_totalRows = n;
    UpdateSize();
}

void CSgCreation::SetBytesPerRow(uint32_t n)
{
    m_bytesPerRow = n;
    UpdateSize();
}

int32_t CSgCreation::ShapeSize(
    uint32_t bytesPerUnit, uint32_t unitsPerRow, uint32_t totalRows, uint32_t bytesPerRow, uint32_t& size)
{
    size = 0;
    // Areas are int32 rectangles, and TotalUnits is a 32-bit count.
    uint32_t units = 0;
    uint32_t packedRow = 0;
    if (unitsPerRow > INT32_MAX || totalRows > INT32_MAX || !SpoolSize_(unitsPerRow, totalRows, units)
        || !SpoolSize_(bytesPerUnit, unitsPerRow, packedRow))
        return kErrSize;
    // A short padded row would put the last units of a row into the next one, and past the block.
    if (bytesPerRow != 0 && bytesPerRow < packedRow)
        return kErrParam;
    // Every row must start as aligned as the first: units of 4 bytes need rows of a multiple of 4.
    const uint32_t alignment = std::min(bytesPerUnit & (~bytesPerUnit + 1), 8u);
    if (bytesPerRow != 0 && alignment != 0 && bytesPerRow % alignment != 0)
        return kErrParam;
    if (!SpoolSize_(totalRows, bytesPerRow ? bytesPerRow : packedRow, size))
        return kErrSize;
    return kErrNone;
}

void CSgCreation::UpdateSize()
{
    uint32_t size = 0;
    m_sizeResult = ShapeSize(m_bytesPerUnit, m_unitsPerRow, m_totalRows, m_bytesPerRow, size);
    SetSize(size);
}
