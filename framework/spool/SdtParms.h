// How a dynamic spool table joins its system: the subscriber parameters, with the table's own
// storage procedure (which keeps the 32-byte shape header) wherever none is named.
#pragma once

#include "framework/spool/SuParms.h"

template<typename T> class CSpoolDynTable;

template<typename T> class CSdtParms : public CSuParms {
public:
    CSdtParms() { SetStorageP(CSpoolDynTable<T>::StorageP); }
    CSdtParms(bool restore, const CResRef& reference, const CSmRef& smReference,
        CSpoolMem::StorageProc storageP, CFProcedure sscfProc, int32_t priority)
        : CSuParms(restore, reference, smReference, storageP ? storageP : CSpoolDynTable<T>::StorageP,
            sscfProc, priority)
    {
    }
    CSdtParms(const CSdtParms&) = default;
    CSdtParms& operator=(const CSdtParms&) = default;
    ~CSdtParms() override = default;
};
