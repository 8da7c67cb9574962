/*
 * Saves and loads the procedural texture's settings in three layouts: the texture part of the
 * element record, the keys of the settings track, and an older packed record that is only read.
 * SSettingsReader decodes the first two in either byte order, while writing goes through
 * C3dTexture::StoreSettings. An id ties the track to its texture: WriteResource chooses it for
 * WriteRecord to store, and ReadRecord passes it to ReadResource in a link record. ReadResource
 * also depends on the version that ReadRecord leaves in m_data, because the keys are decoded by
 * it.
 */
#include "application/materials/texture/3dTexture.h"

#include "application/animation/engine/z3dCAccelEngine.h"
#include "application/scene/storage/ResourceBlock.h"
#include "application/scene/storage/StoredNumbers.h"
#include "application/scene/storage/TimelineKeyRecords.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResEntry.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/Subscriber.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace {

constexpr const char* kSettingsResType = "3dTxt_TxtData";
constexpr uint32_t kStoredVersion = 2;
// The id follows the version word and the 1080 settings bytes: 4 + 1080 = 1084, the last word of
// the 1088-byte part.
constexpr uint32_t kAtSubRecordId = 1084;
// A stored settings key: time, interpolation mode, 36 unused bytes, the settings, 4 unused bytes.
constexpr uint32_t kKeySize = 1132;
// The settings' offset in the key's value area, after the 44-byte key head.
constexpr uint32_t kAreaAtSettings = 4;
// Offsets inside the stored settings (the texture part less its version word).
constexpr uint32_t kAtComponents = 80;
// The three components end at 80 + 3 * 272 = 896. The result takes 4 + 24 + 8 = 36 bytes, giving
// 932, and the 88-byte noise record after it gives 1020. StoreSettings writes by the same numbers,
// so both sides must change together.
constexpr uint32_t kAtResult = 896;
constexpr uint32_t kAtTurbulenceRecord = 932;
constexpr uint32_t kAtMixKinds = 1020;

// One stored record of settings: its byte order, and whether amounts, angles and scales are the
// integers of layout version 1.
struct SSettingsReader {
    // Borrowed, and it must have kStoredSettingsSize readable bytes behind it when Settings runs:
    // no read below checks a bound.
    const uint8_t* bytes;
    bool swap;
    bool integers;

    uint32_t U(uint32_t at) const { return Get32(bytes + at, swap); }
    int32_t I(uint32_t at) const { return int32_t(U(at)); }
    float F(uint32_t at) const { return GetF(bytes + at, swap); }
    double D(uint32_t at) const { return GetD(bytes + at, swap); }
    // A float of version 2, an integer made float in version 1.
    float Measure(uint32_t at) const { return integers ? float(I(at)) : F(at); }
    // A word the byte-order swap leaves as it stands.
    uint32_t Raw(uint32_t at) const { return Get32(bytes + at, false); }

    void NoiseSettings(uint32_t at, STextureNoiseSettings& s) const
    {
        s.m_Code = I(at);
        s.m_Amount = Measure(at + 4);
        s.m_AngleA = Measure(at + 8);
        s.m_AngleB = Measure(at + 12);
        for (uint32_t i = 0; i < 3; ++i)
            s.m_Scale[i] = Measure(at + 16 + 4 * i);
    }
    void Filter(uint32_t at, STextureFilter& f) const
    {
        f.type = I(at);
        f.count = I(at + 4);
        // The filter's parameters are floats in both versions, so they are read with F and not
        // with Measure.
        f.a = F(at + 8);
        f.b = F(at + 12);
    }
    void ColorMap(uint32_t at, STextureColorMap& c) const
    {
        c.mode = I(at);
        c.colorSpace = I(at + 4);
        for (uint32_t i = 0; i < 3; ++i)
            c.colors[i] = U(at + 8 + 4 * i);
    }
    // The function references stay: they are bound again by the update after reading.
    void NoiseRecord(uint32_t at, STextureNoise& r) const
    {
        for (uint32_t i = 0; i < 3; ++i)
            for (uint32_t j = 0; j < 3; ++j)
                r.m_Matrix[i][j] = D(at + 24 * i + 8 * j);
        // The nine doubles end at 72; the 8 bytes from 72 to 80 are the place of the function
        // references and are skipped.
        r.m_Octaves = I(at + 80);
        r.m_Dimension = I(at + 84);
    }
    void Component(uint32_t at, CTextureComponent& c) const
    {
        c.outputMask = U(at);
        c.gradientFlag = U(at + 4);
        c.noiseCode = I(at + 8);
        c.angle[0] = Measure(at + 12);
        c.angle[1] = Measure(at + 16);
        for (uint32_t i = 0; i < 3; ++i)
            c.scale[i] = Measure(at + 20 + 4 * i);
        NoiseSettings(at + 32, c.phase);
        Filter(at + 60, c.filter);
        ColorMap(at + 76, c.colorMap);
        NoiseRecord(at + 96, c.noiseRecord);
        NoiseRecord(at + 184, c.phaseRecord);
    }
    // Everything after the version word up to the spare words.
    void Settings(C3dTexture::SData& d) const
    {
        d.count = I(0);
        d.outputFlags = U(4);
        d.blendMode2 = I(8);
        d.blendMode3 = I(12);
        NoiseSettings(16, d.turbulence);
        Filter(44, d.filter);
        ColorMap(60, d.colorMap);
        // Component 3, for example, starts at 80 + 272 * 2 = 624.
        for (uint32_t i = 0; i < 3; ++i)
            Component(kAtComponents + C3dTexture::kStoredComponentSize * i, d.components[i]);
        d.result.color = U(kAtResult);
        for (uint32_t i = 0; i < 3; ++i)
            d.result.vector[i] = D(kAtResult + 4 + 8 * i);
        d.result.value = D(kAtResult + 28);
        NoiseRecord(kAtTurbulenceRecord, d.turbulenceRecord);
        uint32_t at = kAtMixKinds;
        // Each array holds one word for component 2 and one for component 3. Three pairs move the
        // position from 1020 to 1044, and the nine words read after the loop end at 1080, the size
        // of the stored settings.
        for (int32_t* pair : {d.colorMix, d.vectorMix, d.valueMix}) {
            pair[0] = I(at);
            pair[1] = I(at + 4);
            at += 8;
        }
        d.combinedMask = U(at);
        d.colorConversion = I(at + 4);
        d.gradientRequest = Raw(at + 8);
        d.transformWord = Raw(at + 12);
        for (uint32_t i = 0; i < 5; ++i)
            d.spare[i] = U(at + 16 + 4 * i);
    }
};

// A fresh number that no settings entry of the environment has.
int32_t FreeSettingsNumber(CResourceEnv* env)
{
    CResRef reference(kSettingsResType, C3dBase::CountedIdentity());
    CResEntry entry;
    // A counted identity may already belong to an entry of this environment, so further ones are
    // drawn until the lookup fails.
    while (env->GetResEntry(reference, entry))
        reference.SetIdentity(C3dBase::CountedIdentity());
    return reference.Identity();
}

// The older packed record's numbers, native byte order.
int32_t Old8(const uint8_t* at)
{
    // The sign is extended: byte 0xFF becomes -1, and 0xFFFFFFFF where the caller casts to
    // uint32_t.
    return int8_t(at[0]);
}

int32_t Old16(const uint8_t* at)
{
    int16_t v = 0;
    // Copied bytewise because fields of the packed record need not be aligned. The first
    // component's colours, for example, start at 42 + 38 + 2 = 82.
    std::memcpy(&v, at, 2);
    return v;
}

uint32_t Old32(const uint8_t* at)
{
    uint32_t v = 0;
    std::memcpy(&v, at, 4);
    return v;
}

float OldMeasure(const uint8_t* at)
{
    return float(Old16(at));
}

// Reads 10 filter bytes (two one-byte numbers, two floats) and 14 map bytes (two one-byte numbers,
// three colours). The floats are taken over as bit patterns, unlike the 16-bit integers that
// OldMeasure converts.
void OldFilterAndMap(const uint8_t* filter, const uint8_t* map, STextureFilter& f, STextureColorMap& c)
{
    f.type = Old8(filter);
    f.count = Old8(filter + 1);
    f.a = std::bit_cast<float>(Old32(filter + 2));
    f.b = std::bit_cast<float>(Old32(filter + 6));
    c.mode = Old8(map);
    c.colorSpace = Old8(map + 1);
    for (int i = 0; i < 3; ++i)
        c.colors[i] = Old32(map + 2 + 4 * i);
}

// A packed component is 52 bytes: 28 bytes of numbers, then 10 of filter and 14 of colour map. It
// carries no noise records, so those of the target stay until the components are updated.
void OldComponent(const uint8_t* at, CTextureComponent& c)
{
    c.outputMask = uint32_t(Old8(at));
    c.gradientFlag = uint32_t(Old8(at + 1));
    c.noiseCode = Old16(at + 2);
    c.angle[0] = OldMeasure(at + 4);
    c.angle[1] = OldMeasure(at + 6);
    for (int i = 0; i < 3; ++i)
        c.scale[i] = OldMeasure(at + 8 + 2 * i);
    c.phase.m_Code = Old16(at + 14);
    c.phase.m_Amount = OldMeasure(at + 16);
    c.phase.m_AngleA = OldMeasure(at + 18);
    c.phase.m_AngleB = OldMeasure(at + 20);
    for (int i = 0; i < 3; ++i)
        c.phase.m_Scale[i] = OldMeasure(at + 22 + 2 * i);
    OldFilterAndMap(at + 28, at + 38, c.filter, c.colorMap);
}

} // namespace

int32_t C3dTexture::WriteRecord(CMemBlock& block, uint32_t& offset) const
{
    // The base part goes first and moves the offset to where the texture part begins.
    if (const int32_t code = CBaseTexture::WriteRecord(block, offset); code != kErrNone)
        return code;
    // The sum is made in 64 bits, so an offset close to the 32-bit limit cannot wrap round and
    // pass the test.
    if (!block.Get() || uint64_t(offset) + kTexturePartSize > block.Size())
        return kErrBufferSize;
    auto* part = reinterpret_cast<uint8_t*>(block.Get() + offset);
    Put32(part, kStoredVersion);
    StoreSettings(m_data, part + 4);
    // This is the id of the last WriteResource or ReadRecord unless SetSubRecordId changed it, so
    // the track must be written before the record for the two to agree.
    Put32(part + kAtSubRecordId, uint32_t(m_subRecordId));
    offset += kTexturePartSize;
    return kErrNone;
}

int32_t C3dTexture::ReadRecord(CMemBlock& block, uint32_t& offset)
{
    if (const int32_t code = CBaseTexture::ReadRecord(block, offset); code != kErrNone)
        return code;
    if (!block.Get() || uint64_t(offset) + kTexturePartSize > block.Size())
        return kErrInvalidFormat;
    const bool swap = IsSwappedRecord(block);
    const auto* part = reinterpret_cast<const uint8_t*>(block.Get() + offset);
    // The version is checked before anything is stored, so a record of another version leaves
    // m_data as it was.
    const uint32_t version = Get32(part, swap);
    if (version != 1 && version != 2)
        return kErrVersion;
    // The reader starts after the version word, because all its offsets count from the component
    // count.
    const SSettingsReader reader {part + 4, swap, version == 1};
    reader.Settings(m_data);
    // Kept for ReadResource, which has to know whether the keys hold integers or floats; the keys'
    // own bytes are not asked.
    m_data.version = version;
    offset += kTexturePartSize;
    C3dTextureLink* link = nullptr;
    if (PoolCreate(link) != kErrNone)
        return kErrMemory;
    link->subRecordId = int32_t(Get32(part + kAtSubRecordId, swap));
    // The texture takes ownership of the link and drops an earlier one.
    SetTextureLink(link);
    m_subRecordId = link->subRecordId;
    // The function references were not in the record and the noise records must be bound again
    // before an evaluation. Passing true keeps the gradient flags just read.
    UpdateComponents(true);
    return kErrNone;
}

int32_t C3dTexture::WriteResource(CResourceEnv* env, CSubscriber& block)
{
    if (env == nullptr || !env->IsValid())
        return kErrNotFound;
    // Cleared first, so that a texture without keys, or a failed key write, does not keep the id
    // of an earlier save.
    m_subRecordId = 0;
    // The length is tested because the list can be shorter than five tracks; a missing or
    // differently typed track 4 gives null and counts as no keys.
    auto* timeline = Timelines().Length() > uint32_t(kTrackSettings)
        ? dynamic_cast<SettingsTimeline*>(Timelines().TimelineAt(kTrackSettings))
        : nullptr;
    if (timeline != nullptr && timeline->KeyCount() != 0) {
        CTimelineResParms parms;
        parms.timeline = timeline;
        parms.environment = env;
        parms.block = &block;
        parms.reference = CResRef(kSettingsResType, FreeSettingsNumber(env));
        const auto putSettings
            = [](uint8_t* area, const SData& value) { StoreSettings(value, area + kAreaAtSettings); };
        // The writer supplies the value area of a key, and the settings go 4 bytes into it. The
        // sizes add up as 44 + 4 + 1080 + 4 = 1132.
        if (const int32_t code = WriteKeyRecords(parms, *timeline, kKeySize, putSettings); code != kErrNone)
            return code;
        // Set only after the keys are written, and before the base call, so that a record written
        // from there on names an existing track.
        m_subRecordId = parms.reference.Identity();
    }
    return CBaseTexture::WriteResource(env, block);
}

int32_t C3dTexture::ReadResource(CSpoolSys* system, CSubscriber& block, int32_t identifier)
{
    // The base reads the element's record, which makes the link record with the settings' id.
    if (const int32_t code = CBaseTexture::ReadResource(system, block, identifier); code != kErrNone)
        return code;
    // Without a link there is no id to follow, and the texture is complete without a settings
    // track.
    if (m_textureLink == nullptr)
        return kErrNone;
    const int32_t number = m_textureLink->subRecordId;
    if (number != 0) {
        // Succeeds as well when the track already exists, in which case that timeline is filled.
        if (const int32_t code = CreateTimeline(kTrackSettings); code != kErrNone)
            return code;
        auto* timeline = dynamic_cast<SettingsTimeline*>(Timelines().TimelineAt(kTrackSettings));
        if (timeline == nullptr)
            return kErrMemory;
        CTimelineResParms parms;
        parms.timeline = timeline;
        parms.environment = system;
        parms.block = &block;
        parms.reference = CResRef(kSettingsResType, number);
        if (const int32_t code = ReadResourceBlock(system, &block, parms.reference); code != kErrNone)
            return code;
        // Taken by value from the record's version: a stored 45 is read as integer 45 and becomes
        // 45.0 in version 1, while version 2 takes the same four bytes as a float.
        const bool integers = m_data.version == 1;
        const auto getSettings = [integers](const uint8_t* area, bool swap, SData& value) {
            const SSettingsReader reader {area + kAreaAtSettings, swap, integers};
            reader.Settings(value);
        };
        if (const int32_t code = ReadKeyRecords(parms, *timeline, kKeySize, getSettings); code != kErrNone)
            return code;
    }
    // The link has served its purpose once the keys are in. The earlier error returns leave it in
    // place, and it then lives until it is replaced, DeleteLink is called or the texture is
    // destroyed.
    SetTextureLink(nullptr);
    return kErrNone;
}

void C3dTexture::SetFromOldRecord(const uint8_t (&record)[kOldRecordSize])
{
    SData& d = m_data;
    d.count = Old8(record);
    d.outputFlags = uint32_t(Old8(record + 1));
    d.blendMode2 = Old8(record + 2);
    d.blendMode3 = Old8(record + 3);
    d.turbulence.m_Code = Old16(record + 4);
    d.turbulence.m_Amount = OldMeasure(record + 6);
    d.turbulence.m_AngleA = OldMeasure(record + 8);
    d.turbulence.m_AngleB = OldMeasure(record + 10);
    for (int i = 0; i < 3; ++i)
        d.turbulence.m_Scale[i] = OldMeasure(record + 12 + 2 * i);
    OldFilterAndMap(record + 18, record + 28, d.filter, d.colorMap);
    // Components start at 42, 94 and 146; the last ends at 198, which is kOldRecordSize.
    for (int i = 0; i < 3; ++i)
        OldComponent(record + 42 + 52 * i, d.components[i]);
    // Must come last, since it derives its data from the fields above. Passing false also sets the
    // gradient flags just read to 0.
    UpdateComponents(false);
}

void C3dTexture::LoadSettings(const uint8_t* bytes, bool swap, SData& data, bool integers)
{
    const SSettingsReader reader {bytes, swap, integers};
    reader.Settings(data);
}
