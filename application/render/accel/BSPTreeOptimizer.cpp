#include "application/render/accel/BSPTreeOptimizer.h"

#include "application/render/3dRay.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/storage/SceneFactories.h"
#include "framework/foundation/PoolCreate.h"

#include <algorithm>
#include <limits>
#include <new>

namespace {

// Whether the flat list answers as the walk for the object: one whose every hit lies inside its box
// is met by the walk in the stretch of a leaf that holds it, whichever leaf that is. Lights, the
// bounded primitives of every kind and terrains are such; groups and metaballs are not, since they
// resolve their members and neighbours where the stretches meet.
bool FlatListTakes(C3dObject& object)
{
    if (object.FamilyTag() == C3dObject::kFamLight)
        return true;
    if (object.IsGroup())
        return false;
    switch (object.ClassTag()) {
    case kClassSphere:
    case kClassCube:
    case kClassPyramid:
    case kClassCylinder:
    case kClassCone:
    case kClassCircle:
    case kClassSquare:
    case kClassTorus:
    case kClassHeightField:
    case kClassSymmetric:
        return true;
    default:
        return false;
    }
}

} // namespace

CBSPTreeOptimizer::CBSPTreeOptimizer(uint32_t maxDepth, uint32_t leafSize, uint32_t flatLimit)
    : m_nLeafSize(leafSize)
    , m_nMaxDepth(maxDepth)
    , m_nFlatLimit(std::min(flatLimit, kFlatObjects))
{
}

CBSPTreeOptimizer::~CBSPTreeOptimizer()
{
    m_pRoot.reset();
}

bool CBSPTreeOptimizer::Clear()
{
    m_pRoot.reset();
    const int32_t made = PoolCreateOwned(m_pRoot, *this, 0, 0);
    m_nFlags |= kNeedsBuild;
    m_unbounded.clear();
    m_unbounded.shrink_to_fit();
    m_bounded.clear();
    m_bounded.shrink_to_fit();
    m_rootIndices.clear();
    m_bRootBoxSet = false;
    m_bFlat = false;
    m_fValid = made == kErrNone ? 1 : 0;
    return made == kErrNone;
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
    SOptimizerObject record = Record(object, object.CachedBounds());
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
    m_bFlat = m_bounded.size() <= m_nFlatLimit
        && std::all_of(
            m_bounded.begin(), m_bounded.end(), [](const auto& r) { return FlatListTakes(*r.object); });
    if (m_bFlat) {
        const size_t stride = (m_bounded.size() + CSlabKernels::kPadding - 1) / CSlabKernels::kPadding
            * CSlabKernels::kPadding;
        // Padding boxes lie nowhere (low above high), so no line meets them.
        m_flatColumns.assign(6 * stride, 0);
        for (int axis = 0; axis < 3; ++axis) {
            double* lows = m_flatColumns.data() + size_t(axis) * stride;
            double* highs = m_flatColumns.data() + size_t(3 + axis) * stride;
            std::fill(lows, lows + stride, 1.0);
            std::fill(highs, highs + stride, -1.0);
            for (size_t i = 0; i < m_bounded.size(); ++i) {
                lows[i] = AxisOf(m_bounded[i].box.min, axis);
                highs[i] = AxisOf(m_bounded[i].box.max, axis);
            }
            m_flatBoxes.lows[axis] = lows;
            m_flatBoxes.highs[axis] = highs;
        }
        m_flatBoxes.count = m_bounded.size();
    }
    return split;
}

bool CBSPTreeOptimizer::SearchFlat_(C3dRay& ray, bool hit)
{
    const C3dVector& reciprocal = ray.BoxReciprocal();
    const double origin[3] = {ray.m_origin.x, ray.m_origin.y, ray.m_origin.z};
    const double inverse[3] = {reciprocal.x, reciprocal.y, reciprocal.z};
    double entry[kFlatObjects];
    double exit[kFlatObjects];
    CSlabKernels::Intervals(
        m_flatBoxes, origin, inverse, ray.m_eNear, std::numeric_limits<double>::infinity(), entry, exit);
    // The boxes the line meets before its nearest hit. A ray that any hit ends tries them as a leaf
    // of the walk lists them, the later inserted first (the small objects before the terrain laid
    // out first, whose walk is the dearest test); one that needs the nearest hit tries them by entry
    // (at one entry the later inserted first) and stops at a box entered beyond the nearest hit.
    uint32_t order[kFlatObjects];
    uint32_t count = 0;
    const bool byEntry = ray.m_bAnyHit == 0;
    for (uint32_t i = m_flatBoxes.count; i-- > 0;) {
        if (!(entry[i] <= exit[i] && entry[i] <= ray.m_eNearest))
            continue;
        uint32_t k = count++;
        for (; byEntry && k > 0 && entry[order[k - 1]] > entry[i]; --k)
            order[k] = order[k - 1];
        order[k] = i;
    }
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t i = order[k];
        if (!(entry[i] <= ray.m_eNearest)) {
            if (byEntry)
                break;
            continue;
        }
        if (TestRecord(ray, m_bounded[i], false)) {
            hit = true;
            if (ray.m_bAnyHit != 0)
                return true;
        }
    }
    return hit;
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
    if (m_bFlat && m_fBoxTest != 0)
        return SearchFlat_(ray, hit);
    double t0 = 0;
    double t1 = 0;
    if (!m_bRootBoxSet || !m_pRoot || !m_pRoot->m_box.RayInterval(ray, t0, t1))
        return hit;
    return m_pRoot->Traverse(ray, t0 - 0.0001, t1 + 0.0001) || hit;
}
