// An array of fixed-size entries that grows by a step. Entries are plain bytes: the table copies,
// moves and compares them as memory and never runs constructors or destructors of T.
// Invariant: Count() <= Capacity(), and Capacity() * sizeof(T) is the block size.
#pragma once

#include "framework/foundation/DynParms.h"
#include "framework/foundation/EntryShift.h"
#include "framework/foundation/Iterator.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

template<typename T> class CDynTable : public CMemBlockT<T> {
    static_assert(std::is_trivially_copyable_v<T>, "table entries are copied as plain bytes");

public:
    // pool null: CMemPool::Objects.
    explicit CDynTable(const CDynParms& parms, CMemPool* pool = nullptr)
        : CMemBlockT<T>(size_t(parms.Prealloc()) * sizeof(T), pool ? pool : CMemPool::Objects())
        , m_expandF(parms.ExpandF())
        , m_capacity(this->IsValid() ? parms.Prealloc() : 0)
    {
    }
    // A copy that cannot get its storage is an empty, invalid table.
    CDynTable(const CDynTable& other)
        : CMemBlockT<T>(other)
    {
        CopyCounts_(other);
    }
    CDynTable& operator=(const CDynTable& other)
    {
        if (this != &other) {
            CMemBlockT<T>::operator=(other);
            CopyCounts_(other);
        }
        return *this;
    }
    ~CDynTable() override = default;

    uint32_t Count() const { return m_count; }
    uint32_t Capacity() const { return m_capacity; }
    uint32_t ExpandF() const { return m_expandF; }
    uint32_t ScanDepth() const { return m_scanDepth; }
    T* Entries() const { return this->Get(); }
    T& operator[](uint32_t i) const { return this->Get()[i]; }

    // n entries at the end, each a copy of *value, or left as the storage holds them when value is
    // null. False when the table cannot grow; it is then unchanged.
    bool Append(const T* value, uint32_t n = 1) { return InsertAt(m_count, value, n); }

    // At or past the count: Append. Otherwise the entries from index move up by n.
    bool InsertAt(uint32_t index, const T* value, uint32_t n = 1)
    {
        if (index > m_count)
            index = m_count;
        uint32_t zeroFrom = UINT32_MAX;
        if (!Grow_(n, zeroFrom))
            return false;
        PelixOpenEntries_(this->Get(), m_count, index, n, value, zeroFrom);
        m_count += n;
        return true;
    }

    // n is cut to the entries that exist; false when index is not below the count.
    bool RemoveAt(uint32_t index, uint32_t n = 1)
    {
        if (index >= m_count)
            return false;
        n = std::min(n, m_count - index);
        PelixCloseEntries_(this->Get(), m_count, index, n);
        m_count -= n;
        return true;
    }

    // Keeps the storage.
    void RemoveAll() { m_count = 0; }

    // Sets the entries from start up to start + n, not past the count; returns the index after the
    // last one set.
    uint32_t Fill(uint32_t start, const T& value, uint32_t n)
    {
        const uint32_t end = start + std::min(n, m_count > start ? m_count - start : 0u);
        if (end > start)
            PelixFillEntries_(this->Get() + start, end - start, value);
        return std::max(start, end);
    }

    // From it.Index() on, the first entry for which compare(entry, key) is 0; it then holds the index.
    template<typename Key, typename Cmp> bool Find(const Key& key, CIterator& it, Cmp compare)
    {
        ++m_scanDepth;
        bool found = false;
        for (uint32_t i = it.Index(); i < m_count; ++i)
            if (compare(this->Get()[i], key) == 0) {
                it.SetIndex(i);
                found = true;
                break;
            }
        --m_scanDepth;
        return found;
    }
    template<typename Key, typename Cmp> bool Find(const Key& key, uint32_t& index, Cmp compare)
    {
        CIterator it;
        if (!Find(key, it, compare))
            return false;
        index = it.Index();
        return true;
    }

    // compare(a, b) is three-way; entries that compare equal keep their order.
    template<typename Cmp> void Sort(Cmp compare)
    {
        std::stable_sort(
            this->Get(), this->Get() + m_count, [&](const T& a, const T& b) { return compare(a, b) < 0; });
    }

protected:
    void RaiseScanDepth_() { ++m_scanDepth; }
    void LowerScanDepth_() { --m_scanDepth; }

private:
    void CopyCounts_(const CDynTable& other)
    {
        const bool valid = this->IsValid();
        m_expandF = other.m_expandF;
        m_capacity = valid ? other.m_capacity : 0;
        m_count = valid ? other.m_count : 0;
        m_scanDepth = 0;
    }

    // Room for n more entries. A new block comes zero-filled from the pool and only the old block's
    // bytes are copied into it, so zeroFrom becomes the first entry past them.
    bool Grow_(uint32_t n, uint32_t& zeroFrom)
    {
        if (!this->IsValid())
            return false;
        if (uint64_t(m_count) + n <= m_capacity)
            return true;
        if (m_expandF == 0)
            return false;
        const uint64_t shortfall = uint64_t(m_count) + n - m_capacity;
        const uint64_t capacity = m_capacity + std::max<uint64_t>(m_expandF, shortfall);
        const T* const old = this->Get();
        const size_t copied = this->Size();
        if (capacity > UINT32_MAX || !this->Resize(size_t(capacity) * sizeof(T), true))
            return false;
        m_capacity = uint32_t(capacity);
        if (this->Get() != old)
            zeroFrom = uint32_t(std::min<uint64_t>((copied + sizeof(T) - 1) / sizeof(T), UINT32_MAX));
        return true;
    }

    uint32_t m_expandF = 0;
    uint32_t m_capacity = 0;
    uint32_t m_count = 0;
    uint32_t m_scanDepth = 0;
};
