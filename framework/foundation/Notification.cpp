/*
 * Passes subscriptions to the inherited callback list, which holds the entries and their
 * priorities. Order is settled at Tell, not when a priority changes.
 */
#include "framework/foundation/Notification.h"

CNotification::CNotification(const CDynParms& parms, CMemPool* pool)
    : CCmFunction(parms, pool)
{
}

bool CNotification::SubscribeTo(intptr_t identity, CFProcedure procedure, int32_t priority)
{
    return Subscribe_(identity, procedure, priority);
}

bool CNotification::RemoveFrom(intptr_t identity)
{
    return RemoveMember(IdToEntry(identity));
}

bool CNotification::IsSubscriber(intptr_t identity) const
{
    return IdToEntry(identity) != nullptr;
}

bool CNotification::GetSubscriberPriority(intptr_t identity, int32_t& priority) const
{
    return SubscriberPriority_(identity, priority);
}

bool CNotification::SetSubscriberPriority(intptr_t identity, int32_t priority)
{
    return SetSubscriberPriority_(identity, priority);
}

int32_t CNotification::Tell(const CNotificationParms& parms)
{
    // Must come before Execute, which runs the entries in the order they stand.
    SortByPriorityIfPending_();
    return Execute(&parms);
}

int32_t CNotification::Tell(const char* selector, intptr_t value, intptr_t par0)
{
    // The parameters are a temporary that ends with this call, so a listener must not keep their
    // address.
    return Tell(CNotificationParms(selector, 0, value, par0));
}
