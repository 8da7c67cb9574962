// What one render worker keeps for itself while it traces, so that several workers can trace at once
// without sharing mutable state. Serials number the worker's rays: the worker index sits in the top
// bits, so serials of different workers never meet. A worker belongs to one thread at a time.
#pragma once

#include "application/render/ObjectRayCache.h"

#include <cstdint>
#include <vector>

class CRenderWorker {
public:
    // Bits of the 64-bit serial below the worker index.
    static constexpr uint32_t kCountBits = 56;
    static constexpr uint32_t kMaxWorkers = 1u << (64 - kCountBits);

    explicit CRenderWorker(uint32_t index = 0);

    uint32_t Index() const { return m_nIndex; }

    // The next serial, as its high and low words. The count runs on from the last one drawn and wraps
    // within the worker's range.
    void NextSerial(uint32_t& high, uint32_t& low);
    // Where the count continues: the next serial drawn is count + 1 under the worker index.
    void SetSerialCount(uint64_t count);

    // This worker's cache for the object with ray-cache slot slot, reset when it was last used for
    // another owner. Null when the worker's table cannot grow to the slot: the object then solves
    // every ray afresh.
    CObjectRayCache* RayCache(uint32_t slot, const void* owner);

private:
    static constexpr uint64_t kCountMask = (uint64_t(1) << kCountBits) - 1;

    uint32_t m_nIndex = 0;
    uint64_t m_nCount = 0;
    std::vector<CObjectRayCache> m_caches;
};
