/*
 * Carries the sun's settings through animation, storage and rendering. Light is taken either from
 * a tied sky that computes it per point or from the colour and intensity kept in the light. For
 * animation, three channels work on typed buffers, so the fields are pushed into them before a
 * timeline is created and pulled back where a timeline changed. Loading takes two steps:
 * ReadRecord fills the fields and a temporary link with key resource ids, then ReadResource
 * fetches the keys through that link and drops it.
 */
#include "application/objects/lights/3dSunLight.h"

#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/objects/camera/3dCamera.h"
#include "application/render/3dRay.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/document/3dDocument.h"
#include "application/scene/elements/CurrentDocument.h"
#include "application/scene/elements/TimelineDescriptions.h"
#include "application/scene/storage/SceneFactories.h"
#include "application/scene/storage/StoredNumbers.h"
#include "application/views/3dDraw.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"

#include <cmath>
#include <cstring>

namespace {

// Indexed by channel minus kChannelDiscColor, so the order has to follow the channel numbers 15,
// 16, 17.
const char* const kSunResTypes[C3dSunLight::kSunChannels]
    = {"SunL_eDiscClr", "SunL_eHaloClr", "SunL_eSunVctr"};

// Offsets inside the sun part.
constexpr uint32_t kAtDiscColor = 4;
constexpr uint32_t kAtHaloColor = 16;
constexpr uint32_t kAtSunVector = 28;
// The offsets follow from the field sizes: a colour is three 4-byte floats (4 + 12 = 16, 16 + 12 =
// 28), the vector three 8-byte doubles (28 + 24 = 52), and three 4-byte ids end at 64, which is
// kPartSize.
constexpr uint32_t kAtChannelRes = 52;
constexpr uint32_t kSunPartVersion = 1;

// A nominal extent for ShapeBox and CalcBounds; the hit tests of this light do not consult it.
const C3dBox kShapeBox {{-1, -1, -1}, {1, 1, 1}};

void PutColor(char* at, const C3dColor& c)
{
    PutF(at, c.x);
    PutF(at + 4, c.y);
    PutF(at + 8, c.z);
}
C3dColor GetColor(const char* at, bool swap)
{
    return {GetF(at, swap), GetF(at + 4, swap), GetF(at + 8, swap)};
}

} // namespace

// The link goes whatever m_holdLinks says, and the sky is told last so that it does not keep a
// pointer to a destroyed light.
C3dSunLight::~C3dSunLight()
{
    delete m_SunLink;
    m_SunLink = nullptr;
    if (m_Sky)
        m_Sky->ForgetSun(this);
}

C3dBase* C3dSunLight::New()
{
    return NewSceneElement<C3dSunLight>();
}

void C3dSunLight::SetDefaults()
{
    C3dObject::SetDefaults();
    m_Color = {1, 1, 1};
    m_Intensity = 1.0;
    m_DiscColor = {1, 1, 1};
    m_HaloColor = {1, 1, 1};
    // 0.29 is 0.4² + 0.3² + 0.2², so the default vector has length 1, about (0.743, 0.557,
    // -0.371).
    const double norm = 1 / std::sqrt(0.29);
    m_SunVector = {0.4 * norm, 0.3 * norm, -0.2 * norm};
    m_SunDirection = m_SunVector;
    m_SunlightColor = {1, 1, 1};
    m_SunlightIntensity = 1.0;
}

void C3dSunLight::DeleteLink()
{
    // While m_holdLinks is set the ids read from the record survive for a later ReadResource; the
    // base class is called either way.
    if (!m_holdLinks) {
        delete m_SunLink;
        m_SunLink = nullptr;
    }
    C3dLight::DeleteLink();
}

// Two steps can fail, and a failure in the second leaves this light with the new disc, halo and
// sun vector but its old sunlight values. The key resource ids, the link and the sky tie are not
// assigned here.
int32_t C3dSunLight::CopySun(const C3dSunLight& source)
{
    if (const int32_t code = source.CopyLightParms(*this); code != kErrNone)
        return code;
    m_DiscColor = source.m_DiscColor;
    m_HaloColor = source.m_HaloColor;
    m_SunVector = source.m_SunVector;
    if (const int32_t code = source.CopyTo(*this); code != kErrNone)
        return code;
    m_SunDirection = source.m_SunDirection;
    m_SunlightColor = source.m_SunlightColor;
    m_SunlightIntensity = source.m_SunlightIntensity;
    return kErrNone;
}

void C3dSunLight::ForgetSky(const C3dSky* sky)
{
    // The comparison keeps a late call from a former sky from cutting the tie to the one that
    // replaced it.
    if (m_Sky == sky)
        m_Sky = nullptr;
}

void C3dSunLight::Illumination(const C3dBox&, const C3dVector& point, C3dColor& color, double& intensity)
{
    // The two branches differ in intensity as well: the atmosphere supplies only the colour and
    // the light's own m_Intensity applies, while the other branch uses the separate
    // m_SunlightIntensity.
    if (m_Sky && (m_Sky->Flags() & C3dSky::kSunlightFromAtmosphere) != 0) {
        m_Sky->SunlightAt(point, color);
        intensity = m_Intensity;
        return;
    }
    color = m_SunlightColor;
    intensity = m_SunlightIntensity;
}

void C3dSunLight::IlluminationFor(
    const C3dRay& ray, const C3dBox& scene, const C3dVector& point, C3dColor& color, double& intensity)
{
    // A ray without a worker has no march state to pass on, so it takes the plain path, which
    // still asks the atmosphere if the sky wants it.
    if (ray.m_pWorker == nullptr || !m_Sky || (m_Sky->Flags() & C3dSky::kSunlightFromAtmosphere) == 0) {
        Illumination(scene, point, color, intensity);
        return;
    }
    m_Sky->SunlightAt(point, color, *ray.m_pWorker);
    intensity = m_Intensity;
}

int32_t C3dSunLight::EvaluateAt(double time, bool& changed, int32_t track)
{
    // With animation off or no timelines, the call succeeds and leaves changed as it was.
    if (!C3dCurrentDocument::AutoKey() || Timelines().Length() == 0)
        return kErrNone;
    if (const int32_t code = C3dLight::EvaluateAt(time, changed, track); code != kErrNone)
        return code;
    if (Timelines().TimelineAt(kChannelSunVector) && Timelines().WasChanged(kChannelSunVector)) {
        // Keys may hold or blend to a vector of another length; (0, 3, 4) becomes (0, 0.6, 0.8). A
        // zero vector has no direction and stays zero, which avoids a division by zero.
        const double squared = m_SunVector.SquaredLength();
        if (squared > 0) {
            const double inverse = 1 / std::sqrt(squared);
            m_SunVector = {m_SunVector.x * inverse, m_SunVector.y * inverse, m_SunVector.z * inverse};
        }
    }
    return kErrNone;
}

// ---- Channels

C3dLight::SChannel C3dSunLight::Channel_(int32_t channel)
{
    // The table is read before the switch, so channel must already lie in 15 to 17; the default
    // case is therefore the sun vector. The result points into this object's buffers and must not
    // outlive it.
    const char* type = kSunResTypes[channel - kChannelDiscColor];
    switch (channel) {
    case kChannelDiscColor:
        return {channel, EValue::kFloat3, type, &m_discValue};
    case kChannelHaloColor:
        return {channel, EValue::kFloat3, type, &m_haloValue};
    default:
        return {channel, EValue::kDouble3, type, &m_sunValue};
    }
}

// Copies the fields into the buffers that Channel_ hands out. Without this, a timeline created
// after a field was edited would start from the stale buffer value.
void C3dSunLight::PushChannelValues_()
{
    C3dLight::PushChannelValues_();
    m_discValue = {m_DiscColor.x, m_DiscColor.y, m_DiscColor.z};
    m_haloValue = {m_HaloColor.x, m_HaloColor.y, m_HaloColor.z};
    m_sunValue = {m_SunVector.x, m_SunVector.y, m_SunVector.z};
}

void C3dSunLight::PullChannelValues_()
{
    C3dLight::PullChannelValues_();
    const z3dCTimelineList& list = Timelines();
    // Only a channel whose timeline changed is copied back; copying the others would overwrite
    // edited fields with old buffer contents. The timeline is checked first, so WasChanged is
    // asked only for a channel that has one.
    const auto changed
        = [&](int32_t channel) { return list.TimelineAt(channel) && list.WasChanged(channel); };
    if (changed(kChannelDiscColor))
        m_DiscColor = {m_discValue.x, m_discValue.y, m_discValue.z};
    if (changed(kChannelHaloColor))
        m_HaloColor = {m_haloValue.x, m_haloValue.y, m_haloValue.z};
    if (changed(kChannelSunVector))
        m_SunVector = {m_sunValue.x, m_sunValue.y, m_sunValue.z};
}

int32_t C3dSunLight::CreateTimeline(int32_t track)
{
    if (const int32_t code = C3dLight::CreateTimeline(track); code != kErrNone)
        return code;
    // The base class has seen the track already; a number outside the sun's own three ends here as
    // a success.
    if (track < kChannelDiscColor || track > kChannelSunVector)
        return kErrNone;
    PushChannelValues_();
    return CreateChannelTimeline_(Channel_(track));
}

void C3dSunLight::BindTimelines()
{
    for (int32_t channel = kChannelDiscColor; channel <= kChannelSunVector; ++channel)
        BindChannel_(Channel_(channel));
    C3dLight::BindTimelines();
}

int32_t C3dSunLight::TimelineName(int32_t track, CMemBlock& text)
{
    // The description list starts at the disc colour, so track 16 reads entry 1.
    if (track >= kChannelDiscColor && track <= kChannelSunVector)
        return TimelineDescription(kClassDescriptionList, uint32_t(track - kChannelDiscColor), text);
    return C3dLight::TimelineName(track, text);
}

int32_t C3dSunLight::KeyChanges(double time, bool& changed, const SKeying& keying)
{
    // Keys are made only for pending changes, and then only in animation mode or when the caller
    // forces it.
    if (PendingChanges() == 0 || (!C3dCurrentDocument::AutoKey() && !keying.force))
        return kErrNone;
    static constexpr int32_t kKeyed[] = {kChannelDiscColor, kChannelHaloColor, kChannelSunVector};
    // The sun's channels are keyed before the base class gets its turn, so an error here leaves
    // the base channels unkeyed.
    if (const int32_t code = KeyChannels_(time, changed, kKeyed, kSunChannels); code != kErrNone)
        return code;
    return C3dLight::KeyChanges(time, changed, keying);
}

// ---- Storage

int32_t C3dSunLight::WriteRecord(CMemBlock& block, uint32_t& offset) const
{
    // The base record comes first and moves offset to where the sun part starts; ReadRecord relies
    // on the same order.
    if (const int32_t code = C3dLight::WriteRecord(block, offset); code != kErrNone)
        return code;
    char* part = OpenPart_(block, offset, kPartSize, kSunPartVersion);
    if (!part)
        return kErrBufferSize;
    PutColor(part + kAtDiscColor, m_DiscColor);
    PutColor(part + kAtHaloColor, m_HaloColor);
    PutD(part + kAtSunVector, m_SunVector.x);
    PutD(part + kAtSunVector + 8, m_SunVector.y);
    PutD(part + kAtSunVector + 16, m_SunVector.z);
    for (int32_t i = 0; i < kSunChannels; ++i)
        Put32(part + kAtChannelRes + 4 * i, uint32_t(m_SunChannelRes[i]));
    // Advanced only after the whole part is written, so when the part cannot be opened offset
    // still marks the end of the base record.
    offset += kPartSize;
    return kErrNone;
}

int32_t C3dSunLight::ReadRecord(CMemBlock& block, uint32_t& offset)
{
    if (const int32_t code = C3dLight::ReadRecord(block, offset); code != kErrNone)
        return code;
    // The sum is made in 64 bits because a 32-bit one could wrap: offset 0xFFFFFFF0 plus 64 would
    // give 48 and pass the test.
    if (uint64_t(offset) + kPartSize > block.Size())
        return kErrInvalidFormat;
    C3dSunLightLink* link = nullptr;
    // Allocated before the first sun field is assigned, so running out of memory leaves the sun's
    // own values untouched, though the base class has been read by then.
    if (PoolCreate(link) != kErrNone)
        return kErrMemory;
    const bool swap = IsSwappedRecord(block);
    const char* part = block.Get() + offset;
    m_DiscColor = GetColor(part + kAtDiscColor, swap);
    m_HaloColor = GetColor(part + kAtHaloColor, swap);
    m_SunVector = {GetD(part + kAtSunVector, swap), GetD(part + kAtSunVector + 8, swap),
        GetD(part + kAtSunVector + 16, swap)};
    for (int32_t i = 0; i < kSunChannels; ++i) {
        // The ids are kept twice: the link's copy serves ReadResource and is then dropped, while
        // m_SunChannelRes stays for writing and removing the keys.
        link->channelRes[i] = int32_t(Get32(part + kAtChannelRes + 4 * i, swap));
        m_SunChannelRes[i] = link->channelRes[i];
    }
    // A link left from an earlier read is released only now that its replacement is complete.
    delete m_SunLink;
    m_SunLink = link;
    offset += kPartSize;
    // Brings the channel buffers in line with the fields just loaded.
    PushChannelValues_();
    return kErrNone;
}

int32_t C3dSunLight::WriteResource(CResourceEnv* env, CSubscriber& block)
{
    if (!env)
        return kErrNotFound;
    // The callback returns a reference, so an id assigned while the keys are written lands in
    // m_SunChannelRes, from where WriteRecord stores it.
    if (const int32_t code = WriteChannelsKeys_(env, block, kSunChannels, SunChannels_(),
            [this](int32_t i) -> int32_t& { return m_SunChannelRes[i]; });
        code != kErrNone)
        return code;
    return C3dLight::WriteResource(env, block);
}

int32_t C3dSunLight::ReadResource(CSpoolSys* system, CSubscriber& block, int32_t identifier)
{
    if (const int32_t code = ReadLightResources_(system, block, identifier); code != kErrNone)
        return code;
    // No link means that no record was read or that its keys were already fetched, so a repeated
    // call does nothing for the sun's channels.
    if (!m_SunLink)
        return kErrNone;
    // On failure the link stays, and with it the ids; it is released only after all three channels
    // have been read.
    if (const int32_t code = ReadChannelsKeys_(system, block, kSunChannels, SunChannels_(),
            [this](int32_t i) { return m_SunLink->channelRes[i]; });
        code != kErrNone)
        return code;
    delete m_SunLink;
    m_SunLink = nullptr;
    return kErrNone;
}

int32_t C3dSunLight::RemoveResource(CSubscriber& block, int32_t identifier)
{
    // Any error code from the sun's channels is reported as kErrGeneric, and the base class's
    // resources are then left in place.
    if (RemoveChannelsKeys_(
            block, kSunChannels, SunChannels_(), [this](int32_t i) { return m_SunChannelRes[i]; })
        != kErrNone)
        return kErrGeneric;
    return C3dLight::RemoveResource(block, identifier);
}

// ---- Shape

const C3dBox& C3dSunLight::ShapeBox()
{
    return kShapeBox;
}

void C3dSunLight::CalcBounds(C3dBox& box, const C34Matrix& matrix)
{
    TransformBox(box, kShapeBox, matrix);
}

// Marks the sun with an eight-armed star on screen. Having nothing to draw also counts as success.
bool C3dSunLight::Draw(C3dDraw& view, int32_t, bool, bool)
{
    C3dCamera* camera = view.m_pCamera;
    C3dDocument* document = view.Document();
    if (camera == nullptr || (camera->Flags2() & kMarkerCameraMode) == 0
        || (document != nullptr && document->m_bSunMarkers == 0))
        return true;
    const auto unit = [](const C3dVector& v) {
        const double length = std::sqrt(DotProduct(v, v));
        return length > 0 ? C3dVector(v.x / length, v.y / length, v.z / length) : v;
    };
    // The camera's axis in world space; the sign of a direction's dot product with it tells front
    // from behind.
    const C3dVector c = unit(MatrixRow(camera->Placement().WorldMatrix(), 2));
    C3dVector s = unit(m_SunVector);
    if (document != nullptr && document->Sky() != nullptr
        && (document->Sky()->Flags() & kSkyCameraSun) != 0) {
        C3dVector turned;
        camera->Placement().InverseWorldMatrix().TransposedTransformVector(turned, s);
        s = turned;
    }
    C3dVector o;
    camera->LinkPosition(o);
    // The arm length follows the view width: 1000 pixels give 20, and 12 for a light not named
    // kSunlightName.
    int32_t e = view.Size().x / 50;
    if (std::strcmp(Name(), kSunlightName) != 0)
        e = int32_t(e * kOtherSunScale);
    const auto marker = [&](const C3dVector& d, uint32_t color) {
        // A direction behind the camera must not be projected, since it would show up in front. As
        // the two markers point opposite ways, at most one passes. With ground clipping,
        // directions at or below the horizon are dropped too.
        if (DotProduct(d, c) <= 0 || (d.y <= 0 && view.m_bGroundClip))
            return;
        C2iVector p;
        // The point lies a million units from the camera's own position, so moving the camera does
        // not shift the marker against the sky.
        view.ProjectPoint(C3dVector(o.x + 1e6 * d.x, o.y + 1e6 * d.y, o.z + 1e6 * d.z), p);
        view.Raster().m_color = color;
        const float x = float(p.x);
        const float y = float(p.y);
        const float r = float(e);
        // The diagonals reach 0.7 of the arm both ways, which makes them nearly as long as the
        // upright arms: for 20 it is 14 across and 14 down, about 19.8.
        const double half = 0.7 * e;
        const float lo = float(int32_t(p.x - half)), hi = float(int32_t(p.x + half));
        const float top = float(int32_t(p.y - half)), bottom = float(int32_t(p.y + half));
        view.DrawScreenLine(x - r, y, x + r, y, view.m_bAntialias);
        view.DrawScreenLine(x, y - r, x, y + r, view.m_bAntialias);
        view.DrawScreenLine(lo, top, hi, bottom, view.m_bAntialias);
        view.DrawScreenLine(lo, bottom, hi, top, view.m_bAntialias);
    };
    marker(s, kSunMarkerColor);
    marker(C3dVector(-s.x, -s.y, -s.z), kOppositeMarkerColor);
    return true;
}
