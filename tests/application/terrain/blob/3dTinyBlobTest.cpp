/*
 * Tests of the tiny blobs, reference-counted parts that melt with their linked neighbours as the
 * full blobs do. MakeTiny returns a blob already linked to itself, and the tests add further links
 * before sending rays. A tiny blob also remembers its outcome for a ray: missed, or hit beyond the
 * far limit and kept until the ray's limits reach it. Several tests therefore move the limits of
 * one ray between calls, while others take a new ray to force a new march.
 */
#include "application/terrain/blob/3dTinyBlob.h"

#include "application/terrain/blob/3dBlob.h"
#include "application/terrain/blob/BlobMarch.h"
#include "tests/application/objects/primitives/PrimitiveTestSupport.h"
#include "tests/support/PoolFailures.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Drops one reference instead of deleting, since the object deletes itself with the last one.
struct STinyDeleter {
    void operator()(C3dTinyObject* object) const { object->Release(); }
};
using TinyPtr = std::unique_ptr<C3dTinyBlob, STinyDeleter>;

TinyPtr MakeTiny(double x, double y = 0, double z = 0)
{
    const pool_failures::CSetUpScope setUp;
    auto* blob = new C3dTinyBlob(Translation(x, y, z));
    // A new object starts with a count of 0, so this is the reference that the returned pointer
    // later releases.
    blob->AddRef();
    blob->AddNeighbour(blob);
    return TinyPtr(blob);
}

// A part that tells when it is deleted.
class CCountedPart : public C3dTinyObject {
public:
    // Keeps a reference to the test's counter, which must outlive the part because the destructor
    // writes to it.
    explicit CCountedPart(int& deleted)
        : C3dTinyObject(C34Matrix())
        , m_deleted(deleted)
    {
    }
    ~CCountedPart() override { ++m_deleted; }
    // This and the other overrides give fixed answers; the test looks only at the lifetime.
    bool PointToUV(const C3dVector&, double&, double&, C3dVector&, C3dVector&, int32_t) override
    {
        return true;
    }
    bool UVToPoint(double, double, C3dVector&, int32_t) override { return true; }
    bool Intersect(C3dRay&) override { return false; }
    double CachedHitDistance(const C3dRay&) override { return 0; }
    bool Contains(const C3dVector&) override { return false; }

private:
    int& m_deleted;
};

} // namespace

TEST(TinyBlob, LoneBlobIsHitOnItsHalfRadiusSphere)
{
    SRayBench bench;
    auto blob = MakeTiny(0);
    // The box encloses the support of radius 1, twice the radius of the surface that is hit.
    EXPECT_TRUE(VectorNear(blob->Box().min, {-1, -1, -1}));
    auto ray = bench.Ray({0, 0, -5}, {0, 0, 1});
    ASSERT_TRUE(blob->Intersect(*ray));
    EXPECT_NEAR(ray->m_eHitDistance, 4.499, 1e-4);
    EXPECT_TRUE(VectorNear(ray->m_hitPoint, {0, 0, -0.5}, 1e-4));
    EXPECT_TRUE(VectorNear(ray->m_geomNormal, {0, 0, -1}, 1e-6));
    EXPECT_TRUE(VectorNear(ray->m_surfPointA, {0, 0, -1}, 1e-6));
    EXPECT_EQ(ray->m_pHitObject, C3dBlob::Prototype());
}

TEST(TinyBlob, LinkedBlobsMeltAndUnlinkedOnesAreTestedAlone)
{
    for (const bool linked : {true, false}) {
        SCOPED_TRACE(linked ? "linked" : "unlinked");
        SRayBench bench;
        auto a = MakeTiny(-0.6);
        auto b = MakeTiny(0.6);
        if (linked) {
            // AddNeighbour returns true only when it makes a new link, so repeating the call below
            // gives false.
            ASSERT_TRUE(a->AddNeighbour(b.get()));
            ASSERT_TRUE(b->AddNeighbour(a.get()));
            EXPECT_FALSE(a->AddNeighbour(b.get()));
        }
        auto ray = bench.Ray({0, 0, -5}, {0, 0, 1});
        EXPECT_EQ(a->Intersect(*ray), linked);
        // A second ray, so that b is judged by its own march and not by what the first ray already
        // holds.
        auto second = bench.Ray({0, 0, -5}, {0, 0, 1});
        EXPECT_EQ(b->Intersect(*second), linked);
        if (!linked) {
            EXPECT_TRUE(a->MissedRay(*ray));
            EXPECT_TRUE(b->MissedRay(*second));
        }
    }
    // Blobs whose boxes do not overlap are not linked.
    auto near = MakeTiny(0);
    // The boxes span x from -1 to 1 and from 2 to 4, leaving a gap of 1.
    auto far = MakeTiny(3);
    EXPECT_FALSE(near->AddNeighbour(far.get()));
    EXPECT_FALSE(near->AddNeighbour(nullptr));
}

TEST(TinyBlob, MarchStartsAtZeroInsideASupport)
{
    // The ray starts inside the first blob's support (heading away from it) and then meets the
    // second: the group's entry is 0, not the second blob's entry 1.2.
    SBlobInterval interval;
    // From z = 0.8 this support is left at z = 1, distance 0.2; its entry lies behind the origin
    // and is raised to 0.
    interval.Add(C34Matrix(), {0, 0, 0.8}, {0, 0, 1});
    // The matrix takes world points into the blob's space, so -3 puts the centre at z = 3. Its
    // support runs from z = 2 to 4, distances 1.2 to 3.2.
    interval.Add(Translation(0, 0, -3), {0, 0, 0.8}, {0, 0, 1});
    ASSERT_TRUE(interval.Close(C3dTinyBlob::kMinInterval));
    EXPECT_EQ(interval.entry, 0);
    EXPECT_DOUBLE_EQ(interval.exit, 3.2);

    // Inside the support but outside the surface the march finds the surface ahead.
    SRayBench bench;
    auto blob = MakeTiny(0);
    auto ray = bench.Ray({0, 0, -0.8}, {0, 0, 1});
    ASSERT_TRUE(blob->Intersect(*ray));
    // From z = -0.8 to the surface at z = -0.5 is 0.3, less the 0.001 by which the start is moved.
    EXPECT_NEAR(ray->m_eHitDistance, 0.299, 1e-4);
}

TEST(TinyBlob, GrazingIntervalMisses)
{
    // Half-chord about 4.5e-6: an interval of 9e-6.
    const C3dVector origin {-5, 1 - 1e-11, 0};
    SBlobInterval interval;
    interval.Add(C34Matrix(), origin, {1, 0, 0});
    // The ray does cross the support, so any is set; it is the length of the interval that makes
    // Close refuse it.
    EXPECT_TRUE(interval.any);
    EXPECT_FALSE(interval.Close(C3dTinyBlob::kMinInterval));
    SRayBench bench;
    auto blob = MakeTiny(0);
    auto ray = bench.Ray(origin, {1, 0, 0});
    EXPECT_FALSE(blob->Intersect(*ray));
    EXPECT_EQ(bench.stats.m_nRayMisses, 1u);
}

TEST(TinyBlob, HitBeyondTheFarLimitIsKeptForTheRay)
{
    SRayBench bench;
    auto blob = MakeTiny(0);
    // The step ends inside the blob's box but before its surface.
    auto ray = bench.Ray({0, 0, -5}, {0, 0, 1}, 0, 4.2);
    // The box starts at distance 4, the surface is met at 4.499, and the ray's step ends at 4.2.
    EXPECT_FALSE(blob->Intersect(*ray));
    EXPECT_TRUE(blob->CachedRay(*ray));
    EXPECT_NEAR(ray->m_eNearest, 4.499, 1e-4);
    EXPECT_NEAR(blob->CachedHitDistance(*ray), ray->m_eNearest, 0);
    // The walk reaches the cell of the hit: reported without a new march.
    ray->m_eNear = 4.2;
    ray->m_eFar = 5;
    ASSERT_TRUE(blob->Intersect(*ray));
    EXPECT_EQ(ray->m_eHitDistance, ray->m_eNearest);
    EXPECT_TRUE(VectorNear(ray->m_hitPoint, {0, 0, -0.5}, 1e-4));
    // Nearer than a hit kept already: marked missed instead.
    auto other = MakeTiny(0, 0, 2);
    // The surface of other starts at z = 1.5, about 6.499 along the ray, which is beyond both the
    // far limit 5 and the kept 4.499.
    EXPECT_FALSE(other->Intersect(*ray));
}

TEST(TinyBlob, ContainsItsOwnSphere)
{
    auto blob = MakeTiny(1);
    EXPECT_TRUE(blob->Contains({1.49, 0, 0}));
    // The point 0.5 from the centre has a field of exactly 0.5 and counts as outside: the surface
    // itself is not contained.
    EXPECT_FALSE(blob->Contains({1.5, 0, 0}));
    EXPECT_DOUBLE_EQ(blob->FieldAt({1.5, 0, 0}), 0.5);
    EXPECT_DOUBLE_EQ(blob->FieldAt({1, 0, 0}), 1);
    // The point is 1.01 from the centre, past the support, where the field is exactly 0.
    EXPECT_EQ(blob->FieldAt({2.01, 0, 0}), 0);
}

TEST(TinyObject, ReleaseDeletesWithTheLastReference)
{
    int deleted = 0;
    auto* part = new CCountedPart(deleted);
    part->AddRef();
    part->AddRef();
    part->Release();
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(part->RefCount(), 1);
    part->Release();
    // Only the counter may be read now, as part points to a deleted object.
    EXPECT_EQ(deleted, 1);
}

TEST(TinyBlob, CollectionIsDepthFirstInLinkOrder)
{
    auto a = MakeTiny(0);
    auto b = MakeTiny(0.5);
    auto c = MakeTiny(-0.5);
    auto d = MakeTiny(1);
    ASSERT_TRUE(a->AddNeighbour(b.get()));
    ASSERT_TRUE(a->AddNeighbour(c.get()));
    ASSERT_TRUE(b->AddNeighbour(a.get()));
    // d is linked to b but not to a, so a can reach it only through b.
    ASSERT_TRUE(b->AddNeighbour(d.get()));
    ASSERT_TRUE(d->AddNeighbour(b.get()));
    ASSERT_TRUE(c->AddNeighbour(a.get()));
    SRayBench bench;
    auto ray = bench.Ray({-5, 0, 0}, {1, 0, 0});
    std::vector<C3dTinyBlob*> list;
    a->CollectAlongRay(*ray, list);
    // The walk goes from a to b, skips a as already listed, takes d, then returns for c. Going
    // breadth first would put c before d.
    EXPECT_EQ(list, (std::vector<C3dTinyBlob*> {a.get(), b.get(), d.get(), c.get()}));
    // A ray that misses the boxes collects nothing.
    auto away = bench.Ray({-5, 5, 0}, {1, 0, 0});
    // Emptied first, so that the list shows only what the second ray collects.
    list.clear();
    a->CollectAlongRay(*away, list);
    EXPECT_TRUE(list.empty());
}
