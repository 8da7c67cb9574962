// The stored form of a scene object: its record part and the entries of its tracks.
#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/materials/material/3dMaterial.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/storage/StoredNumbers.h"
#include "application/scene/storage/TimelineKeyBlock.h"
#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResEntry.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/Subscriber.h"

#include <bit>
#include <cstring>

// Saves an object as a fixed-layout record part, with separate entries for its material and its
// tracks that have keys, and reads them back. The record names those entries only by identity, so
// writing settles the identities before the base class writes the object. On reading, ReadRecord
// parks the stored identities in a C3dObjectLink, and ReadResource loads material and tracks from
// them and deletes the link whether or not that succeeds. The tables of types, writers, readers
// and ids all use the track number as index, so their order must agree.
const char* const C3dObject::kTrackResTypes[kTrackCount] = {
    "Obj_eUnused", "Obj_ePathT", "Obj_ePosition", "Obj_eOrient", "Obj_eScale", "Obj_eShear", "Obj_eOrigin"};

namespace {

// Offsets inside the object part.
constexpr uint32_t kAtFlags = 4;
constexpr uint32_t kAtFlags2 = 8;
constexpr uint32_t kAtMaterialTag = 12;
constexpr uint32_t kAtMaterialId = 16;
// Twelve values of 8 bytes take 96 bytes, so the matrices start at 20 and 116 and the family
// follows at 212.
constexpr uint32_t kAtOwnMatrix = 20;
constexpr uint32_t kAtOffsetMatrix = 116;
constexpr uint32_t kAtFamily = 212;
constexpr uint32_t kAtAttributes = 216;
// Seven ids of 4 bytes fill 220 up to 248.
constexpr uint32_t kAtTrackIds = 220;
constexpr uint32_t kAtPathParameter = 248;
constexpr uint32_t kAtFlags3 = 252;
// The two texts fill 256 up to 768. They and the render object are read from version 2 parts only.
constexpr uint32_t kAtTexts = 256;
constexpr uint32_t kAtRenderObject = 768;

using KeyIo = int32_t (*)(CTimelineResParms&);
// A track's writer and reader must handle the same key form, so a change here needs its
// counterpart in kTrackReaders.
constexpr KeyIo kTrackWriters[C3dObject::kTrackCount]
    = {WriteKeys48, WriteKeys48, WriteKeys92, WriteKeys80, WriteKeys68, WriteKeys68, WriteKeys92};
constexpr KeyIo kTrackReaders[C3dObject::kTrackCount]
    = {ReadKeys48, ReadKeys48, ReadKeys92, ReadKeys80, ReadKeys68, ReadKeys68, ReadKeys92};

// Copies bytes because the matrix offsets, 20 and 116, are not multiples of 8 and a direct store
// of a double could be misaligned.
void PutMatrix(char* at, const C34Matrix& matrix)
{
    for (int i = 0; i < 12; ++i)
        std::memcpy(at + 8 * i, &matrix.m[i], 8);
}
void GetMatrix(const char* at, bool swap, C34Matrix& matrix)
{
    for (int i = 0; i < 12; ++i) {
        std::memcpy(&matrix.m[i], at + 8 * i, 8);
        if (swap)
            matrix.m[i] = ByteFlip_(matrix.m[i]);
    }
}

// 255 characters at most and a terminator; the rest of the field is zero.
void PutText(char* at, const char* text)
{
    std::memset(at, 0, C3dObject::kTextSize);
    std::memcpy(at, text, strnlen(text, C3dObject::kTextSize - 1));
}
// The scan stops at 255 characters, so a stored field without a terminator is cut and not overrun.
void GetText(const char* at, char* text)
{
    const size_t n = strnlen(at, C3dObject::kTextSize - 1);
    std::memcpy(text, at, n);
    text[n] = '\0';
}

} // namespace

// Appends this class's part behind the base part and moves the offset past it only once the part
// is complete.
int32_t C3dObject::WriteRecord(CMemBlock& block, uint32_t& offset) const
{
    if (const int32_t code = C3dBase::WriteRecord(block, offset); code != kErrNone)
        return code;
    // The sum is formed in 64 bits, since a 32-bit one could wrap round and pass the test.
    if (!block.Get() || uint64_t(offset) + kRecordPartSize > block.Size())
        return kErrBufferSize;
    char* part = block.Get() + offset;
    // Clearing the whole part first leaves no old memory content in bytes that nothing below
    // fills.
    std::memset(part, 0, kRecordPartSize);
    Put32(part, kRecordPartVersion);
    Put32(part + kAtFlags, m_flags);
    Put32(part + kAtFlags2, m_flags2);
    Put32(part + kAtMaterialTag, m_material != nullptr ? m_material->ClassTag() : 0);
    Put32(part + kAtMaterialId, m_material != nullptr ? uint32_t(m_material->ResourceId()) : 0);
    PutMatrix(part + kAtOwnMatrix, m_placement.OwnMatrix());
    PutMatrix(part + kAtOffsetMatrix, m_placement.OffsetMatrix());
    Put32(part + kAtFamily, uint32_t(m_family));
    Put32(part + kAtAttributes, m_attributes);
    for (int32_t t = 0; t < kTrackCount; ++t)
        Put32(part + kAtTrackIds + 4 * t, uint32_t(m_trackIds[t]));
    // The float is stored by its bit pattern, so it returns exactly and can be byte-swapped like
    // the integers.
    Put32(part + kAtPathParameter, std::bit_cast<uint32_t>(m_pathParameter));
    Put32(part + kAtFlags3, m_flags3);
    PutText(part + kAtTexts, m_texts[0]);
    PutText(part + kAtTexts + kTextSize, m_texts[1]);
    Put32(part + kAtRenderObject, uint32_t(m_renderObject));
    offset += kRecordPartSize;
    return kErrNone;
}

// Restores the fields and leaves the material and track identities in the link for ReadResource,
// which loads the entries themselves.
int32_t C3dObject::ReadRecord(CMemBlock& block, uint32_t& offset)
{
    if (const int32_t code = C3dBase::ReadRecord(block, offset); code != kErrNone)
        return code;
    const bool swap = IsSwappedRecord(block);
    // Four bytes are enough to read the version, and the version then decides how large the rest
    // must be.
    if (uint64_t(offset) + 4 > block.Size())
        return kErrInvalidFormat;
    const char* part = block.Get() + offset;
    const uint32_t version = Get32(part, swap);
    if (version != 1 && version != 2)
        return kErrVersion;
    const uint32_t partSize = version == 1 ? kRecordPartSizeV1 : kRecordPartSize;
    if (uint64_t(offset) + partSize > block.Size())
        return kErrInvalidFormat;
    if (NewLink() != kErrNone)
        return kErrMemory;
    auto* link = static_cast<C3dObjectLink*>(m_link);

    m_flags = Get32(part + kAtFlags, swap);
    m_flags2 = Get32(part + kAtFlags2, swap);
    link->materialTag = Get32(part + kAtMaterialTag, swap);
    link->materialId = int32_t(Get32(part + kAtMaterialId, swap));
    GetMatrix(part + kAtOwnMatrix, swap, m_placement.OwnMatrix());
    GetMatrix(part + kAtOffsetMatrix, swap, m_placement.OffsetMatrix());
    m_family = int32_t(Get32(part + kAtFamily, swap));
    m_attributes = Get32(part + kAtAttributes, swap);
    for (int32_t t = 0; t < kTrackCount; ++t) {
        m_trackIds[t] = int32_t(Get32(part + kAtTrackIds + 4 * t, swap));
        // A second copy goes to the link, which is what ReadTrackTimelines goes by when it looks
        // up the entries.
        link->trackIds[t] = m_trackIds[t];
    }
    m_pathParameter = std::bit_cast<float>(Get32(part + kAtPathParameter, swap));
    m_flags3 = Get32(part + kAtFlags3, swap);
    // A version 1 part ends before these fields, so the texts and the render object keep the
    // values they already had.
    if (version == 2) {
        GetText(part + kAtTexts, m_texts[0]);
        GetText(part + kAtTexts + kTextSize, m_texts[1]);
        m_renderObject = int32_t(Get32(part + kAtRenderObject, swap));
    }
    offset += partSize;

    // The stored flags have just replaced the current ones, so the stale marks are set again to
    // have both boxes worked out from the new matrices.
    m_flags |= kWorldBoxStale | kFrameBoxStale;
    // The matrices were filled through references, so their components must be brought into line
    // with them.
    m_placement.UpdateOffsetComps();
    m_placement.UpdateOwnComps();
    PushTrackValues_();
    return kErrNone;
}

// Writes one entry for each track that has keys and notes its identity in m_trackIds. The first
// failure ends the run, and tracks not reached keep their former ids.
int32_t C3dObject::WriteTrackTimelines(CResourceEnv* env, CSubscriber& block)
{
    for (int32_t t = 0; t < kTrackCount; ++t) {
        // Zero stands for a track without an entry; reading and removing both skip it.
        m_trackIds[t] = 0;
        z3dCTimelineBase* timeline = Timelines().TimelineAt(t);
        if (!timeline || timeline->KeyCount() == 0)
            continue;
        // A fresh number that no entry of the track's type has.
        CTimelineResParms parms;
        parms.timeline = timeline;
        parms.environment = env;
        parms.block = &block;
        parms.reference = FreshReference_(env, kTrackResTypes[t]);
        if (const int32_t code = kTrackWriters[t](parms); code != kErrNone)
            return code;
        m_trackIds[t] = parms.reference.Identity();
    }
    return kErrNone;
}

// Creates and fills a timeline for each nonzero id in the link. Without a link there is nothing to
// load and the result is success.
int32_t C3dObject::ReadTrackTimelines(CResourceEnv* env, CSubscriber& block)
{
    int32_t code = kErrNone;
    const auto* link = dynamic_cast<const C3dObjectLink*>(m_link);
    for (int32_t t = 0; t < kTrackCount && link && code == kErrNone; ++t) {
        if (link->trackIds[t] == 0)
            continue;
        if ((code = CreateTimeline(t)) != kErrNone)
            break;
        z3dCTimelineBase* timeline = Timelines().TimelineAt(t);
        if (!timeline) {
            m_trackIds[t] = 0;
            continue;
        }
        CTimelineResParms parms;
        parms.timeline = timeline;
        parms.environment = env;
        parms.block = &block;
        parms.reference = CResRef(kTrackResTypes[t], link->trackIds[t]);
        code = kTrackReaders[t](parms);
    }
    // Reached after an error as well, because the loop ends without returning; the link has no use
    // after this point.
    DeleteLink();
    return code;
}

// The material and the tracks go first because they receive new identities here, and WriteRecord
// stores those identities.
int32_t C3dObject::WriteResource(CResourceEnv* env, CSubscriber& block)
{
    if (!env || !env->IsValid())
        return kErrNotFound;
    // A material of an object system is written by that system.
    if (m_material != nullptr && m_material->System() == nullptr) {
        CResEntry entry;
        m_material->RenewResourceId();
        // A renewed id may already belong to an entry of the same type, so it is renewed until the
        // lookup finds nothing.
        while (env->GetResEntry(CResRef(m_material->ResTypeName(), m_material->ResourceId()), entry))
            m_material->RenewResourceId();
        if (const int32_t code = m_material->WriteResource(env, block); code != kErrNone)
            return code;
    }
    if (const int32_t code = WriteTrackTimelines(env, block); code != kErrNone)
        return code;
    return C3dBase::WriteResource(env, block);
}

// Each early return deletes the link that ReadRecord made; the last step leaves that to
// ReadTrackTimelines.
int32_t C3dObject::ReadResource(CSpoolSys* system, CSubscriber& block, int32_t identifier)
{
    if (const int32_t code = C3dBase::ReadResource(system, block, identifier); code != kErrNone) {
        DeleteLink();
        return code;
    }
    int32_t code = kErrNone;
    CResourceEnv* env = ResourceEnvOf(system, kErrNotFound, code);
    if (!env) {
        DeleteLink();
        return code;
    }
    const auto* link = static_cast<const C3dObjectLink*>(m_link);
    // WriteRecord stores a zero tag for an object without a material, so nothing is created in
    // that case.
    if (link != nullptr && link->materialTag != 0) {
        C3dMaterial* material = C3dMaterial::CreateDefault();
        if (material == nullptr) {
            DeleteLink();
            return kErrMemory;
        }
        SetMaterial(material);
        if (const int32_t materialCode = material->ReadResource(system, block, link->materialId);
            materialCode != kErrNone) {
            DeleteLink();
            return materialCode;
        }
    }
    return ReadTrackTimelines(env, block);
}

// Draws counted identities until one is free for this type. The same number may still be in use
// under another type, since the lookup takes both.
CResRef C3dObject::FreshReference_(CResourceEnv* env, const char* type)
{
    CResRef reference(type, C3dBase::CountedIdentity());
    CResEntry entry;
    while (env->GetResEntry(reference, entry))
        reference.SetIdentity(C3dBase::CountedIdentity());
    return reference;
}

// Removes the entries named by two parallel arrays. It stops at the first entry that cannot be
// removed, and those before it are already gone by then.
int32_t C3dObject::RemoveEntries_(
    CSubscriber& block, const char* const* types, const int32_t* ids, int32_t count)
{
    int32_t code = kErrNone;
    // The block's SystemLog is preferred, and SystemPhy is used only when there is none.
    CResourceEnv* env
        = ResourceEnvOf(block.SystemLog() ? block.SystemLog() : block.SystemPhy(), kErrNotFound, code);
    if (!env)
        return code;
    for (int32_t i = 0; i < count; ++i)
        if (ids[i] != 0 && !env->RemoveResEntry(CResRef(types[i], ids[i])))
            return kErrGeneric;
    return kErrNone;
}

// Removes the dependent entries before the object's own, so a failure on the way leaves the
// object's entry, which names them, in place.
int32_t C3dObject::RemoveResource(CSubscriber& block, int32_t identifier)
{
    // The material was read under the identity the object's record named.
    if (m_material != nullptr)
        if (const int32_t code = m_material->RemoveResource(block, m_material->ResourceId());
            code != kErrNone)
            return code;
    if (const int32_t code = RemoveEntries_(block, kTrackResTypes, m_trackIds, kTrackCount); code != kErrNone)
        return code;
    return C3dBase::RemoveResource(block, identifier);
}
