/*
 * Gives a scene object its common behaviour: a placement animated by timelines, a material, flag
 * words that can be set along the tree, cached boxes, aiming at another object, duplication and
 * picking of the motion path. EvaluateAt hands over to the companion (m_ui), while
 * EvaluatePlacement does the work: timelines write into mirror members or straight into the
 * placement, changed mirrors are pulled back and the offset matrix is rebuilt last. Questions
 * about handles, visibility and colour go to the companion, with fixed answers when there is none.
 * Aiming is a two-way link, so m_trackTarget on one side and m_trackers on the other change
 * together.
 */
#include "application/scene/objects/3dObject.h"

#include "application/animation/engine/z3dCKeyframeT.h"
#include "application/animation/engine/z3dCLerpEvalT.h"
#include "application/animation/engine/z3dCSlerpEvalT.h"
#include "application/animation/engine/z3dCTimelineList.h"
#include "application/animation/engine/z3dCTimelineT.h"
#include "application/animation/location/z3dLocationTimeline.h"
#include "application/materials/material/3dMaterial.h"
#include "application/render/3dRay.h"
#include "application/render/HitRecord.h"
#include "application/render/ObjectRayCache.h"
#include "application/render/RenderWorker.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/elements/TimelineDescriptions.h"
#include "application/scene/geometry/GeometryTables.h"
#include "application/scene/objects/3dObjectUI.h"
#include "application/scene/objects/3dPath.h"
#include "application/views/3dDraw.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/IxText.h"
#include "framework/windowing/application/Appl.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

uint32_t g_changeCounter = 0;

using LocationKey = z3dCKeyframeT<C3dLocation>;
using FloatTimeline = z3dCTimelineT<z3dCKeyframeT<float>, float>;
using QuatTimeline = z3dCTimelineT<z3dCKeyframeT<z3dCQuatL>, z3dCQuatL>;
using VectorTimeline = z3dCTimelineT<z3dCKeyframeT<z3dC3VctL>, z3dC3VctL>;
using VectorLerp = z3dCLerpEvalT<z3dCKeyframeT<z3dC3VctL>, z3dC3VctL>;
using FloatLerp = z3dCLerpEvalT<z3dCKeyframeT<float>, float>;

// Suffixes of the image-map channels 0, 1, 2, 4 ... 10 when the "map names" list cannot be read.
constexpr const char* kMapSuffixes[10] = {"_diffcol", "_ambicol", "_speccol", "_trancol", "_diffamt",
    "_ambiamt", "_specamt", "_tranamt", "_reflamt", "_bumpamt"};
// Channel 3 has no entry, so from there on list position and channel differ: position 3
// ("_trancol") belongs to channel 4.
constexpr uint32_t kMapChannels[10] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10};
constexpr const char* kMapNamesList = "map names";

// stem then suffix into a 256-byte name, cut to 255 characters.
void JoinName(char (&out)[256], const char* stem, const char* suffix)
{
    // The stem comes first, so a stem of 255 characters or more leaves no room for the suffix.
    std::snprintf(out, sizeof out, "%s%s", stem, suffix);
}

C3dVector ToVector(const z3dC3VctL& v)
{
    return {v.x, v.y, v.z};
}

z3dC3VctL ToVct(const C3dVector& v)
{
    z3dC3VctL out;
    out.x = v.x;
    out.y = v.y;
    out.z = v.z;
    return out;
}

} // namespace

uint32_t C3dObject::NewChangeStamp()
{
    // Returns the value before the increment: the first stamp is 0, and ChangeCounter then reads
    // 1, the stamp to be given out next.
    return g_changeCounter++;
}

uint32_t C3dObject::ChangeCounter()
{
    return g_changeCounter;
}

C3dObject::C3dObject(C3dObjectUICreator creator)
    : m_changeStamp(NewChangeStamp())
    , m_rayCacheSlot(CObjectRayCache::AcquireSlot())
    , m_rayCacheOwner(CObjectRayCache::NewIdentity())
    , m_uiCreator(creator)
{
    // The call names the class because a constructor does not dispatch to a derived override
    // anyway; a different companion is chosen through the creator argument.
    m_ui = C3dObject::NewObjectUI();
    const bool attached = m_ui != nullptr && m_ui->SetObject(this);
    // A constructor has no result code, so a missing or refused companion is recorded as state 0,
    // and the setup below is skipped.
    if (!attached) {
        SetState(0);
        return;
    }
    m_flags = kDefaultFlags & ~kDialogAttribute;
    m_placement.Reset();
    m_nDisplayLists = 0;
    m_bDisplayStale = 1;
    m_pDisplayContext = nullptr;
    // Comes after the placement reset, so that the mirrors start out equal to the components they
    // stand for.
    PushTrackValues_();
}

C3dObject::~C3dObject()
{
    CObjectRayCache::ReleaseSlot(m_rayCacheSlot);
    C3dObject::DeleteLink();
    SetMaterial(nullptr);
    if (m_parent != nullptr)
        m_parent->RemoveChild(this, true);
    C3dObject::ForgetChildren(true);
    // Stopping to aim needs no key: the object is going away.
    if (m_trackTarget != nullptr)
        m_trackTarget->RemoveTracker(this);
    m_trackTarget = nullptr;
    if (m_trackers != nullptr) {
        // The links are cleared directly instead of through SetTrackObject, which would remove
        // entries from this table, and might delete it, during the loop.
        for (uint32_t i = 0; i < m_trackers->Count(); ++i)
            (*m_trackers)[i]->m_trackTarget = nullptr;
        delete m_trackers;
        m_trackers = nullptr;
    }
    if (m_ui != nullptr) {
        m_ui->Detach();
        delete m_ui;
        m_ui = nullptr;
    }
}

CObjectRayCache* C3dObject::RayCache(const C3dRay& ray) const
{
    // Each worker is asked for its own entry, identified by slot and owner. A ray without a worker
    // gets null, and the crossing count then lives in the object's m_rayCrossings.
    return ray.m_pWorker ? ray.m_pWorker->RayCache(m_rayCacheSlot, m_rayCacheOwner) : nullptr;
}

int32_t C3dObject::RayCrossings(const C3dRay& ray) const
{
    const CObjectRayCache* cache = RayCache(ray);
    return cache ? cache->m_nCrossings : m_rayCrossings;
}

void C3dObject::SetRayCrossings(const C3dRay& ray, int32_t count)
{
    if (CObjectRayCache* cache = RayCache(ray))
        cache->m_nCrossings = count;
    else
        m_rayCrossings = count;
}

// ---- C3dBase and C3dAnimBase

int32_t C3dObject::CopyTo(C3dBase& other) const
{
    // The base part goes first and its failure stops the copy before any field of this class is
    // touched.
    if (const int32_t code = C3dAnimBase::CopyTo(other); code != 0)
        return code;
    auto* copy = dynamic_cast<C3dObject*>(&other);
    if (copy == nullptr)
        return kErrType;
    copy->m_placement.CopyPlacementFrom(m_placement);
    // The flag words are taken over whole, state bits included; Duplicate afterwards clears the
    // duplicate mark that came along.
    copy->m_flags = m_flags;
    copy->m_flags2 = m_flags2;
    copy->m_flags3 = m_flags3;
    copy->m_family = m_family;
    copy->m_familyExtra = m_familyExtra;
    copy->m_attributes = m_attributes;
    copy->m_worldBox = m_worldBox;
    copy->m_frameBox = m_frameBox;
    copy->PushTrackValues_();
    // The material's contents are copied into the one the copy already has, so the two objects do
    // not share it. If either side has no material, nothing is copied and the call still succeeds.
    if (m_material != nullptr && copy->m_material != nullptr && copy->m_material != m_material)
        return copy->m_material->CopyFrom(*m_material);
    return 0;
}

void C3dObject::SetMaterial(C3dMaterial* material)
{
    // Setting the same material again must not touch the count.
    if (material == m_material)
        return;
    if (material != nullptr)
        material->AddReference();
    // The member is switched before the old material is released, so m_material does not point at
    // a deleted one. The last user deletes it.
    C3dMaterial* old = m_material;
    m_material = material;
    if (old != nullptr && old->DropReference() <= 0)
        delete old;
}

void C3dObject::DeleteLink()
{
    delete m_link;
    m_link = nullptr;
}

int32_t C3dObject::NewLink()
{
    // The old link is gone even when the new one cannot be created; m_link is then null.
    DeleteLink();
    C3dObjectLink* link = nullptr;
    if (const int32_t code = PoolCreate(link); code != kErrNone)
        return code;
    m_link = link;
    return kErrNone;
}

int32_t C3dObject::CreateLocationTimeline_(int32_t track, C3dLocation* target)
{
    z3dLocationTimeline* timeline = nullptr;
    if (PoolCreate(timeline) != kErrNone)
        return kErrMemory;
    // Until AddTimeline succeeds the timeline belongs to this method, which deletes it on both
    // failure paths; after that it must not be deleted here.
    timeline->SetTrack(track);
    timeline->SetTarget(target);
    if (!timeline->IsValid()) {
        delete timeline;
        return kErrMemory;
    }
    if (const int32_t code = Timelines().AddTimeline(timeline); code != 0) {
        delete timeline;
        return code;
    }
    return 0;
}

int32_t C3dObject::CreateTimeline(int32_t track)
{
    if (const int32_t code = C3dAnimBase::CreateTimeline(track); code != 0)
        return code;
    // A track outside the placement range, or one that already has a timeline, is left as it is
    // and counts as success.
    if (track < kTrackPathParameter || track > kTrackOrigin || Timelines().TimelineAt(track) != nullptr)
        return 0;
    // An object on a path is placed by its path parameter, any other by its location. Asking for
    // the track that does not apply returns 0 without making a timeline, so callers cannot take 0
    // as proof that one exists.
    const bool follows = (m_flags & kFollowPath) != 0;
    int32_t code = 0;
    switch (track) {
    case kTrackPathParameter:
        if (follows)
            code = Timelines().AddFloatTimeline(track, &m_pathParameter, &FloatLerp::Shared());
        break;
    case kTrackLocation:
        if (!follows)
            code = CreateLocationTimeline_(track, &m_placement.OffsetComps().location);
        break;
    case kTrackRotation:
        // Rotation, scale and shear are animated in mirror members because the timelines use other
        // value types than the placement; PullTrackValues_ carries the results over. The two
        // locations are written in place.
        code = Timelines().AddQuaternionTimeline(track, &m_rotationValue, &z3dCQuatSlerpEval::Shared());
        break;
    case kTrackScale:
        code = Timelines().AddDoubleVectorTimeline(track, &m_scaleValue, &VectorLerp::Shared());
        break;
    case kTrackShear:
        code = Timelines().AddDoubleVectorTimeline(track, &m_shearValue, &VectorLerp::Shared());
        break;
    default:
        code = CreateLocationTimeline_(track, &m_placement.OwnComps().location);
        break;
    }
    // Whatever the cause, a failure is reported as kErrMemory.
    return code != 0 ? kErrMemory : 0;
}

void C3dObject::BindTimelines()
{
    // A timeline writes through a pointer to its target. After timelines have been copied from
    // another object, the pointers must be set to this object's members, or evaluation would move
    // the wrong object. The casts give null for a missing track or one of another type, which is
    // skipped.
    z3dCTimelineList& list = Timelines();
    if (auto* t = dynamic_cast<FloatTimeline*>(list.TimelineAt(kTrackPathParameter)))
        t->SetTarget(&m_pathParameter);
    if (auto* t = dynamic_cast<z3dLocationTimeline*>(list.TimelineAt(kTrackLocation)))
        t->SetTarget(&m_placement.OffsetComps().location);
    if (auto* t = dynamic_cast<QuatTimeline*>(list.TimelineAt(kTrackRotation)))
        t->SetTarget(&m_rotationValue);
    if (auto* t = dynamic_cast<VectorTimeline*>(list.TimelineAt(kTrackScale)))
        t->SetTarget(&m_scaleValue);
    if (auto* t = dynamic_cast<VectorTimeline*>(list.TimelineAt(kTrackShear)))
        t->SetTarget(&m_shearValue);
    if (auto* t = dynamic_cast<z3dLocationTimeline*>(list.TimelineAt(kTrackOrigin)))
        t->SetTarget(&m_placement.OwnComps().location);
}

C3dAnimBase* C3dObject::SubAnim(int32_t group, int32_t index) const
{
    return group == 0 && index == 0 ? m_material : nullptr;
}

int32_t C3dObject::TimelineName(int32_t track, CMemBlock& text)
{
    // Under a path the path parameter has a name and the location has none; elsewhere it is the
    // other way round. Tracks at or below 0, or from kTrackCount on, are left to the base class.
    const bool pathParent = m_parent != nullptr && m_parent->ClassTag() == kClassPath;
    const bool unnamed = track <= 0 || track >= kTrackCount || (track == kTrackPathParameter && !pathParent)
        || (track == kTrackLocation && pathParent);
    if (unnamed)
        return C3dAnimBase::TimelineName(track, text);
    return TimelineDescription(0, track, text);
}

void C3dObject::PushTrackValues_()
{
    // Copies the placement's rotation, scale and shear into the mirrors. It must run before
    // timelines are evaluated or keys added, since a key takes its value from the mirror.
    const CTransformation::SComp& offset = m_placement.OffsetComps();
    const C3dQuaternion& q = offset.rotation;
    m_rotationValue.x = q.x;
    m_rotationValue.y = q.y;
    m_rotationValue.z = q.z;
    m_rotationValue.w = q.w;
    m_rotationValue.upsideDown = q.upsideDown;
    m_rotationValue.spins = q.spins;
    m_scaleValue = ToVct(offset.scale);
    m_shearValue = ToVct(offset.shear);
}

void C3dObject::PullTrackValues_(int32_t firstTrack, int32_t lastTrack)
{
    // A mirror is taken over only if its track lies in the evaluated range, has a timeline and
    // reports a change; otherwise the placement keeps its own component.
    const auto changed = [&](int32_t track) {
        return track >= firstTrack && track <= lastTrack && Timelines().TimelineAt(track) != nullptr
            && Timelines().WasChanged(track) != 0;
    };
    CTransformation::SComp& offset = m_placement.OffsetComps();
    if (changed(kTrackRotation)) {
        C3dQuaternion& q = offset.rotation;
        q.x = m_rotationValue.x;
        q.y = m_rotationValue.y;
        q.z = m_rotationValue.z;
        q.w = m_rotationValue.w;
        q.spins = m_rotationValue.spins;
    }
    if (changed(kTrackScale))
        offset.scale = ToVector(m_scaleValue);
    if (changed(kTrackShear))
        offset.shear = ToVector(m_shearValue);
}

void C3dObject::RefreshForKeys_(bool touchesPlacement)
{
    if (!touchesPlacement)
        return;
    // Brings the components and mirrors up to date with the placement first, so that the new key
    // records where the object is now and not an earlier evaluation.
    m_placement.UpdateOffsetComps();
    C3dLocation origin(m_placement.OwnTranslation());
    m_placement.OwnComps().location = origin;
    PushTrackValues_();
}

int32_t C3dObject::AddKey(double time, bool& changed, int32_t track)
{
    // Track -1 stands for all tracks and so touches the placement as well; a track beyond
    // kTrackOrigin needs no refresh.
    RefreshForKeys_(track >= -1 && track <= kTrackOrigin);
    const int32_t code = C3dAnimBase::AddKey(time, changed, track);
    // A new location key changes the motion path, so the handles are updated; their result does
    // not affect the returned code.
    if (code == 0 && (track == -1 || track == kTrackLocation))
        static_cast<void>(UpdateHandles());
    return code;
}

int32_t C3dObject::AddKeysInRange(double time, bool& changed, int32_t first, int32_t last)
{
    // The test asks whether the range first to last overlaps the placement tracks: 0 to 2 does,
    // while a range starting after kTrackOrigin does not.
    RefreshForKeys_(first <= kTrackOrigin && last >= 0);
    const int32_t code = C3dAnimBase::AddKeysInRange(time, changed, first, last);
    if (code == 0 && first <= kTrackLocation && last >= kTrackLocation)
        static_cast<void>(UpdateHandles());
    return code;
}

int32_t C3dObject::AddKeysDeep(double time, bool& changed, bool deep)
{
    m_pendingChanges = 0;
    return C3dAnimBase::AddKeysDeep(time, changed, deep);
}

int32_t C3dObject::EvaluateAt(double time, bool& changed, int32_t track)
{
    // The companion decides how the object is evaluated. EvaluateTracks goes to the base class
    // instead and so reaches the timelines without passing through the companion.
    return m_ui != nullptr ? m_ui->EvaluateAt(time, changed, track) : 0;
}

int32_t C3dObject::EvaluateTracks(double time, bool& changed, int32_t track)
{
    return C3dAnimBase::EvaluateAt(time, changed, track);
}

int32_t C3dObject::EvaluatePlacement(double time, bool& changed, int32_t track)
{
    // Tracks without keys keep the current placement.
    m_placement.UpdateOffsetComps();
    m_placement.UpdateOwnComps();
    PushTrackValues_();
    z3dCTimelineList& list = Timelines();
    bool evaluated = false;
    // The range first to last later limits which changed tracks are pulled: the full list for -1,
    // up to kTrackOrigin for kPlacementTracks, a single track otherwise.
    int32_t first = 0;
    int32_t last = kTrackOrigin;
    if (track == -1) {
        if (list.Length() > 0) {
            if (const int32_t code = C3dAnimBase::EvaluateAt(time, changed, -1); code != 0)
                return code;
            evaluated = true;
            last = int32_t(list.Length()) - 1;
        }
    } else if (track == kPlacementTracks) {
        if (list.Length() > 0) {
            if (const int32_t code = C3dAnimBase::EvaluateRangeAt(time, changed, 0, kTrackOrigin); code != 0)
                return code;
            evaluated = true;
        }
    } else if (list.TimelineAt(track) != nullptr) {
        if (const int32_t code = C3dAnimBase::EvaluateAt(time, changed, track); code != 0)
            return code;
        evaluated = true;
        first = last = track;
    }

    const bool follows = (m_flags & kFollowPath) != 0;
    // An object that no longer hangs under a path loses the flag here, so the later steps treat it
    // as freely placed.
    if (follows && (m_parent == nullptr || m_parent->ClassTag() != kClassPath))
        m_flags &= ~kFollowPath;

    if (evaluated) {
        PullTrackValues_(first, last);
        const auto changedTrack = [&](int32_t t) {
            return t >= first && t <= last && list.TimelineAt(t) != nullptr && list.WasChanged(t) != 0;
        };
        const bool moved = changedTrack(kTrackLocation) || changedTrack(kTrackRotation)
            || changedTrack(kTrackScale) || changedTrack(kTrackShear);
        auto* path = dynamic_cast<z3dLocationTimeline*>(list.TimelineAt(kTrackLocation));
        if (moved && (m_flags & (kTurnWithPath | kFollowPath)) == kTurnWithPath && path != nullptr
            && path->KeyCount() > 1) {
            // Turning with its own motion path replaces the rotation just pulled from the keys, so
            // this must come after PullTrackValues_. It needs at least two location keys, as one
            // key gives no direction, and is not done for a path follower.
            path->Segment().SetAtTime(time, m_rotationValue);
            C3dQuaternion& q = m_placement.OffsetComps().rotation;
            q.x = m_rotationValue.x;
            q.y = m_rotationValue.y;
            q.z = m_rotationValue.z;
            q.w = m_rotationValue.w;
        }
        // The own translation is set through the placement, because the timeline has only written
        // the location component.
        if (changedTrack(kTrackOrigin))
            m_placement.SetOwnTranslation(m_placement.OwnComps().location.position);
    } else if ((m_flags & kFollowPath) == 0) {
        // With no keys and no path to follow nothing has changed, so the matrix is left alone.
        return 0;
    }

    // A follower is placed even when no track was evaluated, since its position depends on the
    // path as well as on the parameter.
    if ((m_flags & kFollowPath) != 0)
        if (auto* path = dynamic_cast<C3dPath*>(m_parent))
            if (const int32_t code = path->PlaceFollower(*this, m_pathParameter); code != 0)
                return code;
    C3dVector& scale = m_placement.OffsetComps().scale;
    // Keeps each factor away from zero, where the matrix could not be inverted, and within 10000
    // either way, with the sign preserved: 0 becomes 0.000001, -0.0000002 becomes -0.000001 and
    // 25000 becomes 10000.
    for (double* f : {&scale.x, &scale.y, &scale.z}) {
        if (-1e-6 < *f && *f < 1e-6)
            *f = std::signbit(*f) ? -1e-6 : 1e-6;
        *f = std::fmax(-10000.0, std::fmin(10000.0, *f));
    }
    // Must stay last: it builds the matrix from the components that the steps above have changed.
    m_placement.UpdateOffsetMatrix();
    return 0;
}

// ---- Companion forwarding

C3dObjectUI* C3dObject::NewObjectUI()
{
    // The creator given at construction wins; the default one serves objects built without it.
    const C3dObjectUICreator creator = m_uiCreator != nullptr ? m_uiCreator : C3dObjectUI::DefaultCreator();
    return creator();
}

void C3dObject::RegisterHandles()
{
    if (m_ui != nullptr)
        m_ui->RegisterHandles();
}

void C3dObject::UnregisterHandles()
{
    if (m_ui != nullptr)
        m_ui->UnregisterHandles();
}

int32_t C3dObject::NotifyChange(uint32_t stamp, int32_t kind)
{
    return m_ui != nullptr ? m_ui->NotifyChange(stamp, kind) : 0;
}

void C3dObject::BoundsChanged()
{
    if (m_ui != nullptr)
        m_ui->BoundsChanged();
}

void C3dObject::PrepareForRemoval()
{
    // The display data is released before the companion is unhooked; the object itself stays alive
    // and keeps its companion.
    static_cast<void>(ReleaseDisplayData());
    if (m_ui != nullptr)
        m_ui->Unhook();
}

bool C3dObject::IsInSelectedGroup()
{
    return m_ui != nullptr && m_ui->IsInSelectedGroup();
}

bool C3dObject::IsSelectable()
{
    // Without a companion an object is neither selectable nor visible.
    return m_ui != nullptr && m_ui->IsSelectable();
}

bool C3dObject::IsVisible()
{
    return m_ui != nullptr && m_ui->IsVisible();
}

int32_t C3dObject::KeyChanges(double time, bool& changed, const SKeying& keying)
{
    return m_ui != nullptr ? m_ui->KeyChanges(time, changed, keying) : 0;
}

uint32_t C3dObject::FamilyColor()
{
    return m_ui != nullptr ? m_ui->FamilyColor() : 0;
}

int32_t C3dObject::UpdateHandles()
{
    return m_ui != nullptr ? m_ui->UpdateHandles() : 0;
}

bool C3dObject::Draw(C3dDraw&, int32_t, bool, bool)
{
    return true;
}

bool C3dObject::DrawWireframe(CGeometryTables* tables, C3dDraw& view)
{
    // False means that nothing was drawn, because wireframes are hidden or a table is missing or
    // cannot be held.
    if ((m_flags & kHideWireframe) != 0 || tables == nullptr)
        return false;
    CSpoolDynTable<SVertex>& vertices = tables->Vertices();
    CSpoolDynTable<SEdge>& edges = tables->Edges();
    if (!vertices.Hold())
        return false;
    // The vertices are already held at this point, so they must be released before giving up.
    if (!edges.Hold()) {
        vertices.Release(false);
        return false;
    }
    const SVertex* v = vertices.Entries();
    const uint32_t count = vertices.Count();
    for (uint32_t i = 0; i < edges.Count(); ++i) {
        const SEdge& e = edges.Entries()[i];
        // An edge naming a vertex outside the table is skipped, and the remaining edges are still
        // drawn.
        if (e.first >= count || e.second >= count)
            continue;
        const SVertex& a = v[e.first];
        const SVertex& b = v[e.second];
        view.DrawLine3d(C3dVector(a.x, a.y, a.z), C3dVector(b.x, b.y, b.z), false);
    }
    edges.Release(false);
    vertices.Release(false);
    return true;
}

bool C3dObject::DrawTrajectory(C3dDraw& view, bool placeHandles)
{
    // For the drawing calls a missing companion counts as success, as there is nothing to draw.
    return m_ui == nullptr || m_ui->DrawTrajectory(view, placeHandles);
}

int32_t C3dObject::DrawOrigin(C3dDraw& view)
{
    return m_ui != nullptr ? m_ui->DrawOrigin(view) : 0;
}

bool C3dObject::DrawHandles(C3dDraw& view, bool placeHandles)
{
    return m_ui == nullptr || m_ui->DrawHandles(view, placeHandles);
}

bool C3dObject::DrawKeyMarks(CArgbSurface& surface)
{
    return m_ui == nullptr || m_ui->DrawKeyMarks(surface);
}

// ---- Locking and track data

bool C3dObject::IsLocked(bool groupsOnly)
{
    // The object's own lock counts for any object, but an ancestor's lock counts only if that
    // ancestor is a group. A child of a locked path, for instance, is not locked by it, though a
    // locked group further up still locks both.
    if ((m_flags & kLocked) != 0 && (!groupsOnly || IsGroup()))
        return true;
    return m_parent != nullptr && m_parent->IsLocked(true);
}

int32_t C3dObject::LockTrackData(const STrackRequest& request, STrackData& out)
{
    if (request.kind == 0) {
        out = {1, this, request.kind, request.index, nullptr};
        return 0;
    }
    if (request.kind == 1) {
        // A nonzero count also proves that the location timeline exists, so it can be used below
        // without a null test.
        if (TrajectoryKeyCount() == 0)
            return 1;
        auto* timeline = Timelines().TimelineAt(kTrackLocation);
        // The limit is the full key count, so the closing key of a loop can be asked for too.
        if (request.index < 0 || uint32_t(request.index) >= timeline->KeyCount())
            return kErrParam;
        out = {1, this, request.kind, request.index, LocationKeyValue(uint32_t(request.index))};
        return 0;
    }
    return 1;
}

int32_t C3dObject::UnlockTrackData(const STrackRequest& request, int32_t)
{
    // Locking holds nothing that would have to be given back, so only the kind is checked: 0 for
    // the known ones, 1 for others.
    return request.kind == 0 || request.kind == 1 ? 0 : 1;
}

// ---- Tracking

bool C3dObject::HasTrackers() const
{
    return m_trackers != nullptr && m_trackers->Count() > 0;
}

uint32_t C3dObject::TrackerCount() const
{
    return m_trackers != nullptr ? m_trackers->Count() : 0;
}

C3dObject* C3dObject::TrackerAt(uint32_t index) const
{
    return index < TrackerCount() ? (*m_trackers)[index] : nullptr;
}

int32_t C3dObject::AddTracker(C3dObject* other)
{
    // The table exists only while there are trackers. It is made for the first one, and removed
    // again if that one cannot be stored.
    if (m_trackers == nullptr) {
        if (PoolCreate(m_trackers, CDynParms(0, 32)) != kErrNone)
            return kErrMemory;
        if (!m_trackers->IsValid()) {
            delete m_trackers;
            m_trackers = nullptr;
            return kErrMemory;
        }
    }
    if (!m_trackers->Append(&other)) {
        if (m_trackers->Count() == 0) {
            delete m_trackers;
            m_trackers = nullptr;
        }
        return kErrMemory;
    }
    return 0;
}

int32_t C3dObject::RemoveTracker(C3dObject* other)
{
    // 1 means that there was no table at all; an object not found in an existing table still gives
    // 0.
    if (m_trackers == nullptr)
        return 1;
    for (uint32_t i = 0; i < m_trackers->Count(); ++i)
        if ((*m_trackers)[i] == other) {
            // The loop must end here, as the indices have shifted after the removal.
            m_trackers->RemoveAt(i);
            break;
        }
    if (m_trackers->Count() == 0) {
        delete m_trackers;
        m_trackers = nullptr;
    }
    return 0;
}

int32_t C3dObject::SetTrackTarget_(C3dObject* target)
{
    // The old link is undone first, so setting the same target again does not list this object
    // twice.
    if (m_trackTarget != nullptr)
        m_trackTarget->RemoveTracker(this);
    m_trackTarget = target;
    if (target == nullptr)
        return 0;
    // Aiming at each other (or at itself) is refused.
    if (target == this || target->m_trackTarget == this) {
        // A refusal is not reported as an error: the result is 0 and the object aims at nothing,
        // so a caller who needs to know must look at the target.
        m_trackTarget = nullptr;
        return 0;
    }
    if (target->AddTracker(this) != 0) {
        m_trackTarget = nullptr;
        return kErrMemory;
    }
    return 0;
}

int32_t C3dObject::SetTrackObject(C3dObject* target)
{
    const int32_t code = SetTrackTarget_(target);
    // The companion is told the target that was really set, which is null after a refusal or
    // failure. An error from the linking takes precedence over the companion's answer.
    const int32_t told = m_ui != nullptr ? m_ui->OnTrackObjectChanged(m_trackTarget) : 0;
    return code != 0 ? code : told;
}

int32_t C3dObject::PassTrackObject(C3dObject& other)
{
    return m_trackTarget != nullptr ? other.SetTrackObject(m_trackTarget) : 0;
}

int32_t C3dObject::UpdateTracking()
{
    if (m_trackTarget != nullptr) {
        C3dVector target;
        m_trackTarget->WorldPosition(target);
        PointAt(target, false);
    }
    return 0;
}

int32_t C3dObject::RefreshTrackingInTree()
{
    if (m_trackTarget != nullptr)
        NotifyChange(NewChangeStamp(), kNoticeTracking);
    // Each aiming object in the tree is notified with a stamp of its own; objects without a target
    // are only passed through.
    for (uint32_t i = 0; i < ChildCount(); ++i)
        ChildAt(i)->RefreshTrackingInTree();
    return 0;
}

int32_t C3dObject::DeleteAnimationInTree(bool descend)
{
    // The first failure ends the walk, and objects visited before it have already lost their
    // animation.
    if (const int32_t code = DeleteAnimation(true); code != 0)
        return code;
    if (descend)
        for (uint32_t i = 0; i < ChildCount(); ++i)
            if (const int32_t code = ChildAt(i)->DeleteAnimationInTree(true); code != 0)
                return code;
    return 0;
}

// ---- Flags and selection

uint32_t C3dObject::SetFlags(uint32_t bits, bool on, uint32_t* old)
{
    // The old word is stored before the change, so a caller can restore it later; the return value
    // is the new word.
    if (old != nullptr)
        *old = m_flags;
    m_flags = on ? m_flags | bits : m_flags & ~bits;
    return m_flags;
}

uint32_t C3dObject::SetFlags2(uint32_t bits, bool on, uint32_t* old)
{
    if (old != nullptr)
        *old = m_flags2;
    m_flags2 = on ? m_flags2 | bits : m_flags2 & ~bits;
    return m_flags2;
}

uint32_t C3dObject::SetFlags3(uint32_t bits, bool on, uint32_t* old)
{
    if (old != nullptr)
        *old = m_flags3;
    m_flags3 = on ? m_flags3 | bits : m_flags3 & ~bits;
    return m_flags3;
}

void C3dObject::ApplyFlagsInTree_(int which, uint32_t bits, bool on, bool descend)
{
    // The number picks the word: 0 for the first, 1 for the second, anything else for the third.
    // The object itself is changed first in both directions.
    uint32_t& word = which == 0 ? m_flags : which == 1 ? m_flags2 : m_flags3;
    word = on ? word | bits : word & ~bits;
    // Going up follows the single chain of parents and leaves siblings alone; going down reaches
    // the whole subtree.
    if (!descend) {
        if (m_parent != nullptr)
            m_parent->ApplyFlagsInTree_(which, bits, on, false);
        return;
    }
    for (uint32_t i = ChildCount(); i-- > 0;)
        ChildAt(i)->ApplyFlagsInTree_(which, bits, on, true);
}

bool C3dObject::HasFlagsInTree_(int which, uint32_t bits, bool descend) const
{
    const uint32_t word = which == 0 ? m_flags : which == 1 ? m_flags2 : m_flags3;
    // One shared bit is enough: asking for 0x6 succeeds on a word of 0x4.
    if ((word & bits) != 0)
        return true;
    if (!descend)
        return m_parent != nullptr && m_parent->HasFlagsInTree_(which, bits, false);
    for (uint32_t i = 0; i < ChildCount(); ++i)
        if (ChildAt(i)->HasFlagsInTree_(which, bits, true))
            return true;
    return false;
}

void C3dObject::SetFlagsInTree(uint32_t bits, bool on, ETreeWalk walk)
{
    ApplyFlagsInTree_(0, bits, on, walk == ETreeWalk::kDescendants);
}

void C3dObject::SetFlags2InTree(uint32_t bits, bool on, ETreeWalk walk)
{
    ApplyFlagsInTree_(1, bits, on, walk == ETreeWalk::kDescendants);
}

void C3dObject::SetFlags3InTree(uint32_t bits, bool on, ETreeWalk walk)
{
    ApplyFlagsInTree_(2, bits, on, walk == ETreeWalk::kDescendants);
}

bool C3dObject::HasFlagsInTree(uint32_t bits, ETreeWalk walk) const
{
    return HasFlagsInTree_(0, bits, walk == ETreeWalk::kDescendants);
}

bool C3dObject::HasFlags2InTree(uint32_t bits, ETreeWalk walk) const
{
    return HasFlagsInTree_(1, bits, walk == ETreeWalk::kDescendants);
}

bool C3dObject::HasFlags3InTree(uint32_t bits, ETreeWalk walk) const
{
    return HasFlagsInTree_(2, bits, walk == ETreeWalk::kDescendants);
}

void C3dObject::Select()
{
    // The flag is set before the handles are registered, so the companion already sees the object
    // as selected.
    m_flags |= kSelected;
    RegisterHandles();
}

void C3dObject::Deselect()
{
    m_flags &= ~kSelected;
    UnregisterHandles();
}

void C3dObject::ToggleSelection()
{
    m_flags ^= kSelected;
}

bool C3dObject::HasSelectedAncestor() const
{
    // The search starts at the parent, so the object's own selection does not count.
    for (const C3dObject* o = m_parent; o != nullptr; o = o->m_parent)
        if (o->IsSelected())
            return true;
    return false;
}

bool C3dObject::FindSelectedGroup(C3dObject*& group)
{
    // The same membership rule as C3dGroup::IsMember, with the added condition that the parent is
    // a group.
    const auto member = [](const C3dObject* o) {
        return o->m_parent != nullptr && o->m_parent->IsGroup() && (o->m_flags2 & kLinkedChild) == 0;
    };
    if (!member(this))
        return false;
    // Finds the nearest selected object going up, beginning with this one, and stops where
    // membership ends. With a leaf in group A, A in group B and only B selected, the answer is B;
    // if A is a linked child of B, the climb ends at A and the answer is false, with group
    // unchanged.
    for (C3dObject* o = this; o != nullptr; o = o->m_parent) {
        if (o->IsSelected()) {
            group = o;
            return true;
        }
        if (!member(o))
            break;
    }
    return false;
}

// ---- Boxes

const C3dBox& C3dObject::WorldBounds(const C34Matrix* matrix)
{
    // The matrix matters only while the box is stale. A caller with a different matrix gets the
    // cached box unless kWorldBoxStale has been set beforehand.
    if ((m_flags & kWorldBoxStale) != 0) {
        m_worldBox.SetEmpty();
        CalcBounds(m_worldBox, matrix != nullptr ? *matrix : m_placement.WorldMatrix());
        m_flags &= ~kWorldBoxStale;
    }
    return m_worldBox;
}

const C3dBox& C3dObject::FrameBounds(const C34Matrix* matrix)
{
    if ((m_flags & kFrameBoxStale) != 0) {
        m_frameBox.SetEmpty();
        // Without a given matrix the placement is invalidated first, so that OwnMatrix does not
        // answer from an outdated state.
        if (matrix == nullptr)
            m_placement.Invalidate();
        CalcBounds(m_frameBox, matrix != nullptr ? *matrix : m_placement.OwnMatrix());
        m_flags &= ~kFrameBoxStale;
    }
    return m_frameBox;
}

// ---- Motion path

uint32_t C3dObject::TrajectoryKeyCount()
{
    z3dCTimelineBase* timeline = Timelines().TimelineAt(kTrackLocation);
    if (timeline == nullptr || timeline->KeyCount() < 2)
        return 0;
    // The last key of a loop closes it and is not counted as a point of its own: a loop of 5 keys
    // gives 4, an open path of 5 keys gives 5. Fewer than two keys make no path.
    return timeline->KeyCount() - (timeline->CycleMode() == z3dCTimelineBase::kCycleLoop ? 1 : 0);
}

C3dLocation* C3dObject::LocationKeyValue(uint32_t index)
{
    z3dCTimelineBase* timeline = Timelines().TimelineAt(kTrackLocation);
    if (timeline == nullptr || index >= timeline->KeyCount())
        return nullptr;
    // The pointer leads into the key itself, so writing through it changes the animation; it must
    // not be kept once the key may have been removed.
    return &static_cast<LocationKey&>(timeline->Key(index)).value;
}

bool C3dObject::CollectLocationKeys(CDynTable<C3dLocation*>& table)
{
    const uint32_t n = TrajectoryKeyCount();
    for (uint32_t i = 0; i < n; ++i) {
        C3dLocation* value = LocationKeyValue(i);
        // On failure the keys appended so far stay in the table.
        if (!table.Append(&value))
            return false;
    }
    return true;
}

bool C3dObject::IsTrajectoryShown()
{
    z3dCTimelineBase* timeline = Timelines().TimelineAt(kTrackLocation);
    if (timeline == nullptr || timeline->KeyCount() < 2)
        return false;
    // Under a path the object is placed by its parameter, so a location path of its own would mean
    // nothing.
    if (m_parent != nullptr && m_parent->ClassTag() == kClassPath)
        return false;
    return (m_flags & kShowPathAlways) != 0 || ((m_flags & kShowPathSelected) != 0 && IsSelected());
}

// ---- Duplicates

C3dObject* C3dObject::Duplicate(C3dBaseSys* system, const SDuplication& parts)
{
    const C3dNewProc make = FactoryProc();
    C3dBase* made = make != nullptr ? make() : nullptr;
    // Something made that is not a scene object is deleted here; a null factory or a failed one
    // ends in the same branch, where deleting null does nothing.
    auto* copy = dynamic_cast<C3dObject*>(made);
    if (copy == nullptr) {
        delete made;
        return nullptr;
    }
    // A failed copy takes the duplicates made below it along.
    const auto fail = [copy]() -> C3dObject* {
        // Children are taken from the end and detached before disposal, so the count falls with
        // each round and a disposed child is no longer listed.
        while (copy->ChildCount() > 0) {
            C3dObject* child = copy->ChildAt(copy->ChildCount() - 1);
            copy->RemoveChild(child, true);
            DisposeTree_(child);
        }
        DisposeSceneObject(copy);
        return nullptr;
    };
    // The copy needs a material of its own before CopyTo, which only fills an existing one. A
    // group gets none.
    if (!copy->IsGroup()) {
        C3dMaterial* material = C3dMaterial::CreateDefault();
        if (material == nullptr)
            return fail();
        copy->SetMaterial(material);
    }
    if (system != nullptr && system->Register(copy) != 0)
        return fail();
    if (CopyTo(*copy) != 0)
        return fail();
    // Naming follows registration and CopyTo, so the unique name is the last one set on the copy.
    if (parts.naming && copy->MakeUniqueName(Name()) != 0)
        return fail();
    if (parts.animation && CopyTimelinesTo(*copy) != 0)
        return fail();
    // Copied timelines have to write into the copy's own members, hence the binding after
    // CopyTimelinesTo and before anything evaluates the copy.
    copy->BindTimelines();
    if (parts.hierarchy) {
        // The copy is placed beside the source, under the same parent, and only then receives
        // duplicates of the source's children.
        if (m_parent != nullptr && m_parent->AddChild(copy) != 0)
            return fail();
        if (copy->CopyHierarchy(*this) != 0)
            return fail();
    }
    if (parts.tracking)
        PassTrackObject(*copy);
    copy->m_flags3 &= ~kDuplicateMark;
    return copy;
}

void C3dObject::DisposeTree_(C3dObject* object)
{
    // Works from the leaves upwards: each child is detached and its own subtree disposed before
    // the object itself goes.
    while (object->ChildCount() > 0) {
        C3dObject* child = object->ChildAt(object->ChildCount() - 1);
        object->RemoveChild(child, true);
        DisposeTree_(child);
    }
    DisposeSceneObject(object);
}

// ---- Image maps

int32_t C3dObject::MapChannels(SChannelMap* channels)
{
    if (channels == nullptr)
        return kErrParam;
    // The base object has no image maps and says so for each channel; the caller's array must hold
    // kChannelCount entries.
    for (uint32_t i = 0; i < kChannelCount; ++i) {
        channels[i].hasMap = 0;
        channels[i].width = 0;
        channels[i].height = 0;
    }
    return 0;
}

int32_t C3dObject::RenderChannelMap(const void* request)
{
    return request == nullptr ? kErrParam : 0;
}

int32_t C3dObject::MapChannelNames(SChannelMap* channels, const char* stem, SChannelMap* heightMap)
{
    if (channels == nullptr)
        return kErrParam;
    const char* base = stem != nullptr ? stem : Name();
    char suffixes[10][256];
    // The built-in suffixes are filled in first, so the names are complete even without an
    // application or a readable list.
    for (uint32_t i = 0; i < 10; ++i)
        std::snprintf(suffixes[i], sizeof suffixes[i], "%s", kMapSuffixes[i]);
    CResourceEnv* env = CAppl::appl_ != nullptr ? CAppl::appl_->ResEnv() : nullptr;
    if (env != nullptr) {
        CIxText texts(*env, kMapNamesList, CIxText::kNoIndex);
        CIxTxHolder hold(&texts, true);
        // The list replaces the suffixes only as a whole: with 9 entries or fewer none of it is
        // used, which avoids mixing the two sets. The texts are copied while the holder is still
        // in scope.
        if (texts.Result() == kErrNone && hold.Result() == kErrNone && texts.Entries() >= 10)
            for (uint32_t i = 0; i < 10; ++i)
                std::snprintf(suffixes[i], sizeof suffixes[i], "%s", texts.Text(i));
    }
    // Clears all names beforehand, since channels outside kMapChannels, such as 3, receive none
    // below.
    for (uint32_t i = 0; i < kChannelCount; ++i)
        channels[i].name[0] = '\0';
    // With the stem "Ball" and the built-in suffixes, channel 0 becomes "Ball_diffcol" and channel
    // 4 "Ball_trancol".
    for (uint32_t i = 0; i < 10; ++i)
        JoinName(channels[kMapChannels[i]].name, base, suffixes[i]);
    if (heightMap != nullptr)
        JoinName(heightMap->name, base, "_heightmap");
    return 0;
}

void C3dObject::SetText(int32_t which, const char* text)
{
    // Only the lowest bit of which is used, so the index stays at 0 or 1. Null stores an empty
    // text, and longer text is cut to fit kTextSize with its terminator.
    std::snprintf(m_texts[which & 1], kTextSize, "%s", text != nullptr ? text : "");
}

// ---- Picking the motion path

bool C3dObject::PickTrajectory(
    const C3dVector& origin, const C3dVector& direction, bool surfacesOnly, CHitRecord& hit)
{
    if (surfacesOnly || !IsTrajectoryShown())
        return false;
    // IsTrajectoryShown has made sure that the timeline exists and holds at least two keys, so the
    // subtractions from the key count below cannot wrap.
    auto* timeline = static_cast<z3dLocationTimeline*>(Timelines().TimelineAt(kTrackLocation));
    // The keys live in the parent's link frame.
    C3dVector o = origin;
    C3dVector d = direction;
    // The point is moved with the translation and the direction without it. The direction is not
    // normalised afterwards, so a multiple of d found in this frame is the same multiple of the
    // original direction.
    if (m_parent != nullptr) {
        const C34Matrix toFrame
            = C34Matrix::Product(m_placement.InverseLinkMatrix(), m_placement.OffsetMatrix());
        C3dVector t;
        toFrame.TransformPoint(origin, t);
        o = t;
        toFrame.TransformVector(direction, t);
        d = t;
    }
    const double dd = d.SquaredLength();
    bool found = false;
    double bestDistance = 0;
    // The closest approach between the ray line and segment a-b; a hit within 0.05.
    const auto testChord = [&](const C3dVector& a, const C3dVector& b) {
        const C3dVector s = VectorDifference(b, a);
        const double length = std::sqrt(s.SquaredLength());
        if (length < 1e-10)
            return;
        const C3dVector u = s.MulScalar(1 / length);
        const C3dVector n {d.y * u.z - d.z * u.y, d.z * u.x - d.x * u.z, d.x * u.y - d.y * u.x};
        // With u of length 1 this squared length equals denom below. The test therefore rejects a
        // ray nearly parallel to the chord and also keeps the division away from zero.
        if (n.SquaredLength() < 1e-10 * dd)
            return;
        const C3dVector w = VectorDifference(o, a);
        const double du = DotProduct(d, u);
        const double dw = DotProduct(d, w);
        const double uw = DotProduct(u, w);
        const double denom = dd - du * du;
        // Both values minimise the gap between the lines. For a ray from (0,0,5) along (0,0,-1)
        // and a chord from (-1,0,0) along x, dw is -5, uw 1, du 0 and denom 1, giving rayT 5 and
        // segT 1: the two meet at the origin.
        const double rayT = (du * uw - dw) / denom;
        const double segT = (dd * uw - du * dw) / denom;
        if (segT < 0 || segT > length)
            return;
        const C3dVector onRay = C3dVector::Add(o, d.MulScalar(rayT));
        const C3dVector onSeg = C3dVector::Add(a, u.MulScalar(segT));
        if (std::sqrt(VectorDifference(onRay, onSeg).SquaredLength()) > 0.05)
            return;
        if (!found || rayT < bestDistance) {
            found = true;
            bestDistance = rayT;
        }
    };
    const uint32_t n = timeline->KeyCount();
    const bool loop = timeline->CycleMode() == z3dCTimelineBase::kCycleLoop;
    // The closing key of a loop is left out: 5 keys give the spans 0-1, 1-2 and 2-3, and the way
    // from key 3 back to key 0 is handled after the loop.
    const uint32_t spans = loop ? n - 2 : n - 1;
    const auto testSpan = [&](uint32_t i, uint32_t j) {
        auto& k0 = static_cast<LocationKey&>(timeline->Key(i));
        auto& k1 = static_cast<LocationKey&>(timeline->Key(j));
        // The flags of the span's first key decide its shape: kMode1 makes it straight whatever
        // kMode2 says, and without either it is straight too.
        const bool straight
            = (k0.flags & z3dCKeyframeBase::kMode1) != 0 || (k0.flags & z3dCKeyframeBase::kMode2) == 0;
        if (straight) {
            testChord(k0.value.position, k1.value.position);
            return;
        }
        z3dCLocationEvalData data;
        data.key0 = &k0;
        data.key1 = &k1;
        data.timeline = timeline;
        data.index0 = int32_t(i);
        data.index1 = int32_t(j);
        CTrajectorySegment segment;
        segment.Build(data);
        C3dVector previous = k0.value.position;
        // A curved span is tested as 20 chords. The limit lies slightly above 1 so that rounding
        // in the repeated addition does not drop the last chord.
        for (double s = 0.05; s < 1.000001; s += 0.05) {
            C3dVector point;
            segment.PointAt(s, point);
            testChord(previous, point);
            previous = point;
        }
    };
    // The search ends after the first span with a hit; only within that span is the nearest chord
    // chosen.
    for (uint32_t i = 0; i < spans && !found; ++i)
        testSpan(i, i + 1);
    if (!found && loop && n >= 3) {
        auto& last = static_cast<LocationKey&>(timeline->Key(n - 2));
        const bool curved
            = (last.flags & z3dCKeyframeBase::kMode1) == 0 && (last.flags & z3dCKeyframeBase::kMode2) != 0;
        if (curved)
            testSpan(n - 2, 0);
    }
    if (!found)
        return false;
    const double len = std::sqrt(direction.SquaredLength());
    hit.m_pObject = this;
    hit.m_eDistance = bestDistance;
    // A line has no surface normal, so the hit gets one that points back along the ray, scaled to
    // length 1.
    hit.m_normal = direction.MulScalar(-1 / len);
    hit.m_geomNormal = hit.m_normal;
    // Computed from the untransformed origin and direction, so the point is in the caller's space
    // and not in the frame of the keys.
    hit.m_point = C3dVector::Add(origin, direction.MulScalar(bestDistance));
    return true;
}

int32_t NewSceneObject(C3dNewProc factory, C3dObject*& made)
{
    C3dBase* base = factory != nullptr ? factory() : nullptr;
    if (base == nullptr)
        return kErrMemory;
    // The cast is unchecked: the factory handed in must make a C3dObject.
    auto* object = static_cast<C3dObject*>(base);
    // An object that came out of its constructor invalid is disposed of here and reported as
    // kErrCreation, while a factory that made nothing gives kErrMemory. In both cases made keeps
    // its previous value.
    if (!object->IsValid()) {
        DisposeSceneObject(object);
        return kErrCreation;
    }
    made = object;
    return kErrNone;
}
