/*
 * Keeps timers in one growing array threaded by two index chains, free and in use, each ended by
 * -1. AddTimer moves the head of the free chain to the head of the used one, growing the array
 * when no free entry is left, and RemoveTimer takes an entry out of the used chain. The getters
 * turn an identifier into an entry through At_ and read it whether it is in use or not.
 */
#include "framework/windowing/toolkit/XTTimerMgr.h"

#include "framework/foundation/ResultCodes.h"

#include <new>

int32_t CXTTimerMgr::AddTimer(CMsgTarget* target, uint32_t timerID, void* userData, int32_t& sysID)
{
    if (!target)
        return kErrParam;
    sysID = 0;
    if (m_freeHead < 0 && ResizeTimerInfoArray() != kErrNone)
        return kErrGeneric;
    const int32_t index = m_freeHead;
    // Taken after the growth, as resizing the vector may move its entries and leave an earlier
    // reference dangling.
    Entry& e = m_entries[size_t(index)];
    m_freeHead = e.next;
    if (m_freeHead >= 0)
        m_entries[size_t(m_freeHead)].previous = -1;
    e.target = target;
    e.timerID = timerID;
    e.userData = userData;
    e.previous = -1;
    e.next = m_usedHead;
    if (m_usedHead >= 0)
        m_entries[size_t(m_usedHead)].previous = index;
    m_usedHead = index;
    sysID = index + 1;
    return kErrNone;
}

int32_t CXTTimerMgr::RemoveTimer(const int32_t& sysID)
{
    if (sysID <= 0 || sysID > Capacity())
        return kErrParam;
    const int32_t index = sysID - 1;
    Entry& e = m_entries[size_t(index)];
    // AddTimer refuses a null target, so null marks an entry as not in use; a second removal of an
    // identifier skips the unlinking and still answers 0.
    const bool inUse = e.target != nullptr;
    if (inUse) {
        if (e.previous >= 0)
            m_entries[size_t(e.previous)].next = e.next;
        else
            m_usedHead = e.next;
        if (e.next >= 0)
            m_entries[size_t(e.next)].previous = e.previous;
    }
    // Not chained as free: identifiers only grow. Its target goes, so nothing reaches a deleted one.
    e.target = nullptr;
    e.next = -1;
    e.previous = -1;
    return kErrNone;
}

int32_t CXTTimerMgr::IndexFromTimerID(const CMsgTarget* target, uint32_t timerID) const
{
    for (int32_t i = m_usedHead; i >= 0; i = m_entries[size_t(i)].next)
        if (m_entries[size_t(i)].target == target && m_entries[size_t(i)].timerID == timerID)
            return i;
    return -1;
}

const CXTTimerMgr::Entry* CXTTimerMgr::At_(int32_t sysID) const
{
    const int32_t index = sysID - 1;
    if (index < 0 || index >= Capacity())
        return nullptr;
    return &m_entries[size_t(index)];
}

int32_t CXTTimerMgr::GetMsgTarget(int32_t sysID, CMsgTarget*& target) const
{
    target = nullptr;
    if (m_entries.empty())
        return kErrGeneric;
    const Entry* e = At_(sysID);
    if (!e)
        return kErrParam;
    target = e->target;
    return kErrNone;
}

int32_t CXTTimerMgr::GetTimerID(int32_t sysID, uint32_t& timerID) const
{
    if (m_entries.empty())
        return kErrGeneric;
    const Entry* e = At_(sysID);
    if (!e)
        return kErrParam;
    // Still answers for a removed entry, as RemoveTimer clears the target but keeps timerID and
    // userData.
    timerID = e->timerID;
    return kErrNone;
}

int32_t CXTTimerMgr::GetUserData(int32_t sysID, void*& userData) const
{
    if (m_entries.empty())
        return kErrGeneric;
    const Entry* e = At_(sysID);
    if (!e)
        return kErrParam;
    userData = e->userData;
    return kErrNone;
}

int32_t CXTTimerMgr::ResizeTimerInfoArray()
{
    if (m_freeHead >= 0)
        return kErrGeneric;
    constexpr int32_t kGrowth = 10;
    const int32_t first = Capacity();
    try {
        m_entries.resize(size_t(first + kGrowth));
    } catch (const std::bad_alloc&) {
        return kErrGeneric;
    }
    // Chains the new entries in ascending order: the first growth links 0 to 9 and the first
    // identifier is 1; when those are gone, the next links 10 to 19 and AddTimer hands out 11.
    for (int32_t i = first; i < first + kGrowth; ++i) {
        m_entries[size_t(i)].next = i + 1 < first + kGrowth ? i + 1 : -1;
        m_entries[size_t(i)].previous = i > first ? i - 1 : -1;
    }
    m_freeHead = first;
    return kErrNone;
}
