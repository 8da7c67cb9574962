/*
 * Checks what linking, relinking and unlinking do to 3d objects, mostly by comparing world
 * matrices or positions taken before and after. The helpers build the set-up: a value is set on
 * the object first and then keyed, because a key records the object's present state. WorldAt
 * evaluates a whole parent chain at one time, which lets a test compare motion over several times
 * and not just one pose. The objects live on the stack, so links that still stand at the end of a
 * test are released with ForgetChildren before the destructors run.
 */
#include "application/scene/objects/3dObject.h"

#include "application/animation/engine/z3dCTimelineBase.h"
#include "tests/application/scene/SceneTestObject.h"
#include "tests/support/PoolFailures.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A tolerance of 0 demands equal elements; the refused links use it to show that nothing was
// recalculated.
void ExpectMatrixNear(const C34Matrix& a, const C34Matrix& b, double tolerance)
{
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], tolerance) << "element " << i;
}

// The keys a test starts from are its set-up: made with every request granted.
void Key(C3dObject& object, double time, int32_t track)
{
    // Held until the function returns, so it covers the AddKey call below.
    const pool_failures::CSetUpScope setUp;
    bool changed = false;
    // A failed ASSERT leaves only this helper. The calling test runs on with the failure recorded.
    ASSERT_EQ(object.AddKey(time, changed, track), 0);
}

// AddKey is given no value, so the object has to stand at the point before it is keyed. It is left
// standing at the point of the last call.
void KeyLocation(C3dObject& object, double time, const C3dVector& point)
{
    object.SetLinkPosition(point, false);
    Key(object, time, C3dObject::kTrackLocation);
}

// Evaluates the object and its ancestors at time, top first, and answers its world position.
C3dVector WorldAt(C3dObject& object, double time)
{
    // The walk goes from the object upwards and inserts at the front. For c under b under a it
    // visits c, b, a and leaves a, b, c, so each parent is placed before its child.
    std::vector<C3dObject*> chain;
    for (C3dObject* o = &object; o != nullptr; o = o->Parent())
        chain.insert(chain.begin(), o);
    for (C3dObject* o : chain) {
        bool changed = false;
        EXPECT_EQ(o->EvaluatePlacement(time, changed, C3dObject::kPlacementTracks), 0);
        // Done after the evaluation, so that the world position read below is worked out from the
        // values of this time.
        o->Placement().Invalidate();
    }
    C3dVector p;
    object.WorldPosition(p);
    return p;
}

// A parent turning about y over 0..3 s through rotation keys.
void TurnOverTime(C3dObject& parent)
{
    // Gives keys at 0, 1, 2 and 3 s with the angles 0, 0.7, 1.4 and 2.1. The rotation is set
    // before each key, since the key records it.
    for (int i = 0; i <= 3; ++i) {
        parent.SetRotation({0, 0.7 * i, 0});
        Key(parent, i, C3dObject::kTrackRotation);
    }
}

} // namespace

TEST(C3dObjectHierarchy, ARefusedLinkChangesNothing)
{
    CSceneTestObject a;
    CSceneTestObject b;
    CSceneTestObject c;
    ASSERT_EQ(c.AddChild(&b), 0);
    KeyLocation(b, 0, {1, 0, 0});
    KeyLocation(b, 1, {2, 0, 0});
    // The chain is now c over b over a, so linking b under a would close a loop.
    ASSERT_EQ(a.LinkTo(&b, {.keepKeys = true}), 0);
    const C34Matrix world = b.Placement().WorldMatrix();
    const uint32_t flags = b.Flags();
    // Both ways of linking have to refuse before they touch anything. With keepKeys set that
    // includes the location keys, hence the checks on their number and on the second key's value.
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        EXPECT_EQ(b.LinkTo(&a, {.keepKeys = keep}), 23);
        EXPECT_EQ(b.LinkTo(&b, {.keepKeys = keep}), 23);
        EXPECT_EQ(b.Parent(), &c);
        EXPECT_EQ(c.ChildCount(), 1u);
        EXPECT_EQ(b.Flags(), flags);
        ExpectMatrixNear(b.Placement().WorldMatrix(), world, 0);
        EXPECT_EQ(b.TimelineKeyCount(C3dObject::kTrackLocation), 2u);
        EXPECT_EQ(b.LocationKeyValue(1)->position.x, 2);
    }
    EXPECT_EQ(a.AddChild(&a), 23);
    // c is the parent of a's parent, so the loop test has to look further up than one level.
    EXPECT_EQ(a.AddChild(&c), 23);
    // Stack objects go in reverse order, here c, b, a, so a parent is destroyed before its child.
    // Releasing the lists first keeps the destructors from meeting linked children.
    b.ForgetChildren(true);
    c.ForgetChildren(true);
}

TEST(C3dObjectHierarchy, RemoveChildOfANonChildChangesNothing)
{
    CSceneTestObject parent;
    CSceneTestObject child;
    CSceneTestObject stranger;
    // The two failures answer differently: a parent without any children gives 6, while one whose
    // list lacks the object gives 0. A result of 0 therefore does not prove that something was
    // removed.
    EXPECT_EQ(parent.RemoveChild(&child, true), 6);
    ASSERT_EQ(parent.AddChild(&child), 0);
    EXPECT_EQ(parent.RemoveChild(&stranger, true), 0);
    EXPECT_EQ(parent.ChildCount(), 1u);
    EXPECT_EQ(child.Parent(), &parent);
    EXPECT_EQ(parent.RemoveChild(&child, true), 0);
    // Once the last child has gone there is no child list at all, rather than an empty one.
    EXPECT_EQ(parent.Children(), nullptr);
    EXPECT_EQ(child.Parent(), nullptr);
}

TEST(C3dObjectHierarchy, RelinkingWithKeysKeepsTheWorldMotion)
{
    CSceneTestObject parent;
    parent.Move({3, 0, 1}, false);
    TurnOverTime(parent);
    CSceneTestObject object;
    // 0, 2 and 3 fall on the parent's keys, 0.5 and 1.25 between them, so the kept keys must also
    // allow for a parent rotation that is interpolated.
    const double times[] = {0, 0.5, 1.25, 2, 3};
    const C3dVector points[] = {{1, 0, 0}, {2, 1, 0}, {2, 2, 3}, {0, 1, -1}, {4, 0, 0}};
    for (int i = 0; i < 5; ++i)
        KeyLocation(object, times[i], points[i]);
    // Recorded while the object has no parent, so these are the positions of its own motion.
    std::vector<C3dVector> before;
    for (double t : times)
        before.push_back(WorldAt(object, t));

    ASSERT_EQ(object.LinkTo(&parent, {.keepKeys = true}), 0);
    EXPECT_EQ(object.Parent(), &parent);
    // Location keys under a turning parent make the link pass on the translation alone; otherwise
    // the parent's turning would swing the keyed path.
    EXPECT_NE(object.Flags() & C3dObject::kLinkTranslateOnly, 0u);
    EXPECT_NE(object.Flags2() & C3dObject::kLinkedChild, 0u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(times[i]);
        const C3dVector after = WorldAt(object, times[i]);
        EXPECT_NEAR(after.x, before[i].x, 1e-9);
        EXPECT_NEAR(after.y, before[i].y, 1e-9);
        EXPECT_NEAR(after.z, before[i].z, 1e-9);
    }

    // Back to the top: no link switches, no path following, the same world motion.
    const C34Matrix world = object.Placement().WorldMatrix();
    ASSERT_EQ(object.LinkTo(nullptr, {.keepKeys = true}), 0);
    EXPECT_EQ(object.Parent(), nullptr);
    EXPECT_EQ(
        object.Flags() & (C3dObject::kLinkSwitches | C3dObject::kFollowPath | C3dObject::kTurnWithPath), 0u);
    // The loop above evaluated 3 s last, so this compares the placement at 3 s across the
    // unlinking.
    ExpectMatrixNear(object.Placement().WorldMatrix(), world, 1e-9);
    for (int i = 0; i < 5; ++i) {
        const C3dVector after = WorldAt(object, times[i]);
        EXPECT_NEAR(after.x, before[i].x, 1e-9);
        EXPECT_NEAR(after.z, before[i].z, 1e-9);
    }
}

TEST(C3dObjectHierarchy, KeysOfTwoTracksAtOneTimeMergeIntoOneFrame)
{
    CSceneTestObject object;
    KeyLocation(object, 1, {1, 0, 0});
    object.SetRotation({0.2, 0, 0});
    // Only 5e-11 s after the location key, which counts as the same time. The merged frame keeps
    // the earlier time, exactly 1.
    Key(object, 1 + 5e-11, C3dObject::kTrackRotation);
    Key(object, 2, C3dObject::kTrackScale);
    object.Timelines().TimelineAt(C3dObject::kTrackLocation)->Key(0).SetMode(1);
    CDynTable<Transform4D> frames(CDynParms(0, 8));
    ASSERT_EQ(object.KeyTransforms(frames), 0);
    // Three keys give two frames: location and rotation share the one at 1 s, and scale stands
    // alone at 2 s.
    ASSERT_EQ(frames.Count(), 2u);
    EXPECT_EQ(frames[0].time, 1);
    EXPECT_EQ(frames[0].kinds, Transform4D::kLocation | Transform4D::kRotation);
    // The mode set on the location key comes back in the low two bits.
    EXPECT_EQ(frames[0].locationFlags & 0x3u, 1u);
    EXPECT_EQ(frames[1].kinds, Transform4D::kScale);
    EXPECT_NEAR(frames[0].link.m[9], 1, 1e-12);

    // An object without keys is no error.
    CSceneTestObject still;
    EXPECT_EQ(still.KeyTransforms(frames), 0);
}

TEST(C3dObjectHierarchy, ChooseLinkSwitchesFollowsWhatIsAnimated)
{
    CSceneTestObject plainParent;
    CSceneTestObject turningParent;
    TurnOverTime(turningParent);
    CSceneTestObject path(C3dObject::kClassPath);
    CSceneTestObject moving;
    KeyLocation(moving, 0, {0, 0, 0});
    KeyLocation(moving, 1, {1, 0, 0});
    CSceneTestObject turning;
    turning.SetRotation({0.1, 0, 0});
    Key(turning, 0, C3dObject::kTrackRotation);
    turning.SetRotation({0.2, 0, 0});
    Key(turning, 1, C3dObject::kTrackRotation);
    CSceneTestObject camera(CSceneTestObject::kPlain, C3dBase::kFamCamera);

    // Location keys under a turning parent give translate-only, rotation keys under one give
    // no-rotation, and a parent that does not turn gives no switches. A camera, or a path as
    // parent, gives no-scale and no-shear instead.
    const struct {
        C3dObject* object;
        C3dObject* parent;
        uint32_t switches;
    } cases[] = {
        {&moving, &plainParent, 0},
        {&moving, &turningParent, C3dObject::kLinkTranslateOnly},
        {&turning, &turningParent, C3dObject::kLinkNoRotation},
        {&turning, &plainParent, 0},
        {&camera, &plainParent, C3dObject::kLinkNoScale | C3dObject::kLinkNoShear},
        {&camera, &turningParent, C3dObject::kLinkNoScale | C3dObject::kLinkNoShear},
        {&moving, &path, C3dObject::kLinkNoScale | C3dObject::kLinkNoShear},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.switches);
        // A switch is left on beforehand, so the exact comparison below shows that LinkTo replaces
        // the old switches and does not add to them.
        c.object->SetFlags(C3dObject::kLinkUnlinked, true);
        ASSERT_EQ(c.object->LinkTo(c.parent, {.keepKeys = true}), 0);
        EXPECT_EQ(c.object->Flags() & C3dObject::kLinkSwitches, c.switches);
        EXPECT_NE(c.object->Flags2() & C3dObject::kLinkedChild, 0u);
        // The objects appear in several rows, so each pass has to leave them without a parent.
        ASSERT_EQ(c.object->LinkTo(nullptr, {.keepKeys = true}), 0);
    }
}

TEST(C3dObjectHierarchy, MovingChildrenKeepsTheirWorldPlacement)
{
    CSceneTestObject from;
    from.SetRotation({0, 0.5, 0});
    from.Move({1, 2, 3}, false);
    CSceneTestObject to;
    // The old parent is turned and moved and the new one is scaled, so the children's offsets must
    // be recalculated for their world placement to stay.
    to.SetSize({4, 4, 4});
    CSceneTestObject a;
    CSceneTestObject b;
    a.Move({5, 0, 0}, false);
    b.Move({0, 5, 0}, false);
    ASSERT_EQ(a.LinkTo(&from), 0);
    ASSERT_EQ(b.LinkTo(&from), 0);
    const C34Matrix worldA = a.Placement().WorldMatrix();
    const C34Matrix worldB = b.Placement().WorldMatrix();
    ASSERT_EQ(to.TakeChildren(from), 0);
    EXPECT_EQ(from.Children(), nullptr);
    ASSERT_EQ(to.ChildCount(), 2u);
    // Taken last first.
    EXPECT_EQ(to.ChildAt(0), &b);
    EXPECT_EQ(a.Parent(), &to);
    ExpectMatrixNear(a.Placement().WorldMatrix(), worldA, 1e-9);
    ExpectMatrixNear(b.Placement().WorldMatrix(), worldB, 1e-9);
    // This also leaves the stack objects without links, so no ForgetChildren is needed here.
    ASSERT_EQ(to.RemoveAllChildren(true), 0);
    EXPECT_EQ(to.Children(), nullptr);
    EXPECT_EQ(a.Parent(), nullptr);
    ExpectMatrixNear(a.Placement().WorldMatrix(), worldA, 1e-9);
    ExpectMatrixNear(b.Placement().WorldMatrix(), worldB, 1e-9);
}

TEST(C3dObjectHierarchy, GroupMembersStayWhenTheGroupOriginMoves)
{
    CSceneTestObject group(C3dObject::kClassGroup);
    CSceneTestObject member;
    member.Move({2, 0, 0}, false);
    ASSERT_EQ(group.AddChild(&member), 0);
    // The member was placed before it had a parent, so its world position is worked out afresh
    // under the group.
    member.Placement().Invalidate();
    C3dVector before;
    member.WorldPosition(before);
    // For a group this moves the origin alone. The member's offset has to take up the opposite
    // shift, or it would be carried along by (5, 5, 0).
    group.SetLinkPosition({5, 5, 0}, true);
    C3dVector after;
    member.WorldPosition(after);
    EXPECT_NEAR(after.x, before.x, 1e-12);
    EXPECT_NEAR(after.y, before.y, 1e-12);
    C3dVector origin;
    group.LinkPosition(origin);
    EXPECT_EQ(origin, C3dVector(5, 5, 0));
    // The group's own shape stays where it was, too.
    C3dVector world;
    group.WorldPosition(world);
    EXPECT_NEAR(world.x, 0, 1e-12);
    group.ForgetChildren(true);
}
