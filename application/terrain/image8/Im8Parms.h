// How an 8-bit grey image joins its spool system: the subscription parameters with the image's
// defaults (CImage8::StorageP, CSpoolSys::SSCFProc, a by-number "ImageIV8" reference).
#pragma once

#include "application/terrain/image8/Im8ResRef.h"
#include "application/terrain/image8/Image8.h"
#include "framework/foundation/CFEntry.h"
#include "framework/spool/SmRef.h"
#include "framework/spool/SpoolMem.h"
#include "framework/spool/SpoolSys.h"
#include "framework/spool/SuParms.h"

#include <cstdint>

class CIm8Parms : public CSuParms {
public:
    // restore: read the pixels from the referenced resource when subscribing.
    explicit CIm8Parms(bool restore = false, const CIm8ResRef& reference = CIm8ResRef(),
        const CSmRef& smReference = CSmRef(), CSpoolMem::StorageProc storageP = CImage8::StorageP,
        CFProcedure sscfProc = CSpoolSys::SSCFProc, int32_t priority = kDefaultPriority)
        : CSuParms(restore, reference, smReference, storageP, sscfProc, priority)
    {
    }
    CIm8Parms(const CIm8Parms&) = default;
    CIm8Parms& operator=(const CIm8Parms&) = default;
    ~CIm8Parms() override = default;
};
