// How a subscriber joins its system: whether to restore from existing entries (resource environments
// only), which resource and entries are meant, its storage procedure, the callback entered in the
// system's subscriber list and that entry's priority.
#pragma once

#include "framework/foundation/BaseObject.h"
#include "framework/foundation/CFEntry.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/SmRef.h"
#include "framework/spool/SpoolMem.h"

#include <cstdint>

class CSuParms : public CBaseObject {
public:
    static constexpr int32_t kDefaultPriority = 0x3FFFFFFF;

    // Restore off, empty reference, no entries, CSpoolMem::StorageP, CSpoolSys::SSCFProc, priority
    // kDefaultPriority.
    CSuParms();
    CSuParms(bool restore, const CResRef& reference, const CSmRef& smReference,
        CSpoolMem::StorageProc storageP, CFProcedure sscfProc, int32_t priority);
    CSuParms(const CSuParms&) = default;
    CSuParms& operator=(const CSuParms&) = default;
    ~CSuParms() override = default;

    bool Restore() const { return m_restore; }
    void SetRestore(bool restore) { m_restore = restore; }
    const CResRef& Reference() const { return m_reference; }
    void SetReference(const CResRef& reference) { m_reference = reference; }
    const CSmRef& SmReference() const { return m_smReference; }
    void SetSmReference(const CSmRef& smReference) { m_smReference = smReference; }
    CSpoolMem::StorageProc StorageP() const { return m_storageP; }
    void SetStorageP(CSpoolMem::StorageProc proc) { m_storageP = proc; }
    CFProcedure SSCFProc() const { return m_sscfProc; }
    void SetSSCFProc(CFProcedure proc) { m_sscfProc = proc; }
    int32_t Priority() const { return m_priority; }
    void SetPriority(int32_t priority) { m_priority = priority; }

private:
    bool m_restore = false;
    CResRef m_reference;
    CSmRef m_smReference;
    CSpoolMem::StorageProc m_storageP = nullptr;
    CFProcedure m_sscfProc = nullptr;
    int32_t m_priority = kDefaultPriority;
};
