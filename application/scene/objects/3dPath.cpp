/*
 * Keeps a curve of vertices as a scene object: it stores and loads the curve, edits and animates
 * its vertices, tests rays against it and places the children that follow it. The vertices sit in
 * a table that several references can share, so entries are reached between Hold and Release. The
 * curve also caches a segment and a box, which is why edits end with InvalidateSegment or
 * RefreshBounds. Vertex keys live in a resource of their own, and the path's record carries just
 * its identity. A follower's place is one number, the segment in its whole part and the position
 * within the segment in its fraction.
 */
#include "application/scene/objects/3dPath.h"

#include "application/animation/location/z3dLocationTimeline.h"
#include "application/animation/paths/z3dCPathVtxEval.h"
#include "application/render/3dRay.h"
#include "application/scene/elements/CurrentDocument.h"
#include "application/scene/elements/TimelineDescriptions.h"
#include "application/scene/geometry/3dBox.h"
#include "application/scene/storage/PathVertexKeys.h"
#include "application/scene/storage/StoredNumbers.h"
#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResEntry.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/Subscriber.h"

#include <algorithm>
#include <cstring>

namespace {

void PutVector(char* at, const C3dVector& v)
{
    // Records place vectors at offsets such as 12 and 36, where a double may be misaligned, so the
    // bytes are copied instead of written through a double pointer.
    std::memcpy(at, &v.x, 8);
    std::memcpy(at + 8, &v.y, 8);
    std::memcpy(at + 16, &v.z, 8);
}
C3dVector GetVector(const char* at, bool swap)
{
    double d[3];
    std::memcpy(d, at, 24);
    if (swap)
        for (double& x : d)
            x = ByteFlip_(x);
    return {d[0], d[1], d[2]};
}

} // namespace

C3dPath::C3dPath() = default;

C3dPath::C3dPath(C3dObjectUICreator creator)
    : C3dObject(creator)
{
}

C3dPath::~C3dPath()
{
    static_cast<void>(ReleaseDisplayData());
    // The track's keys let their tables go before the path's own reference does.
    static_cast<void>(Timelines().DeleteAllTimelines());
}

C3dBase* C3dPath::Create()
{
    C3dPath* path = nullptr;
    if (PoolCreate(path) != kErrNone)
        return nullptr;
    // Allocation can succeed while the object's own set-up has failed; both cases reach the caller
    // as null.
    if (!path->IsValid()) {
        delete path;
        return nullptr;
    }
    path->SetDefaults();
    return path;
}

bool C3dPath::IsValid() const
{
    const CPathVertexTableRef& ref = m_curve.Vertices();
    // A path that has no table yet counts as valid; only a table that exists and is itself invalid
    // fails.
    return (ref.table == nullptr || ref.table->IsValid()) && C3dObject::IsValid();
}

int32_t C3dPath::CopyTo(C3dBase& other) const
{
    auto* copy = dynamic_cast<C3dPath*>(&other);
    // A target that is not a path receives the base part alone.
    if (copy == nullptr)
        return C3dObject::CopyTo(other);
    copy->SetDefaults();
    copy->m_curve.SetFlags(m_curve.Flags());
    // Without a table the copy fails, though its defaults and curve flags have already been set by
    // then.
    if (m_curve.Vertices().table == nullptr)
        return kErrGeneric;
    if (const int32_t code = copy->m_curve.Vertices().CopyFrom(m_curve.Vertices().table); code != 0)
        return code;
    // The vertices went straight into the table, past the curve, so the curve has to work out its
    // box again.
    copy->m_curve.RefreshBounds();
    return C3dObject::CopyTo(other);
}

void C3dPath::SetDefaults()
{
    m_curve.InvalidateSegment();
    m_curve.SetPickedParameter(0);
    m_curve.SetPicked(false);
    C3dObject::SetDefaults();
}

uint32_t C3dPath::RecordSize() const
{
    // This has to match what WriteRecord puts out, which refuses a block with too little room
    // left.
    return C3dObject::RecordSize() + kHeaderSize + CPathVertex::kStoredSize * VertexCount();
}

int32_t C3dPath::ReadRecord(CMemBlock& block, uint32_t& offset)
{
    // The base read moves the offset on, but the order mark is looked up at the record's
    // beginning.
    const uint32_t start = offset;
    if (const int32_t code = C3dObject::ReadRecord(block, offset); code != 0)
        return code;
    const char* data = block.Get();
    if (offset > block.Size() || block.Size() - offset < kHeaderSizeV1)
        return kErrInvalidFormat;
    // The byte order comes from the block or, for a record that starts further inside it, from the
    // record's own first word: any value but kOrderMark in native order means swapped.
    const bool swap = IsSwappedRecord(block) || (start != 0 && Get32(data + start, false) != kOrderMark);
    const char* part = data + offset;
    const uint32_t version = Get32(part, swap);
    if (version != 1 && version != kPathRecordVersion)
        return kErrMemory;
    // The version 1 header has no track identity at byte 60, so such a path gets identity 0 below.
    const uint32_t header = version == 1 ? kHeaderSizeV1 : kHeaderSize;
    const uint32_t n = Get32(part + 8, swap);
    // The vertices must lie inside the record.
    if (block.Size() - offset < header || (block.Size() - offset - header) / CPathVertex::kStoredSize < n)
        return kErrInvalidFormat;
    CPathVertexTableRef& vertices = m_curve.Vertices();
    // MakeWritable comes first so that the new entries do not go into a table shared with another
    // path. The null source only makes room for n vertices; the loop then fills the entries from
    // index 0, so the table is expected to be empty on entry.
    if (vertices.MakeWritable() != 0 || !vertices.AppendVertices(nullptr, n) || !vertices.table->Hold())
        return kErrMemory;
    const char* at = part + header;
    for (uint32_t i = 0; i < n; ++i, at += CPathVertex::kStoredSize)
        vertices.table->Entries()[i].Load(reinterpret_cast<const uint8_t*>(at), swap);
    // True tells the table that its entries were written; WriteRecord, which only reads them,
    // passes false.
    vertices.table->Release(true);
    m_curve.SetFlags(Get32(part + 4, swap));
    m_curve.InvalidateSegment();
    m_nTrackIdentity = version == 1 ? 0 : int32_t(Get32(part + 60, swap));
    // The box is taken from the record and not worked out from the vertices.
    m_curve.SetBox(C3dBox {GetVector(part + 12, swap), GetVector(part + 36, swap)});
    // The offset passes the path's part only after everything in it has been read.
    offset += header + CPathVertex::kStoredSize * n;
    return 0;
}

int32_t C3dPath::WriteRecord(CMemBlock& block, uint32_t& offset) const
{
    if (const int32_t code = C3dObject::WriteRecord(block, offset); code != 0)
        return code;
    const CPathVertexTableRef& vertices = m_curve.Vertices();
    const uint32_t n = vertices.Count();
    // The product is formed in 64 bits so that it cannot wrap before it is compared with the room
    // left.
    const uint64_t length = kHeaderSize + uint64_t(CPathVertex::kStoredSize) * n;
    if (!block.Get() || offset > block.Size() || block.Size() - offset < length)
        return kErrBufferSize;
    char* part = block.Get() + offset;
    // Any header byte that is not set below is stored as zero. The layout is version at 0, flags
    // at 4, count at 8, box minimum at 12, box maximum at 36 and track identity at 60, with the
    // vertices after the header.
    std::memset(part, 0, kHeaderSize);
    Put32(part, kPathRecordVersion);
    Put32(part + 4, m_curve.Flags());
    Put32(part + 8, n);
    PutVector(part + 12, m_curve.Box().min);
    PutVector(part + 36, m_curve.Box().max);
    Put32(part + 60, uint32_t(m_nTrackIdentity));
    // An empty path may have no table at all, so it is held only when there are vertices to store.
    if (n != 0) {
        if (!vertices.table->Hold())
            return kErrMemory;
        char* at = part + kHeaderSize;
        for (uint32_t i = 0; i < n; ++i, at += CPathVertex::kStoredSize)
            vertices.table->Entries()[i].Store(reinterpret_cast<uint8_t*>(at), false);
        vertices.table->Release(false);
    }
    offset += uint32_t(length);
    return 0;
}

int32_t C3dPath::WriteResource(CResourceEnv* env, CSubscriber& block)
{
    if (env == nullptr || !env->IsValid())
        return kErrNotFound;
    // Cleared first so that a path whose keys are gone does not go on naming an old key resource.
    m_nTrackIdentity = 0;
    z3dCPathVtxTimeline* track = VertexTrack_();
    if (track != nullptr && track->KeyCount() > 0) {
        CTimelineResParms parms;
        parms.timeline = track;
        parms.environment = env;
        parms.block = &block;
        parms.reference = CResRef(kTrackResType, C3dBase::CountedIdentity());
        CResEntry entry;
        // Identities are drawn until one is free for this resource type, so no existing entry is
        // overwritten.
        while (env->GetResEntry(parms.reference, entry))
            parms.reference.SetIdentity(C3dBase::CountedIdentity());
        if (const int32_t code = WritePathVertexKeys(parms); code != 0)
            return code;
        // WriteRecord stores this number, so the keys must be written before the base class writes
        // the object.
        m_nTrackIdentity = parms.reference.Identity();
    }
    return C3dObject::WriteResource(env, block);
}

int32_t C3dPath::ReadResource(CSpoolSys* system, CSubscriber& block, int32_t identifier)
{
    if (const int32_t code = C3dObject::ReadResource(system, block, identifier); code != 0)
        return code;
    // The base read comes first because ReadRecord supplies the identity. Zero means that the path
    // has no vertex keys, as with a version 1 record.
    if (m_nTrackIdentity == 0)
        return 0;
    // The keys are read into an existing timeline, so it has to be created and bound to the curve
    // first.
    if (const int32_t code = CreateTimeline(kTrackVertices); code != 0)
        return code;
    CTimelineResParms parms;
    parms.timeline = VertexTrack_();
    parms.environment = system;
    parms.block = &block;
    parms.reference = CResRef(kTrackResType, m_nTrackIdentity);
    return ReadPathVertexKeys(parms);
}

int32_t C3dPath::RemoveResource(CSubscriber& block, int32_t identifier)
{
    if (m_nTrackIdentity != 0) {
        auto* env = dynamic_cast<CResourceEnv*>(block.SystemLog() ? block.SystemLog() : block.SystemPhy());
        // The key resource goes first; if it cannot be removed, the object's own resource is left
        // in place.
        if (env == nullptr || !env->RemoveResEntry(CResRef(kTrackResType, m_nTrackIdentity)))
            return kErrGeneric;
    }
    return C3dObject::RemoveResource(block, identifier);
}

z3dCPathVtxTimeline* C3dPath::VertexTrack_() const
{
    // Gives null both when the track is missing and when it holds another kind of timeline, so
    // callers have to test the result.
    return dynamic_cast<z3dCPathVtxTimeline*>(
        const_cast<C3dPath*>(this)->Timelines().TimelineAt(kTrackVertices));
}

int32_t C3dPath::CreateTimeline(int32_t track)
{
    if (const int32_t code = C3dObject::CreateTimeline(track); code != 0)
        return code;
    // The base class sees each request first. A vertex timeline is then added only when there is
    // none, so a second call changes nothing.
    if (track != kTrackVertices || VertexTrack_() != nullptr)
        return 0;
    z3dCPathVtxTimeline* timeline = nullptr;
    if (const int32_t code = PoolCreate(timeline); code != kErrNone)
        return code;
    if (!timeline->IsValid()) {
        delete timeline;
        return kErrMemory;
    }
    // The timeline keeps a pointer to the vertex reference inside this path, which BindTimelines
    // sets again.
    timeline->SetTarget(&m_curve.Vertices());
    timeline->SetTrack(kTrackVertices);
    timeline->SetEvaluator(&z3dCPathVtxEval::Shared());
    // All paths use one shared evaluator, so a timeline must not delete it along with itself.
    timeline->SetOwnsEvaluator(false);
    return Timelines().AddTimeline(timeline);
}

void C3dPath::BindTimelines()
{
    C3dObject::BindTimelines();
    if (z3dCPathVtxTimeline* track = VertexTrack_())
        track->SetTarget(&m_curve.Vertices());
}

int32_t C3dPath::TimelineName(int32_t track, CMemBlock& text)
{
    if (track == kTrackVertices)
        return TimelineDescription(1, 0, text);
    return C3dObject::TimelineName(track, text);
}

int32_t C3dPath::NotifyChange(uint32_t stamp, int32_t kind)
{
    // The box is brought up to date before the notice goes out, so objects that respond by asking
    // for bounds find the new one.
    m_curve.RefreshBounds();
    return C3dObject::NotifyChange(stamp, kind);
}

int32_t C3dPath::LockTrackData(const STrackRequest& request, STrackData& out)
{
    if (request.kind != kLockVertex)
        return C3dObject::LockTrackData(request, out);
    CPathVertexTableRef& vertices = m_curve.Vertices();
    if (vertices.table == nullptr)
        return kErrMemory;
    if (request.index < 0 || uint32_t(request.index) >= vertices.Count())
        return kErrParam;
    // The caller gets a pointer it may write through. A table shared with another path is
    // therefore copied first, or the edit would show up in both.
    if (vertices.RefCount() > 1)
        if (const int32_t code = vertices.CopyFrom(vertices.table); code != 0)
            return code;
    // On success the table stays held until UnlockTrackData. The pointer in out.data leads
    // straight into it and must not be used after that.
    if (!vertices.table->Hold())
        return kErrMemory;
    out.open = 1;
    out.object = this;
    out.kind = kLockVertex;
    out.index = request.index;
    out.data = &vertices.table->Entries()[request.index];
    return 0;
}

int32_t C3dPath::UnlockTrackData(const STrackRequest& request, int32_t mode)
{
    if (request.kind != kLockVertex)
        return C3dObject::UnlockTrackData(request, mode);
    CPathVertexTableRef::Table* table = m_curve.Vertices().table;
    // Unlocking a table that is not held counts as success. A nonzero mode reports that the vertex
    // was changed.
    if (table != nullptr && table->IsHeld() && !table->Release(mode != 0))
        return kErrMemory;
    return 0;
}

int32_t C3dPath::AddChild(C3dObject* child)
{
    if (child == nullptr)
        return kErrParam;
    const bool follows = (child->Flags() & kFollowPath) != 0;
    // A follower gets its place from the path parameter, so its location keys are dropped; any
    // other child has no use for parameter keys and loses those.
    const int32_t dropped = follows ? kTrackLocation : kTrackPathParameter;
    if (child->Timelines().TimelineAt(dropped) != nullptr)
        if (const int32_t code = child->Timelines().DeleteTimeline(dropped); code != 0)
            return code;
    if (follows) {
        // A point picked on the curve decides where the follower starts, and is used up by the
        // first one. Otherwise the old parameter is clamped: 7.2 on a path of four segments
        // becomes 4.
        if (m_curve.IsPicked()) {
            child->SetPathParameter(float(m_curve.PickedParameter()));
            m_curve.SetPicked(false);
        } else {
            child->SetPathParameter(std::clamp(child->PathParameter(), 0.0f, float(m_curve.SegmentCount())));
        }
    }
    // The child is attached last, so a track that cannot be deleted leaves it outside the path.
    return C3dObject::AddChild(child);
}

int32_t C3dPath::RemoveChild(C3dObject* child, bool dropEmpty)
{
    if (const int32_t code = C3dObject::RemoveChild(child, dropEmpty); code != 0)
        return code;
    // The flag is cleared only together with a deleted parameter track, and only if the child has
    // other timelines as well.
    if ((child->Flags() & kFollowPath) != 0 && child->Timelines().Length() > 1
        && child->Timelines().TimelineAt(kTrackPathParameter) != nullptr) {
        if (const int32_t code = child->Timelines().DeleteTimeline(kTrackPathParameter); code != 0)
            return code;
        child->SetFlags(kFollowPath, false);
    }
    return 0;
}

int32_t C3dPath::KeyChanges(double time, bool& changed, const SKeying& keying)
{
    if (PendingChanges() == 0 || (!C3dCurrentDocument::AutoKey() && !keying.force))
        return 0;
    // The vertices' bit must be dealt with before the base call, which ends by clearing every
    // pending bit, including those it does not know.
    if (PendingChanges() & kChangedVertices) {
        if (const int32_t code = AddKey(time, changed, kTrackVertices); code != 0)
            return code;
        SetPendingChanges(PendingChanges() & ~kChangedVertices);
    }
    if (PendingChanges() != 0)
        return C3dObject::KeyChanges(time, changed, keying);
    return 0;
}

int32_t C3dPath::HoldShapeData()
{
    CPathVertexTableRef::Table* table = m_curve.Vertices().table;
    return table != nullptr && table->Hold() ? 0 : kErrMemory;
}

int32_t C3dPath::ReleaseShapeData()
{
    CPathVertexTableRef::Table* table = m_curve.Vertices().table;
    // The release reports a change even if the holder only read the vertices.
    return table != nullptr && table->Release({.changed = true, .write = true}) ? 0 : kErrMemory;
}

bool C3dPath::IsShapeDataHeld()
{
    CPathVertexTableRef::Table* table = m_curve.Vertices().table;
    return table != nullptr && table->IsHeld();
}

bool C3dPath::PointToUV(const C3dVector&, int32_t, double& u, double& v)
{
    // A curve has no surface coordinates, so every point gets 0, 0 and the call succeeds.
    u = v = 0;
    return true;
}

bool C3dPath::Intersect(C3dRay& ray)
{
    const C34Matrix& toObject = m_placement.InverseWorldMatrix();
    C3dVector origin;
    C3dVector direction;
    toObject.TransformPoint(ray.m_origin, origin);
    // The direction is not normalised, so a distance means the same in both spaces and the ray's
    // limits still apply. With a path scaled by 2, direction (1, 0, 0) becomes (0.5, 0, 0); at t =
    // 6 that is 3 in object space and 6 in the world.
    toObject.TransformVector(ray.m_direction, direction);
    double t = 0;
    if (!m_curve.Pick(origin, direction, ray.m_eNear, ray.m_eFar, t))
        return false;
    ray.m_eHitDistance = t;
    // Pulling the far limit in to the hit makes later tests with this ray accept only nearer
    // objects.
    ray.m_eFar = t;
    ray.m_pHitObject = this;
    ray.m_objPoint = C3dVector::Add(origin, direction.MulScalar(t));
    m_placement.WorldMatrix().TransformPoint(ray.m_objPoint, ray.m_hitPoint);
    const C3dVector back = direction.MulScalar(-1);
    C3dVector normal;
    // A line has no side of its own, so the normal faces back along the ray. It goes to the world
    // by the transposed inverse matrix, which stays right under uneven scaling.
    toObject.TransposedTransformVector(normal, back);
    normal.Normalize();
    ray.m_geomNormal = normal;
    ray.m_normal = normal;
    ray.m_surfPointA.Clear();
    ray.m_surfPointB.Clear();
    ray.m_eU = ray.m_eV = 0;
    return true;
}

void C3dPath::CalcBounds(C3dBox& box, const C34Matrix& matrix)
{
    C3dBox own;
    m_curve.CalcBounds(own, matrix);
    // A path without extent leaves a filled box as it is, and an empty box stays empty.
    if (!own.IsEmpty())
        ExtendBoxByBox(box, own);
    else if (box.IsEmpty())
        box = own;
}

int32_t C3dPath::AppendVertex(const C3dLocation& location)
{
    // Only the position is taken over; CreateFromTimeline sets tension, continuity and bias on the
    // entry afterwards.
    const CPathVertex vertex(location.position);
    if (!m_curve.Vertices().AppendVertices(&vertex, 1))
        return kErrMemory;
    m_curve.RefreshBounds();
    return 0;
}

int32_t C3dPath::InsertVertex(int32_t index, const CPathVertex& vertex)
{
    const uint32_t n = VertexCount();
    // With four vertices, -1 and 4 both add at the end, while -2 and 5 are refused.
    if (index < -1 || (index >= 0 && uint32_t(index) > n))
        return kErrParam;
    if (!m_curve.Vertices().InsertVertices(index < 0 ? n : uint32_t(index), &vertex, 1))
        return kErrMemory;
    m_curve.RefreshBounds();
    return 0;
}

int32_t C3dPath::GetVertex(int32_t index, CPathVertex& out)
{
    CPathVertexTableRef::Table* table = m_curve.Vertices().table;
    if (table == nullptr)
        return kErrMemory;
    if (index < 0 || uint32_t(index) >= table->Count())
        return kErrParam;
    if (!table->Hold())
        return kErrMemory;
    // The vertex is copied while the table is held, so the caller's copy does not depend on the
    // table afterwards.
    out.Assign(table->Entries()[index]);
    table->Release();
    return 0;
}

int32_t C3dPath::InsertVertexAtPick()
{
    if (!m_curve.IsPicked())
        return 0;
    for (uint32_t i = 0; i < ChildCount(); ++i) {
        C3dObject* child = ChildAt(i);
        z3dCTimelineBase* track = child ? child->Timelines().TimelineAt(kTrackPathParameter) : nullptr;
        // Another vertex would shift the segment numbers that keyed parameters refer to, so the
        // call does nothing and the pick stays.
        if (track != nullptr && track->KeyCount() > 0)
            return 0;
    }
    CPathVertexTableRef& vertices = m_curve.Vertices();
    if (vertices.table == nullptr || !vertices.table->Hold())
        return kErrMemory;
    const double x = m_curve.PickedParameter();
    // A pick at 2.25 means segment 2 and a fraction of 0.25; the new vertex then goes in at index
    // 3, between the segment's two ends.
    const int32_t i = int32_t(x);
    m_curve.SelectSegment(i);
    CPathVertex vertex;
    m_curve.SegmentPoint(float(x - i), vertex.position);
    // The hold ends before the insertion, which changes the table itself.
    vertices.table->Release();
    static_cast<void>(vertices.InsertVertices(uint32_t(i + 1), &vertex, 1));
    m_curve.InvalidateSegment();
    m_curve.RefreshBounds();
    m_curve.SetPicked(false);
    return UpdateHandles();
}

int32_t C3dPath::CreateDefault(uint32_t count, bool buttonDown)
{
    if (buttonDown) {
        for (double x : {-1.0, 0.0, 1.0})
            if (const int32_t code = AppendVertex(C3dLocation(C3dVector(x, 0, 0))); code != 0)
                return code;
    } else {
        // Builds a zigzag of low and high points. A count of 4 starts at x = -2 and runs three
        // rounds, giving six vertices with x from -1 to 4 and y alternating between -1 and 1.
        double x = -double(count) * 0.5;
        for (uint32_t pairs = 0; pairs <= count / 2; ++pairs, x += 2) {
            if (const int32_t code = AppendVertex(C3dLocation(C3dVector(x + 1, -1, 0))); code != 0)
                return code;
            if (const int32_t code = AppendVertex(C3dLocation(C3dVector(x + 2, 1, 0))); code != 0)
                return code;
        }
    }
    const C3dVector centre = m_curve.Box().Centre();
    CPathVertexTableRef::Table* table = m_curve.Vertices().table;
    if (!table->Hold())
        return kErrMemory;
    for (uint32_t i = 0; i < table->Count(); ++i) {
        CPathVertex& v = table->Entries()[i];
        v.flags = CPathVertex::kCurved;
        v.position = VectorDifference(v.position, centre);
    }
    table->Release(true);
    m_curve.InvalidateSegment();
    m_placement.OffsetMatrix().SetTranslation(-centre.x, -centre.y, -centre.z);
    m_placement.Invalidate();
    return 0;
}

int32_t C3dPath::CreateFromTimeline(z3dLocationTimeline& timeline, const C34Matrix* matrix)
{
    uint32_t k = timeline.KeyCount();
    // A loop of more than three keys becomes a closed curve, which returns to its start by itself,
    // so the last key is left out: five keys give four vertices. Three keys stay an open path.
    const bool closed = timeline.CycleMode() == z3dCTimelineBase::kCycleLoop && k > 3;
    if (closed)
        --k;
    m_curve.SetFlags((m_curve.Flags() & ~CPathCurve::kClosed) | (closed ? CPathCurve::kClosed : 0));
    for (uint32_t i = 0; i < k; ++i) {
        const auto& key = static_cast<const z3dCKeyframeT<C3dLocation>&>(timeline.Key(i));
        C3dLocation location = key.value;
        if (matrix != nullptr) {
            C3dVector mapped;
            matrix->TransformPoint(location.position, mapped);
            location = C3dLocation(mapped);
        }
        if (const int32_t code = AppendVertex(location); code != 0)
            return code;
        CPathVertexTableRef::Table* table = m_curve.Vertices().table;
        if (!table->Hold())
            return kErrMemory;
        // AppendVertex has just put the new vertex at the end, so the last entry is the one that
        // belongs to this key.
        CPathVertex& v = table->Entries()[table->Count() - 1];
        v.tension = location.tension;
        v.continuity = location.continuity;
        v.bias = location.bias;
        // A vertex is curved only when kMode2 is set without kMode1; both together, or neither,
        // give a corner.
        const bool smooth = (key.flags & z3dCKeyframeBase::kMode2) && !(key.flags & z3dCKeyframeBase::kMode1);
        v.flags = smooth ? CPathVertex::kCurved : 0;
        table->Release(true);
    }
    m_curve.RefreshBounds();
    const C3dVector centre = m_curve.Box().IsEmpty() ? C3dVector() : m_curve.Box().Centre();
    CPathVertexTableRef::Table* table = m_curve.Vertices().table;
    if (table == nullptr || !table->Hold())
        return kErrMemory;
    for (uint32_t i = 0; i < table->Count(); ++i)
        table->Entries()[i].position = VectorDifference(table->Entries()[i].position, centre);
    table->Release(true);
    m_curve.InvalidateSegment();
    // The vertices lost the centre and the offset gains it, so the path stays where it was: 10
    // with centre 4 is stored as 6 and placed at 10 again.
    m_placement.OffsetMatrix().SetTranslation(centre.x, centre.y, centre.z);
    m_placement.Invalidate();
    NotifyChange(NewChangeStamp(), kNoticeTracking);
    return 0;
}

int32_t C3dPath::BakeTransform()
{
    CPathVertexTableRef::Table* table = m_curve.Vertices().table;
    if (table == nullptr || !table->Hold())
        return kErrMemory;
    C3dVector size;
    // The size is read while the old placement is still in force and set again once the matrices
    // have been reset.
    Size(size);
    // The vertices carry the path's own and offset placement from now on, centred on their box.
    C34Matrix placed;
    Matrix34Multiply(m_placement.OwnMatrix(), m_placement.OffsetMatrix(), placed);
    C3dBox box;
    box.SetEmpty();
    CPathVertex* vertices = table->Entries();
    const uint32_t count = table->Count();
    for (uint32_t i = 0; i < count; ++i) {
        C3dVector mapped;
        placed.TransformPoint(vertices[i].position, mapped);
        vertices[i].position = mapped;
        ExtendBoxToPoint(box, mapped);
    }
    const C3dVector centre = box.IsEmpty() ? C3dVector() : box.Centre();
    for (uint32_t i = 0; i < count; ++i)
        vertices[i].position = VectorDifference(vertices[i].position, centre);
    table->Release(true);
    m_curve.InvalidateSegment();
    m_curve.RefreshBounds();

    // Both matrices become the identity; the offset components keep their rotation.
    const C3dQuaternion rotation = m_placement.OffsetComps().rotation;
    m_placement.OwnMatrix() = C34Matrix();
    m_placement.OffsetMatrix() = C34Matrix();
    // Matrices and components are two forms of the same placement, so both are reset; otherwise
    // one could bring back the old transform.
    m_placement.OwnComps().SetIdentity();
    m_placement.OffsetComps().SetIdentity();
    m_placement.OffsetComps().rotation = rotation;
    m_placement.Invalidate();
    // A failure here returns after the vertices have already been transformed and the placement
    // cleared.
    if (const int32_t code = Timelines().Reset(true); code != kErrNone)
        return code;
    SetSize(size);
    // Half the height lifts the centred path onto y = 0. A box from y = 2 to 8 is 6 high, its
    // centred vertices run from -3 to 3, and an offset of 3 makes that 0 to 6.
    const double height = box.IsEmpty() ? 0 : box.max.y - box.min.y;
    m_placement.SetOffsetTranslation(C3dVector(0, height / 2, 0));
    m_placement.Invalidate();
    NotifyChange(NewChangeStamp(), kNoticePlacement);
    if (C3dCurrentDocument::AutoKey()) {
        bool changed = false;
        // While keys are recorded automatically, the baked state is keyed at time 0 on all tracks,
        // and the caller gets that call's code instead of kBaked.
        return AddKeysInRange(0, changed, 0, TimelineCount() - 1);
    }
    return kBaked;
}

int32_t C3dPath::PositionAt(float& parameter, C3dLocation& out, const C34Matrix* matrix)
{
    C3dVector point;
    // Copied before Invalidate, so the point is worked out with the matrix as it stood on entry. A
    // matrix from the caller takes its place and leaves the placement untouched.
    const C34Matrix own = m_placement.OwnMatrix();
    if (matrix == nullptr)
        m_placement.Invalidate();
    if (const int32_t code = m_curve.PositionAt(parameter, point, matrix != nullptr ? *matrix : own);
        code != 0)
        return code;
    out = C3dLocation(point);
    return 0;
}

int32_t C3dPath::OrientationAt(float parameter, C3dQuaternion& out, bool bank)
{
    return m_curve.OrientationAt(parameter, out, bank);
}

int32_t C3dPath::PlaceFollower(C3dObject& child, float& parameter)
{
    CTransformation::SComp& offset = child.Placement().OffsetComps();
    // Only the child's offset components are written. The caller has to rebuild the offset matrix
    // from them, as UpdateFollowers does.
    if (const int32_t code = PositionAt(parameter, offset.location, nullptr); code != 0)
        return code;
    // Without kTurnWithPath the child keeps the rotation it had.
    if (child.Flags() & kTurnWithPath)
        return OrientationAt(parameter, offset.rotation, true);
    return 0;
}

int32_t C3dPath::UpdateFollowers()
{
    // The cached segment may stem from vertices that have since moved, so it is dropped before any
    // follower is placed.
    m_curve.InvalidateSegment();
    for (uint32_t i = 0; i < ChildCount(); ++i) {
        C3dObject* child = ChildAt(i);
        if (child == nullptr || (child->Flags() & kFollowPath) == 0)
            continue;
        // A local copy, so a parameter altered during placing does not reach the child's stored
        // one.
        float parameter = child->PathParameter();
        // The components are refreshed first because the matrix is rebuilt from all of them,
        // including those that PlaceFollower leaves alone.
        child->Placement().UpdateOffsetComps();
        // The first failure ends the walk; earlier followers have already moved, and later ones
        // keep their old place.
        if (const int32_t code = PlaceFollower(*child, parameter); code != 0)
            return code;
        child->Placement().UpdateOffsetMatrix();
        child->NotifyChange(NewChangeStamp(), kNoticePlacement);
    }
    return 0;
}
