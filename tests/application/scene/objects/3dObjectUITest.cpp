/*
 * Checks what reaches an object through notices and what becomes of its changes: who hears of
 * them, when they are written as keys, and how selection and removal affect the objects tied to
 * it. A notice carries a stamp, and an object that already has that stamp ignores it. Recording
 * depends on the current document's clock, so the cases about keys install one through
 * CClockScope. The companion object that each scene object gets comes from a creator, which the
 * tests replace with one that counts and can refuse.
 */
#include "application/scene/objects/3dObjectUI.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/scene/elements/CurrentDocument.h"
#include "tests/application/scene/SceneTestObject.h"
#include "tests/support/PoolFailures.h"

#include <gtest/gtest.h>

namespace {

// A clock installed as the current document's for one test.
class CClockScope {
public:
    explicit CClockScope(bool autoKey, double time = 0)
    {
        m_clock.SetAutoKey(autoKey);
        m_clock.SetCurrentScaledTime(&time, false);
        // Installed last, so the document never sees a clock that is only half set up.
        C3dCurrentDocument::SetClock(&m_clock);
    }
    // The body runs before m_clock is destroyed, so the document is not left with a pointer to a
    // dead clock. It sets null and not an earlier clock, so these scopes must not be nested.
    ~CClockScope() { C3dCurrentDocument::SetClock(nullptr); }
    // The document holds the address of this very m_clock, and a copy's destructor would uninstall
    // it too early.
    CClockScope(const CClockScope&) = delete;
    CClockScope& operator=(const CClockScope&) = delete;

private:
    z3dCAnimManager m_clock;
};

// Counts the companions it makes; can be told to fail.
int g_made = 0;
bool g_fail = false;
C3dObjectUI* CountingCreator()
{
    // A refusal returns before the count, so g_made does not rise for it.
    if (g_fail)
        return nullptr;
    ++g_made;
    return C3dObjectUI::Create();
}

uint32_t Keys(C3dObject& object, int32_t track)
{
    return object.TimelineKeyCount(track);
}

} // namespace

TEST(C3dObjectUI, ARepeatedStampDoesNothing)
{
    CSceneTestObject object;
    // Reading the bounds brings the box up to date, so the stale flag seen below can come only
    // from the notice.
    object.WorldBounds();
    const uint32_t stamp = C3dObject::NewChangeStamp();
    ASSERT_EQ(object.NotifyChange(stamp, C3dObject::kNoticePlacement), 0);
    EXPECT_EQ(object.ChangeStamp(), stamp);
    EXPECT_NE(object.Flags() & C3dObject::kWorldBoxStale, 0u);
    // The second and last computation. The repeated stamp must leave this box valid, hence two
    // calls in all.
    object.WorldBounds();
    ASSERT_EQ(object.NotifyChange(stamp, C3dObject::kNoticePlacement), 0);
    EXPECT_EQ(object.Flags() & C3dObject::kWorldBoxStale, 0u);
    EXPECT_EQ(object.boundsCalls, 2);
    // A new stamp reaches it again.
    object.Notify();
    EXPECT_NE(object.Flags() & C3dObject::kWorldBoxStale, 0u);
    // The mark is not left behind once the notice is over.
    EXPECT_EQ(object.Flags2() & C3dObject::kNotified, 0u);
}

TEST(C3dObjectUI, ANoticeReachesChildrenAndTrackersButNotTheShownViewCamera)
{
    CSceneTestObject parent;
    CSceneTestObject child;
    CSceneTestObject tracker;
    CSceneTestObject viewCamera(CSceneTestObject::kPlain, C3dBase::kFamCamera);
    ASSERT_EQ(parent.AddChild(&child), 0);
    ASSERT_EQ(tracker.SetTrackObject(&parent), 0);
    ASSERT_EQ(viewCamera.SetTrackObject(&parent), 0);
    // The camera tracks the parent just as tracker does; being the shown view camera is what keeps
    // the notice from it.
    C3dCurrentDocument::SetViewCamera(&viewCamera, true);
    const uint32_t stamp = C3dObject::NewChangeStamp();
    parent.NotifyChange(stamp, C3dObject::kNoticePlacement);
    EXPECT_EQ(child.ChangeStamp(), stamp);
    EXPECT_EQ(tracker.ChangeStamp(), stamp);
    EXPECT_NE(viewCamera.ChangeStamp(), stamp);
    // Without the trackers bit only the hierarchy hears of it.
    const uint32_t next = C3dObject::NewChangeStamp();
    // The tracker keeps the stamp of the first notice, while the child takes the new one.
    parent.NotifyChange(next, C3dObject::kNoticeForce);
    EXPECT_EQ(child.ChangeStamp(), next);
    EXPECT_EQ(tracker.ChangeStamp(), stamp);
    // The document holds a pointer to a stack object, so it is cleared before the camera goes.
    C3dCurrentDocument::SetViewCamera(nullptr, false);
    parent.ForgetChildren(true);
}

TEST(C3dObjectUI, KeyChangesWaitsForAutoKeyUnlessForced)
{
    CClockScope clock(false);
    CSceneTestObject object;
    object.Move({1, 0, 0}, false);
    object.SetRotation({0.5, 0, 0});
    // Moving and turning only mark the object as changed; no key is written yet.
    const uint32_t pending = object.PendingChanges();
    EXPECT_EQ(pending & (C3dObject::kChangedLocation | C3dObject::kChangedRotation),
        C3dObject::kChangedLocation | C3dObject::kChangedRotation);
    bool changed = false;
    // With automatic recording off the call succeeds but does nothing, and the changes stay
    // pending for a later call.
    EXPECT_EQ(object.KeyChanges(0, changed, {}), 0);
    EXPECT_EQ(object.PendingChanges(), pending);
    EXPECT_EQ(Keys(object, C3dObject::kTrackLocation), 0u);
    // Exactly the pending tracks are keyed, so location and rotation get one key each and scale
    // gets none.
    EXPECT_EQ(object.KeyChanges(0, changed, {.force = true}), 0);
    EXPECT_EQ(object.PendingChanges(), 0u);
    EXPECT_EQ(Keys(object, C3dObject::kTrackLocation), 1u);
    EXPECT_EQ(Keys(object, C3dObject::kTrackRotation), 1u);
    EXPECT_EQ(Keys(object, C3dObject::kTrackScale), 0u);
    EXPECT_TRUE(changed);
    // Nothing pending: nothing to do.
    EXPECT_EQ(object.KeyChanges(1, changed, {.force = true}), 0);
    EXPECT_EQ(Keys(object, C3dObject::kTrackLocation), 1u);
}

TEST(C3dObjectUI, AGroupOriginKeyReachesItsMembersButNotItsLinkedChildren)
{
    CClockScope clock(true);
    CSceneTestObject group(C3dObject::kClassGroup);
    CSceneTestObject member;
    CSceneTestObject linked;
    ASSERT_EQ(group.AddChild(&member), 0);
    ASSERT_EQ(group.AddChild(&linked), 0);
    // The mark makes the difference between a member of the group and a child that is merely
    // linked to it.
    linked.SetFlags2(C3dObject::kLinkedChild, true);
    member.Move({1, 0, 0}, false);
    linked.Move({1, 0, 0}, false);
    group.SetLinkPosition({2, 0, 0}, true);
    bool changed = false;
    // Moving the group's origin alters its members' offsets, so a member's location is keyed along
    // with the origin. The linked child keeps its change pending.
    ASSERT_EQ(group.KeyChanges(3, changed, {}), 0);
    EXPECT_EQ(Keys(group, C3dObject::kTrackOrigin), 1u);
    EXPECT_EQ(Keys(member, C3dObject::kTrackLocation), 1u);
    EXPECT_EQ(Keys(linked, C3dObject::kTrackLocation), 0u);
    EXPECT_NE(linked.PendingChanges(), 0u);
    group.ForgetChildren(true);
}

TEST(C3dObjectUI, ClearingATargetKeysTheRotationWhenRecordingAutomatically)
{
    for (bool autoKey : {false, true}) {
        SCOPED_TRACE(autoKey);
        CClockScope clock(autoKey, 2.5);
        CSceneTestObject object;
        CSceneTestObject target;
        ASSERT_EQ(object.SetTrackObject(&target), 0);
        EXPECT_EQ(Keys(object, C3dObject::kTrackRotation), 0u);
        // While the object aims, its rotation follows the target. With recording on, giving up the
        // target writes a rotation key at the clock's time, 2.5; with it off, no key is made.
        ASSERT_EQ(object.SetTrackObject(nullptr), 0);
        ASSERT_EQ(Keys(object, C3dObject::kTrackRotation), autoKey ? 1u : 0u);
        if (autoKey) {
            EXPECT_EQ(object.Timelines().TimelineAt(C3dObject::kTrackRotation)->Key(0).time, 2.5);
        }
    }
}

TEST(C3dObjectUI, ObjectsTakeTheProgramWideCreatorUnlessGivenTheirOwn)
{
    // The companions made are counted: every request is granted so that only the creator refuses.
    const pool_failures::CSetUpScope counting;
    g_made = 0;
    // The setting is program-wide and applies to objects built from here on, until null puts the
    // built-in creator back.
    C3dObjectUI::SetDefaultCreator(&CountingCreator);
    {
        CSceneTestObject a;
        EXPECT_TRUE(a.IsValid());
        EXPECT_EQ(a.ObjectUI()->Object(), &a);
        EXPECT_EQ(g_made, 1);
        g_fail = true;
        CSceneTestObject b;
        // An object whose companion could not be made still exists, but reports itself as not
        // valid.
        EXPECT_FALSE(b.IsValid());
        EXPECT_EQ(b.ObjectUI(), nullptr);
        g_fail = false;
    }
    C3dObjectUI::SetDefaultCreator(nullptr);
    EXPECT_EQ(C3dObjectUI::DefaultCreator(), &C3dObjectUI::Create);
    // The creator given to the constructor takes precedence over the default. The count goes from
    // 1 to 2 here and stays there for plain, which uses the built-in one.
    CSceneTestObject own(CSceneTestObject::kPlain, C3dBase::kFamObject, &CountingCreator);
    EXPECT_EQ(g_made, 2);
    CSceneTestObject plain;
    EXPECT_EQ(g_made, 2);
}

TEST(C3dObjectUI, SelectionVisibilityAndRemoval)
{
    CSceneTestObject group(C3dObject::kClassGroup);
    CSceneTestObject member;
    CSceneTestObject linked;
    ASSERT_EQ(group.AddChild(&member), 0);
    ASSERT_EQ(group.AddChild(&linked), 0);
    linked.SetFlags2(C3dObject::kLinkedChild, true);
    EXPECT_FALSE(member.IsInSelectedGroup());
    group.Select();
    EXPECT_TRUE(member.IsInSelectedGroup());
    // The linked child stands outside the group's selection, although the group is its parent.
    EXPECT_FALSE(linked.IsInSelectedGroup());
    C3dObject* found = nullptr;
    EXPECT_TRUE(member.FindSelectedGroup(found));
    EXPECT_EQ(found, &group);
    EXPECT_FALSE(linked.FindSelectedGroup(found));
    EXPECT_TRUE(member.IsVisible());
    member.SetFlags(C3dObject::kHidden, true);
    EXPECT_FALSE(member.IsVisible());
    // Removal makes every tracker aim at nothing.
    CSceneTestObject a;
    CSceneTestObject b;
    ASSERT_EQ(a.SetTrackObject(&member), 0);
    ASSERT_EQ(b.SetTrackObject(&member), 0);
    // The object itself lives on here, so the trackers are cleared by this call and not by a
    // destructor.
    member.PrepareForRemoval();
    EXPECT_FALSE(member.HasTrackers());
    EXPECT_EQ(a.TrackObject(), nullptr);
    EXPECT_EQ(b.TrackObject(), nullptr);
    group.ForgetChildren(true);
}
