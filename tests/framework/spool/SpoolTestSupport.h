// Helpers of the spool tests: a counter of the codes told to the application, and a spool
// environment with a pool of its own that no other allocation's recovery reaches.
#pragma once

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/CFEntryParms.h"
#include "framework/foundation/Diagnostics.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/MemRecover.h"
#include "framework/foundation/Notification.h"
#include "framework/spool/SpoolEnv.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

// Counts "errors_" notifications of one code while it lives; runs before the application's own
// handler and lets the notification go on.
class CTellCounter {
public:
    explicit CTellCounter(int32_t code)
        : m_code(code)
    {
        CApplCore::appl_->NotificationCF().SubscribeTo(reinterpret_cast<intptr_t>(this), Proc, 0);
    }
    ~CTellCounter() { CApplCore::appl_->NotificationCF().RemoveFrom(reinterpret_cast<intptr_t>(this)); }

    int count = 0;

private:
    static int32_t Proc(intptr_t identity, const CCFEntryParms* parms, CCFEntryData*)
    {
        auto* self = reinterpret_cast<CTellCounter*>(identity);
        const auto* n = static_cast<const CNotificationParms*>(parms);
        if (n->Selector() && std::strcmp(n->Selector(), errors_) == 0 && n->Value() == self->m_code)
            ++self->count;
        return 0;
    }

    int32_t m_code;
};

// A pool with its own limit and recovery list, and a spool environment on it that is in that list
// only. Allocating past the limit purges this environment's blocks and nothing else.
struct SOwnPoolEnv {
    explicit SOwnPoolEnv(size_t limit, CSpoolSys::ESortBy sortBy = CSpoolSys::kSortByAccess)
        : pool(limit)
        , recover(&pool)
        , env(nullptr, &pool, CDynParms(16, 16), sortBy, false)
    {
        recover.SubscribeToMRCF(reinterpret_cast<intptr_t>(&env), CSpoolSys::DefaultMRCF(), 0);
    }
    ~SOwnPoolEnv() { recover.RemoveFromMRCF(reinterpret_cast<intptr_t>(&env)); }

    CMemPool pool;
    CMemRecover recover;
    CSpoolEnv env;
};
