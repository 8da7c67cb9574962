/*
 * Keeps the parameters common to the lights: their defaults, copying, distance fall-off and
 * animation. Each channel is described by an SChannel giving its number, value kind and field, and
 * creating and binding timelines both work from that description. Timelines drive the double
 * fields directly, but the two colours go through mirror values of the timeline's vector type.
 * Those mirrors must be pushed before a key or evaluation call and pulled after an evaluation.
 */
#include "application/objects/lights/3dLight.h"

#include "application/animation/engine/z3dCLerpEvalT.h"
#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/animation/engine/z3dCTimelineT.h"
#include "application/scene/elements/CurrentDocument.h"
#include "application/scene/elements/TimelineDescriptions.h"
#include "framework/foundation/ResultCodes.h"

namespace {

template<typename V> using Timeline = z3dCTimelineT<z3dCKeyframeT<V>, V>;
template<typename V> using Lerp = z3dCLerpEvalT<z3dCKeyframeT<V>, V>;

z3dC3VctR ToValue(const C3dColor& c)
{
    return {c.x, c.y, c.z};
}
C3dColor ToColor(const z3dC3VctR& v)
{
    return {v.x, v.y, v.z};
}

// The cast gives null for a missing timeline or one of another value type, and the call then does
// nothing. field is untyped, so the caller must make sure that it really points to a V.
template<typename V> void Bind(z3dCTimelineBase* timeline, void* field)
{
    if (auto* t = dynamic_cast<Timeline<V>*>(timeline))
        t->SetTarget(static_cast<V*>(field));
}

} // namespace

// Indexed by channel minus kChannelColor, so the order must follow the channel numbers: 7 is the
// first entry and 14 the last.
const char* const C3dLight::kChannelResTypes[kLightChannels] = {"Light_C", "Light_Int", "Light_Rad",
    "Light_ShAmb", "Light_Rng", "Light_GrRng", "Light_GrDlt", "Light_ShAmbCol"};

C3dLight::C3dLight()
{
    for (int32_t& number : m_ChannelRes)
        number = 0;
}

C3dLight::~C3dLight()
{
    delete m_Link;
    m_Link = nullptr;
    DropGradient_();
    SetGel(nullptr);
}

int32_t C3dLight::SetLightDefaults()
{
    SetFlags3(kRadiusValid, true);
    m_Color = {1, 1, 1};
    m_Intensity = 5.0;
    m_Radius = 0;
    m_ShadowAmbience = 0;
    m_Range = 1.0;
    DropGradient_();
    m_GradientRange = 5.0;
    m_GradientOffset = 0;
    m_ShadowColor = {0.5f, 0.5f, 0.5f};
    return kErrNone;
}

// Plain values are copied even when the gradient copy fails, and the error is returned at the end.
int32_t C3dLight::CopyLightParms(C3dLight& target) const
{
    target.m_Color = m_Color;
    target.m_Intensity = m_Intensity;
    target.m_Radius = m_Radius;
    target.m_ShadowAmbience = m_ShadowAmbience;
    target.m_Range = m_Range;
    int32_t code = kErrNone;
    // Copying onto itself must skip this, or dropping the target's gradient would delete the very
    // one to be copied.
    if (&target != this) {
        target.DropGradient_();
        code = CopyGradientTo_(target);
    }
    target.m_GradientRange = m_GradientRange;
    target.m_GradientOffset = m_GradientOffset;
    target.m_ShadowColor = m_ShadowColor;
    return code;
}

int32_t C3dLight::CopyTo(C3dBase& other) const
{
    auto* target = dynamic_cast<C3dLight*>(&other);
    if (!target)
        return kErrType;
    if (const int32_t code = CopyLightParms(*target); code != kErrNone)
        return code;
    return C3dObject::CopyTo(other);
}

// While m_holdLinks is set the light's link survives this call, but the object's own is still
// passed to the base for deletion.
void C3dLight::DeleteLink()
{
    if (!m_holdLinks) {
        delete m_Link;
        m_Link = nullptr;
    }
    C3dObject::DeleteLink();
}

int32_t C3dLight::PrepareRayTests()
{
    ToWorld_();
    ToLight_();
    return 0;
}

// The flags are tried in a fixed order: none, ranged, squared, and linear when no bit is set. If
// several are set, the first in that order wins.
double C3dLight::Falloff(double distance) const
{
    const uint32_t flags = Flags2();
    if ((flags & kFalloffNone) != 0)
        return 1;
    if ((flags & kFalloffRanged) != 0) {
        // Range 0 (older lights) reaches no point beyond the light itself.
        if (!(m_Range > 0))
            return distance > 0 ? 0 : 1;
        // With range 10, distance 4 gives 0.6, and from distance 10 on the clamp holds the factor
        // at 0.
        const double k = distance / m_Range;
        return 1 - (k < 0 ? 0 : (k > 1 ? 1 : k));
    }
    // The added 1 makes the factor 1 at the light itself and avoids dividing by zero. At distance
    // 1 the linear factor is 0.5 and the squared one 0.25.
    const double d = distance + 1;
    if ((flags & kFalloffSquared) != 0)
        return 1 / (d * d);
    return 1 / d;
}

// ---- Channels

C3dLight::SChannel C3dLight::LightChannel_(int32_t channel)
{
    // The table is read before the switch, so channel must already be within 7 to 14. The
    // description points into this light's fields and is valid only as long as the light is.
    const char* type = kChannelResTypes[channel - kChannelColor];
    switch (channel) {
    case kChannelColor:
        return {channel, EValue::kFloat3, type, &m_colorValue};
    case kChannelIntensity:
        return {channel, EValue::kDouble, type, &m_Intensity};
    case kChannelRadius:
        return {channel, EValue::kDouble, type, &m_Radius};
    case kChannelShadowAmbience:
        return {channel, EValue::kDouble, type, &m_ShadowAmbience};
    case kChannelRange:
        return {channel, EValue::kDouble, type, &m_Range};
    case kChannelGradientRange:
        return {channel, EValue::kDouble, type, &m_GradientRange};
    case kChannelGradientOffset:
        return {channel, EValue::kDouble, type, &m_GradientOffset};
    default:
        // Only the shadow colour is left for this case, given a channel in range.
        return {channel, EValue::kFloat3, type, &m_shadowColorValue};
    }
}

// Does nothing if the channel already has a timeline, so it may be called again. The kind decides
// the type to which the untyped field is cast, and a wrong kind would let the timeline write over
// neighbouring memory. Any failure of the list is reported as kErrMemory.
int32_t C3dLight::CreateChannelTimeline_(const SChannel& channel)
{
    z3dCTimelineList& list = Timelines();
    if (list.TimelineAt(channel.channel))
        return kErrNone;
    int32_t code = kErrNone;
    switch (channel.kind) {
    case EValue::kFloat:
        code = list.AddFloatTimeline(
            channel.channel, static_cast<float*>(channel.field), &Lerp<float>::Shared());
        break;
    case EValue::kDouble:
        code = list.AddDoubleTimeline(
            channel.channel, static_cast<double*>(channel.field), &Lerp<double>::Shared());
        break;
    case EValue::kFloat3:
        code = list.AddFloatVectorTimeline(
            channel.channel, static_cast<z3dC3VctR*>(channel.field), &Lerp<z3dC3VctR>::Shared());
        break;
    case EValue::kDouble3:
        code = list.AddDoubleVectorTimeline(
            channel.channel, static_cast<z3dC3VctL*>(channel.field), &Lerp<z3dC3VctL>::Shared());
        break;
    }
    return code != kErrNone ? kErrMemory : kErrNone;
}

// The kinds must match those used in CreateChannelTimeline_, since a timeline of another type is
// passed over silently.
void C3dLight::BindChannel_(const SChannel& channel)
{
    z3dCTimelineBase* timeline = Timelines().TimelineAt(channel.channel);
    switch (channel.kind) {
    case EValue::kFloat:
        Bind<float>(timeline, channel.field);
        break;
    case EValue::kDouble:
        Bind<double>(timeline, channel.field);
        break;
    case EValue::kFloat3:
        Bind<z3dC3VctR>(timeline, channel.field);
        break;
    case EValue::kDouble3:
        Bind<z3dC3VctL>(timeline, channel.field);
        break;
    }
}

// The base sees every track first. Tracks outside 7 to 14 then end in success here, which leaves a
// subclass to make its own channels.
int32_t C3dLight::CreateTimeline(int32_t track)
{
    if (const int32_t code = C3dObject::CreateTimeline(track); code != kErrNone)
        return code;
    if (track < kChannelColor || track > kChannelShadowColor)
        return kErrNone;
    // The colour timelines are given the mirrors, not the colour fields, so the mirrors have to
    // hold the current colours first.
    PushChannelValues_();
    return CreateChannelTimeline_(LightChannel_(track));
}

// Points existing timelines at this object's fields again; channels without a timeline are skipped
// in Bind.
void C3dLight::BindTimelines()
{
    for (int32_t channel = kChannelColor; channel <= kChannelShadowColor; ++channel)
        BindChannel_(LightChannel_(channel));
    C3dObject::BindTimelines();
}

int32_t C3dLight::TimelineName(int32_t track, CMemBlock& text)
{
    if (track >= kChannelColor && track <= kChannelShadowColor)
        return TimelineDescription(kDescriptionList, uint32_t(track - kChannelColor), text);
    return C3dObject::TimelineName(track, text);
}

void C3dLight::PushChannelValues_()
{
    m_colorValue = ToValue(m_Color);
    m_shadowColorValue = ToValue(m_ShadowColor);
}

// A colour is taken back only if its timeline exists and reports a change, so colours that are not
// animated keep their field untouched. The existence test comes first to guard the WasChanged
// query.
void C3dLight::PullChannelValues_()
{
    const z3dCTimelineList& list = Timelines();
    if (list.TimelineAt(kChannelColor) && list.WasChanged(kChannelColor))
        m_Color = ToColor(m_colorValue);
    if (list.TimelineAt(kChannelShadowColor) && list.WasChanged(kChannelShadowColor))
        m_ShadowColor = ToColor(m_shadowColorValue);
}

// Without the push, a colour key would record the mirror's old value and not the colour just set
// in m_Color.
int32_t C3dLight::AddKey(double time, bool& changed, int32_t track)
{
    PushChannelValues_();
    return C3dObject::AddKey(time, changed, track);
}

int32_t C3dLight::AddKeysInRange(double time, bool& changed, int32_t first, int32_t last)
{
    PushChannelValues_();
    return C3dObject::AddKeysInRange(time, changed, first, last);
}

// The push beforehand keeps the mirrors in step with colours set directly since the last call. The
// pull runs even on an error, so changes made before the failure still reach the fields.
int32_t C3dLight::EvaluateAt(double time, bool& changed, int32_t track)
{
    PushChannelValues_();
    const int32_t code = C3dObject::EvaluateAt(time, changed, track);
    PullChannelValues_();
    return code;
}

// Each channel number is also its bit in the pending mask, so channel 7 is 0x80. A bit is cleared
// only after its key was added: on an error that channel and the later ones stay pending, while
// the earlier ones are done.
int32_t C3dLight::KeyChannels_(double time, bool& changed, const int32_t* channels, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t bit = 1u << channels[i];
        if ((PendingChanges() & bit) == 0)
            continue;
        if (const int32_t code = AddKey(time, changed, channels[i]); code != kErrNone)
            return code;
        SetPendingChanges(PendingChanges() & ~bit);
    }
    return kErrNone;
}

// Without automatic keying or force the pending bits are kept, not dropped. With colour, intensity
// and radius pending (0x380), two keys are made, the radius bit 0x200 is cleared without one, and
// nothing is left for the base.
int32_t C3dLight::KeyChanges(double time, bool& changed, const SKeying& keying)
{
    if (PendingChanges() == 0 || (!C3dCurrentDocument::AutoKey() && !keying.force))
        return kErrNone;
    static constexpr int32_t kKeyed[] = {kChannelColor, kChannelIntensity};
    if (const int32_t code = KeyChannels_(time, changed, kKeyed, 2); code != kErrNone)
        return code;
    // The other parameters change without keys.
    uint32_t unkeyed = 0;
    // Builds the mask of channels 9 to 14, 0x7E00. Bits of the object's channels and of subclass
    // channels from 15 on are outside it and go on to the base class.
    for (int32_t channel = kChannelRadius; channel <= kChannelShadowColor; ++channel)
        unkeyed |= 1u << channel;
    SetPendingChanges(PendingChanges() & ~unkeyed);
    if (PendingChanges() != 0)
        return C3dObject::KeyChanges(time, changed, keying);
    return kErrNone;
}
