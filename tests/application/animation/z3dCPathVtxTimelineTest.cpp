/*
 * Checks how a timeline of path vertex keys shares reference-counted vertex tables, and how its
 * evaluator turns them into the table of the target. Track wires one target, one timeline and the
 * shared evaluator together, and TableOf makes tables whose vertices are easy to predict. Several
 * tests follow RefCount: a local reference, the target and each key that shares a table count one
 * apiece, so a wrong number shows a lost or surplus reference. Local references are given back by
 * hand with ReleaseTable; Track does it for its keys and its target.
 */
#include "application/animation/z3dCPathVtxTimeline.h"

#include "application/animation/z3dCPathVtxEval.h"
#include "tests/application/animation/SpoolFixture.h"

#include <gtest/gtest.h>

class z3dCPathVtxEvalTest : public AppSpoolFixture { };
class z3dCPathVtxTimelineTest : public AppSpoolFixture { };

namespace {

// Vertex i lies at (i, offset, 0), so n = 3 with offset 2 gives (0,2,0), (1,2,0) and (2,2,0).
// Tables of equal length but different offset differ only in y.
void FillTable(CPathVertexTableRef& ref, uint32_t n, double offset)
{
    for (uint32_t i = 0; i < n; ++i) {
        CPathVertex v({double(i), offset, 0});
        v.flags = 0x4;
        v.outgoing = {0, 0, 1};
        EXPECT_TRUE(ref.AppendVertices(&v, 1));
    }
}

CPathVertexTableRef TableOf(uint32_t n, double offset)
{
    CPathVertexTableRef ref;
    FillTable(ref, n, offset);
    return ref;
}

// A path vertex track with its target, the evaluator of every path.
struct Track {
    CPathVertexTableRef target;
    z3dCPathVtxTimeline timeline;

    // The timeline is given the address of target and Evaluate puts its result there, so a Track
    // has to stay where it was built.
    Track()
    {
        timeline.SetTarget(&target);
        timeline.SetEvaluator(&z3dCPathVtxEval::Shared());
        timeline.SetTrack(7);
    }
    ~Track()
    {
        timeline.RemoveAllKeys();
        target.ReleaseTable();
    }
};

} // namespace

TEST_F(z3dCPathVtxTimelineTest, KeysShareThePathTableAndLetItGo)
{
    Track track;
    track.target = TableOf(3, 0);
    ASSERT_EQ(track.target.RefCount(), 1);
    bool added = false;
    // The key takes its value from the target, so both refer to one table and the count goes from
    // 1 to 2.
    ASSERT_EQ(track.timeline.AddKeyAt(0, added), 0);
    EXPECT_TRUE(added);
    EXPECT_EQ(track.target.RefCount(), 2);
    EXPECT_EQ(track.timeline.Key(0).value.table, track.target.table);
    // The same table again at the same time is redundant.
    ASSERT_EQ(track.timeline.AddKeyAt(0, added), 0);
    EXPECT_FALSE(added);
    EXPECT_EQ(track.target.RefCount(), 2);

    ASSERT_EQ(track.timeline.HoldKeyData(), 0);
    EXPECT_EQ(track.target.RefCount(), 3);
    ASSERT_EQ(track.timeline.ReleaseKeyData(), 0);
    EXPECT_EQ(track.target.RefCount(), 2);

    z3dCKeyframeBase* copy = track.timeline.NewKeyframe(0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(track.target.RefCount(), 3);
    track.timeline.DeleteKeyframe(copy);
    EXPECT_EQ(track.target.RefCount(), 2);

    z3dCTimelineBase* clone = nullptr;
    ASSERT_EQ(track.timeline.CloneInto(clone), 0);
    EXPECT_NE(dynamic_cast<z3dCPathVtxTimeline*>(clone), nullptr);
    EXPECT_EQ(track.target.RefCount(), 3);
    delete clone;
    EXPECT_EQ(track.target.RefCount(), 2);

    ASSERT_EQ(track.timeline.RemoveKey(0), 0);
    EXPECT_EQ(track.target.RefCount(), 1);

    // A key made without a value has an empty reference.
    bool created = false;
    // Unlike AddKeyAt, this does not take over the table the target still has. The only key was
    // removed above, so created has to come back true.
    CPathVertexKey* key = track.timeline.KeyAtOrNew(2, created);
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(created);
    EXPECT_EQ(key->value.table, nullptr);
}

TEST_F(z3dCPathVtxTimelineTest, TablesCompareByCountAndUsedEntries)
{
    CPathVertexTableRef a = TableOf(3, 0);
    // A larger capacity with the same used entries is the same value.
    CPathVertexTableRef b;
    // The 25 entries only make the table grow; clearing takes the used entries away but keeps the
    // room.
    ASSERT_TRUE(b.AppendVertices(nullptr, 25));
    ASSERT_EQ(b.ClearVertices(), 0);
    FillTable(b, 3, 0);
    EXPECT_GT(b.table->TotalUnits(), a.table->TotalUnits());
    EXPECT_TRUE(PathVertexTablesEqual(a, b));
    CPathVertexTableRef d = TableOf(4, 0);
    CPathVertexTableRef e = TableOf(3, 1);
    EXPECT_FALSE(PathVertexTablesEqual(a, d));
    EXPECT_FALSE(PathVertexTablesEqual(a, e));
    EXPECT_FALSE(PathVertexTablesEqual(a, CPathVertexTableRef()));
    EXPECT_TRUE(PathVertexTablesEqual(CPathVertexTableRef(), CPathVertexTableRef()));
    for (CPathVertexTableRef* r : {&a, &b, &d, &e})
        r->ReleaseTable();

    z3dCKeyframeBase key;
    const struct {
        uint32_t flags;
        int32_t mode;
    } modes[] = {{0, 0}, {1, 1}, {2, 2}, {3, 1}, {4, 0}};
    // Flag 1 wins over flag 2, so 3 gives mode 1; 4 has neither bit and gives mode 0.
    for (const auto& m : modes) {
        key.flags = m.flags;
        EXPECT_EQ(StoredKeyMode(key), m.mode) << m.flags;
    }
}

TEST_F(z3dCPathVtxEvalTest, BlendsBetweenKeysAndSharesAtAKey)
{
    Track track;
    track.target = TableOf(5, 0);
    bool created = false;
    track.timeline.KeyAtOrNew(0, created)->value.Share(track.target);
    CPathVertexTableRef second = TableOf(3, 2);
    track.timeline.KeyAtOrNew(1, created)->value.Share(second);
    second.ReleaseTable();
    // Kept as a plain pointer, because the target moves on to another table in Evaluate and the
    // count of this one is checked afterwards.
    CPathVertexTableRef::Table* first = track.timeline.Key(0).value.table;

    int32_t changed = 0;
    // Halfway between y = 0 and y = 2 the blend has y = 1, and it has 3 vertices, the shorter of 5
    // and 3. The result is a table of the target's own, so the first table drops from 2 references
    // to 1.
    ASSERT_EQ(track.timeline.Evaluate(0.5, changed), 0);
    ASSERT_EQ(track.target.Count(), 3u);
    EXPECT_EQ(track.target.RefCount(), 1);
    EXPECT_EQ(CPathVertexTableRef::RefCount(first), 1);
    ASSERT_TRUE(track.target.table->Hold());
    for (uint32_t i = 0; i < 3; ++i) {
        const CPathVertex& v = track.target.table->Entries()[i];
        EXPECT_EQ(v.flags, CPathVertex::kCurved) << i;
        EXPECT_EQ(v.position, C3dVector(i, 1, 0)) << i;
    }
    track.target.table->Release();

    // Exactly at a key nothing is blended: the target shares the key's table. Time 5 lies past the
    // last key and gives that key's table in the same way.
    ASSERT_EQ(track.timeline.Evaluate(0, changed), 0);
    EXPECT_EQ(track.target.table, first);
    EXPECT_EQ(track.target.RefCount(), 2);
    ASSERT_EQ(track.timeline.Evaluate(5, changed), 0);
    EXPECT_EQ(track.target.table, track.timeline.Key(1).value.table);
}

TEST_F(z3dCPathVtxEvalTest, RefusesAKeyOfFewerThanTwoVertices)
{
    Track track;
    CPathVertexTableRef single = TableOf(1, 0);
    bool created = false;
    track.timeline.KeyAtOrNew(0, created)->value.Share(single);
    track.timeline.KeyAtOrNew(1, created)->value.Share(single);
    single.ReleaseTable();
    int32_t changed = 0;
    EXPECT_EQ(track.timeline.Evaluate(0.5, changed), 1);
    EXPECT_EQ(track.target.table, nullptr);
}

TEST_F(z3dCPathVtxTimelineTest, LoopClosingKeySharesTheFirstTable)
{
    Track track;
    CPathVertexTableRef t = TableOf(2, 0);
    bool created = false;
    for (double time : {0.0, 1.0, 2.0})
        track.timeline.KeyAtOrNew(time, created)->value.Share(t);
    EXPECT_EQ(t.RefCount(), 4);
    // The fourth key closes the loop and takes one more reference, 4 to 5, instead of copying the
    // vertices. Turning the cycle off removes that reference again.
    ASSERT_EQ(track.timeline.SetCycleMode(1, 3, 1), 0);
    ASSERT_EQ(track.timeline.KeyCount(), 4u);
    EXPECT_EQ(t.RefCount(), 5);
    ASSERT_EQ(track.timeline.SetCycleMode(0, 0, 0), 0);
    EXPECT_EQ(t.RefCount(), 4);
    t.ReleaseTable();
}
