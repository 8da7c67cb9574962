/*
 * Keeps a table's unit shape in step with the size of its spool block: the block's own operation
 * runs first, and the shape changes only once that has succeeded. The constructors take a size
 * already worked out by the creation record, so a product that did not fit shows up there only as
 * a stored result and ends in Refuse_.
 */
#include "framework/spool/SpoolTable.h"

#include "framework/foundation/Diagnostics.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/SpoolSizes.h"
#include "framework/spool/StCreation.h"

#include <utility>

CSpoolTable::CSpoolTable(const CStCreation& creation)
    : CSubscriber(creation)
    , m_bytesPerUnit(creation.BytesPerUnit())
    , m_totalUnits(creation.TotalUnits())
{
    if (creation.SizeResult() != kErrNone)
        Refuse_(creation.SizeResult());
}

CSpoolTable::CSpoolTable(const CStCreation& creation, const CSuParms& parms)
    : CSubscriber(creation, parms)
    , m_bytesPerUnit(creation.BytesPerUnit())
    , m_totalUnits(creation.TotalUnits())
{
    if (creation.SizeResult() != kErrNone)
        Refuse_(creation.SizeResult());
}

void CSpoolTable::Refuse_(int32_t code)
{
    // The block was made with size 0: leave the system and keep an empty shape that matches it.
    if (DoesSubscribe())
        Unsubscribe();
    SetValid_(false);
    // Zero units are enough: m_bytesPerUnit stays as asked and the product is still 0.
    m_totalUnits = 0;
    // Must come last, since Unsubscribe sets the error to 0.
    setError(code);
}

bool CSpoolTable::Resize(uint32_t bytesPerUnit, uint32_t totalUnits, const SResizing& how)
{
    uint32_t size = 0;
    // Checked before the block is touched: 8 bytes times 0x20000000 units is 2^32, one more than
    // 32 bits hold, and the old shape stays.
    if (!SpoolSize_(bytesPerUnit, totalUnits, size)) {
        setError(kErrSize);
        return false;
    }
    if (!CSpoolMem::Resize(size, how))
        return false;
    m_bytesPerUnit = bytesPerUnit;
    m_totalUnits = totalUnits;
    return true;
}

bool CSpoolTable::Resize(uint32_t, const SResizing&)
{
    Fatality_(__FILE__, __LINE__, "CSpoolTable::Resize(): illegal call to overloaded method");
}

bool CSpoolTable::Swap(CSpoolTable& other)
{
    if (!CSubscriber::Swap(other))
        return false;
    std::swap(m_bytesPerUnit, other.m_bytesPerUnit);
    std::swap(m_totalUnits, other.m_totalUnits);
    return true;
}
