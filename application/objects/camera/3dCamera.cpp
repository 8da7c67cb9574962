/*
 * Keeps a camera's heading, pitch, bank and lens values in step with its placement matrices, its
 * timelines and its stored record. m_orientation holds pitch in x and heading in y, and
 * UpdateOrientation turns them into the offset matrix; where other code has turned that matrix,
 * OrientationAngles and SetAngles bring the angles back. Bank lives apart, in the own rotation,
 * and goes through ApplyBank. Seven channels animate these values by writing straight into the
 * members, so the matrices must be refreshed after each evaluation. Channel keys are stored as
 * separate resources, and the camera part of the record holds their identifiers.
 */
#include "application/objects/camera/3dCamera.h"

#include "application/animation/engine/z3dCKeyframeT.h"
#include "application/animation/engine/z3dCLerpEvalT.h"
#include "application/animation/engine/z3dCTimelineT.h"
#include "application/animation/location/z3dLocationTimeline.h"
#include "application/math/RotationConversions.h"
#include "application/scene/elements/CurrentDocument.h"
#include "application/scene/elements/TimelineDescriptions.h"
#include "application/scene/objects/3dPath.h"
#include "application/scene/storage/SceneFactories.h"
#include "application/scene/storage/StoredNumbers.h"
#include "application/scene/storage/TimelineKeyBlock.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/Subscriber.h"

#include <cmath>
#include <cstring>
#include <numbers>

// Entry c belongs to track kTrackOrientation + c and to m_channelIds[c]. Stored keys are looked up
// under these names, so changing a name or the order cuts existing scenes off from their keys.
const char* const C3dCamera::kChannelResTypes[kCameraChannels]
    = {"Cam_eCraOrient", "Cam_eBank", "Cam_eFOV", "Cam_ePanX", "Cam_ePanY", "Cam_eZoomX", "Cam_eZoomY"};

namespace {

using DoubleTimeline = z3dCTimelineT<z3dCKeyframeT<double>, double>;
using VectorTimeline = z3dCTimelineT<z3dCKeyframeT<z3dC3VctL>, z3dC3VctL>;
using DoubleLerp = z3dCLerpEvalT<z3dCKeyframeT<double>, double>;
using VectorLerp = z3dCLerpEvalT<z3dCKeyframeT<z3dC3VctL>, z3dC3VctL>;

constexpr double kTurn = 2 * std::numbers::pi;

// Offsets inside the camera part.
constexpr uint32_t kAtOrientation = 4;
// The three orientation doubles end here, at 4 + 24. This word and the next are stored inverted: 0
// means shown, so a zeroed part describes a visible camera.
constexpr uint32_t kAtViewFrameHidden = 28;
constexpr uint32_t kAtHidden = 32;
constexpr uint32_t kAtViewKind = 36;
// Bytes 40 to 75 have no field: they are written as 0 and skipped on reading.
constexpr uint32_t kAtBank = 76;
constexpr uint32_t kAtParameters = 84;
// Seven doubles from 84 end at 140; the seven 4-byte identifiers that follow end at 168.
constexpr uint32_t kAtChannelIds = 140;
// The first flag word inside the object part.
constexpr uint32_t kAtObjectFlags = C3dBase::kRecordSize + 4;

// The names that make a camera read from a record a flat view.
constexpr const char* kFlatViewNames[] = {"top", "right", "front", "left", "back", "bottom"};

using KeyIo = int32_t (*)(CTimelineResParms&);
// Channel 0, the orientation, has vector keys and the other six have single doubles. ChannelReader
// must make the same choice, or keys are read in a layout they were not written in.
KeyIo ChannelWriter(int32_t channel)
{
    return channel == 0 ? WriteKeys68 : WriteKeys52;
}
KeyIo ChannelReader(int32_t channel)
{
    return channel == 0 ? ReadKeys68 : ReadKeys52;
}

// Each channel's pending-change bit, in the order KeyChanges keys them.
constexpr int32_t kChannelTracks[]
    = {C3dCamera::kTrackOrientation, C3dCamera::kTrackBank, C3dCamera::kTrackFieldOfView,
        C3dCamera::kTrackPanX, C3dCamera::kTrackPanY, C3dCamera::kTrackZoomX, C3dCamera::kTrackZoomY};

// The new angle reduced to within one turn, in the whole turn the old one was in.
double KeepTurn(double angle, double old)
{
    // An angle read back from a matrix has lost its whole turns, so they are taken from the old
    // value. With old 7 and angle 1 the result is 1 + 6.283 = 7.283, which avoids a jump of a full
    // turn between keys.
    return std::fmod(angle, kTurn) + std::trunc(old / kTurn) * kTurn;
}

// A zero vector comes back unchanged, which avoids a division by zero.
C3dVector Normalised(C3dVector v)
{
    const double length = std::sqrt(v.SquaredLength());
    if (length > 0)
        v.Scale(1 / length);
    return v;
}

} // namespace

C3dCamera::C3dCamera() = default;

C3dBase* C3dCamera::New()
{
    return NewSceneElement<C3dCamera>();
}

// ---- Viewing

void C3dCamera::ComputeViewFrame(C3dVector& eye, C3dVector& right, C3dVector& up, C3dVector& forward,
    double& focal, C2Vector& window, C2Vector& pan, const C2iVector& imageSize)
{
    // An image of height 0 is treated as square.
    const double ratio = imageSize.y != 0 ? double(imageSize.x) / double(imageSize.y) : 1;
    const float h0 = float(m_viewScale * kWindowUnit);
    const float w0 = float(double(h0) * ratio * m_aspect);
    double angle = m_fieldOfView * kViewAngleShare;
    if (angle > kMaxViewAngle)
        angle = kMaxViewAngle;
    // The focal length is the distance at which half the window width spans half the view angle:
    // at 90 degrees the tangent is 1 and focal is w0 / 2. It uses the width before zoom, so
    // zooming resizes the window without altering focal.
    focal = double(w0) * 0.5 / std::tan(angle / 2);
    window = C2Vector(float(m_zoomX * w0), float(m_zoomY * h0));
    const C34Matrix& world = m_placement.WorldMatrix();
    const C3dVector rowY = MatrixRow(world, 1);
    const C3dVector rowZ = MatrixRow(world, 2);
    up = Normalised(rowY);
    forward = Normalised(rowZ);
    // Taken from the Y and Z rows and not from row 0, so that right is perpendicular to both even
    // when the matrix is scaled or sheared.
    right = Normalised(CrossProduct(rowY, rowZ));
    eye = MatrixRow(world, 3);
    // Pan is a fraction of the zoomed window, so the same m_panX shifts the picture by the same
    // share at each zoom.
    pan = C2Vector(float(m_panX * window.x), float(m_panY * window.y));
}

// Rebuilds the offset rotation from heading and pitch. The translation is saved first because the
// product overwrites the whole matrix, and the components are refreshed last so that they agree
// with it. m_orientation.z plays no part.
void C3dCamera::UpdateOrientation()
{
    const C3dVector translation = m_placement.OffsetTranslation();
    const double h = m_orientation.y;
    const double p = m_orientation.x;
    const double c = std::cos(h), s = std::sin(h);
    C34Matrix turn;
    // Row 2 is where the Z axis ends up: a heading of 0 leaves it alone, and one of 90 degrees
    // turns it to X.
    SetMatrixRow(turn, 0, {c, 0, -s});
    SetMatrixRow(turn, 1, {0, 1, 0});
    SetMatrixRow(turn, 2, {s, 0, c});
    C34Matrix tilt;
    // The tilt axis is row 0 of the turn, the X axis after heading, so pitch tips the camera about
    // its own side axis whichever way it faces.
    AxisAngleToMatrix({c, 0, -s}, p, tilt);
    C34Matrix& offset = m_placement.OffsetMatrix();
    offset = C34Matrix::Product(turn, tilt);
    offset.SetTranslation(translation.x, translation.y, translation.z);
    m_placement.UpdateOffsetComps();
}

// Changes the angle only; the matrix follows at the next UpdateOrientation. fmod keeps the sign,
// so with wrapping on, -7 becomes about -0.717 and not a positive angle. AddPitchAngle works the
// same way.
void C3dCamera::AddHeadingAngle(double delta)
{
    m_orientation.y += delta;
    if ((Flags() & kWrapAngles) != 0)
        m_orientation.y = std::fmod(m_orientation.y, kTurn);
}

void C3dCamera::AddPitchAngle(double delta)
{
    m_orientation.x += delta;
    if ((Flags() & kWrapAngles) != 0)
        m_orientation.x = std::fmod(m_orientation.x, kTurn);
}

void C3dCamera::SetAngles(const C3dVector& angles)
{
    m_orientation.x = KeepTurn(angles.x, m_orientation.x);
    m_orientation.y = KeepTurn(angles.y, m_orientation.y);
    UpdateOrientation();
}

// Drops the whole turns that SetAngles preserves; the view direction stays the same, but
// interpolation towards other keys may take a different way round.
void C3dCamera::NormalizeAngles()
{
    m_orientation.x = std::fmod(m_orientation.x, kTurn);
    m_orientation.y = std::fmod(m_orientation.y, kTurn);
    UpdateOrientation();
}

void C3dCamera::OrientationAngles(C3dVector& out) const
{
    m_placement.OffsetMatrix().ToCameraAngles(out);
    // Bank is kept in the own rotation, so these angles carry none.
    out.z = 0;
}

int32_t C3dCamera::AimAt(const C3dVector& point, bool movePivot)
{
    if (movePivot)
        SetLinkPosition(point, true);
    // The position is read after a possible pivot move and put back after the turn, so that aiming
    // changes direction without carrying the camera along.
    C3dVector position;
    WorldPosition(position);
    PointAt(point, true);
    SetPosition(position, true);
    C3dVector angles;
    OrientationAngles(angles);
    SetAngles(angles);
    // Marks the orientation channel, which is what makes KeyChanges record the new aim.
    MarkChanged(ChannelChangedBit(kTrackOrientation));
    return NotifyChange(NewChangeStamp(), kNoticePlacement);
}

int32_t C3dCamera::SetTarget(const C3dVector& point)
{
    m_target = point;
    return AimAt(point, false);
}

void C3dCamera::PointAhead(C3dVector& out)
{
    m_placement.WorldMatrix().TransformPoint({0, 0, 2 * kBoxMax}, out);
}

// Refreshes the own components before replacing their rotation, since the matrix is then rebuilt
// from all of them and stale ones would overwrite its translation. Axis 2 is the viewing axis.
void C3dCamera::ApplyBank()
{
    m_placement.UpdateOwnComps();
    m_placement.OwnComps().rotation.SetAxisRotation(2, m_bank);
    m_placement.UpdateOwnMatrix();
}

bool C3dCamera::HasNoOwnOffset_() const
{
    const C3dVector t = m_placement.OwnTranslation();
    return std::fabs(t.x) <= 1e-10 && std::fabs(t.y) <= 1e-10 && std::fabs(t.z) <= 1e-10;
}

// ---- Element and animation

int32_t C3dCamera::CopyTo(C3dBase& other) const
{
    if (const int32_t code = C3dObject::CopyTo(other); code != kErrNone)
        return code;
    // A target that is not a camera receives the object part alone, and that counts as success.
    auto* camera = dynamic_cast<C3dCamera*>(&other);
    if (!camera)
        return kErrNone;
    camera->m_orientation = m_orientation;
    camera->m_bank = m_bank;
    camera->m_fieldOfView = m_fieldOfView;
    camera->m_viewScale = m_viewScale;
    camera->m_aspect = m_aspect;
    camera->m_panX = m_panX;
    camera->m_panY = m_panY;
    camera->m_zoomX = m_zoomX;
    camera->m_zoomY = m_zoomY;
    return kErrNone;
}

void C3dCamera::SetDefaults()
{
    C3dObject::SetDefaults();
    m_fieldOfView = kDefaultFieldOfView;
    m_viewScale = 1;
    m_aspect = 1;
    m_panX = m_panY = 0;
    m_zoomX = m_zoomY = 1;
}

int32_t C3dCamera::CreateTimeline(int32_t track)
{
    // A camera is turned through its orientation and bank channels, so these tracks get no
    // timeline. The answer is still kErrNone: a caller that needs the timeline must check
    // TimelineAt.
    if (track == kTrackRotation || track == kTrackScale || track == kTrackShear)
        return kErrNone;
    if (const int32_t code = C3dObject::CreateTimeline(track); code != kErrNone)
        return code;
    // Tracks below the camera range were dealt with by the base call, and an existing timeline is
    // kept, keys included.
    if (track < kTrackOrientation || track >= kCameraTrackCount || Timelines().TimelineAt(track))
        return kErrNone;
    z3dCTimelineList& list = Timelines();
    int32_t code = kErrNone;
    switch (track) {
    case kTrackOrientation:
        // The timeline receives the member's address and writes evaluated values there;
        // BindTimelines has to set that address again when the timelines belong to another camera
        // object.
        code = list.AddDoubleVectorTimeline(track, &m_orientation, &VectorLerp::Shared());
        break;
    case kTrackBank:
        code = list.AddDoubleTimeline(track, &m_bank, &DoubleLerp::Shared());
        break;
    case kTrackFieldOfView:
        code = list.AddDoubleTimeline(track, &m_fieldOfView, &DoubleLerp::Shared());
        break;
    case kTrackPanX:
        code = list.AddDoubleTimeline(track, &m_panX, &DoubleLerp::Shared());
        break;
    case kTrackPanY:
        code = list.AddDoubleTimeline(track, &m_panY, &DoubleLerp::Shared());
        break;
    case kTrackZoomX:
        code = list.AddDoubleTimeline(track, &m_zoomX, &DoubleLerp::Shared());
        break;
    default:
        code = list.AddDoubleTimeline(track, &m_zoomY, &DoubleLerp::Shared());
        break;
    }
    return code != kErrNone ? kErrMemory : kErrNone;
}

void C3dCamera::BindTimelines()
{
    C3dObject::BindTimelines();
    z3dCTimelineList& list = Timelines();
    if (auto* t = dynamic_cast<VectorTimeline*>(list.TimelineAt(kTrackOrientation)))
        t->SetTarget(&m_orientation);
    // The order must match the tracks from kTrackBank upward, because entry i becomes the target
    // of track kTrackBank + i. A missing timeline casts to null and is skipped.
    double* const values[] = {&m_bank, &m_fieldOfView, &m_panX, &m_panY, &m_zoomX, &m_zoomY};
    for (int32_t i = 0; i < kCameraChannels - 1; ++i)
        if (auto* t = dynamic_cast<DoubleTimeline*>(list.TimelineAt(kTrackBank + i)))
            t->SetTarget(values[i]);
}

int32_t C3dCamera::TimelineName(int32_t track, CMemBlock& text)
{
    if (track == kTrackRotation || track == kTrackScale || track == kTrackShear)
        return kErrNotFound;
    if (track >= kTrackOrientation && track < kCameraTrackCount)
        return TimelineDescription(5, uint32_t(track - kTrackOrientation), text);
    return C3dObject::TimelineName(track, text);
}

int32_t C3dCamera::EvaluateAt(double time, bool& changed, int32_t track)
{
    if (const int32_t code = C3dObject::EvaluateAt(time, changed, track); code != kErrNone)
        return code;
    z3dCTimelineList& list = Timelines();
    const auto evaluated = [&](int32_t t) { return list.TimelineAt(t) && list.WasChanged(t) != 0; };
    if (evaluated(kTrackRotation))
        m_placement.Invalidate();
    // The base evaluation has written the angles into m_orientation; this carries them into the
    // matrix. It also refreshes the offset components, which the path branch below needs up to
    // date before it replaces their rotation.
    UpdateOrientation();

    if ((Flags() & kTurnWithPath) != 0) {
        bool turned = false;
        C3dQuaternion& rotation = m_placement.OffsetComps().rotation;
        auto* location = dynamic_cast<z3dLocationTimeline*>(list.TimelineAt(kTrackLocation));
        auto* path = dynamic_cast<C3dPath*>(Parent());
        // An evaluated location timeline takes precedence over a parent path; the path is asked
        // only when the camera follows it.
        if (location && evaluated(kTrackLocation)) {
            location->Segment().SetAtTime(time, rotation);
            turned = true;
        } else if (path && (Flags() & kFollowPath) != 0) {
            if (const int32_t code = path->OrientationAt(PathParameter(), rotation, false); code != kErrNone)
                return code;
            turned = true;
        }
        if (turned) {
            // The path has set the rotation component, so the matrix is rebuilt from it and the
            // angles are read back. Otherwise the next UpdateOrientation would return the camera
            // to its old heading.
            m_placement.UpdateOffsetMatrix();
            C3dVector angles;
            OrientationAngles(angles);
            SetAngles(angles);
        }
    }

    if (evaluated(kTrackBank)) {
        ApplyBank();
        SetFlags(kFrameBoxStale, true);
        NotifyChange(NewChangeStamp(), kNoticePlacement);
    }
    return kErrNone;
}

int32_t C3dCamera::KeyChanges(double time, bool& changed, const SKeying& keying)
{
    // Without automatic keying or force the pending bits stay set, so a later call can still key
    // the changes.
    if (PendingChanges() == 0 || (!C3dCurrentDocument::AutoKey() && !keying.force))
        return kErrNone;
    for (const int32_t track : kChannelTracks) {
        const uint32_t bit = ChannelChangedBit(track);
        if ((PendingChanges() & bit) == 0)
            continue;
        if (const int32_t code = AddKey(time, changed, track); code != kErrNone)
            return code;
        // Cleared only once the key exists, so a failed AddKey leaves this change pending.
        SetPendingChanges(PendingChanges() & ~bit);
    }
    // A change made through the general rotation has no track of its own here, so it is converted
    // to angles and keyed as orientation. Clearing the bit keeps it out of the base call below.
    if ((PendingChanges() & kChangedRotation) != 0) {
        m_placement.UpdateOffsetComps();
        C3dVector angles;
        OrientationAngles(angles);
        SetAngles(angles);
        if (const int32_t code = AddKey(time, changed, kTrackOrientation); code != kErrNone)
            return code;
        SetPendingChanges(PendingChanges() & ~kChangedRotation);
    }
    if (PendingChanges() != 0)
        return C3dObject::KeyChanges(time, changed, keying);
    return kErrNone;
}

bool C3dCamera::IsSelectable()
{
    if (this == C3dCurrentDocument::CurrentCamera() || this == C3dCurrentDocument::SecondCamera())
        return false;
    return C3dObject::IsSelectable();
}

int32_t C3dCamera::SetTrackObject(C3dObject* target)
{
    C3dVector position;
    WorldPosition(position);
    const int32_t code = C3dObject::SetTrackObject(target);
    // Tests the object now held and not the argument, so the camera aims only if there is
    // something to track after the base call.
    if (TrackObject()) {
        C3dVector origin;
        TrackObject()->LinkPosition(origin);
        AimAt(origin, false);
    }
    SetPosition(position, true);
    return code;
}

int32_t C3dCamera::UpdateTracking()
{
    if (const int32_t code = C3dObject::UpdateTracking(); code != kErrNone)
        return code;
    // Tracking works on the matrix; reading the angles back keeps m_orientation from undoing it at
    // the next rebuild.
    C3dVector angles;
    OrientationAngles(angles);
    SetAngles(angles);
    return kErrNone;
}

// ---- Stored form

int32_t C3dCamera::WriteRecord(CMemBlock& block, uint32_t& offset) const
{
    const uint32_t start = offset;
    if (const int32_t code = C3dObject::WriteRecord(block, offset); code != kErrNone)
        return code;
    // The stored flags mark the document's current camera, whatever the object's own word holds.
    uint32_t flags = Get32(block.Get() + start + kAtObjectFlags, false) & ~kViewCamera;
    if (this == C3dCurrentDocument::CurrentCamera())
        flags |= kViewCamera;
    Put32(block.Get() + start + kAtObjectFlags, flags);

    // The sum is made in 64 bits so that a large offset cannot wrap past the size check.
    if (uint64_t(offset) + kCameraPartSize > block.Size())
        return kErrBufferSize;
    char* part = block.Get() + offset;
    std::memset(part, 0, kCameraPartSize);
    Put32(part, kCameraPartVersion);
    PutD(part + kAtOrientation, m_orientation.x);
    PutD(part + kAtOrientation + 8, m_orientation.y);
    PutD(part + kAtOrientation + 16, m_orientation.z);
    Put32(part + kAtViewFrameHidden, m_showViewFrame ? 0 : 1);
    Put32(part + kAtHidden, m_visible ? 0 : 1);
    Put32(part + kAtViewKind, uint32_t(m_viewKind));
    PutD(part + kAtBank, m_bank);
    const double parameters[] = {m_fieldOfView, m_viewScale, m_aspect, m_panX, m_panY, m_zoomX, m_zoomY};
    for (uint32_t i = 0; i < 7; ++i)
        PutD(part + kAtParameters + 8 * i, parameters[i]);
    for (int32_t c = 0; c < kCameraChannels; ++c)
        Put32(part + kAtChannelIds + 4 * c, uint32_t(m_channelIds[c]));
    offset += kCameraPartSize;
    return kErrNone;
}

int32_t C3dCamera::ReadRecord(CMemBlock& block, uint32_t& offset)
{
    if (const int32_t code = C3dObject::ReadRecord(block, offset); code != kErrNone)
        return code;
    if (uint64_t(offset) + kCameraPartSize > block.Size()) {
        DeleteLink();
        return kErrInvalidFormat;
    }
    SetFlags2(kReadCamera, true);
    SetFlags(kLinkNoScale | kAimZ, true);
    const bool swap = IsSwappedRecord(block);
    const char* part = block.Get() + offset;
    m_orientation.x = GetD(part + kAtOrientation, swap);
    m_orientation.y = GetD(part + kAtOrientation + 8, swap);
    m_orientation.z = GetD(part + kAtOrientation + 16, swap);
    m_showViewFrame = Get32(part + kAtViewFrameHidden, swap) == 0 ? 1 : 0;
    m_visible = Get32(part + kAtHidden, swap) == 0 ? 1 : 0;
    m_viewKind = int32_t(Get32(part + kAtViewKind, swap));
    m_bank = GetD(part + kAtBank, swap);
    double* const parameters[]
        = {&m_fieldOfView, &m_viewScale, &m_aspect, &m_panX, &m_panY, &m_zoomX, &m_zoomY};
    for (uint32_t i = 0; i < 7; ++i)
        *parameters[i] = GetD(part + kAtParameters + 8 * i, swap);
    for (int32_t c = 0; c < kCameraChannels; ++c)
        m_channelIds[c] = int32_t(Get32(part + kAtChannelIds + 4 * c, swap));
    offset += kCameraPartSize;

    // The bank was read straight into the member, so the own rotation has to be brought up to
    // date.
    ApplyBank();

    bool flat = false;
    for (const char* name : kFlatViewNames)
        flat = flat || std::strcmp(Name(), name) == 0;
    // The name prefix is not enough here: a camera called dotted also needs the flag and a view
    // kind from 1 to 6 to count as flat.
    flat = flat
        || (std::strncmp(Name(), "dot", 3) == 0 && (Flags2() & kFlatViewDot) != 0 && m_viewKind >= 1
            && m_viewKind <= 6);
    if (flat) {
        SetFlags2(kFlatViewClear1 | kFlatViewClear2, false);
        SetFlags2(kFlatViewSet, true);
        // Replaces the scale read from the record, so this must stay after the parameter loop.
        m_viewScale = kFlatViewScale;
    }
    return kErrNone;
}

int32_t C3dCamera::WriteResource(CResourceEnv* env, CSubscriber& block)
{
    if (!env || !env->IsValid())
        return kErrNotFound;
    for (int32_t c = 0; c < kCameraChannels; ++c) {
        // 0 stands for a channel without keys, and ReadResource skips it. Resetting first keeps an
        // identifier from an earlier save out of the record.
        m_channelIds[c] = 0;
        z3dCTimelineBase* timeline = Timelines().TimelineAt(kTrackOrientation + c);
        if (!timeline || timeline->KeyCount() == 0)
            continue;
        CTimelineResParms parms;
        parms.timeline = timeline;
        parms.environment = env;
        parms.block = &block;
        parms.reference = FreshReference_(env, kChannelResTypes[c]);
        if (const int32_t code = ChannelWriter(c)(parms); code != kErrNone)
            return code;
        m_channelIds[c] = parms.reference.Identity();
    }
    // Comes last, because WriteRecord stores m_channelIds and they need their final values before
    // then.
    return C3dObject::WriteResource(env, block);
}

int32_t C3dCamera::ReadResource(CSpoolSys* system, CSubscriber& block, int32_t identifier)
{
    // Must run first: the loop below depends on the identifiers that ReadRecord loads.
    if (const int32_t code = C3dObject::ReadResource(system, block, identifier); code != kErrNone)
        return code;
    int32_t code = kErrNone;
    CResourceEnv* env = ResourceEnvOf(system, kErrNotFound, code);
    if (!env)
        return code;
    for (int32_t c = 0; c < kCameraChannels; ++c) {
        if (m_channelIds[c] == 0)
            continue;
        const int32_t track = kTrackOrientation + c;
        if ((code = CreateTimeline(track)) != kErrNone)
            return code;
        CTimelineResParms parms;
        parms.timeline = Timelines().TimelineAt(track);
        parms.environment = env;
        parms.block = &block;
        parms.reference = CResRef(kChannelResTypes[c], m_channelIds[c]);
        code = ChannelReader(c)(parms);
        // A bank resource that cannot be found is tolerated: its identifier is cleared and the
        // timeline stays without those keys. For the other channels the same answer ends the load.
        if (code == kErrNotFound && track == kTrackBank) {
            m_channelIds[c] = 0;
            continue;
        }
        if (code != kErrNone)
            return code;
    }
    return kErrNone;
}

int32_t C3dCamera::RemoveResource(CSubscriber& block, int32_t identifier)
{
    // The channel resources go first; if that fails, the object's own resource is not touched.
    if (const int32_t code = RemoveEntries_(block, kChannelResTypes, m_channelIds, kCameraChannels);
        code != kErrNone)
        return code;
    return C3dObject::RemoveResource(block, identifier);
}
