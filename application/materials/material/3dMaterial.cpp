/*
 * Gives a material its defaults, keeps its texture slots counted, copies it and runs its
 * animation. Thirteen components share one index, 0 to 4 for colours and 5 to 12 for values, and
 * the same number names the component's timeline track. Timelines write straight into the members,
 * so a copy must bind them again to its own. The texture flag and the cache are derived from the
 * slots and the key blend layer: after a change to either, UpdateTextureFlag runs first, then
 * RebuildTextureCache, and RefreshTextures last where textures need preparing.
 */
#include "application/materials/material/3dMaterial.h"

#include "application/animation/engine/z3dCLerpEvalT.h"
#include "application/materials/material/3dMaterialLink.h"
#include "application/materials/material/3dPhongExt.h"
#include "application/materials/material/ComponentTimeline.h"
#include "application/materials/material/TextureCache.h"
#include "application/materials/texture/BaseTexture.h"
#include "application/scene/elements/TimelineDescriptions.h"
#include "application/scene/storage/SceneFactories.h"
#include "framework/foundation/DynTable.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/Rand15.h"
#include "framework/foundation/Random.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

using FloatLerp = z3dCLerpEvalT<z3dCKeyframeT<float>, float>;
using VectorLerp = z3dCLerpEvalT<z3dCKeyframeT<z3dC3VctR>, z3dC3VctR>;

// The A constants SetDefaults gives: the colours, then the values. 0.499 is the float 0x3EFF7CEE,
// 0.1965 the float 0x3E49374C.
constexpr float kDefaultColorA[C3dMaterial::kColorComponents] = {0.499f, 1.0f, 1.0f, 0.8f, 1.0f};
// Entry i belongs to component 5 + i, so the diffuse strength starts at 1.0, the ambient strength
// at 0.1965 and the other six at 0.
constexpr float kDefaultValueA[C3dMaterial::kValueComponents] = {1.0f, 0.1965f, 0, 0, 0, 0, 0, 0};

// One source texture and the duplicate that replaces it in a copy.
struct STxtReplicate {
    // Neither pointer is counted: the source lives by the slots that hold it, and a duplicate gets
    // its first reference when a slot takes it.
    CBaseTexture* source = nullptr;
    CBaseTexture* duplicate = nullptr;
};

// The replication table of one copy: every distinct source texture duplicated once.
class CTxtRepTable : public CDynTable<STxtReplicate> {
public:
    static constexpr uint32_t kGrowth = 32;

    CTxtRepTable()
        : CDynTable<STxtReplicate>(CDynParms(0, kGrowth))
    {
    }
    // Duplicates the table made that no slot took are deleted with it.
    ~CTxtRepTable() override
    {
        // A duplicate that reached a slot has a count above 0 and now belongs to that slot, so
        // slots must be filled before the table goes out of scope.
        for (uint32_t i = 0; i < Count(); ++i)
            if ((*this)[i].duplicate->RefCount() == 0)
                delete (*this)[i].duplicate;
    }

    // The texture duplicated (with its timelines) unless the table has it; Duplicate's error, or 9.
    int32_t Take(CBaseTexture* texture)
    {
        // An empty slot and a texture met before both count as success, so two slots sharing one
        // texture lead to one duplicate and stay shared in the copy.
        if (texture == nullptr || DuplicateOf(texture) != nullptr)
            return kErrNone;
        CBaseTexture* duplicate = nullptr;
        if (const int32_t code = texture->Duplicate(duplicate); code != kErrNone)
            return code;
        const STxtReplicate pair {texture, duplicate};
        // Until Append succeeds nobody else knows the duplicate, so it is deleted here on either
        // failure. A failed timeline copy is reported as kErrMemory, whatever its own code was.
        if (texture->CopyTimelinesTo(*duplicate) != kErrNone || !Append(&pair)) {
            delete duplicate;
            return kErrMemory;
        }
        return kErrNone;
    }
    // Stops at the first error; duplicates made before it stay in the table, whose destructor
    // clears them away.
    int32_t TakeSlots(const C3dMaterial::SComponentSlots& component)
    {
        for (CBaseTexture* texture : component.textures)
            if (const int32_t code = Take(texture); code != kErrNone)
                return code;
        return kErrNone;
    }
    // A linear search by address. Null is never stored as a source, so an empty slot finds nothing
    // and Replace leaves it empty.
    CBaseTexture* DuplicateOf(const CBaseTexture* texture) const
    {
        for (uint32_t i = 0; i < Count(); ++i)
            if ((*this)[i].source == texture)
                return (*this)[i].duplicate;
        return nullptr;
    }
    // Going through SetTexture moves the counts too: the duplicate gains a reference and the
    // source texture loses the one this slot held.
    void Replace(C3dMaterial::SComponentSlots& component) const
    {
        for (int32_t s = 0; s < C3dMaterial::kSlots; ++s)
            if (CBaseTexture* duplicate = DuplicateOf(component.textures[s]))
                C3dMaterial::SetTexture(component, duplicate, s);
    }
};

// A float in [0, 1) from the 23 low bits of a draw of the shared stream.
float UniformFloat()
{
    // The bits 0x3F800000 are 1.0f, and filling the 23 mantissa bits gives a value in [1, 2). A
    // draw of 0x400000 makes 0x3FC00000, which is 1.5, so the result is 0.5.
    const uint32_t bits = 0x3F800000u | (CRandom::uint32_(CRandom::gs) & 0x7FFFFFu);
    return std::bit_cast<float>(bits) - 1.0f;
}

// A draw of the main thread's 15-bit stream over its largest value, 32767.
float RandFloat()
{
    return float(CRand15::gs.Next()) * (1.0f / 32767.0f);
}

void RandColor(float* rgb)
{
    for (int i = 0; i < 3; ++i)
        rgb[i] = RandFloat();
}

// A value in [-1, 1]: a double in [1, 2) from two draws, turned by the sign of the first.
float UniformSigned()
{
    // The low 20 bits of the first draw and all 32 of the second form the 52-bit mantissa, while
    // bit 31 of the first picks the sign. For x = 1.25 the result is -0.75 with that bit clear and
    // 0.75 with it set; x stays below 2, so 0 does not occur.
    const uint32_t k = CRandom::uint32_(CRandom::gs);
    const uint32_t m = CRandom::uint32_(CRandom::gs);
    const uint64_t bits = 0x3FF0000000000000ull | uint64_t(k & 0xFFFFFu) << 32 | m;
    const double x = std::bit_cast<double>(bits);
    return float(int32_t(k) >= 0 ? x - 2 : 2 - x);
}

} // namespace

// Sets the model alone. The component constants remain 0 from their initialisers until SetDefaults
// or ResetChannels gives them their defaults.
C3dMaterial::C3dMaterial()
    : m_pIllumModel(DefaultIllumModel())
{
}

C3dMaterial::~C3dMaterial()
{
    // The qualified name states what happens in a destructor anyway: an override in a derived
    // class is no longer reached.
    C3dMaterial::DeleteLink();
    DeleteKeyLayer_();
    delete m_cache;
    m_cache = nullptr;
    DeleteOptTexture();
    EmptySlots_();
    // The timelines point at members of this object and their keys hold texture references, so
    // they are cleared while those members still exist.
    Timelines().Reset(true);
}

C3dMaterial* C3dMaterial::CreateDefault()
{
    return static_cast<C3dMaterial*>(NewSceneElement<C3dMaterial>());
}

C3dBase* C3dMaterial::Create()
{
    return CreateDefault();
}

void C3dMaterial::SetDefaults()
{
    C3dAnimBase::SetDefaults();
    ResetChannels();
}

void C3dMaterial::ResetChannels()
{
    m_illumTag = kIllumPhongExt;
    m_pIllumModel = DefaultIllumModel();
    m_flags = kFlagValueBAndMix;
    EmptySlots_();
    // The three channels of a colour get the same number, so each default colour is a grey or
    // white; diffuse becomes 0.499 in all three.
    for (int32_t i = 0; i < kColorComponents; ++i) {
        m_colors[i].mode = kModeConstant;
        for (float& channel : m_colors[i].a)
            channel = kDefaultColorA[i];
    }
    for (int32_t i = 0; i < kValueComponents; ++i) {
        m_values[i].mode = kModeConstant;
        m_values[i].a = kDefaultValueA[i];
    }
    m_volumeColor = z3dC3VctR {1, 1, 1};
    m_refraction = 1.0f;
    m_edge = 0;
    m_sharpness = 1.0f;
    m_quality = 0.75f;
    // Entry 0 is the metallic exponent; entries 1 to 4 are the grazing and facing terms, which are
    // computed elsewhere from the transparency and refraction.
    m_derived[0] = 0.8;
    for (int i = 1; i < 5; ++i)
        m_derived[i] = 0;
    SetFlags(kFlagTextured, false);
    // The cache describes the slots emptied above, so it must not outlive them; a null cache tells
    // the other methods that there are no textures to visit.
    delete m_cache;
    m_cache = nullptr;
}

// Each slot is cleared through SetTexture, since overwriting the pointers would leave their
// references counted for ever.
void C3dMaterial::EmptySlots_()
{
    for (int32_t i = 0; i < kComponents; ++i)
        for (int32_t s = 0; s < kSlots; ++s)
            SetTexture(Component(i), nullptr, s);
}

// Index 5 is m_values[0] and index 12 is m_values[7]. The index is not checked, so callers taking
// one from outside test it first, as ChannelTexture does.
C3dMaterial::SComponentSlots& C3dMaterial::Component(int32_t index)
{
    if (index < kColorComponents)
        return m_colors[index];
    return m_values[index - kColorComponents];
}

const C3dMaterial::SComponentSlots& C3dMaterial::Component(int32_t index) const
{
    if (index < kColorComponents)
        return m_colors[index];
    return m_values[index - kColorComponents];
}

void C3dMaterial::SetTexture(SComponentSlots& component, CBaseTexture* texture, int32_t slot)
{
    CBaseTexture*& held = component.textures[slot];
    if (held == texture)
        return;
    // The new texture is counted and stored before the old one is let go, so the slot never names
    // a deleted texture. With one texture in two slots the count is 2: emptying the first leaves
    // 1, and emptying the second deletes it.
    if (texture != nullptr)
        texture->AddReference();
    CBaseTexture* old = held;
    held = texture;
    if (old != nullptr && old->DropReference() <= 0)
        delete old;
}

// The doubles are narrowed to float without clamping, and volumeColor must point at three floats.
// The derived terms keep their values.
void C3dMaterial::SetVolumeSettings(
    const float* volumeColor, double refraction, double edge, double sharpness, double quality)
{
    m_volumeColor = z3dC3VctR {volumeColor[0], volumeColor[1], volumeColor[2]};
    m_refraction = float(refraction);
    m_edge = float(edge);
    m_sharpness = float(sharpness);
    m_quality = float(quality);
}

void C3dMaterial::SetShadingParameters(const double (&values)[5])
{
    m_refraction = float(values[0]);
    m_edge = float(values[1]);
    m_sharpness = float(values[2]);
    m_quality = float(values[3]);
    // The metallic exponent stays a double. The other four terms depend on the refraction just
    // replaced, so they are cleared rather than kept from the former one.
    m_derived[0] = values[4];
    for (int i = 1; i < 5; ++i)
        m_derived[i] = 0;
}

void C3dMaterial::SetFlags(uint32_t bits, bool on)
{
    m_flags = on ? m_flags | bits : m_flags & ~bits;
}

CBaseTexture* C3dMaterial::ChannelTexture(int32_t index, int32_t slot) const
{
    if (index < 0 || index >= kComponents || slot < 0 || slot >= kSlots)
        return nullptr;
    return Component(index).textures[slot];
}

void C3dMaterial::SetChannelTexture(CBaseTexture* texture, int32_t index, int32_t slot)
{
    if (index < 0 || index >= kComponents || slot < 0 || slot >= kSlots)
        return;
    SComponentSlots& component = Component(index);
    SetTexture(component, texture, slot);
    // Storing a texture leaves the mode alone, so a constant component stays constant until its
    // mode is set. Clearing adjusts it: from mode 7, emptying slot 0 gives 0, slot 1 gives 1 and
    // slot 2 gives 3.
    if (texture == nullptr) {
        // Only the low byte of the mode names slots; the upper bytes stay.
        if (slot == 0)
            component.mode &= ~0xFFu;
        else if (slot == 1)
            component.mode &= ~(kModeAltitude | kModeBlend);
        else
            component.mode &= ~kModeBlend;
    }
    UpdateTextureFlag();
    RebuildTextureCache();
}

void C3dMaterial::UpdateTextureFlag()
{
    SetFlags(kFlagTextured, false);
    // A key blend layer alone makes the material textured, and no component's mode is rewritten
    // while it exists.
    if (m_keyLayer != nullptr) {
        SetFlags(kFlagTextured, true);
        return;
    }
    for (int32_t i = 0; i < kComponents; ++i) {
        SComponentSlots& component = Component(i);
        // A texture held by a constant component does not count, because the mode decides whether
        // the slots are used.
        if (component.mode == kModeConstant)
            continue;
        bool textured = false;
        for (const CBaseTexture* texture : component.textures)
            textured = textured || texture != nullptr;
        if (textured) {
            SetFlags(kFlagTextured, true);
            return;
        }
        // Reached with a mode but no texture. If component 0 is such a case and component 2 is
        // textured, 0 becomes constant, 2 sets the flag, and components 3 to 12 are not looked at.
        component.mode = kModeConstant;
    }
}

// Afterwards the slots name the source's own textures, so both callers follow with
// CTxtRepTable::Replace to make the copy independent. The cache is not copied; they build it
// again.
void C3dMaterial::CopyValues_(const C3dMaterial& source)
{
    m_flags = source.m_flags;
    m_illumTag = source.m_illumTag;
    m_pIllumModel = source.m_pIllumModel;
    m_volumeColor = source.m_volumeColor;
    m_refraction = source.m_refraction;
    m_edge = source.m_edge;
    m_sharpness = source.m_sharpness;
    m_quality = source.m_quality;
    for (int32_t i = 0; i < kColorComponents; ++i)
        z3dCValueTraits<CColorComponent>::Copy(m_colors[i], source.m_colors[i]);
    for (int32_t i = 0; i < kValueComponents; ++i)
        z3dCValueTraits<CValueComponent>::Copy(m_values[i], source.m_values[i]);
}

int32_t C3dMaterial::CopyFrom(const C3dMaterial& source)
{
    // Copying onto itself must end here, as SetDefaults below would wipe the source before it is
    // read.
    if (&source == this)
        return kErrNone;
    SetDefaults();
    if (const int32_t code = source.CopyTo(*this); code != kErrNone)
        return code;
    CopyValues_(source);
    int32_t code = kErrNone;
    {
        CTxtRepTable table;
        if (!table.IsValid())
            code = kErrMemory;
        // All textures, those of the component keys included, are duplicated before any slot is
        // replaced, so running out of memory cannot leave a mixture of source textures and
        // duplicates.
        for (int32_t i = 0; i < kComponents && code == kErrNone; ++i) {
            code = table.TakeSlots(source.Component(i));
            if (code == kErrNone)
                code = ForEachComponentKey(source.Timelines().TimelineAt(i), i,
                    [&table](SComponentSlots& key) { return table.TakeSlots(key); });
        }
        if (code == kErrNone)
            code = source.CopyTimelinesTo(*this);
        if (code == kErrNone)
            for (int32_t i = 0; i < kComponents; ++i) {
                // The same table serves components and keys, so a texture used by both is again
                // one texture in the copy.
                table.Replace(Component(i));
                static_cast<void>(
                    ForEachComponentKey(Timelines().TimelineAt(i), i, [&table](SComponentSlots& key) {
                        table.Replace(key);
                        return kErrNone;
                    }));
            }
        // The table deletes the duplicates no slot took.
    }
    if (code != kErrNone) {
        // Nothing of the source stays: neither its textures nor a partial copy of its timelines.
        SetDefaults();
        return code;
    }
    // Must come before any evaluation, so that the copied timelines write into this material's
    // members.
    BindTimelines();
    UpdateTextureFlag();
    RebuildTextureCache();
    RefreshTextures();
    return kErrNone;
}

int32_t C3dMaterial::CopyFromAtTime(const C3dMaterial& source, double time, bool& changed)
{
    if (const int32_t code = source.CopyTo(*this); code != kErrNone)
        return code;
    CopyValues_(source);
    {
        CTxtRepTable table;
        if (!table.IsValid())
            return kErrMemory;
        // Just the source's present component textures are taken; its keys are not, because its
        // timelines are not copied here.
        for (int32_t i = 0; i < kComponents; ++i)
            if (const int32_t code = table.TakeSlots(source.Component(i)); code != kErrNone)
                return code;
        for (int32_t i = 0; i < kComponents; ++i)
            table.Replace(Component(i));
    }
    UpdateTextureFlag();
    RebuildTextureCache();
    RefreshTextures();
    // Comes last so that the new keys record the finished state, with duplicated textures and
    // modes already settled by UpdateTextureFlag.
    return AddKey(time, changed, -1);
}

// Changes A constants and the volume colour. Colours draw from the 15-bit stream and strengths
// from the shared one. The specular exponent colour changes in about 30% of calls, and
// transparency, bump and reflection in about 20% each, otherwise keeping their values; the number
// of draws therefore varies from call to call. Bump may turn negative.
void C3dMaterial::Randomize()
{
    RandColor(m_colors[kDiffuseColor].a);
    ValueComponent(kDiffuse).a = UniformFloat();
    RandColor(m_colors[kAmbientColor].a);
    ValueComponent(kAmbient).a = UniformFloat();
    RandColor(m_colors[kSpecularColor].a);
    ValueComponent(kSpecular).a = UniformFloat();
    if (UniformFloat() < 0.3f)
        RandColor(m_colors[kSpecExpColor].a);
    m_volumeColor.x = RandFloat();
    m_volumeColor.y = RandFloat();
    m_volumeColor.z = RandFloat();
    if (UniformFloat() < 0.2f)
        ValueComponent(kTrans).a = UniformFloat();
    if (UniformFloat() < 0.2f)
        ValueComponent(kBump).a = UniformSigned();
    if (UniformFloat() < 0.2f)
        ValueComponent(kReflect).a = UniformFloat();
}

int32_t C3dMaterial::CreateTimeline(int32_t track)
{
    if (const int32_t code = C3dAnimBase::CreateTimeline(track); code != kErrNone)
        return code;
    // The flags track, a number outside the material's tracks and a track that already has a
    // timeline need nothing more here and answer success.
    if (track < 0 || track >= kTrackCount || track == kTrackFlags || Timelines().TimelineAt(track) != nullptr)
        return kErrNone;
    z3dCTimelineList& list = Timelines();
    switch (track) {
    case kTrackVolumeColor:
        return list.AddFloatVectorTimeline(track, &m_volumeColor, &VectorLerp::Shared());
    case kTrackRefraction:
        return list.AddFloatTimeline(track, &m_refraction, &FloatLerp::Shared());
    case kTrackEdge:
        return list.AddFloatTimeline(track, &m_edge, &FloatLerp::Shared());
    case kTrackSharpness:
        return list.AddFloatTimeline(track, &m_sharpness, &FloatLerp::Shared());
    case kTrackQuality:
        return list.AddFloatTimeline(track, &m_quality, &FloatLerp::Shared());
    default:
        break;
    }
    z3dCTimelineBase* timeline = nullptr;
    // Only tracks 0 to 12 get this far, the settings having returned above. Track 7, for example,
    // is bound to m_values[2], the specular strength.
    if (track < kColorComponents) {
        CColorComponentTimeline* colors = nullptr;
        if (PoolCreate(colors) == kErrNone) {
            colors->SetTarget(&m_colors[track]);
            colors->SetEvaluator(&CColorComponentEval::Shared());
        }
        timeline = colors;
    } else {
        CValueComponentTimeline* values = nullptr;
        if (PoolCreate(values) == kErrNone) {
            values->SetTarget(&m_values[track - kColorComponents]);
            values->SetEvaluator(&CValueComponentEval::Shared());
        }
        timeline = values;
    }
    if (timeline == nullptr)
        return kErrMemory;
    if (!timeline->IsValid()) {
        delete timeline;
        return kErrMemory;
    }
    timeline->SetTrack(track);
    // On success the list owns the timeline; if it refuses, the timeline is still ours and is
    // deleted.
    const int32_t code = list.AddTimeline(timeline);
    if (code != kErrNone)
        delete timeline;
    return code;
}

// Targets are addresses inside one particular material, so they are set again for every track. The
// casts give null for a track without a timeline or with another type, which is then skipped.
void C3dMaterial::BindTimelines()
{
    z3dCTimelineList& list = Timelines();
    for (int32_t i = 0; i < kColorComponents; ++i)
        if (auto* t = dynamic_cast<CColorComponentTimeline*>(list.TimelineAt(i)))
            t->SetTarget(&m_colors[i]);
    for (int32_t i = kColorComponents; i < kComponents; ++i)
        if (auto* t = dynamic_cast<CValueComponentTimeline*>(list.TimelineAt(i)))
            t->SetTarget(&m_values[i - kColorComponents]);
    if (auto* t
        = dynamic_cast<z3dCTimelineT<z3dCKeyframeT<uint32_t>, uint32_t>*>(list.TimelineAt(kTrackFlags)))
        t->SetTarget(&m_flags);
    if (auto* t = dynamic_cast<z3dCTimelineT<z3dCKeyframeT<z3dC3VctR>, z3dC3VctR>*>(
            list.TimelineAt(kTrackVolumeColor)))
        t->SetTarget(&m_volumeColor);
    // The order must match the consecutive tracks 15 to 18, since the array index is added to
    // kTrackRefraction.
    float* settings[] = {&m_refraction, &m_edge, &m_sharpness, &m_quality};
    for (int32_t i = 0; i < 4; ++i)
        if (auto* t = dynamic_cast<z3dCTimelineT<z3dCKeyframeT<float>, float>*>(
                list.TimelineAt(kTrackRefraction + i)))
            t->SetTarget(settings[i]);
}

int32_t C3dMaterial::TimelineName(int32_t track, CMemBlock& text)
{
    if (track < 0 || track >= kTrackCount)
        return C3dAnimBase::TimelineName(track, text);
    if (track == kTrackFlags)
        return kErrNotFound;
    // The track number doubles as the entry number in the description list, so renumbering a track
    // also changes the name it shows.
    return TimelineDescription(kDescriptionList, uint32_t(track), text);
}

// The track argument is ignored: all tracks are evaluated together. Without timelines the
// components, the layer and the cache stay as they are.
int32_t C3dMaterial::EvaluateAt(double time, bool& changed, int32_t /*track*/)
{
    if (Timelines().Length() == 0)
        return kErrNone;
    if (const int32_t code = C3dAnimBase::EvaluateAt(time, changed, -1); code != kErrNone)
        return code;
    // An error here is kept until the end, so the flag, cache and textures are still brought into
    // step with the new values. The layer comes first because the flag tests for it and the cache
    // takes in its slots.
    const int32_t layerCode = BuildKeyLayer(time);
    UpdateTextureFlag();
    RebuildTextureCache();
    // Each distinct texture of the cache once.
    if (m_cache != nullptr)
        for (uint32_t e = 0; e < m_cache->Count(); ++e) {
            CBaseTexture* texture = m_cache->Texture(e);
            if (texture->Timelines().Length() == 0)
                continue;
            // A separate flag per texture keeps a change found earlier, whatever a later texture
            // reports.
            bool textureChanged = false;
            if (const int32_t code = texture->EvaluateAt(time, textureChanged, -1); code != kErrNone)
                return code;
            changed = changed || textureChanged;
        }
    // Runs after the textures have their values for this time, since preparing them sooner would
    // use the previous settings.
    RefreshTextures();
    return layerCode;
}

void C3dMaterial::NextKeyTime(double& next, double time, bool deep) const
{
    C3dAnimBase::NextKeyTime(next, time, deep);
    // A const method cannot rebuild the cache, so the textures searched are those of the last
    // rebuild. The same variable passes through the base and each animated texture, so keys of
    // both are considered.
    if (m_cache != nullptr)
        for (uint32_t e = 0; e < m_cache->Count(); ++e)
            if (const CBaseTexture* texture = m_cache->Texture(e); texture->Timelines().Length() != 0)
                texture->NextKeyTime(next, time, deep);
}

void C3dMaterial::PreviousKeyTime(double& previous, double time, bool deep) const
{
    C3dAnimBase::PreviousKeyTime(previous, time, deep);
    if (m_cache != nullptr)
        for (uint32_t e = 0; e < m_cache->Count(); ++e)
            if (const CBaseTexture* texture = m_cache->Texture(e); texture->Timelines().Length() != 0)
                texture->PreviousKeyTime(previous, time, deep);
}

int32_t C3dMaterial::DeleteKeysAt(double time)
{
    if (const int32_t code = C3dAnimBase::DeleteKeysAt(time); code != kErrNone)
        return code;
    // Built again from the current slots, so the walk meets just the textures the material holds
    // now. An error part way does not bring back keys already deleted.
    RebuildTextureCache();
    if (m_cache != nullptr)
        for (uint32_t e = 0; e < m_cache->Count(); ++e)
            if (const int32_t code = m_cache->Texture(e)->DeleteKeysAt(time); code != kErrNone)
                return code;
    return kErrNone;
}

int32_t C3dMaterial::DeleteAnimation(bool deep)
{
    if (const int32_t code = C3dAnimBase::DeleteAnimation(deep); code != kErrNone)
        return code;
    // As in DeleteKeysAt, the cache is renewed before the walk; being a list of distinct textures,
    // it has a texture shared by several slots cleared once.
    RebuildTextureCache();
    if (m_cache != nullptr)
        for (uint32_t e = 0; e < m_cache->Count(); ++e)
            if (const int32_t code = m_cache->Texture(e)->DeleteAnimation(deep); code != kErrNone)
                return code;
    return kErrNone;
}
