/*
 * Runs the editing tools without a window and compares the objects' positions, flags and change
 * marks with expected values. Tests that change objects make them in the fixture's document,
 * record them with Add, give the table to a tool through SetList, set its step, angle or amount
 * and call ApplyToAll. Add saves the state a gesture starts from, so an object has to be posed
 * before it is added. Other tests feed pointer rays to a drag without objects, or run the drag
 * tick counter on a fake clock.
 */
#include "application/editing/DragTimer.h"
#include "application/editing/DragTranslation.h"
#include "application/editing/Rotation.h"
#include "application/editing/SetToUnity.h"
#include "application/editing/SmartTranslation.h"
#include "application/editing/Translation.h"
#include "application/objects/camera/3dCamera.h"
#include "application/scene/objects/3dGroup.h"
#include "application/scene/objects/3dPath.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "platform/HeadlessInput.h"
#include "tests/application/editing/UndoFixtures.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <numbers>

namespace {

class ManipulationTest : public UndoTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because doc is used below.
        UndoTest::SetUp();
        px::HeadlessResetInput();
        // With automatic keys off the tools change the objects without recording keys on the way.
        doc->Clock().SetAutoKey(false);
    }
    void TearDown() override
    {
        // Key states are shared by the whole process: Space held down by one test would change the
        // drags of the next.
        px::HeadlessResetInput();
        UndoTest::TearDown();
    }
    // The assignment to the member gives Append something with an address, which a temporary
    // lacks. The next Add overwrites info, so the table's entries must not depend on it. A failed
    // assertion leaves only Add, not the calling test.
    void Add(C3dObject& object) { ASSERT_TRUE(list.Append(&(info = SaveOrigObjInfo(object)))); }
    static C3dVector World(C3dObject& object)
    {
        C3dVector out;
        object.WorldPosition(out);
        return out;
    }

    CDynTable<SOrigObjInfo> list {CDynParms(0, 32)};
    SOrigObjInfo info;
};

TEST_F(ManipulationTest, CamerasAreSkippedOnRequestAndNeverTurnedOrUnitSized)
{
    auto* camera = doc->Make<C3dCamera>();
    camera->SetDefaults();
    Add(*camera);
    CTranslation move;
    move.SetList(&list);
    move.m_vStep = {1, 0, 0};
    const C3dVector start = World(*camera);
    // True leaves cameras out and still returns 0; the same call with false moves the camera by 1
    // in x.
    ASSERT_EQ(move.ApplyToAll(true), 0);
    EXPECT_EQ(World(*camera), start);
    ASSERT_EQ(move.ApplyToAll(false), 0);
    EXPECT_NEAR(World(*camera).x, start.x + 1, 1e-12);

    // Taken after the move above, so that only the turn and the unit sizing can make a difference.
    const C34Matrix offset = camera->Placement().OffsetMatrix();
    const C34Matrix own = camera->Placement().OwnMatrix();
    CRotation turn;
    turn.SetList(&list);
    turn.m_nTurnMode = -2;
    turn.m_dAngle = 1;
    CSetToUnity unity;
    unity.SetList(&list);
    ASSERT_EQ(turn.ApplyToAll(false), 0);
    ASSERT_EQ(unity.ApplyToAll(false), 0);
    // Compared without a tolerance: even a matrix recomputed to nearly the same values would fail.
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(camera->Placement().OffsetMatrix().m[i], offset.m[i]);
        EXPECT_EQ(camera->Placement().OwnMatrix().m[i], own.m[i]);
    }
}

TEST_F(ManipulationTest, LockedObjectsAndMembersOfLockedGroupsAreNeitherChangedNorNotified)
{
    UndoBox* locked = doc->Make();
    locked->SetFlags(C3dObject::kLocked, true);
    auto* group = doc->Make<C3dGroup>();
    UndoBox* member = doc->Make();
    ASSERT_EQ(member->LinkTo(group), 0);
    // The member carries no lock flag of its own; it is held by its group alone.
    group->SetFlags(C3dObject::kLocked, true);
    UndoBox* free = doc->Make();
    for (C3dObject* o :
        {static_cast<C3dObject*>(locked), static_cast<C3dObject*>(member), static_cast<C3dObject*>(free)})
        Add(*o);
    // The stamps are read after the set-up, because linking and locking may change them too.
    const uint32_t lockedStamp = locked->ChangeStamp();
    const uint32_t memberStamp = member->ChangeStamp();
    CTranslation move;
    // No list has been set yet, which is an error; a list with locked objects in it is not, as the
    // 0 below shows.
    EXPECT_EQ(move.ApplyToAll(false), kErrNotFound);
    EXPECT_EQ(move.ApplyToCurrent(), kErrNotFound);
    move.SetList(&list);
    move.m_vStep = {0, 2, 0};
    ASSERT_EQ(move.ApplyToAll(false), 0);
    EXPECT_EQ(World(*locked), (C3dVector {0, 0, 0}));
    EXPECT_EQ(World(*member), (C3dVector {0, 0, 0}));
    EXPECT_EQ(locked->ChangeStamp(), lockedStamp);
    EXPECT_EQ(member->ChangeStamp(), memberStamp);
    EXPECT_NEAR(World(*free).y, 2, 1e-12);
}

TEST_F(ManipulationTest, TwoRotationsInOneGestureLeaveTheSecond)
{
    UndoBox* box = doc->Make();
    box->SetLinkPosition({3, 0, 0}, false);
    Add(*box);
    CRotation turn;
    turn.SetList(&list);
    turn.m_nTurnMode = -2;
    // Both passes start from the rotation saved by Add: 10 and then 20 degrees end at 20, not at
    // 30.
    for (double degrees : {10.0, 20.0}) {
        turn.m_dAngle = degrees * std::numbers::pi / 180;
        ASSERT_EQ(turn.ApplyToAll(false), 0);
    }
    C3dVector x;
    box->LinkDirectionX(x);
    // The x component of the turned unit x axis is the cosine of the turn, so its arc cosine gives
    // the angle back.
    EXPECT_NEAR(std::acos(x.x) * 180 / std::numbers::pi, 20, 1e-9);
    EXPECT_NEAR(World(*box).x, 3, 1e-12);
    EXPECT_NE(box->PendingChanges() & C3dObject::kChangedRotation, 0u);
}

TEST_F(ManipulationTest, AFollowerWithoutParentLosesItsFlagAndPathTimeline)
{
    UndoBox* box = doc->Make();
    box->SetFlags(C3dObject::kFollowPath, true);
    bool changed = false;
    // The key creates the path parameter timeline, so that there is something for the move to
    // remove. The box has the follow flag but was never linked to a path.
    ASSERT_EQ(box->AddKey(0, changed, C3dObject::kTrackPathParameter), 0);
    ASSERT_NE(box->Timelines().TimelineAt(C3dObject::kTrackPathParameter), nullptr);
    Add(*box);
    CTranslation move;
    move.SetList(&list);
    move.m_vStep = {1, 0, 0};
    ASSERT_EQ(move.ApplyToAll(false), 0);
    EXPECT_EQ(box->Flags() & C3dObject::kFollowPath, 0u);
    EXPECT_EQ(box->Timelines().TimelineAt(C3dObject::kTrackPathParameter), nullptr);
}

// A drag plane z = 0 seen from above: the pointer ray points straight down at (x, y).
struct DragFixture {
    CDragTranslation drag;
    void Ray(int32_t px, double x, double y, bool caps = false)
    {
        drag.TrackRay({px, 0}, {x, y, 10}, {0, 0, -1}, caps);
        // Marks the pointer position as used, as a pass over the objects does at its end. Without
        // it the next ray would still be measured from the old pixel.
        drag.m_ptLast = drag.m_ptCurrent;
    }
};

TEST_F(ManipulationTest, CapsLockHoldsUntilHalfAUnitThenMovesTheWholeDistance)
{
    DragFixture f;
    f.drag.m_vPlaneNormal = {0, 0, 1};
    f.Ray(1, 0.2, 0.3, true);
    EXPECT_EQ(f.drag.m_vStep, (C3dVector {0, 0, 0}));
    // The limit holds for each coordinate, not for the length: (0.45, 0.49) is about 0.67 long and
    // is still held back.
    f.Ray(2, 0.45, 0.49, true);
    EXPECT_EQ(f.drag.m_vStep, (C3dVector {0, 0, 0}));
    f.Ray(3, 0.6, 0.1, true);
    // The step runs from the last released hit, here the origin, and not from the ray before. So x
    // gives 0.6 rather than 0.15, and y comes along although 0.1 is below the limit.
    EXPECT_EQ(f.drag.m_vStep, (C3dVector {0.6, 0.1, 0}));
    EXPECT_EQ(f.drag.m_vLastHit, (C3dVector {0.6, 0.1, 0}));
    EXPECT_EQ(f.drag.m_vTotal, (C3dVector {0.6, 0.1, 0}));
}

TEST_F(ManipulationTest, ARayAlongThePlaneGivesNoStep)
{
    DragFixture f;
    f.drag.m_vPlaneNormal = {0, 0, 1};
    // Dividing the height 1 by the slope 1e-12 would put the hit 1e12 units away, so such a ray
    // must be dropped before it becomes a step.
    f.drag.TrackRay({5, 0}, {0, 0, 1}, {1, 0, 1e-12}, false);
    EXPECT_EQ(f.drag.m_vStep, (C3dVector {0, 0, 0}));
    EXPECT_TRUE(std::isfinite(f.drag.m_vLastHit.x));
}

TEST_F(ManipulationTest, TheYConstraintMovesUpForLeftwardMotion)
{
    struct Row {
        int32_t constraint;
        int32_t dx;
        C3dVector step;
    };
    // Constraints 1 and 3 follow the sign of the pixel motion, 2 turns it round. 5 gives the same
    // step as 2, and 6 moves along z like 3. With no horizontal motion there is no direction and
    // so no step.
    const Row rows[] = {
        {1, 1, {5, 0, 0}},
        {1, -1, {-5, 0, 0}},
        {2, -1, {0, 5, 0}},
        {2, 1, {0, -5, 0}},
        {5, -1, {0, 5, 0}},
        {3, 1, {0, 0, 5}},
        {6, -1, {0, 0, -5}},
        {2, 0, {0, 0, 0}},
    };
    for (const Row& row : rows) {
        CDragTranslation drag;
        drag.m_vPlaneNormal = {0, 0, 1};
        drag.m_nConstraint = row.constraint;
        // The ray hits the plane at (3, 4, 0), which is 5 from the origin. That length becomes the
        // step along the constrained axis, and the pixel motion gives only its sign.
        drag.TrackRay({row.dx, 0}, {3, 4, 10}, {0, 0, -1}, false);
        EXPECT_EQ(drag.m_vStep, row.step) << row.constraint << " " << row.dx;
    }
}

TEST_F(ManipulationTest, APathFollowerMovesItsParameterByAPixelsWorth)
{
    auto* path = doc->Make<C3dPath>();
    ASSERT_EQ(path->CreateDefault(4, false), 0);
    UndoBox* box = doc->Make();
    ASSERT_EQ(box->LinkTo(path), 0);
    box->SetFlags(C3dObject::kFollowPath, true);
    box->SetPathParameter(0.1f);
    Add(*box);
    CDragTranslation drag;
    drag.SetList(&list);
    drag.m_ptLast = {0, 0};
    drag.m_ptCurrent = {4, 0};
    ASSERT_EQ(drag.ApplyToAll(false), 0);
    // Four pixels at 0.005 each: 0.1 becomes 0.12. The step vector was left unset, so the pixels
    // alone drive a follower.
    EXPECT_NEAR(box->PathParameter(), 0.1f + 4 * 0.005f, 1e-6);
    EXPECT_NE(box->PendingChanges() & (1u << C3dObject::kTrackPathParameter), 0u);
    // The pass uses up the pointer motion; otherwise a second call would add the same four pixels
    // again.
    EXPECT_EQ(drag.m_ptLast.x, 4);
}

TEST_F(ManipulationTest, WithSpaceAFollowerMovesItsOwnTranslationNotItsParameter)
{
    auto* path = doc->Make<C3dPath>();
    ASSERT_EQ(path->CreateDefault(4, false), 0);
    UndoBox* box = doc->Make();
    ASSERT_EQ(box->LinkTo(path), 0);
    box->SetFlags(C3dObject::kFollowPath, true);
    box->SetPathParameter(0.1f);
    Add(*box);
    CDragTranslation drag;
    drag.SetList(&list);
    // Both a pixel distance and a step are offered, so the result shows which of them the tool
    // took.
    drag.m_ptCurrent = {4, 0};
    drag.m_vStep = {0, 1, 0};
    px::HeadlessSetKeyDown(px::kKeySpace, true);
    ASSERT_EQ(drag.ApplyToAll(false), 0);
    // Exact, since the parameter must not be written; four pixels would have added 0.02.
    EXPECT_EQ(box->PathParameter(), 0.1f);
    EXPECT_NEAR(box->Placement().OwnTranslation().y, 1, 1e-12);
}

// Two unit boxes, one turned a quarter about y, moved along x by a total that grows pass by pass.
TEST_F(ManipulationTest, ASmartTranslationMovesByItsTotalAlongTheFramesAxis)
{
    UndoBox* plain = doc->Make();
    UndoBox* turned = doc->Make();
    turned->SetRotation({0, std::numbers::pi / 2, 0});
    Add(*plain);
    Add(*turned);
    CDynTable<C3dObject*> objects {CDynParms(0, 4)};
    for (C3dObject* o : {static_cast<C3dObject*>(plain), static_cast<C3dObject*>(turned)})
        ASSERT_TRUE(objects.Append(&o));
    struct Row {
        int32_t frame;
        bool snap;
        C3dVector plainAt;
        C3dVector turnedAt;
    };
    // The turned box's own x axis, read before any move, gives the expected place for the object
    // frame.
    C3dVector x;
    turned->LinkDirectionX(x);
    // With snapping, 1.3 holds two whole half-sizes of 0.5 and a rest that is cut off, giving 1.
    // Rounding to the nearest would give 1.5.
    const Row rows[] = {
        {CSmartTranslation::kFrameWorld, false, {1.3, 0, 0}, {1.3, 0, 0}},
        {CSmartTranslation::kFrameWorld, true, {1, 0, 0}, {1, 0, 0}},
        {CSmartTranslation::kFrameObject, false, {1.3, 0, 0}, {1.3 * x.x, 1.3 * x.y, 1.3 * x.z}},
    };
    for (const Row& row : rows) {
        // Each row starts again from the pose saved in the list.
        for (C3dObject* o : {static_cast<C3dObject*>(plain), static_cast<C3dObject*>(turned)})
            o->SetLinkPosition({0, 0, 0}, false);
        CSmartTranslation move(objects, nullptr, row.frame, 0, 0.5f);
        move.SetList(&list);
        move.m_bSnapToSize = row.snap ? 1 : 0;
        ASSERT_EQ(move.ApplyToAll(false), 0);
        // The amount is a total, 0.5 and then 1.3. Adding up the passes would end at 1.8.
        move.m_fAmount += 0.8f;
        ASSERT_EQ(move.ApplyToAll(false), 0);
        for (int i = 0; i < 2; ++i) {
            const C3dVector at = World(i == 0 ? *static_cast<C3dObject*>(plain) : *turned);
            const C3dVector& want = i == 0 ? row.plainAt : row.turnedAt;
            EXPECT_NEAR(at.x, want.x, 1e-6) << row.frame << row.snap << i;
            EXPECT_NEAR(at.y, want.y, 1e-6) << row.frame << row.snap << i;
            EXPECT_NEAR(at.z, want.z, 1e-6) << row.frame << row.snap << i;
        }
    }
    // The constructor cannot return an error, so an unknown frame is reported by ApplyToAll.
    CSmartTranslation bad(objects, nullptr, 3, 0, 1);
    bad.SetList(&list);
    EXPECT_EQ(bad.ApplyToAll(false), kErrGeneric);
}

// An axis with no extent has no whole half-size to step by: the object stays finite and in place.
TEST_F(ManipulationTest, SnappingToSizeAlongAFlatAxisStays)
{
    auto* flat = doc->Make<TestBox>(C3dBox {{0, 0, 0}, {1, 0, 1}});
    flat->Notify();
    Add(*flat);
    CDynTable<C3dObject*> objects {CDynParms(0, 4)};
    C3dObject* o = flat;
    ASSERT_TRUE(objects.Append(&o));
    // Axis 1 is y, where the half-size is 0 and an amount of 2 divided by it would be infinite.
    CSmartTranslation move(objects, nullptr, CSmartTranslation::kFrameWorld, 1, 2.0f);
    move.SetList(&list);
    move.m_bSnapToSize = 1;
    ASSERT_EQ(move.ApplyToAll(false), 0);
    EXPECT_EQ(World(*flat), C3dVector(0, 0, 0));
}

// The clock is a plain function pointer and cannot carry state, so the time it reports is kept
// here.
uint32_t g_ms = 0;
uint32_t TestClock()
{
    return g_ms;
}

TEST_F(ManipulationTest, TheDragTimerCountsTicksFromTheRememberedOne)
{
    CTimer::SetClock(&TestClock);
    g_ms = 1000;
    ResetDragTicks();
    EXPECT_EQ(DragTimerDelta(), 0u);
    g_ms = 1250;
    // Ticks run at 60 a second: 1000 ms is tick 60 and 1250 ms tick 75, a difference of 15.
    EXPECT_EQ(DragTimerDelta(), 15u);
    SetDragTicks(0);
    EXPECT_EQ(DragTimerDelta(), 75u);
    SetDragTicks(70);
    // Tick 75 now, less the remembered 70.
    EXPECT_EQ(DragTimerDelta(), 5u);
    // Takes the fake clock out for later tests. The checks above are all EXPECT, so a failing one
    // does not skip this line.
    CTimer::SetClock(nullptr);
}

} // namespace
