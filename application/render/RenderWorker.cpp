#include "application/render/RenderWorker.h"

#include "framework/foundation/Diagnostics.h"

#include <new>

CRenderWorker::CRenderWorker(uint32_t index)
    : m_nIndex(index)
{
    T55_ASSERT(index < kMaxWorkers);
}

void CRenderWorker::NextSerial(uint32_t& high, uint32_t& low)
{
    m_nCount = (m_nCount + 1) & kCountMask;
    const uint64_t serial = uint64_t(m_nIndex) << kCountBits | m_nCount;
    high = uint32_t(serial >> 32);
    low = uint32_t(serial);
}

void CRenderWorker::SetSerialCount(uint64_t count)
{
    m_nCount = count & kCountMask;
}

CObjectRayCache* CRenderWorker::RayCache(uint32_t slot, const void* owner)
{
    if (slot >= m_caches.size()) {
        try {
            m_caches.resize(size_t(slot) + 1);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    CObjectRayCache& cache = m_caches[slot];
    if (cache.m_pOwner != owner) {
        cache = CObjectRayCache();
        cache.m_pOwner = owner;
    }
    return &cache;
}
