/*
 * Keeps construction procedures in a fixed array and offers a request to them in turn. The live
 * entries are the first m_count slots, without gaps: subscribing appends, removal closes the hole,
 * and searches and Execute stop at the count.
 */
#include "framework/elements/ElRegistry.h"

#include <cstring>

constinit CElRegistry CElRegistry::ercf;

int CElRegEntry::IdentitySortP(const void* a, const void* b)
{
    const intptr_t x = static_cast<const CElRegEntry*>(a)->m_identity;
    const intptr_t y = static_cast<const CElRegEntry*>(b)->m_identity;
    // Two comparisons rather than x - y, which could overflow: 3 against 7 gives 0 - 1 = -1.
    return (x > y) - (x < y);
}

bool CElRegistry::SubscribeToERCF(intptr_t identity, CFProcedure procedure)
{
    if (m_count >= kMaxEntries)
        return false;
    m_entries[m_count++] = CElRegEntry(identity, procedure);
    return true;
}

CElRegEntry* CElRegistry::ERCFIdToEntry(intptr_t identity)
{
    ++m_busy;
    CElRegEntry* found = nullptr;
    for (uint32_t i = 0; i < m_count && !found; ++i)
        if (m_entries[i].Identity() == identity)
            found = &m_entries[i];
    --m_busy;
    return found;
}

bool CElRegistry::IsERCFSubscriber(intptr_t identity)
{
    return ERCFIdToEntry(identity) != nullptr;
}

bool CElRegistry::RemoveFromERCF(intptr_t identity)
{
    CElRegEntry* entry = ERCFIdToEntry(identity);
    if (!entry)
        return false;
    const uint32_t i = uint32_t(entry - m_entries);
    // Shifting down keeps the order that Execute follows. With four entries and i = 1, slots 2 and
    // 3 move to 1 and 2, then slot 3 is cleared.
    for (uint32_t k = i; k + 1 < m_count; ++k)
        m_entries[k] = m_entries[k + 1];
    m_entries[--m_count] = CElRegEntry();
    return true;
}

int32_t CElRegistry::Execute(const CCFEntryParms* parms)
{
    ++m_busy;
    int32_t result = 0;
    for (uint32_t i = 0; i < m_count && result == 0; ++i) {
        CElRegEntry& entry = m_entries[i];
        if (entry.Procedure())
            result = entry.Procedure()(entry.Identity(), parms, &entry.Data());
    }
    --m_busy;
    return result;
}
