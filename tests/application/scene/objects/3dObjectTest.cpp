/*
 * Exercises one 3d object at a time together with its ties to targets, keys, materials and the
 * system that holds it. Most cases build objects on the stack and read the result back through
 * getters, while the duplication and material cases register heap objects with a system from
 * MakeSystem. A test that changes program-wide state, such as the class factory, the resource
 * environment or the current clock, puts it back before it ends. Objects on the stack that are
 * still linked are released with ForgetChildren first.
 */
#include "application/scene/objects/3dObject.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/materials/material/3dMaterial.h"
#include "application/render/HitRecord.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/elements/CurrentDocument.h"
#include "application/scene/elements/TimelineDescriptions.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Appl.h"
#include "tests/application/scene/CurrentClockScope.h"
#include "tests/application/scene/SceneTestObject.h"
#include "tests/support/PoolFailures.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// Keys the location track at time with the object's link origin at point.
void KeyLocation(C3dObject& object, double time, const C3dVector& point)
{
    const pool_failures::CSetUpScope setUp;
    // The key records where the object stands, so the move comes before AddKey.
    object.SetLinkPosition(point, false);
    bool changed = false;
    ASSERT_EQ(object.AddKey(time, changed, C3dObject::kTrackLocation), 0);
}

// Takes the application's spool environment at the time of the call, so the callers open a
// CSceneSpoolScope first. As that scope is declared before the system, it also outlives it.
std::unique_ptr<C3dBaseSys> MakeSystem()
{
    return std::make_unique<C3dBaseSys>(C3dBaseSysCreation(CApplCore::appl_->SpoolEnv()));
}

} // namespace

TEST(C3dObject, ANewObjectHasItsDefaultsAndTakesAStamp)
{
    // Read before the object is built: a new object takes the counter's present value as its stamp
    // and steps the counter by one. With a counter of 10 the object gets 10 and the next one 11.
    const uint32_t before = C3dObject::ChangeCounter();
    CSceneTestObject object;
    EXPECT_TRUE(object.IsValid());
    // The whole word is compared, so a further default flag would fail here as well.
    EXPECT_EQ(object.Flags(), 0x20u | 0x40u | 0x8000000u | 0x80000000u);
    EXPECT_EQ(object.Family(), 0);
    EXPECT_EQ(object.ChangeStamp(), before);
    EXPECT_EQ(C3dObject::ChangeCounter(), before + 1);
    EXPECT_EQ(object.TimelineCount(), 7);
    ASSERT_EQ(object.CreateTimeline(C3dObject::kTrackRotation), 0);
    // The table has a slot for each track number although a single timeline was asked for. Slots
    // without a timeline hold null, as the checks on tracks 0 and 1 show.
    EXPECT_EQ(object.Timelines().Length(), 7u);
    // Track 1 exists only while the object follows a path, track 2 only while it does not.
    EXPECT_EQ(object.CreateTimelines(), 0);
    EXPECT_EQ(object.Timelines().TimelineAt(C3dObject::kTrackPathParameter), nullptr);
    EXPECT_NE(object.Timelines().TimelineAt(C3dObject::kTrackLocation), nullptr);
    EXPECT_EQ(object.Timelines().TimelineAt(0), nullptr);
}

TEST(C3dObject, TrackNamesDependOnWhatTheParentIs)
{
    CSceneSpoolScope spool;
    // The names expected below need these descriptions. They are program-wide, so they are freed
    // at the end of the test.
    ASSERT_EQ(LoadTimelineDescriptions("data/"), 0);
    CSceneTestObject plain;
    CSceneTestObject path(C3dObject::kClassPath);
    CSceneTestObject follower;
    ASSERT_EQ(path.AddChild(&follower), 0);
    // Turns a failure into text, so that names and codes are checked in the same way: code 6 reads
    // "[6]".
    const auto name = [](C3dObject& o, int32_t track) {
        CMemBlock block(4, CMemPool::Objects());
        if (const int32_t code = o.TimelineName(track, block); code != 0)
            return "[" + std::to_string(code) + "]";
        return std::string(block.Get());
    };
    EXPECT_EQ(name(plain, 0), "[6]");
    // Tracks 1 and 2 exclude each other. An object without a path as parent has a name for 2 and
    // not for 1, and the follower below has it the other way round. 0 and 7 lie outside the tracks
    // for both.
    EXPECT_EQ(name(plain, 1), "[6]");
    EXPECT_EQ(name(plain, 2), "Position");
    EXPECT_EQ(name(plain, 6), "Pivot");
    EXPECT_EQ(name(plain, 7), "[6]");
    EXPECT_EQ(name(follower, 1), "Position on path");
    EXPECT_EQ(name(follower, 2), "[6]");
    EXPECT_EQ(name(follower, 3), "Rotation");
    path.ForgetChildren(true);
    FreeTimelineDescriptions();
}

TEST(C3dObject, MutualAimingIsRefusedAndTheOtherStaysAsItWas)
{
    CSceneTestObject a;
    CSceneTestObject b;
    ASSERT_EQ(a.SetTrackObject(&b), 0);
    // The refusal is reported as 0, like a success, so a caller that needs to know must ask
    // TrackObject.
    EXPECT_EQ(b.SetTrackObject(&a), 0);
    EXPECT_EQ(b.TrackObject(), nullptr);
    EXPECT_EQ(a.TrackObject(), &b);
    EXPECT_EQ(b.TrackerCount(), 1u);
    EXPECT_EQ(b.TrackerAt(0), &a);
    EXPECT_FALSE(a.HasTrackers());
    // Aiming at itself is refused the same way.
    EXPECT_EQ(a.SetTrackObject(&a), 0);
    EXPECT_EQ(a.TrackObject(), nullptr);
    EXPECT_FALSE(b.HasTrackers());
}

TEST(C3dObject, DeletingATrackedObjectClearsEveryTracker)
{
    CSceneTestObject a;
    CSceneTestObject b;
    auto target = std::make_unique<CSceneTestObject>();
    ASSERT_EQ(a.SetTrackObject(target.get()), 0);
    ASSERT_EQ(b.SetTrackObject(target.get()), 0);
    EXPECT_EQ(target->TrackerCount(), 2u);
    // The destructor goes through the target's tracker list. Without that, a and b would keep
    // pointers to a deleted object.
    target.reset();
    EXPECT_EQ(a.TrackObject(), nullptr);
    EXPECT_EQ(b.TrackObject(), nullptr);
    // A tracker that goes away leaves its target's list.
    CSceneTestObject c;
    auto tracker = std::make_unique<CSceneTestObject>();
    ASSERT_EQ(tracker->SetTrackObject(&c), 0);
    // The opposite direction: c outlives its tracker, so the list must not keep the deleted
    // object.
    tracker.reset();
    EXPECT_FALSE(c.HasTrackers());
}

TEST(C3dObject, TrackingTurnsTheObjectToItsTarget)
{
    CSceneTestObject aimer;
    CSceneTestObject target;
    target.SetPosition({0, 0, 10}, false);
    aimer.SetPosition({10, 0, 0}, false);
    ASSERT_EQ(aimer.SetTrackObject(&target), 0);
    // A move by nothing leaves the target at (0, 0, 10), so the expected direction is still the
    // one between the two positions set above.
    target.Move({0, 0, 0}, false);
    C3dVector z;
    aimer.LinkDirectionZ(z);
    // From (10, 0, 0) to (0, 0, 10) the way is (-10, 0, 10). Divided by its length, the root of
    // 200, that gives about (-0.707, 0, 0.707) for the object's z axis.
    EXPECT_NEAR(z.x, -std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(z.z, std::sqrt(0.5), 1e-12);
}

TEST(C3dObject, OnlyGroupsPassTheirLockDown)
{
    CSceneTestObject group(C3dObject::kClassGroup);
    CSceneTestObject member;
    CSceneTestObject plain;
    CSceneTestObject child;
    ASSERT_EQ(group.AddChild(&member), 0);
    ASSERT_EQ(plain.AddChild(&child), 0);
    group.SetFlags(C3dObject::kLocked, true);
    plain.SetFlags(C3dObject::kLocked, true);
    // The member's own flag was never set; the lock comes from the group above it. The child of a
    // plain object inherits nothing.
    EXPECT_TRUE(member.IsLocked(false));
    EXPECT_FALSE(child.IsLocked(false));
    EXPECT_TRUE(plain.IsLocked(false));
    // With true the object's own lock does not count, so plain answers false although its flag is
    // set.
    EXPECT_FALSE(plain.IsLocked(true));
    // A locked object is left alone by the resets.
    child.SetFlags(C3dObject::kLocked, true);
    // Setting a position directly still works on a locked object. Only the reset that follows must
    // leave x at 3.
    child.SetPosition({3, 0, 0}, false);
    child.ResetPosition();
    C3dVector position;
    child.WorldPosition(position);
    EXPECT_EQ(position.x, 3);
    group.ForgetChildren(true);
    plain.ForgetChildren(true);
}

TEST(C3dObject, PickTrajectoryHitsWithinReachOfTheMotionPath)
{
    CSceneTestObject single;
    single.SetFlags(C3dObject::kShowPathAlways, true);
    KeyLocation(single, 0, {0, 0, 0});
    CHitRecord hit;
    // A single key makes no span between two points, so there is nothing to hit even though the
    // path is shown.
    EXPECT_FALSE(single.PickTrajectory({5, 0, -10}, {0, 0, 1}, false, hit));

    // The two passes use different key modes, but with both keys on the x axis the same numbers
    // hold for each.
    for (bool straight : {true, false}) {
        SCOPED_TRACE(straight);
        CSceneTestObject object;
        KeyLocation(object, 0, {0, 0, 0});
        KeyLocation(object, 1, {10, 0, 0});
        z3dCTimelineBase* track = object.Timelines().TimelineAt(C3dObject::kTrackLocation);
        ASSERT_NE(track, nullptr);
        if (straight)
            track->Key(0).SetMode(1);
        // Not shown: not picked.
        EXPECT_FALSE(object.PickTrajectory({5, 0.04, -10}, {0, 0, 1}, false, hit));
        object.SetFlags(C3dObject::kShowPathAlways, true);
        // The path runs along x from 0 to 10. The ray starts at z = -10, goes along z and passes
        // the path at a distance of 0.04, so it hits at z = 0 after 10 units, and the normal
        // points back along the ray.
        EXPECT_TRUE(object.PickTrajectory({5, 0.04, -10}, {0, 0, 1}, false, hit));
        EXPECT_EQ(hit.m_pObject, &object);
        EXPECT_NEAR(hit.m_eDistance, 10, 1e-9);
        EXPECT_NEAR(hit.m_point.z, 0, 1e-9);
        EXPECT_EQ(hit.m_normal, C3dVector(0, 0, -1));
        // At 0.06 the ray is out of reach, which puts the limit between 0.04 and 0.06.
        EXPECT_FALSE(object.PickTrajectory({5, 0.06, -10}, {0, 0, 1}, false, hit));
        // The ray that hit before gives no hit when the third argument is true.
        EXPECT_FALSE(object.PickTrajectory({5, 0.04, -10}, {0, 0, 1}, true, hit));
        // Past the span's ends nothing is hit.
        EXPECT_FALSE(object.PickTrajectory({10.5, 0, -10}, {0, 0, 1}, false, hit));
    }
}

TEST(C3dObject, WorldBoundsAreRecomputedOnceAfterAChange)
{
    CSceneTestObject object;
    // The first read computes the box and the second is served from the stored one, so boundsCalls
    // stays at 1.
    EXPECT_EQ(object.WorldBounds().max.x, 1);
    EXPECT_EQ(object.WorldBounds().max.x, 1);
    EXPECT_EQ(object.boundsCalls, 1);
    // Move adds to the position and makes the stored box stale. The right edge goes from 1 to 3
    // here and to 4 after the next move, with one computation for each change.
    object.Move({2, 0, 0}, false);
    EXPECT_EQ(object.WorldBounds().max.x, 3);
    EXPECT_EQ(object.WorldBounds().max.x, 3);
    EXPECT_EQ(object.boundsCalls, 2);
    object.Move({1, 0, 0}, false);
    EXPECT_EQ(object.WorldBounds().max.x, 4);
    EXPECT_EQ(object.boundsCalls, 3);
}

TEST(C3dObject, MapChannelNamesJoinsTheStemAndTheSuffixes)
{
    CSceneTestObject object;
    object.SetName("boulder");
    C3dObject::SChannelMap channels[C3dObject::kChannelCount];
    C3dObject::SChannelMap height;
    // Channel 3 gets no name, so old text in it must be cleared and not merely skipped.
    std::strcpy(channels[3].name, "stale");
    // Without an array to fill the answer is 16. The height map in the last argument may be left
    // out.
    EXPECT_EQ(object.MapChannelNames(nullptr, "rock", nullptr), 16);
    ASSERT_EQ(object.MapChannelNames(channels, "rock", &height), 0);
    EXPECT_STREQ(channels[0].name, "rock_diffcol");
    EXPECT_STREQ(channels[3].name, "");
    EXPECT_STREQ(channels[4].name, "rock_trancol");
    EXPECT_STREQ(channels[10].name, "rock_bumpamt");
    EXPECT_STREQ(channels[11].name, "");
    EXPECT_STREQ(height.name, "rock_heightmap");
    // Without a stem the object's own name is used.
    ASSERT_EQ(object.MapChannelNames(channels, nullptr, nullptr), 0);
    EXPECT_STREQ(channels[1].name, "boulder_ambicol");
    // A long stem is cut to 255 characters.
    const std::string stem(300, 's');
    // With 300 characters given, the stem alone fills the 255 that a name can hold, so nothing of
    // the suffix is left.
    ASSERT_EQ(object.MapChannelNames(channels, stem.c_str(), &height), 0);
    EXPECT_EQ(std::strlen(channels[0].name), 255u);
    EXPECT_EQ(std::strlen(height.name), 255u);
    EXPECT_EQ(object.MapChannels(nullptr), 16);
    // Filled with values other than zero first, so that the zeros below prove that the call wrote
    // them.
    channels[2].hasMap = 1;
    channels[2].width = 5;
    EXPECT_EQ(object.MapChannels(channels), 0);
    EXPECT_EQ(channels[2].hasMap, 0);
    EXPECT_EQ(channels[2].width, 0);
}

TEST(C3dObject, MapChannelNamesReadsItsSuffixesFromTheProgramsResourceFile)
{
    CSceneSpoolScope spool;
    // The test puts back null at the end, which is right only if no environment was installed
    // before it.
    ASSERT_EQ(CAppl::appl_->ResEnv(), nullptr);
    CFileSp system;
    ASSERT_EQ(CAppl::appl_->ResolveDataRelative("system.dat", system), 0);
    auto resources = std::make_unique<CResourceEnv>(system, CFile::kPermRead);
    ASSERT_TRUE(resources->IsValid());
    // The application is handed a plain pointer while the unique_ptr keeps ownership, so it has to
    // be taken out again before resources goes out of scope.
    CAppl::appl_->SetResEnv(resources.get());
    CSceneTestObject object;
    C3dObject::SChannelMap channels[C3dObject::kChannelCount];
    const int32_t code = object.MapChannelNames(channels, "rock", nullptr);
    // Comes before the ASSERT on the code: a failing ASSERT returns at once and would leave the
    // application pointing at a deleted environment.
    CAppl::appl_->SetResEnv(nullptr);
    ASSERT_EQ(code, 0);
    // Channels 3 and 11 have no suffix, and their names are empty rather than the bare stem.
    const char* expected[] = {"rock_diffcol", "rock_ambicol", "rock_speccol", "", "rock_trancol",
        "rock_diffamt", "rock_ambiamt", "rock_specamt", "rock_tranamt", "rock_reflamt", "rock_bumpamt", ""};
    for (uint32_t i = 0; i < 12; ++i)
        EXPECT_STREQ(channels[i].name, expected[i]) << "channel " << i;
}

TEST(C3dObject, ParentAndWorldPointsConvertUnderTheLinkSwitches)
{
    for (uint32_t sw :
        {0u, C3dObject::kLinkTranslateOnly, C3dObject::kLinkNoRotation, C3dObject::kLinkUnlinked}) {
        SCOPED_TRACE(sw);
        CSceneTestObject parent;
        CSceneTestObject child;
        // The parent is both turned and moved, so the ways of linking give different local points
        // for the same world point.
        parent.SetRotation({0, 0, 0.6});
        parent.Move({1, 2, 0}, false);
        ASSERT_EQ(parent.AddChild(&child), 0);
        child.SetFlags(sw, true);
        const C3dVector world(3, -1, 2);
        C3dVector local;
        child.WorldToParent(world, local);
        // Closes the circle: the local point is used as the child's offset, and the link origin
        // must then lie at the world point it was made from.
        child.Placement().SetOffsetTranslation(local);
        C3dVector origin;
        child.LinkPosition(origin);
        EXPECT_NEAR(origin.x, world.x, 1e-12);
        EXPECT_NEAR(origin.y, world.y, 1e-12);
        EXPECT_NEAR(origin.z, world.z, 1e-12);
        // The way back is compared for the other switches only.
        if (sw != C3dObject::kLinkNoRotation) {
            C3dVector back;
            child.ParentToWorld(local, back);
            EXPECT_NEAR(back.x, world.x, 1e-12);
            EXPECT_NEAR(back.y, world.y, 1e-12);
        }
        parent.ForgetChildren(true);
    }
}

TEST(C3dObject, SetPlacementSizesTheFrameAndKeepsTheWorldPosition)
{
    CSceneTestObject object;
    object.SetPlacement({1, 2, 3}, {0, 0.5, 0}, {4, 6, 2}, {0, 0, 0}, nullptr);
    C3dVector position, angles, size, shear;
    object.GetPlacement(position, angles, size, shear);
    EXPECT_NEAR(position.x, 1, 1e-12);
    EXPECT_NEAR(angles.y, 0.5, 1e-12);
    EXPECT_NEAR(size.x, 4, 1e-12);
    EXPECT_NEAR(size.y, 6, 1e-12);
    const C3dVector world(2, 2, 2);
    // With a world position given, the two positions part: the object itself stays at (2, 2, 2)
    // while its link origin goes to (1, 2, 3). The checks on z tell them apart, 2 against 3.
    object.SetPlacement({1, 2, 3}, {0, 0, 0}, {2, 2, 2}, {0, 0, 0}, &world);
    C3dVector at;
    object.WorldPosition(at);
    EXPECT_NEAR(at.x, 2, 1e-12);
    EXPECT_NEAR(at.z, 2, 1e-12);
    object.LinkPosition(at);
    EXPECT_NEAR(at.z, 3, 1e-12);
}

TEST(C3dObject, DuplicateCopiesSettingsHierarchyAndTrackingIntoTheSystem)
{
    CSceneSpoolScope spool;
    auto system = MakeSystem();
    ASSERT_TRUE(system->IsValid());
    // Declared after the system and so destroyed before it, while source and its copy still aim at
    // it. Its destructor clears their pointers.
    CSceneTestObject target;
    // Registered objects are made with new and not deleted here; they are left to the system.
    auto* parent = new CSceneTestObject;
    auto* source = new CSceneTestObject;
    auto* child = new CSceneTestObject;
    auto* camera = new CSceneTestObject(CSceneTestObject::kPlain, C3dBase::kFamCamera);
    for (C3dObject* o : {static_cast<C3dObject*>(parent), static_cast<C3dObject*>(source),
             static_cast<C3dObject*>(child), static_cast<C3dObject*>(camera)})
        ASSERT_EQ(system->Register(o), 0);
    source->SetName("Sphere 7");
    ASSERT_EQ(parent->AddChild(source), 0);
    ASSERT_EQ(source->AddChild(child), 0);
    ASSERT_EQ(source->AddChild(camera), 0);
    // The linked mark must reach the child's copy, while the selection set on the next line must
    // not.
    child->SetFlags2(C3dObject::kLinkedChild, true);
    child->Select();
    source->SetFamily(3);
    // A mark on the source alone, which the copy has to come without.
    source->SetFlags3(C3dObject::kDuplicateMark, true);
    source->Move({1, 2, 3}, false);
    // This also moves the source to (4, 0, 0), so that is the position the copy has to match.
    KeyLocation(*source, 1, {4, 0, 0});
    ASSERT_EQ(source->SetTrackObject(&target), 0);

    C3dObject* copy = source->Duplicate(
        system.get(), {.hierarchy = true, .tracking = true, .animation = true, .naming = true});
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->System(), system.get());
    // The number at the end of the name is counted up.
    EXPECT_STREQ(copy->Name(), "Sphere 8");
    // The copy becomes a child of the source's own parent, next to the source.
    EXPECT_EQ(copy->Parent(), parent);
    EXPECT_EQ(copy->Family(), 3);
    EXPECT_EQ(copy->Flags3() & C3dObject::kDuplicateMark, 0u);
    EXPECT_EQ(copy->TrackObject(), &target);
    EXPECT_EQ(copy->TimelineKeyCount(C3dObject::kTrackLocation), 1u);
    C3dVector a, b;
    source->WorldPosition(a);
    copy->WorldPosition(b);
    EXPECT_EQ(a, b);
    // The child is copied, the camera is not.
    ASSERT_EQ(copy->ChildCount(), 1u);
    C3dObject* childCopy = copy->ChildAt(0);
    EXPECT_NE(childCopy, child);
    EXPECT_TRUE((childCopy->Flags2() & C3dObject::kLinkedChild) != 0);
    EXPECT_FALSE(childCopy->IsSelected());
    EXPECT_EQ(childCopy->System(), system.get());
    uint32_t count = 0;
    EXPECT_EQ(system->CountOfKind(C3dBase::kFamObject, CSceneTestObject::kPlain, count), 0);
    // Parent, source and child, plus the copies of source and child. The camera belongs to another
    // family, and target was never registered.
    EXPECT_EQ(count, 5u);

    // A class whose factory fails gives no copy and leaves the system as it was.
    CSceneTestObject::s_factory = [] { return static_cast<C3dBase*>(nullptr); };
    EXPECT_EQ(source->Duplicate(
                  system.get(), {.hierarchy = true, .tracking = true, .animation = true, .naming = true}),
        nullptr);
    CSceneTestObject::s_factory = &CSceneTestObject::New;
    EXPECT_EQ(system->CountOfKind(C3dBase::kFamObject, CSceneTestObject::kPlain, count), 0);
    // Still five, so a failed duplication leaves no half-made object behind.
    EXPECT_EQ(count, 5u);
}

TEST(C3dObject, CopyToCopiesPlacementAndFlagsButNotLinks)
{
    CSceneTestObject parent;
    CSceneTestObject source;
    CSceneTestObject target;
    ASSERT_EQ(parent.AddChild(&source), 0);
    ASSERT_EQ(source.SetTrackObject(&target), 0);
    source.Move({1, 2, 3}, false);
    source.SetFamily(4);
    source.SetFlags(C3dObject::kHideWireframe, true);
    CSceneTestObject copy;
    ASSERT_EQ(source.CopyTo(copy), 0);
    // The source has both a parent and a target, and neither tie is taken over.
    EXPECT_EQ(copy.Parent(), nullptr);
    EXPECT_EQ(copy.TrackObject(), nullptr);
    EXPECT_EQ(copy.Family(), 4);
    EXPECT_EQ(copy.Flags(), source.Flags());
    // The offset is relative to the parent, so it can be equal although the copy has none.
    EXPECT_EQ(copy.Placement().OffsetMatrix(), source.Placement().OffsetMatrix());
    parent.ForgetChildren(true);
}

TEST(C3dObject, EvaluationFollowsTheKeysWhetherOrNotKeysAreRecorded)
{
    z3dCAnimManager clock;
    // Declared after the clock, so the clock is no longer current by the time it is destroyed.
    const CCurrentClockScope current(&clock);
    for (bool autoKey : {false, true}) {
        SCOPED_TRACE(autoKey);
        clock.SetAutoKey(autoKey);
        CSceneTestObject parent;
        CSceneTestObject child;
        ASSERT_EQ(parent.AddChild(&child), 0);
        KeyLocation(parent, 0, {0, 0, 0});
        KeyLocation(parent, 2, {4, 0, 0});
        // Makes the span straight, so at 1 s, halfway between the keys at 0 and 2 s, x is halfway
        // between 0 and 4, which is 2.
        parent.Timelines().TimelineAt(C3dObject::kTrackLocation)->Key(0).SetMode(1);
        bool changed = false;
        ASSERT_EQ(parent.EvaluateAt(1, changed, -1), 0);
        EXPECT_TRUE(changed);
        C3dVector position;
        parent.WorldPosition(position);
        EXPECT_NEAR(position.x, 2, 1e-12);
        // The child has no keys of its own and reaches 2 only through its parent.
        child.WorldPosition(position);
        EXPECT_NEAR(position.x, 2, 1e-12);
        parent.ForgetChildren(true);
    }
}

TEST(C3dObject, LockTrackDataServesTheObjectAndItsLocationKeys)
{
    CSceneTestObject object;
    C3dObject::STrackData out;
    // A first number of 0 asks for the object itself. The index 3 does no harm, and data stays
    // null.
    EXPECT_EQ(object.LockTrackData({0, 3}, out), 0);
    EXPECT_EQ(out.object, &object);
    EXPECT_EQ(out.data, nullptr);
    // Without a location key the answer is 1. Once two keys exist, the indices 0 and 1 are valid
    // and anything outside them gives 16.
    EXPECT_EQ(object.LockTrackData({1, 0}, out), 1);
    KeyLocation(object, 0, {1, 0, 0});
    KeyLocation(object, 1, {2, 0, 0});
    ASSERT_EQ(object.LockTrackData({1, 1}, out), 0);
    // The untyped pointer leads to a C3dLocation here, the value of the second key.
    EXPECT_EQ(static_cast<C3dLocation*>(out.data)->position.x, 2);
    EXPECT_EQ(object.LockTrackData({1, 2}, out), 16);
    EXPECT_EQ(object.LockTrackData({1, -1}, out), 16);
    EXPECT_EQ(object.LockTrackData({2, 0}, out), 1);
    EXPECT_EQ(object.UnlockTrackData({1, 0}, 1), 0);
    EXPECT_EQ(object.UnlockTrackData({2, 0}, 1), 1);
}

TEST(C3dObject, FlagsInTreeClimbOrDescend)
{
    CSceneTestObject top;
    CSceneTestObject middle;
    CSceneTestObject leaf;
    ASSERT_EQ(top.AddChild(&middle), 0);
    ASSERT_EQ(middle.AddChild(&leaf), 0);
    // The walk starts at middle and goes down, so leaf gets the flag and top does not.
    middle.SetFlags2InTree(0x10, true, ETreeWalk::kDescendants);
    EXPECT_EQ(top.Flags2() & 0x10, 0u);
    EXPECT_NE(leaf.Flags2() & 0x10, 0u);
    EXPECT_TRUE(top.HasFlags2InTree(0x10, ETreeWalk::kDescendants));
    // Nothing lies above top and it does not have the flag itself, so the climb finds nothing.
    EXPECT_FALSE(top.HasFlags2InTree(0x10, ETreeWalk::kAncestors));
    leaf.SetFlags3InTree(0x8, true, ETreeWalk::kAncestors);
    EXPECT_NE(top.Flags3() & 0x8, 0u);
    EXPECT_TRUE(leaf.HasFlags3InTree(0x8, ETreeWalk::kAncestors));
    middle.Select();
    EXPECT_TRUE(leaf.HasSelectedAncestor());
    // An object's own selection does not count, only that of the objects above it.
    EXPECT_FALSE(middle.HasSelectedAncestor());
    // Releasing top's list leaves the link between middle and leaf, so each level needs its own
    // call.
    top.ForgetChildren(true);
    middle.ForgetChildren(true);
}

TEST(C3dObject, MaterialsAreSharedByCountAndDuplicatesGetTheirOwnCopy)
{
    CSceneSpoolScope spool;
    auto system = MakeSystem();
    ASSERT_TRUE(system->IsValid());
    auto* source = new CSceneTestObject;
    ASSERT_EQ(system->Register(source), 0);
    C3dMaterial* material = C3dMaterial::CreateDefault();
    ASSERT_NE(material, nullptr);
    // An unusual value, so that a copied material can be told from a fresh default one.
    material->ValueComponent(C3dMaterial::kReflect).a = 0.75f;
    source->SetMaterial(material);
    // Setting the material it already has must not count the object twice.
    source->SetMaterial(material);
    EXPECT_EQ(material->RefCount(), 1);
    EXPECT_EQ(source->SubAnim(0, 0), material);
    {
        CSceneTestObject other;
        other.SetMaterial(material);
        EXPECT_EQ(material->RefCount(), 2);
    }
    // The other object's destructor gave back its count, so 2 is 1 again and the material lives
    // on.
    EXPECT_EQ(material->RefCount(), 1);

    // The material is copied even when no option is asked for, so a change to the copy's material
    // does not show on the source.
    C3dObject* copy = source->Duplicate(system.get(), {});
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->Material(), nullptr);
    EXPECT_NE(copy->Material(), material);
    EXPECT_FLOAT_EQ(copy->Material()->ValueComponent(C3dMaterial::kReflect).a, 0.75f);
    EXPECT_EQ(copy->Material()->RefCount(), 1);
    // The object's removal deletes a material it held alone (AddressSanitizer sees a leak otherwise).
    DisposeSceneObject(copy);
    // Gives up the last count, so the pointer in material is not used after this line.
    source->SetMaterial(nullptr);
    EXPECT_EQ(source->Material(), nullptr);
}
