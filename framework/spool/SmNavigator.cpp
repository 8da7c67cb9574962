/*
 * Starts with a base navigator that has no storage, takes the hold, and calls Construct_ only when
 * shape and area pass the checks.
 */
#include "framework/spool/SmNavigator.h"

#include "framework/foundation/iRect.h"
#include "framework/spool/SpoolMem.h"

CSmNavigator::CSmNavigator(CSpoolMem* block, uint32_t bytesPerUnit, uint32_t unitsPerRow, const CiRect* area,
    uint32_t bytesPerRow, const SReleasing& release, CHolder::ErrorProc errorProc)
    : CNavigator(nullptr, bytesPerUnit, unitsPerRow, bytesPerRow)
    , m_holder(block, release, errorProc, true)
{
    // Computed in 64 bits so that overflow shows: 65536 bytes times 65536 units is 4294967296,
    // which is refused instead of wrapping to 0.
    const uint64_t rowBytes = bytesPerRow ? bytesPerRow : uint64_t(bytesPerUnit) * unitsPerRow;
    if (!m_holder.IsHeld() || bytesPerUnit == 0 || rowBytes == 0 || rowBytes > UINT32_MAX
        || uint64_t(bytesPerUnit) * unitsPerRow > rowBytes)
        return;
    if (!area) {
        Construct_(block, bytesPerUnit, unitsPerRow, true, 0, 0, 0, 0, uint32_t(rowBytes));
        return;
    }
    // An area outside the block's rows and units would reach outside the storage: the navigator
    // stays invalid.
    const int64_t rows = int64_t(block->Size() / rowBytes);
    // Bottom and right may equal the limits: 100 bytes in rows of 32 make 3 whole rows, so bottom
    // may be 3 but not 4.
    if (area->top < 0 || area->left < 0 || area->bottom < area->top || area->right < area->left
        || area->bottom > rows || area->right > int64_t(unitsPerRow))
        return;
    Construct_(block, bytesPerUnit, unitsPerRow, false, area->top, area->left, area->bottom, area->right,
        uint32_t(rowBytes));
}
