// What a dynamic spool table is created from: its system and a preallocation (the initial capacity,
// in entries) with the expansion step that becomes the table's growth step.
#pragma once

#include "framework/foundation/DynParms.h"
#include "framework/spool/StCreation.h"

class CSpoolSys;

template<typename T> class CSdtCreation : public CStCreationT<T> {
public:
    CSdtCreation(CSpoolSys* system, CDynParms parms)
        : CStCreationT<T>(system, parms.Prealloc())
        , m_parms(parms)
    {
    }
    CSdtCreation(const CSdtCreation&) = default;
    CSdtCreation& operator=(const CSdtCreation&) = default;
    ~CSdtCreation() override = default;

    const CDynParms& DynParms() const { return m_parms; }

private:
    CDynParms m_parms;
};
