// The key block of a keyframe timeline whose keys are records of one fixed size: the header, each
// key's time and mode word in the record's 44-byte head, the value after it, then the curve table.
// The value area is filled by put(area, value) and read by get(area, swap, value), so any value type
// can be stored with the same header checks and key order.
#pragma once

#include "application/animation/engine/z3dCAccelEngine.h"
#include "application/animation/engine/z3dCKeyframeT.h"
#include "application/animation/engine/z3dCTimelineT.h"
#include "application/scene/storage/ResourceBlock.h"
#include "application/scene/storage/StoredNumbers.h"
#include "application/scene/storage/TimelineKeyBlock.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/Subscriber.h"

#include <algorithm>
#include <cmath>
#include <cstring>

template<typename V> using TimelineOf = z3dCTimelineT<z3dCKeyframeT<V>, V>;

// A key's stored mode: 1 for flag 0x1, else 2 for 0x2, else 0.
inline uint32_t KeyModeWord(uint32_t flags)
{
    if (flags & z3dCKeyframeBase::kMode1)
        return 1;
    if (flags & z3dCKeyframeBase::kMode2)
        return 2;
    return 0;
}

// Stores the timeline's keys as records of record bytes, and its curve, in the entry parms names;
// the entry's number goes to parms.reference. 0, or 9 when no block can be made.
template<typename K, typename V, typename PutValue>
[[nodiscard]] int32_t WriteKeyRecords(
    CTimelineResParms& parms, z3dCTimelineT<K, V>& timeline, uint32_t record, PutValue putValue)
{
    CSubscriber* block = parms.block;
    const uint32_t n = timeline.KeyCount();
    const z3dCAccelEngine* curve = timeline.Curve();
    const uint32_t m = curve ? curve->PointCount() : 0;
    const uint64_t t = m ? kAccelTableHeaderSize + uint64_t(kAccelPointSize) * m : 0;
    const uint64_t length = kKeyBlockHeaderSize + uint64_t(n) * record;
    if (length + t > UINT32_MAX || !block->Resize(uint32_t(length)) || !block->Hold())
        return kErrMemory;
    auto* bytes = reinterpret_cast<uint8_t*>(block->Get());
    std::memset(bytes, 0, size_t(length));
    PutKeyBlockHeader(bytes, n, uint32_t(t), uint32_t(timeline.CycleMode()));
    for (uint32_t i = 0; i < n; ++i) {
        const auto& key = static_cast<const z3dCKeyframeT<V>&>(timeline.Key(i));
        uint8_t* at = bytes + kKeyBlockHeaderSize + size_t(i) * record;
        PutD(at, key.time);
        Put32(at + 8, KeyModeWord(key.flags));
        putValue(at + kKeyRecordHeadSize, key.value);
    }
    block->Release(true);
    if (t != 0)
        if (const int32_t code = WriteAccelData(parms); code != kErrNone)
            return code;
    auto* env = static_cast<CResourceEnv*>(parms.environment);
    int32_t stored = 0;
    const int32_t code = WriteResourceBlock(env, block, parms.reference, &stored);
    if (code == kErrNone)
        parms.reference.SetIdentity(stored);
    return code;
}

// The key records of a held block that passed the header checks.
template<typename V, typename GetValue>
[[nodiscard]] int32_t AddKeyRecords(
    TimelineOf<V>& timeline, const uint8_t* bytes, uint32_t n, uint32_t record, bool swap, GetValue getValue)
{
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* at = bytes + kKeyBlockHeaderSize + size_t(i) * record;
        z3dCKeyframeT<V> key;
        const double time = GetD(at, swap);
        // A time the clock cannot reach reads as the start.
        key.time = std::isfinite(time) && time > 0 ? time : 0;
        key.SetMode(int32_t(Get32(at + 8, swap)));
        V value {};
        getValue(at + kKeyRecordHeadSize, swap, value);
        // The key goes where InsertKey puts it; the whole stored value is set there, as the
        // timelines' own value copy leaves some fields out.
        const uint32_t slot = uint32_t(std::max(timeline.KeyIndexAt(key.time, true), 0));
        if (const int32_t code = timeline.InsertKey(key); code != kErrNone)
            return code;
        static_cast<z3dCKeyframeT<V>&>(timeline.Key(slot)).value = value;
    }
    return kErrNone;
}

// Reads the records of record bytes from parms.block, which already holds the entry, into the new,
// empty timeline: the header checks, the keys, the curve. 0, 2 for a block of another shape, or 9.
template<typename V, typename GetValue>
[[nodiscard]] int32_t ReadKeyRecords(
    CTimelineResParms& parms, TimelineOf<V>& timeline, uint32_t record, GetValue getValue)
{
    CSubscriber* block = parms.block;
    if (!block->Hold())
        return PelixError_(block->SmResult());
    SHeldBlock held {block};
    const uint32_t size = block->Size();
    if (size < kKeyBlockHeaderSize)
        return kErrInvalidFormat;
    const auto* bytes = reinterpret_cast<const uint8_t*>(block->Get());
    const SKeyBlockHeader header = GetKeyBlockHeader(bytes);
    const uint64_t keysEnd = kKeyBlockHeaderSize + uint64_t(header.count) * record;
    if (header.version != 1 || keysEnd + header.tableSize != size || !IsCurveTableSize(header.tableSize)
        || header.cycleMode > uint32_t(z3dCTimelineBase::kCycleRepeat))
        return kErrInvalidFormat;
    timeline.SetStoredCycleMode(int32_t(header.cycleMode));
    if (const int32_t code = AddKeyRecords(timeline, bytes, header.count, record, header.swap, getValue);
        code != kErrNone)
        return code;
    return header.tableSize != 0 ? ReadAccelData(parms, uint32_t(keysEnd)) : kErrNone;
}
