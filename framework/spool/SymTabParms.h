// How a symbol table joins its spool system: no restore, no resource or entries, the table's own
// storage procedure, the default recovery callback and priority 0x3FFFFFFF.
#pragma once

#include "framework/spool/SpoolDynTable.h"
#include "framework/spool/SymbolTableEntry.h"

class CSymTabParms : public CSdtParms<CSymbolTableEntry> {
public:
    CSymTabParms() = default;
    CSymTabParms(const CSymTabParms&) = default;
    CSymTabParms& operator=(const CSymTabParms&) = default;
    ~CSymTabParms() override = default;
};
