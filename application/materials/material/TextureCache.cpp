/*
 * Keeps the table of distinct textures of a material in step with its component slots, and builds
 * the key layer that holds the later key while a component is between two keys. Slots are the
 * source and the cache is derived: a rebuild walks the components first and the key layer second,
 * so a layer built by BuildKeyLayer gets entries at the next rebuild. The cache stores plain
 * pointers, so after slots change it must be rebuilt before its entries are read. The remaining
 * methods walk the same slots to replace, drop, refresh or query textures.
 */
#include "application/materials/material/TextureCache.h"

#include "application/materials/material/ComponentTimeline.h"
#include "application/materials/picture/PictTexture.h"
#include "application/materials/texture/3dTexture.h"
#include "framework/foundation/PoolCreate.h"

#include <algorithm>

namespace {

// Calls fn with every key's component of the component timeline of index (none without one).
template<typename Fn> void ForEachComponentKey(C3dMaterial& material, int32_t index, Fn fn)
{
    // A null timeline, or one of another type, makes the casts below yield null, so fn is not
    // called. fn receives the stored key itself, so callers can edit keys in place.
    z3dCTimelineBase* timeline = material.Timelines().TimelineAt(index);
    if (index < C3dMaterial::kColorComponents) {
        if (auto* colors = dynamic_cast<CColorComponentTimeline*>(timeline))
            for (uint32_t k = 0; k < colors->KeyCount(); ++k)
                fn(colors->Key(k).value);
    } else if (auto* values = dynamic_cast<CValueComponentTimeline*>(timeline)) {
        for (uint32_t k = 0; k < values->KeyCount(); ++k)
            fn(values->Key(k).value);
    }
}

// The mode bits that name a slot: slot 0 every mode, slot 1 the blends, slot 2 the texture blend.
void ClearSlotMode(C3dMaterial::SComponentSlots& slots, int32_t slot)
{
    // Slot 1 loses the texture blend too, because that mode needs slots 1 and 2 both; emptying
    // slot 2 leaves the altitude blend standing.
    if (slot == 0)
        slots.mode &= ~0xFFu;
    else if (slot == 1)
        slots.mode &= ~(C3dMaterial::kModeAltitude | C3dMaterial::kModeBlend);
    else
        slots.mode &= ~C3dMaterial::kModeBlend;
}

bool ShowsPicture(const CBaseTexture* texture, const C3dCImage* picture)
{
    // The class tag is tested before the static_cast, which checks nothing itself. Pictures match
    // by pointer, not by content.
    if (texture == nullptr || texture->ClassTag() != CPictTexture::kClassTag)
        return false;
    return static_cast<const CPictTexture*>(texture)->Picture() == picture;
}

void RefreshProcedural(CBaseTexture* texture, bool withGradients)
{
    if (texture != nullptr && texture->ClassTag() == C3dTexture::kClassTag)
        static_cast<C3dTexture*>(texture)->UpdateComponents(withGradients);
}

} // namespace

C3dMaterial::CTextureCache::CTextureCache()
{
    // 0 is a valid entry number, so an empty slot has to be marked with -1.
    for (auto& triple : m_slots)
        std::fill(std::begin(triple), std::end(triple), -1);
}

int32_t C3dMaterial::CTextureCache::EntryOf(int32_t index, int32_t slot) const
{
    if (index < 0 || index >= kIndices || slot < 0 || slot >= kSlots)
        return -1;
    return m_slots[index][slot];
}

void C3dMaterial::CTextureCache::Register(CBaseTexture* texture, int32_t index, int32_t slot)
{
    // Registering A, B and then a copy equal to A gives the slots entries 0, 1 and 0, with m_count
    // at 2. Index and slot are not checked here, unlike in EntryOf.
    for (uint32_t e = 0; e < m_count; ++e)
        if (m_entries[e]->Equals(*texture)) {
            m_slots[index][slot] = int32_t(e);
            return;
        }
    // There is no bounds test: one pass over 26 indices of three slots adds at most 78 entries,
    // which is the size of the array.
    m_entries[m_count] = texture;
    m_slots[index][slot] = int32_t(m_count);
    ++m_count;
}

void C3dMaterial::CacheComponentTextures(int32_t index, const SComponentSlots& slots)
{
    for (int32_t j = 0; j < kSlots; ++j) {
        if (slots.textures[j] == nullptr)
            continue;
        // Created on the first texture found, so a material without textures has a null m_cache,
        // and readers must test for that.
        if (m_cache == nullptr) {
            if (PoolCreate(m_cache) != kErrNone)
                return;
        }
        m_cache->Register(slots.textures[j], index, j);
    }
}

void C3dMaterial::RebuildTextureCache()
{
    // Register only adds, so stale entries can be removed only by starting from a new cache.
    delete m_cache;
    m_cache = nullptr;
    for (int32_t i = 0; i < kComponents; ++i)
        CacheComponentTextures(i, Component(i));
    // The layer's components follow the material's own: its component 2 is stored at index 15.
    if (m_keyLayer != nullptr)
        for (int32_t i = 0; i < kComponents; ++i)
            CacheComponentTextures(kComponents + i, m_keyLayer->Component(i));
}

void C3dMaterial::DeleteKeyLayer_()
{
    if (m_keyLayer == nullptr)
        return;
    for (int32_t i = 0; i < kComponents; ++i)
        for (int32_t s = 0; s < kSlots; ++s)
            SetTexture(m_keyLayer->Component(i), nullptr, s);
    delete m_keyLayer;
    m_keyLayer = nullptr;
}

int32_t C3dMaterial::BuildKeyLayer(double time)
{
    DeleteKeyLayer_();
    z3dCTimelineList& list = Timelines();
    for (int32_t i = 0; i < kComponents; ++i) {
        if (list.WasChanged(i) >= 0)
            continue;
        // Allocated for the first component that gets this far; if all are skipped, m_keyLayer
        // stays null.
        if (m_keyLayer == nullptr) {
            m_keyLayer = new SKeyLayer;
            if (m_keyLayer == nullptr)
                return kErrMemory;
        }
        // The later key of the two around the timeline's own time, and how far the time has gone.
        const auto take = [&](auto* timeline, auto& layerComponent) {
            if (timeline == nullptr || timeline->KeyCount() < 2)
                return;
            const double t = timeline->LocalTime(time);
            const uint32_t k = uint32_t(std::max(timeline->KeyIndexAt(t, false), 0));
            // On or after the last key there is no later key to blend towards, so the layer's
            // component is left as it was created.
            if (k + 1 >= timeline->KeyCount())
                return;
            const auto& earlier = timeline->Key(k);
            const auto& later = timeline->Key(k + 1);
            const double span = later.time - earlier.time;
            // With keys at 2 and 6 and a local time of 3, the weight is 0.25. Two keys at the same
            // time give 0 instead of a division by zero.
            m_keyLayer->weights[i] = span != 0 ? (t - earlier.time) / span : 0.0;
            z3dCValueTraits<std::remove_reference_t<decltype(layerComponent)>>::Copy(
                layerComponent, later.value);
        };
        if (i < kColorComponents)
            take(dynamic_cast<CColorComponentTimeline*>(list.TimelineAt(i)), m_keyLayer->colors[i]);
        else
            take(dynamic_cast<CValueComponentTimeline*>(list.TimelineAt(i)),
                m_keyLayer->values[i - kColorComponents]);
    }
    return kErrNone;
}

uint32_t C3dMaterial::TextureKind() const
{
    uint32_t kind = 0;
    for (int32_t i = 0; i < kComponents; ++i)
        for (const CBaseTexture* texture : Component(i).textures) {
            if (texture == nullptr)
                continue;
            // A procedural texture ends the search at once, so it outranks a picture found
            // earlier. A picture is only remembered, and 0 means neither was found.
            if (texture->ClassTag() == C3dTexture::kClassTag)
                return C3dTexture::kClassTag;
            if (texture->ClassTag() == CPictTexture::kClassTag)
                kind = CPictTexture::kClassTag;
        }
    return kind;
}

int32_t C3dMaterial::SetTextureForAllChannels(CBaseTexture* texture, int32_t slot)
{
    const auto apply = [texture, slot](SComponentSlots& slots) {
        // The mode is compared as a whole, so a component with further mode bits set is passed
        // over, and slot 0 is never replaced.
        const bool accepts = (slots.mode == kModeAltitude && slot == 1)
            || (slots.mode == kModeBlend && (slot == 1 || slot == 2));
        if (accepts)
            SetTexture(slots, texture, slot);
    };
    for (int32_t i = 0; i < kComponents; ++i) {
        apply(Component(i));
        ForEachComponentKey(*this, i, apply);
    }
    return kErrNone;
}

int32_t C3dMaterial::DropPictureTexture(const C3dCImage* picture)
{
    for (int32_t i = 0; i < kComponents; ++i)
        for (int32_t s = 0; s < kSlots; ++s)
            if (ShowsPicture(Component(i).textures[s], picture))
                SetChannelTexture(nullptr, i, s);
    for (int32_t i = 0; i < kComponents; ++i)
        ForEachComponentKey(*this, i, [picture](SComponentSlots& key) {
            for (int32_t s = 0; s < kSlots; ++s)
                if (ShowsPicture(key.textures[s], picture)) {
                    // Components go through SetChannelTexture above, but keys are edited directly,
                    // so their mode bits are cleared here by hand.
                    SetTexture(key, nullptr, s);
                    ClearSlotMode(key, s);
                }
        });
    // Both steps read the slots, so they come after all the removals.
    UpdateTextureFlag();
    RebuildTextureCache();
    return kErrNone;
}

void C3dMaterial::RefreshTextures()
{
    if (m_cache != nullptr)
        for (uint32_t e = 0; e < m_cache->Count(); ++e)
            RefreshProcedural(m_cache->Texture(e), false);
    // The bump slots are updated again, this time with gradients. They are reached through the
    // slots because a slot's texture may be an equal but separate object from the one the cache
    // entered.
    for (int32_t s = 0; s < 2; ++s) {
        RefreshProcedural(ValueComponent(kBump).textures[s], true);
        if (m_keyLayer != nullptr)
            RefreshProcedural(m_keyLayer->values[kBump - kColorComponents].textures[s], true);
    }
}

CBaseTexture* C3dMaterial::FirstTexture() const
{
    for (int32_t i = 0; i < kComponents; ++i)
        for (CBaseTexture* texture : Component(i).textures)
            if (texture != nullptr)
                return texture;
    return nullptr;
}

int32_t C3dMaterial::TextureMappingKind() const
{
    if (m_cache == nullptr)
        return -1;
    // A cube mapping in either of the first two components decides the result. Otherwise the loop
    // below runs to its end, so the last texture found gives the kind.
    for (int32_t i = 0; i < 2; ++i)
        for (const CBaseTexture* texture : Component(i).textures)
            if (texture != nullptr
                && (texture->Mapping().kind == CBaseTexture::kMapObjectCube
                    || texture->Mapping().kind == CBaseTexture::kMapWorldCube))
                return int32_t(texture->Mapping().kind);
    int32_t kind = -1;
    for (int32_t i = 0; i < kComponents; ++i)
        for (const CBaseTexture* texture : Component(i).textures)
            if (texture != nullptr)
                kind = int32_t(texture->Mapping().kind);
    return kind;
}
