/*
 * Checks the byte layout and the validation of CAccelRecord, which turns a z3dCAccelEngine curve
 * into a flat record and back. CAccelRecord::Put fills a buffer sized by CAccelRecord::Size, and
 * CAccelRecord::Get checks a block, then rebuilds the curve and its head. A record is a 44-byte
 * head followed by 28 bytes a point, and the offsets written out in the tests rest on those two
 * numbers. The tests share no state: each builds its own curves and buffers, so a record can be
 * patched freely.
 */
#include "application/animation/presets/AccelRecord.h"
#include "application/animation/engine/z3dCAccelEngine.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/support/ByteFlips.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

// Goes through memcpy because a byte buffer may not be read through a uint32_t pointer. The word
// comes out in the host's byte order, and at + 4 must lie within the buffer.
uint32_t Word(const std::vector<uint8_t>& bytes, size_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

float Float(const std::vector<uint8_t>& bytes, size_t at)
{
    float v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

void SetWord(std::vector<uint8_t>& bytes, size_t at, uint32_t v)
{
    std::memcpy(bytes.data() + at, &v, 4);
}

// (0, 0) smooth, (0.25, 0.6) straight, (1, 1) smooth.
void MakeThreePoints(z3dCAccelEngine& curve)
{
    // ASSERT_EQ returns from the function it stands in and compiles only where that returns void,
    // so these checks could not stand in ThreePointRecord. A failure ends this helper, while the
    // calling test runs on.
    ASSERT_EQ(curve.InsertPointRecord({0.0f, 0.0f, 2}), kErrNone);
    ASSERT_EQ(curve.InsertPointRecord({0.25f, 0.6f, 0}), kErrNone);
    ASSERT_EQ(curve.InsertPointRecord({1.0f, 1.0f, 2}), kErrNone);
}

std::vector<uint8_t> ThreePointRecord()
{
    z3dCAccelEngine curve;
    MakeThreePoints(curve);
    // The buffer starts as 0xAB and not as zeros, so a byte that Put left untouched would show
    // where the layout test expects 0.
    std::vector<uint8_t> bytes(CAccelRecord::Size(curve.PointCount()), 0xAB);
    CAccelRecord::Put(bytes.data(), &curve, {1, 5});
    return bytes;
}

void ExpectThreePoints(const z3dCAccelEngine& curve)
{
    ASSERT_EQ(curve.PointCount(), 3u);
    // Exact comparison works even for 0.6f, which binary cannot hold exactly: the same rounded
    // float is stored and read back with no arithmetic on the way.
    const float times[] = {0.0f, 0.25f, 1.0f};
    const float values[] = {0.0f, 0.6f, 1.0f};
    const uint32_t kinds[] = {2, 0, 2};
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(curve.Point(i).time, times[i]) << i;
        EXPECT_EQ(curve.Point(i).value, values[i]) << i;
        EXPECT_EQ(curve.Point(i).kind, kinds[i]) << i;
    }
    EXPECT_EQ(curve.CurrentSegment(), -1);
}

} // namespace

TEST(AccelRecord, ThreePointsAreWrittenAs128BytesFieldByField)
{
    const std::vector<uint8_t> bytes = ThreePointRecord();
    ASSERT_EQ(bytes.size(), 128u);
    // Word 0 is the version and word 8 the point count; the words at 12 and 16 are the flags 1 and
    // index 5 that ThreePointRecord hands to Put.
    EXPECT_EQ(Word(bytes, 0), 1u);
    EXPECT_EQ(Word(bytes, 4), 1u);
    EXPECT_EQ(Word(bytes, 8), 3u);
    EXPECT_EQ(Word(bytes, 12), 1u);
    EXPECT_EQ(Word(bytes, 16), 5u);
    for (size_t i = 20; i < 44; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    const float times[] = {0.0f, 0.25f, 1.0f};
    const float values[] = {0.0f, 0.6f, 1.0f};
    const uint32_t kinds[] = {2, 0, 2};
    for (size_t p = 0; p < 3; ++p) {
        // The points start at 44, 72 and 100. Each has 12 bytes of fields and then 16 zero bytes,
        // so the last ends at 128.
        const size_t at = 44 + 28 * p;
        EXPECT_EQ(Float(bytes, at), times[p]);
        EXPECT_EQ(Float(bytes, at + 4), values[p]);
        EXPECT_EQ(Word(bytes, at + 8), kinds[p]);
        for (size_t i = at + 12; i < at + 28; ++i)
            EXPECT_EQ(bytes[i], 0) << i;
    }
}

TEST(AccelRecord, ReadsBackInEitherByteOrder)
{
    std::vector<uint8_t> bytes = ThreePointRecord();
    // Both passes use one buffer, and the second flips it in place. With the order turned round,
    // the unswapped pass would read flipped bytes.
    for (const bool swapped : {false, true}) {
        if (swapped) {
            // Five head words and three words a point are flipped. The bytes in between are zero
            // and look the same in either order.
            for (size_t at = 0; at < 20; at += 4)
                flips::FlipWord(reinterpret_cast<char*>(bytes.data() + at));
            for (size_t p = 0; p < 3; ++p) {
                for (size_t at = 44 + 28 * p; at < 44 + 28 * p + 12; at += 4)
                    flips::FlipWord(reinterpret_cast<char*>(bytes.data() + at));
            }
            // Guards the test itself: a flipped 1 reads 0x01000000, so a flip that did nothing
            // would be noticed here instead of repeating the first pass.
            ASSERT_NE(Word(bytes, 4), 1u);
        }
        z3dCAccelEngine curve;
        CAccelRecord::SHead head;
        ASSERT_EQ(CAccelRecord::Get(bytes.data(), bytes.size(), true, curve, head), kErrNone) << swapped;
        ExpectThreePoints(curve);
        EXPECT_EQ(head.flags, 1u);
        EXPECT_EQ(head.index, 5);
    }
}

// Points that the editor can leave (a point dragged onto another's time) and that a merging or
// sorting reader would lose or reorder: each comes back point for point.
TEST(AccelRecord, EveryPointReadsBackInStoredOrder)
{
    struct SCase {
        const char* what;
        std::vector<z3dCAccelEngine::STimeMap> points;
    };
    // Equal neighbouring times must be accepted, while a time that steps back is refused as
    // kOutOfOrder further down. The corner cases show that 0 and 1 themselves count as inside the
    // square.
    const SCase cases[] = {
        {"a vertical step", {{0, 0, 2}, {0.5f, 0.2f, 0}, {0.5f, 0.8f, 2}, {1, 1, 2}}},
        {"two points within 1e-10", {{0, 0.5f, 2}, {7.9436333e-11f, 0, 2}, {1, 1, 0}}},
        {"one time throughout", {{0, 0, 2}, {0, 1, 0}}},
        {"the corners of the square", {{0, 1, 0}, {1, 0, 2}}},
    };
    for (const SCase& c : cases) {
        z3dCAccelEngine curve;
        for (const auto& point : c.points)
            ASSERT_EQ(curve.AppendPoint(point), kErrNone);
        std::vector<uint8_t> bytes(CAccelRecord::Size(curve.PointCount()));
        CAccelRecord::Put(bytes.data(), &curve, {3, 7});
        z3dCAccelEngine again;
        CAccelRecord::SHead head;
        ASSERT_EQ(CAccelRecord::Get(bytes.data(), bytes.size(), true, again, head), kErrNone) << c.what;
        ASSERT_EQ(again.PointCount(), c.points.size()) << c.what;
        for (uint32_t i = 0; i < again.PointCount(); ++i) {
            EXPECT_EQ(again.Point(i).time, c.points[i].time) << c.what << ", point " << i;
            EXPECT_EQ(again.Point(i).value, c.points[i].value) << c.what << ", point " << i;
            EXPECT_EQ(again.Point(i).kind, c.points[i].kind) << c.what << ", point " << i;
        }
        // Writing the curve again with the head just read must give the same bytes, which also
        // covers the head {3, 7} that is not compared field by field.
        std::vector<uint8_t> rewritten(bytes.size());
        CAccelRecord::Put(rewritten.data(), &again, head);
        EXPECT_EQ(rewritten, bytes) << c.what;
    }
}

TEST(AccelRecord, ABlockLongerThanItsPointsReadsOnlyWhenNotExact)
{
    std::vector<uint8_t> bytes = ThreePointRecord();
    bytes.resize(140, 0x5C);
    z3dCAccelEngine curve;
    CAccelRecord::SHead head;
    ASSERT_EQ(CAccelRecord::Get(bytes.data(), bytes.size(), false, curve, head), kErrNone);
    ExpectThreePoints(curve);
    // With exact set the size has to equal 44 + 28 * 3 = 128, so the 12 spare bytes that were
    // passed over above now refuse the block.
    z3dCAccelEngine table;
    EXPECT_EQ(CAccelRecord::Get(bytes.data(), bytes.size(), true, table, head), kErrInvalidFormat);
}

TEST(AccelRecord, MalformedRecordsAreRefused)
{
    using F = CAccelRecord::SFault;
    struct SCase {
        const char* what;
        size_t size; // bytes offered of the 128
        size_t at; // word changed, or kNone
        uint32_t word;
        F::EKind kind;
        // Counted from 0. It is 0 as well when the size or the version is at fault, so it names a
        // point just for the last three kinds used below.
        uint32_t point;
    };
    constexpr size_t kNone = SIZE_MAX;
    // Gives the bit pattern of a float, so that float and integer cases can share the word field;
    // a plain conversion would store another number.
    const auto bits = [](float v) {
        uint32_t w = 0;
        std::memcpy(&w, &v, 4);
        return w;
    };
    const uint32_t nan = bits(std::numeric_limits<float>::quiet_NaN());
    // Point 1 (the second) has its time at 44 + 28 and its value at 48 + 28; the third lies at 1.
    const size_t time1 = 44 + 28;
    const size_t value1 = 48 + 28;
    // The size must be worked out in more than 32 bits: 28 * 0x09249249 is 2^32 - 4, and a wrapped
    // total of 40 would seem to fit in 128 bytes. A point's range is judged before its successor's
    // order: a second time of 2.4e38 also leaves the third point behind it, yet the fault is point
    // 1 outside the square. In the last case 0.2 follows 0.25.
    const SCase cases[] = {
        {"one byte short of its points", 127, kNone, 0, F::kShort, 0},
        {"shorter than the head", 43, kNone, 0, F::kShort, 0},
        {"version 3", 128, 0, 3, F::kVersion, 0},
        {"version 0", 128, 0, 0, F::kVersion, 0},
        {"count past the block", 128, 8, 4, F::kShort, 0},
        // 44 + 28 n is 40 in 32 bits.
        {"count whose size wraps", 128, 8, 0x09249249, F::kShort, 0},
        {"largest count", 128, 8, 0xFFFFFFFF, F::kShort, 0},
        {"a time that is no number", 128, time1, nan, F::kNotANumber, 1},
        {"a value that is no number", 128, value1, nan, F::kNotANumber, 1},
        {"an infinite value", 128, value1, bits(std::numeric_limits<float>::infinity()), F::kNotANumber, 1},
        {"a time of 2.4e38, past the last point", 128, time1, bits(2.4e38f), F::kOutsideUnitSquare, 1},
        {"a value of 1e38", 128, value1, bits(1e38f), F::kOutsideUnitSquare, 1},
        {"a value below 0", 128, value1, bits(-0.5f), F::kOutsideUnitSquare, 1},
        {"a time past 1", 128, 44 + 56, bits(1.0001f), F::kOutsideUnitSquare, 2},
        {"a time before the point ahead of it", 128, 44 + 56, bits(0.2f), F::kOutOfOrder, 2},
    };
    for (const SCase& c : cases) {
        std::vector<uint8_t> bytes = ThreePointRecord();
        if (c.at != kNone)
            SetWord(bytes, c.at, c.word);
        // Cut after the patch, so SetWord still has all 128 bytes to write into.
        bytes.resize(c.size);
        for (const bool exact : {false, true}) {
            z3dCAccelEngine curve;
            CAccelRecord::SHead head;
            // Made anew for each call, so a kind left by the case before cannot pass for this
            // one's.
            F fault;
            EXPECT_EQ(
                CAccelRecord::Get(bytes.data(), bytes.size(), exact, curve, head, &fault), kErrInvalidFormat)
                << c.what << (exact ? ", exact" : "");
            EXPECT_EQ(fault.kind, c.kind) << c.what;
            EXPECT_EQ(fault.point, c.point) << c.what;
            EXPECT_FALSE(CAccelRecord::Describe(fault).empty()) << c.what;
        }
    }
    // The text counts points from 1, so index 2 becomes "point 3". A fault that was never set
    // gives an empty text.
    EXPECT_EQ(CAccelRecord::Describe({F::kOutOfOrder, 2}), "point 3 comes before the point ahead of it");
    EXPECT_EQ(CAccelRecord::Describe({F::kNotANumber, 0}), "point 1 is not a number");
    EXPECT_EQ(CAccelRecord::Describe(F()), "");
}

TEST(AccelRecord, AUsableCurveRunsFromTimeZeroToOne)
{
    struct SCase {
        const char* what;
        std::vector<z3dCAccelEngine::STimeMap> points;
        bool usable;
    };
    // Usable means two points or more, the first at time 0 and the last at time 1. Starting at 0.1
    // or ending at 0.9 is enough to fail.
    const SCase cases[] = {
        {"no points", {}, false},
        {"one point", {{0, 0, 2}}, false},
        {"identity", {{0, 0, 2}, {1, 1, 2}}, true},
        {"late start", {{0.1f, 0, 2}, {1, 1, 2}}, false},
        {"early end", {{0, 0, 2}, {0.9f, 1, 2}}, false},
        {"three points", {{0, 0, 2}, {0.5f, 0.9f, 0}, {1, 1, 2}}, true},
    };
    for (const SCase& c : cases) {
        z3dCAccelEngine curve;
        for (const auto& point : c.points)
            ASSERT_EQ(curve.InsertPointRecord(point), kErrNone);
        EXPECT_EQ(CAccelRecord::IsUsableCurve(curve), c.usable) << c.what;
    }
}
