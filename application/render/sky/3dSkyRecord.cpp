// The stored form of a sky: its part of the element record (version 7 written, 1 to 7 read, in either
// byte order), the two cloud textures and the key resources of its keyed channels.
#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/materials/texture/3dTexture.h"
#include "application/render/sky/3dSky.h"
#include "application/render/sky/SkyMemories.h"
#include "application/scene/storage/StoredNumbers.h"
#include "application/scene/storage/TimelineKeyBlock.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResEntry.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/Subscriber.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>

namespace {

using S = C3dSky::SSettings;

// Part sizes by version.
constexpr uint32_t kPartSizeV1 = 1064;
constexpr uint32_t kPartSizeV2 = 1080;
constexpr uint32_t kPartSizeV3 = 2080;
// Versions 4 to 6 share this size and layout; ReadRecord tells them apart by the version word,
// which decides the fields it takes and the flags it converts.
constexpr uint32_t kPartSizeV4 = 3064;

// Version 7 offsets.
constexpr uint32_t kAtTextureTags = 280;
constexpr uint32_t kAtTextureRefs = 288;
constexpr uint32_t kAtChannelIds = 296;
// The 224 bytes from kAtChannelIds to here have room for 56 ids of four bytes. One more channel
// would move this offset and the ones after it, so it needs a new part version.
constexpr uint32_t kAtTail = 520;
constexpr uint32_t kAtMemories = 736;
constexpr uint32_t kAtMemorySet = 13596;
constexpr uint32_t kAtMemoryTags = 13616;
constexpr uint32_t kAtCloudPhase = 13636;
constexpr uint32_t kAtCloudTurbulence = 13644;
constexpr uint32_t kAtFlags2 = 13652;
constexpr uint32_t kAtStarOrient = 13656;
constexpr uint32_t kAtGlowAndDiscs = 13680;
// Versions 4 to 6.
constexpr uint32_t kChannelsV4 = 51;
// 296 + 4 * 51 = 500, so the tail starts 20 bytes earlier than in version 7. What lies before the
// ids has the same place in both layouts, which lets one set of readers serve the haze, fog and
// texture words.
constexpr uint32_t kAtTailV4 = 500;
constexpr uint32_t kAtMemoriesV4 = 716;
constexpr uint32_t kMemoryImageV4 = CSkySettings::kOldImageSize4;
constexpr uint32_t kAtMemorySetV4 = 2556;
constexpr uint32_t kAtCloudPhaseV4 = 2596;
constexpr uint32_t kAtCloudTurbulenceV4 = 2604;
constexpr uint32_t kAtFlags2V4 = 2612;
// Versions 1 to 3.
constexpr uint32_t kAtFogV1 = 200;
constexpr uint32_t kAtTextureTagsV1 = 228;
constexpr uint32_t kAtTextureRefsV1 = 236;
constexpr uint32_t kAtChannelIdsV2 = 244;
constexpr uint32_t kChannelsV2 = 43;
constexpr uint32_t kAtTailV2 = 416;
// Equal to kPartSizeV2: version 3 keeps the layout of version 2 and appends the memories, their
// set words and their tags.
constexpr uint32_t kAtMemoriesV3 = 1080;
constexpr uint32_t kMemoryImageV3 = CSkySettings::kOldImageSize3;
constexpr uint32_t kAtMemorySetV3 = 2040;
// Channels 43 to 48 have keys from version 5 on.
constexpr int32_t kFirstHazeShiftChannel = C3dSky::Sky_eHazeShfClr;
constexpr int32_t kLastFogClipChannel = C3dSky::Sky_eFogClpDst;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The twenty doubles from MoonPhAng to VisiAirDen, in stored order.
constexpr double S::*kMoonToAir[20] = {&S::MoonPhAng, &S::MoonPhES, &S::MoonPhTA, &S::MoonPhHard,
    &S::BaseIllScl, &S::MaxIllScl, &S::LinkColBl, &S::LinkValBl, &S::RingInt, &S::RingPriWid, &S::RingSecWid,
    &S::RBowDist, &S::RBowVisi, &S::RBowPriWid, &S::RBowSecWid, &S::RBowGndFad, &S::RBowGndPos,
    &S::RBowCldFad, &S::RBowCldPos, &S::VisiAirDen};
// Stored in version 7 only; an older record leaves these four as the sky already has them.
constexpr double S::*kGlowAndDiscs[4] = {&S::SunGlowS, &S::MoonGlowS, &S::SunDiscI, &S::MoonDiscI};

template<typename T> void PutValue(uint8_t* at, const T& v)
{
    if constexpr (std::is_same_v<T, double>)
        PutD(at, v);
    else if constexpr (std::is_same_v<T, C3dColor>) {
        PutF(at, v.x);
        PutF(at + 4, v.y);
        PutF(at + 8, v.z);
    } else if constexpr (std::is_same_v<T, C3dVector>) {
        PutD(at, v.x);
        PutD(at + 8, v.y);
        PutD(at + 16, v.z);
    } else
        Put32(at, uint32_t(v));
}

// The mirror of PutValue; the branches of the two must stay in step. The last one also restores
// signs: the word 0xFFFFFFFF becomes -1 in an int32_t field, which lets CheckCounts see a negative
// count.
template<typename T> void GetValue(const uint8_t* at, bool swap, T& v)
{
    if constexpr (std::is_same_v<T, double>)
        v = GetD(at, swap);
    else if constexpr (std::is_same_v<T, C3dColor>)
        v = {GetF(at, swap), GetF(at + 4, swap), GetF(at + 8, swap)};
    else if constexpr (std::is_same_v<T, C3dVector>)
        v = {GetD(at, swap), GetD(at + 8, swap), GetD(at + 16, swap)};
    else
        v = T(Get32(at, swap));
}

// The fields every version keeps at one place: SkyLevel to HazeAmount.
template<typename Settings, typename F> void ForEachHeadField(Settings& s, F f)
{
    // Settings is const for writing and not const for reading, so a single list of offsets serves
    // both directions and they cannot drift apart. Offsets 0 and 4 belong to the version and the
    // flags.
    f(8, s.SkyLevel);
    f(16, s.CumulusC);
    f(28, s.CirrusC);
    f(40, s.CloudX);
    f(48, s.CloudZ);
    f(56, s.Cover);
    f(64, s.Amplitude);
    f(72, s.Frequency);
    f(80, s.ReservedVector);
    f(104, s.BaseC);
    f(116, s.HorizontC);
    f(128, s.DomeC);
    f(140, s.DefaultC);
    f(152, s.ShadowInt);
    f(160, s.AmbientC);
    f(172, s.AmbientInt);
    f(180, s.HazeC);
    f(192, s.HazeAmount);
}

// Haze shift to fog clip distance, versions 4 and later; withNew: the fields version 5 added.
template<typename Settings, typename F> void ForEachHazeFogField(Settings& s, bool withNew, F f)
{
    // Without the new fields the others do not close up: FogC is at 236 in either case, and the
    // bytes at 200 to 235 and 264 to 279 of a version 4 part are passed over.
    if (withNew) {
        f(200, s.HazeShfClr);
        f(212, s.HazeOffset);
        f(220, s.HazeClpDst);
        f(228, s.HazeThick);
    }
    f(236, s.FogC);
    f(248, s.FogThick);
    f(256, s.FogAmount);
    if (withNew) {
        f(264, s.FogOffset);
        f(272, s.FogClpDst);
    }
}

// MoonPhAng to CometInt from at, versions 4 and later.
template<typename Settings, typename F> void ForEachTailField(Settings& s, uint32_t at, bool withNew, F f)
{
    // Twenty doubles fill 160 bytes and the sample count four more, which puts WindDir at 164.
    // Versions 2 and 3 have no sample count and keep WindDir at 160, so ReadRecord reads their
    // tail without this function.
    for (uint32_t i = 0; i < 20; ++i)
        f(at + 8 * i, s.*kMoonToAir[i]);
    if (withNew)
        f(at + 160, s.VisiAirSamples);
    f(at + 164, s.WindDir);
    f(at + 172, s.WindSpeed);
    f(at + 180, s.WindTurb);
    f(at + 188, s.StarSeed);
    f(at + 192, s.StarCount);
    f(at + 196, s.CometCount);
    if (withNew) {
        f(at + 200, s.StarInt);
        f(at + 208, s.CometInt);
    }
}

// The values version 4 gives the fields it does not store.
void SetVersion4Defaults(S& s)
{
    // These nine are the fields passed over when withNew is false. A field added under withNew
    // needs a value here too, or a version 4 record would keep whatever the sky held before the
    // read.
    s.HazeShfClr = {0, 0.05f, 0.25f};
    s.HazeOffset = 0.5;
    s.HazeClpDst = kInfinity;
    s.HazeThick = 0.5;
    s.FogOffset = 0.11;
    s.FogClpDst = kInfinity;
    s.VisiAirSamples = 500;
    s.StarInt = 1.0;
    s.CometInt = 1.0;
}

// What a read part gives, before it is taken into the sky.
struct SReadPart {
    // The readers fill this first and assign it to the sky after their checks, so a part refused
    // as damaged leaves the sky's flags, settings and memories as they were.
    uint32_t version = 0;
    uint32_t flags = 0;
    uint32_t flags2 = 0;
    S settings;
    SSkyMemories memories;
};

// 8 for star or comet counts a record cannot mean; the others are brought into range.
int32_t CheckCounts(S& s)
{
    // A negative count cannot be brought into range sensibly and refuses the record, while one
    // above the limit is just cut to it. Star and comet counts have the same upper limit.
    if (s.StarCount < 0 || s.CometCount < 0)
        return kErrDamaged;
    s.StarCount = std::min(s.StarCount, C3dSky::kMaxStarCount);
    s.CometCount = std::min(s.CometCount, C3dSky::kMaxStarCount);
    s.VisiAirSamples = std::clamp(s.VisiAirSamples, C3dSky::kMinAirSamples, C3dSky::kMaxAirSamples);
    return kErrNone;
}

void ReadLinkWords(const uint8_t* part, bool swap, uint32_t atTags, uint32_t atRefs, C3dSky::C3dSkyLink& link)
{
    for (int32_t i = 0; i < C3dSky::kTextureSlots; ++i) {
        link.textureTag[i] = Get32(part + atTags + 4 * i, swap);
        link.textureRef[i] = int32_t(Get32(part + atRefs + 4 * i, swap));
    }
}

// The count differs by version (43, 51 or kChannels) and must not exceed the size of timelineRes.
// Ids past count stay as the new link has them.
void ReadChannelIds(const uint8_t* part, bool swap, uint32_t at, uint32_t count, C3dSky::C3dSkyLink& link)
{
    for (uint32_t i = 0; i < count; ++i)
        link.timelineRes[i] = int32_t(Get32(part + at + 4 * i, swap));
}

// The colour-mode and flag conversions of versions 2 and 3.
void ConvertFlagsV2(SReadPart& r)
{
    S& s = r.settings;
    // Has to come before the sunlight conversion, which replaces the 500 air samples set here with
    // 1000.
    SetVersion4Defaults(s);
    s.CloudTurbulence = 0.5;
    s.CloudPhase = 0.5;
    r.flags2 = 1;
    // Converted before f is taken, so a record with the old sunlight flag also counts as using
    // visible air in the test below, provided VisiAirDen is above 0.
    if (r.flags & C3dSky::kSunlightFromAtmosphere) {
        r.flags = (r.flags & ~C3dSky::kSunlightFromAtmosphere) | C3dSky::kVisibleAir;
        s.VisiAirSamples = 1000;
    }
    const uint32_t f = r.flags;
    // An effect is in use when its flag is set and its amount is above 0: kHaze with a HazeAmount
    // of 0.3 counts, kHaze with 0 does not. Fog needs both an amount and a thickness.
    const bool inUse = ((f & C3dSky::kHaze) && s.HazeAmount > 0)
        || ((f & C3dSky::kFog) && s.FogAmount > 0 && s.FogThick > 0)
        || ((f & C3dSky::kRainbows) && s.RBowVisi > 0) || ((f & C3dSky::kVisibleAir) && s.VisiAirDen > 0);
    // A record that already has a colour-mode bit keeps its mode. One without it but with an
    // effect in use gets custom colours, loses both cloud flags and takes DefaultC as base and
    // horizon colour.
    const bool setMode = (f & C3dSky::kColorModeBits) == 0 && inUse;
    if (setMode) {
        r.flags = (r.flags & ~(C3dSky::kUpperClouds | C3dSky::kLowerClouds)) | C3dSky::kCustomColors;
        s.BaseC = s.DefaultC;
        s.HorizontC = s.DefaultC;
    }
    // In these versions the bit is turned into stars and comets in flags2. The assignment replaces
    // the 1 set above instead of adding to it.
    if (r.flags & C3dSky::kNoSunOrMoon) {
        r.flags &= ~C3dSky::kNoSunOrMoon;
        r.flags2 = C3dSky::kHazeHeightMode | C3dSky::kStars | C3dSky::kComets;
    }
    // Must follow the block above, which would take this new bit for the old one, clear it and
    // switch on stars and comets.
    if (setMode)
        r.flags |= C3dSky::kNoSunOrMoon;
}

} // namespace

// ---- Record

int32_t C3dSky::WriteRecord(CMemBlock& block, uint32_t& offset) const
{
    // This part follows the base's part, at the offset that the base call leaves. ReadRecord
    // relies on the same order.
    if (const int32_t code = C3dBase::WriteRecord(block, offset); code != kErrNone)
        return code;
    // The sum is made in 64 bits because an offset near the 32-bit limit would wrap and pass the
    // test.
    if (!block.Get() || uint64_t(offset) + kPartSize > block.Size())
        return kErrBufferSize;
    auto* part = reinterpret_cast<uint8_t*>(block.Get() + offset);
    // Bytes that no store below covers are then 0 and not leftovers of the block, so equal skies
    // give equal parts.
    std::memset(part, 0, kPartSize);
    const auto put = [part](uint32_t at, const auto& field) { PutValue(part + at, field); };
    Put32(part, kPartVersion);
    Put32(part + 4, m_Flags);
    ForEachHeadField(m_Settings, put);
    ForEachHazeFogField(m_Settings, true, put);
    for (int32_t i = 0; i < kTextureSlots; ++i) {
        const C3dTexture* texture = m_CloudTextures[i];
        // An empty slot is stored as tag 0 and reference 0, and ReadResource skips a slot when
        // either is 0. The ids must be settled by now; WriteResource gives one to a texture it
        // stores that has none.
        Put32(part + kAtTextureTags + 4 * i, texture ? texture->ClassTag() : 0);
        Put32(part + kAtTextureRefs + 4 * i, texture ? uint32_t(texture->ResourceId()) : 0);
    }
    // These ids are set by WriteResource, so a record built before that call carries the ids of
    // the last save or read.
    for (int32_t i = 0; i < kChannels; ++i)
        Put32(part + kAtChannelIds + 4 * i, uint32_t(m_TimelineResourceIds[i]));
    ForEachTailField(m_Settings, kAtTail, true, put);
    const SSkyMemories& memories = SkyMemories();
    for (int32_t i = 0; i < SSkyMemories::kCount; ++i) {
        memories.records[i].StoreImage(part + kAtMemories + CSkySettings::kImageSize * i);
        Put32(part + kAtMemorySet + 4 * i, memories.set[i]);
        Put32(part + kAtMemoryTags + 4 * i, memories.tags[i]);
    }
    PutD(part + kAtCloudPhase, m_Settings.CloudPhase);
    PutD(part + kAtCloudTurbulence, m_Settings.CloudTurbulence);
    Put32(part + kAtFlags2, m_Flags2);
    PutValue(part + kAtStarOrient, m_Settings.StarOrient);
    for (uint32_t i = 0; i < 4; ++i)
        PutD(part + kAtGlowAndDiscs + 8 * i, m_Settings.*kGlowAndDiscs[i]);
    // Moves past the part only once it is complete; the early returns leave offset where the base
    // call put it.
    offset += kPartSize;
    return kErrNone;
}

int32_t C3dSky::ReadRecord(CMemBlock& block, uint32_t& offset)
{
    if (const int32_t code = C3dBase::ReadRecord(block, offset); code != kErrNone)
        return code;
    // Only the version word is needed here, since the size of the rest depends on it. The full
    // size is tested once the version is known.
    if (!block.Get() || uint64_t(offset) + 4 > block.Size())
        return kErrDamaged;
    const bool swap = IsSwappedRecord(block);
    const auto* part = reinterpret_cast<const uint8_t*>(block.Get() + offset);
    const uint32_t version = Get32(part, swap);
    // An unknown version, such as 0 or 8, also resets offset to 0; the other failures leave it at
    // the start of this part.
    if (version < 1 || version > kPartVersion) {
        offset = 0;
        return kErrMemory;
    }
    // offset still points at the version word, which ReadRecordBlock expects and reads again.
    if (version == kPartVersion)
        return ReadRecordBlock(block, offset);

    const uint32_t size = version == 1 ? kPartSizeV1
        : version == 2                 ? kPartSizeV2
        : version == 3                 ? kPartSizeV3
                                       : kPartSizeV4;
    // The one bounds test for the fixed offsets read below; each layout must fit within its size.
    if (uint64_t(offset) + size > block.Size())
        return kErrDamaged;
    SReadPart r;
    r.version = version;
    r.flags = Get32(part + 4, swap);
    // Flags, settings and memories start as copies of the sky's own, so what an old version does
    // not store survives the read. A version 1 part, for example, has no wind or star values and
    // leaves those unchanged.
    r.flags2 = m_Flags2;
    r.settings = m_Settings;
    r.memories = SkyMemories();
    S& s = r.settings;
    const auto get = [part, swap](uint32_t at, auto& field) { GetValue(part + at, swap, field); };
    ForEachHeadField(s, get);
    // Owned here until TakeLink_ takes it over, so a failure in between has to delete it.
    C3dSkyLink* link = nullptr;
    if (PoolCreate(link) != kErrNone)
        return kErrMemory;
    link->version = int32_t(version);

    if (version >= 4) {
        const bool withNew = version >= 5;
        ForEachHazeFogField(s, withNew, get);
        ReadLinkWords(part, swap, kAtTextureTags, kAtTextureRefs, *link);
        ReadChannelIds(part, swap, kAtChannelIds, kChannelsV4, *link);
        ForEachTailField(s, kAtTailV4, withNew, get);
        if (!withNew)
            SetVersion4Defaults(s);
        for (int32_t i = 0; i < SSkyMemories::kCount; ++i) {
            r.memories.records[i].LoadImage4(part + kAtMemoriesV4 + kMemoryImageV4 * i, swap);
            r.memories.set[i] = Get32(part + kAtMemorySetV4 + 4 * i, swap);
            // The tags follow the five set words, which take 20 bytes.
            r.memories.tags[i] = Get32(part + kAtMemorySetV4 + 20 + 4 * i, swap);
        }
        s.CloudPhase = GetD(part + kAtCloudPhaseV4, swap);
        s.CloudTurbulence = GetD(part + kAtCloudTurbulenceV4, swap);
        r.flags2 = Get32(part + kAtFlags2V4, swap);
        // Up to version 5 this bit is turned into stars and comets, as for versions 2 and 3, but
        // here the two are added to the stored flags2. That is why flags2 is read first. Version 6
        // keeps the bit as it is.
        if (version <= 5 && (r.flags & kNoSunOrMoon)) {
            r.flags &= ~kNoSunOrMoon;
            r.flags2 |= kStars | kComets;
        }
    } else {
        // Rebuilds the low byte: bits 0 and 4 are dropped, bit 7 is always set, and the old bit 7
        // becomes haze and fog. Flags of 0x1E3 give 0xE3 & 0x6E = 0x62, then 0xE2 with bit 7, so
        // 0x1E2 plus kHaze and kFog.
        const uint32_t low = r.flags & 0xFF;
        r.flags = (r.flags & ~0xFFu) | (low & 0x6E) | 0x80 | ((low & 0x80) ? (kHaze | kFog) : 0);
        get(kAtFogV1, s.FogC);
        get(kAtFogV1 + 12, s.FogThick);
        get(kAtFogV1 + 20, s.FogAmount);
        ReadLinkWords(part, swap, kAtTextureTagsV1, kAtTextureRefsV1, *link);
        // Version 1 ends its stored values with the textures: it has no channel ids and no tail,
        // and its flags get no further conversion.
        if (version >= 2) {
            ReadChannelIds(part, swap, kAtChannelIdsV2, kChannelsV2, *link);
            for (uint32_t i = 0; i < 20; ++i)
                get(kAtTailV2 + 8 * i, s.*kMoonToAir[i]);
            // Older illumination is scaled down on reading, so a stored 2.0 becomes 1.5. Saving
            // writes the new value as version 7, so the factor is applied once.
            s.MaxIllScl *= 0.75;
            get(kAtTailV2 + 160, s.WindDir);
            get(kAtTailV2 + 168, s.WindSpeed);
            get(kAtTailV2 + 176, s.WindTurb);
            get(kAtTailV2 + 184, s.StarSeed);
            get(kAtTailV2 + 188, s.StarCount);
            get(kAtTailV2 + 192, s.CometCount);
            if (version == 3)
                for (int32_t i = 0; i < SSkyMemories::kCount; ++i) {
                    r.memories.records[i].LoadImage3(part + kAtMemoriesV3 + kMemoryImageV3 * i, swap);
                    r.memories.set[i] = Get32(part + kAtMemorySetV3 + 4 * i, swap);
                    r.memories.tags[i] = Get32(part + kAtMemorySetV3 + 20 + 4 * i, swap);
                }
            // Runs after the amounts are read, because the conversion looks at haze, fog, rainbow
            // and air values to choose the colour mode.
            ConvertFlagsV2(r);
        }
    }
    // The last step that can fail. From here on the sky is changed without a way back.
    if (const int32_t code = CheckCounts(s); code != kErrNone) {
        delete link;
        return code;
    }
    m_Flags = r.flags;
    m_Flags2 = r.flags2;
    m_Settings = s;
    if (version >= 3)
        SkyMemories() = r.memories;
    TakeLink_(link);
    offset += size;
    return kErrNone;
}

int32_t C3dSky::ReadRecordBlock(CMemBlock& block, uint32_t& offset)
{
    // Has its own size test because ReadRecord has checked no more than the four version bytes.
    if (!block.Get() || uint64_t(offset) + kPartSize > block.Size())
        return kErrDamaged;
    const bool swap = IsSwappedRecord(block);
    const auto* part = reinterpret_cast<const uint8_t*>(block.Get() + offset);
    SReadPart r;
    r.version = Get32(part, swap);
    r.flags = Get32(part + 4, swap);
    // Starts from a new SSettings and not from the sky's, unlike the older versions, so the
    // assignment below replaces the earlier settings as a whole.
    S& s = r.settings;
    const auto get = [part, swap](uint32_t at, auto& field) { GetValue(part + at, swap, field); };
    ForEachHeadField(s, get);
    ForEachHazeFogField(s, true, get);
    ForEachTailField(s, kAtTail, true, get);
    for (int32_t i = 0; i < SSkyMemories::kCount; ++i) {
        r.memories.records[i].LoadImage(part + kAtMemories + CSkySettings::kImageSize * i, swap);
        r.memories.set[i] = Get32(part + kAtMemorySet + 4 * i, swap);
        r.memories.tags[i] = Get32(part + kAtMemoryTags + 4 * i, swap);
    }
    s.CloudPhase = GetD(part + kAtCloudPhase, swap);
    s.CloudTurbulence = GetD(part + kAtCloudTurbulence, swap);
    r.flags2 = Get32(part + kAtFlags2, swap);
    GetValue(part + kAtStarOrient, swap, s.StarOrient);
    for (uint32_t i = 0; i < 4; ++i)
        s.*kGlowAndDiscs[i] = GetD(part + kAtGlowAndDiscs + 8 * i, swap);
    // Checked before the link is created, so this return has nothing to free.
    if (const int32_t code = CheckCounts(s); code != kErrNone)
        return code;
    C3dSkyLink* link = nullptr;
    if (PoolCreate(link) != kErrNone)
        return kErrMemory;
    link->version = int32_t(kPartVersion);
    ReadLinkWords(part, swap, kAtTextureTags, kAtTextureRefs, *link);
    ReadChannelIds(part, swap, kAtChannelIds, kChannels, *link);
    offset += kPartSize;
    m_Flags = r.flags;
    m_Flags2 = r.flags2;
    m_Settings = s;
    SkyMemories() = r.memories;
    TakeLink_(link);
    return kErrNone;
}

// Takes ownership of link and drops one that an earlier read left behind. The texture words are
// also copied to m_LinkRecord because ReadResource deletes the link when it is done, while
// RemoveResource still needs the references later.
void C3dSky::TakeLink_(C3dSkyLink* link)
{
    delete m_Link;
    m_Link = link;
    m_LinkRecord.version = link->version;
    for (int32_t i = 0; i < kTextureSlots; ++i) {
        m_LinkRecord.textureTag[i] = link->textureTag[i];
        m_LinkRecord.textureRef[i] = link->textureRef[i];
    }
    // Version 1 stores no channel ids, so the sky keeps those it has, and its star field too. The
    // copy takes the whole array, so m_TimelineResourceIds must be at least as long.
    if (link->version >= 2) {
        std::copy(std::begin(link->timelineRes), std::end(link->timelineRes), m_TimelineResourceIds);
        // The sky update builds the stars again from what was read.
        DeleteStarField();
    }
}

// ---- Resources

int32_t C3dSky::ReadResource(CSpoolSys* system, CSubscriber& block, int32_t identifier)
{
    if (const int32_t code = C3dBase::ReadResource(system, block, identifier); code != kErrNone)
        return code;
    // Without a link there are no stored references to follow, and the textures and timelines stay
    // as they are.
    if (!m_Link)
        return kErrNone;
    int32_t code = kErrNone;
    for (int32_t i = 0; i < kTextureSlots; ++i) {
        if (m_Link->textureTag[i] == 0 || m_Link->textureRef[i] == 0)
            continue;
        // The slot is emptied first, so a failed load leaves it without a texture and not with the
        // old one.
        SetTexture(nullptr, i);
        CResourceEnv* env = ResourceEnvOf(system, kErrNotFound, code);
        if (!env)
            return code;
        CBaseTexture* read = nullptr;
        STextureSelector selector;
        selector.kind = m_Link->textureTag[i];
        selector.number = m_Link->textureRef[i];
        selector.env = env;
        selector.out = &read;
        if ((code = ReadTextureFromTable(selector)) != kErrNone)
            return code;
        // The table can give another kind of texture than the sky can use. That object belongs to
        // this method until SetTexture, so it is deleted before the error is returned.
        auto* texture = dynamic_cast<C3dTexture*>(read);
        if (!texture) {
            delete read;
            return kErrType;
        }
        SetTexture(texture, i);
    }
    for (int32_t channel = 0; channel < kChannels; ++channel) {
        const int32_t number = m_Link->timelineRes[channel];
        const EChannelKind kind = ChannelKind(channel);
        // An id of 0 means that the channel had no keys when it was saved, so no timeline is made
        // for it.
        if (number == 0 || kind == EChannelKind::kNone)
            continue;
        if (m_Link->version < 5 && channel >= kFirstHazeShiftChannel && channel <= kLastFogClipChannel)
            continue;
        // The timeline has to exist before TimelineAt is asked for it below, since the key reader
        // fills that object.
        if ((code = CreateTimeline(channel)) != kErrNone)
            return code;
        CTimelineResParms parms;
        parms.timeline = Timelines().TimelineAt(channel);
        parms.environment = system;
        parms.block = &block;
        parms.reference = CResRef(kChannelNames[channel], number);
        // The choice by kind must match the one in WriteResource; any kind other than colour and
        // vector uses the 52 form.
        code = kind == EChannelKind::kColor ? ReadKeys56(parms)
            : kind == EChannelKind::kVector ? ReadKeys68(parms)
                                            : ReadKeys52(parms);
        if (code != kErrNone)
            return code;
    }
    // Reached only when each texture and channel was read; a failing return above keeps the link.
    DeleteLink();
    return kErrNone;
}

int32_t C3dSky::WriteResource(CResourceEnv* env, CSubscriber& block)
{
    if (!env || !env->IsValid())
        return kErrNotFound;
    CResEntry entry;
    for (C3dTexture* texture : m_CloudTextures) {
        // Textures that have a System() are not written here; the record still stores their tag
        // and id.
        if (!texture || texture->System())
            continue;
        // 0 stands for no texture in the record, so a texture needs a real id before it is stored.
        if (texture->ResourceId() == 0)
            texture->RenewResourceId();
        // A texture already stored in this save (shared by the two slots) is written once.
        if (env->GetResEntry(CResRef(texture->ResTypeName(), texture->ResourceId()), entry))
            continue;
        if (const int32_t code = texture->WriteResource(env, block); code != kErrNone)
            return code;
    }
    for (int32_t channel = 0; channel < kChannels; ++channel) {
        // Cleared first, so a channel without keys, or one whose write fails, does not keep the id
        // of an earlier save.
        m_TimelineResourceIds[channel] = 0;
        const EChannelKind kind = ChannelKind(channel);
        z3dCTimelineBase* timeline = Timelines().TimelineAt(channel);
        if (kind == EChannelKind::kNone || !timeline || timeline->KeyCount() == 0)
            continue;
        CTimelineResParms parms;
        parms.timeline = timeline;
        parms.environment = env;
        parms.block = &block;
        parms.reference = CResRef(kChannelNames[channel], C3dBase::CountedIdentity());
        // Steps on until this channel's name and number are free in the environment. The addition
        // is unsigned, so it cannot overflow: from -1 it gives 0, which means no keys, and 1 is
        // used instead.
        while (env->GetResEntry(parms.reference, entry)) {
            const auto next = int32_t(uint32_t(parms.reference.Identity()) + 1);
            parms.reference.SetIdentity(next != 0 ? next : 1);
        }
        const int32_t code = kind == EChannelKind::kColor ? WriteKeys56(parms)
            : kind == EChannelKind::kVector               ? WriteKeys68(parms)
                                                          : WriteKeys52(parms);
        if (code != kErrNone)
            return code;
        m_TimelineResourceIds[channel] = parms.reference.Identity();
    }
    // The base comes last because the ids that WriteRecord stores are settled by the loops above.
    return C3dBase::WriteResource(env, block);
}

int32_t C3dSky::RemoveResource(CSubscriber& block, int32_t identifier)
{
    // Uses the references kept from the last record read, not the textures' present ids. An empty
    // slot or a reference of 0 is skipped.
    for (int32_t i = 0; i < kTextureSlots; ++i) {
        C3dTexture* texture = m_CloudTextures[i];
        if (!texture || m_LinkRecord.textureRef[i] == 0)
            continue;
        if (const int32_t code = texture->RemoveResource(block, m_LinkRecord.textureRef[i]);
            code != kErrNone) {
            err_ = code;
            return code;
        }
    }
    int32_t code = kErrNone;
    // The logical system is preferred and the physical one is used when there is none.
    CResourceEnv* env
        = ResourceEnvOf(block.SystemLog() ? block.SystemLog() : block.SystemPhy(), kErrNotFound, code);
    if (!env)
        return code;
    CResEntry entry;
    for (int32_t channel = 0; channel < kChannels; ++channel) {
        const CResRef reference(kChannelNames[channel], m_TimelineResourceIds[channel]);
        if (m_TimelineResourceIds[channel] == 0 || !env->GetResEntry(reference, entry))
            continue;
        if (!env->RemoveResEntry(reference))
            return kErrGeneric;
        // Cleared as soon as the entry is gone, so a later call after a failure further on skips
        // this channel. An id without an entry in the environment keeps its number.
        m_TimelineResourceIds[channel] = 0;
    }
    return C3dBase::RemoveResource(block, identifier);
}
