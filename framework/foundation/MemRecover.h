// The memory-recovery list: while it lives it is its target pool's recovery procedure, and a
// recover run asks its members, in priority order, to free bytes until the need is met.
// The target pool must outlive the list, unless it is the process-wide pool.
#pragma once

#include "framework/foundation/CmFunction.h"

#include <cstddef>
#include <cstdint>

class CMemRecover : public CCmFunction {
public:
    // Value of a run's parameters. Par0 holds the address of a size_t counter: in a recover run the
    // bytes still needed (each member lowers it by what it freed and returns non-zero once it is 0);
    // in the other runs each member adds its figure and returns 0.
    enum EQuestion : intptr_t { eRecover = 0, eRecoverable = 1, eUsed = 2, eUsedLogical = 3 };

    CMemRecover(CMemPool* target, const CDynParms& parms = CDynParms(32, 16), CMemPool* pool = nullptr);
    ~CMemRecover() override;

    CMemPool* TargetPool() const { return m_target; }
    bool IsValid() const;

    bool SubscribeToMRCF(intptr_t identity, CFProcedure procedure, int32_t priority);
    bool RemoveFromMRCF(intptr_t identity);
    bool IsMRCFSubscriber(intptr_t identity) const;
    bool GetMRCFSubscriberPriority(intptr_t identity, int32_t& priority) const;
    bool SetMRCFSubscriberPriority(intptr_t identity, int32_t priority);
    CCFEntry* MRCFIdToEntry(intptr_t identity) const { return IdToEntry(identity); }

    bool RecoverMem(size_t& need);
    // Asks for everything; result is the bytes freed.
    bool RecoverAllMem(size_t& result);
    bool RecoverableMem(size_t& result);
    bool UsedMem(size_t& result);
    bool UsedLogicalMem(size_t& result);

    // The pool's recovery procedure; userData is the list.
    static void MemPoolRecv(size_t& need, char* block, intptr_t userData);

    bool MRCFUnsorted() const { return PriorityUnsorted_(); }
    void SetMRCFSorted() { SetPriorityUnsorted_(false); }
    void SetMRCFUnsorted() { SetPriorityUnsorted_(true); }

    using CCmFunction::PrioritySortP;

private:
    void Ask_(EQuestion question, size_t& counter);

    CMemPool* m_target = nullptr;
    bool m_targetIsProcessPool = false;
    bool m_bound = false;
};
