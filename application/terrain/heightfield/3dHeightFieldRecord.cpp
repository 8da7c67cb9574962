// The stored form of a terrain: its 260-byte part after the object part with the elevations raw or
// run-pair coded, the key resources of its five channels, its texture, and the oldest format's record.
#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/animation/engine/z3dCTimelineList.h"
#include "application/materials/texture/3dTexture.h"
#include "application/scene/storage/StoredNumbers.h"
#include "application/scene/storage/TimelineKeyBlock.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "application/terrain/heightfield/HeightFieldCoding.h"
#include "application/terrain/heightfield/HeightFieldKeyData.h"
#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/Diagnostics.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Holder.h"
#include "framework/spool/ResEntry.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolMem.h"
#include "framework/spool/Subscriber.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Offsets inside the terrain part.
constexpr uint32_t kAtOrder = 0;
// The box takes six doubles, min at 8 to 31 and max at 32 to 55, so the next field starts at 56.
// These offsets are the stored layout: ReadRecord and WriteRecord share them, and moving one makes
// existing records unreadable.
constexpr uint32_t kAtBox = 8;
constexpr uint32_t kAtBoxExtra = 56;
constexpr uint32_t kAtClipMin = 80;
constexpr uint32_t kAtClipMax = 88;
constexpr uint32_t kAtGridSize = 96;
constexpr uint32_t kAtSymmetric = 100;
constexpr uint32_t kAtCoding = 104;
constexpr uint32_t kAtCodedCount = 108;
// Five 32-bit numbers, one for each channel, fill bytes 112 to 131; a sixth channel would run into
// the closed sides at 132.
constexpr uint32_t kAtChannelRes = 112;
constexpr uint32_t kAtClosedSides = 132;
constexpr uint32_t kAtSideMask = 136;
constexpr uint32_t kAtFlat = 140;
constexpr uint32_t kAtTexture = 144;

void PutVector(char* at, const C3dVector& v)
{
    PutD(at, v.x);
    PutD(at + 8, v.y);
    PutD(at + 16, v.z);
}

C3dVector GetVector(const char* at, bool swap)
{
    return {GetD(at, swap), GetD(at + 8, swap), GetD(at + 16, swap)};
}

using KeyIo = int32_t (*)(CTimelineResParms&);

} // namespace

// Indexed by channel, like m_ChannelRes, with channel i standing for track kTrackGradientShift +
// i. A changed order would look up stored keys under another channel's type.
const char* const C3dHeightField::kChannelResTypes[kTerrainChannels]
    = {"HF_eGradShift", "HF_eHFMem", "HF_eGradient", "HF_eClipMin", "HF_eClipMax"};

// The link carries the channel numbers from ReadRecord to ReadResource. ReadResource raises
// m_holdLinks while the object part is read, so that a call from there does not drop the numbers
// before the channels are loaded; the base class's own link is released either way.
void C3dHeightField::DeleteLink()
{
    if (!m_holdLinks) {
        delete m_Link;
        m_Link = nullptr;
    }
    C3dObject::DeleteLink();
}

// Packs the elevations into a scratch buffer just to learn their coded length, then counts the
// shorter of the two forms. A side of 129 gives 129 * 129 * 2 = 33282 raw bytes, which is also the
// size reported if the map cannot be held.
uint32_t C3dHeightField::RecordSize() const
{
    const uint64_t n = uint64_t(std::max(GridSize(), 0));
    const uint64_t raw = n * n * 2;
    // The record's block is sized once, before writing (a held spool block cannot shrink), so the
    // size already counts the run-pair coding when it saves space.
    uint64_t data = raw;
    std::vector<uint8_t> coded;
    CMemHolder hold(*this);
    if (hold.IsHeld() && raw != 0) {
        coded.resize(size_t(raw) + 4);
        uint32_t count = 0;
        PackRuns16(m_Elevations, coded.data(), uint32_t(raw), count);
        data = std::min<uint64_t>(count, raw);
    }
    return uint32_t(C3dObject::RecordSize() + kPartSize + data);
}

// Gives the number to put in the record for a channel, 0 meaning that no key resource belongs to
// it.
int32_t C3dHeightField::StoredChannelNumber_(int32_t channel) const
{
    // A colour-table channel is stored only with a table to animate.
    if (channel == kTrackGradient - kTrackGradientShift
        && (Timelines().TimelineAt(kTrackGradient) == nullptr || !HasColorTable()))
        return 0;
    return m_ChannelRes[channel];
}

// Appends the terrain part and the elevations after the object part. The channel numbers must be
// settled beforehand, which WriteResource does before it calls the base class.
int32_t C3dHeightField::WriteRecord(CMemBlock& block, uint32_t& offset) const
{
    if (const int32_t code = C3dObject::WriteRecord(block, offset); code != kErrNone)
        return code;
    const int32_t n = GridSize();
    const uint64_t raw = uint64_t(std::max(n, 0)) * uint64_t(std::max(n, 0)) * 2;
    // Room for the data as RecordSize counted it.
    const uint64_t room = RecordSize() - C3dObject::RecordSize() - kPartSize;
    // The offset is compared with the size first, because the unsigned subtraction after it would
    // wrap for an offset past the end.
    if (!block.Get() || offset > block.Size() || block.Size() - offset < kPartSize + room)
        return kErrBufferSize;
    char* part = block.Get() + offset;
    // Fields that are skipped below rely on these zeros: the texture number when there is no
    // texture, and the coding and coded count when the elevations go out raw.
    std::memset(part, 0, kPartSize);
    // ReadRecord reads this mark unswapped and takes any value but 1 as the sign that the other
    // numbers need their bytes reversed.
    Put32(part + kAtOrder, 1);
    PutVector(part + kAtBox, m_LocalBox.min);
    PutVector(part + kAtBox + 24, m_LocalBox.max);
    PutVector(part + kAtBoxExtra, m_BoxExtra);
    PutD(part + kAtClipMin, m_ClipMin);
    PutD(part + kAtClipMax, m_ClipMax);
    Put32(part + kAtGridSize, uint32_t(n));
    Put32(part + kAtSymmetric, uint32_t(m_Symmetric));
    for (int32_t i = 0; i < kTerrainChannels; ++i)
        Put32(part + kAtChannelRes + 4 * i, uint32_t(StoredChannelNumber_(i)));
    Put32(part + kAtClosedSides, m_ClosedSides);
    Put32(part + kAtSideMask, m_SideMask);
    Put32(part + kAtFlat, m_Smooth ? 0 : 1);
    if (m_Texture != nullptr) {
        // A stored 0 means no texture, so a texture still without a number gets one before it is
        // written.
        if (m_Texture->ResourceId() == 0)
            m_Texture->RenewResourceId();
        Put32(part + kAtTexture, uint32_t(m_Texture->ResourceId()));
    }
    CMemHolder hold(*this);
    if (!hold.IsHeld())
        return hold.Error();
    offset += kPartSize;
    char* data = block.Get() + offset;
    CMemBlock coded(size_t(raw) + 4, CMemPool::Data());
    if (coded.Get() == nullptr)
        return kErrMemory;
    uint32_t count = 0;
    PackRuns16(m_Elevations, reinterpret_cast<uint8_t*>(coded.Get()), uint32_t(raw), count);
    // A tie goes raw, in step with RecordSize, and because ReadRecord accepts coded data only when
    // it is strictly shorter than the raw map.
    if (count < raw) {
        std::memcpy(data, coded.Get(), count);
        Put32(part + kAtCoding, kCodingRuns);
        Put32(part + kAtCodedCount, count);
        offset += count;
        return kErrNone;
    }
    std::memcpy(data, m_Elevations, size_t(raw));
    offset += uint32_t(raw);
    return kErrNone;
}

// Checks and decodes everything into local objects, then moves the results into the terrain's
// members in one go. Each failure before that point calls DeleteLink, so that the link of the
// object part just read does not linger.
int32_t C3dHeightField::ReadRecord(CMemBlock& block, uint32_t& offset)
{
    if (const int32_t code = C3dObject::ReadRecord(block, offset); code != kErrNone)
        return code;
    if (!block.Get() || offset > block.Size() || block.Size() - offset < kPartSize) {
        DeleteLink();
        return kErrInvalidFormat;
    }
    const char* part = block.Get() + offset;
    const bool swap = Get32(part + kAtOrder, false) != 1;
    const auto n = int32_t(Get32(part + kAtGridSize, swap));
    const uint32_t coding = Get32(part + kAtCoding, swap);
    const uint32_t count = Get32(part + kAtCodedCount, swap);
    // Sizes in 64 bits: the record must hold the data it announces.
    const uint64_t raw = n >= kMinStoredGridSize && n <= kMaxGridSize ? uint64_t(n) * uint64_t(n) * 2 : 0;
    // The bytes that follow the part: the whole map when raw, the announced count when coded. The
    // offset later advances by this length.
    const uint64_t length = coding == kCodingRaw ? raw : count;
    const bool known
        = coding == kCodingRaw || ((coding == kCodingRuns || coding == kCodingPlanes) && count < raw);
    // A raw size of 0 stands for a side out of range. The plane coding yields 32-bit words, two
    // elevations each, so it needs an even side: 128 gives 32768 bytes and passes, 129 gives
    // 33282, which leaves 2 over, and is refused.
    if (raw == 0 || !known || block.Size() - offset - kPartSize < length
        || (coding == kCodingPlanes && raw % 4 != 0)) {
        DeleteLink();
        return kErrInvalidFormat;
    }
    // The new map is decoded aside; the terrain changes only once it is whole. The map stays held
    // until the terrain holds it as its own, so that no request between can purge it and the
    // terrain's hold never has to read it back.
    z3dCKeySpoolMemInfo map;
    if (const int32_t code = map.Allocate(uint32_t(raw)); code != kErrNone) {
        DeleteLink();
        return code;
    }
    // The block's tag is where the new side is recorded with the map; no later step here stores n
    // as the grid size.
    map.SetBlockTag(n);
    const auto* data = reinterpret_cast<const uint8_t*>(part + kPartSize);
    int32_t decoded = kErrNone;
    CHolder hold(map.Block(), true);
    if (!hold.IsHeld()) {
        DeleteLink();
        return kErrMemory;
    }
    char* target = map.Block()->Get();
    // Only raw elevations follow the record's byte order and are swapped in pairs of bytes; coded
    // data goes to the unpackers as it stands, without the swap flag.
    if (coding == kCodingRaw) {
        std::memcpy(target, data, size_t(raw));
        if (swap)
            for (uint64_t i = 0; i < raw; i += 2)
                std::swap(target[i], target[i + 1]);
    } else if (coding == kCodingRuns) {
        decoded = UnpackRuns16(data, count, reinterpret_cast<uint16_t*>(target), uint32_t(raw));
    } else {
        decoded = UnpackPlanes32(data, count, reinterpret_cast<uint32_t*>(target), uint32_t(raw));
    }
    if (decoded != kErrNone) {
        DeleteLink();
        return decoded;
    }
    // The last steps that can fail: the terrain is changed only after them.
    C3dHeightFieldLink* link = nullptr;
    if (const int32_t code = PoolCreate(link); code != kErrNone) {
        DeleteLink();
        return code;
    }
    const uint32_t texture = Get32(part + kAtTexture, swap);
    C3dTexture* madeTexture = nullptr;
    // A texture the terrain already has is kept and merely renumbered further down, so a new one
    // is made only when there is none.
    if (texture != 0 && m_Texture == nullptr) {
        madeTexture = C3dTexture::CreateDefault();
        if (madeTexture == nullptr) {
            delete link;
            DeleteLink();
            return kErrMemory;
        }
    }
    for (int32_t i = 0; i < kTerrainChannels; ++i)
        link->channelRes[i] = int32_t(Get32(part + kAtChannelRes + 4 * i, swap));

    m_LocalBox.min = GetVector(part + kAtBox, swap);
    m_LocalBox.max = GetVector(part + kAtBox + 24, swap);
    m_BoxExtra = GetVector(part + kAtBoxExtra, swap);
    // A value that is not a number fails both comparisons of the clamp and comes through
    // unchanged, which is why it is tested for separately afterwards.
    m_ClipMin = std::clamp(GetD(part + kAtClipMin, swap), kClipLow, kClipHigh);
    m_ClipMax = std::clamp(GetD(part + kAtClipMax, swap), kClipLow, kClipHigh);
    // A limit that is not a number reads as the widest.
    if (std::isnan(m_ClipMin))
        m_ClipMin = kClipLow;
    if (std::isnan(m_ClipMax))
        m_ClipMax = kClipHigh;
    m_ClosedSides = Get32(part + kAtClosedSides, swap);
    // The mask in the record is not taken over: a terrain that has been read starts with
    // kAllSides.
    m_SideMask = kAllSides;
    m_Smooth = Get32(part + kAtFlat, swap) == 0 ? 1 : 0;
    m_Symmetric = Get32(part + kAtSymmetric, swap) != 0 ? 1 : 0;
    // The x and z extents just read are replaced by ones derived from the side, so only the stored
    // y extents survive. The halving is in whole numbers: sides 128 and 129 both give 64.01.
    const double half = double(n / 2) + 0.01;
    m_LocalBox.min.x = -half;
    m_LocalBox.max.x = half;
    m_LocalBox.min.z = -half;
    m_LocalBox.max.z = half;
    offset += kPartSize + uint32_t(length);

    // Both pointers lead into the old map, so they are cleared before its memory is exchanged; the
    // hold taken below makes the new map reachable.
    m_Elevations = nullptr;
    m_Tracer.SetElevations(nullptr);
    m_ElevationMem.ShareData(map.Block());
    map.Release();
    // The terrain owns the link from here on. ReadResource follows its numbers and then deletes
    // it.
    delete m_Link;
    m_Link = link;
    std::copy(link->channelRes, link->channelRes + kTerrainChannels, m_ChannelRes);

    if (texture != 0) {
        if (madeTexture != nullptr)
            m_Texture = madeTexture;
        m_Texture->SetResourceId(int32_t(texture));
    } else {
        delete m_Texture;
        m_Texture = nullptr;
    }
    // The map is still held: the terrain's own hold takes no memory.
    CMemHolder held(*this, true);
    T55_ASSERT(held.IsHeld());
    // The cells are rebuilt over the full clip range, not over the limits just read, and need the
    // elevations held meanwhile.
    return RebuildCellGrid(true, kClipLow, kClipHigh);
}

// Works in two passes: the first picks a free number for each channel with keys, the second writes
// the keys. The texture follows, and the object part comes last, once the numbers that WriteRecord
// stores are final.
int32_t C3dHeightField::WriteResource(CResourceEnv* env, CSubscriber& block)
{
    if (!env || !env->IsValid())
        return kErrNotFound;
    for (int32_t i = 0; i < kTerrainChannels; ++i) {
        m_ChannelRes[i] = 0;
        z3dCTimelineBase* timeline = Timelines().TimelineAt(kTrackGradientShift + i);
        if (timeline == nullptr || timeline->KeyCount() == 0)
            continue;
        // Counting up from a number no other timeline of the save starts from, to a free one.
        CResRef reference(kChannelResTypes[i], C3dBase::CountedIdentity());
        CResEntry entry;
        while (env->GetResEntry(reference, entry)) {
            // The sum is unsigned so that passing the largest number is no signed overflow. After
            // -1 comes 0, which would mean no resource, so 1 is taken instead.
            const auto next = int32_t(uint32_t(reference.Identity()) + 1);
            reference.SetIdentity(next != 0 ? next : 1);
        }
        m_ChannelRes[i] = reference.Identity();
    }
    for (int32_t i = 0; i < kTerrainChannels; ++i) {
        const int32_t track = kTrackGradientShift + i;
        if (m_ChannelRes[i] == 0)
            continue;
        // Colour keys without a colour table are not saved; clearing the number agrees with
        // StoredChannelNumber_.
        if (track == kTrackGradient && !HasColorTable()) {
            m_ChannelRes[i] = 0;
            continue;
        }
        CTimelineResParms parms;
        parms.timeline = Timelines().TimelineAt(track);
        parms.environment = env;
        parms.block = &block;
        parms.reference = CResRef(kChannelResTypes[i], m_ChannelRes[i]);
        int32_t code = kErrNone;
        if (track == kTrackGradientShift)
            code = WriteKeys48(parms);
        else if (track == kTrackElevations)
            code = WriteHeightFieldData(parms, EHeightFieldData::Elevations);
        else if (track == kTrackGradient)
            code = WriteHeightFieldData(parms, EHeightFieldData::Colors);
        else
            code = WriteKeys52(parms);
        if (code != kErrNone)
            return code;
        // Read back from the parameters, so that the record names the reference the writer left
        // there.
        m_ChannelRes[i] = parms.reference.Identity();
    }
    if (m_Texture != nullptr) {
        m_Texture->RenewResourceId();
        CResEntry entry;
        while (env->GetResEntry(CResRef(m_Texture->ResTypeName(), m_Texture->ResourceId()), entry))
            m_Texture->RenewResourceId();
        if (const int32_t code = m_Texture->WriteResource(env, block); code != kErrNone)
            return code;
    }
    return C3dObject::WriteResource(env, block);
}

// Reading the object part leaves the channel numbers in m_Link. Each number other than 0 then gets
// a timeline, created before its keys are read into it, and the texture is loaded after the
// channels.
int32_t C3dHeightField::ReadResource(CSpoolSys* system, CSubscriber& block, int32_t identifier)
{
    m_holdLinks = true;
    const int32_t objectCode = C3dObject::ReadResource(system, block, identifier);
    m_holdLinks = false;
    if (objectCode != kErrNone)
        return objectCode;
    if (m_Link == nullptr)
        return kErrNone;
    for (int32_t i = 0; i < kTerrainChannels; ++i) {
        const int32_t track = kTrackGradientShift + i;
        m_ChannelRes[i] = m_Link->channelRes[i];
        if (m_ChannelRes[i] == 0)
            continue;
        if (const int32_t code = CreateTimeline(track); code != kErrNone)
            return code;
        CTimelineResParms parms;
        parms.timeline = Timelines().TimelineAt(track);
        parms.environment = system;
        parms.block = &block;
        parms.reference = CResRef(kChannelResTypes[i], m_ChannelRes[i]);
        int32_t code = kErrNone;
        if (track == kTrackGradientShift)
            code = ReadKeys48(parms);
        else if (track == kTrackElevations)
            code = ReadHeightFieldData(parms, EHeightFieldData::Elevations);
        else if (track == kTrackGradient)
            code = ReadHeightFieldData(parms, EHeightFieldData::Colors);
        else
            code = ReadKeys52(parms);
        // Missing colour keys do not spoil the terrain: reading goes on with the timeline created
        // above. For the other channels a missing resource ends the read with an error.
        if (code == kErrNotFound && track == kTrackGradient)
            code = kErrNone;
        if (code != kErrNone)
            return code;
    }
    delete m_Link;
    m_Link = nullptr;
    if (m_Texture != nullptr && m_Texture->ResourceId() != 0)
        return m_Texture->ReadResource(system, block, m_Texture->ResourceId());
    return kErrNone;
}

// Relies on m_ChannelRes and the texture still carrying the numbers used in the file. The first
// entry that cannot be removed stops the work, and those removed before it stay removed.
int32_t C3dHeightField::RemoveResource(CSubscriber& block, int32_t identifier)
{
    int32_t code = kErrNone;
    CResourceEnv* env
        = ResourceEnvOf(block.SystemLog() ? block.SystemLog() : block.SystemPhy(), kErrNotFound, code);
    if (!env)
        return code;
    for (int32_t i = 0; i < kTerrainChannels; ++i)
        if (m_ChannelRes[i] != 0 && !env->RemoveResEntry(CResRef(kChannelResTypes[i], m_ChannelRes[i])))
            return kErrGeneric;
    if (m_Texture != nullptr && m_Texture->ResourceId() != 0
        && !env->RemoveResEntry(CResRef(m_Texture->ResTypeName(), m_Texture->ResourceId())))
        return kErrGeneric;
    return C3dObject::RemoveResource(block, identifier);
}

// The oldest format is a row of signed 16-bit words, high byte first: the side in word 0, the
// lowest and highest height in words 1 and 3, and the n * n heights after the header.
int32_t C3dHeightField::ReadOldRecord(const uint8_t* record, size_t length)
{
    if (record == nullptr || length < kOldHeaderSize)
        return kErrInvalidFormat;
    const auto word
        = [record](size_t i) { return int16_t(uint16_t((record[2 * i] << 8) | record[2 * i + 1])); };
    const int32_t n = word(0);
    const int32_t low = word(1);
    const int32_t high = word(3);
    // Dividing avoids a product of untrusted sizes. A side of 100 needs 20000 bytes of heights;
    // with 19998 there are 9999 words, 9999 / 100 is 99, and the record is refused.
    if (n < kMinStoredGridSize || n > kMaxGridSize || (length - kOldHeaderSize) / 2 / size_t(n) < size_t(n))
        return kErrInvalidFormat;
    if (const int32_t code = SetGridSize(n); code != kErrNone)
        return code;
    if (const int32_t code = OwnElevations_(); code != kErrNone)
        return code;
    CMemHolder hold(*this, true);
    if (!hold.IsHeld())
        return hold.Error();
    // Old heights from -1024 to 1024 map to 0 to 1, and each limit is widened by 0.0001: a high of
    // 1024 gives 1.0001, a low of -1024 gives -0.0001.
    m_ClipMax = (high + 1024) / 2048.0 + 0.0001;
    m_ClipMin = (low + 1024) / 2048.0 - 0.0001;
    const int32_t range = high - low;
    for (size_t i = 0; i < size_t(n) * size_t(n); ++i) {
        const int32_t g = word(kOldHeaderSize / 2 + i);
        uint16_t e = 0;
        if (!m_Symmetric) {
            // A height of 0 becomes 1024 * 32 = 32768 and 1023 becomes 65504. At 1024 the product
            // would be 65536, one too many for 16 bits, hence the fixed top value.
            e = g < 1024 ? uint16_t((g + 1024) * 32) : 0xffff;
        } else {
            // Heights are scaled about the top by the record's range: with a range of 1024, a
            // height of 0 gives -512 + 1024 = 512 and is stored as 32768. The product is formed in
            // double because extreme words would overflow 32 bits.
            const auto k = int16_t(int32_t(double(g - 1024) * range / 2048) + 1024);
            e = k >= 1024 ? 0xffff : (k < 0 ? 0 : uint16_t(k * 64));
        }
        m_Elevations[i] = e;
    }
    // The components are brought up to date before the scale is read, and the matrix is renewed
    // after it changes; without the second call it would keep the old scale. A scale of 0.5 with a
    // side of 100 becomes 50.
    m_placement.UpdateOffsetComps();
    C3dVector& scale = m_placement.OffsetComps().scale;
    scale = {scale.x * n, scale.y * n, scale.z * n};
    m_placement.UpdateOffsetMatrix();
    return FinishNewMap_();
}
