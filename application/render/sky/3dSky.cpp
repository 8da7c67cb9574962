/*
 * Runs the life of a sky, its animation channels and its questions to the physical atmosphere. A
 * table ties each channel to a setting: double channels animate the setting in place, while
 * colours and the star orientation go through mirror values copied in before a timeline call and
 * copied back after evaluation. EvaluateAt runs the channels first, then sums the wind from the
 * animated direction and speed, then evaluates the cloud textures. Living skies form a linked list
 * with a count, through which the moon picture is shared and finally dropped. A sky needs Init
 * after construction before it is valid, which Make and CreateDefault see to.
 */
#include "application/render/sky/3dSky.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/animation/engine/z3dCKeyframeT.h"
#include "application/animation/engine/z3dCLerpEvalT.h"
#include "application/animation/engine/z3dCTimelineT.h"
#include "application/materials/texture/3dTexture.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/render/3dRay.h"
#include "application/render/RenderWorker.h"
#include "application/render/sky/3dStarField.h"
#include "application/render/sky/SkyMemories.h"
#include "application/scene/elements/CurrentDocument.h"
#include "application/scene/elements/TimelineDescriptions.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace {

template<typename V> using Timeline = z3dCTimelineT<z3dCKeyframeT<V>, V>;
template<typename V> using Lerp = z3dCLerpEvalT<z3dCKeyframeT<V>, V>;

using Kind = C3dSky::EChannelKind;

// The field of every channel with a timeline: a double or a colour of the settings, or the star
// orientation (kVector).
struct SChannelField {
    // Decides which of the two member pointers may be followed: value for kDouble, color for
    // kColor, neither for kVector and kNone. Test it first, because the unused pointers are null.
    Kind kind;
    double C3dSky::SSettings::*value;
    C3dColor C3dSky::SSettings::*color;
};

constexpr SChannelField D(double C3dSky::SSettings::*value)
{
    return {Kind::kDouble, value, nullptr};
}
constexpr SChannelField C(C3dColor C3dSky::SSettings::*color)
{
    return {Kind::kColor, nullptr, color};
}
constexpr SChannelField kNoTimeline {Kind::kNone, nullptr, nullptr};
constexpr SChannelField kVectorField {Kind::kVector, nullptr, nullptr};

using S = C3dSky::SSettings;
// Indexed by channel number, so the order must follow EChannel exactly: entry 5 is Cover for
// Sky_eCover, entry 51 the vector for Sky_eStarOrient. An entry left off the end would still
// compile and be zero-initialised to kNone, leaving that channel without a timeline.
constexpr SChannelField kFields[C3dSky::kChannels] = {D(&S::SkyLevel), C(&S::CumulusC), C(&S::CirrusC),
    kNoTimeline, kNoTimeline, D(&S::Cover), D(&S::Amplitude), D(&S::Frequency), C(&S::BaseC),
    C(&S::HorizontC), C(&S::DomeC), C(&S::DefaultC), D(&S::ShadowInt), C(&S::AmbientC), D(&S::AmbientInt),
    C(&S::HazeC), D(&S::HazeAmount), C(&S::FogC), D(&S::FogThick), D(&S::FogAmount), D(&S::MoonPhAng),
    D(&S::MoonPhES), D(&S::MoonPhTA), D(&S::MoonPhHard), D(&S::BaseIllScl), D(&S::MaxIllScl),
    D(&S::LinkColBl), D(&S::LinkValBl), D(&S::RingInt), D(&S::RingPriWid), D(&S::RingSecWid), kNoTimeline,
    D(&S::RBowVisi), D(&S::RBowPriWid), D(&S::RBowSecWid), kNoTimeline, kNoTimeline, kNoTimeline, kNoTimeline,
    D(&S::VisiAirDen), D(&S::WindDir), D(&S::WindSpeed), D(&S::WindTurb), C(&S::HazeShfClr),
    D(&S::HazeOffset), D(&S::HazeClpDst), D(&S::HazeThick), D(&S::FogOffset), D(&S::FogClpDst), kNoTimeline,
    kNoTimeline, kVectorField, D(&S::SunGlowS), D(&S::MoonGlowS), D(&S::SunDiscI), D(&S::MoonDiscI)};

// Wind integration step, seconds.
constexpr double kWindStep = 0.005;
// Radians per degree: a WindDir of 90 becomes about 1.5708.
constexpr double kDegrees = 0.0174532925;

int32_t gInstanceCount = 0;
C3dSky* gNewestSky = nullptr;

// Points a timeline at the field it animates. The dynamic_cast yields null for a missing timeline
// and for one of another value type, and both are then left as they are.
template<typename V> void Bind(z3dCTimelineBase* timeline, V* field)
{
    if (auto* t = dynamic_cast<Timeline<V>*>(timeline))
        t->SetTarget(field);
}

} // namespace

// In EChannel order, like kFields. Channels without a timeline, such as Sky_eCloudX, keep their
// place so that the later names stay aligned.
const char* const C3dSky::kChannelNames[kChannels] = {"Sky_eSkyLevel", "Sky_eCumulusC", "Sky_eCirrusC",
    "Sky_eCloudX", "Sky_eCloudZ", "Sky_eCover", "Sky_eAmplitude", "Sky_eFrequency", "Sky_eBaseC",
    "Sky_eHorizontC", "Sky_eDomeC", "Sky_eDefaultC", "Sky_eShadowInt", "Sky_eAmbientC", "Sky_eAmbientInt",
    "Sky_eHazeC", "Sky_eHazeAmount", "Sky_eFogC", "Sky_eFogThick", "Sky_eFogAmount", "Sky_eMoonPhAng",
    "Sky_eMoonPhES", "Sky_eMoonPhTA", "Sky_eMoonPhHard", "Sky_eBaseIllScl", "Sky_eMaxIllScl",
    "Sky_eLinkColBl", "Sky_eLinkValBl", "Sky_eRingInt", "Sky_eRingPriWid", "Sky_eRingSecWid", "Sky_eRBowDist",
    "Sky_eRBowVisi", "Sky_eRBowPriWid", "Sky_eRBowSecWid", "Sky_eRBowGndFad", "Sky_eRBowGndPos",
    "Sky_eRBowCldFad", "Sky_eRBowCldPos", "Sky_eVisiAirDen", "Sky_eWindDir", "Sky_eWindSpeed",
    "Sky_eWindTurb", "Sky_eHazeShfClr", "Sky_eHazeOffset", "Sky_eHazeClpDst", "Sky_eHazeThick",
    "Sky_eFogOffset", "Sky_eFogClpDst", "Sky_eStarInt", "Sky_eCometInt", "Sky_eStarOrient", "Sky_eSunGlowS",
    "Sky_eMoonGlowS", "Sky_eSunDiscI", "Sky_eMoonDiscI"};

// Accepts numbers outside the table and answers kNone for them, so callers can use it as their
// range check before indexing kFields.
C3dSky::EChannelKind C3dSky::ChannelKind(int32_t channel)
{
    return channel >= 0 && channel < kChannels ? kFields[channel].kind : Kind::kNone;
}

C3dSky::C3dSky()
{
    // Lasts only until SetDefaultValues, which replaces the whole settings block and with it this
    // seed.
    m_Settings.StarSeed = int32_t(uint32_t(std::time(nullptr)));
    // The sky joins the head of the list before any picture is loaded, so a walk over the living
    // skies already reaches it.
    m_nextSky = gNewestSky;
    if (gNewestSky)
        gNewestSky->m_previousSky = this;
    gNewestSky = this;
    // The first sky of a run, or the first after the last one died, shows the picture given to the
    // skies or else loads the shared moon picture; a sky made without it has none.
    if (gInstanceCount <= 0) {
        gInstanceCount = 1;
        m_MoonImage = SharedMoonImage();
        if (!m_MoonImage)
            static_cast<void>(LoadMoonImages(0));
    } else {
        ++gInstanceCount;
    }
}

C3dSky::~C3dSky()
{
    delete m_Link;
    // Goes through SetTexture so that each reference is given back, and a texture is deleted only
    // when this was its last holder.
    for (int32_t i = 0; i < kTextureSlots; ++i)
        SetTexture(nullptr, i);
    // The sun light must drop its tie while the aerial perspective still exists, because the sun
    // is found through it.
    if (m_AerialPerspective && m_AerialPerspective->Sun)
        m_AerialPerspective->Sun->ForgetSky(this);
    delete m_AerialPerspective;
    DeleteStarField();
    // A sky without a newer neighbour is the head of the list, so the head moves on to the next
    // older one, or to null when this was the last.
    if (m_previousSky)
        m_previousSky->m_nextSky = m_nextSky;
    else
        gNewestSky = m_nextSky;
    if (m_nextSky)
        m_nextSky->m_previousSky = m_previousSky;
    // Runs after the sky has left the list, so no living sky can still show the picture when it is
    // dropped.
    if (--gInstanceCount <= 0)
        DropSharedMoonImage_();
}

void C3dSky::RepointMoonImage_(const CImage* old, CImage* image)
{
    // Compares pointers only. A null old matches the skies that show no picture, and a null image
    // takes the picture away.
    for (C3dSky* sky = gNewestSky; sky; sky = sky->m_nextSky)
        if (sky->m_MoonImage == old)
            sky->m_MoonImage = image;
}

int32_t C3dSky::Init()
{
    // A second call keeps the existing atmosphere, together with whatever sun it is attached to.
    if (m_AerialPerspective != nullptr)
        return kErrNone;
    return PoolCreate(m_AerialPerspective);
}

int32_t C3dSky::Make(C3dSky*& made)
{
    C3dSky* sky = nullptr;
    if (PoolCreate(sky) != kErrNone)
        return kErrMemory;
    if (sky->Init() != kErrNone) {
        delete sky;
        return kErrMemory;
    }
    // Written only once both steps have succeeded; on a failed Init the half-made sky is deleted
    // first.
    made = sky;
    return kErrNone;
}

C3dSky* C3dSky::CreateDefault()
{
    C3dSky* sky = nullptr;
    if (Make(sky) != kErrNone)
        return nullptr;
    if (!sky->IsValid()) {
        delete sky;
        return nullptr;
    }
    sky->SetDefaults();
    return sky;
}

C3dBase* C3dSky::New()
{
    return CreateDefault();
}

int32_t C3dSky::InstanceCount()
{
    return gInstanceCount;
}

void C3dSky::SetDefaults()
{
    C3dAnimBase::SetDefaults();
    SetDefaultValues();
}

void C3dSky::SetDefaultValues()
{
    m_Flags = kDefaultFlags;
    m_Flags2 = 0;
    m_Settings = SSettings {};
    // May be null here, since the defaults can be set on a sky that has not been through Init.
    if (m_AerialPerspective)
        m_AerialPerspective->SetDefaults();
    SkyMemories().Reset();
}

void C3dSky::DeleteLink()
{
    delete m_Link;
    // Cleared so that the destructor, which deletes the link too, does not free it twice.
    m_Link = nullptr;
}

int32_t C3dSky::CopyFrom(const C3dSky& source)
{
    for (int32_t i = 0; i < kTextureSlots; ++i) {
        C3dTexture* to = m_CloudTextures[i];
        const C3dTexture* from = source.m_CloudTextures[i];
        // Two skies can hold the same counted texture; then there is nothing to copy. Where either
        // slot is empty, this sky's slot stays as it is, since only texture data is copied and
        // never the pointer.
        if (to && from && to != from) {
            to->Data() = from->Data();
            to->UpdateComponents(false);
        }
    }
    m_Flags = source.m_Flags;
    m_Flags2 = source.m_Flags2;
    m_Settings = source.m_Settings;
    // Saved around the block copy because this one derived value belongs to the destination.
    const double shadowIntensity = m_Derived.ShadowIntensityNow;
    m_Derived = source.m_Derived;
    m_Derived.ShadowIntensityNow = shadowIntensity;
    m_MoonImage = source.m_MoonImage;
    // Comes last, so when it fails the settings, flags and derived state have already been taken
    // over.
    return CopyStarField_(source);
}

void C3dSky::SetTexture(C3dTexture* texture, int32_t index)
{
    if (index < 0 || index >= kTextureSlots)
        return;
    C3dTexture*& held = m_CloudTextures[index];
    // Setting the texture already held leaves its count alone, so a caller may repeat the call
    // freely.
    if (held == texture)
        return;
    if (texture)
        texture->AddReference();
    // The slot gets its new value before the old texture is released, so it never points at a
    // deleted one.
    C3dTexture* old = held;
    held = texture;
    if (old && old->DropReference() <= 0)
        delete old;
}

C3dTexture* C3dSky::CloudTexture(int32_t index) const
{
    return index >= 0 && index < kTextureSlots ? m_CloudTextures[index] : nullptr;
}

void C3dSky::AdjustLegacyField()
{
    // The mapping meets the untouched range at 0.5 (0.4 x 0.5 + 0.3 = 0.5), and 0.25 becomes 0.4.
    // Results lie between 0.3 and 0.5 and would be mapped again, 0.4 to 0.46, so call it once per
    // value read.
    double& haze = m_Settings.HazeAmount;
    if (haze > 0 && haze < 0.5)
        haze = 0.4 * haze + 0.3;
}

// ---- Channels

void C3dSky::PushChannelValues_()
{
    // Colour and orientation timelines animate the mirrors, not the settings. A setting changed
    // directly is unknown to them until this copy, which therefore precedes creating a timeline,
    // adding keys and evaluating.
    for (int32_t i = 0; i < kChannels; ++i)
        if (kFields[i].kind == Kind::kColor) {
            const C3dColor& c = m_Settings.*kFields[i].color;
            m_colorValues[i] = {c.x, c.y, c.z};
        }
    const C3dVector& v = m_Settings.StarOrient;
    m_starOrientValue = {v.x, v.y, v.z};
}

void C3dSky::PullChannelValues_()
{
    const z3dCTimelineList& list = Timelines();
    for (int32_t i = 0; i < kChannels; ++i)
        if (kFields[i].kind == Kind::kColor && list.TimelineAt(i) && list.WasChanged(i)) {
            // Copied back only for a timeline that reports a change, so the other colours keep the
            // values held in the settings.
            const z3dC3VctR& value = m_colorValues[i];
            m_Settings.*kFields[i].color = {value.x, value.y, value.z};
        }
    if (list.TimelineAt(Sky_eStarOrient) && list.WasChanged(Sky_eStarOrient))
        m_Settings.StarOrient = {m_starOrientValue.x, m_starOrientValue.y, m_starOrientValue.z};
}

int32_t C3dSky::CreateTimeline(int32_t channel)
{
    if (const int32_t code = C3dAnimBase::CreateTimeline(channel); code != kErrNone)
        return code;
    const Kind kind = ChannelKind(channel);
    z3dCTimelineList& list = Timelines();
    // A channel without a timeline, or one that already has its timeline, counts as success and
    // nothing is added.
    if (kind == Kind::kNone || list.TimelineAt(channel))
        return kErrNone;
    PushChannelValues_();
    int32_t code = kErrNone;
    switch (kind) {
    case Kind::kDouble:
        code
            = list.AddDoubleTimeline(channel, &(m_Settings.*kFields[channel].value), &Lerp<double>::Shared());
        break;
    case Kind::kColor:
        code = list.AddFloatVectorTimeline(channel, &m_colorValues[channel], &Lerp<z3dC3VctR>::Shared());
        break;
    // Only kVector gets here, as kNone has returned above; the star orientation is the single
    // channel of that kind.
    default:
        code = list.AddDoubleVectorTimeline(channel, &m_starOrientValue, &Lerp<z3dC3VctL>::Shared());
        break;
    }
    return code != kErrNone ? kErrMemory : kErrNone;
}

void C3dSky::BindTimelines()
{
    const z3dCTimelineList& list = Timelines();
    // The list may be shorter or longer than the channel table; the smaller length keeps both
    // indices in range.
    const auto length = int32_t(std::min<uint32_t>(list.Length(), kChannels));
    for (int32_t i = 0; i < length; ++i) {
        z3dCTimelineBase* timeline = list.TimelineAt(i);
        switch (kFields[i].kind) {
        case Kind::kDouble:
            Bind<double>(timeline, &(m_Settings.*kFields[i].value));
            break;
        case Kind::kColor:
            Bind<z3dC3VctR>(timeline, &m_colorValues[i]);
            break;
        case Kind::kVector:
            Bind<z3dC3VctL>(timeline, &m_starOrientValue);
            break;
        case Kind::kNone:
            break;
        }
    }
}

int32_t C3dSky::TimelineName(int32_t channel, CMemBlock& text)
{
    if (ChannelKind(channel) == Kind::kNone) {
        // A known channel without a timeline leaves text untouched. For a number outside the table
        // the base class is asked for the text, but its code is dropped and kErrNotFound is
        // returned either way.
        if (channel < 0 || channel >= kChannels)
            static_cast<void>(C3dAnimBase::TimelineName(channel, text));
        return kErrNotFound;
    }
    return TimelineDescription(kDescriptionList, uint32_t(channel), text);
}

int32_t C3dSky::AddKey(double time, bool& changed, int32_t channel)
{
    PushChannelValues_();
    return C3dAnimBase::AddKey(time, changed, channel);
}

int32_t C3dSky::AddKeysInRange(double time, bool& changed, int32_t first, int32_t last)
{
    PushChannelValues_();
    return C3dAnimBase::AddKeysInRange(time, changed, first, last);
}

int32_t C3dSky::EvaluateAt(double time, bool& changed, int32_t channel)
{
    if (Timelines().Length() == 0)
        return kErrNone;
    PushChannelValues_();
    const int32_t code = C3dAnimBase::EvaluateAt(time, changed, channel);
    // Done before the code is checked, so channels that changed before a failure still reach the
    // settings.
    PullChannelValues_();
    if (code != kErrNone)
        return code;
    // Needs the wind direction and speed timelines, and samples them over again from their start.
    IntegrateWind_(time);
    m_Settings.CloudTurbulence = m_Settings.WindTurb;
    for (C3dTexture* texture : m_CloudTextures)
        if (texture)
            if (const int32_t textureCode = texture->EvaluateAt(time, changed, -1); textureCode != kErrNone)
                return textureCode;
    return kErrNone;
}

void C3dSky::IntegrateWind_(double time)
{
    SSettings& s = m_Settings;
    // Summed from zero on every call, so the result depends on the time and not on which frames
    // were evaluated before. Without both wind timelines, or before the earlier of their starts,
    // the three stay zero.
    s.CloudX = s.CloudZ = s.CloudPhase = 0;
    const z3dCTimelineList& list = Timelines();
    if (!list.TimelineAt(Sky_eWindDir) || !list.TimelineAt(Sky_eWindSpeed))
        return;
    const double start = std::min(AnimationStart(Sky_eWindDir), AnimationStart(Sky_eWindSpeed));
    if (time < start)
        return;
    double end = time;
    // Past the end of the animation the clouds stop drifting, because the sum ends at the clock's
    // duration. Without a clock only time limits it.
    if (const z3dCAnimManager* clock = C3dCurrentDocument::Clock())
        end = std::min(end, clock->ScaledDuration());
    double x = 0;
    double z = 0;
    double p = 0;
    bool changed = false;
    for (uint64_t k = 0;; ++k) {
        // Computed from k rather than by repeated addition, so rounding errors do not pile up. The
        // last sample falls exactly on end, which leaves WindDir and WindSpeed at their values for
        // that moment.
        const double at = std::min(start + double(k) * kWindStep, end);
        // The base class's range call covers just these two neighbouring channels; EvaluateAt
        // would lead back into this method. A failure ends the loop and keeps the sum so far.
        if (C3dAnimBase::EvaluateRangeAt(at, changed, Sky_eWindDir, Sky_eWindSpeed) != kErrNone)
            break;
        const double angle = s.WindDir * kDegrees;
        // Each sample adds the full wind vector, not scaled by the step, so halving kWindStep
        // would about double the drift. From start 0 to time 0.01 the samples are 0, 0.005 and
        // 0.01: at direction 0 and speed 0.1, x ends near 0.3 and p at 1.5.
        x += std::cos(angle) * s.WindSpeed;
        z += std::sin(angle) * s.WindSpeed;
        p += 0.5;
        if (at >= end)
            break;
    }
    s.CloudX = x;
    s.CloudZ = z;
    s.CloudPhase = p;
}

// ---- Atmosphere

void C3dSky::ForgetSun(const C3dSunLight* sun)
{
    // Another sun's attachment is left alone; only the sun that is going away is detached.
    if (m_AerialPerspective && m_AerialPerspective->Sun == sun)
        m_AerialPerspective->Attach(nullptr, 0);
}

void C3dSky::AerialPerspectiveAlongRay(C3dRay& ray)
{
    if (C3dAerialPerspective* air = AtmosphereFor(ray.m_pWorker))
        air->AlongRay(ray, ray.m_pWorker != nullptr ? ray.m_pWorker->m_random : CRand15::gs);
}

void C3dSky::SunlightAt(C3dRay* ray, const C3dVector& point, C3dColor& colour)
{
    // Cleared first, so a sky without an atmosphere answers black and not the caller's old value.
    colour = {};
    CRenderWorker* worker = ray != nullptr ? ray->m_pWorker : nullptr;
    if (C3dAerialPerspective* air = AtmosphereFor(worker))
        air->SunlightAt(ray, point, colour, worker != nullptr ? worker->m_random : CRand15::gs);
}

void C3dSky::SunlightAt(const C3dVector& point, C3dColor& colour, CRenderWorker& worker) const
{
    colour = {};
    if (C3dAerialPerspective* air = AtmosphereFor(&worker))
        air->SunlightAt(nullptr, point, colour, worker.m_random);
}

C3dAerialPerspective* C3dSky::AtmosphereFor(CRenderWorker* worker) const
{
    // Without an atmosphere of its own the sky returns none, even when the worker carries a copy.
    if (m_AerialPerspective == nullptr)
        return nullptr;
    C3dAerialPerspective* own = worker != nullptr ? worker->Atmosphere() : nullptr;
    return own != nullptr ? own : m_AerialPerspective;
}

void C3dSky::SunlightAt(const C3dVector& point, C3dColor& colour) const
{
    colour = {};
    // Uses the sky's own atmosphere and the common random stream, so code on a render worker
    // should call the overload that takes the worker.
    if (m_AerialPerspective)
        m_AerialPerspective->SunlightAt(nullptr, point, colour, CRand15::gs);
}
