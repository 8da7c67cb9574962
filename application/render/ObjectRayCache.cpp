#include "application/render/ObjectRayCache.h"

#include <atomic>
#include <new>
#include <vector>

namespace {

// Slot numbers are drawn and given back on the main thread only.
struct SSlotPool {
    uint32_t next = 0;
    std::vector<uint32_t> free;
};

SSlotPool& Pool()
{
    static SSlotPool pool;
    return pool;
}

} // namespace

uint32_t CObjectRayCache::AcquireSlot()
{
    SSlotPool& pool = Pool();
    if (!pool.free.empty()) {
        const uint32_t slot = pool.free.back();
        pool.free.pop_back();
        return slot;
    }
    return pool.next++;
}

uint64_t CObjectRayCache::NewIdentity()
{
    static std::atomic<uint64_t> last {0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32_t CObjectRayCache::SlotLimit()
{
    return Pool().next;
}

void CObjectRayCache::ReleaseSlot(uint32_t slot)
{
    try {
        Pool().free.push_back(slot);
    } catch (const std::bad_alloc&) {
        // The number is lost to reuse; a later object draws a fresh one.
    }
}
