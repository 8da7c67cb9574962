/*
 * Works out the byte size again after each change to the unit size or count, so the base record's
 * size follows the shape.
 */
#include "framework/spool/StCreation.h"

#include "framework/foundation/ResultCodes.h"
#include "framework/spool/SpoolSizes.h"

CStCreation::CStCreation(CSpoolSys* system, uint32_t bytesPerUnit, uint32_t totalUnits)
    : CSuCreation(system, 0)
    , m_bytesPerUnit(bytesPerUnit)
    , m_totalUnits(totalUnits)
{
    UpdateSize();
}

void CStCreation::SetBytesPerUnit(uint32_t bytesPerUnit)
{
    m_bytesPerUnit = bytesPerUnit;
    UpdateSize();
}

void CStCreation::SetTotalUnits(uint32_t totalUnits)
{
    m_totalUnits = totalUnits;
    UpdateSize();
}

void CStCreation::UpdateSize()
{
    uint32_t size = 0;
    // The result is replaced on each call, so a later setter can clear an earlier kErrSize.
    m_sizeResult = SpoolSize_(m_bytesPerUnit, m_totalUnits, size) ? kErrNone : kErrSize;
    SetSize(size);
}
