/*
 * Splits records into a binary tree of boxes and walks a ray through it front to back. Split
 * halves a node's box, cycling through the axes, until few records, a thin box or the depth limit
 * make a leaf. Traverse narrows the stretch t0 to t1 on the way down and hands it to TestLeaf_.
 * Nodes hold pointers to records, which must stay put while the tree is in use.
 */
#include "application/render/accel/BSPTreeNode.h"

#include "application/render/3dRay.h"
#include "application/render/accel/BSPTreeOptimizer.h"
#include "application/scene/objects/3dObject.h"
#include "framework/foundation/PoolCreate.h"

#include <algorithm>
#include <cmath>
#include <new>

CBSPTreeNode::CBSPTreeNode(CBSPTreeOptimizer& owner, int32_t depth, int32_t axis)
    : m_nSplitCoord(axis)
    , m_nDepth(depth)
    , m_pOwner(&owner)
{
    ++owner.m_nNodeCount;
}

CBSPTreeNode::~CBSPTreeNode()
{
    // The owner must outlive its nodes, since each one counts itself out here.
    --m_pOwner->m_nNodeCount;
}

bool CBSPTreeNode::Split()
{
    const int32_t axis = m_nSplitCoord;
    const double extent = AxisOf(m_box.max, axis) - AxisOf(m_box.min, axis);
    // The negated comparison also makes a leaf of a box whose extent is NaN.
    if (!(extent > 0.001) || m_records.size() <= m_pOwner->m_nLeafSize
        || uint32_t(m_nDepth) >= m_pOwner->m_nMaxDepth) {
        m_records.shrink_to_fit();
        return true;
    }
    const double s = (AxisOf(m_box.min, axis) + AxisOf(m_box.max, axis)) / 2;
    const int32_t next = (axis + 1) % 3;
    if (PoolCreateOwned(m_pLeft, *m_pOwner, m_nDepth + 1, next) != kErrNone
        || PoolCreateOwned(m_pRight, *m_pOwner, m_nDepth + 1, next) != kErrNone) {
        m_pLeft.reset();
        m_pRight.reset();
        return false;
    }
    try {
        m_pLeft->m_box = m_box;
        m_pRight->m_box = m_box;
        AxisOf(m_pLeft->m_box.max, axis) = s;
        AxisOf(m_pRight->m_box.min, axis) = s;
        // Groups at the end of a child's list, every other object at its front.
        const auto put = [](CBSPTreeNode& child, const SOptimizerObject* record) {
            // Records a, b, group G, c end as c, b, a, G, so hits on single objects can shorten
            // the ray before a group is tried.
            if (record->object->IsGroup())
                child.m_records.push_back(record);
            else
                child.m_records.insert(child.m_records.begin(), record);
        };
        for (const SOptimizerObject* record : m_records) {
            // A record touching or crossing the plane goes to both children: with s = 4, bounds of
            // 3 to 5 or 4 to 6 do, while 5 to 6 goes right only.
            const bool right = AxisOf(record->box.min, axis) > s;
            const bool left = AxisOf(record->box.max, axis) < s;
            if (!left)
                put(*m_pRight, record);
            if (!right)
                put(*m_pLeft, record);
        }
    } catch (const std::bad_alloc&) {
        // The children got copies of the pointers, so m_records is still whole and the node
        // remains a usable leaf.
        m_pLeft.reset();
        m_pRight.reset();
        return false;
    }
    m_records.clear();
    m_records.shrink_to_fit();
    const bool leftOk = m_pLeft->Split();
    const bool rightOk = m_pRight->Split();
    return leftOk && rightOk;
}

bool CBSPTreeNode::TestLeaf_(C3dRay& ray, double t0, double t1) const
{
    const double near = ray.m_eNear;
    const double far = ray.m_eFar;
    ray.m_eFar = std::min(far, t1);
    ray.m_eNear = std::max(near, t0);
    bool hit = false;
    for (const SOptimizerObject* record : m_records)
        if (m_pOwner->TestRecord(ray, *record, true)) {
            hit = true;
            if (ray.m_bAnyHit != 0)
                break;
        }
    // For a ray of 0 to 100 and a leaf of 3 to 7, a miss restores 0 to 100, while a hit at 5
    // leaves 0 to 5 for the nodes that follow.
    ray.m_eNear = near;
    if (!hit)
        ray.m_eFar = far;
    return hit;
}

bool CBSPTreeNode::Traverse(C3dRay& ray, double t0, double t1) const
{
    const CBSPTreeNode* node = this;
    while (!node->IsLeaf()) {
        const int32_t axis = node->m_nSplitCoord;
        const double s = AxisOf(node->m_pLeft->m_box.max, axis);
        const double origin = AxisOf(ray.m_origin, axis);
        const double direction = AxisOf(ray.m_direction, axis);
        const CBSPTreeNode* nearChild = s < origin ? node->m_pRight.get() : node->m_pLeft.get();
        const CBSPTreeNode* farChild = s < origin ? node->m_pLeft.get() : node->m_pRight.get();
        const double t = (s - origin) / direction;
        if (t == 0) {
            node = direction > 0 ? farChild : nearChild;
        } else if (t > t1 || t < 0 || std::isnan(t)) {
            // The plane is met behind the origin, past t1 or not at all, so only the origin's side
            // matters.
            if (t0 > ray.m_eFar || t1 < ray.m_eNear)
                return false;
            node = nearChild;
        } else if (t < t0) {
            if (t0 > ray.m_eFar || t1 < ray.m_eNear)
                return false;
            node = farChild;
        } else {
            bool hit = false;
            // With t0 = 0, t1 = 10 and t = 4 the sides get 0 to 4.0001 and 3.9999 to 10; the
            // overlap keeps rounding at the plane from losing a hit.
            if (!(t0 > ray.m_eFar || t < ray.m_eNear))
                hit = nearChild->Traverse(ray, t0, t + 0.0001);
            if (hit && ray.m_bAnyHit != 0)
                return true;
            // A hit of the near side may lie in the overlap past the plane: it stands unless the
            // far side finds a nearer one.
            if (ray.m_eFar > t)
                return farChild->Traverse(ray, t - 0.0001, t1) || hit;
            return hit;
        }
    }
    return node->TestLeaf_(ray, t0, t1);
}
