// Command handles for menu items: each stands for a message class, a command identifier and a user
// word. The handle is 0xFF000000 plus the slot index; slots come 10 at a time and are never handed
// out twice, so a removed handle keeps answering its old class and command. Slot indices stay below
// 0xFFFFF0.
#pragma once

#include "framework/foundation/BaseObject.h"

#include <cstdint>

class CXTCmdIDMgr : public CBaseObject {
public:
    static constexpr uint32_t kFirstHandle = 0xFF000000u;
    static constexpr int32_t kMaxSlots = 0xFFFFF0;
    static constexpr int32_t kSlotGrowth = 10;

    CXTCmdIDMgr() = default;
    CXTCmdIDMgr(const CXTCmdIDMgr&) = delete;
    CXTCmdIDMgr& operator=(const CXTCmdIDMgr&) = delete;
    ~CXTCmdIDMgr() override;

    // 0 with the new handle, or 1 with handle 0 when no slot can be had.
    [[nodiscard]] int32_t AddCommandID(
        const uint32_t& msgClass, const uint32_t& commandID, void* userData, uint32_t& handle);
    // 0; 16 for a handle below 0xFF000000; 1 without slots or for an index past them.
    [[nodiscard]] int32_t RemoveCommandID(const uint32_t& handle);
    // 0 with the value written; 16 for a handle below 0xFF000000; 1 without slots or for an index past
    // them, the output untouched.
    [[nodiscard]] int32_t GetMsgClass(const uint32_t& handle, uint32_t& msgClass) const;
    [[nodiscard]] int32_t GetCommandID(const uint32_t& handle, uint32_t& commandID) const;

    int32_t Capacity() const { return m_capacity; }

protected:
    // 0, or 16 unless 0 <= index < 0xFFFFF0.
    [[nodiscard]] static int32_t CreateHandleFromIndex(int32_t index, uint32_t& handle);
    // 0, 16 or 1 as GetMsgClass.
    [[nodiscard]] int32_t GetIndexFromHandle(uint32_t handle, int32_t& index) const;
    // Adds 10 free slots; 1 while a slot is free, past 0xFFFFF0 slots or out of memory.
    [[nodiscard]] int32_t ResizeCmdIDInfoArray();

private:
    struct SSlot {
        uint32_t msgClass = 0;
        uint32_t commandID = 0;
        void* userData = nullptr;
        // Free slots: the next free one. Taken slots: the one taken after it, and before it.
        int32_t next = -1;
        int32_t previous = -1;
        bool taken = false;
    };

    SSlot* m_slots = nullptr;
    int32_t m_capacity = 0;
    int32_t m_freeHead = -1;
    // The most recently taken slot still in use.
    int32_t m_usedHead = -1;
};
