// Root of every framework and application class: takes all object storage from the one memory pool
// and supplies the small key hooks of keyed tables. Carries no data and no virtual table, so records
// derived from it stay plain bytes.
#pragma once

#include <cstddef>
#include <cstdint>

class CBaseRecord {
public:
    // Storage comes zero-filled from the pool (or the C heap while no pool exists); null when it
    // cannot be had. Never throws: every caller tests the result before constructing.
    static void* operator new(size_t size) noexcept;
    static void* operator new[](size_t size) noexcept;
    static void operator delete(void* p) noexcept;
    static void operator delete[](void* p) noexcept;

    // The object's address shifted right by 2.
    uintptr_t Key() const { return reinterpret_cast<uintptr_t>(this) >> 2; }
    // tableSize is a power of two.
    static uintptr_t Hash(uintptr_t key, uintptr_t tableSize) { return key & (tableSize - 1); }
    // Three-way: -1, 0 (equal) or 1.
    static int Compare(uintptr_t a, uintptr_t b) { return (a > b) - (a < b); }
};
