// What a symbol table is created from: its spool system (by default the application's spool
// environment) and its initial capacity and growth step (0 and 32).
#pragma once

#include "framework/foundation/DynParms.h"
#include "framework/spool/SdtCreation.h"
#include "framework/spool/SymbolTableEntry.h"

class CSpoolSys;

class CSymTabCreation : public CSdtCreation<CSymbolTableEntry> {
public:
    explicit CSymTabCreation(CSpoolSys* system = DefaultSystem(), CDynParms parms = CDynParms(0, 32))
        : CSdtCreation<CSymbolTableEntry>(system, parms)
    {
    }
    CSymTabCreation(const CSymTabCreation&) = default;
    CSymTabCreation& operator=(const CSymTabCreation&) = default;
    ~CSymTabCreation() override = default;

    // The application's spool environment; null without an application object.
    static CSpoolSys* DefaultSystem();
};
