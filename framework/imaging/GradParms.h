// How a gradient joins its spool system: the subscription parameters with the gradient's defaults
// (CSpGradient::StorageP, CSpoolSys::SSCFProc, priority 0x3FFFFFFF, a by-number gradient reference).
#pragma once

#include "framework/foundation/CFEntry.h"
#include "framework/imaging/GradResRef.h"
#include "framework/imaging/SpGradient.h"
#include "framework/spool/SmRef.h"
#include "framework/spool/SpoolMem.h"
#include "framework/spool/SpoolSys.h"
#include "framework/spool/SuParms.h"

#include <cstdint>

class CGradParms : public CSuParms {
public:
    // restore: read the table from the referenced resource when subscribing.
    explicit CGradParms(bool restore = false, const CGradResRef& reference = CGradResRef(),
        const CSmRef& smReference = CSmRef(), CSpoolMem::StorageProc storageP = CSpGradient::StorageP,
        CFProcedure sscfProc = CSpoolSys::SSCFProc, int32_t priority = kDefaultPriority)
        : CSuParms(restore, reference, smReference, storageP, sscfProc, priority)
    {
    }
    CGradParms(const CGradParms&) = default;
    CGradParms& operator=(const CGradParms&) = default;
    ~CGradParms() override = default;
};
