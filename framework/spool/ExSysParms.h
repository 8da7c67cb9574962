// How a registered-object system joins its spool system: no restore, no resource or entries, the
// table's own storage procedure, the default recovery callback and priority 0x3FFFFFFF.
#pragma once

#include "framework/spool/ExSystemEntry.h"
#include "framework/spool/SpoolDynTable.h"

class CExSysParms : public CSdtParms<CExSystemEntry> {
public:
    CExSysParms() = default;
    CExSysParms(const CExSysParms&) = default;
    CExSysParms& operator=(const CExSysParms&) = default;
    ~CExSysParms() override = default;
};
