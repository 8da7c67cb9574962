/*
 * Manages the life of a procedural texture's settings: making, copying, comparing, animating and
 * serialising them to bytes. UpdateComponents is the centre, as it rebuilds the derived fields
 * from the chosen ones and therefore follows a change of m_data. StoreSettings gives the settings
 * one fixed byte form, which SameSettings, and through it Equals, compares. The settings timeline
 * writes straight into m_data, so CreateTimeline and BindTimelines must point it at the texture
 * that holds it.
 */
#include "application/materials/texture/3dTexture.h"

#include "application/materials/procedural/z3dCTextureEval.h"
#include "application/scene/elements/TimelineDescriptions.h"
#include "application/scene/storage/SceneFactories.h"
#include "application/scene/storage/StoredNumbers.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"

#include <cstring>

// Instantiates the settings timeline's members here, where the evaluator's header is included too.
template class z3dCTimelineT<C3dTexture::SettingsKey, C3dTexture::SData>;

namespace {

// Stored offsets below are those of the texture part less its version word.
constexpr uint32_t kAtComponents = 80;
// Same layout as SSettingsReader reads: 80 + 3 * 272 = 896, then 36 bytes of result and 88 of
// noise record.
constexpr uint32_t kAtResult = 896;
constexpr uint32_t kAtTurbulenceRecord = 932;
constexpr uint32_t kAtMixKinds = 1020;

void PutNoiseSettings(uint8_t* at, const STextureNoiseSettings& s)
{
    Put32(at, uint32_t(s.m_Code));
    PutF(at + 4, s.m_Amount);
    PutF(at + 8, s.m_AngleA);
    PutF(at + 12, s.m_AngleB);
    for (int i = 0; i < 3; ++i)
        PutF(at + 16 + 4 * i, s.m_Scale[i]);
}

void PutFilter(uint8_t* at, const STextureFilter& f)
{
    Put32(at, uint32_t(f.type));
    Put32(at + 4, uint32_t(f.count));
    PutF(at + 8, f.a);
    PutF(at + 12, f.b);
}

void PutColorMap(uint8_t* at, const STextureColorMap& c)
{
    Put32(at, uint32_t(c.mode));
    Put32(at + 4, uint32_t(c.colorSpace));
    for (int i = 0; i < 3; ++i)
        Put32(at + 8 + 4 * i, c.colors[i].Get());
}

// The matrix, 8 zero bytes for the function references, octaves, dimension.
void PutNoiseRecord(uint8_t* at, const STextureNoise& r)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            PutD(at + 24 * i + 8 * j, r.m_Matrix[i][j]);
    // The references depend on the running process, so zeros keep them out of stored data and let
    // settings compare equal whichever functions are bound.
    std::memset(at + 72, 0, 8);
    Put32(at + 80, uint32_t(r.m_Octaves));
    Put32(at + 84, uint32_t(r.m_Dimension));
}

// The fields fill 272 bytes without a gap: 32 of plain numbers, 28 of phase, 16 of filter, 20 of
// colour map and two noise records of 88.
void PutComponent(uint8_t* at, const CTextureComponent& c)
{
    Put32(at, c.outputMask);
    Put32(at + 4, c.gradientFlag);
    Put32(at + 8, uint32_t(c.noiseCode));
    PutF(at + 12, c.angle[0]);
    PutF(at + 16, c.angle[1]);
    for (int i = 0; i < 3; ++i)
        PutF(at + 20 + 4 * i, c.scale[i]);
    PutNoiseSettings(at + 32, c.phase);
    PutFilter(at + 60, c.filter);
    PutColorMap(at + 76, c.colorMap);
    PutNoiseRecord(at + 96, c.noiseRecord);
    PutNoiseRecord(at + 184, c.phaseRecord);
}

} // namespace

C3dTexture::~C3dTexture()
{
    delete m_textureLink;
}

C3dTexture* C3dTexture::CreateDefault()
{
    return static_cast<C3dTexture*>(NewSceneElement<C3dTexture>());
}

C3dBase* C3dTexture::Create()
{
    return CreateDefault();
}

int32_t C3dTexture::CopyTo(C3dBase& other) const
{
    // The type is checked before the base copies anything, so a wrong target is left unchanged.
    auto* texture = dynamic_cast<C3dTexture*>(&other);
    if (texture == nullptr)
        return kErrParam;
    if (const int32_t code = CBaseTexture::CopyTo(other); code != kErrNone)
        return code;
    texture->m_data = m_data;
    // Works on the copy only: its gradient flags become 0 while those of the source stay.
    texture->UpdateComponents(false);
    return kErrNone;
}

void C3dTexture::SetDefaults()
{
    CBaseTexture::SetDefaults();
    UpdateComponents(false);
}

void C3dTexture::DeleteLink()
{
    SetTextureLink(nullptr);
    CBaseTexture::DeleteLink();
}

void C3dTexture::SetTextureLink(C3dTextureLink* link)
{
    // Setting the link that is already held must not delete it, or the member would point to freed
    // memory. Passing null simply deletes the old one.
    if (link != m_textureLink)
        delete m_textureLink;
    m_textureLink = link;
}

int32_t C3dTexture::CreateTimeline(int32_t track)
{
    if (track != kTrackSettings)
        return CBaseTexture::CreateTimeline(track);
    // Goes past CBaseTexture to C3dAnimBase, because the base texture's version is used for the
    // other tracks.
    if (const int32_t code = C3dAnimBase::CreateTimeline(track); code != kErrNone)
        return code;
    // An existing timeline is kept with its keys, which makes a repeated call harmless;
    // ReadResource relies on this success code.
    if (Timelines().TimelineAt(track) != nullptr)
        return kErrNone;
    SettingsTimeline* timeline = nullptr;
    if (PoolCreate(timeline) != kErrNone)
        return kErrMemory;
    if (!timeline->IsValid()) {
        delete timeline;
        return kErrMemory;
    }
    // The timeline is set up fully before it joins the list. The target is a plain pointer to this
    // object's member, so it is good only as long as the texture stays at its address.
    timeline->SetTrack(kTrackSettings);
    timeline->SetEvaluator(&z3dCTextureEval::Shared());
    timeline->SetTarget(&m_data);
    if (const int32_t code = Timelines().AddTimeline(timeline); code != kErrNone) {
        // The timeline was not accepted by the list, so it is still owned here.
        delete timeline;
        return code;
    }
    return kErrNone;
}

void C3dTexture::BindTimelines()
{
    CBaseTexture::BindTimelines();
    // Points an existing settings timeline at this object's own settings. A short list, an empty
    // place or another timeline type is passed over.
    if (Timelines().Length() > uint32_t(kTrackSettings))
        if (auto* t = dynamic_cast<SettingsTimeline*>(Timelines().TimelineAt(kTrackSettings)))
            t->SetTarget(&m_data);
}

int32_t C3dTexture::TimelineName(int32_t track, CMemBlock& text)
{
    if (track == kTrackSettings)
        return TimelineDescription(kSettingsDescriptionList, 0, text);
    return CBaseTexture::TimelineName(track, text);
}

int32_t C3dTexture::Duplicate(CBaseTexture*& out) const
{
    // Cleared at once and set only at the end, so the caller gets null with every error code and
    // never a half-filled copy.
    out = nullptr;
    C3dTexture* copy = CreateDefault();
    if (copy == nullptr)
        return kErrMemory;
    int32_t code = CopyTo(*copy);
    if (code == kErrNone)
        code = CopyTimelinesTo(*copy);
    if (code != kErrNone) {
        delete copy;
        return code;
    }
    out = copy;
    return kErrNone;
}

bool C3dTexture::Equals(const CBaseTexture& other) const
{
    if (&other == this)
        return true;
    // Comes before the cast and the settings, whose comparison has to serialise both sides.
    if (!CBaseTexture::Equals(other))
        return false;
    // Another kind of texture gives null and so compares unequal even when the base parts agree.
    const auto* texture = dynamic_cast<const C3dTexture*>(&other);
    return texture != nullptr && SameSettings(m_data, texture->m_data);
}

void C3dTexture::UpdateComponents(bool withGradients)
{
    SData& d = m_data;
    for (CTextureComponent& component : d.components) {
        component.UpdateNoiseRecord();
        component.UpdatePhaseRecord();
    }
    BuildNoiseRecord(d.turbulence, d.turbulenceRecord);
    // Has to happen before gradientRequest is gathered below, or cleared flags would still be
    // asked for.
    if (!withGradients)
        for (CTextureComponent& component : d.components)
            component.gradientFlag = 0;
    // Reset first because the test below only sets a conversion and never takes one back.
    d.colorConversion = kConvertNone;
    d.combinedMask = d.components[0].outputMask;
    const int32_t textureSpace = d.colorMap.colorSpace;
    // A mapped component in another colour space than the texture asks for conversion to the
    // texture's space. Otherwise an HSL texture asks for HSL to RGB, and in the remaining case the
    // earlier choice stands.
    const auto conversionTest = [&](const CTextureComponent& c) {
        if (c.colorMap.mode != 0 && textureSpace != c.colorMap.colorSpace)
            d.colorConversion
                = textureSpace == STextureColorMap::kSpaceHSL ? kConvertRGBToHSL : kConvertHSLToRGB;
        else if (textureSpace == STextureColorMap::kSpaceHSL)
            d.colorConversion = kConvertHSLToRGB;
    };
    // With one component it decides alone; with more, the loop tests components 2 and 3, and the
    // last one that sets a conversion wins. A count of 0 tests none and leaves kConvertNone.
    if (d.count == 1)
        conversionTest(d.components[0]);
    const int32_t blend[2] = {d.blendMode2, d.blendMode3};
    // The limit k < 3 guards the arrays should count be larger than 3. Each round folds one
    // component into the mask so far: with count 3, component 2 joins component 1, then component
    // 3 joins their result. Mix kinds beyond count keep their old values.
    for (int32_t k = 1; k < 3 && k < d.count; ++k) {
        d.combinedMask = uint32_t(ChooseMixKinds(int32_t(d.combinedMask), int32_t(d.components[k].outputMask),
            d.colorMix[k - 1], d.vectorMix[k - 1], d.valueMix[k - 1], blend[k - 1]));
        conversionTest(d.components[k]);
    }
    // Component 1 counts even when count is 0, in line with its being evaluated alone then.
    d.gradientRequest = d.components[0].gradientFlag;
    if (d.count > 1)
        d.gradientRequest |= d.components[1].gradientFlag;
    if (d.count == 3)
        d.gradientRequest |= d.components[2].gradientFlag;
}

void C3dTexture::StoreSettings(const SData& d, uint8_t* bytes)
{
    // The buffer must hold kStoredSettingsSize bytes. The version word is not among them;
    // WriteRecord puts it in front itself.
    std::memset(bytes, 0, kStoredSettingsSize);
    Put32(bytes, uint32_t(d.count));
    Put32(bytes + 4, d.outputFlags);
    Put32(bytes + 8, uint32_t(d.blendMode2));
    Put32(bytes + 12, uint32_t(d.blendMode3));
    PutNoiseSettings(bytes + 16, d.turbulence);
    PutFilter(bytes + 44, d.filter);
    PutColorMap(bytes + 60, d.colorMap);
    for (int i = 0; i < 3; ++i)
        PutComponent(bytes + kAtComponents + kStoredComponentSize * i, d.components[i]);
    Put32(bytes + kAtResult, d.result.color.Get());
    for (int i = 0; i < 3; ++i)
        PutD(bytes + kAtResult + 4 + 8 * i, d.result.vector[i]);
    PutD(bytes + kAtResult + 28, d.result.value);
    PutNoiseRecord(bytes + kAtTurbulenceRecord, d.turbulenceRecord);
    uint8_t* at = bytes + kAtMixKinds;
    // Colour, vector and value pairs in this order take 24 bytes, from 1020 to 1044;
    // SSettingsReader walks the same sequence.
    for (const int32_t* pair : {d.colorMix, d.vectorMix, d.valueMix}) {
        Put32(at, uint32_t(pair[0]));
        Put32(at + 4, uint32_t(pair[1]));
        at += 8;
    }
    Put32(at, d.combinedMask);
    Put32(at + 4, uint32_t(d.colorConversion));
    Put32(at + 8, d.gradientRequest);
    Put32(at + 12, d.transformWord);
    // The spare words run from 1060 to 1080, the end of the buffer.
    for (int i = 0; i < 5; ++i)
        Put32(at + 16 + 4 * i, d.spare[i]);
}

bool C3dTexture::SameSettings(const SData& a, const SData& b)
{
    uint8_t left[kStoredSettingsSize];
    uint8_t right[kStoredSettingsSize];
    StoreSettings(a, left);
    StoreSettings(b, right);
    // Compares bit patterns, so 0.0 and -0.0 differ. The last result, the derived fields and the
    // spare words take part, whereas the version and the function references do not.
    return std::memcmp(left, right, kStoredSettingsSize) == 0;
}
