#include "framework/spool/SpoolSys.h"

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/CmFile.h"
#include "framework/foundation/CmFunction.h"
#include "framework/foundation/Diagnostics.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/MemRecover.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/spool/Subscriber.h"

#include <algorithm>
#include <vector>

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

void CSpoolSys::Constructor_(CCmFile* storage, CMemPool* pool, const CDynParms& parms, ESortBy sortBy,
    bool join, CFProcedure proc, int32_t priority)
{
    Destructor_();
    m_unsorted = false;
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
    m_subscribers = new CCmFunction(parms);
    if (!m_subscribers || !m_subscribers->CDynTable<CCFEntry>::IsValid()) {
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

void CSpoolSys::Destructor_()
{
    if (!m_valid)
        return;
    m_valid = false;
    if (m_joined && CApplCore::appl_ && CApplCore::IsValid())
        CApplCore::appl_->MemRecoverCF().RemoveFromMRCF(reinterpret_cast<intptr_t>(this));
    m_joined = false;
    delete m_subscribers;
    m_subscribers = nullptr;
}

bool CSpoolSys::IsValid() const
{
    return m_valid && m_storage && m_storage->IsOpen() && m_pool && m_pool->IsValid();
}

void CSpoolSys::SetSortBy(ESortBy sortBy)
{
    m_sortBy = sortBy;
    m_unsorted = true;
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
    m_unsorted = true;
    return true;
}

bool CSpoolSys::RemoveFromSSCF(const CSubscriber* subscriber)
{
    const CCFEntry* entry = SubToEntry(subscriber);
    return entry && m_subscribers->RemoveMember(entry);
}

bool CSpoolSys::GetSSCFSubscriberPriority(const CSubscriber* subscriber, int32_t& priority) const
{
    const CCFEntry* entry = SubToEntry(subscriber);
    if (!entry)
        return false;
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
        m_unsorted = true;
    }
    return true;
}

int CSpoolSys::SubscriberSortP(const CCFEntry& a, const CCFEntry& b)
{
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

// As a stable sort by AccessTimeSortP would. Recovery runs on every allocation once the pool is
// full, over every block of the system, and since the last run only the blocks touched or added
// are out of place: the rest, an ordered run found from the end, stays, those few are sorted and
// merged in. Ties go by place, so the result is the stable order.
void CSpoolSys::SortByAccess_()
{
    const uint32_t count = m_subscribers->Count();
    CCFEntry* entries = m_subscribers->Entries();
    // Access stamp above, place below: distinct keys in the stable order.
    const auto key = [entries](uint32_t i) {
        const CSubscriber* subscriber = reinterpret_cast<const CSubscriber*>(entries[i].Identity());
        return uint64_t(subscriber->MostRecentAccess()) << 32 | i;
    };
    std::vector<uint64_t> kept;
    std::vector<uint64_t> moved;
    kept.reserve(count);
    uint64_t least = UINT64_MAX;
    for (uint32_t i = count; i-- > 0;) {
        const uint64_t k = key(i);
        if ((k >> 32) <= (least >> 32)) {
            kept.push_back(k);
            least = k;
        } else {
            moved.push_back(k);
        }
    }
    if (moved.empty())
        return;
    std::reverse(kept.begin(), kept.end());
    std::sort(moved.begin(), moved.end());
    std::vector<uint64_t> order(count);
    std::merge(kept.begin(), kept.end(), moved.begin(), moved.end(), order.begin());
    std::vector<CCFEntry> sorted;
    sorted.reserve(count);
    for (const uint64_t k : order)
        sorted.push_back(entries[uint32_t(k)]);
    std::copy(sorted.begin(), sorted.end(), entries);
}

void CSpoolSys::Run_(EMessage message, size_t& counter)
{
    if (!m_subscribers)
        return;
    const CCFEntryParms parms(0, message, reinterpret_cast<intptr_t>(&counter));
    m_subscribers->Execute(&parms);
}

bool CSpoolSys::RecoverMem(size_t& need)
{
    if (need == 0 || !m_subscribers)
        return true;
    // A list being run cannot be reordered under its walker.
    if (m_subscribers->ScanDepth() == 0) {
        if (m_sortBy == kSortByAccess) {
            SortByAccess_();
        } else if (m_sortBy == kSortByPriority && m_unsorted) {
            m_subscribers->Sort(PrioritySortP);
            m_unsorted = false;
        }
    }
    Run_(kMsgRecover, need);
    return true;
}

bool CSpoolSys::RecoverAllMem(size_t& freed)
{
    size_t need = SIZE_MAX;
    RecoverMem(need);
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
    return m_subscribers->Execute(&parms) == 0;
}

void CSpoolSys::ReportFailure_(int32_t code)
{
    const uint32_t now = CTimer::Ticks();
    if (now - s_lastFailureTick >= kReportInterval && CApplCore::appl_)
        CApplCore::appl_->Tell(code);
    s_lastFailureTick = now;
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
            ReportFailure_(subscriber->SmResult());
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
    auto* counter = reinterpret_cast<size_t*>(parms->Par0());
    if (!counter)
        return 0;
    size_t local = 0;
    switch (parms->Value()) {
    case kMsgRecover:
        system->RecoverMem(*counter);
        return *counter == 0 ? 1 : 0;
    case kMsgRecoverable:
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
