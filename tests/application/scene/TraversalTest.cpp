/*
 * Runs traversals over small hand-filled tables and checks the visits, boxes and frames they
 * report. A walk goes from the roots down to their children and accumulates matrices on a stack
 * that the caller owns, which is why several walks can share one in turn. The first test covers
 * the walking itself through a traversal that counts, and the second covers the frames in which
 * selected bounds are measured.
 */
#include "application/scene/SelectedBoundsTraversal.h"
#include "application/scene/WorldBoundsTraversal.h"

#include "tests/application/animation/SpoolFixture.h"
#include "tests/application/scene/ObjectFixtures.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

class TraversalTest : public AppSpoolFixture { };

// A NaN in either vector makes the answer false, since comparisons with it fail.
bool Near(const C3dVector& a, const C3dVector& b)
{
    return std::fabs(a.x - b.x) < 1e-9 && std::fabs(a.y - b.y) < 1e-9 && std::fabs(a.z - b.z) < 1e-9;
}

// Counts visits and records the accumulated matrix of the last one.
class CountingTraversal : public CTraversal {
public:
    using CTraversal::CTraversal;
    int32_t Visit(C3dObject&) override
    {
        ++visits;
        last = Top();
        // A result other than 0 ends the walk, and Run passes it on to its caller.
        return visits == stopAt ? 77 : 0;
    }
    int visits = 0;
    // The count is at least 1 when it is compared, so -1 lets the walk run to its end.
    int stopAt = -1;
    C34Matrix last;
};

} // namespace

TEST_F(TraversalTest, WalksRootsWithTheirTreesAndAccumulatedMatrices)
{
    TestBox parent;
    TestBox child;
    parent.Placement().OffsetMatrix().SetTranslation(10, 0, 0);
    child.Placement().OffsetMatrix().SetTranslation(0, 5, 0);
    parent.Placement().Invalidate();
    child.Placement().Invalidate();
    ASSERT_EQ(parent.AddChild(&child), 0);
    C3dBaseSpoolTable table;
    // The child is listed first and is also reached through its parent; two visits in all show
    // that its own entry starts no second walk.
    FillTable(table, {&child, &parent});
    CDynTable<C34Matrix> stack(CDynParms(0, 8));
    CountingTraversal walk(stack);
    ASSERT_EQ(walk.Run(table), 0);
    EXPECT_EQ(walk.visits, 2);
    EXPECT_EQ(walk.last.m[9], 10);
    EXPECT_EQ(walk.last.m[10], 5);
    // What the walk pushed has been popped again, so the next walk can use the same stack.
    EXPECT_EQ(stack.Count(), 1u);
    CountingTraversal stop(stack);
    stop.stopAt = 1;
    EXPECT_EQ(stop.Run(table), 77);
    EXPECT_EQ(stop.visits, 1);

    CWorldBoundsTraversal bounds(stack);
    ASSERT_EQ(bounds.Run(table), 0);
    ASSERT_TRUE(bounds.Started());
    // The parent's unit box spans x 10 to 11 and y 0 to 1, and the child's lies 5 higher, so y
    // ends at 6.
    EXPECT_TRUE(Near(bounds.Box().min, {10, 0, 0}));
    EXPECT_TRUE(Near(bounds.Box().max, {11, 6, 1}));
    parent.RemoveChild(&child, false);
}

TEST_F(TraversalTest, SelectedBoundsOfOneAndOfTwoObjects)
{
    TestBox first(C3dBox {{0, 0, 0}, {2, 1, 1}});
    TestBox second(C3dBox {{0, 0, 0}, {1, 1, 1}});
    TestBox camera;
    first.Placement().OffsetMatrix().SetTranslation(5, 0, 0);
    first.Placement().Invalidate();
    second.Placement().OffsetMatrix().SetTranslation(0, 0, -3);
    second.Placement().Invalidate();
    first.Select();
    C3dBaseSpoolTable table;
    FillTable(table, {&first, &second});
    CDynTable<C34Matrix> stack(CDynParms(0, 8));

    CSelectedBoundsTraversal one(stack, CSelectedBoundsTraversal::kFirstFrame);
    ASSERT_EQ(one.Run(table), 0);
    EXPECT_EQ(one.Count(), 1);
    // A single object is measured in its own frame, so its place at x = 5 does not show in the
    // box.
    EXPECT_TRUE(Near(one.Box().min, {0, 0, 0}));
    EXPECT_TRUE(Near(one.Box().max, {2, 1, 1}));
    EXPECT_EQ(one.Frame(), first.Placement().LinkMatrix());

    second.Select();
    CSelectedBoundsTraversal two(stack, CSelectedBoundsTraversal::kFirstFrame);
    ASSERT_EQ(two.Run(table), 0);
    EXPECT_EQ(two.Count(), 2);
    EXPECT_EQ(two.Frame(), C34Matrix());
    // With two objects the frame is the world: x runs from the second's 0 to the first's 5 + 2 =
    // 7, and z starts at -3.
    EXPECT_TRUE(Near(two.Box().min, {0, 0, -3}));
    EXPECT_TRUE(Near(two.Box().max, {7, 1, 1}));

    CSelectedBoundsTraversal reference(stack, CSelectedBoundsTraversal::kReferenceFrame, &first);
    ASSERT_EQ(reference.Run(table), 0);
    // Seen from the first object at x = 5, the second one's 0 becomes -5.
    EXPECT_TRUE(Near(reference.Box().min, {-5, 0, -3}));
    EXPECT_EQ(reference.Frame(), first.Placement().WorldMatrix());

    EXPECT_FALSE(C3dObject::BoundsOverlap(first, second));
    second.Placement().OffsetMatrix().SetTranslation(5.5, 0, 0);
    second.Placement().Invalidate();
    // The world box is kept apart from the matrices, so it is marked stale as well after the move.
    second.SetFlags(C3dObject::kWorldBoxStale, true);
    EXPECT_TRUE(C3dObject::BoundsOverlap(first, second));
}
