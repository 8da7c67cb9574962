// A callback list: running it calls each member's procedure in table order until one returns
// non-zero. Members may be added or removed while a run is in progress; a removal never makes the
// run pass over a member that is still in the list.
#pragma once

#include "framework/foundation/CFEntry.h"
#include "framework/foundation/CFEntryParms.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>

class CCmFunction : public CDynTable<CCFEntry> {
public:
    explicit CCmFunction(const CDynParms& parms = CDynParms(0, 8), CMemPool* pool = nullptr);
    CCmFunction(const CCmFunction& other);
    CCmFunction& operator=(const CCmFunction& other);
    ~CCmFunction() override;

    // Appends a copy; no check for an existing entry of the same identity.
    bool AddMember(const CCFEntry* entry);
    // entry must point into this list's table; false otherwise.
    bool RemoveMember(const CCFEntry* entry);
    bool RemoveAllMembers();
    bool RemoveAt(uint32_t index, uint32_t n = 1);

    CCFEntry* IdToEntry(intptr_t identity) const;
    CCFEntry* IdToEntry(intptr_t identity, uint32_t& index) const;
    // Three-way by identity.
    static int IdentitySortP(const CCFEntry& a, const CCFEntry& b);

    // The first non-zero procedure result, or 0.
    [[nodiscard]] int32_t Execute(const CCFEntryParms* parms);
    [[nodiscard]] int32_t ExecuteBackwards(const CCFEntryParms* parms);
    // Calls one entry's procedure; 0 when it has none.
    [[nodiscard]] static int32_t Execute(CCFEntry* entry, const CCFEntryParms* parms);

    bool Backwards() const { return m_backwards; }
    void SetBackwards(bool b) { m_backwards = b; }

protected:
    // Three-way by the first user word (the priority).
    static int PrioritySortP(const CCFEntry& a, const CCFEntry& b);

    // For lists kept in priority order: changes mark the order stale, and the sort waits until no
    // run is in progress.
    bool Subscribe_(intptr_t identity, CFProcedure procedure, int32_t priority);
    bool SubscriberPriority_(intptr_t identity, int32_t& priority) const;
    bool SetSubscriberPriority_(intptr_t identity, int32_t priority);
    void SortByPriorityIfPending_();
    bool PriorityUnsorted_() const { return m_priorityUnsorted; }
    void SetPriorityUnsorted_(bool unsorted) { m_priorityUnsorted = unsorted; }

private:
    // One run in progress; removals shift its index so the run neither repeats nor skips a member.
    struct SRun {
        int64_t index;
        bool backwards;
        SRun* outer;
    };
    [[nodiscard]] int32_t Run_(const CCFEntryParms* parms, bool backwards);

    bool m_backwards = false;
    bool m_priorityUnsorted = false;
    SRun* m_runs = nullptr;
};
