// The owner side of spool memory: a pool, a composite file and the list of its subscribers. As a
// member of the application's memory-recovery list it answers pool shortage by purging unheld
// subscribers, least recently held first (or by priority), until the need is met. Main thread only.
#pragma once

#include "framework/foundation/BaseObject.h"
#include "framework/foundation/CFEntry.h"
#include "framework/foundation/DynParms.h"
#include "framework/spool/SpoolMem.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CCFEntryParms;
class CCmFile;
class CCmFunction;
class CMemPool;
class CSubscriber;
class CSuParms;

class CSpoolSys : public CBaseObject {
public:
    // Order of the subscriber list at a recovery: any other value keeps the order of subscription.
    enum ESortBy : int32_t { kSortByAccess = 0, kSortByPriority = 1, kSortNone = 2 };
    enum ESystemId : int32_t { kDiscardEnv = 0, kSpoolEnv = 1, kResourceEnv = 2 };
    // Value of the list parameters; Par0 is the address of a size_t.
    enum EMessage : intptr_t {
        kMsgRecover = 0,
        kMsgRecoverable = 1,
        kMsgUsed = 2,
        kMsgUsedLogical = 3,
        kMsgWriteAll = 1003
    };
    static constexpr int32_t kDefaultRecoveryPriority = 0x3FFFFFFF;
    // Reportable spool failures are told at most once per this many ticks (1/60 s).
    static constexpr uint32_t kReportInterval = 180;

    // A null storage leaves the system invalid (derived classes run Constructor_ later). A null pool
    // means CMemPool::Data. join: enter the application's memory-recovery list with proc and priority.
    CSpoolSys(CCmFile* storage, CMemPool* pool, const CDynParms& parms, ESortBy sortBy, bool join,
        CFProcedure proc, int32_t priority);
    CSpoolSys(const CSpoolSys& other);
    CSpoolSys& operator=(const CSpoolSys& other);
    ~CSpoolSys() override;

    bool IsValid() const;
    static CFProcedure DefaultMRCF() { return MRCFProc; }

    virtual ESortBy SortBy() const { return m_sortBy; }
    virtual void SetSortBy(ESortBy sortBy);
    // The re-sort mark: set when the priority order is stale. SetSorted sets it, SetUnsorted clears it.
    virtual void SetUnsorted() { m_unsorted = false; }
    virtual void SetSorted() { m_unsorted = true; }
    virtual bool Unsorted() const { return m_unsorted; }

    virtual bool IsSSCFSubscriber(const CSubscriber* subscriber) const;
    // Appends an entry even when the subscriber has one already.
    virtual bool SubscribeToSSCF(const CSubscriber* subscriber, CFProcedure proc, int32_t priority);
    virtual bool RemoveFromSSCF(const CSubscriber* subscriber);
    virtual bool GetSSCFSubscriberPriority(const CSubscriber* subscriber, int32_t& priority) const;
    virtual bool SetSSCFSubscriberPriority(const CSubscriber* subscriber, int32_t priority);

    virtual ESystemId Identify() const = 0;
    virtual bool Subscribe(CSubscriber* subscriber, const CSuParms& parms) = 0;
    virtual bool Unsubscribe(CSubscriber* subscriber) = 0;

    // need: bytes still wanted, lowered by what was freed.
    virtual bool RecoverMem(size_t& need);
    virtual bool RecoverAllMem(size_t& freed);
    virtual bool RecoverableMem(size_t& bytes);
    virtual bool UsedMem(size_t& bytes);
    virtual bool UsedLogicalMem(size_t& bytes);
    // False when a changed subscriber could not be written; those after it stay changed.
    virtual bool WriteAll();

    virtual CMemPool* Pool() const { return m_pool; }
    virtual CCmFile* Storage() const { return m_storage; }
    virtual CCmFunction* SubscribersCF() const { return m_subscribers; }

    // Tells a failed write of a block of system (none: unknown) through the application: a file
    // error names the system's storage (the spool's own are scratch files); any other code is told
    // as it is.
    static void TellWriteFailure(const CSpoolSys* system, int32_t code);

    // The default subscriber callback; identity is the subscriber.
    [[nodiscard]] static int32_t SSCFProc(
        intptr_t subscriber, const CCFEntryParms* parms, CCFEntryData* data);

protected:
    void Constructor_(CCmFile* storage, CMemPool* pool, const CDynParms& parms, ESortBy sortBy, bool join,
        CFProcedure proc, int32_t priority);
    void Destructor_();

    // The system's answer to the memory-recovery list; identity is the system.
    [[nodiscard]] static int32_t MRCFProc(intptr_t system, const CCFEntryParms* parms, CCFEntryData* data);
    static int SubscriberSortP(const CCFEntry& a, const CCFEntry& b);
    static int PrioritySortP(const CCFEntry& a, const CCFEntry& b);
    static int AccessTimeSortP(const CCFEntry& a, const CCFEntry& b);
    CCFEntry* SubToEntry(const CSubscriber* subscriber) const;

    // Tells code through the application at most once per kReportInterval ticks across all systems;
    // every call counts as the latest reportable failure. A write failure names its system.
    static void ReportFailure_(int32_t code, const CSpoolSys* writing = nullptr);

private:
    void Run_(EMessage message, size_t& counter);
    void SortByAccess_();
    bool MoveNewestToEnd_(const CSpoolMem* block);
    // The place of the block's last entry, or the count when it has none.
    uint32_t FindFromEnd_(const CSpoolMem* block) const;
    // Lets go of the marks of the subscribers that point at this system.
    void ForgetListMarks_();

    static uint32_t s_lastFailureTick;

    CMemPool* m_pool = nullptr;
    CCmFile* m_storage = nullptr;
    CCmFunction* m_subscribers = nullptr;
    ESortBy m_sortBy = kSortByAccess;
    bool m_unsorted = false;
    // What the subscribers listed here tell: the list may have left the order by access (a
    // subscriber was added, or one had its stamp changed), or one may have become purgeable since a
    // recovery walk that left none. The recovery orders the list only in the first case and walks
    // it only in the second.
    CSpoolMem::SListMarks m_marks;
    // False once a subscriber listed here tells another system, or has a procedure of its own: from
    // then on every recovery orders and walks the whole list.
    bool m_tracked = true;
    // Room for SortByAccess_, kept from one recovery to the next: the keys and places of the blocks
    // that move and the tail of the list they move in.
    std::vector<uint64_t> m_moved;
    std::vector<uint32_t> m_movedPlaces;
    std::vector<CCFEntry> m_tail;
    bool m_valid = false;
    bool m_joined = false;
};
