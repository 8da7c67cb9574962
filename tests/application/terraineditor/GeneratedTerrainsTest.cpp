/*
 * Checks the fractal and eroded terrain generators by rebuilding their results from the elementary
 * elevation steps and comparing both the grids and the random state. A reference terrain starts
 * from the same slope and seed as the generated one, then goes through resampling, jitter, border
 * clearing, smoothing and erosion in the expected order. One random generator runs through all
 * levels, so an extra, missing or misplaced draw shows at the end. Further tests cover the jitter
 * alone, small and empty terrains, and a resample that fails halfway.
 */
#include "application/terrain/fractal/GeneratedTerrains.h"

#include "application/terrain/elevation/ElevationErosion.h"
#include "application/terrain/elevation/ElevationFilters.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/application/terrain/TerrainFixture.h"
#include "tests/application/terraineditor/ElevationGrids.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using GeneratedTerrains = TerrainTest;

// A plane rising both ways that stays within 16 bits on the largest grid used here: at 64 cells
// the far corner is 63 * 700 + 63 * 300 = 63000.
uint16_t Slope(int32_t c, int32_t r)
{
    return uint16_t(c * 700 + r * 300);
}

// Resamples the held terrain to side and answers its elevations' address.
uint16_t* Resampled(C3dHeightField& terrain, int32_t side)
{
    int32_t size = terrain.GridSize();
    EXPECT_EQ(terrain.ResampleTo(size, side), 0);
    // The address is read after resampling, so a caller must replace the pointer it got for the
    // previous side.
    return terrain.Elevations();
}

TEST_F(GeneratedTerrains, ScaledJitterOfOneMovesNoValueByMoreThanOne)
{
    Grid values = RandomGrid(64, 1);
    // With both ends of the range present, a step that wrapped from 0 to 65535 would show as a
    // difference of 65535 rather than 1.
    values[0] = 0;
    values[1] = 65535;
    const Grid before = values;
    CRand15 rng(4);
    JitterElevations(values.data(), values.size(), 1, true, rng);
    for (size_t i = 0; i < values.size(); ++i)
        ASSERT_LE(std::abs(int32_t(values[i]) - before[i]), 1) << i;
    EXPECT_NE(values, before);
    EXPECT_EQ(rng.state, Advanced(4, values.size()).state);

    // Unscaled, the width is the amplitude itself; the ends clamp.
    Grid wide = FlatGrid(32, 30000);
    JitterElevations(wide.data(), wide.size(), 20000, false, rng);
    const auto [lowest, highest] = std::minmax_element(wide.begin(), wide.end());
    EXPECT_GE(*lowest, 10000);
    EXPECT_LE(*highest, 50000);
    // The two limits above come from 30000 minus and plus 20000; these tighter ones demand that
    // the 1024 values nearly reach both ends.
    EXPECT_LT(*lowest, 12000);
    EXPECT_GT(*highest, 48000);
}

TEST_F(GeneratedTerrains, FractalOn16CellsHasAZeroBorderAndTheTopInside)
{
    auto terrain = MakeTerrain(16, false, Slope);
    CRand15 rng(8);
    ASSERT_EQ(GenerateFractalElevations(*terrain, rng), kErrNone);
    ASSERT_EQ(terrain->GridSize(), 16);
    const Grid e = ElevationsOf(*terrain);
    for (int32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(At(e, 16, 0, i), 0);
        EXPECT_EQ(At(e, 16, 15, i), 0);
        EXPECT_EQ(At(e, 16, i, 0), 0);
        EXPECT_EQ(At(e, 16, i, 15), 0);
    }
    EXPECT_EQ(*std::max_element(e.begin(), e.end()), 65535);
    // 16 * 16 = 256 draws mean a single level with one draw for each cell, border cells included.
    EXPECT_EQ(rng.state, Advanced(8, 256).state);
}

TEST_F(GeneratedTerrains, FractalOn64CellsRunsThreeLevelsOfHalvingAmplitude)
{
    auto terrain = MakeTerrain(64, false, Slope);
    auto reference = MakeTerrain(64, false, Slope);
    CRand15 rng(21);
    ASSERT_EQ(GenerateFractalElevations(*terrain, rng), kErrNone);
    EXPECT_EQ(terrain->GridSize(), 64);

    C3dHeightField::CMemHolder hold(*reference, true);
    CRand15 expected(21);
    // The amplitude halves with truncation: 65535, 32767, 16383. The border is cleared after the
    // jitter of each level, before the next resampling can spread its values inwards, while
    // normalizing waits for the last level.
    for (const auto& [side, amplitude] :
        {std::pair {16, 65535}, std::pair {32, 32767}, std::pair {64, 16383}}) {
        uint16_t* e = Resampled(*reference, side);
        JitterElevations(e, Cells(side), amplitude, true, expected);
        ClearElevationBorder(e, side);
    }
    NormalizeElevations(reference->Elevations(), 64);
    EXPECT_EQ(ElevationsOf(*terrain), ElevationsOf(*reference));
    EXPECT_EQ(rng.state, expected.state);
}

TEST_F(GeneratedTerrains, ErodedOn64CellsRunsStagesAt16And32And64)
{
    auto terrain = MakeTerrain(64, false, Slope);
    auto reference = MakeTerrain(64, false, Slope);
    const int32_t lo = 0;
    const int32_t hi = 65535;
    CRand15 rng(5);
    {
        // The caller's hold is used, not doubled.
        C3dHeightField::CMemHolder hold(*terrain, true);
        ASSERT_EQ(GenerateErodedElevations(*terrain, lo, hi, rng), kErrNone);
    }
    EXPECT_EQ(terrain->GridSize(), 64);

    C3dHeightField::CMemHolder hold(*reference, true);
    CRand15 expected(5);
    uint16_t* e = Resampled(*reference, 16);
    ClearElevationBorder(e, 16);
    ASSERT_TRUE(SmoothElevations(e, 16, lo, hi));
    ASSERT_TRUE(SmoothElevations(e, 16, lo, hi));
    // From stage to stage the channels double and the depth falls to two thirds, rounded down:
    // 200, 133, 88.
    for (const auto& [side, channels, depth] :
        {std::tuple {16, 200, 200}, std::tuple {32, 400, 133}, std::tuple {64, 800, 88}}) {
        e = Resampled(*reference, side);
        NormalizeElevations(e, side);
        ASSERT_TRUE(SmoothElevations(e, side, lo, hi));
        ErodeElevations(e, side, nullptr, channels, depth, lo, hi, expected);
        ASSERT_EQ(TransformElevations(e, side, nullptr, 0, 0, 65535), kErrNone);
        ASSERT_TRUE(SmoothElevations(e, side, lo, hi));
        ErodeElevations(e, side, nullptr, channels, depth, lo, hi, expected);
        ASSERT_EQ(TransformElevations(e, side, nullptr, 0, 0, 65535), kErrNone);
    }
    ASSERT_TRUE(SmoothElevations(e, 64, lo, hi));
    EXPECT_EQ(ElevationsOf(*terrain), ElevationsOf(*reference));
    EXPECT_EQ(rng.state, expected.state);
}

TEST_F(GeneratedTerrains, AFailingResampleIsReturnedAtTheSizeReached)
{
    // A 40-cell terrain grows its block on the way to 64 cells, which a block shared with a key refuses.
    for (const bool eroded : {false, true}) {
        auto terrain = MakeTerrain(40, false, Slope);
        z3dCKeySpoolMemInfo key;
        ASSERT_EQ(key.ShareData(terrain->ElevationMem().Block()), 0);
        CRand15 rng(3);
        const int32_t code = eroded ? GenerateErodedElevations(*terrain, 0, 65535, rng)
                                    : GenerateFractalElevations(*terrain, rng);
        EXPECT_EQ(code, kErrParam) << eroded;
        // The levels at 16 and 32 cells fit the block made for 40 * 40 = 1600 cells; 64 * 64 =
        // 4096 do not, so the terrain stays at 32.
        EXPECT_EQ(terrain->GridSize(), 32) << eroded;
    }
}

TEST_F(GeneratedTerrains, SmallTerrainsGrowToTheFirstLevel)
{
    for (const int32_t n : {8, 16}) {
        auto fractal = MakeTerrain(n, false, Slope);
        ASSERT_EQ(GenerateFractalElevations(*fractal), kErrNone);
        EXPECT_EQ(fractal->GridSize(), 16);
        auto eroded = MakeTerrain(n, false, Slope);
        ASSERT_EQ(GenerateErodedElevations(*eroded, 0, 65535), kErrNone);
        EXPECT_EQ(eroded->GridSize(), 16);
    }
}

TEST_F(GeneratedTerrains, ATerrainWithoutElevationsIsRefused)
{
    std::unique_ptr<C3dHeightField> empty(static_cast<C3dHeightField*>(C3dHeightField::New()));
    ASSERT_NE(empty, nullptr);
    EXPECT_NE(GenerateFractalElevations(*empty), kErrNone);
    EXPECT_NE(GenerateErodedElevations(*empty, 0, 65535), kErrNone);
    EXPECT_EQ(empty->GridSize(), 0);
}

} // namespace
