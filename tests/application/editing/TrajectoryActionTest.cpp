// Vertex accessors and the trajectory action: moved path vertices and location keys go back on
// undo and forward on redo, and a failed exchange changes nothing.
#include "application/editing/TrajectoryAction.h"
#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/animation/paths/PathVertex.h"
#include "application/editing/3dVertexAccessor.h"
#include "application/editing/undo/UndoManager.h"
#include "application/scene/objects/3dPath.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/application/editing/UndoFixtures.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

class TrajectoryActionTest : public UndoTest {
protected:
    void SetUp() override
    {
        UndoTest::SetUp();
        // With auto key on, an undo writes a key into the path's vertex track. Keeping it off lets
        // the tests see plain vertices change, and the one test about keys turns it on itself.
        doc->Clock().SetAutoKey(false);
        path = doc->Make<C3dPath>();
        ASSERT_EQ(path->CreateDefault(4, false), 0);
        follower = doc->Make();
        ASSERT_EQ(follower->LinkTo(path), 0);
        follower->SetFlags(C3dObject::kFollowPath, true);
        // At this parameter the follower's place depends on vertex 1, so dragging that vertex
        // moves it. The drag test asserts as much before it relies on it.
        follower->SetPathParameter(1.0f);
        ASSERT_EQ(path->UpdateFollowers(), 0);
    }
    static C3dVector World(C3dObject& object)
    {
        C3dVector out;
        object.WorldPosition(out);
        return out;
    }
    // Returns a copy, so a value taken before a drag stays as it was while the path changes. On a
    // failed read the test is marked failed and a default vertex comes back.
    CPathVertex Vertex(int32_t index)
    {
        CPathVertex out;
        EXPECT_EQ(path->GetVertex(index, out), 0);
        return out;
    }
    // Records vertex index in action, then moves it by delta (a drag through the accessor).
    void DragVertex(CTrajectoryAction& action, int32_t index, const C3dVector& delta)
    {
        const C3dVertexID id(C3dVertexID::kPathVertex, index);
        C3dVertexAccessor access(path, id, 1);
        // An ASSERT in a helper leaves only the helper. The calling test runs on after a failure
        // here.
        ASSERT_NE(access.PathVertex(), nullptr);
        // Must come before the write below: the record has to take the old position, which is what
        // the undo puts back.
        ASSERT_EQ(action.AddVertex(path, id, access.Data(), true), 0);
        // Refers straight into the accessor's open data, so it must not be used after the release.
        C3dVector& p = access.PathVertex()->position;
        p = {p.x + delta.x, p.y + delta.y, p.z + delta.z};
        ASSERT_EQ(access.Release(), 0);
    }

    C3dPath* path = nullptr;
    UndoBox* follower = nullptr;
};

TEST_F(TrajectoryActionTest, AnAccessorOpensServedKindsOnlyAndReleasesOnce)
{
    {
        C3dVertexAccessor access(path, {C3dVertexID::kPathVertex, 1}, 1);
        ASSERT_TRUE(access.IsOpen());
        EXPECT_EQ(access.PathVertex()->position, Vertex(1).position);
        EXPECT_EQ(access.LocationKey(), nullptr);
        EXPECT_EQ(access.Release(), 0);
        EXPECT_FALSE(access.IsOpen());
        EXPECT_EQ(access.Data(), nullptr);
        EXPECT_EQ(access.Release(), 0);
    }
    struct Row {
        C3dObject* object;
        C3dVertexID vertex;
        int32_t lockResult;
    };
    // An object that does not serve the kind of vertex, or has no such key, gives the generic
    // error. An index out of range or a null object gives the parameter error.
    const Row rows[] = {
        {follower, {C3dVertexID::kPathVertex, 0}, kErrGeneric},
        {follower, {C3dVertexID::kLocationKey, 0}, kErrGeneric},
        {path, {C3dVertexID::kPathVertex, 99}, kErrParam},
        {nullptr, {C3dVertexID::kPathVertex, 0}, kErrParam},
    };
    for (const Row& row : rows) {
        C3dVertexAccessor access(row.object, row.vertex, 1);
        EXPECT_FALSE(access.IsOpen()) << row.vertex.Kind() << " " << row.vertex.Index();
        EXPECT_EQ(access.Data(), nullptr);
        EXPECT_EQ(access.LockResult(), row.lockResult);
        // Releasing an accessor that did not open succeeds and does not repeat the lock error.
        EXPECT_EQ(access.Release(), 0);
    }
}

TEST_F(TrajectoryActionTest, ADraggedPathVertexGoesBackAndItsFollowersWithIt)
{
    const CPathVertex before = Vertex(1);
    const C3dVector followerBefore = World(*follower);
    auto* action = new CTrajectoryAction;
    DragVertex(*action, 1, {0, 3, 0});
    ASSERT_EQ(path->UpdateFollowers(), 0);
    const CPathVertex dragged = Vertex(1);
    const C3dVector followerDragged = World(*follower);
    // Without this the check after the undo would prove nothing, as a follower that did not move
    // is trivially back in place.
    ASSERT_NE(followerDragged, followerBefore);
    CUndoManager ring(4);
    ring.Push(action);

    // Drops earlier entries so that a filled list afterwards can only come from the undo.
    doc->evaluatedAt.clear();
    ASSERT_EQ(ring.Undo(), 0);
    EXPECT_EQ(Vertex(1).position, before.position);
    EXPECT_EQ(World(*follower), followerBefore);
    EXPECT_EQ(path->Timelines().TimelineAt(C3dPath::kTrackVertices), nullptr);
    EXPECT_FALSE(doc->evaluatedAt.empty());
    ASSERT_EQ(ring.Redo(), 0);
    EXPECT_EQ(Vertex(1).position, dragged.position);
    EXPECT_EQ(World(*follower), followerDragged);
}

TEST_F(TrajectoryActionTest, WithAutoKeyTheUndoKeysThePathsVertexTrack)
{
    auto* action = new CTrajectoryAction;
    DragVertex(*action, 2, {1, 0, 0});
    CUndoManager ring(4);
    ring.Push(action);
    // Turned on only after the drag, so the single key found below was written by the undo.
    doc->Clock().SetAutoKey(true);
    ASSERT_EQ(ring.Undo(), 0);
    z3dCTimelineBase* track = path->Timelines().TimelineAt(C3dPath::kTrackVertices);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->KeyCount(), 1u);
}

TEST_F(TrajectoryActionTest, ADraggedLocationKeyGoesBackAndForward)
{
    UndoBox* box = doc->Make();
    bool changed = false;
    for (double t : {0.0, 1.0}) {
        // The position is set before the key is added, which makes key 1 hold (1, 0, 0).
        box->SetLinkPosition({t, 0, 0}, false);
        ASSERT_EQ(box->AddKey(t, changed, C3dObject::kTrackLocation), 0);
    }
    const C3dVertexID id(C3dVertexID::kLocationKey, 1);
    auto* action = new CTrajectoryAction;
    {
        C3dVertexAccessor access(box, id, 1);
        ASSERT_NE(access.LocationKey(), nullptr);
        // The last argument is false here and true for path vertices in the drag helper.
        ASSERT_EQ(action->AddVertex(box, id, access.Data(), false), 0);
        access.LocationKey()->position = {1, 4, 0};
        // Changed after the record was taken, like the position, but it is not part of what the
        // action exchanges: the undo returns the position to (1, 0, 0) and leaves the tension at
        // 0.5.
        access.LocationKey()->tension = 0.5f;
    }
    CUndoManager ring(4);
    ring.Push(action);
    ASSERT_EQ(ring.Undo(), 0);
    EXPECT_EQ(box->LocationKeyValue(1)->position, C3dVector(1, 0, 0));
    EXPECT_EQ(box->LocationKeyValue(1)->tension, 0.5f);
    ASSERT_EQ(ring.Redo(), 0);
    EXPECT_EQ(box->LocationKeyValue(1)->position, C3dVector(1, 4, 0));
}

// The second record names a key the object does not have: the first record's vertex, twist and
// all, stays as the drag left it, and the ring keeps the action done.
TEST_F(TrajectoryActionTest, AFailedUndoPutsBackWhatItHadExchanged)
{
    auto* action = new CTrajectoryAction;
    DragVertex(*action, 1, {0, 2, 0});
    {
        C3dVertexAccessor access(path, {C3dVertexID::kPathVertex, 1}, 1);
        access.PathVertex()->twist = 0.25f;
        access.PathVertex()->roll = 0.5f;
    }
    // The record is accepted although the follower has no location key. The fault appears only
    // when the undo tries to open that key, after the first record has been exchanged.
    ASSERT_EQ(action->AddVertex(follower, {C3dVertexID::kLocationKey, 0}, nullptr, false), 0);
    const CPathVertex dragged = Vertex(1);
    CUndoManager ring(4);
    ring.Push(action);
    EXPECT_EQ(ring.Undo(), kErrGeneric);
    // Compares the whole vertex, so twist and roll, edited after recording, must survive the
    // exchange and its reversal too.
    EXPECT_EQ(Vertex(1), dragged);
    EXPECT_FALSE(action->IsUndone());
    // The record must hold the old position again: the drag added 2 to y, so old y plus 2 equals
    // the dragged y. A record left exchanged would already hold the dragged value and miss by 2.
    EXPECT_EQ(action->At(0).m_location.position.y + 2, dragged.position.y);
}

} // namespace
