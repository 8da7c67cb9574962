#include "framework/spool/SmScanner.h"

#include "framework/foundation/iRange.h"
#include "framework/spool/SpoolMem.h"

CSmScanner::CSmScanner(CSpoolMem* block, uint32_t bytesPerUnit, const CiRange* range,
    const SReleasing& release, CHolder::ErrorProc errorProc)
    : CScanner(nullptr, bytesPerUnit)
    , m_holder(block, release, errorProc, true)
{
    if (!m_holder.IsHeld() || bytesPerUnit == 0)
        return;
    if (!range) {
        Construct_(block, bytesPerUnit, true, 0, 0);
        return;
    }
    // A range past the block's whole units would reach outside the storage: the scanner stays invalid.
    const int64_t units = int64_t(block->Size() / bytesPerUnit);
    if (range->low < 0 || range->high < range->low || range->high > units)
        return;
    Construct_(block, bytesPerUnit, false, range->low, range->high);
}
