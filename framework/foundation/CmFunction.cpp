/*
 * Keeps a table of callback entries and calls them front to back or back to front until one
 * returns non-zero. Each run links a record of its position into m_runs, and RemoveAt walks that
 * chain to shift the positions, which is why RemoveMember and RemoveAllMembers also remove through
 * it. Subscribing or changing a priority only sets m_priorityUnsorted. Run_ does not sort by
 * itself, so a list kept in priority order has to call SortByPriorityIfPending_ before it runs.
 */
#include "framework/foundation/CmFunction.h"

CCmFunction::CCmFunction(const CDynParms& parms, CMemPool* pool)
    : CDynTable<CCFEntry>(parms, pool)
{
}

// m_runs is left null in the copy, because its records belong to runs over the other list.
CCmFunction::CCmFunction(const CCmFunction& other)
    : CDynTable<CCFEntry>(other)
    , m_priorityUnsorted(other.m_priorityUnsorted)
{
}

CCmFunction& CCmFunction::operator=(const CCmFunction& other)
{
    if (this != &other) {
        // Removing first moves runs in progress off the old members: a forward run is set to -1,
        // so its next step lands on index 0 of the assigned table.
        RemoveAllMembers();
        CDynTable<CCFEntry>::operator=(other);
        m_priorityUnsorted = other.m_priorityUnsorted;
    }
    return *this;
}

CCmFunction::~CCmFunction() = default;

bool CCmFunction::AddMember(const CCFEntry* entry)
{
    return entry && Append(entry, 1);
}

bool CCmFunction::RemoveMember(const CCFEntry* entry)
{
    const CCFEntry* first = Entries();
    if (!entry || Count() == 0 || entry < first || entry >= first + Count())
        return false;
    return RemoveAt(uint32_t(entry - first), 1);
}

bool CCmFunction::RemoveAllMembers()
{
    return Count() == 0 || RemoveAt(0, Count());
}

bool CCmFunction::RemoveAt(uint32_t index, uint32_t n)
{
    if (index >= Count())
        return false;
    const int64_t removed = std::min<int64_t>(n, Count() - index);
    // Entries behind the removed ones move down: every run past them follows, so its next step
    // lands on the member that moved into place. A run on a removed member steps on from there.
    for (SRun* run = m_runs; run; run = run->outer) {
        // A run at 5 goes to 3 when two entries are removed from index 1, and its member now lies
        // there too.
        if (run->index >= index + removed)
            run->index -= removed;
        else if (run->index >= index)
            run->index = run->backwards ? index : int64_t(index) - 1;
    }
    return CDynTable<CCFEntry>::RemoveAt(index, n);
}

CCFEntry* CCmFunction::IdToEntry(intptr_t identity) const
{
    uint32_t index = 0;
    return IdToEntry(identity, index);
}

CCFEntry* CCmFunction::IdToEntry(intptr_t identity, uint32_t& index) const
{
    // The first match wins when an identity was added twice; index stays untouched when there is
    // none.
    for (uint32_t i = 0; i < Count(); ++i)
        if ((*this)[i].Identity() == identity) {
            index = i;
            return &(*this)[i];
        }
    return nullptr;
}

int CCmFunction::IdentitySortP(const CCFEntry& a, const CCFEntry& b)
{
    return (a.Identity() > b.Identity()) - (a.Identity() < b.Identity());
}

int CCmFunction::PrioritySortP(const CCFEntry& a, const CCFEntry& b)
{
    // Subtracting two comparisons gives -1, 0 or 1 and cannot overflow, as subtracting the
    // priorities could.
    return (a.CmFunc0() > b.CmFunc0()) - (a.CmFunc0() < b.CmFunc0());
}

bool CCmFunction::Subscribe_(intptr_t identity, CFProcedure procedure, int32_t priority)
{
    const CCFEntry entry(identity, procedure, priority);
    if (!AddMember(&entry))
        return false;
    m_priorityUnsorted = true;
    return true;
}

bool CCmFunction::SubscriberPriority_(intptr_t identity, int32_t& priority) const
{
    const CCFEntry* entry = IdToEntry(identity);
    if (!entry)
        return false;
    priority = int32_t(entry->CmFunc0());
    return true;
}

bool CCmFunction::SetSubscriberPriority_(intptr_t identity, int32_t priority)
{
    CCFEntry* entry = IdToEntry(identity);
    if (!entry)
        return false;
    if (entry->CmFunc0() != priority) {
        entry->SetCmFunc0(priority);
        m_priorityUnsorted = true;
    }
    return true;
}

void CCmFunction::SortByPriorityIfPending_()
{
    // A run in progress keeps its order; the sort waits for the next run.
    if (!m_priorityUnsorted || ScanDepth() != 0)
        return;
    Sort(PrioritySortP);
    m_priorityUnsorted = false;
}

int32_t CCmFunction::Execute(CCFEntry* entry, const CCFEntryParms* parms)
{
    // The 0 lets Run_ go on past an entry without a procedure.
    if (!entry || !entry->Procedure())
        return 0;
    return entry->Procedure()(entry->Identity(), parms, &entry->Data());
}

int32_t CCmFunction::Execute(const CCFEntryParms* parms)
{
    return Run_(parms, false);
}

int32_t CCmFunction::ExecuteBackwards(const CCFEntryParms* parms)
{
    return Run_(parms, true);
}

int32_t CCmFunction::Run_(const CCFEntryParms* parms, bool backwards)
{
    if (Count() == 0)
        return 0;
    RaiseScanDepth_();
    const bool wasBackwards = m_backwards;
    m_backwards = backwards;
    // The record lives in this stack frame and must be unlinked before returning; a procedure that
    // runs the list again links its own in front. The index is signed so that a backwards run can
    // end at -1.
    SRun run {backwards ? int64_t(Count()) - 1 : 0, backwards, m_runs};
    m_runs = &run;
    int32_t result = 0;
    // The count is read afresh at every step: members appended during the run are reached.
    for (; run.index >= 0 && run.index < int64_t(Count()); run.index += backwards ? -1 : 1) {
        CCFEntry& entry = (*this)[uint32_t(run.index)];
        result = Execute(&entry, parms);
        if (result != 0)
            break;
    }
    m_runs = run.outer;
    m_backwards = wasBackwards;
    LowerScanDepth_();
    return result;
}
