/*
 * Fills and recycles the state one worker traces with. Prepare goes before a render and copies in
 * what the set-up holds; BeginPixel then restarts the random stream and restores the sample order
 * before a pixel's rays. When the inline look-up of RayCache fails, OwnRayCache_ grows the table
 * or hands the slot to its new owner, and boolean resolvers are taken and given back like a stack.
 */
#include "application/render/RenderWorker.h"

#include "application/render/3dEnvParm.h"
#include "application/render/3dRaytraceParm.h"
#include "application/render/sky/3dSky.h"
#include "framework/foundation/Diagnostics.h"

#include <algorithm>
#include <new>

CRenderWorker::CRenderWorker(uint32_t index)
    : CRenderWorker(index, CObjectRayCache::NewIdentity())
{
}

CRenderWorker::CRenderWorker(uint32_t index, uint64_t identity)
    : m_nIndex(index)
    , m_nIdentity(identity)
{
    // Index 256 would shift out of the serial's top 8 bits and repeat the serials of worker 0.
    T55_ASSERT(index < kMaxWorkers);
    for (int32_t i = 0; i < 256; ++i)
        m_sampleOrder[i] = i;
}

void CRenderWorker::SetSerialCount(uint64_t count)
{
    // A count of 2^56 + 5 becomes 5, so it cannot spill into the index bits; the next serial then
    // counts 6.
    m_nCount = count & kCountMask;
}

CObjectRayCache* CRenderWorker::OwnRayCache_(uint32_t slot, uint64_t owner)
{
    if (slot >= m_caches.size()) {
        try {
            // Growing moves the entries, so a pointer RayCache returned earlier must not be used
            // afterwards.
            m_caches.resize(size_t(slot) + 1);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    CObjectRayCache& cache = m_caches[slot];
    if (cache.m_nOwner != owner) {
        cache = CObjectRayCache();
        cache.m_nOwner = owner;
    }
    return &cache;
}

bool CRenderWorker::Prepare(const C3dRaytraceParm& parm, uint32_t lightCount)
{
    std::copy(std::begin(parm.m_sampleOrder), std::end(parm.m_sampleOrder), std::begin(m_sampleOrder));
    // Each step runs even when an earlier one failed; the failures meet only in the result.
    const bool stack = m_workStack.CopyFrom(parm.m_insideStack);
    const bool cache = m_shadowCache.Reset(0, lightCount);
    bool caches = true;
    try {
        if (m_caches.size() < CObjectRayCache::SlotLimit())
            m_caches.resize(CObjectRayCache::SlotLimit());
    } catch (const std::bad_alloc&) {
        caches = false;
    }
    for (CObjectRayCache& entry : m_caches)
        entry.m_nCrossings = 0;
    const C3dSky* sky = parm.m_pEnv != nullptr ? parm.m_pEnv->m_pSky : nullptr;
    const C3dAerialPerspective* atmosphere = sky != nullptr ? sky->AerialPerspective() : nullptr;
    m_bAtmosphere = atmosphere != nullptr;
    if (atmosphere != nullptr)
        m_atmosphere = *atmosphere;
    return stack && cache && caches;
}

void CRenderWorker::BeginPixel(const C3dRaytraceParm& parm, int32_t column, int32_t row, uint32_t kind)
{
    // A 32-bit mix of the three words, so that neighbouring pixels start far apart in the stream.
    uint32_t h = uint32_t(column) * 0x9E3779B1u;
    h ^= uint32_t(row) * 0x85EBCA77u + (h << 6) + (h >> 2);
    // Without the + 1, pixel (0, 0) of kind 0 would mix to a seed of 0.
    h ^= (kind + 1) * 0xC2B2AE3Du + (h << 6) + (h >> 2);
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    m_random.Seed(h);
    // A pixel shuffles and reads only the orders of its pattern's cells; the rest stays as Prepare
    // copied it.
    const int32_t cells
        = std::clamp(parm.m_nSampleCount * parm.m_nSampleCount, 0, C3dRaytraceParm::kMaxCells);
    std::copy(parm.m_sampleOrder, parm.m_sampleOrder + cells, m_sampleOrder);
    // The shadow cache needs no clearing: its entries name the ray tree that made them, and a
    // worker's serials never repeat.
}

// The table holds pointers, so growing it for a deeper level leaves the resolvers of outer levels
// in place. A null result leaves the depth unchanged and must not be paired with ReleaseResolver.
CBooleanResolver* CRenderWorker::AcquireResolver()
{
    if (m_nResolverDepth == m_resolvers.size()) {
        try {
            m_resolvers.push_back(std::make_unique<CBooleanResolver>());
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    CBooleanResolver* resolver = m_resolvers[m_nResolverDepth++].get();
    resolver->Reset();
    return resolver;
}

void CRenderWorker::ReleaseResolver()
{
    T55_ASSERT(m_nResolverDepth > 0);
    --m_nResolverDepth;
}
