/*
 * Exercises the terrain brush: how its stamp is sized and weighted, where a stroke places dabs,
 * and what each behaviour does to the cells. A stamp has to be built after the settings and before
 * painting, and most strokes go through one helper that turns from and to points into the brush's
 * argument order. Expected grids are either worked out by hand or painted with the same brush one
 * dab at a time, which separates dab positions from stamp weights. Two behaviours paint from
 * captured terrain copies instead of a level, and those tests also cover copies that are absent or
 * of another size.
 */
#include "application/terrain/elevation/TerrainBrush.h"

#include "application/terrain/elevation/ElevationResampling.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/application/terrain/TerrainFixture.h"
#include "tests/application/terraineditor/ElevationGrids.h"
#include "tests/application/terraineditor/NoSpoolScope.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

using TerrainBrush = TerrainTest;

// A brush whose centre weight is 65535: a dab takes its centre cell to the target in one go.
void MakeFullStrength(CTerrainBrush& brush, int32_t radius)
{
    // Settings come before BuildStamp, because SetFlow discards a stamp that is already there. A
    // failing ASSERT here returns only from this helper, and the calling test carries on.
    brush.SetFlow(0.6);
    brush.SetHardness(10.0);
    ASSERT_TRUE(brush.BuildStamp(radius));
    ASSERT_EQ(brush.Weight(0, 0), 65535);
}

void Paint(CTerrainBrush& brush, Grid& grid, int32_t n, std::pair<int32_t, int32_t> from,
    std::pair<int32_t, int32_t> to, bool option = false, bool wrap = false)
{
    // Points are given as column then row, while At takes row then column. PaintSegment expects
    // the end of the stroke before its start.
    brush.PaintSegment(grid.data(), n, option, to.first, to.second, from.first, from.second, &wrap);
}

TEST_F(TerrainBrush, StampRadiusFollowsSizeAndGrid)
{
    struct SCase {
        float size;
        int32_t grid;
        int32_t radius;
    };
    // The radius is size x side / 2, held between 1 and half the side: 0.25 x 128 / 2 = 16, 0.02 x
    // 32 / 2 = 0.32 is raised to 1, and 1.5 x 64 / 2 = 48 is cut to 32.
    for (const SCase& c : {SCase {0.25f, 128, 16}, SCase {0.02f, 32, 1}, SCase {0.5f, 256, 64},
             SCase {0.01f, 64, 1}, SCase {1.5f, 64, 32}}) {
        CTerrainBrush brush;
        brush.SetSize(c.size);
        ASSERT_TRUE(brush.PrepareStamp(c.grid)) << c.size;
        EXPECT_EQ(brush.Radius(), c.radius) << c.size << " on " << c.grid;
    }
    CTerrainBrush brush;
    EXPECT_EQ(brush.Radius(), 0);
    EXPECT_EQ(brush.Size(), 0.5f);
    EXPECT_EQ(brush.Flow(), 0.6);
    EXPECT_EQ(brush.Hardness(), 1.0);
    EXPECT_EQ(brush.Level(), 65535);
    EXPECT_EQ(brush.Behavior(), CTerrainBrush::kLevel);
    ASSERT_TRUE(brush.PrepareStamp(64));
    // Changing the flow drops the built stamp, so the radius falls back to 0 until a stamp is
    // prepared again.
    brush.SetFlow(0.5);
    EXPECT_EQ(brush.Radius(), 0);
    // The position is measured from the top: 0.25 leaves 0.75 x 65535 = 49151 after rounding down.
    brush.SetLevelPosition(0.25);
    EXPECT_EQ(brush.Level(), 49151);
}

TEST_F(TerrainBrush, StampWeightsFallToZeroAtTheRim)
{
    struct SCase {
        double flow;
        double hardness;
        uint16_t centre;
    };
    for (const SCase& c :
        {SCase {1.0, 2.0, 32767}, SCase {0.1, 1.0, 1638}, SCase {0.6, 10.0, 65535}, SCase {0.1, 0.1, 655}}) {
        CTerrainBrush brush;
        brush.SetFlow(c.flow);
        brush.SetHardness(c.hardness);
        ASSERT_TRUE(brush.BuildStamp(16));
        EXPECT_EQ(brush.Weight(0, 0), c.centre) << c.flow << ", " << c.hardness;
        // A distance equal to the radius already weighs 0, as do the corners of the stamp's
        // square. Offset (12, 12) lies about 16.97 away and so falls outside too, whereas 15 cells
        // out still has some weight.
        for (const auto& [di, dj] : {std::pair {0, 16}, std::pair {16, 0}, std::pair {0, -16},
                 std::pair {-16, 0}, std::pair {16, 16}, std::pair {-16, 12}, std::pair {12, 12}})
            EXPECT_EQ(brush.Weight(di, dj), 0) << di << ", " << dj;
        EXPECT_GT(brush.Weight(0, 15), 0);
        EXPECT_GE(brush.Weight(0, 4), brush.Weight(0, 8));
    }

    // One dab of weight 32767 halves the way to the target, rounding down; full weight reaches a lower
    // target exactly and stops one short of a higher one.
    struct SDab {
        double flow;
        double hardness;
        uint16_t centre;
        int32_t level;
        uint16_t after;
    };
    // The results match old + ((level - old) x weight >> 16), where the shift rounds down. From
    // 1000 up to 30000 the step is 28999.56, cut to 28999; going down from 30000 to 1000 it is
    // -28999.56, which becomes -29000 and lands exactly.
    for (const SDab& d : {SDab {1.0, 2.0, 1000, 0, 500}, SDab {0.6, 10.0, 30000, 1000, 1000},
             SDab {0.6, 10.0, 1000, 30000, 29999}, SDab {0.1, 1.0, 0, 65535, 1637}}) {
        CTerrainBrush brush;
        brush.SetFlow(d.flow);
        brush.SetHardness(d.hardness);
        brush.SetLevel(d.level);
        ASSERT_TRUE(brush.BuildStamp(4));
        Grid grid = FlatGrid(16, d.centre);
        Paint(brush, grid, 16, {8, 8}, {8, 8});
        EXPECT_EQ(At(grid, 16, 8, 8), d.after) << d.centre << " to " << d.level;
        // Column 12 is 4 cells from the centre, right on the rim of radius 4, and row 3 is 5 cells
        // away, so neither may move.
        EXPECT_EQ(At(grid, 16, 8, 12), d.centre);
        EXPECT_EQ(At(grid, 16, 3, 8), d.centre);
    }
}

// The grid after one-cell segments at each centre in turn, on a grid of value 0 painted up to 65535.
Grid Dabs(CTerrainBrush& brush, int32_t n, const std::vector<std::pair<int32_t, int32_t>>& centres)
{
    // Because the expected grid comes from the same brush, its weights cancel out in a comparison
    // and only the positions and number of dabs are tested.
    Grid grid = FlatGrid(n, 0);
    for (const auto& c : centres)
        Paint(brush, grid, n, c, c);
    return grid;
}

TEST_F(TerrainBrush, SegmentsPlaceDabsAlongTheFixedPointLine)
{
    CTerrainBrush brush;
    brush.SetFlow(0.4);
    // With radius 1 the dabs are one cell apart, so each step along the longer axis must show up
    // in the lists below.
    ASSERT_TRUE(brush.BuildStamp(1));
    struct SCase {
        std::pair<int32_t, int32_t> from;
        std::pair<int32_t, int32_t> to;
        std::vector<std::pair<int32_t, int32_t>> dabs;
    };
    // The line climbs 0.3 a column: at x = 4 it is at 1.2, rounded up to 2, and at x = 7 at 2.1,
    // rounded up to 3.
    const std::vector<std::pair<int32_t, int32_t>> xMajor
        = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 2}, {7, 3}, {8, 3}, {9, 3}};
    // Here x changes by 0.3 a row: at y = 9 it is 4.7, rounded down to 4, and at y = 6 it is 3.8,
    // giving 3.
    const std::vector<std::pair<int32_t, int32_t>> yMajor
        = {{5, 10}, {4, 9}, {4, 8}, {4, 7}, {3, 6}, {3, 5}, {3, 4}, {2, 3}, {2, 2}, {2, 1}};
    // Each line is drawn in both directions and must give the same dabs, so which end is left out
    // does not depend on how the stroke was dragged.
    const SCase cases[] = {
        // x major from the lower x, y rounded up; the far end is left out.
        {{0, 0}, {10, 3}, xMajor},
        {{10, 3}, {0, 0}, xMajor},
        // y major from the higher y down, x rounded down.
        {{2, 0}, {5, 10}, yMajor},
        {{5, 10}, {2, 0}, yMajor},
    };
    for (const SCase& c : cases) {
        Grid grid = FlatGrid(32, 0);
        Paint(brush, grid, 32, c.from, c.to);
        EXPECT_EQ(grid, Dabs(brush, 32, c.dabs)) << c.from.first << ", " << c.from.second;
    }

    // r = 16: a dab every 3 cells.
    CTerrainBrush wide;
    wide.SetSize(0.25f);
    ASSERT_TRUE(wide.PrepareStamp(128));
    Grid grid = FlatGrid(128, 0);
    Paint(wide, grid, 128, {10, 40}, {40, 40});
    std::vector<std::pair<int32_t, int32_t>> every3;
    // Ten centres from 10 to 37; the end at 40 gets no dab.
    for (int32_t x = 10; x < 40; x += 3)
        every3.emplace_back(x, 40);
    EXPECT_EQ(grid, Dabs(wide, 128, every3));

    // A stroke that starts with its stamp wholly off the grid paints nothing more.
    Grid off = FlatGrid(32, 0);
    Paint(brush, off, 32, {-10, 5}, {20, 5});
    EXPECT_EQ(off, FlatGrid(32, 0));
}

TEST_F(TerrainBrush, LevelBehavioursMoveOnlyTheirWay)
{
    const Grid start = RandomGrid(32, 7);
    struct SCase {
        int32_t behavior;
        bool option;
        int32_t sign; // -1: never raises, +1: never lowers
    };
    // Option swaps the two directions, so lowering with Option raises and raising with Option
    // lowers.
    for (const SCase& c : {SCase {CTerrainBrush::kLower, false, -1}, SCase {CTerrainBrush::kRaise, false, 1},
             SCase {CTerrainBrush::kLower, true, 1}, SCase {CTerrainBrush::kRaise, true, -1}}) {
        CTerrainBrush brush;
        MakeFullStrength(brush, 12);
        brush.SetBehavior(c.behavior);
        brush.SetLevel(32768);
        Grid grid = start;
        Paint(brush, grid, 32, {4, 4}, {28, 27}, c.option);
        int32_t moved = 0;
        for (size_t i = 0; i < grid.size(); ++i) {
            const int32_t change = int32_t(grid[i]) - start[i];
            // Multiplying by the sign lets one check serve both directions: a forbidden move turns
            // out negative.
            ASSERT_GE(change * c.sign, 0) << i;
            if (change != 0)
                ++moved;
            // Never past the level.
            if (start[i] > 32768) {
                ASSERT_GE(grid[i], 32768) << i;
            } else {
                ASSERT_LE(grid[i], 32768) << i;
            }
        }
        // Without this, a brush that painted nothing would pass all the checks above.
        EXPECT_GT(moved, 100) << c.behavior << (c.option ? " with Option" : "");
    }

    // Level 65535 with Option held paints towards 0.
    CTerrainBrush brush;
    MakeFullStrength(brush, 3);
    Grid grid = FlatGrid(16, 40000);
    // Option mirrors the level, 65535 - 65535 = 0. At full weight a lower target is reached
    // exactly, while painting up to 65535 afterwards stops at 65534.
    Paint(brush, grid, 16, {8, 8}, {8, 8}, true);
    EXPECT_EQ(At(grid, 16, 8, 8), 0);
    for (const uint16_t v : grid)
        ASSERT_LE(v, 40000);
    Paint(brush, grid, 16, {3, 3}, {3, 3}, false);
    EXPECT_EQ(At(grid, 16, 3, 3), 65534);

    // Erosion is not painted by the brush.
    brush.SetBehavior(CTerrainBrush::kErode);
    Grid eroded = FlatGrid(16, 40000);
    Paint(brush, eroded, 16, {2, 2}, {12, 12});
    EXPECT_EQ(eroded, FlatGrid(16, 40000));
}

TEST_F(TerrainBrush, WrapAroundPaintsAllFourCorners)
{
    CTerrainBrush brush;
    MakeFullStrength(brush, 2);
    for (const bool wrap : {false, true}) {
        Grid grid = FlatGrid(16, 0);
        // The dab sits on the corner cell, so three quarters of its stamp reach beyond the grid.
        // Without wrapping that part is cut off and the other three corners stay 0.
        Paint(brush, grid, 16, {0, 0}, {0, 0}, false, wrap);
        EXPECT_EQ(At(grid, 16, 0, 0), 65534);
        EXPECT_GT(At(grid, 16, 1, 1), 0);
        for (const auto& [r, c] : {std::pair {15, 15}, std::pair {0, 15}, std::pair {15, 0}})
            EXPECT_EQ(At(grid, 16, r, c) > 0, wrap) << r << ", " << c << (wrap ? " wrapped" : "");
        // The wrapped cells are the stamp's: one cell left of column 0 is column 15.
        if (wrap) {
            // The stamp is symmetric, so offsets -1 and +1 carry the same weight and the wrapped
            // cell must equal its mirror image next to the centre.
            EXPECT_EQ(At(grid, 16, 0, 15), At(grid, 16, 0, 1));
            EXPECT_EQ(At(grid, 16, 15, 15), At(grid, 16, 1, 1));
        }
    }
}

TEST_F(TerrainBrush, EffectBehavioursPaintTheCapturedCopies)
{
    auto before = MakeTerrain(32, false, [](int32_t c, int32_t r) { return uint16_t(1000 + c + r); });
    auto result = MakeTerrain(32, false, [](int32_t c, int32_t r) { return uint16_t(50000 + c * r); });
    CTerrainBrush brush;
    MakeFullStrength(brush, 3);
    brush.SetBehavior(CTerrainBrush::kPaintIn);

    // Nothing has been captured: nothing to paint.
    Grid grid = FlatGrid(32, 20000);
    // Both painting behaviours are tried before any capture and must leave the grid alone.
    Paint(brush, grid, 32, {5, 5}, {20, 9});
    brush.SetBehavior(CTerrainBrush::kPaintOut);
    Paint(brush, grid, 32, {5, 5}, {20, 9});
    EXPECT_EQ(grid, FlatGrid(32, 20000));

    ASSERT_EQ(brush.CaptureBefore(before.get()), kErrNone);
    ASSERT_EQ(brush.CaptureResult(result.get()), kErrNone);
    EXPECT_EQ(brush.BeforeCopySize(), 32);
    brush.SetBehavior(CTerrainBrush::kPaintIn);
    Paint(brush, grid, 32, {10, 12}, {10, 12});
    // Painting in pulls towards the result copy: column 10, row 12 holds 50120 there, and an
    // upward dab from 20000 stops one short.
    EXPECT_EQ(At(grid, 32, 12, 10), 50000 + 10 * 12 - 1);
    Paint(brush, grid, 32, {20, 20}, {20, 20}, true);
    // With Option the same behaviour pulls towards the before copy instead. Its 1040 lies below
    // 20000, so it is reached exactly.
    EXPECT_EQ(At(grid, 32, 20, 20), 1000 + 20 + 20);
    EXPECT_EQ(At(grid, 32, 0, 0), 20000);

    // The two refusals carry different codes, and after them no result copy is left. The before
    // copy is independent and stays.
    EXPECT_EQ(brush.CaptureResult(nullptr), kErrGeneric);
    C3dHeightField empty;
    EXPECT_EQ(brush.CaptureResult(&empty), kErrMemory);
    EXPECT_FALSE(brush.HasResultCopy());
    EXPECT_TRUE(brush.HasBeforeCopy());
}

TEST_F(TerrainBrush, CopiesOfAnotherSizeAreResampledFirstOrNotAtAll)
{
    const auto slope = [](int32_t c, int32_t r) { return uint16_t(c * 900 + r * 100); };
    auto before = MakeTerrain(64, false, [](int32_t, int32_t) { return uint16_t(7); });
    auto result = MakeTerrain(64, false, slope);
    CTerrainBrush brush;
    MakeFullStrength(brush, 4);
    brush.SetBehavior(CTerrainBrush::kPaintIn);
    ASSERT_EQ(brush.CaptureBefore(before.get()), kErrNone);
    ASSERT_EQ(brush.CaptureResult(result.get()), kErrNone);

    // Without a spool system the resampled copies cannot be made: nothing is painted and both copies
    // keep their size.
    Grid grid = FlatGrid(128, 0);
    {
        // The scope ends before the next stroke, so the same brush and grid can then show that the
        // resampling succeeds once the spool system is back.
        CNoSpoolScope noSpool;
        Paint(brush, grid, 128, {30, 50}, {90, 70});
        EXPECT_EQ(brush.ResizeCopies(128), kErrMemory);
    }
    EXPECT_EQ(grid, FlatGrid(128, 0));
    EXPECT_EQ(brush.BeforeCopySize(), 64);
    EXPECT_EQ(brush.ResultCopySize(), 64);

    // Copies and grid are matched cell by cell, so the stroke first brings both copies to side
    // 128.
    Paint(brush, grid, 128, {30, 50}, {30, 50});
    EXPECT_EQ(brush.BeforeCopySize(), 128);
    EXPECT_EQ(brush.ResultCopySize(), 128);
    // GridOf passes the row first while slope takes the column first, hence the swap.
    const Grid source = GridOf(64, [&](int32_t r, int32_t c) { return slope(c, r); });
    Grid resampled(Cells(128));
    ResampleElevations(source.data(), resampled.data(), 64, 128);
    EXPECT_EQ(At(grid, 128, 50, 30), At(resampled, 128, 50, 30) - 1);
    // Cell (50, 30) of the large grid corresponds to (25, 15) of the small one. Their values must
    // differ, or the check above could not tell resampling from plain copying of cells.
    EXPECT_NE(At(resampled, 128, 50, 30), At(source, 64, 25, 15));
}

TEST_F(TerrainBrush, ShowBehaviorTellsOnlyChanges)
{
    CTerrainBrush brush;
    std::vector<int32_t> icons;
    std::vector<double> levels;
    brush.SetShowProcs(
        [&](int32_t image) { icons.push_back(image); }, [&](double p) { levels.push_back(p); });

    // Level is already the default behaviour, so setting it again must not call either procedure.
    brush.SetBehavior(CTerrainBrush::kLevel);
    EXPECT_TRUE(icons.empty());
    EXPECT_TRUE(levels.empty());
    brush.SetLevelPosition(0.25);
    brush.ShowBehavior(false);
    brush.ShowBehavior(false);
    EXPECT_EQ(levels, std::vector<double>({0.25}));
    brush.ShowBehavior(true);
    // With Option held the shown position is mirrored, 1 - 0.25 = 0.75. The repeated call adds
    // nothing to the list.
    EXPECT_EQ(brush.ShownLevel(), 0.75);
    brush.ShowBehavior(true);
    EXPECT_EQ(levels, std::vector<double>({0.25, 0.75}));
    EXPECT_TRUE(icons.empty());

    brush.SetBehavior(CTerrainBrush::kLower);
    brush.ShowBehavior(true);
    brush.ShowBehavior(true);
    // Lowering reports image 4 as soon as it is set and 5 once Option is held. The level returns
    // to 0.25 and is not mirrored here, since for this behaviour Option changes the image instead.
    EXPECT_EQ(icons, std::vector<int32_t>({4, 5}));
    EXPECT_EQ(levels, std::vector<double>({0.25, 0.75, 0.25}));

    // Erosion keeps the level shown.
    brush.SetLevelPosition(0.5);
    // The new position 0.5 has not been shown yet, and switching to erosion must not bring it out:
    // the image changes to 3 while the shown level stays at 0.25.
    brush.SetBehavior(CTerrainBrush::kErode);
    EXPECT_EQ(icons, std::vector<int32_t>({4, 5, 3}));
    EXPECT_EQ(brush.ShownLevel(), 0.25);
    EXPECT_EQ(levels.size(), 3u);
}

} // namespace
