/*
 * Hands each render worker its own tracing state and keeps the marks and leaf hits in small tables
 * addressed by a hash of the owner. A lookup compares the stored owner, so a collision costs a
 * kept result and never yields another part's. States are built under a lock on first use and
 * found afterwards through an atomic pointer.
 */
#include "application/terrain/blob/BlobRayState.h"

#include "application/materials/material/3dBlobMaterial.h"
#include "application/render/3dRay.h"
#include "application/render/RenderWorker.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>

namespace {

// One state per worker index. Creation is serialised; a made state is only ever used by the thread
// that runs its worker, and all of them are freed at program exit.
struct SStates {
    std::mutex lock;
    std::array<std::atomic<CBlobRayState*>, CRenderWorker::kMaxWorkers> states {};
    std::array<std::unique_ptr<CBlobRayState>, CRenderWorker::kMaxWorkers> owned;
};

SStates& States()
{
    static SStates states;
    return states;
}

} // namespace

CBlobRayState* CBlobRayState::For(const C3dRay& ray)
{
    CRenderWorker* worker = ray.m_pWorker;
    CBlobRayState* state = ForWorker(worker ? worker->Index() : 0);
    if (!state || !worker)
        return state;
    // Another worker may have the same index and repeat serials, so stale marks would match its
    // rays. A ray without a worker has returned above and leaves state 0 as it is.
    if (state->m_nWorker != worker->Identity()) {
        state->Reset();
        state->m_nWorker = worker->Identity();
    }
    return state;
}

void CBlobRayState::Reset()
{
    // The tables keep their size, which SlotOf_ relies on; the blend material and the worker
    // identity are kept too.
    std::fill(m_marks.begin(), m_marks.end(), SMarks());
    std::fill(m_leafHits.begin(), m_leafHits.end(), SLeafHit());
    m_tinyCache = SHitCache();
    m_blobCache = SHitCache();
    m_tinyGroup.clear();
    m_stack.clear();
    m_group.clear();
    m_hitGroup.clear();
    m_weights.clear();
    m_negative.clear();
    m_members.clear();
    m_bTexturedBlend = 0;
    m_bHitSelected = 0;
    m_pHitMaterial = nullptr;
}

CBlobRayState* CBlobRayState::ForWorker(uint32_t index)
{
    if (index >= CRenderWorker::kMaxWorkers)
        return nullptr;
    SStates& all = States();
    // The acquire pairs with the release store below, so a non-null pointer shows a fully built
    // state without taking the lock.
    if (CBlobRayState* state = all.states[index].load(std::memory_order_acquire))
        return state;
    const std::lock_guard<std::mutex> hold(all.lock);
    // Checked again under the lock, since another thread may have built the state after the load
    // above.
    if (!all.owned[index]) {
        try {
            all.owned[index] = std::make_unique<CBlobRayState>();
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        all.states[index].store(all.owned[index].get(), std::memory_order_release);
    }
    return all.owned[index].get();
}

uint32_t CBlobRayState::SlotOf_(const void* owner, uint32_t size)
{
    // Fibonacci hashing of the address: parts made one after another spread over the table.
    const uint64_t key = uint64_t(reinterpret_cast<uintptr_t>(owner)) >> 4;
    // The mask works only for a power of two: 4096 slots keep 12 bits of the shifted product, 512
    // keep 9.
    return uint32_t((key * 0x9E3779B97F4A7C15ull) >> 40) & (size - 1);
}

const CBlobRayState::SMarks* CBlobRayState::FindMarks(const void* owner) const
{
    const SMarks& marks = m_marks[SlotOf_(owner, kMarkSlots)];
    return marks.owner == owner ? &marks : nullptr;
}

CBlobRayState::SMarks& CBlobRayState::Marks(const void* owner)
{
    SMarks& marks = m_marks[SlotOf_(owner, kMarkSlots)];
    if (marks.owner != owner) {
        marks = SMarks();
        marks.owner = owner;
    }
    return marks;
}

const CBlobRayState::SLeafHit* CBlobRayState::FindLeafHit(const void* owner, uint64_t serial) const
{
    const SLeafHit& hit = m_leafHits[SlotOf_(owner, kLeafSlots)];
    return hit.owner == owner && hit.serial == serial ? &hit : nullptr;
}

CBlobRayState::SLeafHit& CBlobRayState::LeafHit(const void* owner)
{
    SLeafHit& hit = m_leafHits[SlotOf_(owner, kLeafSlots)];
    // Cleared even for the same owner. The serial is then 0, so the caller must fill it in before
    // FindLeafHit can match its ray.
    hit = SLeafHit();
    hit.owner = owner;
    return hit;
}

C3dBlobMaterial* CBlobRayState::BlobMaterial()
{
    if (!m_pBlobMaterial && PoolCreate(m_pBlobMaterial) != kErrNone)
        return nullptr;
    return m_pBlobMaterial;
}

void CBlobRayState::FreeBlobMaterials()
{
    SStates& all = States();
    const std::lock_guard<std::mutex> hold(all.lock);
    for (std::unique_ptr<CBlobRayState>& state : all.owned)
        if (state) {
            // The hit material may be this very blend, so the pointer is dropped before the blend
            // is deleted.
            if (state->m_pHitMaterial == state->m_pBlobMaterial)
                state->m_pHitMaterial = nullptr;
            delete state->m_pBlobMaterial;
            state->m_pBlobMaterial = nullptr;
        }
}
