/*
 * Intersects rays with groups of light, positive-only blobs that carry their own matrix, inverse
 * and box instead of being scene objects. Links come from AddNeighbour; Intersect follows them
 * with CollectAlongRay, marches the summed field and records the hit under C3dBlob's shared
 * prototype with this blob's own material. The field formula and sphere mapping are borrowed from
 * C3dBlob. The worker's CBlobRayState holds the group and one cached hit, which serves every
 * member marked with SetCachedRay.
 */
#include "application/terrain/blob/3dTinyBlob.h"

#include "application/render/3dRay.h"
#include "application/render/RenderStats.h"
#include "application/terrain/blob/3dBlob.h"
#include "application/terrain/blob/BlobMarch.h"
#include "application/terrain/blob/BlobRayState.h"

#include <algorithm>

namespace {

const C3dBox kUnitBox {{-1, -1, -1}, {1, 1, 1}};

void CountMiss(C3dRay& ray)
{
    if (ray.m_pStats)
        ++ray.m_pStats->m_nRayMisses;
}

} // namespace

C3dTinyBlob::C3dTinyBlob(const C34Matrix& matrix)
    : C3dTinyObject(matrix)
{
    // The box must be ready before the blob is linked or hit, as AddNeighbour and CollectAlongRay
    // both test it. It encloses the field's full reach, not just the visible sphere.
    TransformBox(m_Box, kUnitBox, m_Matrix);
    // Keeps the prototype alive for as long as this blob exists, since Intersect hands it out as
    // the hit object.
    C3dBlob::AddPrototypeUser();
}

C3dTinyBlob::~C3dTinyBlob()
{
    m_Neighbours.clear();
    C3dBlob::RemovePrototypeUser();
}

bool C3dTinyBlob::AddNeighbour(C3dTinyBlob* other)
{
    // Fields are 0 outside these boxes, so blobs whose boxes are apart cannot melt. The link goes
    // one way only; a mutual one takes a second call on the other blob. False also covers a null,
    // a duplicate and a failed push.
    if (!other || !other->m_Box.Overlaps(m_Box))
        return false;
    if (std::find(m_Neighbours.begin(), m_Neighbours.end(), other) != m_Neighbours.end())
        return false;
    return CBlobRayState::Push(m_Neighbours, other);
}

void C3dTinyBlob::CollectAlongRay(const C3dRay& ray, std::vector<C3dTinyBlob*>& list)
{
    CBlobRayState* state = CBlobRayState::For(ray);
    if (!state)
        return;
    // Depth first without recursion: a blob is appended when first reached, then its neighbours
    // are walked in link order.
    auto take = [&](C3dTinyBlob* blob) {
        if (!blob->m_Box.HitByRay(ray))
            return false;
        if (std::find(list.rbegin(), list.rend(), blob) != list.rend())
            return false;
        // The list comes first: if the push onto the stack then fails, the blob still adds its
        // field, but its neighbours are not walked from it.
        return CBlobRayState::Push(list, blob)
            && CBlobRayState::Push(state->m_stack, CBlobRayState::SFrame {blob, 0});
    };
    state->m_stack.clear();
    take(this);
    while (!state->m_stack.empty()) {
        CBlobRayState::SFrame& frame = state->m_stack.back();
        C3dTinyBlob* blob = static_cast<C3dTinyBlob*>(frame.blob);
        if (frame.next >= blob->m_Neighbours.size()) {
            state->m_stack.pop_back();
            continue;
        }
        // Advance the index before take, which may move the stack's storage and leave frame
        // dangling.
        C3dTinyBlob* next = blob->m_Neighbours[frame.next++];
        if (next != blob)
            take(next);
    }
}

double C3dTinyBlob::FieldAt(const C3dVector& point) const
{
    C3dVector q;
    m_Inverse.TransformPoint(point, q);
    // There is no weight here, so the sum can only grow with more members and nothing carves.
    return C3dBlob::UnitField(DotProduct(q, q));
}

double C3dTinyBlob::SumTinyBlobField(const C3dVector& point, const std::vector<C3dTinyBlob*>& list)
{
    double sum = 0;
    for (const C3dTinyBlob* blob : list)
        sum += blob->FieldAt(point);
    return sum;
}

bool C3dTinyBlob::PointToUV(
    const C3dVector& point, double& u, double& v, C3dVector& du, C3dVector& dv, int32_t side)
{
    return C3dBlob::SphereToUV(point, u, v, du, dv, side);
}

bool C3dTinyBlob::UVToPoint(double u, double v, C3dVector& point, int32_t side)
{
    return C3dBlob::UVToSphere(u, v, point, side);
}

double C3dTinyBlob::CachedHitDistance(const C3dRay& ray)
{
    const CBlobRayState* state = CBlobRayState::For(ray);
    return state ? state->m_tinyCache.distance : 0;
}

bool C3dTinyBlob::Contains(const C3dVector& point)
{
    C3dVector q;
    m_Inverse.TransformPoint(point, q);
    return DotProduct(q, q) < 0.25;
}

bool C3dTinyBlob::Intersect(C3dRay& ray)
{
    CBlobRayState* state = CBlobRayState::For(ray);
    if (!state) {
        CountMiss(ray);
        return false;
    }
    // Shared by the fresh and the cached path. The material is that of the blob whose Intersect is
    // running; unlike C3dBlob, the members are not blended.
    auto record = [&](double t, const C3dVector& point, const C3dVector& normal) {
        ray.m_eHitDistance = t;
        ray.m_pHitObject = C3dBlob::Prototype();
        state->m_pHitMaterial = m_Material;
        ray.m_nHitPart = 0;
        ray.m_nHitIndex = 0;
        C3dVector local;
        m_Inverse.TransformPoint(point, local);
        if (ray.m_bWantSurface)
            PointToUV(local, ray.m_eU, ray.m_eV, ray.m_dPdu, ray.m_dPdv, -1);
        ray.m_hitPoint = point;
        ray.m_geomNormal = normal;
        ray.m_normal = normal;
        ray.m_objPoint = local;
        C3dVector localNormal;
        m_Matrix.TransposedTransformVector(localNormal, normal);
        localNormal.Normalize();
        ray.m_surfPointA = localNormal;
        ray.m_surfPointB = localNormal;
        if (ray.m_pStats)
            ++ray.m_pStats->m_nRayHits;
        return true;
    };
    if (CachedRay(ray)) {
        const CBlobRayState::SHitCache& cache = state->m_tinyCache;
        if (ray.m_eNear <= cache.distance && cache.distance <= ray.m_eFar)
            return record(cache.distance, cache.point, cache.normal);
        CountMiss(ray);
        return false;
    }
    std::vector<C3dTinyBlob*>& group = state->m_tinyGroup;
    group.clear();
    CollectAlongRay(ray, group);
    auto markMissed = [&] {
        for (C3dTinyBlob* blob : group)
            blob->SetMissedRay(ray);
        CountMiss(ray);
        return false;
    };
    // The walk starts with this blob, so an empty group means the ray misses its box. Its
    // neighbours are then not visited either.
    if (group.empty()) {
        CountMiss(ray);
        return false;
    }
    SBlobInterval interval;
    for (const C3dTinyBlob* blob : group)
        interval.Add(blob->m_Inverse, ray.m_origin, ray.m_direction);
    if (!interval.Close(kMinInterval))
        return markMissed();
    const C3dVector start = C3dVector::Add(ray.m_origin, ray.m_direction.MulScalar(0.001));
    auto field = [&](const C3dVector& p) { return SumTinyBlobField(p, group); };
    SBlobMarchHit hit;
    // The upper end of the band is included here, while C3dBlob leaves it out.
    if (!MarchBlobField(
            interval, start, ray.m_direction, field, [](double f) { return f > kBandLow && f <= kBandHigh; },
            hit))
        return markMissed();
    const double t = hit.distance;
    // With far 10 and nearest 50, t = 20 is cached for the whole group and lowers m_eNearest to
    // 20, yet the call returns false; t = 60 is a miss. A t equal to m_eNearest is still cached.
    if (t >= ray.m_eFar) {
        if (t > ray.m_eNearest)
            return markMissed();
        for (C3dTinyBlob* blob : group)
            blob->SetCachedRay(ray);
        state->m_tinyCache = {t, hit.point, hit.normal};
        ray.m_eNearest = t;
        CountMiss(ray);
        return false;
    }
    // Tested only after the far end, so what remains below is strictly between m_eNear and m_eFar.
    if (t <= ray.m_eNear)
        return markMissed();
    return record(t, hit.point, hit.normal);
}
