// One velocity curve as stored: a 44-byte head (version 1, order word, point count n, flags, index,
// 24 reserved bytes) and 28 bytes a point (time, value, kind, 16 reserved bytes), every number 32 bits
// in the writer's byte order. The writer stores 1 as the order word; a reader that finds any other
// value swaps every other number. Velocity preset resources and the curve tables of stored timelines
// both use this layout; both are read through Get, which refuses points a curve cannot carry.
#pragma once

#include <cstdint>
#include <string>

class z3dCAccelEngine;

class CAccelRecord {
public:
    static constexpr uint32_t kHeadSize = 44;
    static constexpr uint32_t kPointSize = 28;
    static constexpr uint32_t kVersion = 1;

    // The words of the head besides version, order and count.
    struct SHead {
        uint32_t flags = 0;
        int32_t index = 0;
    };

    // Why a record was refused: what is wrong and, for a point, which (from 0).
    struct SFault {
        enum EKind : int32_t {
            kNone = 0,
            kShort,
            kVersion,
            kNotANumber,
            kOutsideUnitSquare,
            kOutOfOrder,
            // Fewer than two points, or not from time 0 to 1 (IsUsableCurve).
            kNotFromZeroToOne,
        };
        EKind kind = kNone;
        uint32_t point = 0;
    };

    // 44 + 28 n bytes.
    static uint64_t Size(uint32_t n) { return kHeadSize + uint64_t(kPointSize) * n; }

    // Writes the record of curve (none: no points) into bytes, which hold Size(n) bytes; reserved
    // bytes are zero.
    static void Put(uint8_t* bytes, const z3dCAccelEngine* curve, const SHead& head);

    // Reads the record at bytes, which hold size bytes, appending its points to curve (an empty
    // one) in stored order, so that what Put wrote reads back point for point. With exact the
    // record must fill the bytes; otherwise a longer block is accepted. Every point must lie in the
    // unit square, each at the time of the one before it or later: anything else could give the
    // curve's cubics no finite sample. 2 for a short block, another version or such a point, with
    // the reason in fault when given; 9 when the curve cannot grow. On failure curve may hold some
    // of the points.
    [[nodiscard]] static int32_t Get(const uint8_t* bytes, uint64_t size, bool exact, z3dCAccelEngine& curve,
        SHead& head, SFault* fault = nullptr);
    // The fault in words, "point 3 is not a number"; empty for none.
    static std::string Describe(const SFault& fault);

    // At least two points, the first at time 0 and the last at time 1.
    static bool IsUsableCurve(const z3dCAccelEngine& curve);
};
