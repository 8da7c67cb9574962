// A table that maps keys to values and hands out a small handle per key. A handle is the entry's
// generation (1 to 4095) in bits 16-31 and its index in bits 0-15, so no handle is 0. Entries are
// counted: taking a key that is registered adds a reference and gives the same handle. A freed entry
// raises its generation when it is taken again, so handles of earlier registrations stop validating;
// a handle of a freed entry is invalid at once. The table starts with kInitial entries, grows by
// kGrowth while no entry is free, and never exceeds 65,535 entries.
//
// Keys need operator< and operator==. Every failure answers 1 and changes nothing.
#pragma once

#include "framework/foundation/BaseObject.h"

#include <cstdint>
#include <exception>
#include <map>
#include <vector>

template<typename TValue, typename TKey, int32_t kInitial, int32_t kGrowth>
class CXTHandleMgr : public CBaseObject {
    static_assert(kInitial > 0 && kGrowth > 0 && kInitial <= 65535);

public:
    static constexpr int32_t kMaxCapacity = 65535;
    static constexpr uint16_t kLastGeneration = 4095;

    CXTHandleMgr();
    CXTHandleMgr(const CXTHandleMgr&) = delete;
    CXTHandleMgr& operator=(const CXTHandleMgr&) = delete;
    ~CXTHandleMgr() override = default;

    // 0 with the handle of key's entry (one more reference), or of a new entry with one reference and
    // a default value; 1 with handle 0 when the table is full or memory runs out.
    [[nodiscard]] int32_t GetHandle(const TKey& key, uint32_t& handle);
    // 0, or 1 for an invalid handle.
    [[nodiscard]] int32_t SetValue(const uint32_t& handle, const TValue& value);
    [[nodiscard]] int32_t GetValue(const uint32_t& handle, TValue& value) const;
    // Drops one reference and frees the entry at the last; handle becomes 0. 1 for an invalid handle,
    // which is left as it was.
    [[nodiscard]] int32_t ReleaseHandle(uint32_t& handle);

    // A handle is valid while its entry is in use and has the handle's generation.
    bool IsValid(uint32_t handle) const;
    // References of the handle's entry; 0 for an invalid handle.
    uint32_t RefCount(uint32_t handle) const
    {
        return IsValid(handle) ? m_entries[handle & 0xFFFFu].refCount : 0;
    }
    // Entries in the table; 0 when the first allocation failed.
    int32_t Capacity() const { return m_capacity; }

private:
    struct SEntry {
        TValue value {};
        TKey key {};
        uint32_t refCount = 0;
        uint16_t generation = 1;
        int32_t next = -1;
    };

    // Adds kGrowth entries to the free list, which must be empty; false when the table would pass
    // kMaxCapacity or memory runs out.
    bool Grow_();
    static uint32_t MakeHandle_(uint16_t generation, int32_t index)
    {
        return (uint32_t(generation) << 16) | uint32_t(index);
    }

    // Storage grows geometrically underneath the capacity, which grows by kGrowth.
    std::vector<SEntry> m_entries;
    int32_t m_capacity = 0;
    int32_t m_freeHead = -1;
    // The index of each key's entry in use; stands in for a walk over every entry.
    std::map<TKey, int32_t> m_inUse;
};

template<typename TValue, typename TKey, int32_t kInitial, int32_t kGrowth>
CXTHandleMgr<TValue, TKey, kInitial, kGrowth>::CXTHandleMgr()
{
    try {
        m_entries.resize(kInitial);
    } catch (const std::exception&) {
        return;
    }
    m_capacity = kInitial;
    for (int32_t i = 0; i < kInitial; ++i)
        m_entries[i].next = i + 1 < kInitial ? i + 1 : -1;
    m_freeHead = 0;
}

template<typename TValue, typename TKey, int32_t kInitial, int32_t kGrowth>
bool CXTHandleMgr<TValue, TKey, kInitial, kGrowth>::Grow_()
{
    if (m_capacity > kMaxCapacity - kGrowth)
        return false;
    const int32_t capacity = m_capacity + kGrowth;
    try {
        m_entries.resize(size_t(capacity));
    } catch (const std::exception&) {
        return false;
    }
    for (int32_t i = m_capacity; i < capacity; ++i)
        m_entries[size_t(i)].next = i + 1 < capacity ? i + 1 : -1;
    m_freeHead = m_capacity;
    m_capacity = capacity;
    return true;
}

template<typename TValue, typename TKey, int32_t kInitial, int32_t kGrowth>
int32_t CXTHandleMgr<TValue, TKey, kInitial, kGrowth>::GetHandle(const TKey& key, uint32_t& handle)
{
    handle = 0;
    if (m_capacity == 0)
        return 1;
    try {
        auto found = m_inUse.find(key);
        if (found != m_inUse.end()) {
            SEntry& entry = m_entries[found->second];
            ++entry.refCount;
            handle = MakeHandle_(entry.generation, found->second);
            return 0;
        }
        if (m_freeHead < 0 && !Grow_())
            return 1;
        const int32_t index = m_freeHead;
        m_inUse.emplace(key, index);
        SEntry& entry = m_entries[index];
        m_freeHead = entry.next;
        entry.next = -1;
        entry.generation = entry.generation >= kLastGeneration ? 1 : uint16_t(entry.generation + 1);
        entry.key = key;
        entry.refCount = 1;
        entry.value = TValue {};
        handle = MakeHandle_(entry.generation, index);
        return 0;
    } catch (const std::exception&) {
        return 1;
    }
}

template<typename TValue, typename TKey, int32_t kInitial, int32_t kGrowth>
bool CXTHandleMgr<TValue, TKey, kInitial, kGrowth>::IsValid(uint32_t handle) const
{
    if (handle == 0)
        return false;
    const uint32_t generation = handle >> 16;
    const uint32_t index = handle & 0xFFFFu;
    if (generation > kLastGeneration || index >= uint32_t(m_capacity))
        return false;
    const SEntry& entry = m_entries[index];
    return entry.generation == generation && entry.refCount > 0;
}

template<typename TValue, typename TKey, int32_t kInitial, int32_t kGrowth>
int32_t CXTHandleMgr<TValue, TKey, kInitial, kGrowth>::SetValue(const uint32_t& handle, const TValue& value)
{
    if (!IsValid(handle))
        return 1;
    m_entries[handle & 0xFFFFu].value = value;
    return 0;
}

template<typename TValue, typename TKey, int32_t kInitial, int32_t kGrowth>
int32_t CXTHandleMgr<TValue, TKey, kInitial, kGrowth>::GetValue(const uint32_t& handle, TValue& value) const
{
    if (!IsValid(handle))
        return 1;
    value = m_entries[handle & 0xFFFFu].value;
    return 0;
}

template<typename TValue, typename TKey, int32_t kInitial, int32_t kGrowth>
int32_t CXTHandleMgr<TValue, TKey, kInitial, kGrowth>::ReleaseHandle(uint32_t& handle)
{
    if (!IsValid(handle))
        return 1;
    const int32_t index = int32_t(handle & 0xFFFFu);
    SEntry& entry = m_entries[index];
    if (--entry.refCount == 0) {
        m_inUse.erase(entry.key);
        entry.value = TValue {};
        entry.next = m_freeHead;
        m_freeHead = index;
    }
    handle = 0;
    return 0;
}
