// Named notifications told to every subscriber in priority order (lower numbers first; equal
// priorities in subscription order).
#pragma once

#include "framework/foundation/CmFunction.h"

#include <cstdint>

// The parameters of a notification: the six words plus a selector text ("errors_") and Par2 and
// Par3 of its own, which hide the base's (those stay 0).
class CNotificationParms : public CCFEntryParms {
public:
    explicit CNotificationParms(const char* selector = nullptr, intptr_t cls = 0, intptr_t value = 0,
        intptr_t par0 = 0, intptr_t par1 = 0, intptr_t par2 = 0, intptr_t par3 = 0)
        : CCFEntryParms(cls, value, par0, par1, 0, 0)
        , m_selector(selector)
        , m_par2(par2)
        , m_par3(par3)
    {
    }

    const char* Selector() const { return m_selector; }
    intptr_t Par2() const { return m_par2; }
    void SetPar2(intptr_t v) { m_par2 = v; }
    intptr_t Par3() const { return m_par3; }
    void SetPar3(intptr_t v) { m_par3 = v; }

private:
    const char* m_selector = nullptr;
    intptr_t m_par2 = 0;
    intptr_t m_par3 = 0;
};

class CNotification : public CCmFunction {
public:
    explicit CNotification(const CDynParms& parms = CDynParms(4, 8), CMemPool* pool = nullptr);

    bool SubscribeTo(intptr_t identity, CFProcedure procedure, int32_t priority);
    // Removes the first entry of that identity.
    bool RemoveFrom(intptr_t identity);
    bool IsSubscriber(intptr_t identity) const;
    bool GetSubscriberPriority(intptr_t identity, int32_t& priority) const;
    bool SetSubscriberPriority(intptr_t identity, int32_t priority);

    // Sorts when a sort is pending, then runs forward; returns the run's result.
    [[nodiscard]] int32_t Tell(const CNotificationParms& parms);
    // Class 0, the value in Value, the parameter in Par0, all else 0.
    [[nodiscard]] int32_t Tell(const char* selector, intptr_t value, intptr_t par0);

    bool Unsorted() const { return PriorityUnsorted_(); }
    void SetSorted() { SetPriorityUnsorted_(false); }
    void SetUnsorted() { SetPriorityUnsorted_(true); }

    using CCmFunction::PrioritySortP;
};
