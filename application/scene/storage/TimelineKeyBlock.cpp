/*
 * Stores keyframe timelines as key blocks and reads them back, with one write and one read
 * function for each record size. A writer finds the timeline's value type by dynamic_cast and
 * passes SKeyValue's record size and Put to WriteKeyRecords, which calls WriteAccelData when the
 * curve has points. A reader first loads the entry into parms.block; ReadKeyRecords then checks
 * the header, adds the keys and calls ReadAccelData for the table behind them. The same parms
 * travels through every step, and its block is the shared working buffer.
 */
#include "application/scene/storage/TimelineKeyBlock.h"

#include "application/animation/engine/z3dCAccelEngine.h"
#include "application/animation/engine/z3dCKeyframeT.h"
#include "application/animation/engine/z3dCQuatL.h"
#include "application/animation/engine/z3dCTimelineT.h"
#include "application/animation/location/3dLocation.h"
#include "application/animation/presets/AccelRecord.h"
#include "application/math/z3dC3Vct.h"
#include "application/scene/storage/ResourceBlock.h"
#include "application/scene/storage/StoredNumbers.h"
#include "application/scene/storage/TimelineKeyRecords.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/CmFile.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/Subscriber.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

// The value area of each layout.
template<typename V> struct SKeyValue;
// In each layout the pointer a is already past the 44-byte record head, and kRecord is that head
// plus the value: here 44 + 4 = 48. Put and Get must keep the same offsets, or stored values
// change their meaning.
template<> struct SKeyValue<float> {
    static constexpr uint32_t kRecord = 48;
    static void Put(uint8_t* a, const float& v) { PutF(a, v); }
    static void Get(const uint8_t* a, bool swap, float& v) { v = GetF(a, swap); }
};
template<> struct SKeyValue<int32_t> {
    static constexpr uint32_t kRecord = 48;
    // The bits travel unchanged: -1 is stored as 0xFFFFFFFF and comes back as -1. The record does
    // not tell the three 4-byte types apart; the type of the receiving timeline decides.
    static void Put(uint8_t* a, const int32_t& v) { Put32(a, uint32_t(v)); }
    static void Get(const uint8_t* a, bool swap, int32_t& v) { v = int32_t(Get32(a, swap)); }
};
template<> struct SKeyValue<uint32_t> {
    static constexpr uint32_t kRecord = 48;
    static void Put(uint8_t* a, const uint32_t& v) { Put32(a, v); }
    static void Get(const uint8_t* a, bool swap, uint32_t& v) { v = Get32(a, swap); }
};
template<> struct SKeyValue<double> {
    static constexpr uint32_t kRecord = 52;
    static void Put(uint8_t* a, const double& v) { PutD(a, v); }
    static void Get(const uint8_t* a, bool swap, double& v) { v = GetD(a, swap); }
};
template<> struct SKeyValue<z3dC3VctR> {
    static constexpr uint32_t kRecord = 56;
    static void Put(uint8_t* a, const z3dC3VctR& v)
    {
        PutF(a, v.x);
        PutF(a + 4, v.y);
        PutF(a + 8, v.z);
    }
    static void Get(const uint8_t* a, bool swap, z3dC3VctR& v)
    {
        v.x = GetF(a, swap);
        v.y = GetF(a + 4, swap);
        v.z = GetF(a + 8, swap);
    }
};
template<> struct SKeyValue<z3dC3VctL> {
    static constexpr uint32_t kRecord = 68;
    static void Put(uint8_t* a, const z3dC3VctL& v)
    {
        PutD(a, v.x);
        PutD(a + 8, v.y);
        PutD(a + 16, v.z);
    }
    static void Get(const uint8_t* a, bool swap, z3dC3VctL& v)
    {
        v.x = GetD(a, swap);
        v.y = GetD(a + 8, swap);
        v.z = GetD(a + 16, swap);
    }
};
// Written as 80-byte records with the spins; the 76-byte records of older files have none.
template<> struct SKeyValue<z3dCQuatL> {
    // The head, four doubles and one float: 44 + 32 + 4 = 80. Without the float it is 76.
    static constexpr uint32_t kRecord = 80;
    static constexpr uint32_t kShortRecord = 76;
    static void Put(uint8_t* a, const z3dCQuatL& v)
    {
        PutD(a, v.x);
        PutD(a + 8, v.y);
        PutD(a + 16, v.z);
        PutD(a + 24, v.w);
        PutF(a + 32, v.spins);
    }
    static void Get(const uint8_t* a, bool swap, z3dCQuatL& v, bool withSpins)
    {
        v.x = GetD(a, swap);
        v.y = GetD(a + 8, swap);
        v.z = GetD(a + 16, swap);
        v.w = GetD(a + 24, swap);
        // In a short record the bytes at a + 32 already belong to the next key or the curve table,
        // so they are not read and a default quaternion's spins are used.
        v.spins = withSpins ? GetF(a + 32, swap) : z3dCQuatL().spins;
    }
    static void Get(const uint8_t* a, bool swap, z3dCQuatL& v) { Get(a, swap, v, true); }
};

template<> struct SKeyValue<C3dLocation> {
    // The head, three doubles, five floats and one word: 44 + 24 + 20 + 4 = 92.
    static constexpr uint32_t kRecord = 92;
    static void Put(uint8_t* a, const C3dLocation& v)
    {
        PutD(a, v.position.x);
        PutD(a + 8, v.position.y);
        PutD(a + 16, v.position.z);
        PutF(a + 24, v.tension);
        PutF(a + 28, v.continuity);
        PutF(a + 32, v.bias);
        PutF(a + 36, v.auxiliary);
        PutF(a + 40, v.twist);
        Put32(a + 44, v.extra);
    }
    static void Get(const uint8_t* a, bool swap, C3dLocation& v)
    {
        v.position.x = GetD(a, swap);
        v.position.y = GetD(a + 8, swap);
        v.position.z = GetD(a + 16, swap);
        v.tension = GetF(a + 24, swap);
        v.continuity = GetF(a + 28, swap);
        v.bias = GetF(a + 32, swap);
        v.auxiliary = GetF(a + 36, swap);
        v.twist = GetF(a + 40, swap);
        v.extra = Get32(a + 44, swap);
    }
};

template<typename V> int32_t WriteKeysOf(CTimelineResParms& parms, TimelineOf<V>& timeline)
{
    return WriteKeyRecords(parms, timeline, SKeyValue<V>::kRecord, SKeyValue<V>::Put);
}

template<typename V> int32_t ReadKeysOf(CTimelineResParms& parms, TimelineOf<V>& timeline)
{
    // The entry must be in parms.block first, because ReadKeyRecords works on the block as it
    // finds it.
    if (const int32_t code = ReadResourceBlock(parms.environment, parms.block, parms.reference);
        code != kErrNone)
        return code;
    return ReadKeyRecords(parms, timeline, SKeyValue<V>::kRecord, SKeyValue<V>::Get);
}

// The helpers behind the entry points use these three pointers without a test, so the check has to
// come before them.
bool UsableContext(const CTimelineResParms& parms)
{
    return parms.timeline && parms.environment && parms.block;
}

// A table whose every word is where it belongs but whose points no curve can carry.
bool IsPointFault(const CAccelRecord::SFault& fault)
{
    using F = CAccelRecord::SFault;
    // These faults cost only the curve; with any other fault ReadAccelData returns the error.
    return fault.kind == F::kNotANumber || fault.kind == F::kOutsideUnitSquare
        || fault.kind == F::kOutOfOrder;
}

void TellCurveLeftOut(const CSpoolSys* environment, const CAccelRecord::SFault& fault)
{
    if (CApplCore::appl_ == nullptr)
        return;
    const CCmFile* storage = environment != nullptr ? environment->Storage() : nullptr;
    // What is wrong comes first: a message box keeps the first 255 characters.
    const std::string text = "A velocity curve is damaged (" + CAccelRecord::Describe(fault)
        + "): its track is kept without it and plays at an even pace. The scene: \""
        + (storage ? storage->FileSpec().Name() : "") + "\"";
    CApplCore::appl_->NotifyError(text.c_str());
}

// A generic lambda lets MoveAnyOf pass a timeline of any value type; a function template could not
// be handed over without naming its type.
constexpr auto kWriteKeys
    = [](CTimelineResParms& parms, auto& timeline) { return WriteKeysOf(parms, timeline); };
constexpr auto kReadKeys
    = [](CTimelineResParms& parms, auto& timeline) { return ReadKeysOf(parms, timeline); };

// Moves the keys with move(parms, timeline) for the first of V the timeline holds; 16 when it holds
// none of them.
template<typename... V, typename Move> int32_t MoveAnyOf(CTimelineResParms& parms, Move move)
{
    if (!UsableContext(parms))
        return kErrParam;
    int32_t code = kErrParam;
    // The fold stops at the first cast that succeeds. The ", true" makes a match count even when
    // move returns an error, so a failure is not followed by a try with another type. With an
    // int32_t timeline in ReadKeys48, the float cast gives null, the int32_t one runs and uint32_t
    // is not tried.
    static_cast<void>(((dynamic_cast<TimelineOf<V>*>(parms.timeline)
                               ? (code = move(parms, *dynamic_cast<TimelineOf<V>*>(parms.timeline)), true)
                               : false)
        || ...));
    return code;
}

} // namespace

int32_t WriteKeys48(CTimelineResParms& parms)
{
    return MoveAnyOf<float, int32_t, uint32_t>(parms, kWriteKeys);
}
int32_t WriteKeys52(CTimelineResParms& parms)
{
    return MoveAnyOf<double>(parms, kWriteKeys);
}
int32_t WriteKeys56(CTimelineResParms& parms)
{
    return MoveAnyOf<z3dC3VctR>(parms, kWriteKeys);
}
int32_t WriteKeys68(CTimelineResParms& parms)
{
    return MoveAnyOf<z3dC3VctL>(parms, kWriteKeys);
}
int32_t WriteKeys80(CTimelineResParms& parms)
{
    return MoveAnyOf<z3dCQuatL>(parms, kWriteKeys);
}

int32_t WriteKeys92(CTimelineResParms& parms)
{
    return MoveAnyOf<C3dLocation>(parms, kWriteKeys);
}

int32_t ReadKeys48(CTimelineResParms& parms)
{
    return MoveAnyOf<float, int32_t, uint32_t>(parms, kReadKeys);
}
int32_t ReadKeys52(CTimelineResParms& parms)
{
    return MoveAnyOf<double>(parms, kReadKeys);
}
int32_t ReadKeys56(CTimelineResParms& parms)
{
    return MoveAnyOf<z3dC3VctR>(parms, kReadKeys);
}
int32_t ReadKeys68(CTimelineResParms& parms)
{
    return MoveAnyOf<z3dC3VctL>(parms, kReadKeys);
}

int32_t ReadKeys92(CTimelineResParms& parms)
{
    return MoveAnyOf<C3dLocation>(parms, kReadKeys);
}

// MoveAnyOf does not fit here, since the record size is known only once the block is loaded.
int32_t ReadKeys80(CTimelineResParms& parms)
{
    auto* timeline = UsableContext(parms) ? dynamic_cast<TimelineOf<z3dCQuatL>*>(parms.timeline) : nullptr;
    if (!timeline)
        return kErrParam;
    if (const int32_t code = ReadResourceBlock(parms.environment, parms.block, parms.reference);
        code != kErrNone)
        return code;
    using Value = SKeyValue<z3dCQuatL>;
    // The short layout when the length matches it (a block without keys does), else the long one.
    bool spins = true;
    // A failed hold is not reported here: spins stays true and ReadKeyRecords, which holds the
    // block again, returns the error.
    if (parms.block->Hold()) {
        const uint32_t size = parms.block->Size();
        if (size >= kKeyBlockHeaderSize) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(parms.block->Get());
            const SKeyBlockHeader header = GetKeyBlockHeader(bytes);
            // Two keys without a curve take 148 + 2 x 76 = 300 bytes in the short layout and 308
            // in the long one. With n keys the lengths differ by 4n, so a block with keys cannot
            // match both. The sum is made in 64 bits, so a huge count cannot wrap round to a
            // matching size.
            spins = kKeyBlockHeaderSize + uint64_t(header.count) * Value::kShortRecord + header.tableSize
                != size;
        }
        parms.block->Release(false);
    }
    return ReadKeyRecords(parms, *timeline, spins ? Value::kRecord : Value::kShortRecord,
        [spins](const uint8_t* a, bool swap, z3dCQuatL& v) { Value::Get(a, swap, v, spins); });
}

// Bytes 12 to 15 and those from 24 on are not written, which is why the header has to be zeroed
// beforehand.
void PutKeyBlockHeader(uint8_t* bytes, uint32_t count, uint32_t tableSize, uint32_t cycleMode)
{
    Put32(bytes, 1);
    Put32(bytes + 4, 1);
    Put32(bytes + 8, count);
    Put32(bytes + 16, tableSize);
    Put32(bytes + 20, cycleMode);
}

bool IsCurveTableSize(uint32_t size)
{
    // The lower bound is tested before the subtraction, which would wrap for smaller sizes. A size
    // of 100 is 44 + 2 x 28 and passes; 60 leaves 16 and is refused.
    return size == 0
        || (size >= kAccelTableHeaderSize && size <= uint32_t(INT32_MAX)
            && (size - kAccelTableHeaderSize) % kAccelPointSize == 0);
}

SKeyBlockHeader GetKeyBlockHeader(const uint8_t* bytes)
{
    SKeyBlockHeader header {};
    // The order word is read unswapped and comes first, as the other words depend on it. A 1 from
    // the other byte order shows up as 0x01000000; any value but 1 selects swapping.
    header.swap = Get32(bytes + 4, false) != 1;
    header.version = Get32(bytes, header.swap);
    header.count = Get32(bytes + 8, header.swap);
    header.tableSize = Get32(bytes + 16, header.swap);
    header.cycleMode = Get32(bytes + 20, header.swap);
    return header;
}

int32_t WriteAccelData(CTimelineResParms& parms)
{
    if (!UsableContext(parms))
        return kErrParam;
    const z3dCAccelEngine* curve = parms.timeline->Curve();
    const uint32_t m = curve ? curve->PointCount() : 0;
    CSubscriber* block = parms.block;
    // The old end is where the table starts, so it is taken before Resize changes the size.
    const uint32_t at = block->Size();
    const uint64_t length = at + CAccelRecord::Size(m);
    // keep saves the header and keys that WriteKeyRecords has already put into the block.
    if (length > UINT32_MAX || !block->Resize(uint32_t(length), {.keep = true}) || !block->Hold())
        return kErrMemory;
    CAccelRecord::Put(reinterpret_cast<uint8_t*>(block->Get()) + at, curve, CAccelRecord::SHead());
    block->Release(true);
    return kErrNone;
}

int32_t ReadAccelData(CTimelineResParms& parms, uint32_t offset)
{
    if (!UsableContext(parms))
        return kErrParam;
    // Until the timeline takes it over, the curve belongs to this pointer, so every early return
    // frees it.
    std::unique_ptr<z3dCAccelEngine> curve;
    if (PoolCreateOwned(curve) != kErrNone || !curve->IsValid())
        return kErrMemory;
    CSubscriber* block = parms.block;
    if (!block->Hold())
        return PelixError_(block->SmResult());
    // When ReadKeyRecords is the caller, this hold lies inside the one taken there.
    SHeldBlock held {block};
    const uint32_t size = block->Size();
    // An offset past the end would make size - offset wrap to a huge length; one equal to the size
    // passes on zero bytes.
    if (offset > size)
        return kErrInvalidFormat;
    const auto* table = reinterpret_cast<const uint8_t*>(block->Get()) + offset;
    CAccelRecord::SHead head;
    CAccelRecord::SFault fault;
    const int32_t code = CAccelRecord::Get(table, size - offset, true, *curve, head, &fault);
    if (code == kErrInvalidFormat && IsPointFault(fault)) {
        // Only the curve is lost: the track keeps its keys and plays at an even pace.
        TellCurveLeftOut(parms.environment, fault);
        return kErrNone;
    }
    if (code != kErrNone)
        return code;
    // The handover comes after all checks, so a table that fails them never reaches the timeline.
    parms.timeline->SetCurve(curve.release(), true);
    return kErrNone;
}
