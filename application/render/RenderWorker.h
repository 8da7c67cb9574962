// What one render worker keeps for itself while it traces, so that several workers can trace at once
// without sharing mutable state. Serials number the worker's rays: the worker index sits in the top
// bits, so serials of different workers never meet. Serials start again with every worker: what objects
// keep per worker index beside a serial is kept under the worker's identity too, which no other worker
// of the process has. A worker belongs to one thread at a time.
#pragma once

#include "application/render/BooleanResolver.h"
#include "application/render/CacheLineAllocator.h"
#include "application/render/Forward.h"
#include "application/render/ObjectRayCache.h"
#include "application/render/RenderCounters.h"
#include "application/render/ShadowCacheTree.h"
#include "application/render/accel/3dObjectStack.h"
#include "application/render/sky/3dAerialPerspective.h"
#include "framework/foundation/Rand15.h"

#include <cstdint>
#include <memory>
#include <vector>

class CRenderWorker {
public:
    // Bits of the 64-bit serial below the worker index.
    static constexpr uint32_t kCountBits = 56;
    static constexpr uint32_t kMaxWorkers = 1u << (64 - kCountBits);

    explicit CRenderWorker(uint32_t index = 0);
    // A worker that traces part of one of outer's rays under that ray's serial: outer's index and
    // identity, caches of its own.
    static CRenderWorker StandInFor(const CRenderWorker& outer)
    {
        return CRenderWorker(outer.m_nIndex, outer.m_nIdentity);
    }

    uint32_t Index() const { return m_nIndex; }
    uint64_t Identity() const { return m_nIdentity; }

    // The next serial, as its high and low words. The count runs on from the last one drawn and wraps
    // within the worker's range. Inline: every ray draws one as it is made.
    void NextSerial(uint32_t& high, uint32_t& low)
    {
        m_nCount = (m_nCount + 1) & kCountMask;
        const uint64_t serial = uint64_t(m_nIndex) << kCountBits | m_nCount;
        high = uint32_t(serial >> 32);
        low = uint32_t(serial);
    }
    // Where the count continues: the next serial drawn is count + 1 under the worker index.
    void SetSerialCount(uint64_t count);

    // This worker's cache for the owner (its identity, CObjectRayCache::NewIdentity) with ray-cache
    // slot slot, reset when it was last used for another owner. Null when the worker's table cannot
    // grow to the slot: the object then solves every ray afresh.
    CObjectRayCache* RayCache(uint32_t slot, uint64_t owner)
    {
        if (slot < m_caches.size() && m_caches[slot].m_nOwner == owner)
            return &m_caches[slot];
        return OwnRayCache_(slot, owner);
    }

    // Ready for a render of parm: the sample order from the set-up's, the working object stack
    // from the objects that contain the eye, the shadow cache reset for lightCount lights, a ray
    // cache for every object with every crossing count 0, and a copy of the sky's atmosphere. False
    // when memory runs out.
    bool Prepare(const C3dRaytraceParm& parm, uint32_t lightCount);

    // Before the rays of one pixel: the random stream seeded from the position and the sample kind,
    // the sample order back to the set-up's and the shadow cache emptied, so that nothing carries
    // over from the pixel traced before.
    void BeginPixel(const C3dRaytraceParm& parm, int32_t column, int32_t row, uint32_t kind);

    // The worker's copy of the render's atmosphere, which keeps the state of one march at a time;
    // null when the render's sky has none.
    C3dAerialPerspective* Atmosphere() { return m_bAtmosphere ? &m_atmosphere : nullptr; }

    // The resolver of the next level of nested boolean groups, made on demand (null when memory
    // runs out); ReleaseResolver gives the level back.
    CBooleanResolver* AcquireResolver();
    void ReleaseResolver();

    // The worker's random stream: sample jitter, lens, gloss and cone samples.
    CRand15 m_random;
    // The order of the sampling pattern's cells, reshuffled at every pixel's first sample.
    int32_t m_sampleOrder[256] = {};
    // The media the worker's current ray tree is inside.
    C3dObjectStack m_workStack;
    CShadowCacheTree m_shadowCache {0, 0};
    // Counters of the acceleration structures' work: objects whose intersection was run and grid
    // cells walked, over every ray the worker asked about.
    uint64_t m_nObjectsTested = 0;
    uint64_t m_nCellsVisited = 0;
    // Rays whose colour came from the sky, and the stars tested for them.
    uint64_t m_nSkyMisses = 0;
    uint64_t m_nStarTests = 0;
    // What the worker's rays did, added into the set-up's counters when the worker's part of a pass ends.
    CRenderCounters m_counters;

private:
    static constexpr uint64_t kCountMask = (uint64_t(1) << kCountBits) - 1;

    // RayCache for a slot past the table or last used for another owner.
    CObjectRayCache* OwnRayCache_(uint32_t slot, uint64_t owner);
    CRenderWorker(uint32_t index, uint64_t identity);

    uint32_t m_nIndex = 0;
    uint64_t m_nIdentity = 0;
    uint64_t m_nCount = 0;
    std::vector<CObjectRayCache, CCacheLineAllocator<CObjectRayCache>> m_caches;
    std::vector<std::unique_ptr<CBooleanResolver>> m_resolvers;
    uint32_t m_nResolverDepth = 0;
    C3dAerialPerspective m_atmosphere;
    bool m_bAtmosphere = false;
};
