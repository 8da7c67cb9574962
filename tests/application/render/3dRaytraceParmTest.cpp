/*
 * Checks the ray tracing set-up in three layers: the sampling patterns and the supersampling
 * decision, the shadow cache tree, and the work on a scene. The set-up holds the shared sample
 * order and the list of objects around the eye, while a worker prepared from it keeps its own
 * shuffled order and working stack. Scene tests that need the stack call NoObjectAccepts for the
 * eye point, then Prepare, and only then trace, because the later steps use what the earlier ones
 * left. Media are followed through crossing counts on the objects, which the tests raise and lower
 * by hand as a tracer would.
 */
#include "application/render/3dRaytraceParm.h"
#include "application/render/3dViewgrid.h"
#include "application/render/ShadowCacheTree.h"
#include "application/render/accel/AbstractOptimizer.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/application/render/SceneRayFixture.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <numeric>

namespace {

TEST(RaytraceParm, SamplesPerPixelByMode)
{
    // Modes 3 and 6 square n, so 3 gives 9 and 4 gives 16, while mode 4 gives 6 even for n = 9.
    // Mode 6 gives 0 once n passes 16, and so do the unknown modes 9 and -1.
    const struct {
        int32_t mode, n;
        uint32_t samples;
    } rows[] = {{0, 5, 1}, {1, 5, 1}, {2, 5, 5}, {3, 3, 9}, {4, 9, 6}, {5, 2, 4}, {6, 4, 16}, {6, 17, 0},
        {7, 1, 4}, {8, 3, 1}, {9, 1, 0}, {-1, 1, 0}};
    for (const auto& row : rows) {
        C3dRaytraceParm parm(row.mode, row.n, 6, 0);
        EXPECT_EQ(parm.SamplesPerPixel(), row.samples) << "mode " << row.mode << " n " << row.n;
    }
}

TEST(RaytraceParm, PatternOfOneCellNeverReshuffles)
{
    C3dRaytraceParm parm(6, 1, 6, 0);
    EXPECT_EQ(parm.m_sampleOffsets[0].x, 0.5f);
    EXPECT_EQ(parm.m_sampleOffsets[0].y, 0.5f);
    CRenderWorker worker;
    // A copy of the generator is advanced by hand; equal states at the end prove how many numbers
    // SampleOffset drew.
    CRand15 expected = worker.m_random;
    double dx = -1;
    double dy = -1;
    int32_t index = -1;
    // The worker has not been prepared: a pattern of one cell needs no order of its own.
    parm.SampleOffset(worker, dx, dy, index, 0);
    // Two draws of jitter and nothing more.
    static_cast<void>(expected.Next());
    static_cast<void>(expected.Next());
    EXPECT_EQ(worker.m_random.state, expected.state);
    EXPECT_EQ(index, 0);
    EXPECT_GE(dx, 0);
    EXPECT_LE(dx, 1);
    EXPECT_GE(dy, 0);
    EXPECT_LE(dy, 1);
}

TEST(RaytraceParm, LargestPatternIsBuiltAndShuffled)
{
    C3dRaytraceParm parm(6, 16, 6, 0);
    // Cell 255 is the last of 16 by 16, in column and row 15, and its centre is at (15 + 0.5) /
    // 16.
    EXPECT_EQ(parm.m_sampleOffsets[255].x, 15.5f / 16);
    EXPECT_EQ(parm.m_sampleOffsets[255].y, 15.5f / 16);
    EXPECT_EQ(parm.m_sampleOrder[255], 255);
    CRenderWorker worker;
    // With more than one cell the worker must be prepared first, since the shuffle works on the
    // worker's own order.
    ASSERT_TRUE(worker.Prepare(parm, 0));
    CRand15 expected = worker.m_random;
    double dx = 0;
    double dy = 0;
    int32_t index = -1;
    parm.SampleOffset(worker, dx, dy, index, 0);
    // The jitter, then 128 swaps of two draws each.
    for (int i = 0; i < 2 + 256; ++i)
        static_cast<void>(expected.Next());
    EXPECT_EQ(worker.m_random.state, expected.state);
    std::vector<int32_t> order(worker.m_sampleOrder, worker.m_sampleOrder + 256);
    // The cell reported for sample 0 is the first one in the shuffled order.
    EXPECT_EQ(index, order[0]);
    std::sort(order.begin(), order.end());
    std::vector<int32_t> identity(256);
    std::iota(identity.begin(), identity.end(), 0);
    // Sorted, the order must be 0 to 255 again: the swaps may move cells but not lose or repeat
    // one.
    EXPECT_EQ(order, identity);
    // The shared order stays as built.
    EXPECT_EQ(parm.m_sampleOrder[0], 0);
}

TEST(RaytraceParm, StoredSampleCountsAreBounded)
{
    C3dRaytraceParm parm(6, 40, 6, 0);
    // A pattern that would read past its cells gives no samples and writes nothing.
    EXPECT_EQ(parm.SamplesPerPixel(), 0u);
    CRenderWorker worker;
    double dx = 7;
    double dy = 7;
    int32_t index = -1;
    // The outputs hold marker values beforehand, so an unwanted write would show.
    parm.SampleOffset(worker, dx, dy, index, 300);
    EXPECT_EQ(dx, 7);
    EXPECT_EQ(index, -1);
    parm.m_nGoodSamples = 1000;
    parm.m_nBestSamples = 17;
    // Counts are brought into the range 1 to 16: 1000 and 17 become 16, -3 and 0 become 1.
    parm.ClampSampleCounts();
    EXPECT_EQ(parm.m_nGoodSamples, 16);
    EXPECT_EQ(parm.m_nBestSamples, 16);
    parm.m_nGoodSamples = -3;
    parm.m_nBestSamples = 0;
    parm.ClampSampleCounts();
    EXPECT_EQ(parm.m_nGoodSamples, 1);
    EXPECT_EQ(parm.m_nBestSamples, 1);
}

TEST(RaytraceParm, SamplesOfTheOtherModes)
{
    CRenderWorker worker;
    // In mode 3 the column runs fastest and the sample sits in the middle of its cell. With n = 3,
    // sample 5 is column 2, row 1, which gives 2.5 / 3 and 1.5 / 3.
    const struct {
        int32_t mode, n, i;
        double dx, dy;
    } rows[] = {{0, 1, 0, 0, 0}, {1, 1, 0, 0.5, 0.5}, {3, 2, 3, 0.75, 0.75}, {3, 3, 5, 2.5 / 3, 1.5 / 3},
        {4, 1, 1, 0.666666, 0.25}, {4, 1, 4, 0.333333, 0.75}, {8, 1, 0, 0.5, 0.5}};
    for (const auto& row : rows) {
        C3dRaytraceParm parm(row.mode, row.n, 6, 0);
        double dx = -1;
        double dy = -1;
        int32_t index = -1;
        parm.SampleOffset(worker, dx, dy, index, row.i);
        EXPECT_DOUBLE_EQ(dx, row.dx) << "mode " << row.mode << " sample " << row.i;
        EXPECT_DOUBLE_EQ(dy, row.dy) << "mode " << row.mode << " sample " << row.i;
        // These modes leave the cell index untouched; the patterns of mode 6 above do write it.
        EXPECT_EQ(index, -1);
    }
    C3dRaytraceParm parts(8, 1, 6, 0);
    // With two parts per side, part 3 is the last one, at column 1 and row 1. The middle of it is
    // (1 + 0.5) / 2 = 0.75 on both axes.
    parts.m_nPartsPerSide = 2;
    parts.m_nPartIndex = 3;
    double dx = 0;
    double dy = 0;
    int32_t index = -1;
    parts.SampleOffset(worker, dx, dy, index, 0);
    EXPECT_DOUBLE_EQ(dx, 0.75);
    EXPECT_DOUBLE_EQ(dy, 0.75);
}

TEST(RaytraceParm, NeedsSupersampling)
{
    // Equal pixels never ask for more samples, even at threshold 0, because the difference must be
    // greater than the threshold.
    for (int32_t threshold : {0, 1, 7, 255, 1000})
        EXPECT_FALSE(C3dRaytraceParm::NeedsSupersampling(0x123456, 0x123456, 0x123456, 0x123456, threshold));
    // Pixels 2 and 3 are never compared with each other.
    EXPECT_FALSE(C3dRaytraceParm::NeedsSupersampling(0x808080, 0x808080, 0x000000, 0xffffff, 300));
    EXPECT_FALSE(C3dRaytraceParm::NeedsSupersampling(0x808080, 0x808080, 0x808080, 0x808080, 0));
    // A single colour channel is enough to decide. 0x0a is 10, which passes a threshold of 9 but
    // not one of 10; 0x0c is 12 and does not pass 12.
    const struct {
        uint32_t p0, p1, p2, p3;
        int32_t threshold;
        bool expected;
    } rows[] = {{0x0a0000, 0, 0, 0, 9, true}, {0x0a0000, 0, 0, 0, 10, false}, {0, 0, 0, 0x00000b, 10, true},
        {0, 0x000c00, 0, 0x000c00, 10, true}, {0, 0, 0, 0x000c00, 12, false}};
    for (const auto& row : rows)
        EXPECT_EQ(
            C3dRaytraceParm::NeedsSupersampling(row.p0, row.p1, row.p2, row.p3, row.threshold), row.expected);
}

// Workers make their trees one after another on one thread; a light's slots are written by every
// shadow ray, so two workers' slots must never lie on one cache line.
TEST(ShadowCacheTree, SlotsOfTreesMadeInTurnNeverShareACacheLine)
{
    CShadowCacheTree first(0, 1);
    CShadowCacheTree second(0, 1);
    // Reset gives the second tree new slots, so the third tree is made when memory may just have
    // been given back and could be handed out again.
    ASSERT_TRUE(second.Reset(0, 2));
    CShadowCacheTree third(0, 1);
    // Dividing the address by 64 numbers the cache line, so equal results mean a shared line.
    const auto line = [](const CShadowCacheTree& tree) { return uintptr_t(tree.m_slots.data()) / 64; };
    for (const CShadowCacheTree* tree : {&first, &second, &third})
        EXPECT_EQ(uintptr_t(tree->m_slots.data()) % 64, 0u);
    EXPECT_NE(line(first), line(second));
    EXPECT_NE(line(second), line(third));
    EXPECT_NE(line(first), line(third));
}

TEST(ShadowCacheTree, ChildrenAreMadeOnceAndResetDeletesThem)
{
    CShadowCacheTree root(0, 3);
    ASSERT_EQ(root.m_fValid, 1);
    EXPECT_EQ(root.SlotCount(), 3u);
    ASSERT_TRUE(root.ReflectionChild());
    CShadowCacheTree* first = root.Reflection();
    // Asking again succeeds and keeps the node already there, so a pointer to it stays good
    // between calls.
    ASSERT_TRUE(root.ReflectionChild());
    EXPECT_EQ(root.Reflection(), first);
    // A child lies one level deeper and has as many slots as its parent.
    EXPECT_EQ(first->m_nDepth, 1);
    EXPECT_EQ(first->SlotCount(), 3u);
    EXPECT_EQ(root.Transmission(), nullptr);
    ASSERT_TRUE(root.TransmissionChild());
    // From here on the pointer named first is dangling, since Reset deletes both children.
    ASSERT_TRUE(root.Reset(0, 5));
    EXPECT_EQ(root.Reflection(), nullptr);
    EXPECT_EQ(root.Transmission(), nullptr);
    EXPECT_EQ(root.SlotCount(), 5u);
    EXPECT_TRUE(std::all_of(
        root.m_slots.begin(), root.m_slots.end(), [](const auto& slot) { return slot == nullptr; }));
}

class RaytraceSetup : public SceneRayTest {
protected:
    void SetUp() override
    {
        SceneRayTest::SetUp();
        // The set-up gets a plain pointer; the table still belongs to the fixture.
        m_parm.m_pObjects = m_table.get();
    }
    C3dRaytraceParm m_parm {1, 1, 6, 0};
};

// Ids are one more than the object's position in m_objectsById and run from 1 to 63. An object
// that comes too late gets id 0, and neither it nor the table is changed.
TEST_F(RaytraceSetup, ObjectIds)
{
    int32_t id = -1;
    EXPECT_EQ(m_parm.ObjectId(nullptr, id), kErrParam);
    std::vector<C3dSphere*> spheres;
    // One more sphere than there are ids, so that the last one has to be refused.
    for (int i = 0; i < 64; ++i)
        spheres.push_back(&Add<C3dSphere>(C34Matrix(), false));
    ASSERT_EQ(m_parm.ObjectId(spheres[0], id), 0);
    EXPECT_EQ(id, 1);
    // An object with an id gets it back without a new entry.
    ASSERT_EQ(m_parm.ObjectId(spheres[0], id), 0);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(m_parm.m_objectsById.Count(), 1u);
    for (int i = 1; i < 63; ++i)
        ASSERT_EQ(m_parm.ObjectId(spheres[i], id), 0);
    EXPECT_EQ(id, 63);
    EXPECT_EQ(m_parm.ObjectId(spheres[63], id), kErrTooMany);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(spheres[63]->RenderObject(), 0);
    EXPECT_EQ(m_parm.m_objectsById.Count(), 63u);
}

TEST_F(RaytraceSetup, ObjectIdOfAFullTableIsNotKept)
{
    C3dSphere& a = Add<C3dSphere>(C34Matrix(), false);
    C3dSphere& b = Add<C3dSphere>(C34Matrix(), false);
    // A table of size 0 that grows by 0 can take no entry, which forces the append to fail. The
    // object must then be left without an id, or it would hold a number that the table does not
    // know.
    m_parm.m_objectsById = CDynTable<C3dObject*>(CDynParms(0, 0));
    int32_t id = -1;
    EXPECT_EQ(m_parm.ObjectId(&a, id), kErrMemory);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(a.RenderObject(), 0);
    m_parm.m_objectsById = CDynTable<C3dObject*>(CDynParms(0, 32));
    ASSERT_EQ(m_parm.ObjectId(&a, id), 0);
    ASSERT_EQ(m_parm.ObjectId(&b, id), 0);
    // The failed attempt used up no number: the first sphere gets 1 and the second 2.
    EXPECT_EQ(id, 2);
}

// The ids in the scene are 1, 2, 5 and a second 2. Id 3 is absent, so registration ends after 2,
// and the second holder of 2 loses against the first.
TEST_F(RaytraceSetup, RebuildObjectIdsRegistersUpToTheFirstGap)
{
    C3dSphere& one = Add<C3dSphere>(C34Matrix());
    C3dSphere& two = Add<C3dSphere>(C34Matrix());
    C3dSphere& five = Add<C3dSphere>(C34Matrix());
    C3dSphere& twin = Add<C3dSphere>(C34Matrix());
    one.SetRenderObject(1);
    two.SetRenderObject(2);
    five.SetRenderObject(5);
    twin.SetRenderObject(2);
    ASSERT_EQ(m_parm.RebuildObjectIds(), 0);
    ASSERT_EQ(m_parm.m_objectsById.Count(), 2u);
    EXPECT_EQ(m_parm.m_objectsById[0], &one);
    EXPECT_EQ(m_parm.m_objectsById[1], &two);
    // Unregistered holders lose their ids, so that no id is handed out twice.
    EXPECT_EQ(five.RenderObject(), 0);
    EXPECT_EQ(twin.RenderObject(), 0);
    int32_t id = 0;
    ASSERT_EQ(m_parm.ObjectId(&five, id), 0);
    // Numbering goes on from the table's two entries, so the sphere that held 5 now becomes 3.
    EXPECT_EQ(id, 3);
}

TEST_F(RaytraceSetup, CameraRayInsideASphereInsideABox)
{
    C3dObject& box = Add<C3dCube>(ScaledAt(0, 0, 0, 20, 20, 20));
    C3dObject& sphere = Add<C3dSphere>(ScaledAt(1, 0, 0, 3, 3, 3));
    // This sphere reaches from x = 7 to 9 and does not contain the eye, so the count below is 2
    // and not 3.
    Add<C3dSphere>(ScaledAt(8, 0, 0, 1, 1, 1));
    // Collects the objects around the point in m_insideStack; it has to run before Prepare and
    // FindHits.
    ASSERT_TRUE(m_parm.NoObjectAccepts({0, 0, 0}));
    EXPECT_EQ(m_parm.m_insideStack.Count(), 2);
    ASSERT_TRUE(m_worker.Prepare(m_parm, 0));
    auto ray = Ray({0, 0, 0}, {0, 0, 1});
    ray->m_pParm = &m_parm;
    ray->FindHits();
    EXPECT_EQ(ray->m_pMedium, &sphere);
    EXPECT_EQ(ray->m_pMediumMember, nullptr);
    // Each object around the eye starts with one crossing, as if the ray had already entered it.
    EXPECT_EQ(box.RayCrossings(*ray), 1);
    EXPECT_EQ(sphere.RayCrossings(*ray), 1);
    // The walk starts at the top of the stack, where the innermost object lies, and goes outwards.
    int32_t it = 0;
    EXPECT_EQ(m_worker.m_workStack.Top(it)->object, &sphere);
    EXPECT_EQ(m_worker.m_workStack.Next(it)->object, &box);
}

TEST_F(RaytraceSetup, CameraRayInsideABooleanGroupTakesTheMember)
{
    C3dGroup& group = AddGroup();
    C3dObject& outer = Add<C3dSphere>(ScaledAt(0, 0, 0, 5, 5, 5), false);
    // The hollow covers z from 2 to 4, so the eye at the origin is in the outer sphere and not in
    // the part cut away.
    C3dObject& hollow = Add<C3dSphere>(ScaledAt(0, 0, 3, 1, 1, 1), false);
    Join(group, outer, C3dGroup::kModeAdd);
    Join(group, hollow, C3dGroup::kModeSubtract);
    MarkBooleans();
    ASSERT_TRUE(m_parm.NoObjectAccepts({0, 0, 0}));
    // The group counts once, as a whole; its members get no entries of their own.
    ASSERT_EQ(m_parm.m_insideStack.Count(), 1);
    ASSERT_TRUE(m_worker.Prepare(m_parm, 0));
    auto ray = Ray({0, 0, 0}, {0, 0, 1});
    ray->m_pParm = &m_parm;
    ray->FindHits();
    EXPECT_EQ(ray->m_pMedium, &group);
    EXPECT_EQ(ray->m_pMediumMember, &outer);
    group.RemoveChild(&outer, false);
    group.RemoveChild(&hollow, false);
}

TEST_F(RaytraceSetup, ARayThatEntersAndLeavesABooleanGroupEndsInOpenSpace)
{
    C3dGroup& group = AddGroup();
    // The two spheres overlap around the axis. A ray along z with x = 0 meets their union at z =
    // -0.866 and leaves it at z = 0.866, from sqrt(1 - 0.25).
    C3dObject& left = Add<C3dSphere>(ScaledAt(-0.5, 0, 0, 1, 1, 1), false);
    C3dObject& right = Add<C3dSphere>(ScaledAt(0.5, 0, 0, 1, 1, 1), false);
    Join(group, left, C3dGroup::kModeAdd);
    Join(group, right, C3dGroup::kModeAdd);
    MarkBooleans();
    ASSERT_TRUE(m_parm.NoObjectAccepts({0, 0, -10}));
    // The accelerator must be built before the query below, and the scene is complete only now
    // that the members are joined and marked.
    ASSERT_TRUE(m_parm.RebuildAccelerator());
    ASSERT_TRUE(m_worker.Prepare(m_parm, 0));
    auto ray = Ray({0, 0, -10}, {0, 0, 1});
    ray->m_pParm = &m_parm;
    ray->FindHits();
    ASSERT_TRUE(m_parm.m_pAccel->Query(*ray));
    ASSERT_EQ(ray->m_pHitObject, &group);
    C3dObject* medium = nullptr;
    C3dObject* member = nullptr;
    EXPECT_TRUE(ray->NextMedium(medium, member));
    EXPECT_EQ(medium, &group);

    // The continuation goes on inside the group, as the tracer raises its count around it.
    group.SetRayCrossings(*ray, group.RayCrossings(*ray) + 1);
    ray->UpdateMediumStack();
    EXPECT_EQ(m_worker.m_workStack.Count(), 1);
    // The near limit of 0.0001 keeps the new ray from hitting again the surface on which it
    // starts.
    C3dRay inside(*ray, ray->m_hitPoint, {0, 0, 1}, C3dColor {1, 1, 1}, C3dColor {1, 1, 1}, 0.0001, kInf,
        medium, member, -1);
    ASSERT_TRUE(m_parm.m_pAccel->Query(inside));
    ASSERT_EQ(inside.m_pHitObject, &group);
    EXPECT_GT(inside.m_hitPoint.z, 0);
    EXPECT_TRUE(group.IsRayInside(inside));
    // Its far side is an exit back into open space, not a second entry.
    EXPECT_FALSE(inside.NextMedium(medium, member));
    EXPECT_EQ(medium, nullptr);
    EXPECT_EQ(member, nullptr);
    // Lowering the count again undoes the entry; otherwise the group would go on counting as
    // entered for later rays.
    group.SetRayCrossings(*ray, group.RayCrossings(*ray) - 1);
    ray->UpdateMediumStack();
    EXPECT_EQ(m_worker.m_workStack.Count(), 0);
    EXPECT_FALSE(group.IsRayInside(*ray));
    group.RemoveChild(&left, false);
    group.RemoveChild(&right, false);
}

TEST_F(RaytraceSetup, SceneBoundsWithoutCountedObjectsStayInverted)
{
    Add<C3dSphere>(ScaledAt(3, 0, 0, 1, 1, 1)).SetFlags2(C3dRaytraceParm::kOutOfSceneBounds, true);
    ASSERT_TRUE(m_parm.UpdateSceneBounds(true));
    // An inverted box, with min at plus infinity and max at minus infinity, means empty: the first
    // object added to it sets all its limits.
    EXPECT_EQ(m_parm.m_sceneBox.min.x, LREAL_INF);
    EXPECT_EQ(m_parm.m_sceneBox.max.z, -LREAL_INF);
    EXPECT_EQ(m_parm.m_viewBox.min.y, LREAL_INF);
    EXPECT_EQ(m_parm.m_viewBox.max.y, -LREAL_INF);
    C3dObject& counted = Add<C3dSphere>(ScaledAt(0, 0, 0, 1, 1, 1));
    m_parm.m_invView.SetTranslation(0, 0, 10);
    // The second call starts afresh. The view box is the scene box taken through m_invView, here
    // moved by 10 along z.
    ASSERT_TRUE(m_parm.UpdateSceneBounds(true));
    EXPECT_EQ(m_parm.m_sceneBox, counted.WorldBounds());
    EXPECT_DOUBLE_EQ(m_parm.m_viewBox.min.z, counted.WorldBounds().min.z + 10);
}

TEST_F(RaytraceSetup, FocusKeepsTheDistanceWithNothingSelected)
{
    C3dViewgrid view;
    // With the plain frame the image plane passes through the origin and faces along z.
    view.m_planeFrame = C34Matrix();
    m_parm.m_pViewgrid = &view;
    C3dObject& sphere = Add<C3dSphere>(ScaledAt(0, 0, 12, 1, 1, 1));
    EXPECT_EQ(m_parm.FocusOnObjects(), kErrNotFound);
    EXPECT_EQ(m_parm.m_eFocalDistance, 15.0);
    sphere.SetFlags(C3dObject::kSelected, true);
    EXPECT_EQ(m_parm.FocusOnObjects(), 0);
    // The distance goes to the sphere's centre at z = 12, not to its near side at 11.
    EXPECT_NEAR(m_parm.m_eFocalDistance, 12, 1e-9);
}

TEST_F(RaytraceSetup, RebuildPreparesEveryObjectForTheWorkers)
{
    C3dObject& sphere = Add<C3dSphere>(ScaledAt(0, 0, 5, 1, 1, 1));
    // The sphere is made stale on purpose, with its notified flag up and its cached matrices
    // dropped, so the rebuild has both to put right.
    sphere.SetFlags2(C3dRaytraceParm::kNotified, true);
    sphere.Placement().Invalidate();
    ASSERT_TRUE(m_parm.RebuildAccelerator());
    EXPECT_NE(sphere.Placement().CacheFlags() & CTransformation::kInverseWorldValid, 0u);
    EXPECT_EQ(sphere.Flags2() & C3dRaytraceParm::kNotified, 0u);
    auto ray = Ray({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(m_parm.m_pAccel->Query(*ray));
    EXPECT_EQ(ray->m_pHitObject, &sphere);
    // The unit sphere around z = 5 is first met at z = 4.
    EXPECT_DOUBLE_EQ(ray->m_eHitDistance, 4);
}

TEST_F(RaytraceSetup, NextMediumAndTheWorkingStack)
{
    C3dObject& sphere = Add<C3dSphere>(ScaledAt(0, 0, 0, 1, 1, 1));
    C3dObject& box = Add<C3dCube>(ScaledAt(0, 0, 0, 10, 10, 10));
    // Both outputs start as the box, so a result that NextMedium failed to write would be noticed.
    C3dObject* medium = &box;
    C3dObject* member = &box;
    // Entering from open space.
    auto outside = Ray({0, 0, -5}, {0, 0, 1});
    // The hit is set by hand, so no accelerator is needed in this test.
    outside->m_pHitObject = &sphere;
    EXPECT_TRUE(outside->NextMedium(medium, member));
    EXPECT_EQ(medium, &sphere);
    EXPECT_EQ(member, nullptr);
    // The continuation raises the pass counter and records the medium.
    sphere.SetRayCrossings(*outside, 1);
    outside->UpdateMediumStack();
    EXPECT_EQ(m_worker.m_workStack.Count(), 1);
    // Its child inside the sphere leaves it: back to the parent's open space.
    C3dRay inside(*outside, {0, 0, -1}, {0, 0, 1}, C3dColor {1, 1, 1}, C3dColor {1, 1, 1}, 0, kInf, &sphere,
        nullptr, -1);
    inside.m_pHitObject = &sphere;
    EXPECT_FALSE(inside.NextMedium(medium, member));
    EXPECT_EQ(medium, nullptr);
    EXPECT_EQ(member, nullptr);
    sphere.SetRayCrossings(*outside, 0);
    outside->UpdateMediumStack();
    EXPECT_EQ(m_worker.m_workStack.Count(), 0);
    // A root ray leaving the sphere: the working stack answers, open space when it is empty.
    auto root = Ray({0, 0, 0}, {0, 0, 1});
    // This ray has no parent to ask, so its exits are answered from the worker's stack.
    sphere.SetRayCrossings(*root, 1);
    root->m_pMedium = &sphere;
    root->m_pHitObject = &sphere;
    medium = member = &box;
    EXPECT_FALSE(root->NextMedium(medium, member));
    EXPECT_EQ(medium, nullptr);
    EXPECT_EQ(member, nullptr);
    ASSERT_TRUE(m_worker.m_workStack.Push(&box, nullptr));
    EXPECT_FALSE(root->NextMedium(medium, member));
    EXPECT_EQ(medium, &box);
    // The eye inside both: the sphere on top of the stack is the one being left, so the box answers.
    ASSERT_TRUE(m_worker.m_workStack.Push(&sphere, nullptr));
    EXPECT_FALSE(root->NextMedium(medium, member));
    EXPECT_EQ(medium, &box);
    // The count is kept outside the ray, so it is set back to 0 once the test is done.
    sphere.SetRayCrossings(*root, 0);
}

// ApplyLens without arguments takes view, focal distance, aperture and offsets from the ray's
// set-up. Zero aperture or zero focal distance turns the lens off.
TEST_F(RaytraceSetup, LensOfTheSetup)
{
    C3dViewgrid view;
    view.m_planeFrame = C34Matrix();
    m_parm.m_pViewgrid = &view;
    auto ray = Ray({0, 0, 0}, {0, 0, 1});
    ray->m_pParm = &m_parm;
    ray->m_nSample = 0;
    m_parm.m_eAperture = 0;
    ray->ApplyLens();
    EXPECT_TRUE(VectorNear(ray->m_origin, {0, 0, 0}));
    m_parm.m_eAperture = 0.5;
    m_parm.m_eFocalDistance = 0;
    ray->ApplyLens();
    EXPECT_TRUE(VectorNear(ray->m_direction, {0, 0, 1}));
    // With a lens the origin moves across it and the ray still meets the plane of focus on the axis.
    m_parm.m_eFocalDistance = 10;
    m_parm.m_nSampleCount = 1;
    m_parm.m_sampleOffsets[0] = C2Vector(0.5f, 0.5f);
    ray->ApplyLens();
    EXPECT_NE(ray->m_origin.x, 0);
    EXPECT_EQ(ray->m_origin.z, 0);
    // The plane of focus is z = 10, so t is the distance at which the moved ray reaches it; x and
    // y must be back at 0 there.
    const double t = 10 / ray->m_direction.z;
    EXPECT_NEAR(ray->m_origin.x + t * ray->m_direction.x, 0, 1e-9);
    EXPECT_NEAR(ray->m_origin.y + t * ray->m_direction.y, 0, 1e-9);
}

} // namespace
