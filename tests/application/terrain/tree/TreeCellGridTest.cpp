/*
 * Builds grids of 20 by 20 by 20 cells from part boxes and reads back which part indices each cell
 * holds, in what order and how many. Two further tests cover the box arithmetic on its own:
 * padding the box of one part, and growing common bounds over several parts.
 */
#include "application/terrain/tree/TreeCellGrid.h"
#include "application/terrain/tree/OptimizerTinyObject.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Writes the corners straight into the fields, without SetPaddedBox, so that no margin pushes a
// box into a neighbouring cell.
SOptimizerTinyObject Part(const C3dVector& min, const C3dVector& max)
{
    SOptimizerTinyObject part;
    part.m_BoxMin = min;
    part.m_BoxMax = max;
    return part;
}

// Copies the cell's indices for comparison; an empty cell has null items and a count of 0, which
// gives an empty vector.
std::vector<int32_t> Items(const CTreeCellGrid& grid, int32_t x, int32_t y, int32_t z)
{
    const CTreeCellGrid::SCell& cell = grid.Cell(x, y, z);
    return std::vector<int32_t>(cell.items, cell.items + cell.m_Count);
}

} // namespace

TEST(TreeCellGrid, WithoutPartsEveryCellIsEmptyAndTheCellSizeIsZero)
{
    CTreeCellGrid grid;
    ASSERT_TRUE(grid.Build(nullptr, 0, C3dVector {}, C3dVector {}));
    ASSERT_TRUE(grid.HasCells());
    EXPECT_EQ(grid.CountX(), 20);
    EXPECT_EQ(grid.CountY(), 20);
    EXPECT_EQ(grid.CountZ(), 20);
    for (int32_t z = 0; z < 20; ++z)
        for (int32_t y = 0; y < 20; ++y)
            for (int32_t x = 0; x < 20; ++x) {
                EXPECT_EQ(grid.Cell(x, y, z).m_Count, 0u);
                EXPECT_EQ(grid.Cell(x, y, z).items, nullptr);
            }
    EXPECT_EQ(grid.CellSize(), (C3dVector {0, 0, 0}));
}

TEST(TreeCellGrid, PartsLandInTheCellsTheirBoxesReachInIndexOrder)
{
    // Bounds [0, 20]^3: one cell per unit. Part 0 fills the whole box, part 1 touches the maximum
    // corner, part 2 spans cells 3..5 along x only.
    const std::vector<SOptimizerTinyObject> parts = {
        Part({0, 0, 0}, {20, 20, 20}),
        Part({19.5, 19.5, 19.5}, {20, 20, 20}),
        Part({3.5, 0.2, 0.2}, {5.5, 0.8, 0.8}),
    };
    CTreeCellGrid grid;
    ASSERT_TRUE(grid.Build(parts.data(), uint32_t(parts.size()), {0, 0, 0}, {20, 20, 20}));
    EXPECT_EQ(grid.CellSize(), (C3dVector {1, 1, 1}));
    // The maximum corner at 20 would give cell 20, one past the end, so it has to count towards
    // the last cell, 19.
    EXPECT_EQ(Items(grid, 19, 19, 19), (std::vector<int32_t> {0, 1}));
    EXPECT_EQ(Items(grid, 18, 19, 19), (std::vector<int32_t> {0}));
    // With cells of size 1, x from 3.5 to 5.5 reaches cells 3, 4 and 5. Part 0 comes first because
    // items keep the order of the part indices.
    for (int32_t x = 3; x <= 5; ++x)
        EXPECT_EQ(Items(grid, x, 0, 0), (std::vector<int32_t> {0, 2})) << x;
    EXPECT_EQ(Items(grid, 2, 0, 0), (std::vector<int32_t> {0}));
    EXPECT_EQ(Items(grid, 6, 0, 0), (std::vector<int32_t> {0}));
}

TEST(TreeCellGrid, CellsCountBeyondSixteenBits)
{
    // 70000 is above 65535; a 16-bit count would wrap to 4464.
    const std::vector<SOptimizerTinyObject> parts(70000, Part({0.1, 0.1, 0.1}, {0.2, 0.2, 0.2}));
    CTreeCellGrid grid;
    ASSERT_TRUE(grid.Build(parts.data(), uint32_t(parts.size()), {0, 0, 0}, {20, 20, 20}));
    const CTreeCellGrid::SCell& cell = grid.Cell(0, 0, 0);
    ASSERT_EQ(cell.m_Count, 70000u);
    EXPECT_EQ(cell.items[0], 0);
    EXPECT_EQ(cell.items[69999], 69999);
    // Free gives up the cells, so the reference taken above must not be used after it.
    grid.Free();
    EXPECT_FALSE(grid.HasCells());
    EXPECT_EQ(grid.CountX(), 0);
}

TEST(TreeCellGrid, PaddedBoxesGrowByOnePercentOrByAMinimumOnFlatAxes)
{
    struct SCase {
        double lo;
        double hi;
        double margin;
    };
    // The margin is 1 % of the extent, so 0..2 gives 0.02. Extents of 0 and 5e-11 count as flat
    // and get a fixed 1e-7, while 2e-10 already gets its own 1 %, 2e-12. The fixed margin is
    // therefore no lower limit for the others.
    const SCase cases[]
        = {{0, 2, 0.02}, {-1, 3, 0.04}, {5, 5, 1e-7}, {1, 1 + 5e-11, 1e-7}, {0, 2e-10, 2e-12}};
    for (const SCase& c : cases) {
        SOptimizerTinyObject part;
        part.SetPaddedBox(C3dBox {{c.lo, 0, 0}, {c.hi, 1, 1}});
        EXPECT_DOUBLE_EQ(part.m_BoxMin.x, c.lo - c.margin) << c.lo << ".." << c.hi;
        EXPECT_DOUBLE_EQ(part.m_BoxMax.x, c.hi + c.margin) << c.lo << ".." << c.hi;
        // Axes are padded independently: y and z always span 0..1 here and get 0.01 whatever x
        // does.
        EXPECT_DOUBLE_EQ(part.m_BoxMin.y, -0.01);
        EXPECT_DOUBLE_EQ(part.m_BoxMax.z, 1.01);
    }
}

TEST(TreeCellGrid, BoundsGrowOverEveryPart)
{
    C3dVector min;
    C3dVector max;
    // Passing true makes the first box replace the bounds, so what min and max held before does
    // not count.
    GrowTreeBounds(min, max, Part({1, 2, 3}, {4, 5, 6}), true);
    EXPECT_EQ(min, (C3dVector {1, 2, 3}));
    // Each component is merged on its own: the minimum takes x and z from this part but keeps y =
    // 2 from the first.
    GrowTreeBounds(min, max, Part({0, 3, 2}, {5, 4, 7}), false);
    EXPECT_EQ(min, (C3dVector {0, 2, 2}));
    EXPECT_EQ(max, (C3dVector {5, 5, 7}));
}
