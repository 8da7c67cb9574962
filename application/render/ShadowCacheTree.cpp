/*
 * Makes the nodes of the blocker tree on demand and empties them in two ways. Reset drops the
 * whole subtree and makes a new slot table, while Clear walks down the tree and only nulls the
 * slots. Children come from Child_, which gives them this node's slot count.
 */
#include "application/render/ShadowCacheTree.h"

#include "framework/foundation/PoolCreate.h"

#include <algorithm>
#include <new>

CShadowCacheTree::CShadowCacheTree(int32_t depth, uint32_t slotCount)
    : m_nDepth(depth)
{
    static_cast<void>(Reset(depth, slotCount));
}

bool CShadowCacheTree::Reset(int32_t depth, uint32_t count)
{
    m_pReflectionChild.reset();
    m_pTransmissionChild.reset();
    m_nDepth = depth;
    m_slots.clear();
    try {
        m_slots.assign(count, nullptr);
    } catch (const std::bad_alloc&) {
        // With the table empty, Blocker answers null and SetBlocker does nothing.
        m_fValid = 0;
        return false;
    }
    m_fValid = 1;
    return true;
}

bool CShadowCacheTree::Child_(std::unique_ptr<CShadowCacheTree>& child)
{
    // An existing child keeps its slots, so blockers recorded for an earlier sample survive.
    if (child)
        return true;
    if (PoolCreateOwned(child, m_nDepth + 1, SlotCount()) != kErrNone)
        return false;
    // A child without its slots is not kept, so the next request tries again.
    if (child->m_fValid == 0) {
        child.reset();
        return false;
    }
    return true;
}

bool CShadowCacheTree::ReflectionChild()
{
    return Child_(m_pReflectionChild);
}

bool CShadowCacheTree::TransmissionChild()
{
    return Child_(m_pTransmissionChild);
}

void CShadowCacheTree::Clear()
{
    std::fill(m_slots.begin(), m_slots.end(), nullptr);
    if (m_pReflectionChild)
        m_pReflectionChild->Clear();
    if (m_pTransmissionChild)
        m_pTransmissionChild->Clear();
}
