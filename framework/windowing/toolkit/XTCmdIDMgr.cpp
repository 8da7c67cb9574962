#include "framework/windowing/toolkit/XTCmdIDMgr.h"

#include <new>

CXTCmdIDMgr::~CXTCmdIDMgr()
{
    delete[] m_slots;
}

int32_t CXTCmdIDMgr::AddCommandID(
    const uint32_t& msgClass, const uint32_t& commandID, void* userData, uint32_t& handle)
{
    handle = 0;
    if (m_freeHead < 0 && ResizeCmdIDInfoArray() != 0)
        return 1;
    if (m_freeHead < 0)
        return 1;
    const int32_t index = m_freeHead;
    uint32_t made = 0;
    if (CreateHandleFromIndex(index, made) != 0)
        return 1;
    SSlot& slot = m_slots[index];
    m_freeHead = slot.next;
    slot.msgClass = msgClass;
    slot.commandID = commandID;
    slot.userData = userData;
    slot.taken = true;
    slot.next = -1;
    slot.previous = m_usedHead;
    if (m_usedHead >= 0)
        m_slots[m_usedHead].next = index;
    m_usedHead = index;
    handle = made;
    return 0;
}

int32_t CXTCmdIDMgr::RemoveCommandID(const uint32_t& handle)
{
    int32_t index = -1;
    if (const int32_t result = GetIndexFromHandle(handle, index))
        return result;
    SSlot& slot = m_slots[index];
    if (!slot.taken)
        return 0;
    // Out of the taken chain only; the slot keeps its values and is never handed out again.
    if (slot.previous >= 0)
        m_slots[slot.previous].next = slot.next;
    if (slot.next >= 0)
        m_slots[slot.next].previous = slot.previous;
    if (m_usedHead == index)
        m_usedHead = slot.previous;
    slot.taken = false;
    slot.next = -1;
    slot.previous = -1;
    return 0;
}

int32_t CXTCmdIDMgr::GetMsgClass(const uint32_t& handle, uint32_t& msgClass) const
{
    int32_t index = -1;
    if (const int32_t result = GetIndexFromHandle(handle, index))
        return result;
    msgClass = m_slots[index].msgClass;
    return 0;
}

int32_t CXTCmdIDMgr::GetCommandID(const uint32_t& handle, uint32_t& commandID) const
{
    int32_t index = -1;
    if (const int32_t result = GetIndexFromHandle(handle, index))
        return result;
    commandID = m_slots[index].commandID;
    return 0;
}

int32_t CXTCmdIDMgr::CreateHandleFromIndex(int32_t index, uint32_t& handle)
{
    if (index < 0 || index >= kMaxSlots)
        return 16;
    handle = kFirstHandle + uint32_t(index);
    return 0;
}

int32_t CXTCmdIDMgr::GetIndexFromHandle(uint32_t handle, int32_t& index) const
{
    if (!m_slots)
        return 1;
    if (handle < kFirstHandle)
        return 16;
    // Handles count up from 0xFF000000, so the index is the handle plus 0x01000000, modulo 2^32.
    const uint32_t slot = handle + 0x01000000u;
    if (slot >= uint32_t(m_capacity))
        return 1;
    index = int32_t(slot);
    return 0;
}

int32_t CXTCmdIDMgr::ResizeCmdIDInfoArray()
{
    if (m_freeHead >= 0 || m_capacity > kMaxSlots - kSlotGrowth)
        return 1;
    const int32_t capacity = m_capacity + kSlotGrowth;
    SSlot* slots = new (std::nothrow) SSlot[capacity];
    if (!slots)
        return 1;
    for (int32_t i = 0; i < m_capacity; ++i)
        slots[i] = m_slots[i];
    for (int32_t i = m_capacity; i < capacity; ++i) {
        slots[i].next = i + 1 < capacity ? i + 1 : -1;
        slots[i].previous = i > m_capacity ? i - 1 : -1;
    }
    m_freeHead = m_capacity;
    delete[] m_slots;
    m_slots = slots;
    m_capacity = capacity;
    return 0;
}
