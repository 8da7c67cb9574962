/*
 * Fills in the parameters a subscriber joins with; the default form sets just the two procedures
 * and leaves the rest to the initializers in the class.
 */
#include "framework/spool/SuParms.h"

#include "framework/spool/SpoolSys.h"

CSuParms::CSuParms()
    : m_storageP(CSpoolMem::StorageP)
    , m_sscfProc(CSpoolSys::SSCFProc)
{
}

CSuParms::CSuParms(bool restore, const CResRef& reference, const CSmRef& smReference,
    CSpoolMem::StorageProc storageP, CFProcedure sscfProc, int32_t priority)
    : m_restore(restore)
    , m_reference(reference)
    , m_smReference(smReference)
    , m_storageP(storageP)
    , m_sscfProc(sscfProc)
    , m_priority(priority)
{
}
