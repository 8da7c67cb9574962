#include "application/terrain/mesh/3dPointLocator.h"
#include "application/terrain/mesh/2dPointLocator.h"

#include <gtest/gtest.h>

namespace {

TEST(PointLocator, SlabsAreTakenByFloorModulo16OnBothSidesOfZero)
{
    // Slab k holds [k / 999, (k + 1) / 999).
    for (int k : {-33, -17, -16, -1, 0, 1, 15, 16, 31, 1000}) {
        const double c = (k + 0.5) / 999;
        EXPECT_EQ(LocatorSlab(c), ((k % 16) + 16) % 16) << k;
    }
    EXPECT_EQ(C3dPointLocator::CellOf(0.5 / 999, 1.5 / 999, 2.5 / 999), 0 * 256 + 1 * 16 + 2);
    EXPECT_EQ(C3dPointLocator::CellOf(-0.5 / 999, 0, 0), 15 * 256);
    EXPECT_EQ(C2dPointLocator::CellOf(-0.5f / 999, 3.5f / 999), 15 * 16 + 3);
    // Slab boundaries: 16 / 999 is a whole number of scaled units and starts slab 16, that is 0.
    EXPECT_EQ(LocatorSlab(16.0 / 999), 0);
    // Within 0.00001 scaled units below a whole number the slab is already the next one's 0; further
    // below it is still 15.
    EXPECT_EQ(LocatorSlab(16.0 / 999 - 1e-9), 0);
    EXPECT_EQ(LocatorSlab(16.0 / 999 - 1e-6), 15);
    EXPECT_EQ(LocatorSlab(-1e-9), 0);
}

TEST(PointLocator, PointsSixteenUnitsApartShareABucketAndAreToldApartByTolerance)
{
    const C3dVector points[2] = {{0.3, 0.2, 0.1}, {16.3, 0.2, 0.1}};
    C3dPointLocator locator(points);
    ASSERT_TRUE(locator.IsConstructed());
    EXPECT_EQ(locator.Add(0), locator.Add(1));
    EXPECT_EQ(locator.Find(16.3, 0.2, 0.1, 1e-10), 1);
    EXPECT_EQ(locator.Find(0.3, 0.2, 0.1, 1e-10), 0);
    EXPECT_EQ(locator.Find(8.3, 0.2, 0.1, 1e-10), -1);
}

TEST(PointLocator, OfTwoMatchingEntriesTheFirstFiledIsReturned)
{
    const C3dVector points[3] = {{-2.3, -3.3, -4.3}, {-2.3 + 4e-11, -3.3, -4.3}, {-2.3 - 4e-11, -3.3, -4.3}};
    C3dPointLocator locator(points);
    EXPECT_GE(locator.Add(2), 0);
    EXPECT_GE(locator.Add(1), 0);
    EXPECT_GE(locator.Add(0), 0);
    EXPECT_EQ(locator.Find(-2.3, -3.3, -4.3, 1e-10), 2);
    EXPECT_EQ(locator.Find(-2.3 + 6e-11, -3.3, -4.3, 1e-10), 1);
    EXPECT_EQ(locator.Find(-2.3, -3.3, -4.3 + 2e-10, 1e-10), -1);
    // Across a slab boundary (-2 x 999 is a whole number) a point within the tolerance is not found.
    const C3dVector edge[1] = {{-2 - 4e-11, 0.5, 0.5}};
    C3dPointLocator split(edge);
    EXPECT_GE(split.Add(0), 0);
    EXPECT_EQ(split.Find(-2, 0.5, 0.5, 1e-10), -1);
}

TEST(PointLocator, ANeverUsedBucketAnswersMinusOneWithoutReadingTheTable)
{
    // No table at all: a lookup that read it would fault.
    C3dPointLocator locator(nullptr);
    EXPECT_EQ(locator.Find(1, 2, 3, 1e-10), -1);
    C2dPointLocator flat(nullptr);
    EXPECT_EQ(flat.Find(0.25f, 0.5f, 1e-10), -1);
}

TEST(PointLocator, ABucketListGrowsByTenEntries)
{
    C3dVector points[21];
    for (int i = 0; i < 21; ++i)
        points[i] = {0.1, 0.1, 0.1 + 16.0 * i};
    C3dPointLocator locator(points);
    const int32_t cell = C3dPointLocator::CellOf(0.1, 0.1, 0.1);
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(locator.Add(i), cell);
    EXPECT_EQ(locator.Bucket(cell).capacity, 10u);
    ASSERT_EQ(locator.Add(10), cell);
    EXPECT_EQ(locator.Bucket(cell).capacity, 20u);
    EXPECT_EQ(locator.Bucket(cell).count, 11u);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(locator.Find(points[i].x, points[i].y, points[i].z, 1e-10), i);
}

TEST(PointLocator, TexCoordsCompareInSinglePrecision)
{
    const STexCoord pairs[2] = {{0.1f, -0.7f}, {0.1f, -0.7f + 1e-6f}};
    C2dPointLocator locator(pairs);
    EXPECT_GE(locator.Add(0), 0);
    EXPECT_GE(locator.Add(1), 0);
    EXPECT_EQ(locator.Find(0.1f, -0.7f, 1e-10), 0);
    EXPECT_EQ(locator.Find(0.1f, -0.7f + 1e-6f, 1e-10), 1);
    EXPECT_EQ(locator.Find(0.1f, -0.6f, 1e-10), -1);
}

} // namespace
