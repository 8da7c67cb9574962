// The stored form of a keyframe timeline: one resource entry holding a 148-byte header, the keys as
// records of a fixed size per value layout, and optionally the time-remapping curve's table. Numbers
// are in the writer's byte order, told by an order word of 1; a reader swaps when it finds another.
//
// Header: version 1, order word, key count n, 0, table size t, cycle mode, 124 reserved bytes. A key
// record: time (double), mode (1 for flag 0x1, else 2 for 0x2, else 0), 32 reserved bytes, the value.
// Layouts by record size: 48 one 4-byte word, 52 a double, 56 three floats, 68 three doubles,
// 76 and 80 a quaternion (80 adds its spins), 92 a location. The block's length is exactly
// 148 + n x R + t; anything else is refused with 2 and adds nothing to the timeline.
//
// Every operation takes a filled context; the timeline must hold the layout's value type (16
// otherwise). Readers expect a new, empty timeline.
#pragma once

#include "application/animation/presets/AccelRecord.h"
#include "application/scene/storage/TimelineResParms.h"

#include <cstdint>

inline constexpr uint32_t kKeyBlockHeaderSize = 148;
inline constexpr uint32_t kKeyRecordHeadSize = 44;
// The curve table is a velocity curve record.
inline constexpr uint32_t kAccelTableHeaderSize = CAccelRecord::kHeadSize;
inline constexpr uint32_t kAccelPointSize = CAccelRecord::kPointSize;

// 4-byte values: float, int32_t and uint32_t timelines.
[[nodiscard]] int32_t WriteKeys48(CTimelineResParms& parms);
[[nodiscard]] int32_t WriteKeys52(CTimelineResParms& parms);
[[nodiscard]] int32_t WriteKeys56(CTimelineResParms& parms);
[[nodiscard]] int32_t WriteKeys68(CTimelineResParms& parms);
[[nodiscard]] int32_t WriteKeys80(CTimelineResParms& parms);
// Location timelines.
[[nodiscard]] int32_t WriteKeys92(CTimelineResParms& parms);

[[nodiscard]] int32_t ReadKeys48(CTimelineResParms& parms);
[[nodiscard]] int32_t ReadKeys52(CTimelineResParms& parms);
[[nodiscard]] int32_t ReadKeys56(CTimelineResParms& parms);
[[nodiscard]] int32_t ReadKeys68(CTimelineResParms& parms);
// Reads 76-byte records and, when the block does not match them, 80-byte records; 2 when neither fits.
[[nodiscard]] int32_t ReadKeys80(CTimelineResParms& parms);
[[nodiscard]] int32_t ReadKeys92(CTimelineResParms& parms);

// The header words of a key block; swap says its numbers are in the other byte order.
struct SKeyBlockHeader {
    bool swap;
    uint32_t version;
    uint32_t count;
    uint32_t tableSize;
    uint32_t cycleMode;
};
// Writes version 1, the order word and the given words into the zeroed header at bytes.
void PutKeyBlockHeader(uint8_t* bytes, uint32_t count, uint32_t tableSize, uint32_t cycleMode);
// True for 0 (no curve) and for 44 + 28 m with m >= 0, the sizes a curve table can have.
[[nodiscard]] bool IsCurveTableSize(uint32_t size);
// The header at bytes, which hold at least kKeyBlockHeaderSize bytes.
[[nodiscard]] SKeyBlockHeader GetKeyBlockHeader(const uint8_t* bytes);

// Appends the timeline's curve table to the block; 0 or 9.
[[nodiscard]] int32_t WriteAccelData(CTimelineResParms& parms);
// Reads the table that starts at offset and runs to the block's end into a new curve that the
// timeline then owns; 0, 2 (bad version or length) or 9. A table whose points no curve can carry
// (one outside the unit square, not a number, or before the point ahead of it) is told to the user
// and left out: the timeline keeps its keys without a curve, and the result is 0.
[[nodiscard]] int32_t ReadAccelData(CTimelineResParms& parms, uint32_t offset);
