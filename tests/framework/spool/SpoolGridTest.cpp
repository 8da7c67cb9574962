/*
 * Checks a block that is laid out as rows of units, from the size calculation to access to single
 * units. A grid has a total area starting at (0, 0), an active area clipped to it, and a logical
 * origin that shifts both into shared coordinates where several grids can be intersected.
 * Rectangles are given as top, left, bottom, right with the last two exclusive, whereas vectors
 * are given as x, y. Savers change origin or active area for a scope, and navigators address units
 * relative to an area.
 */
#include "framework/spool/SpoolGrid.h"

#include "framework/spool/Holder.h"
#include "framework/spool/SgAcSaver.h"
#include "framework/spool/SgCreation.h"
#include "framework/spool/SgNavigator.h"
#include "framework/spool/SgStSaver.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/spool/SpoolGridT.h"
#include "framework/spool/SuParms.h"

#include <gtest/gtest.h>

namespace {

// A 100 x 50 grid of 32-bit units with its origin at (10, 20).
class SpoolGrid : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(env.IsValid());
        ASSERT_TRUE(grid.IsValid());
        grid.SetLogicalOrigin(C2iVector(10, 20));
    }

    // Declared before grid, so it is built first and destroyed last; the grid needs its
    // environment for its whole life.
    CSpoolEnv env;
    CSpoolGridT<uint32_t> grid {CSgCreationT<uint32_t>(&env, 100, 50), CSuParms()};
};

// One call of SetActiveArea: the area passed, the area expected afterwards, and the expected
// return value. stored is ignored when notEmpty is false.
struct SAreaCase {
    CiRect set;
    CiRect stored;
    bool notEmpty;
};

// googletest finds this function by argument type and uses it to print the parameter, which would
// otherwise appear as raw bytes.
void PrintTo(const SAreaCase& c, std::ostream* os)
{
    *os << "set ";
    PrintTo(c.set, os);
}

class SpoolGridArea : public SpoolGrid, public testing::WithParamInterface<SAreaCase> { };

} // namespace

TEST(SgCreation, PackedPaddedAndRefusedShapes)
{
    struct SCase {
        uint32_t unit, perRow, rows, bytesPerRow;
        uint32_t size;
        int32_t result;
    };
    // A bytesPerRow of 0 means packed rows: 4 * 100 * 50 = 20000, against 512 * 50 = 25600 with
    // padding. 399 is refused because a row needs 400 bytes. The cases with result 22 are too
    // large: 0x10000 * 0x10001 would wrap to 65536 in 32 bits and 16 * 0x10000000 to 0, so the
    // check must not rely on the wrapped product. 0x80000000 fits in 32 bits without a sign and is
    // refused all the same.
    const SCase cases[] = {
        {4, 100, 50, 0, 20000, 0},
        {4, 100, 50, 512, 25600, 0},
        {4, 100, 50, 399, 0, 16},
        {4, 3, 2, 13, 0, 16}, // rows of part units: every row after the first misaligned
        {4, 3, 2, 14, 0, 16},
        {2, 3, 2, 7, 0, 16},
        {3, 3, 2, 12, 24, 0}, // three-byte units need no alignment
        {8, 3, 2, 28, 0, 16},
        {4, 0x10000, 0x10000, 0, 0, 22},
        {1, 0x10000, 0x10001, 0, 0, 22},
        {0x10000, 0x10000, 1, 0, 0, 22},
        {1, 0x80000000u, 1, 0, 0, 22},
        {1, 16, 0x10000000, 0x10, 0, 22},
    };
    for (const SCase& c : cases) {
        const CSgCreation creation(nullptr, c.unit, c.perRow, c.rows, c.bytesPerRow);
        EXPECT_EQ(creation.SizeResult(), c.result) << c.unit << " " << c.perRow << " " << c.rows;
        EXPECT_EQ(creation.Size(), c.size) << c.unit << " " << c.perRow << " " << c.rows;
    }
}

TEST_F(SpoolGrid, ShapeAndLogicalAreas)
{
    EXPECT_EQ(grid.BytesPerRow(), 400u);
    EXPECT_EQ(grid.TotalUnits(), 5000u);
    EXPECT_EQ(grid.TotalBytes(), 20000u);
    EXPECT_EQ(grid.Size(), 20000u);
    EXPECT_EQ(grid.TotalArea(), CiRect(0, 0, 50, 100));
    EXPECT_EQ(grid.ActiveArea(), grid.TotalArea());
    // The origin has x = 10 and y = 20, so 20 is added to top and bottom and 10 to left and right:
    // (0, 0, 50, 100) becomes (20, 10, 70, 110).
    EXPECT_EQ(grid.LogicalTotalArea(), CiRect(20, 10, 70, 110));
    EXPECT_EQ(grid.LogicalToActive(C2iVector(15, 25)), C2iVector(5, 5));
    EXPECT_EQ(grid.ActiveToLogical(C2iVector(5, 5)), C2iVector(15, 25));

    EXPECT_TRUE(grid.SetLogicalActiveArea(CiRect(30, 20, 40, 60)));
    EXPECT_EQ(grid.ActiveArea(), CiRect(10, 10, 20, 50));
    EXPECT_EQ(grid.LogicalActiveArea(), CiRect(30, 20, 40, 60));
    // The same corner as the rectangle's (30, 20), but a vector names x first.
    EXPECT_EQ(grid.LogicalActiveOrigin(), C2iVector(20, 30));
}

TEST_P(SpoolGridArea, TheActiveAreaIsClippedToTheGrid)
{
    const SAreaCase& c = GetParam();
    EXPECT_EQ(grid.SetActiveArea(c.set), c.notEmpty);
    if (c.notEmpty)
        EXPECT_EQ(grid.ActiveArea(), c.stored);
    else
        EXPECT_TRUE(grid.ActiveArea().Empty());
}

// The first three areas reach over one or more edges and are cut to the 50 rows and 100 columns.
// The last two end up empty: one starts at row 60, below the grid, and the other has equal top and
// bottom.
INSTANTIATE_TEST_SUITE_P(Cases, SpoolGridArea,
    testing::Values(SAreaCase {CiRect(-5, -5, 10, 10), CiRect(0, 0, 10, 10), true},
        SAreaCase {CiRect(40, 90, 60, 120), CiRect(40, 90, 50, 100), true},
        SAreaCase {CiRect(-10, -10, 100, 200), CiRect(0, 0, 50, 100), true},
        SAreaCase {CiRect(60, 0, 70, 10), CiRect(), false},
        SAreaCase {CiRect(5, 5, 5, 20), CiRect(), false}));

TEST_F(SpoolGrid, SetupAreasMeetsInLogicalCoordinates)
{
    CSpoolGridT<uint32_t> other(CSgCreationT<uint32_t>(&env, 30, 30), CSuParms());
    ASSERT_TRUE(other.IsValid());
    // other now covers (60, 100, 90, 130) logically and grid (20, 10, 70, 110). They meet in (60,
    // 100, 70, 110); subtracting each grid's own origin gives the two expected areas.
    other.SetLogicalOrigin(C2iVector(100, 60));
    CiRect mine, theirs;
    ASSERT_TRUE(grid.SetupAreas(mine, theirs, &other));
    EXPECT_EQ(mine, CiRect(40, 90, 50, 100));
    EXPECT_EQ(theirs, CiRect(0, 0, 10, 10));

    CSpoolGridT<uint32_t> third(CSgCreationT<uint32_t>(&env, 4, 4), CSuParms());
    // third covers (62, 105, 66, 109), which lies inside the area shared by the other two, so the
    // result is the whole of third.
    third.SetLogicalOrigin(C2iVector(105, 62));
    CiRect third3;
    ASSERT_TRUE(grid.SetupAreas(mine, theirs, &other, third3, &third));
    EXPECT_EQ(mine, CiRect(42, 95, 46, 99));
    EXPECT_EQ(theirs, CiRect(2, 5, 6, 9));
    EXPECT_EQ(third3, CiRect(0, 0, 4, 4));

    // other now begins at column 110, where grid ends. The right edge is exclusive, so the grids
    // touch without sharing a unit; the call fails and leaves mine as it was.
    other.SetLogicalOrigin(C2iVector(110, 20));
    const CiRect before = mine;
    EXPECT_FALSE(CSpoolGrid::SetupAreas(mine, &grid, theirs, &other));
    EXPECT_EQ(mine, before);
}

TEST_F(SpoolGrid, ResizeResetsTheActiveAreaAndKeepsTheOrigin)
{
    grid.SetActiveArea(CiRect(1, 1, 2, 2));
    ASSERT_TRUE(grid.Resize(2, 30, 20, 0));
    EXPECT_EQ(grid.BytesPerRow(), 60u);
    EXPECT_EQ(grid.Size(), 1200u);
    EXPECT_EQ(grid.ActiveArea(), CiRect(0, 0, 20, 30));
    EXPECT_EQ(grid.LogicalOrigin(), C2iVector(10, 20));

    // Both refusals happen before the shape changes: the first size does not fit in 32 bits, and
    // 39 bytes are too few for a row of 10 units of 4 bytes. The grid stays at 20 rows of 60
    // bytes.
    EXPECT_FALSE(grid.Resize(4, 0x10000, 0x10000, 0));
    EXPECT_EQ(grid.SmResult(), 22);
    EXPECT_FALSE(grid.Resize(4, 10, 10, 39));
    EXPECT_EQ(grid.SmResult(), 16);
    EXPECT_EQ(grid.Size(), 1200u);
    EXPECT_EQ(grid.UnitsPerRow(), 30u);
}

TEST_F(SpoolGrid, SaversPutOriginAndActiveAreaBack)
{
    grid.SetActiveArea(CiRect(1, 2, 3, 4));
    {
        // With true as its last argument the saver also widens the active area to the whole grid
        // for the scope.
        CSgStSaver state(&grid, C2iVector(0, 0), true);
        EXPECT_EQ(grid.LogicalOrigin(), C2iVector(0, 0));
        EXPECT_EQ(grid.ActiveArea(), grid.TotalArea());
        {
            CSgAcSaver narrow(&grid, CiRect(5, 6, 7, 8));
            EXPECT_EQ(grid.ActiveArea(), CiRect(5, 6, 7, 8));
            // An empty area is not applied, so the area set by narrow stays in force. The savers
            // end in reverse order, which lets each one put back what it found.
            CSgAcSaver none(&grid, CiRect(5, 5, 5, 9));
            EXPECT_EQ(grid.ActiveArea(), CiRect(5, 6, 7, 8));
        }
        EXPECT_EQ(grid.ActiveArea(), grid.TotalArea());
    }
    EXPECT_EQ(grid.LogicalOrigin(), C2iVector(10, 20));
    EXPECT_EQ(grid.ActiveArea(), CiRect(1, 2, 3, 4));
    // A null grid is allowed: construction here and destruction at the end of the test must both
    // do nothing.
    CSgStSaver nothing(nullptr, C2iVector(1, 1), true);
    CSgAcSaver nothing2(nullptr, CiRect(1, 1, 2, 2));
}

TEST_F(SpoolGrid, UnitsSurviveAPurgeAndTheNavigatorWalksTheActiveArea)
{
    {
        // Writing through At does not mark the block as changed, so the holder is told with true;
        // the purge below must write the units out, not drop them.
        CHolder holder(&grid, true);
        ASSERT_TRUE(holder.IsHeld());
        // Each value encodes its position: 10020 is row 10, column 20.
        for (uint32_t y = 0; y < 50; ++y)
            for (uint32_t x = 0; x < 100; ++x)
                *grid.At(x, y) = y * 1000 + x;
    }
    // The block may already have lost its memory to recovery, and Purge would then return false,
    // so that state is tested first.
    ASSERT_TRUE(!grid.IsAllocated() || grid.Purge());
    EXPECT_FALSE(grid.IsAllocated());
    grid.SetActiveArea(CiRect(10, 20, 12, 25));
    CSgNavigatorT<uint32_t> nav(&grid);
    ASSERT_TRUE(nav.IsValid());
    EXPECT_EQ(nav.SpoolGrid(), &grid);
    EXPECT_EQ(nav.TotalX(), 5u);
    EXPECT_EQ(nav.TotalY(), 2u);
    EXPECT_EQ(*nav.At(), 10020u);
    // The coordinates count from the corner of the active area: x = 4 and y = 1 from row 10,
    // column 20 lead to row 11, column 24.
    EXPECT_EQ(*nav.AtAbs(4, 1), 11024u);
    // An area passed in replaces the active area, which does not contain this last unit of the
    // grid.
    const CiRect corner(49, 99, 50, 100);
    CSgNavigatorT<uint32_t> last(&grid, &corner);
    ASSERT_TRUE(last.IsValid());
    EXPECT_EQ(*last.At(), 49099u);
}
