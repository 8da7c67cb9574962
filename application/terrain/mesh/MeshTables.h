// Storage helpers of the triangle mesh's tables: entries from the memory pool, default-constructed
// past the count, grown by a step. Every helper leaves the table unchanged when memory runs out.
#pragma once

#include "application/terrain/mesh/3dTriangleMesh.h"
#include "framework/foundation/MemPool.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace meshtables {

template<typename T> inline T* NewEntries(uint32_t n)
{
    if (n == 0)
        return nullptr;
    return reinterpret_cast<T*>(CMemPool::Objects()->Allocate(size_t(n) * sizeof(T)));
}

template<typename T> void FreeEntries(T* entries)
{
    if (entries)
        CMemPool::Objects()->Dispose(reinterpret_cast<char*>(entries));
}

// Moves the table to storage for capacity entries, keeping the entries below the count; the
// places from the count on start as a default entry.
template<typename T> [[nodiscard]] bool Reallocate(C3dTriangleMesh::STable<T>& table, uint32_t capacity)
{
    T* entries = NewEntries<T>(capacity);
    if (capacity != 0 && !entries)
        return false;
    const uint32_t kept = std::min(table.count, capacity);
    if (kept != 0)
        std::memcpy(static_cast<void*>(entries), table.entries, size_t(kept) * sizeof(T));
    for (uint32_t i = kept; i < capacity; ++i)
        entries[i] = T {};
    FreeEntries(table.entries);
    table.entries = entries;
    table.capacity = capacity;
    table.count = kept;
    return true;
}

// Room for one more entry, growing by step.
template<typename T> bool MakeRoom(C3dTriangleMesh::STable<T>& table, uint32_t step)
{
    if (table.count < table.capacity)
        return true;
    if (table.capacity > std::numeric_limits<uint32_t>::max() - step)
        return false;
    return Reallocate(table, table.capacity + step);
}

// Opens place index (at or past the count: the end) and writes entry there when given.
template<typename T>
bool InsertEntry(C3dTriangleMesh::STable<T>& table, uint32_t step, uint32_t index, const T* entry)
{
    if (!MakeRoom(table, step))
        return false;
    if (index < table.count)
        std::memmove(static_cast<void*>(table.entries + index + 1), table.entries + index,
            size_t(table.count - index) * sizeof(T));
    else
        index = table.count;
    table.entries[index] = entry ? *entry : T {};
    ++table.count;
    return true;
}

template<typename T> void FreeTable(C3dTriangleMesh::STable<T>& table)
{
    FreeEntries(table.entries);
    table = C3dTriangleMesh::STable<T> {};
}

// An exact copy of the entries below the count in storage of the source's capacity.
template<typename T>
bool CopyTable(C3dTriangleMesh::STable<T>& target, const C3dTriangleMesh::STable<T>& source)
{
    FreeTable(target);
    target.entries = NewEntries<T>(source.capacity);
    if (source.capacity != 0 && !target.entries)
        return false;
    for (uint32_t i = 0; i < source.capacity; ++i)
        target.entries[i] = T {};
    if (source.count != 0)
        std::memcpy(static_cast<void*>(target.entries), source.entries, size_t(source.count) * sizeof(T));
    target.count = source.count;
    target.capacity = source.capacity;
    return true;
}

} // namespace meshtables
