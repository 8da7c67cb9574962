// A terrain's answers to the ray tracer and the surface queries: nearest hit with the far-hit and
// last-miss memos, all crossings with the closed sides, containment, uv mapping, normals and snapping.
#include "application/terrain/heightfield/3dHeightField.h"

#include "application/materials/material/3dMaterial.h"
#include "application/render/3dRay.h"
#include "application/render/3dRaytraceParm.h"
#include "application/render/HitTable.h"
#include "application/render/ObjectRayCache.h"
#include "application/render/RenderStats.h"
#include "application/render/RenderWorker.h"
#include "framework/foundation/DynParms.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/PxSemaphore.h"
#include "framework/spool/SpoolMem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace {

constexpr double kFaceTolerance = 1e-6;
constexpr uint32_t kCrossingGrowth = 32;

// Guards fetching the elevation pointer of a terrain that no render holds.
CPxSemaphore& TerrainSemaphore()
{
    static CPxSemaphore semaphore(1);
    return semaphore;
}

C3dVector Normalised(const C3dVector& v)
{
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0 ? C3dVector(v.x / length, v.y / length, v.z / length) : v;
}

// The box of the grid: the shape box with x and z cut to -n/2 .. n/2 - 1.
C3dBox GridBox(const C3dBox& shape)
{
    C3dBox box = shape;
    box.min.x += 0.01;
    box.min.z += 0.01;
    box.max.x -= 1.01;
    box.max.z -= 1.01;
    return box;
}

uint32_t WorkerSlot(const C3dRay& ray)
{
    return ray.m_pWorker != nullptr ? ray.m_pWorker->Index() : 0;
}

uint64_t WorkerIdentity(const C3dRay& ray)
{
    return ray.m_pWorker != nullptr ? ray.m_pWorker->Identity() : 0;
}

} // namespace

// Inline: only this file's ray tests ask, once for every ray.
inline C3dHeightField::SRayMemo* C3dHeightField::Memo_(const C3dRay& ray)
{
    SRayMemo*& memo = m_memos[WorkerSlot(ray)];
    if (memo == nullptr)
        memo = new (std::nothrow) SRayMemo;
    // Another worker of the same index numbers its rays afresh: its marks say nothing of this one's.
    const uint64_t worker = WorkerIdentity(ray);
    if (memo != nullptr && memo->worker != worker) {
        memo->worker = worker;
        memo->hasHit = 0;
        memo->hasMiss = 0;
    }
    return memo;
}

const C3dHeightField::SRayMemo* C3dHeightField::FindMemo_(const C3dRay& ray) const
{
    const SRayMemo* memo = m_memos[WorkerSlot(ray)];
    return memo != nullptr && memo->worker == WorkerIdentity(ray) ? memo : nullptr;
}

bool C3dHeightField::MissedRay(const C3dRay& ray) const
{
    const SRayMemo* memo = FindMemo_(ray);
    return memo != nullptr && memo->hasMiss && memo->missSerial == ray.Serial();
}

double C3dHeightField::CachedHitDistance()
{
    return m_memos[0] != nullptr && m_memos[0]->hasHit ? m_memos[0]->distance : 0.0;
}

int32_t C3dHeightField::PrepareRayTests()
{
    m_placement.WorldMatrix();
    m_placement.InverseWorldMatrix();
    return 0;
}

bool C3dHeightField::FetchElevations_(bool& held)
{
    held = false;
    // The walker follows a change of kind or size made since the pointer was fetched.
    if (m_Tracer.IsSymmetric() != (m_Symmetric != 0))
        m_Tracer.SetSymmetric(m_Symmetric != 0);
    if (m_Tracer.GridSize() != GridSize())
        m_Tracer.SetGridSize(GridSize());
    if (m_Tracer.Elevations() != nullptr)
        return true;
    CSpoolMem* block = m_ElevationMem.Block();
    if (block == nullptr)
        return false;
    TerrainSemaphore().HoldMe();
    if (m_Tracer.Elevations() == nullptr) {
        held = block->Hold();
        if (held)
            ElevationData();
    }
    const bool ready = m_Tracer.Elevations() != nullptr;
    TerrainSemaphore().ReleaseMe();
    return ready;
}

void C3dHeightField::ReleaseFetched_(bool held)
{
    if (!held)
        return;
    CSpoolMem* block = m_ElevationMem.Block();
    TerrainSemaphore().HoldMe();
    block->Release();
    if (block->HoldCount() == 0) {
        m_Elevations = nullptr;
        m_Tracer.SetElevations(nullptr);
    }
    TerrainSemaphore().ReleaseMe();
}

void C3dHeightField::ToWorldNormal_(const C3dVector& normal, C3dVector& out)
{
    m_placement.InverseWorldMatrix().TransposedTransformVector(out, normal);
    out = Normalised(out);
}

// ---- Closed sides

namespace {

struct SFace {
    uint32_t bit;
    int32_t axis; // 0 x, 1 y, 2 z
    double position;
    C3dVector normal;
};

// The six side faces of a terrain of n x n points between its clip levels, in grid units about its
// centre.
struct SSideBox {
    double h;
    double yOffset;
    double range;
    SFace faces[6];

    SSideBox(int32_t n, double clipMin, double clipMax, bool symmetric)
        : h(double(n / 2))
        , yOffset(symmetric ? 0.0 : 32767.5)
        , range(symmetric ? 65535.0 : 32767.5)
    {
        const double top = std::clamp(clipMax * 65535, 0.0, 65535.0) - yOffset;
        double bottom = std::clamp(clipMin * 65535, 0.0, 65535.0) - yOffset;
        if (symmetric)
            bottom -= top - bottom;
        using Field = C3dHeightField;
        const SFace all[6]
            = {{Field::kSideTop, 1, top, {0, 1, 0}}, {Field::kSideBottom, 1, bottom, {0, -1, 0}},
                {Field::kSideLeft, 0, -h, {-1, 0, 0}}, {Field::kSideRight, 0, h - 1, {1, 0, 0}},
                {Field::kSideFront, 2, -h, {0, 0, -1}}, {Field::kSideBack, 2, h - 1, {0, 0, 1}}};
        std::copy(std::begin(all), std::end(all), faces);
    }

    // True when p, on face's plane, lies within the face.
    bool Inside(const SFace& face, const C3dVector& p) const
    {
        return face.axis == 1 ? p.x >= -h && p.x <= h - 1 && p.z >= -h && p.z <= h - 1
                              : (face.axis == 0 ? p.z >= -h && p.z <= h - 1 : p.x >= -h && p.x <= h - 1)
                && p.y >= -range && p.y <= range;
    }
};

} // namespace

bool C3dHeightField::TraceSides(const C3dVector& origin, const C3dVector& direction, double nearLimit,
    bool surfaceHit, SHFTraceState& state) const
{
    const uint32_t sides = m_ClosedSides & kAllSides;
    if (sides == 0)
        return false;
    const int32_t n = GridSize();
    const SSideBox box(n, m_ClipMin, m_ClipMax, m_Symmetric != 0);
    const double h = box.h;
    const double yOffset = box.yOffset;
    const double o[3] = {origin.x, origin.y, origin.z};
    const double d[3] = {direction.x, direction.y, direction.z};
    double best = surfaceHit ? state.nearest : std::numeric_limits<double>::infinity();
    bool taken = false;
    for (const SFace& face : box.faces) {
        if ((sides & face.bit) == 0 || !(std::fabs(d[face.axis]) > kFaceTolerance))
            continue;
        const double t = (face.position - o[face.axis]) / d[face.axis];
        if (!(nearLimit < t && t < best))
            continue;
        const C3dVector p(o[0] + d[0] * t, o[1] + d[1] * t, o[2] + d[2] * t);
        if (!box.Inside(face, p) || !m_Tracer.Contains(p.x + h, p.y + yOffset, p.z + h, true, state.limits))
            continue;
        best = t;
        taken = true;
        state.nearest = t;
        state.point = p;
        state.flatNormal = face.normal;
        state.normal = face.normal;
    }
    return taken;
}

void C3dHeightField::TraceSideCrossings(
    const C3dVector& origin, const C3dVector& direction, SHFTraceState& state) const
{
    const uint32_t sides = m_SideMask & kAllSides;
    if (sides == 0 || state.crossings == nullptr)
        return;
    const int32_t n = GridSize();
    const SSideBox box(n, m_ClipMin, m_ClipMax, m_Symmetric != 0);
    const double h = box.h;
    const double yOffset = box.yOffset;
    const double o[3] = {origin.x, origin.y, origin.z};
    const double d[3] = {direction.x, direction.y, direction.z};
    for (const SFace& face : box.faces) {
        if ((sides & face.bit) == 0 || !(std::fabs(d[face.axis]) > kFaceTolerance))
            continue;
        const double t = (face.position - o[face.axis]) / d[face.axis];
        const C3dVector p(o[0] + d[0] * t, o[1] + d[1] * t, o[2] + d[2] * t);
        if (!box.Inside(face, p) || !m_Tracer.Contains(p.x + h, p.y + yOffset, p.z + h, true, state.limits))
            continue;
        CHitRecord record;
        record.m_eDistance = t;
        record.m_objPoint = p;
        record.m_geomNormal = face.normal;
        record.m_normal = face.normal;
        if (face.axis == 1) {
            record.m_eU = (p.x + h) / n;
            record.m_eV = (p.z + h) / n;
            record.m_dPdu = {1, 0, 0};
            record.m_dPdv = {0, 0, 1};
        } else if (face.axis == 0) {
            record.m_eU = (p.z + h) / n;
            record.m_eV = (p.y + h) / n;
            record.m_dPdu = {0, 0, 1};
            record.m_dPdv = {0, 1, 0};
        } else {
            record.m_eU = (p.x + h) / n;
            record.m_eV = (p.y + h) / n;
            record.m_dPdu = {1, 0, 0};
            record.m_dPdv = {0, 1, 0};
        }
        record.m_bVisible = (m_ClosedSides & face.bit) != 0 ? 1 : 0;
        state.crossings->Append(&record);
    }
}

// ---- Ray tests

bool C3dHeightField::StopsLightRays()
{
    return Material() != nullptr && Material()->StopsLightRays();
}

void C3dHeightField::ReportHit_(
    C3dRay& ray, double t, const C3dVector& geomNormal, const C3dVector& normal, const C3dVector& point)
{
    const int32_t n = GridSize();
    ray.m_eHitDistance = t;
    ray.m_pHitObject = this;
    ray.m_pHitMember = nullptr;
    ray.m_pShadingObject = nullptr;
    if (!StopsLightRay_(ray)) {
        ToWorldNormal_(geomNormal, ray.m_geomNormal);
        ToWorldNormal_(m_Smooth ? normal : geomNormal, ray.m_normal);
    }
    ray.m_objPoint = point;
    m_placement.WorldMatrix().TransformPoint(point, ray.m_hitPoint);
    if (ray.m_bWantSurface) {
        ray.m_eU = (point.x + n / 2) / n;
        ray.m_eV = (point.z + n / 2) / n;
        ray.m_dPdu = {1, 0, 0};
        ray.m_dPdv = {0, 0, 1};
        ray.m_surfPointA = {};
        ray.m_surfPointB = {};
    }
    if (ray.m_pStats != nullptr)
        ++ray.m_pStats->m_nRayHits;
}

bool C3dHeightField::StopsLightRay_(const C3dRay& ray) const
{
    const C3dMaterial* material = Material();
    return ray.m_bLightRay != 0 && ray.m_bPickRay == 0 && material != nullptr && material->StopsLightRays();
}

void C3dHeightField::TableJobs(const std::vector<C3dVector>& directions, const std::vector<C3dVector>& points,
    uint64_t rays, std::vector<std::function<void()>>& jobs)
{
    if (m_Tracer.Elevations() == nullptr || m_Tracer.LevelCount() == 0 || m_Tracer.IsSymmetric())
        return;
    // Into the terrain's frame as a ray's query puts its direction and its light.
    const C34Matrix& inverse = m_placement.InverseWorldMatrix();
    const CHFTracer* tracer = &m_Tracer;
    for (const C3dVector& direction : directions) {
        C3dVector d;
        inverse.TransformVector(direction, d);
        if (d.y > 0)
            jobs.emplace_back([tracer, d] { tracer->MakeHorizon(d); });
    }
    if (rays < m_Tracer.PointTablesDue())
        return;
    for (const C3dVector& point : points) {
        C3dVector p;
        inverse.TransformPoint(point, p);
        jobs.emplace_back([tracer, p] { tracer->MakeRadialHorizon(p); });
    }
}

bool C3dHeightField::Intersect(C3dRay& ray)
{
    SRayMemo* memo = Memo_(ray);
    if (memo == nullptr)
        return false;
    const uint64_t serial = ray.Serial();
    // A light ray that any hit answers walks to the first crossing, makes no normal and keeps no
    // hit for later (pick rays walk every quad, as the views expect).
    const bool anyHit = ray.m_bAnyHit != 0 && ray.m_bPickRay == 0;
    if (memo->hasHit && memo->hitSerial == serial) {
        if (!(memo->distance > ray.m_eNear) || !(memo->distance < ray.m_eFar))
            return false;
        ReportHit_(ray, memo->distance, memo->geomNormal, memo->normal, memo->point);
        return true;
    }
    // A ray is tested again in every cell of the accelerator that holds the terrain, each time with
    // a near limit no lower and a nearest hit no farther than before; the walk covered the whole
    // grid the first time, so a ray that missed then misses again.
    const auto miss = [&] {
        memo->missSerial = serial;
        memo->hasMiss = 1;
        // The accelerators' stamp as well, so that the later cells skip the terrain before its box.
        if (CObjectRayCache* cache = RayCache(ray))
            cache->SetMiss(serial);
        if (ray.m_pStats != nullptr)
            ++ray.m_pStats->m_nRayMisses;
        return false;
    };
    if (memo->hasMiss && memo->missSerial == serial)
        return miss();
    if (GridSize() < 2)
        return miss();
    ray.ToObjectSpace(m_placement.InverseWorldMatrix());
    const C3dBox grid = GridBox(m_LocalBox);
    double entry = 0;
    double exit = 0;
    // A ray from inside the box (a light ray from the surface) enters it behind its origin, so with
    // limits not below 0 its exit alone decides, and the walk starts at the near limit.
    if (ray.m_eNear >= 0 && ray.m_eNearest >= 0
        && LineExitFromInside(grid, ray.m_objOrigin, ray.m_objDirection, exit))
        entry = -std::numeric_limits<double>::infinity();
    else if (!ClipRayToBox(grid, ray, entry, exit, true))
        return miss();
    if (exit < ray.m_eNear || entry > ray.m_eNearest)
        return miss();
    bool held = false;
    if (!FetchElevations_(held))
        return miss();
    SHFTraceState& state = memo->walk;
    state.limits = RawLimits();
    // Crossings of the first quad met beyond the nearest hit so far are not taken, so that any-hit
    // mode finds a crossing exactly when the nearest one lies before it.
    state.anyHit = anyHit ? 1 : 0;
    state.hitLimit = ray.m_eNearest;
    state.flatHit = StopsLightRay_(ray) ? 1 : 0;
    state.parallelLight = ray.m_bParallelLight;
    // A light ray the surface stops ends dark at any crossing when any hit ends it, or when no
    // volume on its way makes the order of its hits matter.
    state.shadowProof = state.flatHit != 0
            && (anyHit || (ray.m_pParm != nullptr && ray.m_pParm->m_bLightRaysWithoutVolumes != 0))
        ? 1
        : 0;
    state.fromApex = ray.m_bFromEye;
    state.pointLight = ray.m_pPointLight != nullptr ? 1 : 0;
    if (state.pointLight)
        m_placement.InverseWorldMatrix().TransformPoint(*ray.m_pPointLight, state.lightPoint);
    const double nearDistance = std::max(entry, ray.m_eNear);
    state.cellsVisited = 0;
    state.quadsTested = 0;
    bool hit
        = m_Tracer.Trace(ray.m_objOrigin, ray.m_objDirection, nearDistance, exit, state, !ray.m_bPickRay);
    if (ray.m_pWorker != nullptr) {
        CRenderCounters& counted = ray.m_pWorker->m_counters;
        counted.m_terrainSteps[size_t(ray.m_eKind)] += state.cellsVisited;
        counted.m_terrainQuads[size_t(ray.m_eKind)] += state.quadsTested;
        counted.m_lightCleared += state.cleared;
        counted.m_lightShadowed += state.shadowed;
    }
    if (!hit)
        state.nearest = std::numeric_limits<double>::infinity();
    hit = TraceSides(ray.m_objOrigin, ray.m_objDirection, ray.m_eNear, hit, state) || hit;
    ReleaseFetched_(held);
    const double t = state.nearest;
    if (!hit || !(t > ray.m_eNear) || !(t < ray.m_eNearest))
        return miss();
    if (anyHit) {
        ray.m_eHitDistance = t;
        ray.m_pHitObject = this;
        ray.m_pHitMember = nullptr;
        ray.m_pShadingObject = nullptr;
        if (ray.m_pStats != nullptr)
            ++ray.m_pStats->m_nRayHits;
        return true;
    }
    if (!(t < ray.m_eFar)) {
        memo->hitSerial = serial;
        memo->hasHit = 1;
        // The later cells then compare the distance with their stretch instead of clipping the box.
        if (CObjectRayCache* cache = RayCache(ray)) {
            cache->SetHit(serial);
            cache->m_eDistance = t;
        }
        memo->distance = t;
        memo->geomNormal = state.flatNormal;
        memo->normal = state.normal;
        memo->point = state.point;
        ray.m_eNearest = t;
        return false;
    }
    ReportHit_(ray, t, state.flatNormal, state.normal, state.point);
    return true;
}

bool C3dHeightField::AllCrossings(C3dRay& ray, CHitTable& hits, bool pairs)
{
    if (GridSize() < 2)
        return true;
    ray.ToObjectSpace(m_placement.InverseWorldMatrix());
    double entry = 0;
    double exit = 0;
    if (!ClipRayToBox(GridBox(m_LocalBox), ray, entry, exit, true))
        return true;
    SRayMemo* memo = Memo_(ray);
    if (memo == nullptr)
        return false;
    if (memo->crossings == nullptr && PoolCreate(memo->crossings, CDynParms(0, kCrossingGrowth)) != kErrNone)
        return false;
    CHitTable* scratch = memo->crossings;
    if (!scratch->IsValid())
        return false;
    scratch->RemoveAll();
    bool held = false;
    if (!FetchElevations_(held))
        return true;
    SHFTraceState state;
    state.limits = RawLimits();
    state.allCrossings = 1;
    state.crossings = scratch;
    m_Tracer.Trace(ray.m_objOrigin, ray.m_objDirection, entry, exit, state, true);
    TraceSideCrossings(ray.m_objOrigin, ray.m_objDirection, state);
    ReleaseFetched_(held);
    if (scratch->Count() < 2)
        return true;
    for (uint32_t i = 0; i < scratch->Count(); ++i) {
        CHitRecord record = (*scratch)[i];
        m_placement.WorldMatrix().TransformPoint(record.m_objPoint, record.m_point);
        if (!m_Smooth)
            record.m_normal = record.m_geomNormal;
        ToWorldNormal_(record.m_geomNormal, record.m_geomNormal);
        ToWorldNormal_(record.m_normal, record.m_normal);
        record.m_pObject = this;
        record.m_pSurfaceObject = this;
        uint32_t at = 0;
        bool duplicate = false;
        while (at < hits.Count() && !(hits[at].m_eDistance > record.m_eDistance)) {
            duplicate = duplicate || hits[at].m_eDistance == record.m_eDistance;
            ++at;
        }
        if (!duplicate)
            hits.Insert(at, &record);
    }
    if (pairs && hits.Count() == 1) {
        CHitRecord partner;
        partner.m_eDistance = hits[0].m_eDistance + kPairGap;
        partner.m_pObject = this;
        partner.m_pSurfaceObject = this;
        hits.Append(&partner);
    }
    return true;
}

// ---- Containment and surface queries

bool C3dHeightField::Contains(const C3dVector& point)
{
    if (!IsClosed() && (Flags2() & kBooleanMember) == 0)
        return false;
    C3dVector local;
    m_placement.InverseWorldMatrix().TransformPoint(point, local);
    CMemHolder hold(*this);
    if (!hold.IsHeld())
        return false;
    const double h = double(GridSize() / 2);
    return m_Tracer.Contains(
        local.x + h, local.y + (m_Symmetric ? 0.0 : 32767.5), local.z + h, true, RawLimits());
}

bool C3dHeightField::PointToUV(const C3dVector& point, int32_t, double& u, double& v)
{
    const int32_t n = std::max(GridSize(), 1);
    u = (point.x + n / 2) / n;
    v = (point.z + n / 2) / n;
    return true;
}

bool C3dHeightField::UVToPoint(double u, double v, C3dVector& point, int32_t&)
{
    const int32_t n = GridSize();
    point.x = n * u - n / 2;
    point.z = n * v - n / 2;
    return true;
}

void C3dHeightField::SnapToSurface(C3dVector& point)
{
    CMemHolder hold(*this);
    if (!hold.IsHeld())
        return;
    const int32_t n = GridSize();
    const int32_t half = n / 2;
    const int32_t column = std::clamp(int32_t(point.x) + half, 0, n - 1);
    const int32_t row = std::clamp(int32_t(point.z) + half, 0, n - 1);
    point = {double(column - half), m_Tracer.Elevation(column, row) - 32767.5, double(row - half)};
}

void C3dHeightField::Normal(const CHitRecord& hit, C3dVector& normal)
{
    CMemHolder hold(*this);
    if (!hold.IsHeld())
        return;
    const int32_t n = GridSize();
    const int32_t half = n / 2;
    const int32_t column = std::clamp(int32_t(hit.m_objPoint.x + half), 0, n - 1);
    const int32_t row = std::clamp(int32_t(hit.m_objPoint.z + half), 0, n - 1);
    const C3dVector left = m_Tracer.VertexPoint(column > 0 ? column - 1 : column, row);
    const C3dVector right = m_Tracer.VertexPoint(column < n - 1 ? column + 1 : column, row);
    const C3dVector back = m_Tracer.VertexPoint(column, row > 0 ? row - 1 : row);
    const C3dVector front = m_Tracer.VertexPoint(column, row < n - 1 ? row + 1 : row);
    const C3dVector tx = VectorDifference(right, left);
    const C3dVector tz = VectorDifference(front, back);
    // tz x tx points up for a grid running along +x and +z.
    C3dVector up(tz.y * tx.z - tz.z * tx.y, tz.z * tx.x - tz.x * tx.z, tz.x * tx.y - tz.y * tx.x);
    if (up.y < 0)
        up = {-up.x, -up.y, -up.z};
    ToWorldNormal_(Normalised(up), normal);
}
