// A toolkit canvas's timer table. Entries in use are chained from the most recent; a system timer
// identifier is an entry's index plus 1. A removed entry is never reused, so identifiers only grow,
// and its target is cleared, so a late lookup through it reaches nobody. Main thread only.
#pragma once

#include "framework/foundation/BaseObject.h"

#include <cstdint>
#include <vector>

class CMsgTarget;

class CXTTimerMgr : public CBaseObject {
public:
    CXTTimerMgr() = default;
    CXTTimerMgr(const CXTTimerMgr&) = default;
    CXTTimerMgr& operator=(const CXTTimerMgr&) = default;
    ~CXTTimerMgr() override = default;

    // 16 for a null target; sysID is 0 first and index + 1 on success; 0, or 1 when memory runs out.
    [[nodiscard]] int32_t AddTimer(CMsgTarget* target, uint32_t timerID, void* userData, int32_t& sysID);
    // 16 for 0, an identifier past the table or no table; 0.
    [[nodiscard]] int32_t RemoveTimer(const int32_t& sysID);
    // Index of the most recent entry in use with the target and timer identifier; -1 for none.
    [[nodiscard]] int32_t IndexFromTimerID(const CMsgTarget* target, uint32_t timerID) const;
    // target null first; 1 without a table, 16 for an identifier outside it; 0.
    [[nodiscard]] int32_t GetMsgTarget(int32_t sysID, CMsgTarget*& target) const;
    [[nodiscard]] int32_t GetTimerID(int32_t sysID, uint32_t& timerID) const;
    [[nodiscard]] int32_t GetUserData(int32_t sysID, void*& userData) const;
    [[nodiscard]] int32_t Capacity() const { return int32_t(m_entries.size()); }

protected:
    // 1 while an entry is free; grows the table by 10 free entries; 0, or 1 when memory runs out.
    [[nodiscard]] int32_t ResizeTimerInfoArray();

private:
    struct Entry {
        CMsgTarget* target = nullptr;
        uint32_t timerID = 0;
        void* userData = nullptr;
        int32_t next = -1;
        int32_t previous = -1;
    };
    // The entry of a system identifier, or null outside the table.
    const Entry* At_(int32_t sysID) const;

    std::vector<Entry> m_entries;
    int32_t m_freeHead = -1;
    int32_t m_usedHead = -1;
};
