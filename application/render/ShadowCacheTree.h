// A tree with two children per node that mirrors the ray tree of a pixel (reflected and transmitted
// rays), each node keeping one slot per light of the scene: the object that last blocked the light at
// that place of the ray tree, or null. Nodes are made on demand; the slot table's size is fixed
// between resets. Each render worker keeps its own tree.
//
// An entry lasts from sample to sample of the worker, so that neighbouring samples try first the
// object that blocked the light there last. What a sample renders still never depends on the
// samples a worker traced before it: a light ray answered by the entry is one that the trace would
// have ended dark (C3dRay::TraceToLight).
#pragma once

#include "application/render/CacheLineAllocator.h"
#include "application/scene/Forward.h"
#include "framework/foundation/BaseObject.h"

#include <cstdint>
#include <memory>
#include <vector>

class CShadowCacheTree : public CBaseObject {
public:
    // Empty slots for slotCount lights; m_fValid tells whether the reset succeeded.
    CShadowCacheTree(int32_t depth, uint32_t slotCount);
    ~CShadowCacheTree() override = default;
    CShadowCacheTree(const CShadowCacheTree&) = delete;
    CShadowCacheTree& operator=(const CShadowCacheTree&) = delete;

    // Deletes both children, stores the depth and makes count null slots; false when memory runs out
    // (the table is then empty).
    [[nodiscard]] bool Reset(int32_t depth, uint32_t count);
    // Every slot of the tree null again; the nodes stay.
    void Clear();
    // The node of the reflected (transmitted) ray, made on demand with depth + 1 and as many slots;
    // whether it is usable. A node whose reset failed stays stored.
    bool ReflectionChild();
    bool TransmissionChild();

    CShadowCacheTree* Reflection() const { return m_pReflectionChild.get(); }
    CShadowCacheTree* Transmission() const { return m_pTransmissionChild.get(); }
    uint32_t SlotCount() const { return uint32_t(m_slots.size()); }

    // The object that last blocked light slot here; null when none did (or the slot is out of the
    // table).
    C3dObject* Blocker(uint32_t slot) const { return slot < m_slots.size() ? m_slots[slot] : nullptr; }
    // Records (null: forgets) the blocker of light slot.
    void SetBlocker(uint32_t slot, C3dObject* object)
    {
        if (slot < m_slots.size())
            m_slots[slot] = object;
    }

    uint8_t m_fValid = 0;
    std::unique_ptr<CShadowCacheTree> m_pReflectionChild;
    std::unique_ptr<CShadowCacheTree> m_pTransmissionChild;
    int32_t m_nDepth = 0;
    // On lines of their own: every shadow ray of the worker reads and writes them.
    std::vector<C3dObject*, CCacheLineAllocator<C3dObject*>> m_slots;

private:
    bool Child_(std::unique_ptr<CShadowCacheTree>& child);
};
