/*
 * Takes animation timelines through resource storage and checks block sizes, offsets, values and
 * result codes. Tests go one of two ways: AddKey and AddCurve fill a timeline, which a WriteKeys
 * function stores and the matching ReadKeys function loads into an empty timeline, or SBlockBytes
 * lays out a block by hand that Store saves and a reader must accept or refuse. Parms ties a
 * timeline to the fixture's environment, its shared block and an identity. The layout behind the
 * numbers is a 148-byte header, equal records with the value at record offset 44, then an optional
 * curve table.
 */
#include "application/scene/storage/TimelineKeyBlock.h"
#include "application/animation/engine/z3dCAccelEngine.h"
#include "application/animation/engine/z3dCKeyframeT.h"
#include "application/animation/engine/z3dCQuatL.h"
#include "application/animation/engine/z3dCTimelineT.h"
#include "application/animation/location/3dLocation.h"
#include "application/animation/location/z3dLocationTimeline.h"
#include "application/scene/elements/3dBase.h"
#include "application/scene/storage/ResourceBlock.h"
#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/framework/spool/ResourceTestSupport.h"
#include "tests/support/PoolFailures.h"

#include <bit>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

template<typename V> using Timeline = z3dCTimelineT<z3dCKeyframeT<V>, V>;

// V is deduced from both the timeline and the value, so they must agree: a Timeline<float> takes
// 1.5f, while a plain 1.5 does not compile. The ASSERT leaves only this helper, so a failed insert
// marks the test failed but the caller runs on.
template<typename V> void AddKey(Timeline<V>& timeline, double time, const V& value, uint32_t flags = 0)
{
    const pool_failures::CSetUpScope setUp;
    z3dCKeyframeT<V> key;
    key.time = time;
    key.flags = flags;
    key.value = value;
    ASSERT_EQ(timeline.InsertKey(key), 0);
}

// Three points of a time-remapping curve.
void AddCurve(z3dCTimelineBase& timeline)
{
    const pool_failures::CSetUpScope setUp;
    auto* curve = new z3dCAccelEngine;
    ASSERT_EQ(curve->InsertPoint(0, 0), 0);
    ASSERT_EQ(curve->InsertPoint(0.5, 0.25), 0);
    ASSERT_EQ(curve->InsertPoint(1, 1), 0);
    // Index 1 is the middle point. The round trip compares the kind of each point along with its
    // time and value.
    curve->SetPointKind(1, 0);
    timeline.SetCurve(curve, true);
}

// Builds blocks by hand in either byte order.
struct SBlockBytes {
    std::string bytes;
    // Set this before the first write: each write uses the value it finds, and earlier bytes are
    // not turned round afterwards.
    bool swap = false;

    void Word(size_t at, uint32_t v)
    {
        // Growing comes first because memcpy cannot extend the string, and because a resize may
        // move the buffer that data() points to.
        grow(at + 4);
        if (swap)
            v = ByteFlip_(v);
        std::memcpy(bytes.data() + at, &v, 4);
    }
    // The bit pattern is passed on, not the number, so a float is flipped just like an integer
    // word.
    void Float(size_t at, float v) { Word(at, std::bit_cast<uint32_t>(v)); }
    void Double(size_t at, double v)
    {
        grow(at + 8);
        if (swap)
            v = ByteFlip_(v);
        std::memcpy(bytes.data() + at, &v, 8);
    }
    // Lays out a header and zeroed room for n records, so Header(2, 48) gives 148 + 2 * 48 = 244
    // bytes. Fields a test does not write stay 0. t is the byte length of the curve table, which
    // the caller must append, and mode is the stored cycle mode.
    void Header(uint32_t n, uint32_t record, uint32_t t = 0, uint32_t mode = 0)
    {
        // Counts too large for a test block leave only the header.
        grow(n < 0x10000 ? 148 + size_t(n) * record : 148);
        Word(0, 1);
        // The byte order mark is written as fixed bytes: 1 comes first in a plain block and last
        // in a swapped one. On a little-endian machine this matches what Word does to the other
        // fields.
        std::memcpy(bytes.data() + 4, "\1\0\0\0", 4);
        if (swap)
            std::memcpy(bytes.data() + 4, "\0\0\0\1", 4);
        Word(8, n);
        Word(16, t);
        Word(20, mode);
    }
    // Only lengthens, filling with zeros, and so never loses bytes already written. Fields can
    // therefore be written in any order, but cutting a block short needs a resize of bytes itself.
    void grow(size_t n)
    {
        if (bytes.size() < n)
            bytes.resize(n, '\0');
    }
};

// Reads in the machine's own byte order and checks no range, so at + 4 must lie within the block.
uint32_t WordAt(const std::string& bytes, size_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

class TimelineKeyBlock : public ResourceEnvTest {
protected:
    void SetUp() override
    {
        ResourceEnvTest::SetUp();
        env = Open("keys.res");
        ASSERT_TRUE(env->IsValid());
        block = EmptyBlock(env.get());
    }
    void TearDown() override
    {
        // The block was made for this environment, so it goes first; the base class is taken down
        // last, mirroring SetUp.
        block.reset();
        env.reset();
        ResourceEnvTest::TearDown();
    }

    // Every parameter set gets the same fixture block, so sets made side by side still use it one
    // after another. Only pointers are handed over: the timeline must outlive the result.
    CTimelineResParms Parms(z3dCTimelineBase& timeline, int32_t identity, const char* type = "Obj_ePathT")
    {
        CTimelineResParms parms;
        parms.timeline = &timeline;
        parms.environment = env.get();
        parms.block = block.get();
        parms.reference = CResRef(type, identity);
        return parms;
    }

    std::unique_ptr<CResourceEnv> env;
    std::unique_ptr<CSubscriber> block;
};

} // namespace

TEST_F(TimelineKeyBlock, FloatTrackWithTwoKeysWritesTheHeaderAndRecords)
{
    Timeline<float> track;
    AddKey(track, 0.0, 1.5f, z3dCKeyframeBase::kMode2);
    // Both mode bits are given on purpose: the record keeps only 1, and the key comes back with
    // kMode1 alone.
    AddKey(track, 2.0, -4.0f, z3dCKeyframeBase::kMode1 | z3dCKeyframeBase::kMode2);
    ASSERT_EQ(track.SetCycleMode(z3dCTimelineBase::kCyclePingPong, 0, 0), 0);
    CTimelineResParms parms = Parms(track, 41);
    ASSERT_EQ(WriteKeys48(parms), 0);
    EXPECT_EQ(parms.reference.Identity(), 41);

    const std::string bytes = Load(env.get(), CResRef("Obj_ePathT", 41));
    ASSERT_EQ(bytes.size(), 244u);
    // In order: version, byte order mark, key count, a zero word, curve table length (0, no curve)
    // and cycle mode (2, ping-pong).
    const uint32_t header[6] = {1, 1, 2, 0, 0, 2};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(WordAt(bytes, 4 * i), header[i]) << "header word " << i;
    EXPECT_EQ(WordAt(bytes, 148 + 8), 2u);
    EXPECT_EQ(WordAt(bytes, 196 + 8), 1u);
    // The second record starts at 148 + 48 = 196 and its value at 196 + 44 = 240, the last four
    // bytes of the 244.
    EXPECT_EQ(std::bit_cast<float>(WordAt(bytes, 196 + 44)), -4.0f);

    Timeline<float> back;
    CTimelineResParms readParms = Parms(back, 41);
    ASSERT_EQ(ReadKeys48(readParms), 0);
    ASSERT_EQ(back.KeyCount(), 2u);
    EXPECT_EQ(back.CycleMode(), z3dCTimelineBase::kCyclePingPong);
    EXPECT_EQ(static_cast<z3dCKeyframeT<float>&>(back.Key(1)).value, -4.0f);
    EXPECT_EQ(back.Key(0).flags, z3dCKeyframeBase::kMode2);
    EXPECT_EQ(back.Key(1).flags, z3dCKeyframeBase::kMode1);
    EXPECT_EQ(back.Curve(), nullptr);
}

TEST_F(TimelineKeyBlock, ObjectTracksWithACurveRoundTripExactly)
{
    Timeline<float> path;
    AddKey(path, 0.25, 0.125f);
    AddKey(path, 3.0, 0.75f, z3dCKeyframeBase::kMode1);
    AddCurve(path);
    Timeline<z3dCQuatL> rotation;
    AddKey(rotation, 0, z3dCQuatL {0.1, 0.2, 0.3, 0.9, 0, 1.5f});
    AddKey(rotation, 1, z3dCQuatL {-0.5, 0.5, -0.5, 0.5, 0, -2.0f});
    AddCurve(rotation);
    Timeline<z3dC3VctL> scale;
    AddKey(scale, 0.5, z3dC3VctL {1, 2, 3});
    // Added second but earlier in time, 1/3 against 0.5, so it becomes key 0. The numbers are
    // picked to expose any narrowing to float: 1e-300 would turn into 0.
    AddKey(scale, 1.0 / 3.0, z3dC3VctL {1e-300, -0.1, 7});
    AddCurve(scale);

    z3dLocationTimeline position;
    C3dLocation at(C3dVector {1.5, -2.25, 1e10});
    at.tension = 0.5f;
    at.continuity = -0.25f;
    at.bias = 1.0f;
    at.twist = 0.75f;
    at.extra = 0xA5A5A5A5u;
    AddKey<C3dLocation>(position, 0, at);
    at.position.x = -3;
    at.auxiliary = 2.5f;
    AddKey<C3dLocation>(position, 4, at, z3dCKeyframeBase::kMode2);
    AddCurve(position);

    // Writes one timeline, reads it into an empty one and compares the two. An ASSERT in here
    // leaves only the lambda, which is why the calls are wrapped in ASSERT_NO_FATAL_FAILURE.
    auto check = [&](z3dCTimelineBase& written, z3dCTimelineBase& read, int32_t (*writer)(CTimelineResParms&),
                     int32_t (*reader)(CTimelineResParms&), uint32_t record, int32_t id) {
        CTimelineResParms out = Parms(written, id);
        ASSERT_EQ(writer(out), 0);
        const std::string bytes = Load(env.get(), CResRef("Obj_ePathT", id));
        // The curve table takes 44 bytes plus 28 for each point: 44 + 3 * 28 = 128.
        EXPECT_EQ(WordAt(bytes, 16), 128u);
        EXPECT_EQ(bytes.size(), 148 + 2 * record + 128);
        CTimelineResParms in = Parms(read, id);
        ASSERT_EQ(reader(in), 0);
        ASSERT_EQ(read.KeyCount(), written.KeyCount());
        for (uint32_t i = 0; i < read.KeyCount(); ++i) {
            EXPECT_EQ(read.Key(i).time, written.Key(i).time);
            EXPECT_EQ(read.Key(i).flags, written.Key(i).flags);
            EXPECT_EQ(read.KeysEqual(i, i), 1);
        }
        ASSERT_NE(read.Curve(), nullptr);
        ASSERT_EQ(read.Curve()->PointCount(), 3u);
        for (uint32_t j = 0; j < 3; ++j) {
            EXPECT_EQ(read.Curve()->Point(j).time, written.Curve()->Point(j).time);
            EXPECT_EQ(read.Curve()->Point(j).value, written.Curve()->Point(j).value);
            EXPECT_EQ(read.Curve()->Point(j).kind, written.Curve()->Point(j).kind);
        }
        EXPECT_EQ(read.Curve()->CurrentSegment(), -1);
        // Writing what was read gives the same bytes.
        CTimelineResParms again = Parms(read, id + 1000);
        // The loop above compares times and flags but not values with the original; equal bytes
        // cover those too. Adding 1000 keeps the second copy clear of identities 1 to 4, which are
        // in use.
        ASSERT_EQ(writer(again), 0);
        EXPECT_EQ(Load(env.get(), CResRef("Obj_ePathT", id + 1000)), bytes);
    };
    z3dLocationTimeline positionBack;
    ASSERT_NO_FATAL_FAILURE(check(position, positionBack, WriteKeys92, ReadKeys92, 92, 4));
    for (uint32_t i = 0; i < 2; ++i) {
        // Every field of the location survives, also those the timelines' value copy leaves out.
        EXPECT_EQ(static_cast<z3dCKeyframeT<C3dLocation>&>(positionBack.Key(i)).value,
            static_cast<z3dCKeyframeT<C3dLocation>&>(position.Key(i)).value);
    }
    Timeline<float> pathBack;
    ASSERT_NO_FATAL_FAILURE(check(path, pathBack, WriteKeys48, ReadKeys48, 48, 1));
    Timeline<z3dCQuatL> rotationBack;
    ASSERT_NO_FATAL_FAILURE(check(rotation, rotationBack, WriteKeys80, ReadKeys80, 80, 2));
    EXPECT_EQ(static_cast<z3dCKeyframeT<z3dCQuatL>&>(rotationBack.Key(1)).value.spins, -2.0f);
    Timeline<z3dC3VctL> scaleBack;
    ASSERT_NO_FATAL_FAILURE(check(scale, scaleBack, WriteKeys68, ReadKeys68, 68, 3));
    EXPECT_EQ(static_cast<z3dCKeyframeT<z3dC3VctL>&>(scaleBack.Key(0)).value.x, 1e-300);
}

TEST_F(TimelineKeyBlock, OtherValueLayoutsRoundTrip)
{
    Timeline<double> angle;
    AddKey(angle, 1, 0.1);
    Timeline<z3dC3VctR> colour;
    AddKey(colour, 2, z3dC3VctR {0.25f, 0.5f, 1.0f});
    Timeline<int32_t> count;
    AddKey(count, 3, -7);
    Timeline<uint32_t> bits;
    AddKey(bits, 4, 0xDEADBEEFu);
    CTimelineResParms p1 = Parms(angle, 1), p2 = Parms(colour, 2), p3 = Parms(count, 3), p4 = Parms(bits, 4);
    ASSERT_EQ(WriteKeys52(p1), 0);
    ASSERT_EQ(WriteKeys56(p2), 0);
    // Signed and unsigned integers share the 48-byte functions with float, since all three are
    // four bytes wide. -7 and 0xDEADBEEF must come back bit for bit, with no conversion through
    // float on the way.
    ASSERT_EQ(WriteKeys48(p3), 0);
    ASSERT_EQ(WriteKeys48(p4), 0);
    // The value follows 44 bytes of record, so a double makes 44 + 8 = 52 and three floats make 44
    // + 12 = 56.
    EXPECT_EQ(Load(env.get(), CResRef("Obj_ePathT", 1)).size(), 148u + 52);
    EXPECT_EQ(Load(env.get(), CResRef("Obj_ePathT", 2)).size(), 148u + 56);

    Timeline<double> angleBack;
    Timeline<z3dC3VctR> colourBack;
    Timeline<int32_t> countBack;
    Timeline<uint32_t> bitsBack;
    CTimelineResParms r1 = Parms(angleBack, 1), r2 = Parms(colourBack, 2), r3 = Parms(countBack, 3),
                      r4 = Parms(bitsBack, 4);
    ASSERT_EQ(ReadKeys52(r1), 0);
    ASSERT_EQ(ReadKeys56(r2), 0);
    ASSERT_EQ(ReadKeys48(r3), 0);
    ASSERT_EQ(ReadKeys48(r4), 0);
    EXPECT_EQ(static_cast<z3dCKeyframeT<double>&>(angleBack.Key(0)).value, 0.1);
    EXPECT_EQ(static_cast<z3dCKeyframeT<z3dC3VctR>&>(colourBack.Key(0)).value.y, 0.5f);
    EXPECT_EQ(static_cast<z3dCKeyframeT<int32_t>&>(countBack.Key(0)).value, -7);
    EXPECT_EQ(static_cast<z3dCKeyframeT<uint32_t>&>(bitsBack.Key(0)).value, 0xDEADBEEFu);

    // A timeline of another value type is refused.
    Timeline<float> wrong;
    // Block 1 holds double keys and is well formed; the float timeline alone causes the refusal,
    // in the reader as in the writer.
    CTimelineResParms mismatch = Parms(wrong, 1);
    EXPECT_EQ(ReadKeys52(mismatch), kErrParam);
    EXPECT_EQ(WriteKeys80(mismatch), kErrParam);
}

TEST_F(TimelineKeyBlock, ByteSwappedBlockReadsTheSameKeys)
{
    for (const bool swap : {false, true}) {
        SBlockBytes b;
        b.swap = swap;
        b.Header(2, 48, 0, 3);
        // Record 0 has its time at 148, flags at 148 + 8 = 156 and value at 148 + 44 = 192; record
        // 1 repeats this from 196.
        b.Double(148, 0.5);
        b.Word(156, 2);
        b.Float(192, 9.25f);
        b.Double(196, -1.0); // negative time reads as 0
        b.Word(204, 1);
        b.Float(240, -3.0f);
        const int32_t id = swap ? 2 : 1;
        ASSERT_EQ(Store(env.get(), CResRef("Obj_ePathT", id), b.bytes), 0);
        Timeline<float> back;
        CTimelineResParms parms = Parms(back, id);
        ASSERT_EQ(ReadKeys48(parms), 0) << "swapped " << swap;
        ASSERT_EQ(back.KeyCount(), 2u);
        EXPECT_EQ(back.CycleMode(), z3dCTimelineBase::kCycleRepeat);
        // Keys are ordered by time, not by record: the second record's -1.0 becomes 0, which comes
        // before 0.5, so it is key 0.
        EXPECT_EQ(back.Key(0).time, 0.0);
        EXPECT_EQ(back.Key(0).flags, z3dCKeyframeBase::kMode1);
        EXPECT_EQ(static_cast<z3dCKeyframeT<float>&>(back.Key(0)).value, -3.0f);
        EXPECT_EQ(back.Key(1).time, 0.5);
        EXPECT_EQ(back.Key(1).flags, z3dCKeyframeBase::kMode2);
        EXPECT_EQ(static_cast<z3dCKeyframeT<float>&>(back.Key(1)).value, 9.25f);
    }
}

TEST_F(TimelineKeyBlock, RotationReadsBothRecordSizes)
{
    // Four doubles after the 44 bytes make 76; the longer record adds a float for spins, which
    // reads as 0 when absent.
    for (const uint32_t record : {76u, 80u}) {
        SBlockBytes b;
        b.Header(1, record);
        b.Double(148, 1.0);
        b.Double(192, 0.5);
        b.Double(216, -0.5);
        // Offset 224 is the end of the shorter block, 148 + 76. Writing there regardless would
        // lengthen it by four bytes and its size would no longer match its record.
        if (record == 80)
            b.Float(224, 4.0f);
        ASSERT_EQ(Store(env.get(), CResRef("Obj_eOrient", int32_t(record)), b.bytes), 0);
        Timeline<z3dCQuatL> back;
        CTimelineResParms parms = Parms(back, int32_t(record), "Obj_eOrient");
        ASSERT_EQ(ReadKeys80(parms), 0) << record;
        ASSERT_EQ(back.KeyCount(), 1u);
        const z3dCQuatL& q = static_cast<z3dCKeyframeT<z3dCQuatL>&>(back.Key(0)).value;
        EXPECT_EQ(q.x, 0.5);
        EXPECT_EQ(q.w, -0.5);
        EXPECT_EQ(q.spins, record == 80 ? 4.0f : 0.0f);
    }
    // Neither layout: 2, nothing added.
    SBlockBytes b;
    b.Header(1, 78);
    ASSERT_EQ(Store(env.get(), CResRef("Obj_eOrient", 78), b.bytes), 0);
    Timeline<z3dCQuatL> back;
    CTimelineResParms parms = Parms(back, 78, "Obj_eOrient");
    EXPECT_EQ(ReadKeys80(parms), kErrInvalidFormat);
    EXPECT_EQ(back.KeyCount(), 0u);
}

TEST_F(TimelineKeyBlock, MalformedBlocksAreRefusedAndAddNothing)
{
    auto keyBlock = [](uint32_t n, uint32_t t, uint32_t mode = 0) {
        SBlockBytes b;
        b.Header(n, 48, t, mode);
        return b;
    };
    // One key of 48 bytes puts the table at 148 + 48 = 196. extra shifts both the length the
    // header declares and the real one, while m is stored unchanged. With m = 1000 and extra =
    // -28000 the header and block agree on 44 bytes, yet the table claims 1000 points.
    auto withTable = [](uint32_t version, uint32_t m, int32_t extra) {
        SBlockBytes b;
        b.Header(1, 48, uint32_t(44 + 28 * int32_t(m) + extra));
        b.Word(196, version);
        b.Word(200, 1);
        b.Word(204, m);
        b.grow(size_t(196 + 44 + 28 * int32_t(m) + extra));
        return b;
    };
    SBlockBytes nanTime = keyBlock(1, 0);
    nanTime.Double(148, std::nan(""));
    SBlockBytes nanPoint = withTable(1, 1, 0);
    nanPoint.Float(196 + 44, std::nan(""));
    SBlockBytes longer = keyBlock(1, 0);
    longer.grow(197);
    SBlockBytes shorter = keyBlock(1, 0);
    // A whole block of one key is 196 bytes, so this lacks one and the 197 above has one too many.
    shorter.bytes.resize(195);
    SBlockBytes version = keyBlock(1, 0);
    version.Word(0, 2);
    // keysLeft is 1 where only the table's own content is refused, as the keys are in the timeline
    // by then; errors found in the header or the block length leave 0. The wrapping count is
    // chosen so that 0x05555556 * 48 = 2^32 + 32: a 32-bit product would be 32, just the number of
    // bytes appended.
    struct Case {
        const char* name;
        std::string bytes;
        int32_t code;
        uint32_t keysLeft;
    } cases[] = {
        {"one byte longer", longer.bytes, kErrInvalidFormat, 0},
        {"one byte shorter", shorter.bytes, kErrInvalidFormat, 0},
        {"shorter than the header", std::string(100, '\0'), kErrInvalidFormat, 0},
        {"version 2", version.bytes, kErrInvalidFormat, 0},
        {"count past the length", keyBlock(0x7FFFFFFF, 0).bytes, kErrInvalidFormat, 0},
        {"count wrapping 32 bits", keyBlock(0x05555556, 0).bytes + std::string(32, '\0'), kErrInvalidFormat,
            0},
        {"unknown cycle mode", keyBlock(1, 0, 4).bytes, kErrInvalidFormat, 0},
        {"table of version 2", withTable(2, 1, 0).bytes, kErrInvalidFormat, 1},
        // A table size that no curve has is refused with the header.
        {"table one byte long", withTable(1, 1, 1).bytes, kErrInvalidFormat, 0},
        {"table count past the length", withTable(1, 1000, -28 * 1000).bytes, kErrInvalidFormat, 1},
        // A curve no track can play is told and left out; the keys stay.
        {"curve point not a number", nanPoint.bytes, 0, 1},
        {"time not a number reads as 0", nanTime.bytes, 0, 1},
    };
    int32_t id = 100;
    for (const Case& c : cases) {
        // Each case gets an identity of its own, from 101 up, because the earlier blocks stay in
        // the environment.
        ++id;
        ASSERT_EQ(Store(env.get(), CResRef("Obj_ePathT", id), c.bytes), 0) << c.name;
        Timeline<float> back;
        CTimelineResParms parms = Parms(back, id);
        EXPECT_EQ(ReadKeys48(parms), c.code) << c.name;
        EXPECT_EQ(back.KeyCount(), c.keysLeft) << c.name;
        EXPECT_EQ(back.Curve(), nullptr) << c.name;
        // The second condition keeps Key(0) from being asked of an empty timeline when the count
        // check above has already failed.
        if (c.keysLeft && back.KeyCount() != 0) {
            EXPECT_EQ(back.Key(0).time, 0.0) << c.name;
        }
    }
    Timeline<float> missing;
    CTimelineResParms parms = Parms(missing, 9999);
    EXPECT_EQ(ReadKeys48(parms), kErrNotFound);
}

TEST_F(TimelineKeyBlock, ATakenIdentityIsRenumberedOnlyWhenAsked)
{
    ASSERT_EQ(Store(env.get(), CResRef("Obj_ePathT", 5), "keep"), 0);
    Timeline<float> track;
    AddKey(track, 1, 2.0f);
    // This switch is global, so its value is put back after the second write. The checks in
    // between are EXPECTs, since an ASSERT would return early and leave the setting changed for
    // later tests.
    const uint8_t before = NewIdentityOnDuplicate;
    NewIdentityOnDuplicate = 0;
    CTimelineResParms off = Parms(track, 5);
    EXPECT_EQ(WriteKeys48(off), kErrDuplicated);
    EXPECT_EQ(Load(env.get(), CResRef("Obj_ePathT", 5)), "keep");

    NewIdentityOnDuplicate = 1;
    CTimelineResParms on = Parms(track, 5);
    EXPECT_EQ(WriteKeys48(on), 0);
    NewIdentityOnDuplicate = before;
    // The writer reports the identity it chose through the reference in the parameters, and only
    // there can the caller learn it.
    EXPECT_NE(on.reference.Identity(), 5);
    EXPECT_NE(on.reference.Identity(), 0);
    EXPECT_EQ(Load(env.get(), CResRef("Obj_ePathT", 5)), "keep");
    EXPECT_EQ(Load(env.get(), CResRef("Obj_ePathT", on.reference.Identity())).size(), 196u);
}

TEST_F(TimelineKeyBlock, ABlockOfAnotherSystemMovesIntoTheEnvironment)
{
    // Made on the application's own spool environment, not on the fixture's. Writing must move it
    // to env and leave it unsubscribed; being local, it is gone before TearDown resets env.
    auto foreign = std::make_unique<CSubscriber>(CSuCreation(CApplCore::appl_->SpoolEnv(), 0));
    Timeline<float> track;
    AddKey(track, 1, 2.0f);
    CTimelineResParms parms = Parms(track, 1);
    parms.block = foreign.get();
    ASSERT_EQ(WriteKeys48(parms), 0);
    EXPECT_EQ(foreign->SystemPhy(), env.get());
    EXPECT_FALSE(foreign->DoesSubscribe());
    Timeline<float> back;
    CTimelineResParms in = Parms(back, 1);
    ASSERT_EQ(ReadKeys48(in), 0);
    EXPECT_EQ(back.KeyCount(), 1u);
}
