#include "framework/foundation/Notification.h"

CNotification::CNotification(const CDynParms& parms, CMemPool* pool)
    : CCmFunction(parms, pool)
{
}

bool CNotification::SubscribeTo(intptr_t identity, CFProcedure procedure, int32_t priority)
{
    const CCFEntry entry(identity, procedure, priority);
    if (!AddMember(&entry))
        return false;
    m_unsorted = true;
    return true;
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
    const CCFEntry* entry = IdToEntry(identity);
    if (!entry)
        return false;
    priority = int32_t(entry->CmFunc0());
    return true;
}

bool CNotification::SetSubscriberPriority(intptr_t identity, int32_t priority)
{
    CCFEntry* entry = IdToEntry(identity);
    if (!entry)
        return false;
    if (entry->CmFunc0() != priority) {
        entry->SetCmFunc0(priority);
        m_unsorted = true;
    }
    return true;
}

void CNotification::SortIfPending_()
{
    // A run in progress keeps its order; the sort waits for the next Tell.
    if (!m_unsorted || ScanDepth() != 0)
        return;
    Sort(PrioritySortP);
    m_unsorted = false;
}

int32_t CNotification::Tell(const CNotificationParms& parms)
{
    SortIfPending_();
    return Execute(&parms);
}

int32_t CNotification::Tell(const char* selector, intptr_t value, intptr_t par0)
{
    return Tell(CNotificationParms(selector, 0, value, par0));
}
