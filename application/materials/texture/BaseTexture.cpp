/*
 * Keeps a texture's mapping settings and their four animation tracks, and moves both to and from
 * storage. Saving runs through WriteResource, which writes each track that has keys as its own
 * entry and notes its number; WriteRecord stores the settings and those numbers in the element
 * record. Loading goes the other way: ReadRecord fills the settings and leaves the numbers in a
 * link object, and ReadResource uses that link to create and fill the timelines, then deletes it.
 * Timelines hold pointers to this object's fields, so CreateTimeline and BindTimelines must aim
 * them at the object that owns them.
 */
#include "application/materials/texture/BaseTexture.h"

#include "application/animation/engine/z3dCAccelEngine.h"
#include "application/animation/engine/z3dCLerpEvalT.h"
#include "application/animation/engine/z3dCSlerpEvalT.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/elements/TimelineDescriptions.h"
#include "application/scene/storage/ResourceBlock.h"
#include "application/scene/storage/StoredNumbers.h"
#include "application/scene/storage/TimelineKeyRecords.h"
#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/Random.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResEntry.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/Subscriber.h"

#include <cmath>
#include <cstring>
#include <ostream>

template class z3dCTimelineT<CBaseTexture::MappingKey, CBaseTexture::STextureMapping>;

// Indexed by track number, so the order must match kTrackMapping to kTrackRotation. The strings
// are stored as resource types; changing one would leave tracks already saved under it unfound.
const char* const CBaseTexture::kTrackResTypes[kTrackCount]
    = {"Btx_eMapping", "Btx_eTrnScale", "Btx_eTrnOffset", "Btx_eTrnRot"};

namespace {

using VectorLerp = z3dCLerpEvalT<z3dCKeyframeT<z3dC3VctL>, z3dC3VctL>;

// Offsets inside the texture part.
constexpr uint32_t kAtKind = 4;
constexpr uint32_t kAtFlags = 8;
// Scale and offset take three doubles each and rotation four, so 12 + 24 = 36, 36 + 24 = 60 and 60
// + 32 = 92. The four track numbers end at 108 and the float at 112, which leaves 124 of the 236
// bytes unused.
constexpr uint32_t kAtScale = 12;
constexpr uint32_t kAtOffset = 36;
constexpr uint32_t kAtRotation = 60;
constexpr uint32_t kAtTrackNumbers = 92;
constexpr uint32_t kAtReserved = 108;

// A stored mapping key's value area, after the 44-byte key head: the kind, then the flags.
void PutMapping(uint8_t* area, const CBaseTexture::STextureMapping& value)
{
    Put32(area, value.kind);
    Put32(area + 4, value.flags);
}
void GetMapping(const uint8_t* area, bool swap, CBaseTexture::STextureMapping& value)
{
    value.kind = Get32(area, swap);
    value.flags = Get32(area + 4, swap);
}

constexpr double kDefaultScale = 0.51;

void PutVector(char* at, const z3dC3VctL& v)
{
    PutD(at, v.x);
    PutD(at + 8, v.y);
    PutD(at + 16, v.z);
}
void GetVector(const char* at, bool swap, z3dC3VctL& v)
{
    v.x = GetD(at, swap);
    v.y = GetD(at + 8, swap);
    v.z = GetD(at + 16, swap);
}

// A fresh number no entry of type has, from the process-wide counter.
int32_t FreeTrackNumber(CResourceEnv* env, const char* type)
{
    CResRef reference(type, C3dBase::CountedIdentity());
    CResEntry entry;
    // The lookup serves only as a test: a number already in use for this type is dropped and the
    // next one tried, so a new track does not take over an existing entry.
    while (env->GetResEntry(reference, entry))
        reference.SetIdentity(C3dBase::CountedIdentity());
    return reference.Identity();
}

} // namespace

CBaseTexture::~CBaseTexture()
{
    CBaseTexture::DeleteLink();
}

int32_t CBaseTexture::CopyTo(C3dBase& other) const
{
    // The cast comes before the base copy, so a target that is no texture is refused unchanged.
    // The link and the track numbers are not copied here, since they belong to this object's own
    // load or save.
    auto* texture = dynamic_cast<CBaseTexture*>(&other);
    if (texture == nullptr)
        return kErrParam;
    if (const int32_t code = C3dAnimBase::CopyTo(other); code != kErrNone)
        return code;
    texture->m_scale = m_scale;
    texture->m_offset = m_offset;
    texture->m_rotation = m_rotation;
    texture->m_reserved = m_reserved;
    texture->m_mapping = m_mapping;
    return kErrNone;
}

void CBaseTexture::SetDefaults()
{
    C3dAnimBase::SetDefaults();
    m_mapping = STextureMapping {kMapWorld, 0};
    m_scale = z3dC3VctL {kDefaultScale, kDefaultScale, kDefaultScale};
    m_offset = z3dC3VctL {0, 0, 0};
    m_rotation = z3dCQuatL();
    m_reserved = 0;
}

void CBaseTexture::DeleteLink()
{
    delete m_link;
    m_link = nullptr;
}

int32_t CBaseTexture::WriteRecord(CMemBlock& block, uint32_t& offset) const
{
    if (const int32_t code = C3dAnimBase::WriteRecord(block, offset); code != kErrNone)
        return code;
    // The sum is made in 64 bits because a 32-bit one could wrap and pass the test: offset
    // 4294967280 plus 236 would come out as 220. The test stands before the first write, so a
    // short block gets no part of the texture data.
    if (!block.Get() || uint64_t(offset) + kRecordPartSize > block.Size())
        return kErrBufferSize;
    char* part = block.Get() + offset;
    // Clearing the whole part first gives the unused tail defined zero bytes instead of whatever
    // the buffer held.
    std::memset(part, 0, kRecordPartSize);
    Put32(part, kRecordPartVersion);
    Put32(part + kAtKind, m_mapping.kind);
    Put32(part + kAtFlags, m_mapping.flags);
    PutVector(part + kAtScale, m_scale);
    PutVector(part + kAtOffset, m_offset);
    PutD(part + kAtRotation, m_rotation.x);
    PutD(part + kAtRotation + 8, m_rotation.y);
    PutD(part + kAtRotation + 16, m_rotation.z);
    PutD(part + kAtRotation + 24, m_rotation.w);
    // The mapping number has a field of its own, and the loop adds the other three behind it:
    // scale at 96, offset at 100, rotation at 104. WriteResource must have run first for these to
    // name the tracks of the current save.
    Put32(part + kAtTrackNumbers, m_mappingTrackNumber);
    for (int32_t t = kTrackScale; t < kTrackCount; ++t)
        Put32(part + kAtTrackNumbers + 4 * t, m_trackNumbers[t]);
    PutF(part + kAtReserved, m_reserved);
    offset += kRecordPartSize;
    return kErrNone;
}

int32_t CBaseTexture::ReadRecord(CMemBlock& block, uint32_t& offset)
{
    if (const int32_t code = C3dAnimBase::ReadRecord(block, offset); code != kErrNone)
        return code;
    if (!block.Get() || uint64_t(offset) + kRecordPartSize > block.Size())
        return kErrInvalidFormat;
    const bool swap = IsSwappedRecord(block);
    const char* part = block.Get() + offset;
    m_mapping.kind = Get32(part + kAtKind, swap);
    m_mapping.flags = Get32(part + kAtFlags, swap);
    GetVector(part + kAtScale, swap, m_scale);
    GetVector(part + kAtOffset, swap, m_offset);
    double rotation[4];
    // Copied out as bytes because offset 60 is no multiple of 8, so the doubles in the block may
    // be unaligned. The stored order is x, y, z, w.
    std::memcpy(rotation, part + kAtRotation, sizeof rotation);
    if (swap)
        SwapFourDoubles(rotation);
    m_rotation.x = rotation[0];
    m_rotation.y = rotation[1];
    m_rotation.z = rotation[2];
    m_rotation.w = rotation[3];
    m_reserved = GetF(part + kAtReserved, swap);
    offset += kRecordPartSize;
    // A second read replaces the link of the first one. The qualified call frees just the link of
    // this class and does not reach a derived override, which may handle a link of its own.
    CBaseTexture::DeleteLink();
    m_link = nullptr;
    if (PoolCreate(m_link) != kErrNone)
        return kErrMemory;
    for (int32_t t = 0; t < kTrackCount; ++t)
        m_link->trackNumbers[t] = Get32(part + kAtTrackNumbers + 4 * t, swap);
    // The numbers are kept twice: the link is used up by ReadResource, while these members let
    // WriteRecord store the same numbers again.
    m_mappingTrackNumber = m_link->trackNumbers[kTrackMapping];
    for (int32_t t = 0; t < kTrackCount; ++t)
        m_trackNumbers[t] = m_link->trackNumbers[t];
    return kErrNone;
}

int32_t CBaseTexture::WriteMappingTrack_(CResourceEnv* env, CSubscriber& block)
{
    // Cleared first, so a track without keys and a failed write both leave 0, which readers take
    // as not stored.
    m_mappingTrackNumber = 0;
    auto* timeline = dynamic_cast<MappingTimeline*>(Timelines().TimelineAt(kTrackMapping));
    if (timeline == nullptr || timeline->KeyCount() == 0)
        return kErrNone;
    CTimelineResParms parms;
    parms.timeline = timeline;
    parms.environment = env;
    parms.block = &block;
    parms.reference
        = CResRef(kTrackResTypes[kTrackMapping], FreeTrackNumber(env, kTrackResTypes[kTrackMapping]));
    if (const int32_t code = WriteKeyRecords(parms, *timeline, kMappingKeySize, PutMapping); code != kErrNone)
        return code;
    // Taken over only once the keys are written, so the record cannot name an entry whose writing
    // failed.
    m_mappingTrackNumber = uint32_t(parms.reference.Identity());
    return kErrNone;
}

int32_t CBaseTexture::WriteResource(CResourceEnv* env, CSubscriber& block)
{
    if (env == nullptr || !env->IsValid())
        return kErrNotFound;
    // Numbers from an earlier save must not survive: a track that has since lost its keys is
    // skipped below and has to be stored as 0.
    for (uint32_t& number : m_trackNumbers)
        number = 0;
    if (const int32_t code = WriteMappingTrack_(env, block); code != kErrNone)
        return code;
    m_trackNumbers[kTrackMapping] = m_mappingTrackNumber;
    for (int32_t t = kTrackScale; t < kTrackCount; ++t) {
        z3dCTimelineBase* timeline = Timelines().TimelineAt(t);
        if (timeline == nullptr || timeline->KeyCount() == 0)
            continue;
        CTimelineResParms parms;
        parms.timeline = timeline;
        parms.environment = env;
        parms.block = &block;
        parms.reference = CResRef(kTrackResTypes[t], FreeTrackNumber(env, kTrackResTypes[t]));
        // The rotation track holds quaternions and the other two hold vectors, so they need
        // different key writers. ReadResource makes the same choice, and the two must stay in
        // step.
        const int32_t code = t == kTrackRotation ? WriteKeys80(parms) : WriteKeys68(parms);
        if (code != kErrNone)
            return code;
        m_trackNumbers[t] = uint32_t(parms.reference.Identity());
    }
    // The element's own entry goes last because its record carries the track numbers, which are
    // known only after the tracks are written.
    return C3dAnimBase::WriteResource(env, block);
}

int32_t CBaseTexture::ReadMappingTrack_(CSpoolSys* system, CSubscriber& block, uint32_t number)
{
    // ReadResource creates the timeline just before this call; a missing one or one of another
    // type ends here.
    auto* timeline = dynamic_cast<MappingTimeline*>(Timelines().TimelineAt(kTrackMapping));
    if (timeline == nullptr)
        return kErrMemory;
    CTimelineResParms parms;
    parms.timeline = timeline;
    parms.environment = system;
    parms.block = &block;
    parms.reference = CResRef(kTrackResTypes[kTrackMapping], int32_t(number));
    // Loads the track's entry into the block first; ReadKeyRecords then decodes the keys from it.
    if (const int32_t code = ReadResourceBlock(system, &block, parms.reference); code != kErrNone)
        return code;
    return ReadKeyRecords(parms, *timeline, kMappingKeySize, GetMapping);
}

int32_t CBaseTexture::ReadResource(CSpoolSys* system, CSubscriber& block, int32_t identifier)
{
    if (const int32_t code = C3dAnimBase::ReadResource(system, block, identifier); code != kErrNone)
        return code;
    // Without a link no track numbers were read, so there is nothing more to load and this counts
    // as success.
    if (m_link == nullptr)
        return kErrNone;
    for (int32_t t = 0; t < kTrackCount; ++t) {
        const uint32_t number = m_link->trackNumbers[t];
        if (number == 0)
            continue;
        if (const int32_t code = CreateTimeline(t); code != kErrNone)
            return code;
        int32_t code = kErrNone;
        if (t == kTrackMapping) {
            code = ReadMappingTrack_(system, block, number);
        } else {
            CTimelineResParms parms;
            parms.timeline = Timelines().TimelineAt(t);
            parms.environment = system;
            parms.block = &block;
            parms.reference = CResRef(kTrackResTypes[t], int32_t(number));
            code = t == kTrackRotation ? ReadKeys80(parms) : ReadKeys68(parms);
        }
        // An early return keeps the link and the timelines made so far. The link is then freed by
        // the next ReadRecord or by the destructor.
        if (code != kErrNone)
            return code;
    }
    // Only the base's own link: a derived texture still needs its link to read its own entries.
    CBaseTexture::DeleteLink();
    return kErrNone;
}

int32_t CBaseTexture::CreateTimeline(int32_t track)
{
    if (const int32_t code = C3dAnimBase::CreateTimeline(track); code != kErrNone)
        return code;
    // A track that already has its timeline is left alone and reported as success, so repeated
    // calls do not replace keys.
    if (track < 0 || track >= kTrackCount || Timelines().TimelineAt(track) != nullptr)
        return kErrNone;
    switch (track) {
    case kTrackMapping: {
        MappingTimeline* timeline = nullptr;
        if (PoolCreate(timeline) != kErrNone)
            return kErrMemory;
        if (!timeline->IsValid()) {
            delete timeline;
            return kErrMemory;
        }
        timeline->SetTrack(kTrackMapping);
        timeline->SetTarget(&m_mapping);
        const int32_t code = Timelines().AddTimeline(timeline);
        // The list takes ownership only when adding succeeds; after a failure the timeline is
        // still held here and would leak.
        if (code != kErrNone)
            delete timeline;
        return code;
    }
    case kTrackScale:
        return Timelines().AddDoubleVectorTimeline(track, &m_scale, &VectorLerp::Shared());
    case kTrackOffset:
        return Timelines().AddDoubleVectorTimeline(track, &m_offset, &VectorLerp::Shared());
    // Only the rotation track gets here, since the range test above has ruled out every other
    // index.
    default:
        return Timelines().AddQuaternionTimeline(track, &m_rotation, &z3dCQuatSlerpEval::Shared());
    }
}

// Aims the existing timelines at this object's fields, so that none keeps a pointer into another
// texture. The casts give null for a missing track or one of another type, which is then passed
// over.
void CBaseTexture::BindTimelines()
{
    z3dCTimelineList& list = Timelines();
    if (auto* t = dynamic_cast<MappingTimeline*>(list.TimelineAt(kTrackMapping)))
        t->SetTarget(&m_mapping);
    if (auto* t = dynamic_cast<VectorTimeline*>(list.TimelineAt(kTrackScale)))
        t->SetTarget(&m_scale);
    if (auto* t = dynamic_cast<VectorTimeline*>(list.TimelineAt(kTrackOffset)))
        t->SetTarget(&m_offset);
    if (auto* t = dynamic_cast<QuatTimeline*>(list.TimelineAt(kTrackRotation)))
        t->SetTarget(&m_rotation);
}

int32_t CBaseTexture::TimelineName(int32_t track, CMemBlock& text)
{
    if (track < 0 || track >= kTrackCount)
        return C3dAnimBase::TimelineName(track, text);
    return TimelineDescription(kDescriptionList, uint32_t(track), text);
}

bool CBaseTexture::Equals(const CBaseTexture& other) const
{
    // Needed for more than speed: a NaN in any field compares unequal even to itself. Below,
    // values must match exactly and keys are not compared, so textures with different animation
    // can still be equal.
    if (&other == this)
        return true;
    return ClassTag() == other.ClassTag() && m_mapping == other.m_mapping && m_scale.x == other.m_scale.x
        && m_scale.y == other.m_scale.y && m_scale.z == other.m_scale.z && m_offset.x == other.m_offset.x
        && m_offset.y == other.m_offset.y && m_offset.z == other.m_offset.z
        && m_rotation.x == other.m_rotation.x && m_rotation.y == other.m_rotation.y
        && m_rotation.z == other.m_rotation.z && m_rotation.w == other.m_rotation.w;
}

// Flags 32 with kind 1 print as {kind 1, flags 0x20}. The stream is set back to decimal so that
// later numbers are not printed in hex.
void PrintTo(const CBaseTexture::STextureMapping& mapping, std::ostream* os)
{
    *os << "{kind " << mapping.kind << ", flags 0x" << std::hex << mapping.flags << std::dec << "}";
}

void SwapFourDoubles(double* first)
{
    for (int i = 0; i < 4; ++i)
        first[i] = ByteFlip_(first[i]);
}
