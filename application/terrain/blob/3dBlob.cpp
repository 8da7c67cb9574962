/*
 * Intersects rays with groups of melting blobs by marching the sum of their fields, and keeps the
 * shared prototype, the record format and the class wireframes. For a ray that is not a pick ray,
 * Intersect gathers the linked blobs along it with CollectAlongRay, marches SumBlobField through
 * their common interval, and hands a hit in range to RecordHit_, which picks or blends the
 * material. Pick rays go to PickIntersect_, which tests a single blob as a sphere. The worker's
 * CBlobRayState carries the group, cached hit and material between these steps, so the hit group
 * must be set before RecordHit_ runs.
 */
#include "application/terrain/blob/3dBlob.h"

#include "application/materials/material/3dBlobMaterial.h"
#include "application/objects/primitives/3dPrimitive.h"
#include "application/render/3dRay.h"
#include "application/render/ObjectRayCache.h"
#include "application/render/RenderStats.h"
#include "application/render/RenderWorker.h"
#include "application/scene/geometry/GeometryTables.h"
#include "application/scene/storage/SceneFactories.h"
#include "application/scene/storage/StoredNumbers.h"
#include "application/terrain/blob/BlobMarch.h"
#include "application/terrain/blob/BlobRayState.h"
#include "application/views/3dDraw.h"
#include "framework/foundation/Math.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Spans the field's full reach of radius 1, not the visible radius 0.5, because neighbours can
// push the melted surface outwards.
const C3dBox kUnitBox {{-1, -1, -1}, {1, 1, 1}};

// The prototype and its users (main thread: blobs and tiny blobs are made and deleted there).
struct SPrototype {
    C3dBlob* blob = nullptr;
    int32_t users = 0;
};

SPrototype& Shared()
{
    static SPrototype shared;
    return shared;
}

// Owned here: null until CreateSharedWireframe, filled by BuildSharedWireframe, deleted by
// FreeSharedWireframe.
CGeometryTables* gWireframes[C3dBlob::kTableCount] = {};

// The wireframe of n segments: n + 1 rings of n vertices on the sphere of radius 0.5, each ring
// closed and joined to the one before.
int32_t BuildSphereWireframe(CGeometryTables* table, int32_t n)
{
    C3dPrimitive::CWireframeBuild build(table);
    if (n < 1)
        return build.Result();
    for (int32_t i = 0; i <= n; ++i) {
        const double theta = i * CMath::pi_ / n;
        const double r = 0.5 * std::sin(theta);
        const double y = 0.5 * std::cos(theta);
        for (int32_t j = 0; j < n; ++j) {
            const double phi = j * CMath::_2pi_ / n;
            const uint32_t k = uint32_t(i * n + j);
            build.Vertex(r * std::sin(phi), y, r * std::cos(phi));
            // The first vertex of a ring is joined to the ring's last, which is added later in the
            // same inner loop: with n = 4, vertex 4 gets the edge 7-4, then 5 gets 4-5. That n
            // makes 20 vertices, 20 ring edges and 16 edges between rings.
            build.Edge(j > 0 ? k - 1 : k + uint32_t(n) - 1, k);
            if (i > 0)
                build.Edge(k, k - uint32_t(n));
        }
    }
    return build.Result();
}

} // namespace

C3dBlob::C3dBlob()
{
    AddPrototypeUser();
}

// Does not register as a prototype user. If it did, the prototype would keep its own count above
// zero and would not be deleted with the last real blob.
C3dBlob::C3dBlob(SPrototypeTag)
    : m_bPrototype(1)
{
}

C3dBlob::~C3dBlob()
{
    ClearNeighbours();
    if (!m_bPrototype)
        RemovePrototypeUser();
}

C3dBase* C3dBlob::New()
{
    C3dBase* made = NewSceneElement<C3dBlob>();
    auto* blob = static_cast<C3dBlob*>(made);
    if (!blob)
        return nullptr;
    blob->m_Spare = 0;
    // Without a display Shift reads up.
    if (CAppl* appl = CAppl::Appl(); appl && appl->ShiftDown())
        blob->m_Weight = -1.0;
    return blob;
}

C3dBlob* C3dBlob::Prototype()
{
    return Shared().blob;
}

void C3dBlob::AddPrototypeUser()
{
    SPrototype& shared = Shared();
    // Counted even when the creation below fails, so that each destructor's RemovePrototypeUser
    // has a matching entry.
    ++shared.users;
    // Without memory there is no prototype yet (Prototype stays null); the next user tries again.
    if (!shared.blob)
        static_cast<void>(PoolCreate(shared.blob, SPrototypeTag {}));
}

void C3dBlob::RemovePrototypeUser()
{
    SPrototype& shared = Shared();
    if (shared.users > 0 && --shared.users == 0) {
        // The prototype's own destructor runs here; m_bPrototype keeps it from calling back into
        // this function. The blend materials go at the same moment, as no blob is left to use
        // them.
        delete shared.blob;
        shared.blob = nullptr;
        CBlobRayState::FreeBlobMaterials();
    }
}

C3dMaterial* C3dBlob::HitMaterial(const C3dRay& ray)
{
    const CBlobRayState* state = CBlobRayState::For(ray);
    return state ? state->m_pHitMaterial : nullptr;
}

bool C3dBlob::HitSelected(const C3dRay& ray)
{
    const CBlobRayState* state = CBlobRayState::For(ray);
    return state && state->m_bHitSelected != 0;
}

double C3dBlob::UnitField(double s)
{
    if (s > 1)
        return 0;
    // A cubic in s, so no square root is needed. At s = 0.25 (radius 0.5): 17 - 1 = 16, 0.25 * 16
    // - 22 = -18, 0.25 * -18 / 9 = -0.5, giving 0.5. At s = 1 it reaches 0, so it joins the
    // cut-off above without a jump.
    return 1 + s * (s * (17 - 4 * s) - 22) / 9;
}

int32_t C3dBlob::WriteRecord(CMemBlock& block, uint32_t& offset) const
{
    if (const int32_t code = C3dObject::WriteRecord(block, offset); code != kErrNone)
        return code;
    // The sum is taken in 64 bits because a 32-bit one could wrap and pass: 0xFFFFFFFE + 5 would
    // become 3.
    if (uint64_t(offset) + kPartSize > block.Size())
        return kErrBufferSize;
    char* part = block.Get() + offset;
    // The part is four bytes of m_Spare and one sign byte, kPartSize in total. Only the sign of
    // the weight is stored, which suffices because the weight is +1 or -1; ReadRecord must keep
    // the same layout.
    Put32(part, uint32_t(m_Spare));
    part[4] = m_Weight < 0 ? 1 : 0;
    offset += kPartSize;
    return kErrNone;
}

int32_t C3dBlob::ReadRecord(CMemBlock& block, uint32_t& offset)
{
    if (const int32_t code = C3dObject::ReadRecord(block, offset); code != kErrNone)
        return code;
    if (uint64_t(offset) + kPartSize > block.Size()) {
        DeleteLink();
        return kErrInvalidFormat;
    }
    const char* part = block.Get() + offset;
    m_Spare = int32_t(Get32(part, IsSwappedRecord(block)));
    m_Weight = part[4] != 0 ? -1.0 : 1.0;
    offset += kPartSize;
    return kErrNone;
}

int32_t C3dBlob::CopyTo(C3dBase& other) const
{
    // A target of another class still gets the base part. Neighbour links are not copied; they
    // belong to the accelerator that made them.
    if (auto* blob = dynamic_cast<C3dBlob*>(&other)) {
        blob->m_Weight = m_Weight < 0 ? -1.0 : 1.0;
        blob->m_Spare = m_Spare;
    }
    return C3dObject::CopyTo(other);
}

bool C3dBlob::SphereToUV(
    const C3dVector& point, double& u, double& v, C3dVector& du, C3dVector& dv, int32_t side)
{
    const double x = point.x;
    const double y = point.y;
    const double z = point.z;
    const double polar = std::acos(std::clamp(-y, -1.0, 1.0));
    v = polar / CMath::pi_;
    u = 0;
    // At the poles sin(polar) is 0 and the division below would fail, so u stays 0 there.
    if (v > 0 && v < 1) {
        const double a = std::acos(std::clamp(x / std::sin(polar), -1.0, 1.0));
        // The arc cosine covers only half a turn, so the side picks the half: 0 gives u up to 0.5,
        // and -1 decides by the sign of z. With side -1, (0, 0, 1) maps to u = 0.25 and (0, 0, -1)
        // to u = 0.75, both with v = 0.5.
        u = side == 0 || (side == -1 && z > 0) ? a / CMath::_2pi_ : 1 - a / CMath::_2pi_;
    }
    const double around = std::sqrt(x * x + z * z);
    du = around > 0 ? C3dVector {-z / around, 0, x / around} : C3dVector {};
    dv = {0, 1, 0};
    return true;
}

bool C3dBlob::UVToSphere(double u, double v, C3dVector& point, int32_t side)
{
    const double theta = v * CMath::pi_;
    const double w = side != 0 ? 1 - u : u;
    point.x = std::cos(CMath::_2pi_ * w) * std::sin(theta);
    point.y = -std::cos(theta);
    // The size of z comes from the unit sphere's equation and its sign from side alone. The max
    // absorbs rounding that would put a tiny negative number under the root.
    point.z = std::sqrt(std::max(0.0, 1 - point.x * point.x - point.y * point.y));
    if (side == 1)
        point.z = -point.z;
    return true;
}

bool C3dBlob::PointToUV(const C3dVector& point, int32_t side, double& u, double& v)
{
    C3dVector du;
    C3dVector dv;
    return SphereToUV(point, u, v, du, dv, side);
}

bool C3dBlob::UVToPoint(double u, double v, C3dVector& point, int32_t& side)
{
    return UVToSphere(u, v, point, side);
}

void C3dBlob::Normal(const CHitRecord& hit, C3dVector& normal)
{
    m_placement.InverseWorldMatrix().TransposedTransformVector(normal, hit.m_objPoint);
    normal.Normalize();
}

double C3dBlob::InsideDepth(const C3dVector& point)
{
    const CBlobRayState* state = CBlobRayState::ForWorker(0);
    return state ? SumBlobField(point, state->m_hitGroup) : 0;
}

double C3dBlob::InsideDepthFor(const C3dRay& ray, const C3dVector& point)
{
    const CBlobRayState* state = CBlobRayState::For(ray);
    return state ? SumBlobField(point, state->m_hitGroup) : 0;
}

bool C3dBlob::IsRayInside(const C3dRay& ray)
{
    const C3dBlob* prototype = Prototype();
    // The crossings are read from the prototype, since group hits are recorded under it and not
    // under a member. An odd count means inside: 1 is inside, 2 is outside again.
    return prototype && (prototype->RayCrossings(ray) & 1) != 0;
}

bool C3dBlob::Contains(const C3dVector& point)
{
    C3dVector q;
    m_placement.InverseWorldMatrix().TransformPoint(point, q);
    // 0.25 is the squared radius 0.5, where a lone blob's field is 0.5. Neighbours and the
    // weight's sign play no part in this test.
    return DotProduct(q, q) < 0.25;
}

const C3dBox& C3dBlob::ShapeBox()
{
    return kUnitBox;
}

void C3dBlob::CalcBounds(C3dBox& box, const C34Matrix& matrix)
{
    box.SetEmpty();
    for (int32_t i = 0; i <= 24; ++i) {
        const double theta = i * CMath::pi_ / 24;
        for (int32_t j = 0; j < 24; ++j) {
            const double phi = j * CMath::_2pi_ / 24;
            const C3dVector p {
                std::sin(phi) * std::sin(theta), std::cos(theta), std::sin(theta) * std::cos(phi)};
            ExtendBoxToPoint(box, PointTimesMatrix(p, matrix));
        }
    }
}

double C3dBlob::CachedHitDistance()
{
    const CBlobRayState* state = CBlobRayState::ForWorker(0);
    return state ? state->m_blobCache.distance : 0;
}

bool C3dBlob::AddNeighbour(C3dBlob* other)
{
    CBlobRayState::Push(m_Neighbours, other);
    return true;
}

double C3dBlob::FieldAt(const C3dVector& point)
{
    C3dVector q;
    m_placement.InverseWorldMatrix().TransformPoint(point, q);
    return UnitField(DotProduct(q, q)) * m_Weight;
}

double C3dBlob::SumBlobField(const C3dVector& point, const std::vector<C3dBlob*>& list)
{
    double sum = 0;
    for (C3dBlob* blob : list)
        sum += blob->FieldAt(point);
    return sum;
}

void C3dBlob::CollectAlongRay(C3dRay& ray, std::vector<C3dBlob*>& list, C3dObject* group)
{
    CBlobRayState* state = CBlobRayState::For(ray);
    if (!state)
        return;
    const bool inGroup = group && group->IsGroup();
    // Depth first without recursion; each blob goes to the front of the list when first reached.
    auto take = [&](C3dBlob* blob) {
        C3dObject* parent = blob->Parent();
        // With a real group, only its direct children are taken; otherwise blobs that sit inside
        // some group are refused. This keeps blobs of different groups from melting even when they
        // are linked.
        if (inGroup ? parent != group : parent && parent->IsGroup())
            return false;
        if (!blob->WorldBounds().HitByRay(ray)) {
            blob->MarkMissed_(ray);
            return false;
        }
        // Links run both ways and in circles, so this search is what ends the walk. It starts at
        // the back because insertion at the front leaves the earliest blobs there: A linked to B
        // linked to C gives C, B, A.
        if (std::find(list.rbegin(), list.rend(), blob) != list.rend())
            return false;
        try {
            if (list.size() == list.capacity())
                list.reserve(list.capacity() + CBlobRayState::kListStep);
            list.insert(list.begin(), blob);
        } catch (const std::bad_alloc&) {
            return false;
        }
        return CBlobRayState::Push(state->m_stack, CBlobRayState::SFrame {blob, 0});
    };
    state->m_stack.clear();
    take(this);
    while (!state->m_stack.empty()) {
        CBlobRayState::SFrame& frame = state->m_stack.back();
        C3dBlob* blob = static_cast<C3dBlob*>(frame.blob);
        if (frame.next >= blob->m_Neighbours.size()) {
            state->m_stack.pop_back();
            continue;
        }
        // The index must advance before take runs: take may push onto m_stack and move its
        // storage, after which frame no longer refers to a valid entry.
        C3dBlob* next = blob->m_Neighbours[frame.next++];
        if (next != blob)
            take(next);
    }
}

void C3dBlob::MarkMissed_(C3dRay& ray)
{
    if (CObjectRayCache* cache = RayCache(ray))
        cache->SetMiss(ray.Serial());
}

void C3dBlob::CountMiss_(C3dRay& ray)
{
    if (ray.m_pStats)
        ++ray.m_pStats->m_nRayMisses;
}

uint32_t C3dBlob::MemberWeights(const C3dVector& point, const std::vector<C3dBlob*>& members,
    std::vector<double>& weights, std::vector<uint8_t>& negative)
{
    weights.clear();
    negative.clear();
    for (C3dBlob* member : members)
        if (!CBlobRayState::Push(weights, member->FieldAt(point))
            || !CBlobRayState::Push(negative, uint8_t(member->m_Weight < 0 ? 1 : 0)))
            break;
    // If memory runs out between the two pushes, weights is one longer than negative. The smaller
    // size keeps only complete pairs.
    return Shares(weights.data(), negative.data(), uint32_t(std::min(weights.size(), negative.size())));
}

uint32_t C3dBlob::Shares(double* weights, const uint8_t* negative, uint32_t n)
{
    // The negative members need a pass of their own, because one may stand after a positive member
    // that its count must reduce. Fields 0.6, 0.3 and -0.1 become 0.4, 0.1 and 0.2, which sum to
    // 0.7 and scale to about 0.57, 0.14 and 0.29; index 0 dominates.
    double subtrahend = 0;
    for (uint32_t i = 0; i < n; ++i)
        if (negative[i]) {
            weights[i] = -2 * weights[i];
            subtrahend = weights[i];
        }
    double sum = 0;
    for (uint32_t i = 0; i < n; ++i) {
        if (!negative[i]) {
            const double w = weights[i] - subtrahend;
            weights[i] = w > 0 ? w : 0;
        }
        sum += weights[i];
    }
    // No count is below 0, so a zero sum means all of them are 0; the 2.0 merely avoids a division
    // by zero, and index 0 is returned.
    const double norm = sum > 0 ? 1 / sum : 2.0;
    uint32_t dominant = 0;
    for (uint32_t i = 0; i < n; ++i) {
        weights[i] *= norm;
        // The margin makes near ties go to the earlier member: with shares 0.4998 and 0.5002,
        // index 0 stays dominant, so the material does not flicker on rounding along a seam.
        if (i > 0 && weights[i] > weights[dominant] + kDominanceMargin)
            dominant = i;
    }
    return dominant;
}

// Fills the ray's hit fields, then chooses the material from m_hitGroup. That list must already
// hold the group this point came from, either just swapped in by Intersect or kept from the cached
// hit.
void C3dBlob::RecordHit_(C3dRay& ray, double t, const C3dVector& point, const C3dVector& normal)
{
    CBlobRayState* state = CBlobRayState::For(ray);
    ray.m_eHitDistance = t;
    ray.m_pHitObject = Prototype();
    ray.m_nHitPart = 0;
    ray.m_nHitIndex = 0;
    C3dVector local;
    m_placement.InverseWorldMatrix().TransformPoint(point, local);
    if (ray.m_bWantSurface)
        SphereToUV(local, ray.m_eU, ray.m_eV, ray.m_dPdu, ray.m_dPdv, -1);
    ray.m_hitPoint = point;
    ray.m_geomNormal = normal;
    ray.m_normal = normal;
    ray.m_objPoint = local;
    C3dVector localNormal;
    // Normals go from world to object space through the transposed world matrix, the reverse of
    // what Normal does, so they stay perpendicular under uneven scaling.
    m_placement.WorldMatrix().TransposedTransformVector(localNormal, normal);
    localNormal.Normalize();
    ray.m_surfPointA = localNormal;
    ray.m_surfPointB = localNormal;
    if (ray.m_pStats)
        ++ray.m_pStats->m_nRayHits;
    if (!state)
        return;
    const std::vector<C3dBlob*>& members = state->m_hitGroup;
    const uint32_t dominant = MemberWeights(point, members, state->m_weights, state->m_negative);
    state->m_bTexturedBlend = 0;
    for (C3dBlob* member : members) {
        // Lets Intersect on the other members return at once for this ray, so one group is not hit
        // again through each of its blobs.
        state->Marks(member).shaded = ray.Serial();
        if (member->Material() && (member->Material()->Flags() & kTexturedFlag))
            state->m_bTexturedBlend = 1;
    }
    // Shares returns 0 for an empty list too, so the index is usable only after the empty test.
    C3dMaterial* own = members.empty() ? Material() : members[dominant]->Material();
    C3dBlobMaterial* blend = state->BlobMaterial();
    // Set before the blend is tried, so the early return below still leaves a material for
    // HitMaterial.
    state->m_pHitMaterial = own;
    if ((own && (own->Flags() & kUnblendedFlags)) || !blend)
        return;
    state->m_members.clear();
    for (C3dBlob* member : members)
        if (!CBlobRayState::Push(state->m_members, static_cast<C3dObject*>(member)))
            break;
    const size_t n = std::min(state->m_members.size(), state->m_weights.size());
    blend->SetMembers(state->m_members.data(), state->m_weights.data(), uint32_t(n));
    blend->BlendMaterials();
    if (state->m_bTexturedBlend)
        blend->SetFlags(kTexturedFlag, true);
    state->m_pHitMaterial = blend;
}

bool C3dBlob::PickIntersect_(C3dRay& ray)
{
    // The factor 2 turns the radius 0.5 into 1, so the test below is against a unit sphere. The
    // object direction e need not have length 1; dividing by ee keeps c and entry as parameters of
    // the world ray.
    const C34Matrix toLocal = C34Matrix::Scaled(m_placement.InverseWorldMatrix(), 2);
    ray.ToObjectSpace(toLocal);
    const C3dVector& o = ray.m_objOrigin;
    const C3dVector& e = ray.m_objDirection;
    const double ee = DotProduct(e, e);
    const double oo = DotProduct(o, o);
    const double c = ee > 0 ? -DotProduct(o, e) / ee : 0;
    // c is the closest approach and h2 the squared half chord in object units. For o = (0, 0, -3)
    // and e = (0, 0, 1): c = 3, h2 = 1 - 9 + 9 = 1 and entry = 2.
    const double h2 = 1 - oo + ee * c * c;
    // The conditions are negated so that a NaN, which fails every comparison, counts as a miss. A
    // sphere behind the origin is refused unless the origin lies inside it.
    if (!(ee > 0) || !(c >= 0 || oo <= 1) || !(h2 >= 0)) {
        CountMiss_(ray);
        return false;
    }
    const double entry = std::max(c - std::sqrt(h2) / std::sqrt(ee), 0.0);
    // The absolute value lets negative blobs be picked as well. A ray that only grazes the sphere
    // has a field of 0.5 at its closest point and is dropped.
    if (!(std::fabs(FieldAt(C3dVector::Add(ray.m_origin, ray.m_direction.MulScalar(c)))) > 0.5)) {
        CountMiss_(ray);
        return false;
    }
    if (entry >= ray.m_eFar) {
        if (entry > ray.m_eNearest) {
            MarkMissed_(ray);
        } else {
            if (CObjectRayCache* cache = RayCache(ray))
                cache->SetHit(ray.Serial());
            if (CBlobRayState* state = CBlobRayState::For(ray))
                state->m_blobCache.distance = entry;
            ray.m_eNearest = entry;
        }
        CountMiss_(ray);
        return false;
    }
    ray.m_eHitDistance = entry;
    // A pick names the blob itself, not the prototype, so the caller learns which one was chosen.
    ray.m_pHitObject = this;
    ray.m_nHitPart = 0;
    ray.m_nHitIndex = 0;
    ray.m_hitPoint = C3dVector::Add(ray.m_origin, ray.m_direction.MulScalar(entry));
    if (ray.m_pStats)
        ++ray.m_pStats->m_nRayHits;
    return true;
}

bool C3dBlob::Intersect(C3dRay& ray)
{
    CBlobRayState* state = CBlobRayState::For(ray);
    const uint64_t serial = ray.Serial();
    if (state) {
        const CBlobRayState::SMarks* marks = state->FindMarks(this);
        if (marks && marks->shaded == serial)
            return false;
    }
    if (ray.m_bPickRay)
        return PickIntersect_(ray);
    if (!state) {
        CountMiss_(ray);
        return false;
    }
    CObjectRayCache* own = RayCache(ray);
    // Another member, or an earlier call with a nearer far end, has already marched this group for
    // this ray. The stored hit is reused if it now lies in the ray's range.
    if (own && own->HoldsHit(serial)) {
        const CBlobRayState::SHitCache& cache = state->m_blobCache;
        if (ray.m_eNear <= cache.distance && cache.distance <= ray.m_eFar) {
            RecordHit_(ray, cache.distance, cache.point, cache.normal);
            return true;
        }
        CountMiss_(ray);
        return false;
    }
    std::vector<C3dBlob*>& group = state->m_group;
    group.clear();
    CollectAlongRay(ray, group, Parent());
    auto missed = [&] {
        for (C3dBlob* blob : group)
            blob->MarkMissed_(ray);
        CountMiss_(ray);
        return false;
    };
    SBlobInterval interval;
    for (C3dBlob* blob : group)
        interval.Add(blob->m_placement.InverseWorldMatrix(), ray.m_origin, ray.m_direction);
    if (!interval.Close(kMinInterval))
        return missed();
    const C3dVector start = C3dVector::Add(ray.m_origin, ray.m_direction.MulScalar(0.001 / interval.scale));
    auto field = [&](const C3dVector& p) { return SumBlobField(p, group); };
    SBlobMarchHit hit;
    if (!MarchBlobField(
            interval, start, ray.m_direction, field, [](double f) { return f > kBandLow && f < kBandHigh; },
            hit))
        return missed();
    const double t = hit.distance;
    const bool within = t < ray.m_eFar && t > ray.m_eNear;
    // With near 0, far 10 and nearest 50: t = 4 is a hit now, t = 20 is kept for later, and t = 60
    // or t = 0 is a miss for the whole group.
    if (!within && !(t >= ray.m_eFar && t < ray.m_eNearest))
        return missed();
    state->m_bHitSelected = 0;
    for (C3dBlob* blob : group) {
        if (CObjectRayCache* cache = blob->RayCache(ray))
            cache->SetHit(serial);
        if (blob->IsSelected())
            state->m_bHitSelected = 1;
    }
    // Swapping needs no allocation and so cannot fail. From here on group, a reference to m_group,
    // names the previous hit's list, so the loop over the members has to come before this line.
    state->m_group.swap(state->m_hitGroup);
    if (within) {
        RecordHit_(ray, t, hit.point, hit.normal);
        return true;
    }
    // The hit lies past the far end: it is stored and lowers m_eNearest, but the call reports a
    // miss. The cache marks set above lead a later call to it.
    state->m_blobCache = {t, hit.point, hit.normal};
    ray.m_eNearest = t;
    CountMiss_(ray);
    return false;
}

int32_t C3dBlob::CreateSharedWireframe()
{
    // Stops at the first failure; tables already made stay until FreeSharedWireframe, which
    // accepts null entries.
    for (CGeometryTables*& table : gWireframes)
        if (const int32_t code = CGeometryTables::Create(table); code != kErrNone)
            return code;
    return kErrNone;
}

int32_t C3dBlob::FreeSharedWireframe()
{
    for (CGeometryTables*& table : gWireframes) {
        delete table;
        table = nullptr;
    }
    return kErrNone;
}

// CreateSharedWireframe must have succeeded first, since the tables are filled in place. The first
// failing table ends the build and leaves the later ones as they were.
int32_t C3dBlob::BuildSharedWireframe(int32_t r1, int32_t r2, int32_t r3)
{
    const int32_t segments[] = {r1, r2, r3};
    for (uint32_t i = 0; i < kTableCount; ++i)
        if (const int32_t code = BuildSphereWireframe(gWireframes[i], segments[i]); code != kErrNone)
            return code;
    return kErrNone;
}

CGeometryTables* C3dBlob::SharedWireframe(uint32_t table)
{
    // Tables are numbered from 1: table 1 is entry 0, while 0 and 4 give null.
    return table >= 1 && table <= kTableCount ? gWireframes[table - 1] : nullptr;
}

CGeometryTables* C3dBlob::DrawnWireframe(bool firstSwitch, bool secondSwitch)
{
    return SharedWireframe(firstSwitch ? 2 : secondSwitch ? 1 : 3);
}

bool C3dBlob::Draw(C3dDraw& view, int32_t, bool firstSwitch, bool secondSwitch)
{
    return DrawWireframe(DrawnWireframe(firstSwitch, secondSwitch), view);
}
