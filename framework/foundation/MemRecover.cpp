#include "framework/foundation/MemRecover.h"

#include "framework/foundation/MemPool.h"

#include <cstdint>

CMemRecover::CMemRecover(CMemPool* target, const CDynParms& parms, CMemPool* pool)
    : CCmFunction(parms, pool)
    , m_target(target)
    , m_targetIsProcessPool(target && target == CMemPool::Data())
{
    if (CDynTable<CCFEntry>::IsValid() && m_target) {
        m_target->SetRecoveryProc(MemPoolRecv);
        m_target->SetRecoveryProcUserData(reinterpret_cast<intptr_t>(this));
        m_bound = true;
    }
}

CMemRecover::~CMemRecover()
{
    if (!m_bound || (m_targetIsProcessPool && CMemPool::Data() != m_target) || !m_target->IsValid())
        return;
    if (m_target->RecoveryProcUserData() == reinterpret_cast<intptr_t>(this)) {
        m_target->SetRecoveryProc(nullptr);
        m_target->SetRecoveryProcUserData(0);
    }
}

bool CMemRecover::IsValid() const
{
    return CDynTable<CCFEntry>::IsValid() && m_target && m_target->IsValid();
}

bool CMemRecover::SubscribeToMRCF(intptr_t identity, CFProcedure procedure, int32_t priority)
{
    const CCFEntry entry(identity, procedure, priority);
    if (!AddMember(&entry))
        return false;
    m_unsorted = true;
    return true;
}

bool CMemRecover::RemoveFromMRCF(intptr_t identity)
{
    return RemoveMember(IdToEntry(identity));
}

bool CMemRecover::IsMRCFSubscriber(intptr_t identity) const
{
    return IdToEntry(identity) != nullptr;
}

bool CMemRecover::GetMRCFSubscriberPriority(intptr_t identity, int32_t& priority) const
{
    const CCFEntry* entry = IdToEntry(identity);
    if (!entry)
        return false;
    priority = int32_t(entry->CmFunc0());
    return true;
}

bool CMemRecover::SetMRCFSubscriberPriority(intptr_t identity, int32_t priority)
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

void CMemRecover::Ask_(EQuestion question, size_t& counter)
{
    if (m_unsorted && ScanDepth() == 0) {
        Sort(PrioritySortP);
        m_unsorted = false;
    }
    const CCFEntryParms parms(0, question, reinterpret_cast<intptr_t>(&counter));
    Execute(&parms);
}

bool CMemRecover::RecoverMem(size_t& need)
{
    if (need != 0)
        Ask_(eRecover, need);
    return true;
}

bool CMemRecover::RecoverAllMem(size_t& result)
{
    size_t counter = SIZE_MAX;
    Ask_(eRecover, counter);
    result = SIZE_MAX - counter;
    return true;
}

bool CMemRecover::RecoverableMem(size_t& result)
{
    result = 0;
    Ask_(eRecoverable, result);
    return true;
}

bool CMemRecover::UsedMem(size_t& result)
{
    result = 0;
    Ask_(eUsed, result);
    return true;
}

bool CMemRecover::UsedLogicalMem(size_t& result)
{
    result = 0;
    Ask_(eUsedLogical, result);
    return true;
}

void CMemRecover::MemPoolRecv(size_t& need, char*, intptr_t userData)
{
    if (auto* list = reinterpret_cast<CMemRecover*>(userData))
        list->RecoverMem(need);
}
