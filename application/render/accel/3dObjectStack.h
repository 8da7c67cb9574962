// A small stack of objects with a distance each: the objects a ray starts inside (the eye's media,
// kept by the ray-trace set-up) and the media a ray tree passes into while it is traced. An entry
// names an object and, for a group, the member the ray is inside. The buffer starts with room for
// 10 entries and grows by 10.
#pragma once

#include "application/scene/Forward.h"

#include <cstdint>
#include <memory>

class C3dObjectStack {
public:
    static constexpr int32_t kGrowth = 10;

    struct SEntry {
        C3dObject* object = nullptr;
        C3dObject* member = nullptr; // the part of a group, or null
        double distance = 0;
    };

    C3dObjectStack();
    virtual ~C3dObjectStack() = default;
    C3dObjectStack(const C3dObjectStack&) = delete;
    C3dObjectStack& operator=(const C3dObjectStack&) = delete;

    bool IsValid() const { return m_pEntries != nullptr; }
    int32_t Count() const { return m_nCount; }
    int32_t Capacity() const { return m_nCapacity; }
    SEntry& operator[](int32_t i) const { return m_pEntries[i]; }

    // Count 0; a buffer grown beyond 10 entries is replaced by one of 10 (false when that fails).
    bool Reset();
    // Appends (object, member, distance 0), growing by 10 zeroed entries when full; false when the
    // buffer cannot grow.
    [[nodiscard]] bool Push(C3dObject* object, C3dObject* member);
    // Removes the topmost entry equal to (object, member), moving the entries above it down; false
    // when the stack is empty or holds no such entry.
    bool Remove(C3dObject* object, C3dObject* member);
    // The top entry with iterator on it; null when empty.
    SEntry* Top(int32_t& iterator) const;
    // The entry below iterator's, moving it down; null at the bottom.
    SEntry* Next(int32_t& iterator) const;
    // Another stack's entries and count, taking its capacity when it differs (false when that fails).
    bool CopyFrom(const C3dObjectStack& other);
    // Ascending distance; entries of equal distance keep their order.
    void SortByDistance();

private:
    // A zeroed buffer of capacity entries; false (nothing changed) when it cannot be made.
    [[nodiscard]] bool Allocate_(int32_t capacity);

    std::unique_ptr<SEntry[]> m_pEntries;
    int32_t m_nCapacity = 0;
    int32_t m_nCount = 0;
};
