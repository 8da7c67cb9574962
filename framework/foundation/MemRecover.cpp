/*
 * Connects a list of prioritised subscribers to a pool's recovery hook. The pool calls
 * MemPoolRecv, which finds the list through the user data and hands the caller's counter to
 * RecoverMem. Recover runs and queries alike go through Ask_, where members alter one counter by
 * its address, so that counter, not the return value, carries the answer. Construction installs
 * the hook and destruction withdraws it.
 */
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
    // The process pool may already be gone, so its pointer is compared with the current one before
    // IsValid reads through it.
    if (!m_bound || (m_targetIsProcessPool && CMemPool::Data() != m_target) || !m_target->IsValid())
        return;
    // If another list has since bound itself to the same pool, the user data is no longer this one
    // and that hook must stay.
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
    return Subscribe_(identity, procedure, priority);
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
    return SubscriberPriority_(identity, priority);
}

bool CMemRecover::SetMRCFSubscriberPriority(intptr_t identity, int32_t priority)
{
    return SetSubscriberPriority_(identity, priority);
}

void CMemRecover::Ask_(EQuestion question, size_t& counter)
{
    SortByPriorityIfPending_();
    const CCFEntryParms parms(0, question, reinterpret_cast<intptr_t>(&counter));
    static_cast<void>(Execute(&parms));
}

bool CMemRecover::RecoverMem(size_t& need)
{
    if (need != 0)
        Ask_(eRecover, need);
    return true;
}

bool CMemRecover::RecoverAllMem(size_t& result)
{
    // Starting from the largest value keeps the need above zero; if members free 4096 and 1024
    // bytes, the subtraction below gives 5120.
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
