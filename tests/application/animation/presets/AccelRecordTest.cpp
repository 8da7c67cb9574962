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
    ASSERT_EQ(curve.InsertPointRecord({0.0f, 0.0f, 2}), kErrNone);
    ASSERT_EQ(curve.InsertPointRecord({0.25f, 0.6f, 0}), kErrNone);
    ASSERT_EQ(curve.InsertPointRecord({1.0f, 1.0f, 2}), kErrNone);
}

std::vector<uint8_t> ThreePointRecord()
{
    z3dCAccelEngine curve;
    MakeThreePoints(curve);
    std::vector<uint8_t> bytes(CAccelRecord::Size(curve.PointCount()), 0xAB);
    CAccelRecord::Put(bytes.data(), &curve, {1, 5});
    return bytes;
}

void ExpectThreePoints(const z3dCAccelEngine& curve)
{
    ASSERT_EQ(curve.PointCount(), 3u);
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
    for (const bool swapped : {false, true}) {
        if (swapped) {
            for (size_t at = 0; at < 20; at += 4)
                flips::FlipWord(reinterpret_cast<char*>(bytes.data() + at));
            for (size_t p = 0; p < 3; ++p) {
                for (size_t at = 44 + 28 * p; at < 44 + 28 * p + 12; at += 4)
                    flips::FlipWord(reinterpret_cast<char*>(bytes.data() + at));
            }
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

// Points that the editor can leave (a point dragged onto another's time, or before the first) and
// that a merging or sorting reader would lose or reorder: each comes back point for point.
TEST(AccelRecord, EveryPointReadsBackInStoredOrder)
{
    struct SCase {
        const char* what;
        std::vector<z3dCAccelEngine::STimeMap> points;
    };
    const SCase cases[] = {
        {"a vertical step", {{0, 0, 2}, {0.5f, 0.2f, 0}, {0.5f, 0.8f, 2}, {1, 1, 2}}},
        {"two points within 1e-10", {{-7.9436333e-11f, 0.5f, 2}, {0, 0, 2}, {1, 1, 0}}},
        {"a point before the first", {{0, 0, 2}, {-0.5f, 0.2f, 2}, {1, 1, 2}}},
        {"one time throughout", {{0, 0, 2}, {0, 1, 0}}},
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
    z3dCAccelEngine table;
    EXPECT_EQ(CAccelRecord::Get(bytes.data(), bytes.size(), true, table, head), kErrInvalidFormat);
}

TEST(AccelRecord, MalformedRecordsAreRefused)
{
    struct SCase {
        const char* what;
        size_t size; // bytes offered of the 128
        size_t at; // word changed, or kNone
        uint32_t word;
    };
    constexpr size_t kNone = SIZE_MAX;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    uint32_t nanBits = 0;
    std::memcpy(&nanBits, &nan, 4);
    const SCase cases[] = {
        {"one byte short of its points", 127, kNone, 0},
        {"shorter than the head", 43, kNone, 0},
        {"version 3", 128, 0, 3},
        {"version 0", 128, 0, 0},
        {"count past the block", 128, 8, 4},
        // 44 + 28 n is 40 in 32 bits.
        {"count whose size wraps", 128, 8, 0x09249249},
        {"largest count", 128, 8, 0xFFFFFFFF},
        {"a time that is no number", 128, 44 + 28, nanBits},
        {"a value that is no number", 128, 44 + 32, nanBits},
    };
    for (const SCase& c : cases) {
        std::vector<uint8_t> bytes = ThreePointRecord();
        if (c.at != kNone)
            SetWord(bytes, c.at, c.word);
        bytes.resize(c.size);
        for (const bool exact : {false, true}) {
            z3dCAccelEngine curve;
            CAccelRecord::SHead head;
            EXPECT_EQ(CAccelRecord::Get(bytes.data(), bytes.size(), exact, curve, head), kErrInvalidFormat)
                << c.what << (exact ? ", exact" : "");
        }
    }
}

TEST(AccelRecord, AUsableCurveRunsFromTimeZeroToOne)
{
    struct SCase {
        const char* what;
        std::vector<z3dCAccelEngine::STimeMap> points;
        bool usable;
    };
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
