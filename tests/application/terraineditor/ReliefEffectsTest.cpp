/*
 * Checks the terrain relief generators at two levels: grid functions working on raw square arrays,
 * and whole effects working on a height field. The grid tests use small hand-computed inputs and
 * compare the generator's state with Advanced(seed, draws), so the number of random draws is part
 * of the tested behaviour, not just the resulting cells. The effect tests then build on those
 * functions: two of them rerun or count the grid passes an effect should consist of and compare
 * results. The remaining ones cover memory failure, repeatability from equal seeds and small
 * sides. Since draw counts and draw order are pinned, an extra or missing Next() call in a
 * generator breaks tests even when the terrain looks right.
 */
#include "application/terraineditor/ReliefEffects.h"

#include "application/terrain/elevation/ElevationFilters.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/application/terrain/TerrainFixture.h"
#include "tests/application/terraineditor/ElevationGrids.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using ReliefEffects = TerrainTest;

// Takes column before row, the reverse of the GridOf lambdas below. The wave stays within 11000 to
// 29000 and the row term adds 90 a row, at most 22950 on 256 rows, so the sum stays below 65535
// and the cast does not wrap.
uint16_t Hilly(int32_t c, int32_t r)
{
    return uint16_t(20000 + 9000 * std::sin(c * 0.31) * std::cos(r * 0.17) + r * 90);
}

TEST(ReliefGrids, SpikeSeedsSitOnTheLatticeWithHalfHeightArms)
{
    // The 9s must be gone after the first call, which shows that the function writes every cell,
    // zeros included. A 3 x 3 grid has a single lattice point at its centre, so the whole result
    // follows from one peak: 65535 gives arms of 32767, 63487 gives arms of 31743.
    Grid small = FlatGrid(3, 9);
    bool spiked = false;
    // One generator runs through all 40 trials. Seeding it anew in each trial would repeat the
    // same draw and test a single outcome.
    CRand15 stream(1);
    for (int32_t trial = 0; trial < 40; ++trial) {
        ScatterSpikeSeeds(small.data(), 3, stream);
        const uint16_t peak = At(small, 3, 1, 1);
        EXPECT_TRUE(peak == 0 || peak == 65535 || peak == 63487);
        EXPECT_EQ(small,
            (Grid {0, uint16_t(peak / 2), 0, uint16_t(peak / 2), peak, uint16_t(peak / 2), 0,
                uint16_t(peak / 2), 0}));
        spiked = spiked || peak != 0;
    }
    EXPECT_TRUE(spiked);

    const int32_t n = 32;
    Grid seeds = FlatGrid(n, 9);
    CRand15 rng(6);
    ScatterSpikeSeeds(seeds.data(), n, rng);
    // floor(32 / 3) rows of 10 points each (columns 1, 4, ..., 28), one draw each.
    EXPECT_EQ(rng.state, Advanced(6, 10 * 10).state);
    for (int32_t r = 0; r < n; ++r)
        for (int32_t c = 0; c < n; ++c) {
            const uint16_t v = At(seeds, n, r, c);
            if (v == 65535 || v == 63487) {
                // Full-height values may sit only on the lattice rows 1, 4, 7 and so on. The
                // half-height values are not tied to a row here, because the arms reach into the
                // rows above and below.
                EXPECT_EQ(r % 3, 1) << r << ", " << c;
            }
            EXPECT_TRUE(v == 0 || v == 65535 || v == 63487 || v == 32767 || v == 31743) << v;
        }
}

TEST(ReliefGrids, SpikesGrowOnlyOnFlatGround)
{
    const int32_t n = 16;
    Grid seeds = FlatGrid(n, 0);
    // The four seeds are the two peak heights and their halves. The expected rises equal seed x
    // 16384 / 65535 rounded down: 65535 gives the full 16384, while 63487 gives 15871.99 and so
    // 15871.
    seeds[size_t(5 * n + 5)] = 65535;
    seeds[size_t(5 * n + 6)] = 63487;
    seeds[size_t(5 * n + 7)] = 32767;
    seeds[size_t(5 * n + 8)] = 31743;
    seeds[size_t((n - 1) * n + 3)] = 65535; // the last row is left alone
    Grid flat = FlatGrid(n, 1000);
    AddSpikesOnFlats(flat.data(), seeds.data(), n, 16384);
    EXPECT_EQ(At(flat, n, 5, 5), 1000 + 16384);
    EXPECT_EQ(At(flat, n, 5, 6), 1000 + 15871);
    EXPECT_EQ(At(flat, n, 5, 7), 1000 + 8191);
    EXPECT_EQ(At(flat, n, 5, 8), 1000 + 7935);
    EXPECT_EQ(At(flat, n, n - 1, 3), 1000);

    // An even slope of 1024 a row is never flat enough.
    const Grid steep = GridOf(n, [](int32_t r, int32_t c) { return uint16_t(r * 1024 + c); });
    Grid grid = steep;
    // Every seed is at full height here, so an unchanged grid can only mean that the slope test
    // held each cell back.
    AddSpikesOnFlats(grid.data(), FlatGrid(n, 65535).data(), n, 16384);
    EXPECT_EQ(grid, steep);
}

TEST(ReliefGrids, DilationLowersFlatGroundBy12AndKeepsTheBorder)
{
    const int32_t n = 16;
    struct Row {
        uint16_t level;
        uint16_t inner;
    };
    // The levels surround the drop of 12: 1000 gives 988, 13 gives 1, and both 12 and 10 end at 0.
    // A plain unsigned subtraction would turn 10 into 65534.
    for (const Row& row : {Row {1000, 988}, Row {10, 0}, Row {12, 0}, Row {13, 1}}) {
        const Grid source = FlatGrid(n, row.level);
        // 555 differs from every expected inner value, so a border cell that was written by
        // mistake shows up.
        Grid destination = FlatGrid(n, 555);
        CRand15 rng(2);
        RandomDilateElevations(source.data(), destination.data(), n, rng);
        for (int32_t r = 0; r < n; ++r)
            for (int32_t c = 0; c < n; ++c) {
                const bool border = r == 0 || c == 0 || r == n - 1 || c == n - 1;
                ASSERT_EQ(At(destination, n, r, c), border ? 555 : row.inner) << row.level;
            }
        // One draw for each inner cell, 14 x 14 = 196 on this grid. The draw totals of the
        // subplateau test further down rest on this count.
        EXPECT_EQ(rng.state, Advanced(2, Cells(n - 2)).state);
    }
    // A lone peak spreads only into the 2 x 2 blocks that hold it.
    Grid peak = FlatGrid(n, 0);
    // Only cells at most one row and one column from (8, 8) can pick a block containing the peak,
    // so everything farther away has to stay 0. The peak cell itself lies in each block it can
    // pick, which makes 4988 certain whatever is drawn.
    peak[size_t(8 * n + 8)] = 5000;
    Grid spread = FlatGrid(n, 0);
    RandomDilateElevations(peak.data(), spread.data(), n);
    for (int32_t r = 0; r < n; ++r)
        for (int32_t c = 0; c < n; ++c)
            if (std::abs(r - 8) > 1 || std::abs(c - 8) > 1) {
                ASSERT_EQ(At(spread, n, r, c), 0);
            }
    EXPECT_EQ(At(spread, n, 8, 8), 5000 - 12);
}

TEST(ReliefGrids, MaskZeroesFallingColumnsWhateverTheThreshold)
{
    const int32_t n = 16;
    // Falls from 60000 to 45000 over the 16 columns, so it does not wrap and every step to the
    // right goes down.
    const Grid falling = GridOf(n, [](int32_t, int32_t c) { return uint16_t(60000 - 1000 * c); });
    for (const int32_t t : {0, 100, 1 << 30}) {
        Grid destination = FlatGrid(n, 77);
        MaskSteepElevations(falling.data(), destination.data(), n, t);
        for (int32_t r = 0; r < n; ++r) {
            // The marker 77 survives in the first and last column of each row, while the inner
            // columns are zeroed in the top and bottom rows too.
            EXPECT_EQ(At(destination, n, r, 0), 77);
            EXPECT_EQ(At(destination, n, r, n - 1), 77);
            for (int32_t c = 1; c < n - 1; ++c)
                ASSERT_EQ(At(destination, n, r, c), 0);
        }
    }
    // Rising by at most t keeps the source; steeper rises down the rows are zeroed.
    const Grid rising = GridOf(n, [](int32_t r, int32_t c) { return uint16_t(r * 100 + c * 10); });
    // A row adds 100 and a column 10, set against a threshold of 150. Row 0 has no row above it
    // and keeps its source value, while row 5 is zeroed. Column 0 is written this time, so callers
    // cannot count on the edge columns keeping their old contents.
    Grid destination = FlatGrid(n, 77);
    MaskSteepElevations(rising.data(), destination.data(), n, 150);
    EXPECT_EQ(At(destination, n, 0, 5), At(rising, n, 0, 5));
    EXPECT_EQ(At(destination, n, 5, 5), 0);
    EXPECT_EQ(At(destination, n, 5, 0), 0);
}

TEST(ReliefGrids, LerpAndMaxAreCellByCell)
{
    const Grid p {1000, 1000, 60000, 0};
    Grid q {2000, 0, 0, 65535};
    // The weight is a percentage of the second grid, and the result replaces that second grid:
    // 1000 x 60% + 2000 x 40% = 1400, and 65535 x 40% = 26214.
    LerpElevations(p.data(), q.data(), 2, 40);
    EXPECT_EQ(q, (Grid {1400, 600, 36000, 26214}));

    Grid a {1000, 1000, 60000, 3};
    const Grid b {400, 600, 10, 65535};
    // Only the first grid is scaled, and it also receives the result. In the first cell 1000 x 0.5
    // = 500 beats 400; in the second the same 500 loses to 600.
    MaxOfScaledElevations(a.data(), b.data(), 2, 0.5);
    EXPECT_EQ(a, (Grid {500, 600, 30000, 65535}));
}

TEST(ReliefGrids, SawtoothRampsStayWithinAQuarterOfThePeriod)
{
    const int32_t n = 32;
    Grid grid = FlatGrid(n, 32768);
    CRand15 rng(12);
    AddSawtoothRamp(grid.data(), n, 32767, 3000, 200, rng);
    // A single draw serves the whole grid, whatever its side, because it sets one phase shared by
    // all cells.
    EXPECT_EQ(rng.state, Advanced(12, 1).state);
    const auto [lowest, highest] = std::minmax_element(grid.begin(), grid.end());
    // The offset is (v - 16383) >> 1 with v from 0 to 32766. The lowest is -16383 >> 1 = -8192,
    // since the shift rounds down, and the highest is 16383 >> 1 = 8191. That is why the two
    // bounds differ by one.
    EXPECT_GE(*lowest, 32768 - 8192);
    EXPECT_LE(*highest, 32768 + 8191);
    EXPECT_LT(*lowest, *highest);
    // A phase of 0 is exact: every cell of row 0 at column c adds ((3000 c / 32) mod P - P / 2) >> 1.
    Grid exact = FlatGrid(n, 32768);
    CRand15 zero(0);
    // Peeks with a copy and advances the real generator until its next draw would be 0. The loop
    // leaves that 0 undrawn, so the ramp call below takes it as its phase.
    while (CRand15(zero).Next() != 0)
        static_cast<void>(zero.Next());
    AddSawtoothRamp(exact.data(), n, 32767, 3000, 200, zero);
    // 3000 x 7 / 32 is 656 in whole numbers; 656 - 16383 = -15727, halved and rounded down to
    // -7864, so the cell ends at 24904.
    EXPECT_EQ(At(exact, n, 0, 7), 32768 + (((3000 * 7 / 32) % 32767 - 16383) >> 1));

    const Grid before = grid;
    // A period of 0 must leave the grid as it is, since a remainder by 0 would be undefined.
    AddSawtoothRamp(grid.data(), n, 0, 3000, 200, rng);
    EXPECT_EQ(grid, before);
}

TEST(ReliefGrids, HeightNoiseOnlyRaisesAndSparesTheBottom)
{
    const int32_t n = 32;
    Grid grid = RandomGrid(n, 31);
    // Two cells are pinned to the lowest values because the general bound below would still let a
    // 1 rise to 2.
    grid[0] = 0;
    grid[1] = 1;
    const Grid before = grid;
    AddHeightNoise(grid.data(), n, 80);
    EXPECT_EQ(grid[0], 0);
    EXPECT_EQ(grid[1], 1);
    for (size_t i = 0; i < grid.size(); ++i) {
        ASSERT_GE(grid[i], before[i]);
        // The allowed rise grows with the height: a cell of 32768 may gain 320 + 1, one of 65535
        // at most 641. The check above this one also catches a high cell wrapping round to a small
        // value.
        ASSERT_LE(grid[i] - before[i], before[i] * 80 * 8 / 65535 + 1);
    }
    EXPECT_NE(grid, before);
}

TEST(ReliefGrids, SlopesSumFourDifferencesAndNoiseFollowsThem)
{
    const int32_t n = 8;
    const Grid ramp = GridOf(n, [](int32_t r, int32_t c) { return uint16_t(r * 100 + c * 10); });
    Grid slopes(Cells(n));
    ComputeSlopeMagnitude(ramp.data(), slopes.data(), n);
    // The four terms are the differences between opposite neighbours: left and right 20, above and
    // below 200, and the two diagonals 220 and 180. In the corner, neighbours outside the grid are
    // replaced by the nearest edge cells, which halves each difference.
    EXPECT_EQ(At(slopes, n, 3, 3), 20 + 200 + 220 + 180);
    EXPECT_EQ(At(slopes, n, 0, 0), 10 + 100 + 110 + 90);
    // Rows alternate between 0 and 65535, so the two neighbours on opposite sides of a cell are
    // equal and every difference is 0. The cell's own height takes no part in the sum.
    const Grid cliff = GridOf(n, [](int32_t r, int32_t) { return uint16_t(r % 2 ? 65535 : 0); });
    ComputeSlopeMagnitude(cliff.data(), slopes.data(), n);
    EXPECT_EQ(At(slopes, n, 3, 3), 0);
    // A step between the columns 3 and 4 sums to three times 65535, kept at 65535.
    const Grid step = GridOf(n, [](int32_t, int32_t c) { return uint16_t(c < 4 ? 65535 : 0); });
    ComputeSlopeMagnitude(step.data(), slopes.data(), n);
    EXPECT_EQ(At(slopes, n, 3, 3), 65535);

    // No slope, no noise; a slope of b moves a cell by at most about b / 16.
    Grid flat = FlatGrid(n, 30000);
    // The zero-slope call comes first and must leave 30000 everywhere, because the next call
    // starts from the same grid.
    AddSlopeNoise(flat.data(), FlatGrid(n, 0).data(), n, 128);
    EXPECT_EQ(flat, FlatGrid(n, 30000));
    AddSlopeNoise(flat.data(), FlatGrid(n, 8000).data(), n, 128);
    // 8000 / 16 = 500, plus one for rounding.
    for (const uint16_t v : flat)
        ASSERT_LE(std::abs(int32_t(v) - 30000), 501);
    EXPECT_NE(flat, FlatGrid(n, 30000));
}

TEST(ReliefGrids, MoundSeedsAreClustersOnTheLattice)
{
    const int32_t n = 32;
    Grid seeds = FlatGrid(n, 9);
    CRand15 rng(14);
    ScatterMoundSeeds(seeds.data(), n, rng);
    // floor(30 / 3) rows of the columns 5, 8, ..., 29: 9 points each.
    EXPECT_EQ(rng.state, Advanced(14, 10 * 9).state);
    int32_t seeded = 0;
    for (const uint16_t v : seeds) {
        // A seed is nonzero and lies within 512 of one end of the 16-bit range; nothing falls in
        // between.
        ASSERT_TRUE(v == 0 || v > 65535 - 512 || (v >= 1 && v <= 512)) << v;
        seeded += v != 0;
    }
    EXPECT_GT(seeded, 0);
    Grid tiny = FlatGrid(4, 9);
    // On a side of 4 there are floor(2 / 3) = 0 lattice rows, so no seed is placed, yet the old 9s
    // still have to be cleared.
    ScatterMoundSeeds(tiny.data(), 4, rng);
    EXPECT_EQ(tiny, FlatGrid(4, 0));
}

TEST(ReliefGrids, EveryGridFunctionStaysInsideItsArrays)
{
    // Values are left to the tests above; what counts here is that the calls finish on arrays of
    // exactly n x n cells. Each step feeds on the output of earlier ones, so the functions also
    // meet uneven input instead of tidy patterns.
    for (const int32_t n : {8, 16}) {
        const Grid source = RandomGrid(n, uint32_t(n));
        Grid grid = source;
        Grid other(Cells(n));
        CRand15 rng {uint32_t(n)};
        ScatterSpikeSeeds(other.data(), n, rng);
        AddSpikesOnFlats(grid.data(), other.data(), n, 16384);
        ScatterMoundSeeds(other.data(), n, rng);
        EXPECT_EQ(MakeMoundsPass(grid.data(), n, 0.5, 0, 65535, rng), kErrNone);
        MaxOfScaledElevations(other.data(), grid.data(), n, 0.25);
        RandomDilateElevations(grid.data(), other.data(), n, rng);
        MaskSteepElevations(grid.data(), other.data(), n, 7);
        LerpElevations(grid.data(), other.data(), n, 40);
        AddSawtoothRamp(grid.data(), n, 32767, 32767, 32767, rng);
        AddHeightNoise(grid.data(), n, 80, rng);
        ComputeSlopeMagnitude(grid.data(), other.data(), n);
        AddSlopeNoise(grid.data(), other.data(), n, 128, rng);
    }
}

TEST_F(ReliefEffects, EffectsWithoutTheirSecondGridAnswer9AndChangeNothing)
{
    using Effect = int32_t (*)(C3dHeightField&);
    // The lambdas fill in the argument left out by the call, which a plain function pointer cannot
    // do.
    const Effect effects[] = {
        [](C3dHeightField& t) { return MakeSpikes(t); },
        [](C3dHeightField& t) { return MakeMounds(t, 0, 65535); },
        [](C3dHeightField& t) { return MakeSubplateaus(t, 0, 65535); },
        [](C3dHeightField& t) { return MakeSubcontours(t, 0, 65535); },
        [](C3dHeightField& t) { return MakeSlopeNoise(t, 0, 65535); },
    };
    for (const Effect effect : effects) {
        auto terrain = MakeTerrain(32, false, Hilly);
        const Grid before = ElevationsOf(*terrain);
        // Created after the terrain and its copy, so that neither of them meets the refusal, and
        // anew in each round, so that every effect does.
        SFailingBlocks failing(1);
        EXPECT_EQ(effect(*terrain), kErrMemory);
        EXPECT_EQ(ElevationsOf(*terrain), before);
    }
}

TEST_F(ReliefEffects, EveryEffectChangesAHillyTerrainRepeatably)
{
    using Effect = int32_t (*)(C3dHeightField&, CRand15&);
    // MakeSubcontours takes no generator; its lambda ignores the one passed so that all seven
    // share a signature. The index printed with each check is the position in this table.
    const Effect effects[] = {
        [](C3dHeightField& t, CRand15& r) { return MakeSpikes(t, r); },
        [](C3dHeightField& t, CRand15& r) { return MakeMounds(t, 0, 65535, r); },
        [](C3dHeightField& t, CRand15& r) { return MakeSubplateaus(t, 0, 65535, r); },
        [](C3dHeightField& t, CRand15&) { return MakeSubcontours(t, 0, 65535); },
        [](C3dHeightField& t, CRand15& r) { return MakeSawtooth(t, r); },
        [](C3dHeightField& t, CRand15& r) { return MakeHeightNoise(t, r); },
        [](C3dHeightField& t, CRand15& r) { return MakeSlopeNoise(t, 0, 65535, r); },
    };
    int32_t index = 0;
    for (const Effect effect : effects) {
        auto first = MakeTerrain(32, false, Hilly);
        auto second = MakeTerrain(32, false, Hilly);
        const Grid before = ElevationsOf(*first);
        // Separate generators with the same seed: sharing one would hand the second run later
        // draws and the two terrains would differ.
        CRand15 a(40);
        CRand15 b(40);
        ASSERT_EQ(effect(*first, a), kErrNone) << index;
        ASSERT_EQ(effect(*second, b), kErrNone) << index;
        EXPECT_EQ(ElevationsOf(*first), ElevationsOf(*second)) << index;
        EXPECT_NE(ElevationsOf(*first), before) << index;
        EXPECT_EQ(first->GridSize(), 32) << index;
        ++index;
    }
}

TEST_F(ReliefEffects, EveryEffectOnSmallTerrainsStaysInsideItsArrays)
{
    for (const int32_t n : {8, 16}) {
        auto terrain = MakeTerrain(n, false, Hilly);
        // The effects pile up on one terrain, so each works on what the previous one left, and the
        // side must come through all seven unchanged.
        EXPECT_EQ(MakeSpikes(*terrain), kErrNone);
        EXPECT_EQ(MakeMounds(*terrain, 0, 65535), kErrNone);
        EXPECT_EQ(MakeSubplateaus(*terrain, 0, 65535), kErrNone);
        EXPECT_EQ(MakeSubcontours(*terrain, 0, 65535), kErrNone);
        EXPECT_EQ(MakeSawtooth(*terrain), kErrNone);
        EXPECT_EQ(MakeHeightNoise(*terrain), kErrNone);
        EXPECT_EQ(MakeSlopeNoise(*terrain, 0, 65535), kErrNone);
        EXPECT_EQ(terrain->GridSize(), n);
    }
}

TEST_F(ReliefEffects, SubplateausRunTwoDoubleDilationsOn256Cells)
{
    auto terrain = MakeTerrain(256, false, Hilly);
    CRand15 rng(19);
    ASSERT_EQ(MakeSubplateaus(*terrain, 0, 65535, rng), kErrNone);
    // Each dilation draws once per inner cell. On 256 that makes 4 x 254 x 254 = 258064 draws, and
    // on 128 a single double dilation makes 2 x 126 x 126 = 31752.
    EXPECT_EQ(rng.state, Advanced(19, 4 * Cells(254)).state);
    auto small = MakeTerrain(128, false, Hilly);
    CRand15 once(19);
    ASSERT_EQ(MakeSubplateaus(*small, 0, 65535, once), kErrNone);
    EXPECT_EQ(once.state, Advanced(19, 2 * Cells(126)).state);
}

TEST_F(ReliefEffects, MoundsOn48CellsRunOnePassAt48)
{
    auto terrain = MakeTerrain(48, false, Hilly);
    Grid reference = ElevationsOf(*terrain);
    CRand15 rng(3);
    ASSERT_EQ(MakeMounds(*terrain, 0, 65535, rng), kErrNone);
    EXPECT_EQ(terrain->GridSize(), 48);
    CRand15 expected(3);
    ASSERT_EQ(MakeMoundsPass(reference.data(), 48, 0.5, 0, 65535, expected), kErrNone);
    EXPECT_EQ(ElevationsOf(*terrain), reference);
    // Equal states show that the effect draws nothing beyond its one pass.
    EXPECT_EQ(rng.state, expected.state);
}

TEST_F(ReliefEffects, MoundsOn256CellsRebuildFrom64AtHalvingStrength)
{
    auto terrain = MakeTerrain(256, false, Hilly);
    auto reference = MakeTerrain(256, false, Hilly);
    CRand15 rng(4);
    ASSERT_EQ(MakeMounds(*terrain, 0, 65535, rng), kErrNone);
    EXPECT_EQ(terrain->GridSize(), 256);
    C3dHeightField::CMemHolder hold(*reference, true);
    CRand15 expected(4);
    // Mirrors the expected steps: down to 64, then up to 128 and 256, with a pass after each
    // change of side and half the strength each time. One generator runs through all three passes,
    // so their order matters. The elevations are fetched again in every round because the number
    // of cells has changed.
    for (const auto& [side, f] : {std::pair {64, 0.5}, std::pair {128, 0.25}, std::pair {256, 0.125}}) {
        int32_t size = reference->GridSize();
        ASSERT_EQ(reference->ResampleTo(size, side), 0);
        ASSERT_EQ(MakeMoundsPass(reference->Elevations(), side, f, 0, 65535, expected), kErrNone);
    }
    EXPECT_EQ(ElevationsOf(*terrain), ElevationsOf(*reference));

    // A pass without its seeds is left out; the others run and the failure is answered.
    auto failing = MakeTerrain(256, false, Hilly);
    SFailingBlocks refuse(1);
    EXPECT_EQ(MakeMounds(*failing, 0, 65535), kErrMemory);
    EXPECT_EQ(failing->GridSize(), 256);
}

} // namespace
