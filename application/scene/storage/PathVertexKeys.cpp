/*
 * Stores the keys of a path vertex timeline in one block and reads them back. The block holds a
 * header, then for each key a fixed record followed by its vertices, then the curve's acceleration
 * table if there is one. Writing fills the block first, adds the curve data and passes the block
 * to WriteResourceBlock. Reading loads the block, checks counts and sizes against its length
 * before using them, and empties the timeline again if the content is refused.
 */
#include "application/scene/storage/PathVertexKeys.h"

#include "application/animation/engine/z3dCAccelEngine.h"
#include "application/animation/paths/z3dCPathVtxTimeline.h"
#include "application/scene/storage/ResourceBlock.h"
#include "application/scene/storage/StoredNumbers.h"
#include "application/scene/storage/TimelineKeyBlock.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/Subscriber.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {

// Vertices are stored big-endian whatever the order word says.
constexpr bool kSwapVertices = std::endian::native == std::endian::little;

// Works in two passes: the first adds up the length and refuses a key without a table, so the
// second can use each table unchecked. Keys of 2 and 3 vertices need the header, two records and
// five stored vertices.
int32_t FillBlock(CSubscriber* block, z3dCPathVtxTimeline& timeline, uint32_t curveSize)
{
    const uint32_t n = timeline.KeyCount();
    uint64_t length = kKeyBlockHeaderSize;
    for (uint32_t i = 0; i < n; ++i) {
        const CPathVertexTableRef& ref = timeline.Key(i).value;
        if (ref.table == nullptr)
            return kErrInvalidFormat;
        length += kPathKeyRecordSize + uint64_t(CPathVertex::kStoredSize) * ref.Count();
    }
    // The curve's size counts towards the 32-bit limit although the block is sized for the keys
    // alone here, since the curve table follows them in the same block.
    if (length + curveSize > UINT32_MAX || !block->Resize(uint32_t(length)) || !block->Hold())
        return kErrMemory;
    auto* bytes = reinterpret_cast<uint8_t*>(block->Get());
    // The records are written in part: bytes 12 to 43 of each stay zero through this.
    std::memset(bytes, 0, size_t(length));
    PutKeyBlockHeader(bytes, n, curveSize, uint32_t(timeline.CycleMode()));
    uint8_t* at = bytes + kKeyBlockHeaderSize;
    for (uint32_t i = 0; i < n; ++i) {
        const CPathVertexKey& key = timeline.Key(i);
        CPathVertexTableRef::Table* table = key.value.table;
        const uint32_t v = table->Count();
        PutD(at, key.time);
        Put32(at + 8, uint32_t(StoredKeyMode(key)));
        Put32(at + 44, v);
        Put32(at + 48, CPathVertex::kStoredSize * v);
        Put32(at + 52, uint32_t(table->UserData(CSpoolMem::kUser3)));
        at += kPathKeyRecordSize;
        if (!table->Hold()) {
            block->Release(false);
            return PelixError_(table->SmResult());
        }
        for (uint32_t j = 0; j < v; ++j, at += CPathVertex::kStoredSize)
            table->Entries()[j].Store(at, kSwapVertices);
        table->Release(false);
    }
    block->Release(true);
    return kErrNone;
}

// The keys of a held block whose header passed; every record and its vertices must lie inside the
// keys' part of the block.
int32_t AddStoredKeys(
    z3dCPathVtxTimeline& timeline, const uint8_t* bytes, uint32_t keysEnd, uint32_t n, bool swap)
{
    // Kept in 64 bits so that adding sizes read from the block can't wrap round and pass the range
    // checks.
    uint64_t offset = kKeyBlockHeaderSize;
    for (uint32_t i = 0; i < n; ++i) {
        if (offset + kPathKeyRecordSize > keysEnd)
            return kErrInvalidFormat;
        const uint8_t* at = bytes + offset;
        const uint32_t v = Get32(at + 44, swap);
        const uint32_t byteCount = Get32(at + 48, swap);
        // The product is taken in 64 bits, so a huge vertex count can't wrap to match a small byte
        // count.
        if (uint64_t(v) * CPathVertex::kStoredSize != byteCount
            || offset + kPathKeyRecordSize + byteCount > keysEnd)
            return kErrInvalidFormat;
        CPathVertexKey key;
        const double time = GetD(at, swap);
        // A NaN, infinite or negative time becomes 0.
        key.time = std::isfinite(time) && time > 0 ? time : 0;
        key.SetMode(int32_t(Get32(at + 8, swap)));
        if (!key.value.AppendVertices(nullptr, v)) {
            key.value.ReleaseTable();
            return kErrMemory;
        }
        CPathVertexTableRef::Table* table = key.value.table;
        // Going through int32_t keeps the sign on 64-bit builds: 0xFFFFFFFF comes back as -1, not
        // 4294967295.
        table->SetUserData(CSpoolMem::kUser3, intptr_t(int32_t(Get32(at + 52, swap))));
        if (!table->Hold()) {
            key.value.ReleaseTable();
            return kErrMemory;
        }
        const uint8_t* vertex = at + kPathKeyRecordSize;
        // The header's swap flag applies to the record's fields but not to the vertices, hence the
        // other constant here.
        for (uint32_t j = 0; j < v; ++j, vertex += CPathVertex::kStoredSize)
            table->Entries()[j].Load(vertex, kSwapVertices);
        table->Release(true);
        const int32_t code = timeline.InsertKey(key);
        // The local key gives up its table whether or not the insertion worked, so the code is
        // tested afterwards.
        key.value.ReleaseTable();
        if (code != kErrNone)
            return code;
        offset += kPathKeyRecordSize + byteCount;
    }
    // Bytes left over between the last key and the curve table make the block invalid too.
    return offset == keysEnd ? kErrNone : kErrInvalidFormat;
}

int32_t ReadLoaded(CTimelineResParms& parms, z3dCPathVtxTimeline& timeline)
{
    CSubscriber* block = parms.block;
    uint32_t keysEnd = 0;
    uint32_t curveSize = 0;
    {
        if (!block->Hold())
            return PelixError_(block->SmResult());
        // Created after Hold has succeeded, so each return below releases the block exactly once.
        // The enclosing scope ends the hold before ReadAccelData runs.
        SHeldBlock held {block};
        const uint32_t size = block->Size();
        if (size < kKeyBlockHeaderSize)
            return kErrInvalidFormat;
        const auto* bytes = reinterpret_cast<const uint8_t*>(block->Get());
        const SKeyBlockHeader header = GetKeyBlockHeader(bytes);
        curveSize = header.tableSize;
        // The size was checked against the header above, so the subtraction can't go below zero.
        if (header.version != 1 || curveSize > size - kKeyBlockHeaderSize
            || header.cycleMode > uint32_t(z3dCTimelineBase::kCycleRepeat))
            return kErrInvalidFormat;
        // The curve table sits at the very end: in a block of 1000 bytes with a 200-byte table,
        // the keys must end at 800.
        keysEnd = size - curveSize;
        // Each key takes at least its record.
        if (uint64_t(header.count) * kPathKeyRecordSize > keysEnd - kKeyBlockHeaderSize)
            return kErrInvalidFormat;
        timeline.SetStoredCycleMode(int32_t(header.cycleMode));
        if (const int32_t code = AddStoredKeys(timeline, bytes, keysEnd, header.count, header.swap);
            code != kErrNone)
            return code;
    }
    return curveSize != 0 ? ReadAccelData(parms, keysEnd) : kErrNone;
}

} // namespace

int32_t WritePathVertexKeys(CTimelineResParms& parms)
{
    auto* timeline = dynamic_cast<z3dCPathVtxTimeline*>(parms.timeline);
    if (timeline == nullptr || parms.environment == nullptr || parms.block == nullptr)
        return kErrParam;
    const z3dCAccelEngine* curve = timeline->Curve();
    const uint32_t m = curve ? curve->PointCount() : 0;
    // A curve without points counts as no curve: the size is 0 and no table is written.
    const uint32_t curveSize = m ? kAccelTableHeaderSize + kAccelPointSize * m : 0;
    if (const int32_t code = FillBlock(parms.block, *timeline, curveSize); code != kErrNone)
        return code;
    if (curveSize != 0)
        if (const int32_t code = WriteAccelData(parms); code != kErrNone)
            return code;
    int32_t stored = 0;
    const int32_t code = WriteResourceBlock(
        static_cast<CResourceEnv*>(parms.environment), parms.block, parms.reference, &stored);
    // A taken identity counts as success; nothing was written, and the reference keeps its
    // identity.
    if (code == kErrDuplicated)
        return kErrNone;
    // The identity may have been redrawn during the write, so the reference takes the one actually
    // used.
    if (code == kErrNone)
        parms.reference.SetIdentity(stored);
    return code;
}

int32_t ReadPathVertexKeys(CTimelineResParms& parms)
{
    auto* timeline = dynamic_cast<z3dCPathVtxTimeline*>(parms.timeline);
    if (timeline == nullptr || parms.environment == nullptr || parms.block == nullptr)
        return kErrParam;
    if (const int32_t code = ReadResourceBlock(parms.environment, parms.block, parms.reference);
        code != kErrNone)
        return code;
    const int32_t code = ReadLoaded(parms, *timeline);
    // Keys may have been inserted before the error showed, so keys, curve and cycle mode are all
    // reset. A failure of ReadResourceBlock returns earlier and leaves the timeline as it was.
    if (code != kErrNone) {
        timeline->RemoveAllKeys();
        timeline->ClearCurve();
        timeline->SetStoredCycleMode(z3dCTimelineBase::kCycleNone);
    }
    return code;
}
