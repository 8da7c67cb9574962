// What a registered-object system is created from: its spool system (by default the application's
// environment of spooled objects) and the table's preallocation and growth step (0 and 32).
#pragma once

#include "framework/foundation/DynParms.h"
#include "framework/spool/ExSystemEntry.h"
#include "framework/spool/SdtCreation.h"

class CSpoolSys;

class CExSysCreation : public CSdtCreation<CExSystemEntry> {
public:
    explicit CExSysCreation(CSpoolSys* system = DefaultSystem(), CDynParms parms = CDynParms(0, 32))
        : CSdtCreation<CExSystemEntry>(system, parms)
    {
    }
    CExSysCreation(const CExSysCreation&) = default;
    CExSysCreation& operator=(const CExSysCreation&) = default;
    ~CExSysCreation() override = default;

    // The application's environment of spooled objects; null without an application object.
    static CSpoolSys* DefaultSystem();
};
