/*
 * Exercises C3dPath from building and editing vertices through records, vertex keys, followers and
 * insertion at the pick to baking the placement into the vertices. The helpers build a path with
 * straight segments and turn a path into a record block; the tests then compare result codes,
 * positions and bytes. Vertices live in a reference-counted table, so the tests hold it before
 * they look at its entries and release it afterwards. Followers are stack objects and are taken
 * off a path before either side is destroyed.
 */
#include "application/scene/objects/3dPath.h"
#include "framework/foundation/FourCharCode.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/animation/location/z3dLocationTimeline.h"
#include "application/scene/elements/CurrentDocument.h"
#include "application/scene/storage/SceneFactories.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/application/animation/SpoolFixture.h"
#include "tests/application/scene/CurrentClockScope.h"
#include "tests/application/scene/ObjectFixtures.h"
#include "tests/support/PoolFailures.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

class C3dPathTest : public AppSpoolFixture { };

bool Near(const C3dVector& a, const C3dVector& b, double tolerance = 1e-9)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance
        && std::fabs(a.z - b.z) <= tolerance;
}

// Appends the points in order, then clears all vertex flags, kCurved among them, so that places
// between vertices follow by linear interpolation. The ASSERT macros return from this helper
// alone: after a failure the calling test goes on with an unfinished path.
void Straight(C3dPath& path, std::initializer_list<C3dVector> points)
{
    const pool_failures::CSetUpScope setUp;
    for (const C3dVector& p : points)
        ASSERT_EQ(path.AppendVertex(C3dLocation(p)), 0);
    CPathVertexTableRef::Table* table = path.Curve().Vertices().table;
    ASSERT_TRUE(table->Hold());
    for (uint32_t i = 0; i < table->Count(); ++i)
        table->Entries()[i].flags = 0;
    table->Release(true);
    // The flags were written straight into the table, so the curve's segment and bounds are
    // renewed by hand.
    path.Curve().InvalidateSegment();
    path.Curve().RefreshBounds();
}

// Neither holds the table nor checks i. The caller holds the table first, keeps i below the count
// and stops using the reference before the release.
CPathVertex& VertexOf(C3dPath& path, uint32_t i)
{
    return path.Curve().Vertices().table->Entries()[i];
}

// A record of the path: the bytes WriteRecord gives.
std::unique_ptr<CMemBlock> RecordOf(const C3dPath& path)
{
    const pool_failures::CSetUpScope setUp;
    auto block = std::make_unique<CMemBlock>(path.RecordSize(), CMemPool::Objects());
    uint32_t offset = 0;
    EXPECT_EQ(path.WriteRecord(*block, offset), 0);
    // Landing exactly on RecordSize shows that the size used for the allocation matches what was
    // written.
    EXPECT_EQ(offset, path.RecordSize());
    return block;
}

} // namespace

// Three insertions build the order (-1, 0, 0), (1, 2, 3), (4, 5, 6) and probe the index limits on
// the way. Insertion zeroes the twist, so the record part of the test sets one through a locked
// vertex.
TEST_F(C3dPathTest, VerticesLoseTwistOnInsertionButRecordsKeepIt)
{
    C3dPath path;
    CPathVertex twisted({1, 2, 3});
    twisted.twist = 0.5f;
    twisted.roll = 0.25f;
    ASSERT_EQ(path.InsertVertex(-1, twisted), 0);
    ASSERT_EQ(path.InsertVertex(1, CPathVertex({4, 5, 6})), 0);
    // There are two vertices here. An index equal to the count appends, as the insertion at 1 just
    // did, but 3 lies past the end.
    EXPECT_EQ(path.InsertVertex(3, CPathVertex()), kErrParam);
    EXPECT_EQ(path.InsertVertex(-2, CPathVertex()), kErrParam);
    ASSERT_EQ(path.InsertVertex(0, CPathVertex({-1, 0, 0})), 0);
    CPathVertex out;
    // The insertion at 0 pushed (1, 2, 3) from index 0 to index 1.
    ASSERT_EQ(path.GetVertex(1, out), 0);
    EXPECT_EQ(out.position, C3dVector(1, 2, 3));
    EXPECT_EQ(out.twist, 0);
    EXPECT_EQ(path.GetVertex(3, out), kErrParam);

    // Twist set in place survives a record round trip.
    C3dObject::STrackRequest request {C3dPath::kLockVertex, 1};
    C3dObject::STrackData data;
    ASSERT_EQ(path.LockTrackData(request, data), 0);
    static_cast<CPathVertex*>(data.data)->twist = 0.5f;
    static_cast<CPathVertex*>(data.data)->roll = 0.75f;
    ASSERT_EQ(path.UnlockTrackData(request, 1), 0);
    // The bit 0x100 beside kClosed shows that the record carries more of the flag word than the
    // closed state.
    path.Curve().SetFlags(CPathCurve::kClosed | 0x100);
    const auto record = RecordOf(path);
    C3dPath back;
    uint32_t offset = 0;
    ASSERT_EQ(back.ReadRecord(*record, offset), 0);
    EXPECT_EQ(offset, path.RecordSize());
    ASSERT_EQ(back.VertexCount(), 3u);
    EXPECT_EQ(back.Curve().Flags(), CPathCurve::kClosed | 0x100u);
    ASSERT_TRUE(back.Curve().Vertices().table->Hold());
    EXPECT_EQ(VertexOf(back, 1).twist, 0.5f);
    EXPECT_EQ(VertexOf(back, 1).roll, 0.75f);
    back.Curve().Vertices().table->Release();
    // Written again, the same bytes.
    const auto again = RecordOf(back);
    ASSERT_EQ(again->Size(), record->Size());
    // Comparing whole records also covers fields that have no check of their own above.
    EXPECT_EQ(std::memcmp(again->Get(), record->Get(), record->Size()), 0);

    EXPECT_EQ(path.LockTrackData({C3dPath::kLockVertex, 3}, data), kErrParam);
    EXPECT_EQ(path.LockTrackData({C3dPath::kLockVertex, -1}, data), kErrParam);
    C3dPath empty;
    // A path without vertices answers kErrMemory; kErrParam is for a bad index on a path that has
    // some.
    EXPECT_EQ(empty.LockTrackData(request, data), kErrMemory);
    EXPECT_EQ(empty.GetVertex(0, out), kErrMemory);
}

TEST_F(C3dPathTest, MalformedRecordsAreRefused)
{
    C3dPath path;
    Straight(path, {{0, 0, 0}, {1, 0, 0}});
    const auto record = RecordOf(path);
    // The qualified call gives the size of the base object's part alone, which is where the path's
    // own part begins.
    const uint32_t part = path.C3dObject::RecordSize();
    // Copies the record into a block of the wanted size, losing the tail if that is smaller, and
    // overwrites four bytes if they fit. The two cut-short cases write 2 as the version so that
    // the length alone is at fault.
    const auto patched = [&](uint32_t at, uint32_t value, uint32_t size) {
        const pool_failures::CSetUpScope setUp;
        auto block = std::make_unique<CMemBlock>(size, CMemPool::Objects());
        std::memcpy(block->Get(), record->Get(), std::min<size_t>(size, record->Size()));
        if (at + 4 <= size)
            std::memcpy(block->Get() + at, &value, 4);
        return block;
    };
    const uint32_t full = path.RecordSize();
    // The huge count checks the size arithmetic: 0x7FFFFFFF vertices of 100 bytes wrap in 32 bits
    // to 4294967196, which is -100 as a signed number, so a sum done in 32 bits would seem to fit
    // the block.
    const struct {
        const char* name;
        std::unique_ptr<CMemBlock> block;
        int32_t code;
    } cases[] = {
        {"version 3", patched(part, 3, full), kErrMemory},
        {"vertex count past the record", patched(part + 8, 3, full), kErrInvalidFormat},
        {"huge vertex count", patched(part + 8, 0x7FFFFFFF, full), kErrInvalidFormat},
        {"header cut short", patched(part, 2, part + 30), kErrInvalidFormat},
        {"vertices cut short", patched(part, 2, full - 1), kErrInvalidFormat},
    };
    for (const auto& c : cases) {
        C3dPath back;
        uint32_t offset = 0;
        EXPECT_EQ(back.ReadRecord(*c.block, offset), c.code) << c.name;
        EXPECT_EQ(back.VertexCount(), 0u) << c.name;
    }
    // Version 1: no track identity, vertices at 60.
    auto v1 = std::make_unique<CMemBlock>(full - 4, CMemPool::Objects());
    ASSERT_NE(v1->Get(), nullptr);
    // Version 1 lacks the four bytes at 60. The first 60 bytes are copied as they are and the two
    // vertices, 200 bytes, move from 64 to 60, which makes the block 4 bytes shorter.
    std::memcpy(v1->Get(), record->Get(), part + 60);
    std::memcpy(v1->Get() + part + 60, record->Get() + part + 64, 200);
    const uint32_t one = 1;
    std::memcpy(v1->Get() + part, &one, 4);
    C3dPath old;
    uint32_t offset = 0;
    ASSERT_EQ(old.ReadRecord(*v1, offset), 0);
    EXPECT_EQ(old.VertexCount(), 2u);
    EXPECT_EQ(offset, full - 4);
}

// Follows the table's reference count through copy-on-write: 1 for the path alone, 2 once a key
// shares the table, then 1 on each side after the path's vertex is edited.
TEST_F(C3dPathTest, KeysShareTheTableUntilAVertexIsEdited)
{
    C3dPath path;
    Straight(path, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    ASSERT_EQ(path.CreateTimeline(C3dPath::kTrackVertices), 0);
    CPathVertexTableRef& vertices = path.Curve().Vertices();
    EXPECT_EQ(vertices.RefCount(), 1);
    bool changed = false;
    ASSERT_EQ(path.AddKey(0, changed, C3dPath::kTrackVertices), 0);
    EXPECT_EQ(vertices.RefCount(), 2);
    auto* track = dynamic_cast<z3dCPathVtxTimeline*>(path.Timelines().TimelineAt(C3dPath::kTrackVertices));
    ASSERT_NE(track, nullptr);
    CPathVertexTableRef::Table* keyed = track->Key(0).value.table;
    EXPECT_EQ(keyed, vertices.table);

    C3dObject::STrackData data;
    ASSERT_EQ(path.LockTrackData({C3dPath::kLockVertex, 1}, data), 0);
    // The path must have left the shared table before this write lands, or the vertex kept by the
    // key would change too and the check for (1, 0, 0) below would fail.
    static_cast<CPathVertex*>(data.data)->position = {1, 7, 0};
    ASSERT_EQ(path.UnlockTrackData({C3dPath::kLockVertex, 1}, 1), 0);
    EXPECT_NE(vertices.table, keyed);
    EXPECT_EQ(vertices.RefCount(), 1);
    EXPECT_EQ(CPathVertexTableRef::RefCount(keyed), 1);
    ASSERT_TRUE(keyed->Hold());
    EXPECT_EQ(keyed->Entries()[1].position, C3dVector(1, 0, 0));
    keyed->Release();

    // Evaluating at the key gives the path the key's table again.
    int32_t evaluated = 0;
    // Evaluation swaps the table instead of copying vertices into the path's own one, so the edit
    // to y = 7 is gone from the path and the count is back at 2.
    ASSERT_EQ(track->Evaluate(0, evaluated), 0);
    EXPECT_EQ(vertices.table, keyed);
    EXPECT_EQ(vertices.RefCount(), 2);
}

TEST_F(C3dPathTest, CreateFromALoopingLocationTrack)
{
    z3dLocationTimeline track;
    C3dLocation value;
    track.SetTarget(&value);
    const C3dVector points[4] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
    for (int i = 0; i < 4; ++i) {
        // AddKeyAt takes its value from the track's target, so value is filled first. The
        // assignment replaces the whole location, which is why the tension is set again in each
        // round.
        value = C3dLocation(points[i]);
        value.tension = 0.5f;
        bool added = false;
        ASSERT_EQ(track.AddKeyAt(i, added), 0);
    }
    // Loop mode adds a fifth, closing key. The path made from the track is closed instead and
    // leaves that key out, which gives four vertices.
    ASSERT_EQ(track.SetCycleMode(z3dCTimelineBase::kCycleLoop, 0, 1), 0);
    ASSERT_EQ(track.KeyCount(), 5u);
    C3dPath path;
    ASSERT_EQ(path.CreateFromTimeline(track, nullptr), 0);
    EXPECT_TRUE(path.Curve().IsClosed());
    ASSERT_EQ(path.VertexCount(), 4u);
    ASSERT_TRUE(path.Curve().Vertices().table->Hold());
    // Centred: the offset translation takes the centre.
    EXPECT_TRUE(Near(VertexOf(path, 0).position, {-2, -2, 0}, 1e-6));
    EXPECT_EQ(VertexOf(path, 2).tension, 0.5f);
    EXPECT_EQ(VertexOf(path, 0).flags, CPathVertex::kCurved);
    path.Curve().Vertices().table->Release();
    EXPECT_NEAR(path.Placement().OffsetMatrix().m[9], 2, 1e-6);

    // Three keys in loop mode (the last one closing) give an open path of 3.
    z3dLocationTimeline three;
    three.SetTarget(&value);
    for (int i = 0; i < 3; ++i) {
        value = C3dLocation(points[i]);
        bool added = false;
        ASSERT_EQ(three.AddKeyAt(i, added), 0);
    }
    // This sets the mode without adding a closing key, unlike SetCycleMode above.
    three.SetStoredCycleMode(z3dCTimelineBase::kCycleLoop);
    C3dPath open;
    ASSERT_EQ(open.CreateFromTimeline(three, nullptr), 0);
    EXPECT_FALSE(open.Curve().IsClosed());
    EXPECT_EQ(open.VertexCount(), 3u);
}

// The first argument is not the vertex count: 2 gives four vertices, and 0 with true gives three.
// The ends of the zigzag lie opposite each other about the origin.
TEST_F(C3dPathTest, CreateDefaultZigzag)
{
    C3dPath path;
    ASSERT_EQ(path.CreateDefault(2, false), 0);
    ASSERT_EQ(path.VertexCount(), 4u);
    ASSERT_TRUE(path.Curve().Vertices().table->Hold());
    EXPECT_TRUE(Near(VertexOf(path, 0).position, {-1.5, -1, 0}));
    EXPECT_TRUE(Near(VertexOf(path, 3).position, {1.5, 1, 0}));
    path.Curve().Vertices().table->Release();
    C3dPath three;
    ASSERT_EQ(three.CreateDefault(0, true), 0);
    EXPECT_EQ(three.VertexCount(), 3u);
}

// In a path parameter the whole part names the vertex where a segment starts and the fraction the
// place along it. So 1.3 is 0.3 of the way from (10, 0, 0) to (10, 10, 0), which is (10, 3, 0),
// and 0.5 is (5, 0, 0).
TEST_F(C3dPathTest, FollowersTakeThePickAndTheirPlacesSurviveARecordRoundTrip)
{
    pool_failures::CSetUpScope setUp;
    auto path = std::make_unique<C3dPath>();
    setUp.End();
    Straight(*path, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    path->Curve().SetPickedParameter(1.3);
    path->Curve().SetPicked(true);
    TestBox first;
    TestBox second;
    first.SetFlags(C3dObject::kFollowPath, true);
    second.SetFlags(C3dObject::kFollowPath | C3dObject::kTurnWithPath, true);
    second.SetPathParameter(9);
    // The first follower takes the picked parameter and uses up the pick, so the second one is
    // added with its own parameter.
    ASSERT_EQ(path->AddChild(&first), 0);
    EXPECT_FLOAT_EQ(first.PathParameter(), 1.3f);
    EXPECT_FALSE(path->Curve().IsPicked());
    ASSERT_EQ(path->AddChild(&second), 0);
    // The last of three vertices on an open path has parameter 2, so 9 is brought down to that.
    EXPECT_EQ(second.PathParameter(), 2);
    second.SetPathParameter(0.5f);

    ASSERT_EQ(path->UpdateFollowers(), 0);
    // The parameter is a float: 1.3f is about 1.29999995, which leaves y some 5e-7 short of 3, too
    // far for the default tolerance.
    EXPECT_TRUE(Near(first.Placement().OffsetComps().location.position, {10, 3, 0}, 1e-5));
    EXPECT_TRUE(Near(second.Placement().OffsetComps().location.position, {5, 0, 0}, 1e-5));
    const C3dQuaternion turned = second.Placement().OffsetComps().rotation;

    // Evaluating a follower puts it in the same place.
    first.Placement().OffsetComps().location.position = {};
    bool changed = false;
    ASSERT_EQ(first.EvaluatePlacement(0, changed, C3dObject::kPlacementTracks), 0);
    EXPECT_TRUE(Near(first.Placement().OffsetComps().location.position, {10, 3, 0}, 1e-5));

    // Reloaded from its record, the path gives the followers the same places.
    const auto record = RecordOf(*path);
    // The path is destroyed while the boxes live on, so they are taken off it first. They keep
    // their parameters, 1.3 and 0.5, for the path read back.
    path->RemoveChild(&first, false);
    path->RemoveChild(&second, false);
    path.reset();
    C3dPath back;
    uint32_t offset = 0;
    ASSERT_EQ(back.ReadRecord(*record, offset), 0);
    ASSERT_EQ(back.AddChild(&first), 0);
    ASSERT_EQ(back.AddChild(&second), 0);
    first.Placement().OffsetComps().location.position = {};
    second.Placement().OffsetComps().location.position = {};
    ASSERT_EQ(first.EvaluatePlacement(0, changed, C3dObject::kPlacementTracks), 0);
    ASSERT_EQ(second.EvaluatePlacement(0, changed, C3dObject::kPlacementTracks), 0);
    EXPECT_TRUE(Near(first.Placement().OffsetComps().location.position, {10, 3, 0}, 1e-5));
    EXPECT_TRUE(Near(second.Placement().OffsetComps().location.position, {5, 0, 0}, 1e-5));
    const C3dQuaternion& again = second.Placement().OffsetComps().rotation;
    EXPECT_NEAR(again.x, turned.x, 1e-9);
    EXPECT_NEAR(again.w, turned.w, 1e-9);

    // Removing a follower with a path-parameter track drops the track and the follow flag.
    ASSERT_EQ(first.CreateTimeline(C3dObject::kTrackPathParameter), 0);
    ASSERT_NE(first.Timelines().TimelineAt(C3dObject::kTrackPathParameter), nullptr);
    ASSERT_EQ(back.RemoveChild(&first, false), 0);
    EXPECT_EQ(first.Timelines().TimelineAt(C3dObject::kTrackPathParameter), nullptr);
    EXPECT_EQ(first.Flags() & C3dObject::kFollowPath, 0u);
    back.RemoveChild(&second, false);
}

TEST_F(C3dPathTest, InsertVertexAtPickAndCopy)
{
    C3dPath path;
    Straight(path, {{0, 0, 0}, {10, 0, 0}});
    // Without a pick the call succeeds and changes nothing.
    EXPECT_EQ(path.InsertVertexAtPick(), 0);
    EXPECT_EQ(path.VertexCount(), 2u);
    path.Curve().SetPickedParameter(0.25);
    path.Curve().SetPicked(true);
    ASSERT_EQ(path.InsertVertexAtPick(), 0);
    ASSERT_EQ(path.VertexCount(), 3u);
    CPathVertex middle;
    ASSERT_EQ(path.GetVertex(1, middle), 0);
    EXPECT_TRUE(Near(middle.position, {2.5, 0, 0}));
    EXPECT_FALSE(path.Curve().IsPicked());

    const C3dNewProc make = SceneFactoryFor(C3dBase::kFamObject, FourCharCode("path"));
    ASSERT_NE(make, nullptr);
    std::unique_ptr<C3dBase> made(make());
    auto* copy = dynamic_cast<C3dPath*>(made.get());
    ASSERT_NE(copy, nullptr);
    C3dPath empty;
    EXPECT_EQ(empty.CopyTo(*copy), kErrGeneric);
    ASSERT_EQ(path.CopyTo(*copy), 0);
    EXPECT_EQ(copy->VertexCount(), 3u);
    // A copy gets a table of its own, whereas a key shares the path's table.
    EXPECT_NE(copy->Curve().Vertices().table, path.Curve().Vertices().table);
}

TEST_F(C3dPathTest, VertexChangesAreKeyedOnlyWhenAskedAndPickInsertionWaitsForKeyedFollowers)
{
    C3dPath path;
    Straight(path, {{0, 0, 0}, {10, 0, 0}});
    path.SetPendingChanges(C3dPath::kChangedVertices);
    bool changed = false;
    // With default options and no vertex track yet, the call succeeds but creates no track and
    // keeps the change pending. With force it adds the key and clears the change.
    ASSERT_EQ(path.KeyChanges(1, changed, {}), 0);
    EXPECT_EQ(path.Timelines().TimelineAt(C3dPath::kTrackVertices), nullptr);
    EXPECT_EQ(path.PendingChanges(), C3dPath::kChangedVertices);
    ASSERT_EQ(path.KeyChanges(1, changed, {.force = true}), 0);
    z3dCTimelineBase* track = path.Timelines().TimelineAt(C3dPath::kTrackVertices);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->KeyCount(), 1u);
    EXPECT_EQ(path.PendingChanges(), 0u);

    TestBox follower;
    follower.SetFlags(C3dObject::kFollowPath, true);
    ASSERT_EQ(path.AddChild(&follower), 0);
    follower.SetPathParameter(0.5f);
    ASSERT_EQ(follower.AddKey(0, changed, C3dObject::kTrackPathParameter), 0);
    ASSERT_NE(follower.Timelines().TimelineAt(C3dObject::kTrackPathParameter), nullptr);
    // The pick is set after AddChild, which would otherwise give it to the follower and clear it.
    path.Curve().SetPickedParameter(0.5);
    path.Curve().SetPicked(true);
    // A vertex inserted at 0.5 would move that place to parameter 1, and the follower's key of 0.5
    // would then mean x = 2.5 instead of 5. The call therefore returns 0 with no new vertex and
    // the pick still set.
    EXPECT_EQ(path.InsertVertexAtPick(), 0);
    EXPECT_EQ(path.VertexCount(), 2u);
    EXPECT_TRUE(path.Curve().IsPicked());
    // The follower is declared after the path and so destroyed before it; it must not still be a
    // child then.
    path.RemoveChild(&follower, false);
}

TEST_F(C3dPathTest, BakeTransformMovesThePlacementIntoTheVertices)
{
    C3dPath empty;
    EXPECT_EQ(empty.BakeTransform(), kErrMemory);

    for (bool autoKey : {false, true}) {
        SCOPED_TRACE(autoKey);
        z3dCAnimManager clock;
        clock.SetAutoKey(autoKey);
        // The optional lets the scope end right after the bake, before the loop body does, so the
        // checks run without this clock.
        std::optional<CCurrentClockScope> current(&clock);

        C3dPath path;
        Straight(path, {{-1, 0, 0}, {1, 2, 0}});
        // Own: moved 3 along x; offset: doubled, then moved 4 along z.
        path.Placement().SetOwnTranslation(C3dVector(3, 0, 0));
        C34Matrix offset;
        offset.m[0] = offset.m[4] = offset.m[8] = 2;
        offset.SetTranslation(0, 0, 4);
        path.Placement().OffsetMatrix() = offset;
        // The matrix was written through a reference, so the components derived from it are
        // brought up to date by hand.
        path.Placement().UpdateOffsetComps();
        path.Placement().Invalidate();
        C3dVector size;
        // Size counts the placement: the vertices span 2 by 2, doubled to 4 by 4, which is what
        // the baked vertices span by themselves.
        path.Size(size);
        bool changed = false;
        // Keyed at 2, so that an old key left behind could be told from a new one at 0.
        ASSERT_EQ(path.AddKey(2, changed, C3dObject::kTrackLocation), 0);
        ASSERT_NE(path.Timelines().TimelineAt(C3dObject::kTrackLocation), nullptr);

        const int32_t result = path.BakeTransform();
        current.reset();
        EXPECT_EQ(result, autoKey ? 0 : C3dPath::kBaked);

        // (-1, 0, 0) and (1, 2, 0) land on (4, 0, 4) and (8, 4, 4), centred on (6, 2, 4).
        ASSERT_TRUE(path.Curve().Vertices().table->Hold());
        // The own move gives (2, 0, 0) and (4, 2, 0), doubling gives (4, 0, 0) and (8, 4, 0), and
        // the offset's move adds 4 to z. Less the centre, that leaves (-2, -2, 0) and (2, 2, 0).
        EXPECT_TRUE(Near(VertexOf(path, 0).position, {-2, -2, 0}));
        EXPECT_TRUE(Near(VertexOf(path, 1).position, {2, 2, 0}));
        path.Curve().Vertices().table->Release();
        EXPECT_TRUE(Near(path.Placement().OwnTranslation(), {0, 0, 0}));
        EXPECT_TRUE(Near(path.Placement().OffsetTranslation(), {0, 2, 0}));
        C3dVector after;
        path.Size(after);
        EXPECT_TRUE(Near(after, size));
        // The old keys are gone; with auto-key every track is keyed at 0.
        z3dCTimelineBase* position = path.Timelines().TimelineAt(C3dObject::kTrackLocation);
        if (autoKey) {
            ASSERT_NE(position, nullptr);
            ASSERT_EQ(position->KeyCount(), 1u);
            EXPECT_EQ(position->Key(0).time, 0);
        } else {
            EXPECT_EQ(position, nullptr);
        }
    }
}
