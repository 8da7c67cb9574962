// How an image joins its spool system: the subscription parameters with the image's defaults
// (CImage::StorageP, CSpoolSys::SSCFProc, priority 0x3FFFFFFF, a by-number image reference).
#pragma once

#include "framework/foundation/CFEntry.h"
#include "framework/imaging/ImResRef.h"
#include "framework/imaging/Image.h"
#include "framework/spool/SmRef.h"
#include "framework/spool/SpoolMem.h"
#include "framework/spool/SpoolSys.h"
#include "framework/spool/SuParms.h"

#include <cstdint>

class CImParms : public CSuParms {
public:
    // restore: read the pixels from the referenced resource when subscribing.
    explicit CImParms(bool restore = false, const CImResRef& reference = CImResRef(),
        const CSmRef& smReference = CSmRef(), CSpoolMem::StorageProc storageP = CImage::StorageP,
        CFProcedure sscfProc = CSpoolSys::SSCFProc, int32_t priority = kDefaultPriority)
        : CSuParms(restore, reference, smReference, storageP, sscfProc, priority)
    {
    }
    CImParms(const CImParms&) = default;
    CImParms& operator=(const CImParms&) = default;
    ~CImParms() override = default;
};
