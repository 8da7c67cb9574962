/*
 * Stores a material and reads it back: a fixed record part with the numbers, a block for each
 * stored track, and the textures as resources of their own. Reading takes two steps: ReadRecord
 * takes the numbers and notes texture references and track numbers in m_link, and ReadResource
 * turns those into objects and timelines. Writing gives the textures identities and writes them
 * first, then the tracks, and calls the base class last, because the record holds the numbers of
 * both. m_link is the working table of one such operation and lets slots that name the same
 * texture share one object.
 */
#include "application/materials/material/3dMaterial.h"
#include "application/materials/material/3dMaterialLink.h"
#include "application/materials/material/ComponentTimeline.h"
#include "application/scene/storage/ResourceBlock.h"
#include "application/scene/storage/StoredNumbers.h"
#include "application/scene/storage/TimelineKeyBlock.h"
#include "application/scene/storage/TimelineKeyRecords.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResEntry.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/Subscriber.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

// Indexed by track. The first 13 entries follow the component indices, colours before values, and
// the rest are the plain fields. The names are part of the references by which stored blocks are
// found, so a changed or moved entry cuts existing tracks off.
const char* const C3dMaterial::kTrackResTypes[19] = {"Mat_eDiffuseC", "Mat_eAmbientC", "Mat_eSpecularC",
    "Mat_eSpecExp", "Mat_eTransC", "Mat_eDiffuse", "Mat_eAmbient", "Mat_eSpecular", "Mat_eTrans",
    "Mat_eReflect", "Mat_eBump", "Mat_eMetallic", "Mat_eHTDensity", "Mat_eMatFlags", "Mat_eVolC",
    "Mat_eRefract", "Mat_eHTEdge", "Mat_eHTSharp", "Mat_eHTQuality"};

namespace {

using SReference = C3dMaterialLink::SReference;

constexpr uint32_t kAtFlags = 4;
constexpr uint32_t kAtColors = 8;
// Each colour part takes 24 bytes of references, 4 of mode and 7 floats, 56 in all; five of them
// from offset 8 end at 288.
constexpr uint32_t kAtValues = 288;
// A value part is 28 bytes of references and mode plus 3 floats, 40 in all, so eight of them reach
// from 288 to 608.
constexpr uint32_t kAtVolumeColor = 608;
constexpr uint32_t kAtRefraction = 620;
constexpr uint32_t kAtEdge = 624;
constexpr uint32_t kAtSharpness = 628;
constexpr uint32_t kAtQuality = 632;
constexpr uint32_t kAtTrackNumbers = 636;
// Within a component part.
constexpr uint32_t kAtMode = 24;
constexpr uint32_t kAtA = 28;

// An empty slot is stored as two zeros, and the readers take a class code of 0 as no texture. The
// resource ids must be final by now, which is why WriteResource_ registers all textures before it
// writes anything.
template<typename Byte> void PutReferences(Byte* at, const C3dMaterial::SComponentSlots& slots)
{
    for (int32_t s = 0; s < C3dMaterial::kSlots; ++s) {
        const CBaseTexture* texture = slots.textures[s];
        Put32(at + 8 * s, texture != nullptr ? texture->ClassTag() : 0);
        Put32(at + 8 * s + 4, texture != nullptr ? uint32_t(texture->ResourceId()) : 0);
    }
    Put32(at + kAtMode, slots.mode);
}

// Yields numbers only; the objects are found or read later by ReadComponentTexture, which needs
// the resource environment.
template<typename Byte> void GetReferences(const Byte* at, bool swap, SReference (&refs)[C3dMaterial::kSlots])
{
    for (int32_t s = 0; s < C3dMaterial::kSlots; ++s) {
        refs[s].classCode = Get32(at + 8 * s, swap);
        refs[s].identity = Get32(at + 8 * s + 4, swap);
    }
}

template<typename Byte> void PutColor(Byte* at, const C3dMaterial::CColorComponent& c)
{
    PutReferences(at, c);
    for (int k = 0; k < 3; ++k) {
        PutF(at + kAtA + 4 * k, c.a[k]);
        PutF(at + kAtA + 12 + 4 * k, c.b[k]);
    }
    PutF(at + kAtA + 24, c.mix);
}

// Fills in mode and numbers and leaves the texture slots alone, since their references are read
// separately.
template<typename Byte> void GetColor(const Byte* at, bool swap, C3dMaterial::CColorComponent& c)
{
    c.mode = Get32(at + kAtMode, swap);
    for (int k = 0; k < 3; ++k) {
        c.a[k] = GetF(at + kAtA + 4 * k, swap);
        c.b[k] = GetF(at + kAtA + 12 + 4 * k, swap);
    }
    c.mix = GetF(at + kAtA + 24, swap);
}

template<typename Byte> void PutValue(Byte* at, const C3dMaterial::CValueComponent& c)
{
    PutReferences(at, c);
    PutF(at + kAtA, c.a);
    PutF(at + kAtA + 4, c.b);
    PutF(at + kAtA + 8, c.mix);
}

template<typename Byte> void GetValue(const Byte* at, bool swap, C3dMaterial::CValueComponent& c)
{
    c.mode = Get32(at + kAtMode, swap);
    c.a = GetF(at + kAtA, swap);
    c.b = GetF(at + kAtA + 4, swap);
    c.mix = GetF(at + kAtA + 8, swap);
}

// A number for a track of type that no entry of env has: the counter's next, then upward.
int32_t FreeNumber(CResourceEnv* env, const char* type)
{
    CResRef reference(type, C3dBase::CountedIdentity());
    CResEntry entry;
    while (env->GetResEntry(reference, entry)) {
        // Counts up unsigned so that the step past the largest int32_t is defined. Zero is skipped
        // because a track number of 0 means that there is no track: after -1 comes 1.
        const auto next = int32_t(uint32_t(reference.Identity()) + 1);
        reference.SetIdentity(next != 0 ? next : 1);
    }
    return reference.Identity();
}

// The component keys of one stored block, read before any texture is resolved.
template<typename Timeline, typename Get>
int32_t ReadKeysOf(CTimelineResParms& parms, Timeline& timeline, uint32_t record, Get get,
    std::vector<std::array<SReference, C3dMaterial::kSlots>>& refs)
{
    CSubscriber* block = parms.block;
    if (!block->Hold())
        return PelixError_(block->SmResult());
    SHeldBlock held {block};
    const uint32_t size = block->Size();
    // The size is tested before the header is parsed, as the header's fields are read straight
    // from the bytes.
    if (size < kKeyBlockHeaderSize)
        return kErrInvalidFormat;
    const auto* bytes = reinterpret_cast<const uint8_t*>(block->Get());
    const SKeyBlockHeader header = GetKeyBlockHeader(bytes);
    // The count is a signed number in the file; the sizes are worked out in 64 bits.
    if (header.version != 1 || int32_t(header.count) < 0 || !IsCurveTableSize(header.tableSize)
        || header.cycleMode > uint32_t(z3dCTimelineBase::kCycleRepeat))
        return kErrInvalidFormat;
    const uint64_t keysEnd = kKeyBlockHeaderSize + uint64_t(header.count) * record;
    // Header, records and curve table must fill the block exactly; bytes left over are refused
    // just like missing ones.
    if (keysEnd + header.tableSize != size)
        return kErrInvalidFormat;
    timeline.SetStoredCycleMode(int32_t(header.cycleMode));
    for (uint32_t i = 0; i < header.count; ++i) {
        const uint8_t* at = bytes + kKeyBlockHeaderSize + size_t(i) * record;
        typename Timeline::Keyframe key;
        const double time = GetD(at, header.swap);
        // A time that is negative, infinite or NaN becomes 0, so the ordering of the keys only
        // ever sees finite times.
        key.time = std::isfinite(time) && time > 0 ? time : 0;
        key.SetMode(int32_t(Get32(at + 8, header.swap)));
        const uint8_t* part = at + kKeyRecordHeadSize;
        // The slot is worked out before the insertion and then used for the timeline and refs
        // alike, which keeps refs[k] beside key k even if the stored keys are out of order. Of the
        // times 0, 20 and 10, the third belongs in slot 1 of both.
        const uint32_t slot = uint32_t(std::max(timeline.KeyIndexAt(key.time, true), 0));
        if (const int32_t code = timeline.InsertKey(key); code != kErrNone)
            return code;
        get(part, header.swap, timeline.Key(slot).value);
        std::array<SReference, C3dMaterial::kSlots> r;
        SReference stored[C3dMaterial::kSlots];
        GetReferences(part, header.swap, stored);
        std::copy(std::begin(stored), std::end(stored), r.begin());
        refs.insert(refs.begin() + slot, r);
    }
    return header.tableSize != 0 ? ReadAccelData(parms, uint32_t(keysEnd)) : kErrNone;
}

} // namespace

// Both numbers must match, since identities are counted per resource type and two types may share
// one. Null means the texture has not been met in this operation.
CBaseTexture* C3dMaterialLink::Find(uint32_t classCode, uint32_t identity) const
{
    for (uint32_t i = 0; i < m_cache.Count(); ++i)
        if (m_cache[i].classCode == classCode && m_cache[i].identity == identity)
            return m_cache[i].texture;
    return nullptr;
}

// A pair that is already entered counts as success and keeps its first texture; false means only
// that the table could not grow.
bool C3dMaterialLink::Enter(uint32_t classCode, uint32_t identity, CBaseTexture* texture)
{
    if (Find(classCode, identity) != nullptr)
        return true;
    const STextureIOCacheEntry entry {classCode, identity, texture};
    return m_cache.Append(&entry);
}

void C3dMaterial::DeleteLink()
{
    // Deleting a null pointer does nothing, and the reset below lets callers use this on every
    // path, even twice.
    delete m_link;
    m_link = nullptr;
}

// The base class reads its part first and moves the offset to where this part begins. Textures are
// not touched yet: their references wait in a new link for ReadResource.
int32_t C3dMaterial::ReadRecord(CMemBlock& block, uint32_t& offset)
{
    if (const int32_t code = C3dAnimBase::ReadRecord(block, offset); code != kErrNone)
        return code;
    // The sum is formed in 64 bits, so an offset near the 32-bit limit cannot wrap round and pass
    // the test.
    if (!block.Get() || uint64_t(offset) + kRecordPartSize > block.Size())
        return kErrInvalidFormat;
    const bool swap = IsSwappedRecord(block);
    const char* part = block.Get() + offset;
    m_flags = Get32(part + kAtFlags, swap);
    for (int32_t i = 0; i < kColorComponents; ++i)
        GetColor(part + kAtColors + kColorPartSize * i, swap, m_colors[i]);
    for (int32_t j = 0; j < kValueComponents; ++j)
        GetValue(part + kAtValues + kValuePartSize * j, swap, m_values[j]);
    m_volumeColor.x = GetF(part + kAtVolumeColor, swap);
    m_volumeColor.y = GetF(part + kAtVolumeColor + 4, swap);
    m_volumeColor.z = GetF(part + kAtVolumeColor + 8, swap);
    m_refraction = GetF(part + kAtRefraction, swap);
    m_edge = GetF(part + kAtEdge, swap);
    m_sharpness = GetF(part + kAtSharpness, swap);
    m_quality = GetF(part + kAtQuality, swap);
    for (int32_t k = 0; k < kTrackCount; ++k)
        m_trackNumbers[k] = Get32(part + kAtTrackNumbers + 4 * k, swap);
    // Without a volume kind the stored density and volume numbers are replaced by fixed defaults,
    // whatever the record says.
    if ((m_flags & kFlagVolumeKinds) == 0) {
        CValueComponent& density = ValueComponent(kDensity);
        for (int32_t s = 0; s < kSlots; ++s)
            SetTexture(density, nullptr, s);
        density.mode = kModeConstant;
        density.a = 0;
        m_edge = 0;
        m_sharpness = 1.0f;
        m_quality = 0.75f;
    }
    offset += kRecordPartSize;
    // A link left over from an earlier read would carry the references of another record, so it is
    // replaced and never reused.
    DeleteLink();
    m_link = nullptr;
    if (PoolCreate(m_link) != kErrNone || !m_link->IsValid()) {
        DeleteLink();
        return kErrMemory;
    }
    for (int32_t i = 0; i < kComponents; ++i) {
        const uint32_t at = i < kColorComponents
            ? kAtColors + kColorPartSize * uint32_t(i)
            : kAtValues + kValuePartSize * uint32_t(i - kColorComponents);
        // References are read from the bytes again because GetColor and GetValue leave them out.
        // The mode is taken from the component instead, so that a density reset above is noted as
        // constant.
        GetReferences(part + at, swap, m_link->references[i]);
        m_link->modes[i] = Component(i).mode;
    }
    // A density without volume kind had its textures dropped above; its references go with them.
    if ((m_flags & kFlagVolumeKinds) == 0)
        for (SReference& r : m_link->references[kDensity])
            r = SReference {};
    std::copy(std::begin(m_trackNumbers), std::end(m_trackNumbers), m_link->trackNumbers);
    return kErrNone;
}

// Needs the link that WriteResource sets up. Without one the numbers are written and the offset
// moves on, but the track numbers stay 0 and the answer is kErrStatus.
int32_t C3dMaterial::WriteRecord(CMemBlock& block, uint32_t& offset) const
{
    if (const int32_t code = C3dAnimBase::WriteRecord(block, offset); code != kErrNone)
        return code;
    if (!block.Get() || uint64_t(offset) + kRecordPartSize > block.Size())
        return kErrBufferSize;
    char* part = block.Get() + offset;
    // Cleared first so that bytes no field covers, and track numbers that are not filled in, are
    // stored as 0.
    std::memset(part, 0, kRecordPartSize);
    Put32(part, kRecordPartVersion);
    Put32(part + kAtFlags, m_flags);
    for (int32_t i = 0; i < kColorComponents; ++i)
        PutColor(part + kAtColors + kColorPartSize * i, m_colors[i]);
    for (int32_t j = 0; j < kValueComponents; ++j)
        PutValue(part + kAtValues + kValuePartSize * j, m_values[j]);
    PutF(part + kAtVolumeColor, m_volumeColor.x);
    PutF(part + kAtVolumeColor + 4, m_volumeColor.y);
    PutF(part + kAtVolumeColor + 8, m_volumeColor.z);
    PutF(part + kAtRefraction, m_refraction);
    PutF(part + kAtEdge, m_edge);
    PutF(part + kAtSharpness, m_sharpness);
    PutF(part + kAtQuality, m_quality);
    offset += kRecordPartSize;
    if (m_link == nullptr)
        return kErrStatus;
    for (int32_t k = 0; k < kTrackCount; ++k)
        Put32(part + kAtTrackNumbers + 4 * k, m_trackNumbers[k]);
    return kErrNone;
}

int32_t C3dMaterial::ReadComponentTexture(
    CResourceEnv* env, uint32_t classCode, uint32_t identity, int32_t slot, SComponentSlots& slots)
{
    // Asking the link first makes slots and keys with the same reference share one texture; only
    // the first request reads it from the table.
    CBaseTexture* texture = m_link->Find(classCode, identity);
    if (texture == nullptr) {
        const int32_t code = ReadTextureFromTable({classCode, int32_t(identity), env, &texture});
        // A texture whose entry is gone leaves the slot as it is.
        if (code == kErrNotFound)
            return kErrNone;
        if (code != kErrNone)
            return code;
        // Entered under the texture's own class tag and id. If that fails no slot holds the
        // texture yet, so it is deleted here.
        if (!m_link->Enter(texture->ClassTag(), uint32_t(texture->ResourceId()), texture)) {
            delete texture;
            return kErrMemory;
        }
    }
    SetTexture(slots, texture, slot);
    return kErrNone;
}

// Creates the timeline, sets up parms and loads the track's block into the caller's block. The
// track number comes from the link, so it has to exist. Parsing the keys is left to the caller,
// and parms keeps a pointer to block, which must outlive it.
int32_t C3dMaterial::ReadTrackBlock(
    int32_t track, CSpoolSys* system, CSubscriber& block, CTimelineResParms& parms)
{
    if (const int32_t code = CreateTimeline(track); code != kErrNone)
        return code;
    parms.timeline = Timelines().TimelineAt(track);
    parms.environment = system;
    parms.block = &block;
    parms.reference = CResRef(kTrackResTypes[track], int32_t(m_link->trackNumbers[track]));
    return ReadResourceBlock(system, &block, parms.reference);
}

int32_t C3dMaterial::ReadComponentKeys(
    int32_t index, CSpoolSys* system, CResourceEnv* env, CSubscriber& block)
{
    CTimelineResParms parms;
    if (const int32_t code = ReadTrackBlock(index, system, block, parms); code != kErrNone)
        return code;
    std::vector<std::array<SReference, kSlots>> refs;
    // Serves both timeline types, whose keys share the slot base. Reference k belongs to key k, as
    // ReadKeysOf keeps the two in step; a class code of 0 leaves the slot empty.
    const auto resolve = [&](auto& timeline) {
        for (uint32_t k = 0; k < timeline.KeyCount() && k < refs.size(); ++k)
            for (int32_t s = 0; s < kSlots; ++s)
                if (refs[k][s].classCode != 0)
                    if (const int32_t code = ReadComponentTexture(
                            env, refs[k][s].classCode, refs[k][s].identity, s, timeline.Key(k).value);
                        code != kErrNone)
                        return code;
        return kErrNone;
    };
    if (index < kColorComponents) {
        // The cast also yields null when CreateTimeline left no timeline of this kind, which is
        // reported like failed memory.
        auto* timeline = dynamic_cast<CColorComponentTimeline*>(parms.timeline);
        if (timeline == nullptr)
            return kErrMemory;
        if (const int32_t code = ReadKeysOf(parms, *timeline, kColorKeySize, GetColor<uint8_t>, refs);
            code != kErrNone)
            return code;
        return resolve(*timeline);
    }
    auto* timeline = dynamic_cast<CValueComponentTimeline*>(parms.timeline);
    if (timeline == nullptr)
        return kErrMemory;
    if (const int32_t code = ReadKeysOf(parms, *timeline, kValueKeySize, GetValue<uint8_t>, refs);
        code != kErrNone)
        return code;
    return resolve(*timeline);
}

// Turns what ReadRecord noted in the link into textures and timelines. The first error ends the
// reading and leaves the link in place; the next read, write or removal replaces it.
int32_t C3dMaterial::ReadResource(CSpoolSys* system, CSubscriber& block, int32_t identifier)
{
    if (const int32_t code = C3dAnimBase::ReadResource(system, block, identifier); code != kErrNone)
        return code;
    // Without a link there are no references or track numbers to follow.
    if (m_link == nullptr)
        return kErrNone;
    int32_t code = kErrNone;
    CResourceEnv* env = ResourceEnvOf(system, kErrNotFound, code);
    if (env == nullptr)
        return code;
    for (int32_t i = 0; i < kComponents; ++i) {
        for (int32_t s = 0; s < kSlots; ++s) {
            const SReference& r = m_link->references[i][s];
            if (r.classCode != 0)
                if (const int32_t c = ReadComponentTexture(env, r.classCode, r.identity, s, Component(i));
                    c != kErrNone)
                    return c;
        }
        if (m_link->trackNumbers[i] != 0)
            if (const int32_t c = ReadComponentKeys(i, system, env, block); c != kErrNone)
                return c;
    }
    // Starts behind the flags track, which WriteResource_ never stores.
    for (int32_t k = kTrackVolumeColor; k < kTrackCount; ++k) {
        if (m_link->trackNumbers[k] == 0)
            continue;
        CTimelineResParms parms;
        if (const int32_t c = ReadTrackBlock(k, system, block, parms); c != kErrNone)
            return c;
        if (const int32_t c = k == kTrackVolumeColor ? ReadKeys56(parms) : ReadKeys48(parms); c != kErrNone)
            return c;
    }
    DeleteLink();
    if ((m_flags & kFlagValueBAndMix) == 0) {
        // Older records had no B and mix for the values below the density.
        m_flags |= kFlagValueBAndMix;
        for (int32_t i = kDiffuse; i < kDensity; ++i) {
            ValueComponent(i).b = 1.0f;
            ValueComponent(i).mix = 1.0f;
            // The cast down holds because i starts at kDiffuse, so ForEachComponentKey only visits
            // value timelines here. The callback cannot fail, which is why the result is dropped.
            static_cast<void>(ForEachComponentKey(Timelines().TimelineAt(i), i, [](SComponentSlots& key) {
                static_cast<CValueComponent&>(key).b = 1.0f;
                static_cast<CValueComponent&>(key).mix = 1.0f;
                return kErrNone;
            }));
        }
    }
    // These come last, when the textures of components and keys are in their slots and the flags
    // have been brought up to date.
    UpdateTextureFlag();
    RebuildTextureCache();
    RefreshTextures();
    return kErrNone;
}

// Enters the textures of one component or key into the link. With setIdentity each also gets a new
// id; without it, as in RemoveResource, the ids stay those under which the textures were stored.
int32_t C3dMaterial::RegisterComponentTextures(SComponentSlots& slots, bool setIdentity, CResourceEnv* env)
{
    for (CBaseTexture* texture : slots.textures) {
        if (texture == nullptr)
            continue;
        // A texture takes a fresh identity once per write, one no entry of its type has.
        if (setIdentity && m_link->Find(texture->ClassTag(), uint32_t(texture->ResourceId())) != texture) {
            CResEntry entry;
            texture->RenewResourceId();
            while (env != nullptr
                && env->GetResEntry(CResRef(texture->ResTypeName(), texture->ResourceId()), entry))
                texture->RenewResourceId();
        }
        // Entered under the new id, so the same texture in another slot or key is found above and
        // not renumbered. One used in three places is thus written once, and all three references
        // agree.
        if (!m_link->Enter(texture->ClassTag(), uint32_t(texture->ResourceId()), texture))
            return kErrMemory;
    }
    return kErrNone;
}

// Uses the same link as the components, so a texture shared between a component and its keys gets
// one entry.
int32_t C3dMaterial::RegisterKeyTextures(bool setIdentity, CResourceEnv* env)
{
    for (int32_t i = 0; i < kComponents; ++i)
        if (const int32_t code = ForEachComponentKey(Timelines().TimelineAt(i), i,
                [&](SComponentSlots& key) { return RegisterComponentTextures(key, setIdentity, env); });
            code != kErrNone)
            return code;
    return kErrNone;
}

int32_t C3dMaterial::WriteComponentKeys(int32_t index, CResourceEnv* env, CSubscriber& block)
{
    CTimelineResParms parms;
    parms.timeline = Timelines().TimelineAt(index);
    parms.environment = env;
    parms.block = &block;
    parms.reference = CResRef(kTrackResTypes[index], int32_t(m_trackNumbers[index]));
    int32_t code = kErrNone;
    if (auto* colors = dynamic_cast<CColorComponentTimeline*>(parms.timeline))
        code = WriteKeyRecords(parms, *colors, kColorKeySize, PutColor<uint8_t>);
    else if (auto* values = dynamic_cast<CValueComponentTimeline*>(parms.timeline))
        code = WriteKeyRecords(parms, *values, kValueKeySize, PutValue<uint8_t>);
    // The number is taken back from the reference after the write, so the record names the block
    // by the identity the reference ended up with.
    if (code == kErrNone)
        m_trackNumbers[index] = uint32_t(parms.reference.Identity());
    return code;
}

// The order is fixed by what refers to what: key blocks and record contain texture ids, and the
// record contains track numbers. Each step must therefore be finished before the next one stores
// its numbers.
int32_t C3dMaterial::WriteResource_(CResourceEnv* env, CSubscriber& block)
{
    for (int32_t i = 0; i < kComponents; ++i)
        if (const int32_t code = RegisterComponentTextures(Component(i), true, env); code != kErrNone)
            return code;
    if (const int32_t code = RegisterKeyTextures(true, env); code != kErrNone)
        return code;
    for (uint32_t t = 0; t < m_link->Count(); ++t)
        if (const int32_t code = m_link->TextureAt(t)->WriteResource(env, block); code != kErrNone)
            return code;
    for (int32_t k = 0; k < kTrackCount; ++k) {
        const z3dCTimelineBase* timeline = Timelines().TimelineAt(k);
        // A timeline without keys gets 0 and no block, so on reading no timeline is created for
        // it.
        m_trackNumbers[k] = timeline != nullptr && timeline->KeyCount() > 0
            ? uint32_t(FreeNumber(env, kTrackResTypes[k]))
            : 0;
    }
    for (int32_t k = 0; k < kTrackCount; ++k) {
        if (m_trackNumbers[k] == 0)
            continue;
        if (k < kComponents) {
            if (const int32_t code = WriteComponentKeys(k, env, block); code != kErrNone)
                return code;
            continue;
        }
        if (k == kTrackFlags) {
            // No block is written for the flags track; its number goes back to 0 so that the
            // record does not point to one.
            m_trackNumbers[k] = 0;
            continue;
        }
        CTimelineResParms parms;
        parms.timeline = Timelines().TimelineAt(k);
        parms.environment = env;
        parms.block = &block;
        parms.reference = CResRef(kTrackResTypes[k], int32_t(m_trackNumbers[k]));
        if (const int32_t code = k == kTrackVolumeColor ? WriteKeys56(parms) : WriteKeys48(parms);
            code != kErrNone)
            return code;
        m_trackNumbers[k] = uint32_t(parms.reference.Identity());
    }
    // Brings the link to the final numbers, after the flags track was cleared and the writers may
    // have changed the others.
    std::copy(std::begin(m_trackNumbers), std::end(m_trackNumbers), m_link->trackNumbers);
    return C3dAnimBase::WriteResource(env, block);
}

// Wraps WriteResource_ so that the link is deleted whether writing succeeds or fails. An old link
// is dropped first, since its entries would keep textures from getting new ids.
int32_t C3dMaterial::WriteResource(CResourceEnv* env, CSubscriber& block)
{
    if (env == nullptr || !env->IsValid())
        return kErrNotFound;
    DeleteLink();
    m_link = nullptr;
    if (PoolCreate(m_link) != kErrNone || !m_link->IsValid()) {
        DeleteLink();
        return kErrMemory;
    }
    const int32_t code = WriteResource_(env, block);
    DeleteLink();
    return code;
}

// Removes the textures as far as they can be gathered, then the material itself in any case. If
// the link cannot be made or filled, only the base class's removal runs.
int32_t C3dMaterial::RemoveResource(CSubscriber& block, int32_t identifier)
{
    DeleteLink();
    m_link = nullptr;
    if (PoolCreate(m_link) == kErrNone && m_link->IsValid()) {
        bool registered = true;
        // Stops at the first failure; with an incomplete table no texture is removed at all.
        for (int32_t i = 0; i < kComponents && registered; ++i)
            registered = RegisterComponentTextures(Component(i)) == kErrNone;
        if (registered && RegisterKeyTextures() == kErrNone)
            for (uint32_t t = 0; t < m_link->Count(); ++t) {
                CBaseTexture* texture = m_link->TextureAt(t);
                // The result is dropped so that one texture that cannot be removed does not hold
                // up the others or the material.
                static_cast<void>(texture->RemoveResource(block, texture->ResourceId()));
            }
    }
    DeleteLink();
    return C3dAnimBase::RemoveResource(block, identifier);
}
