/*
 * Keeps the entries in one heap buffer, with m_nCount telling how many are in use. Push and Remove
 * work from the top, and Top and Next walk downwards with an iterator the caller holds. Push and
 * CopyFrom answer a failed allocation with false and keep the entries they had.
 */
#include "application/render/accel/3dObjectStack.h"

#include <algorithm>
#include <new>

C3dObjectStack::C3dObjectStack()
{
    static_cast<void>(Allocate_(kGrowth));
}

bool C3dObjectStack::Allocate_(int32_t capacity)
{
    SEntry* entries = new (std::nothrow) SEntry[size_t(capacity)];
    if (entries == nullptr)
        return false;
    // The old buffer goes with its entries while m_nCount stays, so the caller has to set the
    // count or refill the buffer.
    m_pEntries.reset(entries);
    m_nCapacity = capacity;
    return true;
}

bool C3dObjectStack::Reset()
{
    m_nCount = 0;
    if (m_pEntries && m_nCapacity <= kGrowth) {
        std::fill_n(m_pEntries.get(), m_nCapacity, SEntry());
        return true;
    }
    m_pEntries.reset();
    m_nCapacity = 0;
    return Allocate_(kGrowth);
}

bool C3dObjectStack::Push(C3dObject* object, C3dObject* member)
{
    if (!m_pEntries)
        return false;
    if (m_nCount == m_nCapacity) {
        SEntry* grown = new (std::nothrow) SEntry[size_t(m_nCapacity) + kGrowth];
        if (grown == nullptr)
            return false;
        std::copy_n(m_pEntries.get(), m_nCount, grown);
        // Pointers and references into the old buffer, as from Top or Next, dangle from here on.
        m_pEntries.reset(grown);
        m_nCapacity += kGrowth;
    }
    m_pEntries[m_nCount++] = SEntry {object, member, 0};
    return true;
}

bool C3dObjectStack::Remove(C3dObject* object, C3dObject* member)
{
    // Searching down from the top takes the latest match: A, B, A without A leaves A, B.
    for (int32_t i = m_nCount - 1; i >= 0; --i) {
        if (m_pEntries[i].object != object || m_pEntries[i].member != member)
            continue;
        std::copy(m_pEntries.get() + i + 1, m_pEntries.get() + m_nCount, m_pEntries.get() + i);
        m_pEntries[--m_nCount] = SEntry();
        return true;
    }
    return false;
}

C3dObjectStack::SEntry* C3dObjectStack::Top(int32_t& iterator) const
{
    // An empty stack leaves iterator at -1, for which Next also returns null.
    iterator = m_nCount - 1;
    return m_nCount > 0 ? &m_pEntries[iterator] : nullptr;
}

C3dObjectStack::SEntry* C3dObjectStack::Next(int32_t& iterator) const
{
    if (iterator <= 0)
        return nullptr;
    return &m_pEntries[--iterator];
}

bool C3dObjectStack::CopyFrom(const C3dObjectStack& other)
{
    if (this == &other)
        return true;
    if ((m_nCapacity != other.m_nCapacity || !m_pEntries) && !Allocate_(other.m_nCapacity))
        return false;
    std::copy_n(other.m_pEntries.get(), other.m_nCapacity, m_pEntries.get());
    m_nCount = other.m_nCount;
    return true;
}

void C3dObjectStack::SortByDistance()
{
    // Afterwards Top gives the entry with the greatest distance, not the last one pushed.
    std::stable_sort(m_pEntries.get(), m_pEntries.get() + m_nCount,
        [](const SEntry& a, const SEntry& b) { return a.distance < b.distance; });
}
