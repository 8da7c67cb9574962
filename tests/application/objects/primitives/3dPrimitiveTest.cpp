// The family's deferred-hit protocol, crossings and creation, shown on the sphere.
#include "application/objects/primitives/3dSphere.h"
#include "application/render/ObjectRayCache.h"
#include "tests/application/objects/primitives/PrimitiveTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// Each test gets a new bench, so its hit and miss counters start afresh, and a unit sphere at the
// origin. A ray from z = -5 along +z therefore meets it at 4 and 6.
struct PrimitiveFamily : testing::Test {
    SRayBench bench;
    std::unique_ptr<C3dSphere> sphere = MakePrimitive<C3dSphere>();

    // Looks the entry up anew by slot and owner number, the pair that identifies one object's
    // cache within a worker.
    CObjectRayCache& Cache()
    {
        return *bench.worker.RayCache(sphere->RayCacheSlot(), sphere->RayCacheOwner());
    }
};

TEST_F(PrimitiveFamily, HitBeyondTheStepIsDeferredThenReportedWithoutSolvingAgain)
{
    // The far limit of 3 lies short of the hit at 4, so the call defers it: false is returned and
    // a miss counted, with the distance left in m_eNearest.
    auto ray = bench.Ray({0, 0, -5}, {0, 0, 1}, 0, 3);
    EXPECT_FALSE(sphere->Intersect(*ray));
    EXPECT_EQ(ray->m_eNearest, 4);
    EXPECT_EQ(bench.stats.m_nRayMisses, 1u);
    EXPECT_TRUE(Cache().HoldsHit(ray->Serial()));

    // Moved, a new solve would meet the sphere at 3; the walk's next cell gets the deferred hit.
    Place(*sphere, Translation(0, 0, -1));
    ray->m_eNear = 3;
    ray->m_eFar = 10;
    ASSERT_TRUE(sphere->Intersect(*ray));
    EXPECT_EQ(ray->m_eHitDistance, 4);
    // This is the object-space point solved before the move. Under the new placement the same
    // world point would be the sphere's centre.
    EXPECT_TRUE(VectorNear(ray->m_objPoint, {0, 0, -1}));
    EXPECT_EQ(ray->m_pHitObject, sphere.get());
    EXPECT_EQ(bench.stats.m_nRayHits, 1u);
}

TEST_F(PrimitiveFamily, WindowLimitsOfFreshAndCachedHits)
{
    struct Row {
        const char* what;
        double firstNear, firstFar; // the first call
        bool secondCall;
        double secondNear, secondFar;
        bool hit;
        double t;
    };
    // The near limit is exclusive and the far limit inclusive, for fresh and cached hits alike. A
    // fresh solve at near = 4 goes on to the root at 6, but a cached 4 refused by the same limit
    // is not replaced by 6: no new solve takes place.
    const Row rows[] = {
        {"a candidate at the near limit is refused, the far root taken", 4, 10, false, 0, 0, true, 6},
        {"a candidate at the step limit is reported at once", 0, 4, false, 0, 0, true, 4},
        {"a cached hit at the new step limit is reported", 0, 3, true, 3, 4, true, 4},
        {"a cached hit at the new near limit is not", 0, 3, true, 4, 10, false, 0},
        {"a cached hit beyond the new step limit is not", 0, 3, true, 3, 3.5, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto ray = bench.Ray({0, 0, -5}, {0, 0, 1}, row.firstNear, row.firstFar);
        bool hit = sphere->Intersect(*ray);
        if (row.secondCall) {
            ASSERT_FALSE(hit);
            ray->m_eNear = row.secondNear;
            ray->m_eFar = row.secondFar;
            const uint32_t misses = bench.stats.m_nRayMisses;
            hit = sphere->Intersect(*ray);
            // A cached hit that the window refuses counts as one more miss; a reported one leaves
            // the miss counter alone.
            EXPECT_EQ(bench.stats.m_nRayMisses, misses + (hit ? 0 : 1));
        }
        EXPECT_EQ(hit, row.hit);
        if (row.hit) {
            EXPECT_EQ(ray->m_eHitDistance, row.t);
        }
    }
}

TEST_F(PrimitiveFamily, RayInTheMissMailboxIsStillSolvedWhenAskedDirectly)
{
    auto ray = bench.Ray({0, 3, -5}, {0, 0, 1});
    EXPECT_FALSE(sphere->Intersect(*ray));
    // The mailbox records the miss, but Intersect does not skip the ray because of it: after the
    // sphere is moved into its path, the same serial is solved and hits at 4.
    EXPECT_TRUE(Cache().HoldsMiss(ray->Serial()));
    Place(*sphere, Translation(0, 3, 0));
    ASSERT_TRUE(sphere->Intersect(*ray));
    EXPECT_EQ(ray->m_eHitDistance, 4);
}

TEST_F(PrimitiveFamily, CachesOfWorkersAndObjectsAreApart)
{
    // A second worker has caches of its own, so the hit deferred in the bench's worker must not
    // show up there.
    CRenderWorker other(1);
    auto first = bench.Ray({0, 0, -5}, {0, 0, 1}, 0, 3);
    EXPECT_FALSE(sphere->Intersect(*first));
    EXPECT_FALSE(other.RayCache(sphere->RayCacheSlot(), sphere->RayCacheOwner())->HoldsHit(first->Serial()));
    // A slot handed on to a new object made where the old one lay starts with an empty cache: the
    // object is made twice in the same storage, so the address is reused in every build.
    // Zero-filled each time, as the framework's allocation gives objects.
    alignas(C3dSphere) unsigned char storage[sizeof(C3dSphere)] = {};
    auto* old = ::new (storage) C3dSphere;
    auto ray = bench.Ray({0, 0, -5}, {0, 0, 1}, 0, 3);
    EXPECT_FALSE(old->Intersect(*ray));
    // Slot and owner are read now because the object is destroyed before they are compared.
    const uint32_t slot = old->RayCacheSlot();
    const uint64_t owner = old->RayCacheOwner();
    ASSERT_TRUE(bench.worker.RayCache(slot, owner)->HoldsHit(ray->Serial()));
    old->~C3dSphere();
    std::memset(storage, 0, sizeof storage);
    auto* next = ::new (storage) C3dSphere;
    ASSERT_EQ(next->RayCacheSlot(), slot);
    // Slot and address are both reused, so the owner number is what keeps the old object's
    // deferred hit from the new one.
    EXPECT_NE(next->RayCacheOwner(), owner);
    EXPECT_FALSE(bench.worker.RayCache(slot, next->RayCacheOwner())->HoldsHit(ray->Serial()));
    // The new object solves the same ray afresh: moved to meet it at 2, it reports that hit.
    Place(*next, Translation(0, 0, -2));
    ray->m_eFar = 10;
    // The old entry would have answered 4. The new sphere's front lies at z = -3, two units from
    // the origin of the ray.
    ASSERT_TRUE(next->Intersect(*ray));
    EXPECT_EQ(ray->m_eHitDistance, 2);
    // Placement new has no matching delete here, so the destructor is called by hand.
    next->~C3dSphere();
}

TEST_F(PrimitiveFamily, CrossingsOfAMissOrIntoAFullTableAddNothing)
{
    auto hits = MakeHits();
    auto miss = bench.Ray({0, 3, -5}, {0, 0, 1});
    EXPECT_TRUE(sphere->AllCrossings(*miss, *hits));
    EXPECT_EQ(hits->Count(), 0u);

    auto fixed = MakeHits(0);
    auto through = bench.Ray({0, 0, -5}, {0, 0, 1});
    EXPECT_TRUE(sphere->AllCrossings(*through, *fixed));
    EXPECT_EQ(fixed->Count(), 0u);
    // AllCrossings leaves the hit and miss counters untouched; they belong to Intersect.
    EXPECT_EQ(bench.stats.m_nRayHits + bench.stats.m_nRayMisses, 0u);
}

TEST(PrimitiveCreation, NewOfAnInvalidObjectAnswersNullAndLeaksNothing)
{
    // This has to be a named local: New is refused for as long as it lives, and a temporary would
    // be gone before the call.
    CNoCompanions refuse;
    EXPECT_EQ(C3dSphere::New(), nullptr);
}

TEST(PrimitiveCreation, NewGivesAValidObjectOfTheClass)
{
    auto sphere = MakePrimitive<C3dSphere>();
    ASSERT_NE(sphere, nullptr);
    EXPECT_TRUE(sphere->IsValid());
    EXPECT_EQ(sphere->FamilyTag(), C3dBase::kFamObject);
    EXPECT_EQ(sphere->FactoryProc(), &C3dSphere::New);
    // Looking up the family and class in the scene's factories must lead to the same function that
    // the object itself reports.
    EXPECT_EQ(SceneFactoryFor(C3dBase::kFamObject, kClassSphere), &C3dSphere::New);
}

} // namespace
