/*
 * Stores and loads the keys of a path vertex track, where each key carries a whole table of
 * vertices. One side writes real tracks and reads them back field by field and byte by byte; the
 * other builds blocks by hand to check damaged, byte-swapped and empty cases. The fixture opens a
 * resource environment for each test and keeps alive the blocks that the timeline parameters point
 * to.
 */
#include "application/scene/storage/PathVertexKeys.h"

#include "application/animation/engine/z3dCAccelEngine.h"
#include "application/animation/paths/z3dCPathVtxEval.h"
#include "application/animation/paths/z3dCPathVtxTimeline.h"
#include "application/scene/elements/3dBase.h"
#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/framework/spool/ResourceTestSupport.h"
#include "tests/support/PoolFailures.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// All entries in these tests are stored under this type, so they are told apart by identity alone.
constexpr const char* kType = "Obj_eUnused";

// A table of n vertices with every field set, twist and roll included.
CPathVertexTableRef Table(uint32_t n, double seed, int32_t tag)
{
    const pool_failures::CSetUpScope setUp;
    CPathVertexTableRef ref;
    EXPECT_TRUE(ref.AppendVertices(nullptr, n));
    EXPECT_TRUE(ref.table->Hold());
    for (uint32_t i = 0; i < n; ++i) {
        CPathVertex& v = ref.table->Entries()[i];
        v = CPathVertex({seed + i, -seed, 1e10 * i});
        v.tension = 0.25f;
        v.continuity = float(seed);
        v.bias = -0.5f;
        v.spare = -1;
        v.twist = 0.5f;
        v.roll = 0.125f * float(i);
        v.incoming = {1, 2, double(i)};
        v.outgoing = {-3, 4.5, seed};
        // The high bit is set and the value differs per vertex, so a lost sign bit or a mixed-up
        // order would show in the comparison.
        v.flags = 0x80000005u + i;
    }
    ref.table->Release(true);
    ref.table->SetUserData(CSpoolMem::kUser3, tag);
    return ref;
}

// Takes over the caller's table. The inserted key has its own reference, so the one passed in is
// released here and a call can build its table in place.
void AddKey(z3dCPathVtxTimeline& timeline, double time, CPathVertexTableRef table, uint32_t flags)
{
    const pool_failures::CSetUpScope setUp;
    CPathVertexKey key;
    key.time = time;
    key.flags = flags;
    key.value = table;
    ASSERT_EQ(timeline.InsertKey(key), 0);
    table.ReleaseTable();
}

// The bytes of a block written by hand: header and key records in the machine's order.
struct SPathBlock {
    std::string bytes = std::string(148, '\0');

    // Writing past the end first grows the block with zero bytes, so fields can be set in any
    // order.
    void Word(size_t at, uint32_t v)
    {
        if (bytes.size() < at + 4)
            bytes.resize(at + 4, '\0');
        std::memcpy(bytes.data() + at, &v, 4);
    }
    // Header of version 1 with n keys; each key of v vertices follows with its stated byte count.
    static SPathBlock Of(std::initializer_list<std::pair<uint32_t, uint32_t>> keys, uint32_t version = 1)
    {
        SPathBlock b;
        b.Word(0, version);
        b.Word(4, 1);
        b.Word(8, uint32_t(keys.size()));
        size_t at = 148;
        for (const auto& [v, count] : keys) {
            b.Word(at + 44, v);
            b.Word(at + 48, count);
            b.bytes.resize(at + 56 + 100 * size_t(v), '\0');
            at = b.bytes.size();
        }
        return b;
    }
};

class PathVertexKeys : public ResourceEnvTest {
protected:
    void SetUp() override
    {
        ResourceEnvTest::SetUp();
        env = Open("path.res");
        ASSERT_TRUE(env->IsValid());
    }
    void TearDown() override
    {
        // The blocks were made from the environment, so they go before it does.
        blocks.clear();
        env.reset();
        ResourceEnvTest::TearDown();
    }

    // The parameters hold bare pointers. The block is owned by the vector, and its address stays
    // the same when the vector grows, so parameters made earlier in a test remain usable; the
    // timeline must outlive them.
    CTimelineResParms Parms(z3dCTimelineBase& timeline, int32_t identity)
    {
        blocks.push_back(EmptyBlock(env.get()));
        CTimelineResParms parms;
        parms.timeline = &timeline;
        parms.environment = env.get();
        parms.block = blocks.back().get();
        parms.reference = CResRef(kType, identity);
        return parms;
    }

    std::unique_ptr<CResourceEnv> env;
    std::vector<std::unique_ptr<CSubscriber>> blocks;
};

} // namespace

TEST_F(PathVertexKeys, RoundTripKeepsEveryVertexFieldAndWritesTheSameBytes)
{
    z3dCPathVtxTimeline track;
    pool_failures::CSetUpScope setUp;
    AddKey(track, 0.5, Table(3, 1.5, 77), z3dCKeyframeBase::kMode2);
    AddKey(track, 2, Table(2, -4, -3), z3dCKeyframeBase::kMode1);
    auto* curve = new z3dCAccelEngine;
    ASSERT_EQ(curve->InsertPoint(0, 0), 0);
    ASSERT_EQ(curve->InsertPoint(1, 1), 0);
    track.SetCurve(curve, true);
    track.SetStoredCycleMode(z3dCTimelineBase::kCyclePingPong);
    setUp.End();

    CTimelineResParms out = Parms(track, 12);
    ASSERT_EQ(WritePathVertexKeys(out), 0);
    const std::string bytes = Load(env.get(), CResRef(kType, 12));
    // 148 bytes of header, keys of 356 and 256 bytes, then the curve with 44 bytes and 28 for each
    // of its two points: 860 in all.
    ASSERT_EQ(bytes.size(), 148 + (56 + 300) + (56 + 200) + 44 + 2 * 28);
    uint32_t word = 0;
    // The header words are in the machine's order, as this 1 read without a swap shows, while the
    // vertex data further on is big-endian.
    std::memcpy(&word, bytes.data() + 4, 4);
    EXPECT_EQ(word, 1u);
    std::memcpy(&word, bytes.data() + 148 + 48, 4);
    EXPECT_EQ(word, 300u);
    // The first vertex's x (1.5) is stored big-endian: 0x3FF80000 00000000.
    EXPECT_EQ(BigEndianAt(bytes, 148 + 56), 0x3FF80000u);

    z3dCPathVtxTimeline back;
    CTimelineResParms in = Parms(back, 12);
    ASSERT_EQ(ReadPathVertexKeys(in), 0);
    ASSERT_EQ(back.KeyCount(), 2u);
    EXPECT_EQ(back.CycleMode(), z3dCTimelineBase::kCyclePingPong);
    ASSERT_NE(back.Curve(), nullptr);
    EXPECT_EQ(back.Curve()->PointCount(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        const CPathVertexKey& a = track.Key(i);
        const CPathVertexKey& b = back.Key(i);
        EXPECT_EQ(a.time, b.time);
        EXPECT_EQ(a.flags, b.flags);
        // Each key read back is the sole holder of its table.
        EXPECT_EQ(b.value.RefCount(), 1);
        EXPECT_EQ(b.value.table->UserData(CSpoolMem::kUser3), a.value.table->UserData(CSpoolMem::kUser3));
        ASSERT_EQ(b.value.Count(), a.value.Count());
        ASSERT_TRUE(a.value.table->Hold() && b.value.table->Hold());
        for (uint32_t j = 0; j < a.value.Count(); ++j)
            EXPECT_EQ(b.value.table->Entries()[j], a.value.table->Entries()[j]) << i << " " << j;
        a.value.table->Release();
        b.value.table->Release();
    }
    CTimelineResParms again = Parms(back, 13);
    ASSERT_EQ(WritePathVertexKeys(again), 0);
    EXPECT_EQ(Load(env.get(), CResRef(kType, 13)), bytes);
}

TEST_F(PathVertexKeys, MalformedBlocksAreRefusedAndLeaveNoKeys)
{
    SPathBlock curvePastEnd = SPathBlock::Of({{1, 100}});
    // The word at 16 is the byte length of the curve that follows the keys; nothing follows them
    // here.
    curvePastEnd.Word(16, 1000);
    SPathBlock badCurve = SPathBlock::Of({{1, 100}});
    badCurve.Word(16, 44);
    // The 44 zero bytes agree with the stated length, so the refusal has to come from the curve's
    // content.
    badCurve.bytes.resize(badCurve.bytes.size() + 44, '\0');
    SPathBlock countPastEnd = SPathBlock::Of({{1, 100}});
    countPastEnd.Word(8, 0x7FFFFFFF);
    SPathBlock mode = SPathBlock::Of({{1, 100}});
    mode.Word(20, 9);
    SPathBlock trailing = SPathBlock::Of({{1, 100}});
    trailing.bytes.append(3, '\0');
    SPathBlock vertexCountPastEnd = SPathBlock::Of({{1, 100}});
    // 0x40000000 * 100 is 25 * 2^32, which wraps to 0 in 32 bits and would agree with the stated
    // byte count of 0. The vertex count therefore has to be checked without that wrap.
    vertexCountPastEnd.Word(148 + 44, 0x40000000);
    vertexCountPastEnd.Word(148 + 48, 0);
    const struct {
        const char* name;
        std::string bytes;
        int32_t code;
    } cases[] = {
        {"version 2", SPathBlock::Of({{1, 100}}, 2).bytes, kErrInvalidFormat},
        {"shorter than the header", std::string(60, '\0'), kErrInvalidFormat},
        {"byte count not 100 per vertex", SPathBlock::Of({{2, 100}}).bytes, kErrInvalidFormat},
        {"byte count past the entry", SPathBlock::Of({{1, 100}, {1, 300}}).bytes, kErrInvalidFormat},
        {"vertex count past the entry", vertexCountPastEnd.bytes, kErrInvalidFormat},
        {"key count past the entry", countPastEnd.bytes, kErrInvalidFormat},
        {"curve past the entry", curvePastEnd.bytes, kErrInvalidFormat},
        {"curve table of version 0", badCurve.bytes, kErrInvalidFormat},
        {"unknown cycle mode", mode.bytes, kErrInvalidFormat},
        {"bytes after the keys", trailing.bytes, kErrInvalidFormat},
        {"two good keys", SPathBlock::Of({{1, 100}, {0, 0}}).bytes, 0},
    };
    int32_t id = 100;
    for (const auto& c : cases) {
        ++id;
        ASSERT_EQ(Store(env.get(), CResRef(kType, id), c.bytes), 0) << c.name;
        z3dCPathVtxTimeline back;
        CTimelineResParms parms = Parms(back, id);
        EXPECT_EQ(ReadPathVertexKeys(parms), c.code) << c.name;
        // A refused block leaves the timeline empty, even where a good key precedes the damage.
        // The good case includes a key with no vertices at all, which is accepted.
        EXPECT_EQ(back.KeyCount(), c.code == 0 ? 2u : 0u) << c.name;
        EXPECT_EQ(back.Curve(), nullptr) << c.name;
    }
    z3dCPathVtxTimeline missing;
    CTimelineResParms parms = Parms(missing, 9999);
    EXPECT_EQ(ReadPathVertexKeys(parms), kErrNotFound);
    z3dCTimelineT<z3dCKeyframeT<float>, float> other;
    CTimelineResParms wrong = Parms(other, 101);
    // Entry 101 exists but is the damaged version 2 block. Getting kErrParam and not
    // kErrInvalidFormat shows that the timeline's type is checked before the content.
    EXPECT_EQ(ReadPathVertexKeys(wrong), kErrParam);
    EXPECT_EQ(WritePathVertexKeys(wrong), kErrParam);
}

TEST_F(PathVertexKeys, ByteSwappedHeaderReadsTheSameKeys)
{
    SPathBlock b = SPathBlock::Of({{1, 100}});
    const double time = 1.25;
    std::memcpy(b.bytes.data() + 148, &time, 8);
    // The word at 8 of a key record holds the key's flags; this 2 is expected back as kMode2.
    b.Word(148 + 8, 2);
    // Swap header words 0, 1 (the order word), 2 and the record's time, mode, counts and tag.
    for (size_t at : {size_t(0), size_t(4), size_t(8), size_t(148 + 8), size_t(148 + 44), size_t(148 + 48)}) {
        uint32_t v = 0;
        std::memcpy(&v, b.bytes.data() + at, 4);
        v = ByteFlip_(v);
        std::memcpy(b.bytes.data() + at, &v, 4);
    }
    double swapped = ByteFlip_(time);
    std::memcpy(b.bytes.data() + 148, &swapped, 8);
    // The vertex bytes were left alone: their order is big-endian whatever the header's order, and
    // here they are all zero.
    ASSERT_EQ(Store(env.get(), CResRef(kType, 7), b.bytes), 0);
    z3dCPathVtxTimeline back;
    CTimelineResParms parms = Parms(back, 7);
    ASSERT_EQ(ReadPathVertexKeys(parms), 0);
    ASSERT_EQ(back.KeyCount(), 1u);
    EXPECT_EQ(back.Key(0).time, 1.25);
    EXPECT_EQ(back.Key(0).flags, z3dCKeyframeBase::kMode2);
    EXPECT_EQ(back.Key(0).value.Count(), 1u);
}

TEST_F(PathVertexKeys, ATakenIdentityWritesNothingAndAnswersZero)
{
    ASSERT_EQ(Store(env.get(), CResRef(kType, 5), "keep"), 0);
    z3dCPathVtxTimeline track;
    AddKey(track, 0, Table(2, 0, 0), 0);
    const uint8_t before = NewIdentityOnDuplicate;
    // With this global at 0 a duplicate identity is not replaced by a new one. It is put back
    // after the write so that other tests are not affected, and the check in between is an EXPECT,
    // which does not return early and skip that.
    NewIdentityOnDuplicate = 0;
    CTimelineResParms parms = Parms(track, 5);
    // The result 0 does not tell the caller that nothing was stored; the entry's old content below
    // does.
    EXPECT_EQ(WritePathVertexKeys(parms), 0);
    NewIdentityOnDuplicate = before;
    EXPECT_EQ(Load(env.get(), CResRef(kType, 5)), "keep");

    // A key without a table cannot be stored.
    bool created = false;
    // This adds a second key with no table. The earlier key is complete, yet the write of the
    // whole track is refused.
    track.KeyAtOrNew(3, created);
    CTimelineResParms empty = Parms(track, 6);
    EXPECT_EQ(WritePathVertexKeys(empty), kErrInvalidFormat);
}
