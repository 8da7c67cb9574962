/*
 * Stores a spool-key timeline as one resource block and rebuilds a timeline from such a block. The
 * writer measures everything first, fills the header and records under a hold, has the curve table
 * added and then writes the entry. The reader loads the block, checks the whole chain of records,
 * and only then changes the timeline. Both take the timeline, block, environment and reference
 * from parms, and both pass key data through CopySwapped, whereas the record fields follow the
 * header's byte order.
 */
#include "application/terrain/heightfield/HeightFieldKeyData.h"

#include "application/animation/engine/z3dCAccelEngine.h"
#include "application/animation/spool/z3dCSpoolKeyTimeline.h"
#include "application/scene/storage/ResourceBlock.h"
#include "application/scene/storage/StoredNumbers.h"
#include "application/scene/storage/TimelineKeyBlock.h"
#include "application/scene/storage/TimelineKeyRecords.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Holder.h"
#include "framework/spool/ResEntry.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolMem.h"
#include "framework/spool/Subscriber.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace {

// Offsets within a key record: 8 bytes of time, 4 of mode and 32 of zeros put the length at 44;
// its own 4 bytes and 8 more zeros put the tag at 56.
constexpr uint32_t kAtLength = 44;
constexpr uint32_t kAtTag = 56;

// Copies length data bytes between native and big-endian order.
void CopySwapped(uint8_t* to, const uint8_t* from, uint32_t length, EHeightFieldData kind)
{
    const uint32_t width = kind == EHeightFieldData::Elevations ? 2 : 4;
    if (std::endian::native == std::endian::big) {
        std::memcpy(to, from, length);
        return;
    }
    // Reversing the bytes of an item is its own inverse, so the same loop serves writing and
    // reading: the elevation 0x1234 lies in little-endian memory as 34 12 and is stored as 12 34.
    // A tail shorter than one item is left uncopied.
    for (uint32_t i = 0; i + width <= length; i += width)
        for (uint32_t k = 0; k < width; ++k)
            to[i + k] = from[i + width - 1 - k];
}

// Whether L bytes tagged tag make a value of the kind.
bool FitsKind(uint32_t length, uint32_t tag, EHeightFieldData kind)
{
    // The tag plays no part for colours; only the length is checked.
    if (kind == EHeightFieldData::Colors)
        return length == C3dHeightField::kColorCount * 4;
    // The tag is the grid's side, so a tag of 3 needs 3 * 3 * 2 = 18 bytes. A negative tag arrives
    // here as a large unsigned number and fails the upper bound.
    return tag >= uint32_t(C3dHeightField::kMinStoredGridSize)
        && tag <= uint32_t(C3dHeightField::kMaxGridSize) && uint64_t(length) == uint64_t(tag) * tag * 2;
}

} // namespace

int32_t WriteHeightFieldData(CTimelineResParms& parms, EHeightFieldData kind)
{
    // The cast gives null for a timeline of another type as well as for a missing one, so the test
    // below covers both.
    auto* timeline = dynamic_cast<z3dCSpoolKeyTimeline*>(parms.timeline);
    auto* env = static_cast<CResourceEnv*>(parms.environment);
    CSubscriber* block = parms.block;
    if (timeline == nullptr || env == nullptr || block == nullptr)
        return kErrParam;
    const uint32_t n = timeline->KeyCount();
    const z3dCAccelEngine* curve = timeline->Curve();
    const uint32_t m = curve ? curve->PointCount() : 0;
    const uint64_t table = m ? kAccelTableHeaderSize + uint64_t(kAccelPointSize) * m : 0;
    // Summed in 64 bits so that the limit can be tested before narrowing. One key with a 3 x 3 map
    // needs 148 + 60 + 18 = 226 bytes, the table not included.
    uint64_t length = kKeyBlockHeaderSize;
    for (uint32_t i = 0; i < n; ++i) {
        const CSpoolMem* data = timeline->Key(i).value.Block();
        length += kSpoolKeyRecordSize + (data ? data->Size() : 0);
    }
    // The table counts towards the 32-bit limit, but the block is sized here for the header and
    // keys alone.
    if (length + table > UINT32_MAX || !block->Resize(uint32_t(length)) || !block->Hold())
        return kErrMemory;
    auto* bytes = reinterpret_cast<uint8_t*>(block->Get());
    // Clears the gaps in the records, which the loop below skips.
    std::memset(bytes, 0, size_t(length));
    PutKeyBlockHeader(bytes, n, uint32_t(table), uint32_t(timeline->CycleMode()));
    uint8_t* at = bytes + kKeyBlockHeaderSize;
    int32_t code = kErrNone;
    for (uint32_t i = 0; i < n && code == kErrNone; ++i) {
        z3dCSpoolKey& key = timeline->Key(i);
        CSpoolMem* data = key.value.Block();
        const uint32_t size = data ? data->Size() : 0;
        PutD(at, key.time);
        Put32(at + 8, KeyModeWord(key.flags));
        Put32(at + kAtLength, size);
        Put32(at + kAtTag, uint32_t(key.value.BlockTag()));
        at += kSpoolKeyRecordSize;
        if (size == 0)
            continue;
        CHolder hold(data);
        if (!hold.IsHeld()) {
            // Leaves the loop instead of returning, so that the block's hold is still released
            // below.
            code = PelixError_(data->SmResult());
            break;
        }
        CopySwapped(at, reinterpret_cast<const uint8_t*>(data->Get()), size, kind);
        at += size;
    }
    block->Release(true);
    if (code != kErrNone)
        return code;
    // Must come before the block is written, because the header already announces the table's
    // size.
    if (table != 0)
        if (const int32_t tableCode = WriteAccelData(parms); tableCode != kErrNone)
            return tableCode;
    // A number taken since it was chosen: the next free one, so that no channel is dropped.
    int32_t stored = 0;
    code = WriteResourceBlock(env, block, parms.reference, &stored);
    if (code == kErrDuplicated) {
        CResRef free = parms.reference;
        CResEntry entry;
        do {
            // The step is made on unsigned numbers, so passing the largest identity is no signed
            // overflow. Zero is skipped: after -1 comes 1.
            const auto next = int32_t(uint32_t(free.Identity()) + 1);
            free.SetIdentity(next != 0 ? next : 1);
        } while (env->GetResEntry(free, entry));
        parms.reference = free;
        code = WriteResourceBlock(env, block, parms.reference, &stored);
    }
    if (code == kErrNone)
        parms.reference.SetIdentity(stored);
    return code;
}

int32_t ReadHeightFieldData(CTimelineResParms& parms, EHeightFieldData kind)
{
    auto* timeline = dynamic_cast<z3dCSpoolKeyTimeline*>(parms.timeline);
    CSubscriber* block = parms.block;
    if (timeline == nullptr || block == nullptr)
        return kErrParam;
    if (const int32_t code = ReadResourceBlock(parms.environment, block, parms.reference); code != kErrNone)
        return code;
    if (!block->Hold())
        return PelixError_(block->SmResult());
    SHeldBlock held {block};
    const uint32_t size = block->Size();
    if (size < kKeyBlockHeaderSize)
        return kErrInvalidFormat;
    const auto* bytes = reinterpret_cast<const uint8_t*>(block->Get());
    const SKeyBlockHeader header = GetKeyBlockHeader(bytes);
    // The size test above keeps size - kKeyBlockHeaderSize from wrapping.
    if (header.version != 1 || !IsCurveTableSize(header.tableSize)
        || header.tableSize > size - kKeyBlockHeaderSize
        || header.cycleMode > uint32_t(z3dCTimelineBase::kCycleRepeat))
        return kErrInvalidFormat;
    const uint32_t keysEnd = size - header.tableSize;
    // The records and their data must fill the block up to the table exactly.
    uint64_t at = kKeyBlockHeaderSize;
    // This pass only checks. A malformed record anywhere in the block is thus refused before the
    // timeline has been touched, and the second pass can use the lengths without testing them
    // again.
    for (uint32_t i = 0; i < header.count; ++i) {
        // With at beyond keysEnd the subtraction would wrap to a huge value and pass the first
        // test; the second one covers that case.
        if (keysEnd - at < kSpoolKeyRecordSize || at > keysEnd)
            return kErrInvalidFormat;
        const uint32_t length = Get32(bytes + at + kAtLength, header.swap);
        const uint32_t tag = Get32(bytes + at + kAtTag, header.swap);
        at += kSpoolKeyRecordSize;
        if (keysEnd - at < length || !FitsKind(length, tag, kind))
            return kErrInvalidFormat;
        at += length;
    }
    if (at != keysEnd)
        return kErrInvalidFormat;
    timeline->SetStoredCycleMode(int32_t(header.cycleMode));
    at = kKeyBlockHeaderSize;
    for (uint32_t i = 0; i < header.count; ++i) {
        const uint8_t* record = bytes + at;
        const double time = GetD(record, header.swap);
        // A time that is negative, infinite or not a number becomes 0, so -2.5 is read as 0.
        z3dCSpoolKey key(std::isfinite(time) && time > 0 ? time : 0);
        key.SetMode(int32_t(Get32(record + 8, header.swap)));
        const uint32_t length = Get32(record + kAtLength, header.swap);
        const auto tag = int32_t(Get32(record + kAtTag, header.swap));
        at += kSpoolKeyRecordSize;
        // A failure from here on returns with the earlier keys already inserted in the timeline.
        if (const int32_t code = key.value.Allocate(length); code != kErrNone)
            return code;
        key.value.SetBlockTag(tag);
        {
            // The inner braces end this hold before the key is handed to InsertKey.
            CHolder hold(key.value.Block(), true);
            if (!hold.IsHeld())
                return kErrMemory;
            CopySwapped(reinterpret_cast<uint8_t*>(key.value.Block()->Get()), bytes + at, length, kind);
        }
        at += length;
        if (const int32_t code = timeline->InsertKey(key); code != kErrNone)
            return code;
    }
    // The table starts where the last key's data ended, which is why its offset is keysEnd.
    return header.tableSize != 0 ? ReadAccelData(parms, keysEnd) : kErrNone;
}
