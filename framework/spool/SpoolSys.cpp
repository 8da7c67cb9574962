/*
 * Keeps the list of subscribers of one spool file and answers memory requests over it: purge until
 * a need is met, sum sizes, or write everything back. A request becomes a message that the list
 * hands to SSCFProc for each entry, with a pointer to a running counter; a nonzero answer ends the
 * walk. A system that joined the application's recovery list gets the same requests through
 * MRCFProc. Subscribers report touches and possible purges into m_marks, which lets RecoverMem
 * sort little and skip walks that would free nothing. Those marks are relied on only while
 * m_tracked holds; otherwise each recovery sorts by access and walks in full.
 */
#include "framework/spool/SpoolSys.h"

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/CmFile.h"
#include "framework/foundation/CmFunction.h"
#include "framework/foundation/Diagnostics.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/MemRecover.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/spool/Subscriber.h"

#include <algorithm>
#include <vector>

// One tick for all systems, so a failure in one also quiets reports from the others.
uint32_t CSpoolSys::s_lastFailureTick = 0;

CSpoolSys::CSpoolSys(CCmFile* storage, CMemPool* pool, const CDynParms& parms, ESortBy sortBy, bool join,
    CFProcedure proc, int32_t priority)
{
    Constructor_(storage, pool, parms, sortBy, join, proc, priority);
}

CSpoolSys::CSpoolSys(const CSpoolSys& other)
    : CBaseObject(other)
{
    Fatality_(__FILE__, __LINE__, "CSpoolSys: illegal copy constructor");
}

// Spool systems are never copied: the refusal ends the program.
// cppcheck-suppress operatorEqVarError
CSpoolSys& CSpoolSys::operator=(const CSpoolSys&)
{
    Fatality_(__FILE__, __LINE__, "CSpoolSys: illegal operator=()");
}

CSpoolSys::~CSpoolSys()
{
    Destructor_();
}

// Sets up the list and, with join, the registration for memory recovery. m_valid turns true only
// at the very end, so an early return leaves a system that IsValid refuses. Calling it on a valid
// system tears that one down first.
void CSpoolSys::Constructor_(CCmFile* storage, CMemPool* pool, const CDynParms& parms, ESortBy sortBy,
    bool join, CFProcedure proc, int32_t priority)
{
    Destructor_();
    m_unsorted = false;
    // Fresh marks have both flags set and name no block, so the first recovery does the whole
    // work.
    m_marks = CSpoolMem::SListMarks();
    m_tracked = true;
    m_valid = false;
    m_joined = false;
    m_sortBy = sortBy;
    m_pool = nullptr;
    m_storage = nullptr;
    m_subscribers = nullptr;
    if (!storage)
        return;
    m_pool = pool ? pool : CMemPool::Data();
    if (!storage->IsOpen())
        return;
    m_storage = storage;
    m_subscribers = nullptr;
    if (PoolCreate(m_subscribers, parms) != kErrNone || !m_subscribers->CDynTable<CCFEntry>::IsValid()) {
        // Destructor_ does nothing while m_valid is false, so each failing path has to free the
        // list itself. The null pointer then turns later requests into no-ops.
        delete m_subscribers;
        m_subscribers = nullptr;
        return;
    }
    if (join) {
        if (!CApplCore::appl_ || !CApplCore::IsValid()
            || !CApplCore::appl_->MemRecoverCF().SubscribeToMRCF(
                reinterpret_cast<intptr_t>(this), proc, priority)) {
            delete m_subscribers;
            m_subscribers = nullptr;
            return;
        }
        m_joined = true;
    }
    m_valid = true;
}

// Leaves the recovery list first, so that no request arrives while the subscriber list is being
// taken down. A second call finds m_valid false and returns.
void CSpoolSys::Destructor_()
{
    if (!m_valid)
        return;
    m_valid = false;
    if (m_joined && CApplCore::appl_ && CApplCore::IsValid())
        CApplCore::appl_->MemRecoverCF().RemoveFromMRCF(reinterpret_cast<intptr_t>(this));
    m_joined = false;
    // Needs the list, so it comes before the delete. Without it the subscribers would go on
    // writing through pointers into this object's m_marks.
    ForgetListMarks_();
    delete m_subscribers;
    m_subscribers = nullptr;
}

// Reads through each identity, so a subscriber must leave the list before it is destroyed. Marks
// that belong to another system are left alone.
void CSpoolSys::ForgetListMarks_()
{
    for (uint32_t i = 0; i < m_subscribers->Count(); ++i) {
        const auto* subscriber = reinterpret_cast<const CSubscriber*>(m_subscribers->Entries()[i].Identity());
        if (subscriber && subscriber->ListMarks() == &m_marks)
            subscriber->SetListMarks(nullptr);
    }
}

// Asks the file and the pool each time, since either may have become unusable after construction.
bool CSpoolSys::IsValid() const
{
    return m_valid && m_storage && m_storage->IsOpen() && m_pool && m_pool->IsValid();
}

void CSpoolSys::SetSortBy(ESortBy sortBy)
{
    m_sortBy = sortBy;
    m_unsorted = true;
    // Stale with no block named forces a full sort: moving one block to the end is right only for
    // a list already in access order.
    m_marks.orderStale = true;
    m_marks.touched = nullptr;
}

CCFEntry* CSpoolSys::SubToEntry(const CSubscriber* subscriber) const
{
    return m_subscribers ? m_subscribers->IdToEntry(reinterpret_cast<intptr_t>(subscriber)) : nullptr;
}

bool CSpoolSys::IsSSCFSubscriber(const CSubscriber* subscriber) const
{
    return SubToEntry(subscriber) != nullptr;
}

bool CSpoolSys::SubscribeToSSCF(const CSubscriber* subscriber, CFProcedure proc, int32_t priority)
{
    if (!m_subscribers)
        return false;
    const CCFEntry entry(reinterpret_cast<intptr_t>(subscriber), proc, priority);
    if (!m_subscribers->AddMember(&entry))
        return false;
    // AddMember says nothing about access order, and the new block may be purgeable at once, so
    // both kinds of shortcut are dropped.
    m_unsorted = true;
    m_marks.SetAll();
    // A second entry, or one that tells another system, is left to the whole work.
    if (!subscriber || proc != SSCFProc || subscriber->ListMarks())
        m_tracked = false;
    else
        subscriber->SetListMarks(&m_marks);
    return true;
}

bool CSpoolSys::RemoveFromSSCF(const CSubscriber* subscriber)
{
    const CCFEntry* entry = SubToEntry(subscriber);
    if (!entry || !m_subscribers->RemoveMember(entry))
        return false;
    // A removal keeps the order; the marks forget the subscriber with its last entry.
    if (m_marks.touched == subscriber)
        m_marks.touched = nullptr;
    if (m_marks.purgeable == subscriber)
        m_marks.purgeable = nullptr;
    // Looks the subscriber up again after the removal: if it was listed twice, the remaining entry
    // still needs the marks.
    if (subscriber && subscriber->ListMarks() == &m_marks && !SubToEntry(subscriber))
        subscriber->SetListMarks(nullptr);
    return true;
}

bool CSpoolSys::GetSSCFSubscriberPriority(const CSubscriber* subscriber, int32_t& priority) const
{
    const CCFEntry* entry = SubToEntry(subscriber);
    if (!entry)
        return false;
    // The entry's CmFunc0 word holds the priority. When the subscriber is not listed, priority is
    // left as it was.
    priority = int32_t(entry->CmFunc0());
    return true;
}

bool CSpoolSys::SetSSCFSubscriberPriority(const CSubscriber* subscriber, int32_t priority)
{
    CCFEntry* entry = SubToEntry(subscriber);
    if (!entry)
        return false;
    if (entry->CmFunc0() != priority) {
        entry->SetCmFunc0(priority);
        // The sort waits until the next RecoverMem by priority, so many changes cost one sort.
        m_unsorted = true;
    }
    return true;
}

int CSpoolSys::SubscriberSortP(const CCFEntry& a, const CCFEntry& b)
{
    // Two comparisons instead of a subtraction, whose result might not fit an int.
    return (a.Identity() > b.Identity()) - (a.Identity() < b.Identity());
}

int CSpoolSys::PrioritySortP(const CCFEntry& a, const CCFEntry& b)
{
    return (a.CmFunc0() > b.CmFunc0()) - (a.CmFunc0() < b.CmFunc0());
}

int CSpoolSys::AccessTimeSortP(const CCFEntry& a, const CCFEntry& b)
{
    const uint32_t x = reinterpret_cast<const CSubscriber*>(a.Identity())->MostRecentAccess();
    const uint32_t y = reinterpret_cast<const CSubscriber*>(b.Identity())->MostRecentAccess();
    return (x > y) - (x < y);
}

// As a stable sort by AccessTimeSortP would. Since the last order only the blocks touched or added
// are out of place: the rest, a run whose stamps never rise going back from the end, stays. Each
// block outside that run is newer than every block of the run before it, so the list changes only
// from the first of them on: that tail is set aside and merged anew with the blocks that moved,
// sorted by stamp. Ties go by place, so the result is the stable order.
void CSpoolSys::SortByAccess_()
{
    const uint32_t count = m_subscribers->Count();
    CCFEntry* entries = m_subscribers->Entries();
    // Access stamp above, place below: distinct keys in the stable order.
    const auto key = [](const CCFEntry& entry, uint32_t place) {
        // Stamp 2 at place 3 gives 2 * 2^32 + 3. Casting a key to 32 bits gets the place back.
        return uint64_t(reinterpret_cast<const CSubscriber*>(entry.Identity())->MostRecentAccess()) << 32
            | place;
    };
    m_moved.clear();
    m_movedPlaces.clear();
    uint32_t least = UINT32_MAX;
    for (uint32_t i = count; i-- > 0;) {
        const uint64_t k = key(entries[i], i);
        // Equal stamps stay in the run, since their places already order them. With stamps 1, 9,
        // 4, 6 the scan from the end keeps 6, 4 and 1 and moves only the 9 at place 1.
        if (uint32_t(k >> 32) <= least) {
            least = uint32_t(k >> 32);
        } else {
            m_moved.push_back(k);
            m_movedPlaces.push_back(i);
        }
    }
    if (m_moved.empty())
        return;
    std::sort(m_moved.begin(), m_moved.end());
    // The places came from the end: the first moved block is the last one found.
    const uint32_t first = m_movedPlaces.back();
    // The merge overwrites entries from first on, so it reads from this copy, where place p is
    // found at p - first.
    m_tail.assign(entries + first, entries + count);
    uint32_t to = first;
    size_t next = 0;
    for (uint32_t i = first; i < count; ++i) {
        // m_movedPlaces runs downwards, so its back is the next moved place going up. Moved blocks
        // are skipped here and come in through m_moved. For 1, 9, 4, 6 the tail 9, 4, 6 is written
        // back as 4, 6 and then 9, giving 1, 4, 6, 9.
        if (!m_movedPlaces.empty() && m_movedPlaces.back() == i) {
            m_movedPlaces.pop_back();
            continue;
        }
        const uint64_t k = key(m_tail[i - first], i);
        for (; next < m_moved.size() && m_moved[next] < k; ++next)
            entries[to++] = m_tail[uint32_t(m_moved[next]) - first];
        entries[to++] = m_tail[i - first];
    }
    // Moved blocks newer than everything that stayed go last.
    for (; next < m_moved.size(); ++next)
        entries[to++] = m_tail[uint32_t(m_moved[next]) - first];
}

uint32_t CSpoolSys::FindFromEnd_(const CSpoolMem* block) const
{
    // Entries store the CSubscriber pointer as a number, so the block is cast to that type before
    // the comparison; the base pointer need not have the same value.
    const intptr_t identity = reinterpret_cast<intptr_t>(static_cast<const CSubscriber*>(block));
    const CCFEntry* entries = m_subscribers->Entries();
    uint32_t place = m_subscribers->Count();
    while (place-- > 0) {
        if (entries[place].Identity() == identity)
            return place;
    }
    // place has wrapped below zero by now, so the count is read again; callers take it to mean not
    // found.
    return m_subscribers->Count();
}

// The list was in order and one block was touched since: as the newest it goes last, the rest keep
// their places. False when the block is not the newest (the clock wrapped) or not listed.
bool CSpoolSys::MoveNewestToEnd_(const CSpoolMem* block)
{
    const uint32_t count = m_subscribers->Count();
    const uint32_t place = FindFromEnd_(block);
    if (place >= count)
        return false;
    CCFEntry* entries = m_subscribers->Entries();
    // The entry to compare with: the last one, or the one before when the block is already last.
    // For a lone block the value wraps, but the next test keeps it from being used.
    const uint32_t last = place + 1 < count ? count - 1 : place - 1;
    if (place + 1 < count || place > 0) {
        const auto* other = reinterpret_cast<const CSubscriber*>(entries[last].Identity());
        if (block->MostRecentAccess() < other->MostRecentAccess()
            || (place + 1 < count && block->MostRecentAccess() == other->MostRecentAccess()))
            return false;
    }
    const CCFEntry moved = entries[place];
    // Shifts the later entries down by one. Stamps 3, 9, 5 with the 9 just touched become 3, 5, 9.
    std::copy(entries + place + 1, entries + count, entries + place);
    entries[count - 1] = moved;
    return true;
}

void CSpoolSys::Run_(EMessage message, size_t& counter)
{
    if (!m_subscribers)
        return;
    const CCFEntryParms parms(0, message, reinterpret_cast<intptr_t>(&counter));
    static_cast<void>(m_subscribers->Execute(&parms));
}

// need falls by the size of each purged block and stays above zero when too little could be freed.
// The answer is true either way, so callers must look at need.
bool CSpoolSys::RecoverMem(size_t& need)
{
    if (need == 0 || !m_subscribers)
        return true;
    // A list being run cannot be reordered under its walker.
    if (m_subscribers->ScanDepth() == 0) {
        // While the list is being run the marks stay stale, and the next recovery outside a run
        // does the sorting.
        if (m_sortBy == kSortByAccess) {
            // Unless a stamp changed or a subscriber came, the list is still in order.
            if (m_marks.orderStale || !m_tracked) {
                const CSpoolMem* touched = m_tracked ? m_marks.touched : nullptr;
                m_marks.orderStale = false;
                m_marks.touched = nullptr;
                if (!touched || !MoveNewestToEnd_(touched))
                    SortByAccess_();
            }
        } else if (m_sortBy == kSortByPriority && m_unsorted) {
            m_subscribers->Sort(PrioritySortP);
            m_unsorted = false;
        }
    }
    // A walk to the end of the list left nothing purgeable: until a subscriber tells otherwise,
    // another would purge nothing.
    if (m_tracked && !m_marks.mayPurge)
        return true;
    const CSpoolMem* purgeable = m_tracked ? m_marks.purgeable : nullptr;
    // Cleared before the walk, not after: a block whose purge fails sets the mark again from
    // within SSCFProc, and that must last until the next call.
    m_marks.mayPurge = false;
    m_marks.purgeable = nullptr;
    const CCFEntryParms parms(0, kMsgRecover, reinterpret_cast<intptr_t>(&need));
    // One block became purgeable since such a walk: a walk would purge that one alone.
    if (purgeable) {
        const uint32_t place = FindFromEnd_(purgeable);
        if (place < m_subscribers->Count())
            static_cast<void>(CCmFunction::Execute(&m_subscribers->Entries()[place], &parms));
        return true;
    }
    // A nonzero answer means the walk stopped once the need was met. The blocks after that point
    // were not visited and may still be purgeable.
    if (m_subscribers->Execute(&parms) != 0)
        m_marks.SetAll();
    return true;
}

bool CSpoolSys::RecoverAllMem(size_t& freed)
{
    size_t need = SIZE_MAX;
    RecoverMem(need);
    // need counts down from SIZE_MAX, so its complement is the amount purged: after 4096 bytes
    // need is SIZE_MAX - 4096 and ~need is 4096.
    freed = ~need;
    return true;
}

bool CSpoolSys::RecoverableMem(size_t& bytes)
{
    bytes = 0;
    Run_(kMsgRecoverable, bytes);
    return true;
}

bool CSpoolSys::UsedMem(size_t& bytes)
{
    bytes = 0;
    Run_(kMsgUsed, bytes);
    return true;
}

bool CSpoolSys::UsedLogicalMem(size_t& bytes)
{
    bytes = 0;
    Run_(kMsgUsedLogical, bytes);
    return true;
}

bool CSpoolSys::WriteAll()
{
    if (!m_subscribers)
        return true;
    size_t unused = 0;
    const CCFEntryParms parms(0, kMsgWriteAll, reinterpret_cast<intptr_t>(&unused));
    // SSCFProc answers 1 at the first block that cannot be written, which ends the walk, so later
    // blocks may still hold changed data.
    return m_subscribers->Execute(&parms) == 0;
}

void CSpoolSys::ReportFailure_(int32_t code, const CSpoolSys* writing)
{
    const uint32_t now = CTimer::Ticks();
    // The unsigned difference stays right when the tick count wraps.
    if (now - s_lastFailureTick >= kReportInterval) {
        if (writing != nullptr)
            TellWriteFailure(writing, code);
        else if (CApplCore::appl_)
            CApplCore::appl_->Tell(code);
    }
    // Updated for silent failures too, so a steady stream is told once; the next report needs a
    // pause of at least kReportInterval since the last failure.
    s_lastFailureTick = now;
}

void CSpoolSys::TellWriteFailure(const CSpoolSys* system, int32_t code)
{
    if (!CApplCore::appl_)
        return;
    // File-system codes are negative.
    const CCmFile* storage = system != nullptr ? system->Storage() : nullptr;
    if (code < 0 && storage != nullptr && !storage->FileSpec().IsEmpty())
        CApplCore::appl_->TellWriteFailure(code, storage->FileSpec().Name(), storage->IsScratch());
    else
        CApplCore::appl_->Tell(code);
}

int32_t CSpoolSys::SSCFProc(intptr_t identity, const CCFEntryParms* parms, CCFEntryData*)
{
    auto* subscriber = reinterpret_cast<CSubscriber*>(identity);
    if (!subscriber || !parms)
        return 0;
    auto* counter = reinterpret_cast<size_t*>(parms->Par0());
    switch (parms->Value()) {
    case kMsgRecover:
        if (!counter || !subscriber->CanBePurged())
            return 0;
        if (subscriber->Purge()) {
            *counter -= std::min<size_t>(subscriber->Size(), *counter);
            return *counter == 0 ? 1 : 0;
        }
        // Still purgeable: the next recovery tries again.
        subscriber->MarkPurgeable();
        if (PelixReportError_(subscriber->SmResult()))
            ReportFailure_(kErrMemory);
        return 0;
    case kMsgRecoverable:
        if (counter && subscriber->CanBePurged())
            *counter += subscriber->Size();
        return 0;
    case kMsgUsed:
        if (counter && subscriber->IsAllocated())
            *counter += subscriber->Size();
        return 0;
    case kMsgUsedLogical:
        if (counter)
            *counter += subscriber->Size();
        return 0;
    case kMsgWriteAll:
        if (subscriber->Write())
            return 0;
        if (PelixReportError_(subscriber->SmResult()))
            ReportFailure_(subscriber->SmResult(), subscriber->SystemPhy());
        return 1;
    default:
        return 0;
    }
}

int32_t CSpoolSys::MRCFProc(intptr_t identity, const CCFEntryParms* parms, CCFEntryData*)
{
    auto* system = reinterpret_cast<CSpoolSys*>(identity);
    if (!system || !parms)
        return 0;
    // The counter belongs to the whole recovery run and may already hold amounts from other
    // members.
    auto* counter = reinterpret_cast<size_t*>(parms->Par0());
    if (!counter)
        return 0;
    size_t local = 0;
    switch (parms->Value()) {
    case kMsgRecover:
        // Works on the shared counter directly, so the next member is asked only for what is still
        // needed, and 1 ends the run when nothing is.
        system->RecoverMem(*counter);
        return *counter == 0 ? 1 : 0;
    case kMsgRecoverable:
        // The sums go into local because these methods start by setting their argument to 0. With
        // 300 already counted and 200 here, the counter ends at 500 instead of 200.
        system->RecoverableMem(local);
        break;
    case kMsgUsed:
        system->UsedMem(local);
        break;
    case kMsgUsedLogical:
        system->UsedLogicalMem(local);
        break;
    default:
        return 0;
    }
    *counter += local;
    return 0;
}
