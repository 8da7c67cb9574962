/*
 * Carries the behaviour that shaped lights share on top of C3dLight: turning hits in light space
 * into ray results, filling wireframe figures, and storing a light's own channels. The ray helpers
 * take SBodyHit values; FillRay_ reports one hit, AddCrossings_ files up to two, and Keep_ and
 * KeptHit_ carry one through the ray cache. The channel methods ask OwnChannels_ for the channel
 * list and then combine that work with the matching C3dLight method. Loading takes two steps:
 * ReadRecord leaves key resource numbers in the pending link, and ReadResource uses them to read
 * the keys and then drops the link.
 */
#include "application/objects/lights/3dShapedLight.h"

#include "application/render/HitRecord.h"
#include "application/render/HitTable.h"
#include "application/render/RenderStats.h"
#include "application/scene/elements/CurrentDocument.h"
#include "application/scene/elements/TimelineDescriptions.h"
#include "application/scene/geometry/GeometryTables.h"
#include "application/scene/storage/StoredNumbers.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/SpoolEnv.h"

#include <cmath>
#include <cstring>

namespace {

// A zero vector comes back unchanged instead of being divided by zero. The negated test sends a
// NaN length the same way.
C3dVector Unit(const C3dVector& v)
{
    const double squared = v.SquaredLength();
    if (!(squared > 0))
        return v;
    const double inverse = 1 / std::sqrt(squared);
    return {v.x * inverse, v.y * inverse, v.z * inverse};
}

} // namespace

bool C3dShapedLight::InfiniteFor_(const C3dRay& ray) const
{
    return (Flags2() & kLightInfinite) != 0 && ray.m_bPickRay == 0;
}

void C3dShapedLight::Count_(const C3dRay& ray, bool hit)
{
    // Statistics are optional, so a ray without them is simply not counted.
    if (!ray.m_pStats)
        return;
    if (hit)
        ++ray.m_pStats->m_nRayHits;
    else
        ++ray.m_pStats->m_nRayMisses;
}

// Copies the light-space hit field by field; KeptHit_ must read back the same set, so a field
// added to SBodyHit belongs in both. World-space results are not kept, because FillRay_ derives
// them again when the hit is reported.
void C3dShapedLight::Keep_(CObjectRayCache& cache, uint64_t serial, const SBodyHit& hit)
{
    cache.SetHit(serial);
    cache.m_eDistance = hit.t;
    cache.m_nPart = hit.side;
    cache.m_point = hit.point;
    cache.m_normal = hit.normal;
    cache.m_eU = hit.u;
    cache.m_eV = hit.v;
    cache.m_dPdu = hit.tangentU;
    cache.m_dPdv = hit.tangentV;
}

C3dShapedLight::SBodyHit C3dShapedLight::KeptHit_(const CObjectRayCache& cache)
{
    SBodyHit hit;
    hit.t = cache.m_eDistance;
    hit.side = cache.m_nPart;
    hit.point = cache.m_point;
    hit.normal = cache.m_normal;
    hit.u = cache.m_eU;
    hit.v = cache.m_eV;
    hit.tangentU = cache.m_dPdu;
    hit.tangentV = cache.m_dPdv;
    return hit;
}

void C3dShapedLight::FillRay_(C3dRay& ray, const SBodyHit& hit)
{
    ray.m_eHitDistance = hit.t;
    ray.m_pHitObject = this;
    ray.m_pHitMember = nullptr;
    ray.m_pShadingObject = nullptr;
    // A ray can still carry these from an earlier hit on another object, so they are cleared along
    // with the new hit object.
    ray.m_objPoint = hit.point;
    ray.m_surfPointA = hit.normal;
    ray.m_surfPointB = hit.normal;
    ToWorld_().TransformPoint(hit.point, ray.m_hitPoint);
    C3dVector normal;
    // A normal goes to world space through the transpose of the world-to-light matrix, not through
    // ToWorld_, so that it stays perpendicular to the surface under uneven scaling. With the light
    // stretched by 2 along x, (0.6, 0.8, 0) becomes (0.3, 0.8, 0), and Unit then restores the
    // length.
    ToLight_().TransposedTransformVector(normal, hit.normal);
    ray.m_geomNormal = Unit(normal);
    ray.m_normal = ray.m_geomNormal;
    // Surface coordinates are written only on request; otherwise these ray fields keep whatever
    // they held.
    if (ray.m_bWantSurface != 0) {
        ray.m_eU = hit.u;
        ray.m_eV = hit.v;
        ray.m_dPdu = hit.tangentU;
        ray.m_dPdv = hit.tangentV;
    }
}

void C3dShapedLight::AddCrossings_(const C3dRay& ray, CHitTable& hits, const SBodyHit* found, int32_t count)
{
    // Light rays get crossings marked as not visible even when the light's visible switch is on.
    // The crossings are recorded either way, so the flag alone tells them apart.
    const bool blocks = (Flags2() & kLightVisible) != 0 && ray.m_bLightRay == 0;
    for (int32_t i = 0; i < count; ++i) {
        const SBodyHit& hit = found[i];
        CHitRecord record;
        record.m_eDistance = hit.t;
        record.m_pObject = this;
        ToWorld_().TransformPoint(hit.point, record.m_point);
        C3dVector normal;
        ToLight_().TransposedTransformVector(normal, hit.normal);
        record.m_geomNormal = Unit(normal);
        record.m_normal = record.m_geomNormal;
        if (ray.m_bWantSurface != 0) {
            record.m_eU = hit.u;
            record.m_eV = hit.v;
            record.m_dPdu = hit.tangentU;
            record.m_dPdv = hit.tangentV;
        }
        record.m_objPoint = hit.point;
        record.m_surfPointA = hit.normal;
        record.m_surfPointB = hit.normal;
        record.m_bVisible = blocks ? 1 : 0;
        record.m_pSurfaceObject = this;
        record.m_pResolvedObject = this;
        // The second crossing goes before the first when nearer.
        const bool before = i == 1 && hits.Count() > 0 && hit.t < found[0].t;
        // Inserting at Count() - 1 puts the second record just ahead of the one appended in the
        // previous pass: found distances 5 and 3 end up as 3, 5. Earlier entries from other
        // objects are not moved. The result is discarded, so a full table is not reported to the
        // caller.
        static_cast<void>(before ? hits.Insert(hits.Count() - 1, &record) : hits.Append(&record));
    }
}

void C3dShapedLight::BoundPoints_(
    C3dBox& box, const C34Matrix& matrix, const C3dVector* points, uint32_t count)
{
    // With a count of 0 the box stays empty. The points should span the body, since nothing
    // between or beyond them is considered.
    box.SetEmpty();
    for (uint32_t i = 0; i < count; ++i)
        ExtendBoxToPoint(box, PointTimesMatrix(points[i], matrix));
}

// ---- Figures

int32_t C3dShapedLight::CreateFigure_(CGeometryTables*& tables)
{
    // An existing figure is freed first, so creating twice does not leak, and the null pointer
    // covers the case where PoolCreate fails.
    delete tables;
    tables = nullptr;
    if (const int32_t code = PoolCreate(tables, CApplCore::appl_->SpoolEnv()); code != kErrNone)
        return code;
    // An invalid figure stays in tables after kErrMemory; BuildFigure_ refuses it and FreeFigure_
    // still deletes it.
    return tables->IsValid() ? kErrNone : kErrMemory;
}

void C3dShapedLight::FreeFigure_(CGeometryTables*& tables)
{
    delete tables;
    tables = nullptr;
}

int32_t C3dShapedLight::BuildFigure_(CGeometryTables* tables, const SVertex* vertices, uint32_t vertexCount,
    const SEdge* edges, uint32_t edgeCount)
{
    // Without a figure there is nothing to build.
    if (!tables)
        return kErrNone;
    if (!tables->IsValid())
        return kErrMemory;
    CSpoolDynTable<SVertex>& vertexTable = tables->Vertices();
    CSpoolDynTable<SEdge>& edgeTable = tables->Edges();
    CSpoolDynTable<SFace>& faceTable = tables->Faces();
    // All three tables are held before any is changed. If one cannot be held, those already held
    // are released and the old figure remains intact.
    if (!vertexTable.Hold())
        return kErrMemory;
    if (!edgeTable.Hold()) {
        vertexTable.Release();
        return kErrMemory;
    }
    if (!faceTable.Hold()) {
        vertexTable.Release();
        edgeTable.Release();
        return kErrMemory;
    }
    vertexTable.DeleteAll();
    edgeTable.DeleteAll();
    // Faces are emptied and not refilled, so the figure consists of vertices and edges alone.
    faceTable.DeleteAll();
    // The first failed append ends both loops. The tables are still released below, and the caller
    // gets kErrMemory with a partly filled figure.
    bool grown = true;
    for (uint32_t i = 0; i < vertexCount && grown; ++i)
        grown = vertexTable.Append(&vertices[i]);
    for (uint32_t i = 0; i < edgeCount && grown; ++i)
        grown = edgeTable.Append(&edges[i]);
    vertexTable.Release(true);
    edgeTable.Release(true);
    faceTable.Release(true);
    return grown ? kErrNone : kErrMemory;
}

// ---- Own channels and storage

void C3dShapedLight::DeleteLink()
{
    // While links are being held, the pending numbers must survive as well, so that a later
    // ReadResource can still find them.
    if (!m_holdLinks)
        DropPendingNumbers_();
    C3dLight::DeleteLink();
}

int32_t C3dShapedLight::CreateTimeline(int32_t track)
{
    // The common part runs first for whichever track is asked for, and its failure stops the own
    // channel's timeline from being created.
    if (const int32_t code = C3dLight::CreateTimeline(track); code != kErrNone)
        return code;
    const SOwnChannels own = OwnChannels_();
    for (int32_t i = 0; i < own.count; ++i)
        if (track == own.at[i].channel.channel)
            return CreateChannelTimeline_(own.at[i].channel);
    return kErrNone;
}

void C3dShapedLight::BindTimelines()
{
    const SOwnChannels own = OwnChannels_();
    for (int32_t i = 0; i < own.count; ++i)
        BindChannel_(own.at[i].channel);
    C3dLight::BindTimelines();
}

int32_t C3dShapedLight::TimelineName(int32_t track, CMemBlock& text)
{
    const SOwnChannels own = OwnChannels_();
    // The description is chosen by the channel's place in the own list, not by its track number: a
    // track matching own.at[1] takes entry 1. The order in OwnChannels_ must therefore match the
    // description list.
    for (int32_t i = 0; i < own.count; ++i)
        if (track == own.at[i].channel.channel)
            return TimelineDescription(own.descriptionList, uint32_t(i), text);
    return C3dLight::TimelineName(track, text);
}

int32_t C3dShapedLight::KeyChanges(double time, bool& changed, const SKeying& keying)
{
    const SOwnChannels own = OwnChannels_();
    if (own.count > 0) {
        // With own channels, nothing is keyed unless changes are pending and either automatic
        // keying or the force option is on. This return also skips the common channels.
        if (PendingChanges() == 0 || (!C3dCurrentDocument::AutoKey() && !keying.force))
            return kErrNone;
        // The array holds kMostOwnChannels entries, so an OwnChannels_ override must not report a
        // larger count.
        int32_t keyed[kMostOwnChannels] = {};
        for (int32_t i = 0; i < own.count; ++i)
            keyed[i] = own.at[i].channel.channel;
        if (const int32_t code = KeyChannels_(time, changed, keyed, own.count); code != kErrNone)
            return code;
    }
    return C3dLight::KeyChanges(time, changed, keying);
}

uint32_t C3dShapedLight::RecordSize() const
{
    // Only the channels' kinds are read.
    const SOwnChannels own = const_cast<C3dShapedLight*>(this)->OwnChannels_();
    if (own.count == 0)
        return C3dLight::RecordSize();
    // Four leading bytes, then each value and its 4-byte key number. Two float channels take 4 + 2
    // * (4 + 4) = 20 bytes; a float and a double take 24.
    uint32_t size = 4;
    for (int32_t i = 0; i < own.count; ++i)
        size += ValueSize_(own.at[i].channel) + 4;
    return C3dLight::RecordSize() + size;
}

int32_t C3dShapedLight::WriteRecord(CMemBlock& block, uint32_t& offset) const
{
    // Only the channels' fields are read.
    const SOwnChannels own = const_cast<C3dShapedLight*>(this)->OwnChannels_();
    if (const int32_t code = C3dLight::WriteRecord(block, offset); code != kErrNone || own.count == 0)
        return code;
    // The qualified calls bypass overrides in derived classes, so the difference is exactly the
    // own part. ReadRecord computes it the same way, which keeps both sides in step.
    const uint32_t partSize = C3dShapedLight::RecordSize() - C3dLight::RecordSize();
    char* part = OpenPart_(block, offset, partSize, 1);
    if (!part)
        return kErrBufferSize;
    // Values start after the four leading bytes and the numbers follow all the values. For two
    // floats the values sit at 4 and 8, the numbers at 12 and 16.
    uint32_t at = 4;
    for (int32_t i = 0; i < own.count; ++i) {
        const SChannel& channel = own.at[i].channel;
        if (channel.kind == EValue::kFloat)
            PutF(part + at, *static_cast<const float*>(channel.field));
        else
            PutD(part + at, *static_cast<const double*>(channel.field));
        at += ValueSize_(channel);
    }
    for (int32_t i = 0; i < own.count; ++i, at += 4)
        Put32(part + at, uint32_t(*own.at[i].number));
    offset += partSize;
    return kErrNone;
}

int32_t C3dShapedLight::ReadRecord(CMemBlock& block, uint32_t& offset)
{
    const SOwnChannels own = OwnChannels_();
    if (const int32_t code = C3dLight::ReadRecord(block, offset); code != kErrNone || own.count == 0)
        return code;
    const uint32_t partSize = C3dShapedLight::RecordSize() - C3dLight::RecordSize();
    // The sum is formed in 64 bits so that a large offset cannot wrap around and pass the size
    // check.
    if (uint64_t(offset) + partSize > block.Size())
        return kErrInvalidFormat;
    const bool swap = IsSwappedRecord(block);
    const char* part = block.Get() + offset;
    // The numbers after the values go to the pending link first: when it cannot be had, the light's
    // own channels stay as they were.
    uint32_t at = 4;
    for (int32_t i = 0; i < own.count; ++i)
        at += ValueSize_(own.at[i].channel);
    int32_t numbers[kMostOwnChannels] = {};
    for (int32_t i = 0; i < own.count; ++i)
        numbers[i] = int32_t(Get32(part + at + 4 * uint32_t(i), swap));
    if (const int32_t code = KeepPendingNumbers_(numbers); code != kErrNone)
        return code;
    // Nothing can fail from here on, so values and key numbers are replaced together. The offset
    // moves past the part only once this is done.
    at = 4;
    for (int32_t i = 0; i < own.count; ++i) {
        const SChannel& channel = own.at[i].channel;
        if (channel.kind == EValue::kFloat)
            *static_cast<float*>(channel.field) = GetF(part + at, swap);
        else
            *static_cast<double*>(channel.field) = GetD(part + at, swap);
        at += ValueSize_(channel);
        *own.at[i].number = numbers[i];
    }
    offset += partSize;
    return kErrNone;
}

int32_t C3dShapedLight::WriteResource(CResourceEnv* env, CSubscriber& block)
{
    if (!env)
        return kErrNotFound;
    const SOwnChannels own = OwnChannels_();
    // The numbers are handed over by reference, so the key writer can update the very fields that
    // WriteRecord stores.
    if (const int32_t code = WriteChannelsKeys_(
            env, block, own.count, [&own](int32_t i) { return own.at[i].channel; },
            [&own](int32_t i) -> int32_t& { return *own.at[i].number; });
        code != kErrNone)
        return code;
    return C3dLight::WriteResource(env, block);
}

int32_t C3dShapedLight::ReadResource(CSpoolSys* system, CSubscriber& block, int32_t identifier)
{
    const SOwnChannels own = OwnChannels_();
    if (own.count == 0)
        return C3dLight::ReadResource(system, block, identifier);
    if (const int32_t code = ReadLightResources_(system, block, identifier); code != kErrNone)
        return code;
    // Without a pending link there are no numbers to look up, so the own channels' keys are left
    // alone and the load still succeeds.
    if (!PendingNumber_(0))
        return kErrNone;
    // The numbers come from the pending link rather than from the light's own fields. On failure
    // the link is kept; it is dropped only after every own channel has been read.
    if (const int32_t code = ReadChannelsKeys_(
            system, block, own.count, [&own](int32_t i) { return own.at[i].channel; },
            [this](int32_t i) { return *PendingNumber_(i); });
        code != kErrNone)
        return code;
    DropPendingNumbers_();
    return kErrNone;
}

int32_t C3dShapedLight::RemoveResource(CSubscriber& block, int32_t identifier)
{
    const SOwnChannels own = OwnChannels_();
    // The own channels' keys go first; if that fails, the common resources are not removed.
    if (const int32_t code = RemoveChannelsKeys_(
            block, own.count, [&own](int32_t i) { return own.at[i].channel; },
            [&own](int32_t i) -> int32_t& { return *own.at[i].number; });
        code != kErrNone)
        return code;
    return C3dLight::RemoveResource(block, identifier);
}
