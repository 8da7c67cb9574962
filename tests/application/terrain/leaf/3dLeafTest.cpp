#include "application/terrain/leaf/3dLeaf.h"

#include "application/terrain/leaf/LeafShapeList.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "tests/application/objects/primitives/PrimitiveTestSupport.h"
#include "tests/application/terrain/leaf/LeafFixtures.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

struct SLeafDeleter {
    void operator()(C3dLeaf* leaf) const { leaf->Release(); }
};
using LeafPtr = std::unique_ptr<C3dLeaf, SLeafDeleter>;

LeafPtr MakeLeaf(const C34Matrix& matrix, CLeafShapeList* list, int32_t index = 0)
{
    auto* leaf = new C3dLeaf(matrix, list, index);
    leaf->AddRef();
    return LeafPtr(leaf);
}

} // namespace

TEST(Leaf, HitsOnTheLimits)
{
    CLeafShapes list = MakeLeafShapes(1);
    auto leaf = MakeLeaf(C34Matrix(), list.get());
    SRayBench bench;
    auto probe = bench.Ray({0, 0.5, -5}, {0, 0, 1});
    ASSERT_TRUE(leaf->Intersect(*probe));
    const double d = probe->m_eHitDistance;
    EXPECT_NEAR(d, 5, 1e-12);

    // A fresh hit exactly on the near limit is a miss.
    auto onNear = bench.Ray({0, 0.5, -5}, {0, 0, 1}, d, 10);
    EXPECT_FALSE(leaf->Intersect(*onNear));
    EXPECT_TRUE(leaf->MissedRay(*onNear));

    // On the far limit it is kept for later; then reported on either limit.
    for (const bool nextOnNear : {true, false}) {
        SCOPED_TRACE(nextOnNear ? "reported on the near limit" : "reported on the far limit");
        auto ray = bench.Ray({0, 0.5, -5}, {0, 0, 1}, 0, d);
        EXPECT_FALSE(leaf->Intersect(*ray));
        EXPECT_TRUE(leaf->CachedRay(*ray));
        EXPECT_EQ(ray->m_eNearest, d);
        EXPECT_EQ(leaf->CachedHitDistance(*ray), d);
        if (nextOnNear) {
            ray->m_eNear = d;
            ray->m_eFar = 10;
        }
        ASSERT_TRUE(leaf->Intersect(*ray));
        EXPECT_EQ(ray->m_eHitDistance, d);
    }

    // A deferred hit beyond the ray's nearest kept hit marks the leaf missed.
    auto beyond = bench.Ray({0, 0.5, -5}, {0, 0, 1}, 0, 2);
    beyond->m_eNearest = 3;
    EXPECT_FALSE(leaf->Intersect(*beyond));
    EXPECT_TRUE(leaf->MissedRay(*beyond));
    EXPECT_FALSE(leaf->CachedRay(*beyond));
}

TEST(Leaf, ReportedHitNamesTheShapeMeshInTreeSpace)
{
    CLeafShapes list = MakeLeafShapes(2);
    C34Matrix place;
    place.SetTranslation(10, 0, 0);
    auto leaf = MakeLeaf(place, list.get(), 1);
    EXPECT_EQ(list->RefCount(), 2);
    // The mesh box with its small margin, carried to the leaf's place.
    EXPECT_TRUE(VectorNear(leaf->Box().min, {9, 0, 0}, 0.05));
    EXPECT_TRUE(VectorNear(leaf->Box().max, {11, 1, 0}, 0.05));
    SRayBench bench;
    auto ray = bench.Ray({10.8, 0.5, -5}, {0, 0, 1});
    ASSERT_TRUE(leaf->Intersect(*ray));
    EXPECT_EQ(ray->m_pHitObject, list->Mesh(1));
    EXPECT_TRUE(VectorNear(ray->m_hitPoint, {10.8, 0.5, 0}, 1e-12));
    EXPECT_TRUE(VectorNear(ray->m_objPoint, {0.8, 0.5, 0}, 1e-12));
    EXPECT_TRUE(VectorNear(ray->m_geomNormal, {0, 0, -1}, 1e-12));
    // Outside the narrower first shape's width the same ray misses a leaf of shape 0.
    auto narrow = MakeLeaf(place, list.get(), 0);
    auto second = bench.Ray({10.8, 0.5, -5}, {0, 0, 1});
    EXPECT_FALSE(narrow->Intersect(*second));
}

TEST(Leaf, LeafWithoutShapesHoldsNothing)
{
    auto leaf = MakeLeaf(C34Matrix(), nullptr);
    EXPECT_EQ(leaf->Box().min, C3dVector());
    EXPECT_EQ(leaf->Box().max, C3dVector());
    EXPECT_EQ(leaf->ShapeMesh(), nullptr);
    SRayBench bench;
    auto ray = bench.Ray({0, 0.5, -5}, {0, 0, 1});
    EXPECT_FALSE(leaf->Intersect(*ray));
    EXPECT_FALSE(leaf->Contains({0, 0.5, 0}));
    double u = 1;
    double v = 1;
    C3dVector du {1, 1, 1};
    C3dVector dv {1, 1, 1};
    EXPECT_TRUE(leaf->PointToUV({}, u, v, du, dv, 0));
    EXPECT_EQ(u, 0);
    EXPECT_EQ(du, C3dVector());
    // An index outside the list has no shape either.
    CLeafShapes list = MakeLeafShapes(1);
    auto outside = MakeLeaf(C34Matrix(), list.get(), 4);
    EXPECT_EQ(outside->ShapeMesh(), nullptr);
    EXPECT_FALSE(outside->Intersect(*ray));
}
