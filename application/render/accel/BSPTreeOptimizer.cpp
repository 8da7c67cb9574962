#include "application/render/accel/BSPTreeOptimizer.h"

#include "application/render/3dRay.h"
#include "application/scene/objects/3dObject.h"

#include <new>

CBSPTreeOptimizer::CBSPTreeOptimizer(uint32_t maxDepth, uint32_t leafSize)
    : m_nLeafSize(leafSize)
    , m_nMaxDepth(maxDepth)
{
    m_pRoot.reset(new CBSPTreeNode(*this, 0, 0));
    m_fValid = m_pRoot ? 1 : 0;
}

CBSPTreeOptimizer::~CBSPTreeOptimizer()
{
    m_pRoot.reset();
}

bool CBSPTreeOptimizer::Clear()
{
    m_pRoot.reset();
    m_pRoot.reset(new CBSPTreeNode(*this, 0, 0));
    m_nFlags |= kNeedsBuild;
    m_unbounded.clear();
    m_unbounded.shrink_to_fit();
    m_bounded.clear();
    m_bounded.shrink_to_fit();
    m_rootIndices.clear();
    m_bRootBoxSet = false;
    m_fValid = m_pRoot ? 1 : 0;
    return m_pRoot != nullptr;
}

bool CBSPTreeOptimizer::Reserve(uint32_t count)
{
    if ((m_nFlags & kNeedsBuild) == 0)
        return false;
    m_bounded.clear();
    m_rootIndices.clear();
    try {
        m_bounded.reserve(count);
        m_rootIndices.reserve(count);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool CBSPTreeOptimizer::Insert(C3dObject& object)
{
    if (!Admits(object))
        return true;
    // Records do not move once the structure is built.
    if ((m_nFlags & kNeedsBuild) == 0 || !m_pRoot)
        return false;
    SOptimizerObject record {&object, object.CachedBounds()};
    Enlarge(record.box);
    try {
        if (object.IsUnbounded()) {
            m_unbounded.push_back(record);
            return true;
        }
        m_bounded.push_back(record);
        m_rootIndices.push_back(uint32_t(m_bounded.size() - 1));
    } catch (const std::bad_alloc&) {
        return false;
    }
    ForgetNeighbours(object);
    if (!m_bRootBoxSet) {
        m_pRoot->m_box = record.box;
        m_bRootBoxSet = true;
    } else {
        ExtendBoxByBox(m_pRoot->m_box, record.box);
    }
    return true;
}

bool CBSPTreeOptimizer::Build()
{
    if (!IsValid() || !m_pRoot)
        return false;
    try {
        m_pRoot->m_records.clear();
        m_pRoot->m_records.reserve(m_rootIndices.size());
        for (uint32_t index : m_rootIndices)
            m_pRoot->m_records.push_back(&m_bounded[index]);
    } catch (const std::bad_alloc&) {
        return false;
    }
    C3dBox& box = m_pRoot->m_box;
    for (int axis = 0; axis < 3; ++axis) {
        const double extent = AxisOf(box.max, axis) - AxisOf(box.min, axis);
        if (-0.01 < extent && extent < 0.01) {
            AxisOf(box.min, axis) -= 0.25;
            AxisOf(box.max, axis) += 0.25;
        }
    }
    const bool split = m_pRoot->Split();
    LinkMetaballs(m_bounded.data(), m_bounded.size());
    m_nFlags &= ~kNeedsBuild;
    return split;
}

bool CBSPTreeOptimizer::Search(C3dRay& ray)
{
    bool hit = false;
    for (const SOptimizerObject& record : m_unbounded)
        if (TestRecord(ray, record, false)) {
            hit = true;
            if (ray.m_bAnyHit != 0)
                return true;
        }
    double t0 = 0;
    double t1 = 0;
    if (!m_bRootBoxSet || !m_pRoot || !m_pRoot->m_box.RayInterval(ray, t0, t1))
        return hit;
    return m_pRoot->Traverse(ray, t0 - 0.0001, t1 + 0.0001) || hit;
}
