// The stored form of a light: its record part after the object part, and the key resources of its
// channels.
#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/objects/lights/3dLight.h"
#include "application/scene/storage/StoredNumbers.h"
#include "application/scene/storage/TimelineKeyBlock.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResEntry.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/Subscriber.h"

#include <cstring>

namespace {

// Offsets inside the light part, version 3 (version 2 shares those up to the range).
constexpr uint32_t kAtColor = 4;
// The colour before it takes three 4-byte floats, bytes 4 to 15, so the first 8-byte double starts
// at 16.
constexpr uint32_t kAtIntensity = 16;
constexpr uint32_t kAtRadius = 24;
constexpr uint32_t kAtShadowAmbience = 32;
constexpr uint32_t kAtRange = 40;
constexpr uint32_t kAtGradientRange = 48;
constexpr uint32_t kAtGradientOffset = 56;
constexpr uint32_t kAtShadowColor = 64;
// The shadow colour ends at byte 75. WriteRecord puts nothing in bytes 76 to 111, which stay zero
// from OpenPart_.
constexpr uint32_t kAtGelTag = 112;
constexpr uint32_t kAtGelId = 116;
constexpr uint32_t kAtGradientTag = 120;
constexpr uint32_t kAtGradientId = 124;
constexpr uint32_t kAtChannelRes = 128;
// Version 1 and 2.
constexpr uint32_t kAtGelTagV1 = 40;
// In version 1 the gel reference fills bytes 40 to 47, where later versions keep the range, so the
// version must be known before anything from byte 40 on is read.
constexpr uint32_t kAtGelIdV1 = 44;
constexpr uint32_t kAtChannelResV1 = 48;
constexpr int32_t kChannelsV1 = 4;
// Version 2 has its channel numbers where version 3 keeps the gradient reference.
constexpr uint32_t kAtChannelResV2 = 120;
constexpr int32_t kChannelsV2 = 5;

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

using KeyIo = int32_t (*)(CTimelineResParms&);

} // namespace

// Checks the room for a part, clears it and writes its version, but leaves the offset for the
// caller to advance. Null means the part does not fit.
char* C3dLight::OpenPart_(CMemBlock& block, uint32_t offset, uint32_t size, uint32_t version)
{
    // The sum is made in 64 bits because it could wrap in 32: offset 4294967290 plus size 16 would
    // come out as 10 and pass the test.
    if (!block.Get() || uint64_t(offset) + size > block.Size())
        return nullptr;
    char* part = block.Get() + offset;
    std::memset(part, 0, size);
    Put32(part, version);
    return part;
}

// The block must already have room for both parts, as nothing here enlarges it. The gel, gradient
// and channel numbers must be settled too, which is why WriteResource writes those resources
// before this record.
int32_t C3dLight::WriteRecord(CMemBlock& block, uint32_t& offset) const
{
    if (const int32_t code = C3dObject::WriteRecord(block, offset); code != kErrNone)
        return code;
    char* part = OpenPart_(block, offset, kLightPartSize, kLightPartVersion);
    if (!part)
        return kErrBufferSize;
    PutColor(part + kAtColor, m_Color);
    PutD(part + kAtIntensity, m_Intensity);
    PutD(part + kAtRadius, m_Radius);
    PutD(part + kAtShadowAmbience, m_ShadowAmbience);
    PutD(part + kAtRange, m_Range);
    PutD(part + kAtGradientRange, m_GradientRange);
    PutD(part + kAtGradientOffset, m_GradientOffset);
    PutColor(part + kAtShadowColor, m_ShadowColor);
    uint32_t tag = 0;
    int32_t identifier = 0;
    GelReference_(tag, identifier);
    Put32(part + kAtGelTag, tag);
    Put32(part + kAtGelId, uint32_t(identifier));
    GradientReference_(tag, identifier);
    Put32(part + kAtGradientTag, tag);
    Put32(part + kAtGradientId, uint32_t(identifier));
    for (int32_t i = 0; i < kLightChannels; ++i)
        Put32(part + kAtChannelRes + 4 * i, uint32_t(m_ChannelRes[i]));
    offset += kLightPartSize;
    return kErrNone;
}

int32_t C3dLight::ReadRecord(CMemBlock& block, uint32_t& offset)
{
    if (const int32_t code = C3dObject::ReadRecord(block, offset); code != kErrNone)
        return code;
    const bool swap = IsSwappedRecord(block);
    // Just the version is covered by this check. The full size depends on it and is checked once
    // the version is known.
    if (uint64_t(offset) + 4 > block.Size())
        return kErrInvalidFormat;
    const char* part = block.Get() + offset;
    const uint32_t version = Get32(part, swap);
    if (version < 1 || version > kLightPartVersion)
        return kErrVersion;
    // Versions 2 and 3 take the same space and differ in how they use it.
    const uint32_t partSize = version == 1 ? kLightPartSizeV1 : kLightPartSize;
    if (uint64_t(offset) + partSize > block.Size())
        return kErrInvalidFormat;
    // The link is created before any light field is assigned, so running out of memory leaves the
    // light's own values as they were.
    C3dLightLink* link = nullptr;
    if (PoolCreate(link) != kErrNone)
        return kErrMemory;

    m_Color = GetColor(part + kAtColor, swap);
    m_Intensity = GetD(part + kAtIntensity, swap);
    m_Radius = GetD(part + kAtRadius, swap);
    m_ShadowAmbience = GetD(part + kAtShadowAmbience, swap);
    uint32_t atRes = kAtChannelRes;
    int32_t stored = kLightChannels;
    if (version == 1) {
        link->gelTag = Get32(part + kAtGelTagV1, swap);
        link->gelId = int32_t(Get32(part + kAtGelIdV1, swap));
        atRes = kAtChannelResV1;
        stored = kChannelsV1;
    } else {
        m_Range = GetD(part + kAtRange, swap);
        link->gelTag = Get32(part + kAtGelTag, swap);
        link->gelId = int32_t(Get32(part + kAtGelId, swap));
        if (version == 2) {
            atRes = kAtChannelResV2;
            stored = kChannelsV2;
        } else {
            m_GradientRange = GetD(part + kAtGradientRange, swap);
            m_GradientOffset = GetD(part + kAtGradientOffset, swap);
            m_ShadowColor = GetColor(part + kAtShadowColor, swap);
            link->gradientTag = Get32(part + kAtGradientTag, swap);
            link->gradientId = int32_t(Get32(part + kAtGradientId, swap));
        }
    }
    // Channels an older version did not store get 0, which ReadChannelKeys_ takes as no keys. In
    // version 1, index 3 is read at 48 + 12 = 60, and any index from 4 on gets 0.
    for (int32_t i = 0; i < kLightChannels; ++i)
        link->channelRes[i] = i < stored ? int32_t(Get32(part + atRes + 4 * i, swap)) : 0;

    // Older lights with a material projected it.
    const auto* objectLink = dynamic_cast<const C3dObjectLink*>(Link());
    if (version < 3 && objectLink && objectLink->materialTag != 0)
        SetFlags2(kLightGel, true);
    // Without this flag the stored radius does not count: the value read above is replaced by 0,
    // and the flag is set so that the radius counts from now on.
    if ((Flags3() & kRadiusValid) == 0) {
        m_Radius = 0;
        SetFlags3(kRadiusValid, true);
    }
    offset += partSize;
    // A link left from an earlier read is replaced. The new one stays until ReadResource has
    // loaded what it refers to.
    delete m_Link;
    m_Link = link;
    // The numbers are kept in the light as well, because RemoveResource needs them after m_Link is
    // gone.
    for (int32_t i = 0; i < kLightChannels; ++i)
        m_ChannelRes[i] = link->channelRes[i];
    PushChannelValues_();
    return kErrNone;
}

int32_t C3dLight::WriteChannelKeys_(
    CResourceEnv* env, CSubscriber& block, const SChannel& channel, int32_t& number)
{
    // Zero is the stored sign for a channel without keys, and it also stays when the writer below
    // fails.
    number = 0;
    z3dCTimelineBase* timeline = Timelines().TimelineAt(channel.channel);
    if (!timeline || timeline->KeyCount() == 0)
        return kErrNone;
    // Start from a number no other timeline of the save starts from and step to a free one.
    CTimelineResParms parms;
    parms.timeline = timeline;
    parms.environment = env;
    parms.block = &block;
    parms.reference = CResRef(channel.resType, C3dBase::CountedIdentity());
    CResEntry entry;
    while (env->GetResEntry(parms.reference, entry)) {
        // The step is unsigned so that it can wrap: after 2147483647 the numbers go on from the
        // lowest negative one up to -1, whose successor 0 is replaced by 1 because 0 means no
        // keys.
        const auto next = int32_t(uint32_t(parms.reference.Identity()) + 1);
        parms.reference.SetIdentity(next != 0 ? next : 1);
    }
    // Indexed by the channel's kind, so the order must follow EValue and match kReaders in
    // ReadChannelKeys_; otherwise keys would be stored or read in the wrong size.
    static constexpr KeyIo kWriters[] = {WriteKeys48, WriteKeys52, WriteKeys56, WriteKeys68};
    if (const int32_t code = kWriters[int(channel.kind)](parms); code != kErrNone)
        return code;
    number = parms.reference.Identity();
    return kErrNone;
}

int32_t C3dLight::ReadChannelKeys_(
    CSpoolSys* system, CSubscriber& block, const SChannel& channel, int32_t number)
{
    if (number == 0)
        return kErrNone;
    // The timeline has to exist before the lookup below can hand it to the reader.
    if (const int32_t code = CreateTimeline(channel.channel); code != kErrNone)
        return code;
    CTimelineResParms parms;
    parms.timeline = Timelines().TimelineAt(channel.channel);
    parms.environment = system;
    parms.block = &block;
    parms.reference = CResRef(channel.resType, number);
    static constexpr KeyIo kReaders[] = {ReadKeys48, ReadKeys52, ReadKeys56, ReadKeys68};
    return kReaders[int(channel.kind)](parms);
}

int32_t C3dLight::RemoveChannelKeys_(CSubscriber& block, const SChannel& channel, int32_t number)
{
    if (number == 0)
        return kErrNone;
    int32_t code = kErrNone;
    CResourceEnv* env
        = ResourceEnvOf(block.SystemLog() ? block.SystemLog() : block.SystemPhy(), kErrNotFound, code);
    if (!env)
        return code;
    // Unlike RemoveOwnEntry, this does not look for the entry first: a non-zero number is expected
    // to have one, and a failed removal is an error.
    return env->RemoveResEntry(CResRef(channel.resType, number)) ? kErrNone : kErrGeneric;
}

// The parts the light refers to are written first, since their final numbers go into the light's
// own record, which the base call at the end writes.
int32_t C3dLight::WriteResource(CResourceEnv* env, CSubscriber& block)
{
    if (!env || !env->IsValid())
        return kErrNotFound;
    if (const int32_t code = WriteGelAndGradient_(env, block); code != kErrNone)
        return code;
    // The function returns a reference, so the number each channel's keys were stored under lands
    // directly in m_ChannelRes, where WriteRecord picks it up.
    if (const int32_t code = WriteChannelsKeys_(env, block, kLightChannels, LightChannels_(),
            [this](int32_t i) -> int32_t& { return m_ChannelRes[i]; });
        code != kErrNone)
        return code;
    return C3dObject::WriteResource(env, block);
}

int32_t C3dLight::ReadResource(CSpoolSys* system, CSubscriber& block, int32_t identifier)
{
    m_holdLinks = true;
    const int32_t objectCode = C3dObject::ReadResource(system, block, identifier);
    m_holdLinks = false;
    if (objectCode != kErrNone)
        return objectCode;
    // No link means that nothing is waiting to be loaded.
    if (!m_Link)
        return kErrNone;
    if (const int32_t code = ReadGelAndGradient_(system, block); code != kErrNone)
        return code;
    if (const int32_t code = ReadChannelsKeys_(system, block, kLightChannels, LightChannels_(),
            [this](int32_t i) { return m_Link->channelRes[i]; });
        code != kErrNone)
        return code;
    // Dropped only after everything was loaded. After a failure above it stays, until another
    // ReadRecord replaces it.
    delete m_Link;
    m_Link = nullptr;
    return kErrNone;
}

int32_t C3dLight::ReadLightResources_(CSpoolSys* system, CSubscriber& block, int32_t identifier)
{
    m_holdLinks = true;
    // The class is named so that the call stays in this class and does not enter a derived light's
    // override.
    const int32_t code = C3dLight::ReadResource(system, block, identifier);
    m_holdLinks = false;
    return code;
}

// The light's own entry goes last, so a failure before that leaves it in place with its
// references.
int32_t C3dLight::RemoveResource(CSubscriber& block, int32_t identifier)
{
    if (const int32_t code = RemoveChannelsKeys_(
            block, kLightChannels, LightChannels_(), [this](int32_t i) { return m_ChannelRes[i]; });
        code != kErrNone)
        return code;
    if (const int32_t code = RemoveGelAndGradient_(block); code != kErrNone)
        return code;
    return C3dObject::RemoveResource(block, identifier);
}
