// Grab handles in a document's manager: the hit reach, filled and hollow squares, inactive and
// hidden handles, the order of overlapping tables, presses on nothing, the hover frame on the
// window's screen, and the origin handle's moves and resets with their undo steps.
#include "application/editing/OriginHandle.h"
#include "application/editing/TrajectoryHandle.h"
#include "application/editing/handles/GrabHandleManager.h"
#include "application/scene/objects/3dGroup.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/application/scene/document/HandleFixture.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A handle that counts its presses and answers as told.
class CProbeHandle : public CFramedHandle {
public:
    // Counts before answering, so a refused press is counted as well.
    int32_t ButtonDown(C3dDraw&, const C2iVector&) override
    {
        ++presses;
        return answer;
    }
    int32_t Drag(C3dDraw&, const C2iVector&) override
    {
        ++drags;
        return 0;
    }
    int32_t ButtonUp(intptr_t, intptr_t) override
    {
        ++releases;
        return 0;
    }
    bool Query(intptr_t, intptr_t) override { return false; }

    // 0 accepts the press and makes the handle the manager's active one; 1 refuses it.
    int32_t answer = 0;
    int presses = 0;
    int drags = 0;
    int releases = 0;
};

class GrabHandlesTest : public HandleTest {
protected:
    CGrabHandleManager& Manager() { return doc->HandleManager(); }
};

} // namespace

TEST_F(GrabHandlesTest, APointHitsWithinTwoPixelsBeyondAnEdgeAndMissesAtThree)
{
    CProbeHandle handle;
    handle.Place(50, 40); // columns 50..52, rows 40..42
    struct Row {
        C2iVector point;
        bool hit;
    };
    // The square's last column is 52, so the reach ends at 52 + 2 = 54 and 55 misses. In each row
    // the other coordinate stays on the middle of the square, so that a single edge decides the
    // result.
    const Row rows[] = {
        {{47, 41}, false}, {{48, 41}, true}, // left
        {{55, 41}, false}, {{54, 41}, true}, // right
        {{51, 37}, false}, {{51, 38}, true}, // top
        {{51, 45}, false}, {{51, 44}, true}, // bottom
    };
    for (const Row& row : rows)
        EXPECT_EQ(handle.HitTest(row.point), row.hit) << row.point.x << ", " << row.point.y;
}

TEST_F(GrabHandlesTest, AHandleBelowTheGroundIsDrawnHollowOthersFilled)
{
    CTrajectoryHandle handle;
    handle.Place(50, 40);
    ASSERT_EQ(handle.Draw(*draw), 0);
    EXPECT_TRUE(Square(50, 40, CTrajectoryHandle::kColor));
    // Without clearing, the filled square from the first draw would still colour the centre and
    // hide a hollow one.
    Clear();
    handle.m_bBelowGround = 1;
    ASSERT_EQ(handle.Draw(*draw), 0);
    // The centre is the one pixel in which a hollow 3 x 3 square differs from a filled one.
    EXPECT_EQ(Pixel(51, 41), kBackground);
    // Four corners and four edge middles make up the whole outline.
    for (const C2iVector edge : {C2iVector(50, 40), C2iVector(52, 40), C2iVector(52, 42), C2iVector(50, 42),
             C2iVector(51, 40), C2iVector(52, 41), C2iVector(51, 42), C2iVector(50, 41)})
        EXPECT_EQ(Pixel(edge.x, edge.y), CTrajectoryHandle::kColor) << edge.x << ", " << edge.y;
}

TEST_F(GrabHandlesTest, InactiveHandlesAreNeitherDrawnNorFoundHiddenOnesAreFoundOnly)
{
    CGrabHandleTable table;
    CTrajectoryHandle inactive, hidden, plain;
    // The handles stand 40 pixels apart, far more than the 2 pixel reach, so no point below can
    // hit two of them.
    inactive.Place(20, 20);
    inactive.m_bInactive = 1;
    hidden.Place(60, 20);
    hidden.m_bHidden = 1;
    plain.Place(100, 20);
    // Inserting at Count() appends. The casts give the list one element type, as the handles would
    // otherwise be deduced as CTrajectoryHandle pointers.
    for (CGrabHandle* h : {static_cast<CGrabHandle*>(&inactive), static_cast<CGrabHandle*>(&hidden),
             static_cast<CGrabHandle*>(&plain)})
        ASSERT_TRUE(table.InsertAt(table.Count(), h));
    ASSERT_EQ(Manager().AddTable(&table), 0);
    ASSERT_EQ(Manager().DrawHandles(*draw), 0);
    EXPECT_TRUE(Square(20, 20, kBackground));
    EXPECT_TRUE(Square(60, 20, kBackground));
    EXPECT_TRUE(Square(100, 20, CTrajectoryHandle::kColor));
    EXPECT_EQ(Manager().HandleAt({21, 21}), nullptr);
    // Hidden affects drawing alone: the pixels stay background, yet the point still finds the
    // handle.
    EXPECT_EQ(Manager().HandleAt({61, 21}), &hidden);
    EXPECT_EQ(Manager().HandleAt({101, 21}), &plain);
    // An owner-drawn table is searched but not drawn; an inactive one neither.
    Clear();
    table.m_bOwnerDraws = 1;
    ASSERT_EQ(Manager().DrawHandles(*draw), 0);
    EXPECT_TRUE(Square(100, 20, kBackground));
    EXPECT_EQ(Manager().HandleAt({101, 21}), &plain);
    // The owner-drawn flag is still set here, so this shows that the inactive flag of a table also
    // ends the search in it.
    table.m_bInactive = 1;
    EXPECT_EQ(Manager().HandleAt({101, 21}), nullptr);
}

TEST_F(GrabHandlesTest, OfTwoOverlappingTablesTheOneRegisteredLastWins)
{
    CGrabHandleTable first, second;
    CProbeHandle a, b;
    // a covers 30..32 and b covers 31..33 in both directions, so the point (31, 31) lies inside
    // both squares and only the order of the tables can decide.
    a.Place(30, 30);
    b.Place(31, 31);
    ASSERT_TRUE(first.InsertAt(0, &a));
    ASSERT_TRUE(second.InsertAt(0, &b));
    // Inserting a handle also sets its link back to the table.
    EXPECT_EQ(a.m_pTable, &first);
    ASSERT_EQ(Manager().AddTable(&first), 0);
    ASSERT_EQ(Manager().AddTable(&second), 0);
    EXPECT_EQ(Manager().HandleAt({31, 31}), &b);
    EXPECT_EQ(Manager().RemoveTable(&second), 0);
    // The table is already gone, which the manager reports with 1 instead of 0. With it removed,
    // the same point falls through to the handle underneath.
    EXPECT_EQ(Manager().RemoveTable(&second), 1);
    EXPECT_EQ(Manager().HandleAt({31, 31}), &a);
}

TEST_F(GrabHandlesTest, APressOnEmptySpaceLeavesNoActiveHandleAndDragAnswersOne)
{
    CGrabHandleTable table;
    CProbeHandle handle, refusing;
    handle.Place(30, 30);
    refusing.Place(90, 30);
    refusing.answer = 1;
    ASSERT_TRUE(table.InsertAt(0, &handle));
    ASSERT_TRUE(table.InsertAt(1, &refusing));
    ASSERT_EQ(Manager().AddTable(&table), 0);
    // No handle is near this point. The manager answers 1, and a following drag answers 1 too
    // because there is nothing to pass it to, while a release without an active handle still
    // answers 0.
    EXPECT_EQ(Manager().ButtonDown(*draw, {150, 100}), 1);
    EXPECT_EQ(Manager().ActiveHandle(), nullptr);
    EXPECT_EQ(Manager().Drag(*draw, {151, 100}), 1);
    EXPECT_EQ(Manager().ButtonUp(0, 0), 0);
    // Here a handle is hit but refuses the press, which must leave the manager in the same state
    // as a press on nothing.
    EXPECT_EQ(Manager().ButtonDown(*draw, {91, 31}), 1);
    EXPECT_EQ(Manager().ActiveHandle(), nullptr);
    EXPECT_EQ(Manager().ButtonDown(*draw, {31, 31}), 0);
    EXPECT_EQ(Manager().ActiveHandle(), &handle);
    EXPECT_EQ(Manager().Drag(*draw, {33, 31}), 0);
    EXPECT_EQ(Manager().ButtonUp(0, 0), 0);
    // The release ends the gesture, so the handle that took the press is no longer active.
    EXPECT_EQ(Manager().ActiveHandle(), nullptr);
    // Counts of one show that the earlier drag and release over empty space never reached this
    // handle.
    EXPECT_EQ(handle.presses, 1);
    EXPECT_EQ(handle.drags, 1);
    EXPECT_EQ(handle.releases, 1);
}

TEST_F(GrabHandlesTest, TheFrameIsClampedInsideTheViewAndErasedFromTheOffscreenImage)
{
    // The screen is larger than the 200 x 150 view, which sits on it at x 20, y 10. CiRect takes
    // top, left, bottom, right, whereas C2iVector takes x first, hence the swapped numbers below.
    host.screen.reset(CArgbSurface::Create(240, 180));
    ASSERT_NE(host.screen, nullptr);
    host.view = CiRect(10, 20, 10 + kHeight, 20 + kWidth);
    host.origin = C2iVector(20, 10);
    host.offscreen = image.get();
    // The frame is remembered by the class and not by a handle, so one left from elsewhere would
    // make the first OnExit below erase something.
    CFramedHandle::ForgetFrame();
    CProbeHandle handle;
    // Without a frame shown, leaving changes nothing.
    const uint32_t before = host.screen->Pixel(25, 15);
    ASSERT_EQ(handle.OnExit(*draw, {0, 0}), 0);
    EXPECT_EQ(host.screen->Pixel(25, 15), before);
    // In the open the outline lies 2 pixels outside the handle.
    handle.Place(50, 40);
    ASSERT_EQ(handle.OnEnter(*draw, {51, 41}), 0);
    // The handle covers columns 50..52 and rows 40..42, so the outline runs over columns 48..54
    // and rows 38..44. Right and bottom are exclusive, giving 55 and 45 before the view's offset
    // is added.
    EXPECT_EQ(CFramedHandle::RememberedFrame(), CiRect(10 + 38, 20 + 48, 10 + 45, 20 + 55));
    EXPECT_EQ(host.screen->Pixel(20 + 48, 10 + 38), 0xFF000000u);
    EXPECT_EQ(host.screen->Pixel(20 + 54, 10 + 44), 0xFF000000u);
    // The middle of the handle keeps the new surface's 0: entering draws an outline and does not
    // fill it.
    EXPECT_EQ(host.screen->Pixel(20 + 51, 10 + 41), 0u);
    ASSERT_EQ(handle.OnExit(*draw, {0, 0}), 0);
    // The screen held 0 before the frame, so finding the background colour here means the pixel
    // was copied from the offscreen image. The mask drops the alpha byte.
    EXPECT_EQ(host.screen->Pixel(20 + 48, 10 + 38) & 0xFFFFFF, kBackground);
    EXPECT_EQ(CFramedHandle::RememberedFrame(), CiRect());
    // At the view's corner the outline stays one pixel inside the view.
    handle.Place(0, 0);
    ASSERT_EQ(handle.OnEnter(*draw, {1, 1}), 0);
    // Unclamped, the outline would start at -2. It is moved to 1 on the top and left, while the
    // far sides keep their usual exclusive end of 5.
    EXPECT_EQ(CFramedHandle::RememberedFrame(), CiRect(11, 21, 10 + 5, 20 + 5));
    EXPECT_EQ(host.screen->Pixel(21, 11), 0xFF000000u);
    // The view's own corner pixel stays untouched.
    EXPECT_EQ(host.screen->Pixel(20, 10), 0u);
    ASSERT_EQ(handle.OnExit(*draw, {0, 0}), 0);
    EXPECT_EQ(host.screen->Pixel(21, 11) & 0xFFFFFF, kBackground);
}

TEST_F(GrabHandlesTest, ShiftPressOnAGroupsOriginPutsThePivotAtItsBoxCentre)
{
    TestBox* a = doc->Make<TestBox>();
    TestBox* b = doc->Make<TestBox>();
    a->SetLinkPosition({2, 0, 0}, false);
    b->SetLinkPosition({6, 2, 4}, false);
    C3dGroup* group = doc->Make<C3dGroup>();
    ASSERT_EQ(group->AddChild(a), 0);
    ASSERT_EQ(group->AddChild(b), 0);
    group->SetFlags(COriginHandle::kShowsOrigin, true);
    ASSERT_EQ(doc->Selection().Add(group, true), 0);
    COriginHandle* origin = UI(*group).VertexHandle();
    EXPECT_EQ(origin->m_pTable->m_pManager, &Manager());
    // Taken before the press, since that moves the pivot. The box is in the group's own space, so
    // its centre goes through the world matrix before it is compared.
    const C3dBox box = group->ShapeBox();
    C3dVector centre;
    group->Placement().WorldMatrix().TransformPoint(
        C3dVector((box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2, (box.min.z + box.max.z) / 2),
        centre);
    Hold({px::kKeyShift});
    // The handle is called directly, without a hit test, so the point need not lie on it; the held
    // keys choose the reset.
    ASSERT_EQ(origin->ButtonDown(*draw, {10, 10}), 0);
    C3dVector pivot;
    group->LinkPosition(pivot);
    EXPECT_NEAR(pivot.x, centre.x, 1e-9);
    EXPECT_NEAR(pivot.y, centre.y, 1e-9);
    EXPECT_NEAR(pivot.z, centre.z, 1e-9);
}

TEST_F(GrabHandlesTest, CommandShiftPressPutsThePivotAtTheCentreOfTheOtherSelectedObjects)
{
    TestBox* moved = doc->Make<TestBox>();
    TestBox* a = doc->Make<TestBox>();
    TestBox* b = doc->Make<TestBox>();
    a->SetLinkPosition({-4, 0, 0}, false);
    b->SetLinkPosition({2, 6, 8}, false);
    moved->SetFlags(COriginHandle::kShowsOrigin, true);
    for (C3dObject* o :
        {static_cast<C3dObject*>(moved), static_cast<C3dObject*>(a), static_cast<C3dObject*>(b)})
        ASSERT_EQ(doc->Selection().Add(o, false), 0);
    Hold({px::kKeyShift, px::kKeyControl});
    ASSERT_EQ(UI(*moved).VertexHandle()->ButtonDown(*draw, {10, 10}), 0);
    // The boxes span -4..3 in x, 0..7 in y and 0..9 in z.
    C3dVector pivot;
    moved->LinkPosition(pivot);
    // The midpoints of those spans: (-4 + 3) / 2 = -0.5, (0 + 7) / 2 = 3.5 and (0 + 9) / 2 = 4.5.
    EXPECT_NEAR(pivot.x, -0.5, 1e-9);
    EXPECT_NEAR(pivot.y, 3.5, 1e-9);
    EXPECT_NEAR(pivot.z, 4.5, 1e-9);
    // The object itself stayed where it was.
    C3dVector at;
    // LinkPosition gives the pivot and WorldPosition the object's place, so the first may change
    // while the second must not.
    moved->WorldPosition(at);
    EXPECT_NEAR(at.x, 0, 1e-9);
    EXPECT_NEAR(at.y, 0, 1e-9);
}

TEST_F(GrabHandlesTest, AReleaseWithoutMotionPushesNothingADragPushesOneUndoablePivotMove)
{
    TestBox* box = doc->Make<TestBox>();
    box->SetFlags(COriginHandle::kShowsOrigin, true);
    ASSERT_EQ(doc->Selection().Add(box, true), 0);
    COriginHandle* origin = UI(*box).VertexHandle();
    CUndoManager& ring = doc->UndoRing();
    // The new box has its pivot at the world origin, so this is the pixel the handle is grabbed
    // at.
    const C2iVector at = Project({0, 0, 0});
    ASSERT_EQ(origin->ButtonDown(*draw, at), 0);
    ASSERT_EQ(origin->ButtonUp(0, 0), 0);
    // A press and release in place must not leave an empty step for the user to undo.
    EXPECT_EQ(ring.TopAction(), nullptr);
    ASSERT_EQ(origin->ButtonDown(*draw, at), 0);
    ASSERT_EQ(origin->Drag(*draw, {at.x + 20, at.y}), 0);
    ASSERT_EQ(origin->ButtonUp(0, 0), 0);
    ASSERT_NE(ring.TopAction(), nullptr);
    C3dVector pivot;
    box->LinkPosition(pivot);
    // The exact distance depends on the camera's projection, so a lower bound is enough for 20
    // pixels to the right.
    EXPECT_GT(pivot.x, 0.5);
    C3dVector world;
    box->WorldPosition(world);
    EXPECT_NEAR(world.x, 0, 1e-9);
    // A single undo takes back the whole gesture, from press to release.
    ASSERT_EQ(ring.Undo(), 0);
    box->LinkPosition(pivot);
    EXPECT_NEAR(pivot.x, 0, 1e-9);
}
