// How an outline font joins its spool system: the subscription parameters with the font's defaults
// (COutlineFont::StorageP, CSpoolSys::SSCFProc, priority 0x3FFFFFFF, a by-number font reference).
#pragma once

#include "framework/foundation/CFEntry.h"
#include "framework/imaging/text/FoResRef.h"
#include "framework/imaging/text/OutlineFont.h"
#include "framework/spool/SmRef.h"
#include "framework/spool/SpoolMem.h"
#include "framework/spool/SpoolSys.h"
#include "framework/spool/SuParms.h"

#include <cstdint>

class CFoParms : public CSuParms {
public:
    // restore: take the header over from the referenced resource when subscribing.
    explicit CFoParms(bool restore = false, const CFoResRef& reference = CFoResRef(),
        const CSmRef& smReference = CSmRef(), CSpoolMem::StorageProc storageP = COutlineFont::StorageP,
        CFProcedure sscfProc = CSpoolSys::SSCFProc, int32_t priority = kDefaultPriority)
        : CSuParms(restore, reference, smReference, storageP, sscfProc, priority)
    {
    }
    CFoParms(const CFoParms&) = default;
    CFoParms& operator=(const CFoParms&) = default;
    ~CFoParms() override = default;
};
