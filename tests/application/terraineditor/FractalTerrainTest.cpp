/*
 * Tests the path from a four-character kind code through GenerateFractal to a finished terrain,
 * and the noise, ridged fill and crop blend beneath it. The ridged parameters, octave weights and
 * noise tables are shared state that outlives a call, so the fixture resets them around each test,
 * and tests reset or restore them before computing a reference. Where a generator draws random
 * numbers, the test replays the draws from a copy of the stream or from one with the same seed.
 * The working terrain is input only: the result is compared with it, and it must stay unchanged.
 */
#include "application/terrain/fractal/FractalTerrain.h"

#include "application/noise/terrain/TextureEngine.h"
#include "application/terrain/fractal/GeneratedTerrains.h"
#include "application/terrain/fractal/GradientNoise.h"
#include "application/terrain/fractal/RidgedMultifractal.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/Random.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/application/terrain/TerrainFixture.h"
#include "tests/application/terraineditor/ElevationGrids.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace {

// Every test starts from the run's first ridged parameters and freshly drawn noise tables.
class FractalTerrain : public TerrainTest {
protected:
    // The order matters. The reset drops tables left by an earlier test, and the first evaluation
    // after it draws new ones from the stream it is given. Drawing them here from seed 5 makes the
    // noise the same whichever tests ran before.
    FractalTerrain()
    {
        ResetRidgedMultifractal();
        ResetGradientNoise();
        CRand15 tables(5);
        GradientNoise3({0.5, 0.5, 0.5}, tables);
    }
    ~FractalTerrain() override
    {
        ResetRidgedMultifractal();
        ResetGradientNoise();
    }

    // The ridged fill of an n x n grid with the current parameters.
    static Grid Ridged(int32_t n, const SRidgedOptions& options = {})
    {
        // The options can change the shared parameters for good, so two calls with the same
        // options need not give the same grid.
        Grid grid(Cells(n));
        FillRidgedElevations(grid.data(), n, options);
        return grid;
    }
};

// Takes the column first, unlike GridOf, and stays within 20000 to 20899, about 0.31 to 0.32 of
// the 16-bit range; the crop test's height band relies on that.
uint16_t Bumps(int32_t c, int32_t r)
{
    return uint16_t(20000 + (c * 37 + r * 11) % 900);
}

TEST_F(FractalTerrain, KindCodesMapToTheirGenerators)
{
    struct SCase {
        const char* code;
        EFractalKind kind;
        int32_t type;
    };
    for (const SCase& c :
        {SCase {"cm00", EFractalKind::kSubdivision, -1}, SCase {"cm01", EFractalKind::kRidged, -1},
            SCase {"cm02", EFractalKind::kEngine, 0}, SCase {"cm03", EFractalKind::kEngine, 24},
            SCase {"cm04", EFractalKind::kEngine, 1}, SCase {"cm05", EFractalKind::kEngine, 2},
            SCase {"cm24", EFractalKind::kEngine, 21}, SCase {"cm25", EFractalKind::kEngine, 23},
            SCase {"cm26", EFractalKind::kEngine, 22}, SCase {"cm27", EFractalKind::kNone, -1},
            SCase {"cmx1", EFractalKind::kNone, -1}, SCase {"dm02", EFractalKind::kNone, -1}}) {
        // FourCharCode wants a reference to an array of 5 chars, which the pointer has lost. The
        // cast holds because each code in the table is a literal of 4 characters and its
        // terminator.
        const uint32_t code = FourCharCode(*reinterpret_cast<const char(*)[5]>(c.code));
        const SFractalKind kind = FractalKindOf(code);
        EXPECT_EQ(kind.kind, c.kind) << c.code;
        // The -1 in the other rows is a filler and is not compared.
        if (c.kind == EFractalKind::kEngine) {
            EXPECT_EQ(kind.engineType, c.type) << c.code;
        }
    }
    // The 25 engine codes name each of the engine's types once.
    std::set<int32_t> types;
    // Of the 30 codes cm00 to cm29, cm02 to cm26 belong to the engine. 25 distinct types with 0 as
    // the lowest and 24 as the highest leave no gap and no duplicate.
    for (char tens = '0'; tens <= '2'; ++tens)
        for (char ones = '0'; ones <= '9'; ++ones) {
            const char code[5] = {'c', 'm', tens, ones, 0};
            if (const SFractalKind k = FractalKindOf(FourCharCode(code)); k.kind == EFractalKind::kEngine)
                types.insert(k.engineType);
        }
    EXPECT_EQ(types.size(), 25u);
    EXPECT_EQ(*types.begin(), 0);
    EXPECT_EQ(*types.rbegin(), 24);

    // Generating stores the type in the engine; an unknown kind touches nothing.
    auto work = MakeTerrain(32, false, Bumps);
    // The result starts at another size, so a size of 32 afterwards shows that it was replaced by
    // a copy of the working terrain.
    auto result = MakeTerrain(16, false, [](int32_t, int32_t) { return uint16_t(5); });
    std::unique_ptr<CTextureEngine> engine;
    ASSERT_EQ(CTextureEngine::Make(engine), kErrNone);
    SFractalRequest request;
    request.work = work.get();
    request.result = result.get();
    request.engine = engine.get();
    for (const auto& [code, type] : {std::pair {FourCharCode("cm02"), 0}, std::pair {FourCharCode("cm04"), 1},
             std::pair {FourCharCode("cm24"), 21}, std::pair {FourCharCode("cm26"), 22}}) {
        request.kind = code;
        ASSERT_EQ(GenerateFractal(request), kErrNone);
        EXPECT_EQ(engine->CurrentType(), type);
        EXPECT_EQ(result->GridSize(), 32);
    }
    EXPECT_NE(ElevationsOf(*result), ElevationsOf(*work));
    auto untouched = MakeTerrain(16, false, [](int32_t, int32_t) { return uint16_t(5); });
    request.result = untouched.get();
    request.kind = FourCharCode("cm27");
    // An unknown kind counts as success, so a caller can't tell from the code that nothing was
    // generated.
    EXPECT_EQ(GenerateFractal(request), kErrNone);
    EXPECT_EQ(untouched->GridSize(), 16);
    EXPECT_EQ(ElevationsOf(*untouched), FlatGrid(16, 5));
    EXPECT_EQ(ElevationsOf(*work), GridOf(32, [](int32_t r, int32_t c) { return Bumps(c, r); }));
}

TEST_F(FractalTerrain, GradientNoiseVanishesOnTheLatticeAndDrawsItsTablesOnce)
{
    for (const C3dVector& p :
        {C3dVector(0, 0, 0), C3dVector(3, -7, 12), C3dVector(-4096, 1, 255), C3dVector(1000, 2000, 3000)})
        EXPECT_EQ(GradientNoise3(p), 0.0) << p.x << ", " << p.y << ", " << p.z;
    CRand15 other(1);
    double low = 0;
    double high = 0;
    for (int32_t k = 0; k < 2000; ++k) {
        const C3dVector p(other.Next() / 97.0, other.Next() / 89.0, other.Next() / 83.0);
        const double v = GradientNoise3(p);
        // The ridges are built from 1 - |noise|, which stays above zero only while the noise stays
        // within this bound.
        ASSERT_LT(std::fabs(v), 1.0);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    EXPECT_LT(low, -0.3);
    EXPECT_GT(high, 0.3);

    // The tables come from the stream of the first evaluation: 6 draws a lattice entry and 255 for the
    // shuffle; later streams are not touched.
    const C3dVector p(0.3, 1.7, 2.2);
    // Without the reset the existing tables would be kept and the new seed would have no effect.
    // The stream is handed back through the reference so that its state can be checked.
    const auto fresh = [&p](uint32_t seed, CRand15& rng) {
        ResetGradientNoise();
        rng = CRand15(seed);
        return GradientNoise3(p, rng);
    };
    CRand15 rng;
    const double a = fresh(5, rng);
    // 256 entries x 6 draws + 255 for the shuffle make 1791 draws.
    EXPECT_EQ(rng.state, Advanced(5, 256 * 6 + 255).state);
    CRand15 later(77);
    EXPECT_EQ(GradientNoise3(p, later), a);
    EXPECT_EQ(later.state, 77u);
    EXPECT_NE(fresh(6, rng), a);
    // Going back to seed 5 after seed 6 must rebuild the same tables, so nothing of the previous
    // ones survives a reset.
    EXPECT_EQ(fresh(5, rng), a);
}

TEST_F(FractalTerrain, OctaveWeightsFollowTheRoughness)
{
    const C3dVector p(0.25, 0.75, 0.5);
    // The fourth argument is the roughness H: octave i weighs 2.1 to the power of -i x H. For
    // octave 3 that is about 0.108 with H = 1.0 and 0.329 with H = 0.5.
    const double rough = RidgedMultifractal(p, 2.1, 8, 1.0, 1.0, 2.0);
    EXPECT_DOUBLE_EQ(RidgedOctaveWeight(0), 1.0);
    EXPECT_DOUBLE_EQ(RidgedOctaveWeight(3), std::pow(2.1, -3.0));
    const double smooth = RidgedMultifractal(p, 2.1, 8, 0.5, 1.0, 2.0);
    EXPECT_DOUBLE_EQ(RidgedOctaveWeight(3), std::pow(2.1, -1.5));
    EXPECT_NE(rough, smooth);
    // Returning to the first H must bring back the first value, which fails if the weights are
    // kept from the call before.
    EXPECT_EQ(RidgedMultifractal(p, 2.1, 8, 1.0, 1.0, 2.0), rough);
    // One octave is the squared ridge alone.
    const double ridge = 1.0 - std::fabs(GradientNoise3(p));
    // The first octave weighs 1 whatever H is, so the 0.7 has no influence here.
    EXPECT_DOUBLE_EQ(RidgedMultifractal(p, 2.1, 1, 0.7, 1.0, 2.0), ridge * ridge);

    // A new character after a first fill changes the weights of later fills.
    const Grid first = Ridged(16);
    // A copy of the global stream, taken just before the fill draws from it. Drawing from the copy
    // repeats the fill's numbers without disturbing the stream itself.
    CRndSeed expected = CRandom::gs;
    const Grid second = Ridged(16, {false, false, true, 0});
    // The third option draws H first and the offset second, and the checks must draw in the same
    // order. A draw of 0.5 would give H = 0.85, and one of 0.5 for the offset 0.9.
    const double H = double(CRandom::real_(expected)) * 0.7 + 0.5;
    EXPECT_DOUBLE_EQ(RidgedParameters().H, H);
    EXPECT_DOUBLE_EQ(RidgedParameters().offset, double(CRandom::real_(expected)) * 0.4 + 0.7);
    EXPECT_DOUBLE_EQ(RidgedOctaveWeight(2), std::pow(2.1, -2.0 * H));
    EXPECT_NE(first, second);
}

TEST_F(FractalTerrain, RidgedFillTilesAndDrawsItsOptions)
{
    constexpr int32_t n = 32;
    // Each tile step moves the shared origin and leaves it there. That is why a step north
    // followed by one south must give the home tile again, exactly and not just within 1.
    const Grid home = Ridged(n);
    const Grid north = Ridged(n, {false, false, false, FourCharCode("tnth")});
    // The northern tile's first row is the home tile's last.
    for (int32_t c = 0; c < n; ++c)
        EXPECT_LE(std::abs(int32_t(At(north, n, 0, c)) - At(home, n, n - 1, c)), 1) << c;
    EXPECT_EQ(Ridged(n, {false, false, false, FourCharCode("tsth")}), home);
    const Grid east = Ridged(n, {false, false, false, FourCharCode("test")});
    for (int32_t r = 0; r < n; ++r)
        EXPECT_LE(std::abs(int32_t(At(east, n, r, 0)) - At(home, n, r, n - 1)), 1) << r;
    EXPECT_EQ(Ridged(n, {false, false, false, FourCharCode("twst")}), home);

    CRndSeed expected = CRandom::gs;
    Ridged(n, {true, true, false, 0});
    // The draws come in the order scale, x origin, y origin. A first draw of 0.5 gives a scale of
    // about 0.308 x 4 + 0.5 = 1.73.
    const double scale = std::pow(double(CRandom::real_(expected)), 1.7) * 4.0 + 0.5;
    EXPECT_DOUBLE_EQ(RidgedParameters().scale, scale);
    // The expected origins are narrowed to float as the last step, because the comparison is
    // exact.
    EXPECT_EQ(RidgedParameters().xOrigin, float(double(CRandom::real_(expected)) * 1000000.0));
    EXPECT_EQ(RidgedParameters().yOrigin, float(double(CRandom::real_(expected)) * 1000000.0));

    // Values beyond the 16-bit range are held at its top.
    RidgedParameters().offset = 3.0;
    EXPECT_EQ(Ridged(n), FlatGrid(n, 65535));
}

TEST_F(FractalTerrain, GeneratorsFillTheWholeCopyWithoutTheCrop)
{
    auto work = MakeTerrain(32, false, Bumps);
    auto result = MakeTerrain(32, false, Bumps);
    SFractalRequest request;
    request.work = work.get();
    request.result = result.get();
    request.kind = FourCharCode("cm01");
    request.tileStep = FourCharCode("tnth");
    ASSERT_EQ(GenerateFractal(request), kErrNone);
    EXPECT_EQ(RidgedParameters().yOrigin, 2.5f);
    // The generation has already moved the origin north from 1.0 to 2.5. It is put back so that
    // the reference fill makes the same step from the same place.
    RidgedParameters().yOrigin = 1.0f;
    EXPECT_EQ(ElevationsOf(*result), Ridged(32, {false, false, false, FourCharCode("tnth")}));

    CRand15 rng(31);
    request.kind = FourCharCode("cm00");
    request.rng = &rng;
    ASSERT_EQ(GenerateFractal(request), kErrNone);
    // The reference starts from the same heights and a stream with the same seed. Equal heights
    // and equal final states show that the request passes its own stream on, and that the tile
    // step left in it does not affect this kind.
    auto reference = MakeTerrain(32, false, Bumps);
    CRand15 same(31);
    ASSERT_EQ(GenerateFractalElevations(*reference, same), kErrNone);
    EXPECT_EQ(ElevationsOf(*result), ElevationsOf(*reference));
    EXPECT_EQ(rng.state, same.state);
}

TEST_F(FractalTerrain, CropBlendFadesTheOuterFifth)
{
    constexpr int32_t n = 40;
    const Grid generated = FlatGrid(n, 10000);
    const Grid working = FlatGrid(n, 30000);
    struct SCell {
        int32_t column;
        int32_t row;
        uint16_t value;
    };
    // A 20 x 10 rectangle from column 10, row 10: feathers of 4 columns and 2 rows.
    const CiRect cells(10, 10, 20, 30);
    // Inside the feather the result is working + (generated - working) x depth / feather. Column
    // 12 is 2 deep of 4: 30000 - 20000 x 2 / 4 = 20000. Cell (11, 11) is 1 deep both ways; by rows
    // that is 1 / 2 and gives 20000, while its mirror (29, 11) goes by columns, 1 / 4, and gives
    // 25000.
    const SCell expected[] = {
        {10, 15, 30000}, // the rectangle's own first column lies outside
        {30, 15, 30000}, {20, 10, 30000}, {20, 20, 30000}, {9, 15, 30000},
        {20, 15, 10000}, // inside the feathers
        {14, 15, 10000}, {26, 15, 10000}, {12, 15, 20000}, // 2 of 4 columns in: the midpoint
        {11, 15, 25000}, {29, 15, 25000}, {20, 11, 20000}, // 1 of 2 rows in
        {11, 11, 20000}, // corner tie on the left: along the rows
        {29, 11, 25000}, // corner tie on the right: along the columns
        {11, 12, 25000}, // the nearer edge wins
    };
    Grid result = generated;
    // The first grid is both input and output: it holds the generated heights and receives the
    // blend, so it is filled afresh before each call.
    BlendIntoCrop(result.data(), working.data(), n, cells, 0.0, 1.0);
    for (const SCell& c : expected)
        EXPECT_EQ(At(result, n, c.row, c.column), c.value) << c.column << ", " << c.row;

    // Under 5 cells across there is no feather.
    result = generated;
    // 4 / 5 is 0 in whole cells. The first row and column still lie outside, so only rows and
    // columns 3 to 5 take the generated height.
    BlendIntoCrop(result.data(), working.data(), n, CiRect(2, 2, 6, 6), 0.0, 1.0);
    for (int32_t r = 0; r < n; ++r)
        for (int32_t c = 0; c < n; ++c)
            ASSERT_EQ(At(result, n, r, c), (r > 2 && r < 6 && c > 2 && c < 6) ? 10000 : 30000)
                << c << ", " << r;

    // Working values outside the band keep theirs.
    result = generated;
    // 30000 is about 0.458 of the 16-bit range: below this band's lower end of 0.5, and above the
    // upper end of 0.4 in the next call.
    BlendIntoCrop(result.data(), working.data(), n, CiRect(0, 0, n, n), 0.5, 1.0);
    EXPECT_EQ(result, working);
    result = generated;
    BlendIntoCrop(result.data(), working.data(), n, CiRect(0, 0, n, n), -1.0, 0.4);
    EXPECT_EQ(result, working);
}

TEST_F(FractalTerrain, CropSquareOnThePreviewLimitsTheNewLandscape)
{
    auto work = MakeTerrain(32, false, Bumps);
    auto result = MakeTerrain(32, false, [](int32_t, int32_t) { return uint16_t(0); });
    SFractalRequest request;
    request.work = work.get();
    request.result = result.get();
    request.kind = FourCharCode("cm01");
    request.cropShown = true;
    // Preview rows run down and grid rows up: pixel rows 16 .. 48 of 64 are grid rows 24 .. 8.
    request.crop = CiRect(16, 32, 48, 96);
    request.previewWidth = 128;
    request.previewHeight = 64;
    // Columns: 128 pixels for 32 cells make 4 a cell, so 32 .. 96 becomes 8 .. 24. Rows: 2 pixels
    // a cell, so 16 .. 48 becomes 8 .. 24 from the top, which is the same range after turning it
    // over.
    EXPECT_EQ(CropCells(request.crop, 128, 64, 32), CiRect(8, 8, 24, 24));
    // A crop reaching past the preview on all sides is cut to the whole grid.
    EXPECT_EQ(CropCells(CiRect(-16, -5, 80, 200), 128, 64, 32), CiRect(0, 0, 32, 32));
    ASSERT_EQ(GenerateFractal(request), kErrNone);
    // Puts the shared parameters back to the ones the generation started from, so the plain fill
    // can serve as its reference.
    ResetRidgedMultifractal();
    const Grid ridged = Ridged(32);
    const Grid e = ElevationsOf(*result);
    for (int32_t r = 0; r < 32; ++r)
        for (int32_t c = 0; c < 32; ++c) {
            // 16 cells across give feathers of 16 / 5 = 3, so the pure fill covers 8 + 3 = 11 to
            // 24 - 3 = 21. Rows and columns 9, 10, 22 and 23 are blends and are left unchecked.
            const bool core = c >= 11 && c <= 21 && r >= 11 && r <= 21;
            const bool outside = c <= 8 || c >= 24 || r <= 8 || r >= 24;
            if (outside) {
                ASSERT_EQ(At(e, 32, r, c), Bumps(c, r)) << c << ", " << r;
            } else if (core) {
                ASSERT_EQ(At(e, 32, r, c), At(ridged, 32, r, c)) << c << ", " << r;
            }
        }

    // Nothing of the working terrain lies in the upper half of the band: nothing changes.
    request.bandLow = 0.5;
    // The result still holds the first run's landscape. Equality with the working terrain
    // therefore also shows that each run starts from a new copy.
    ASSERT_EQ(GenerateFractal(request), kErrNone);
    EXPECT_EQ(ElevationsOf(*result), ElevationsOf(*work));
}

TEST_F(FractalTerrain, FailuresAnswerTheirCodeAndKeepTheWorkingTerrain)
{
    auto work = MakeTerrain(32, false, Bumps);
    const Grid kept = ElevationsOf(*work);
    SFractalRequest request;
    request.work = work.get();
    request.kind = FourCharCode("cm01");

    // The copy cannot be made without a spool system.
    C3dHeightField fresh;
    request.result = &fresh;
    CSpoolEnv* spool = CApplCore::appl_->SpoolEnv();
    // The spool system is shared by the whole application and has to be put back. The check in
    // between is an EXPECT, because a failing ASSERT would leave the test before that happens.
    CApplCore::appl_->SetSpoolEnv(nullptr);
    EXPECT_EQ(GenerateFractal(request), kErrMemory);
    CApplCore::appl_->SetSpoolEnv(spool);

    // A working terrain without elevations leaves the copy none to hold.
    C3dHeightField none;
    auto result = MakeTerrain(16, false, Bumps);
    request.work = &none;
    request.result = result.get();
    EXPECT_EQ(GenerateFractal(request), kErrMemory);

    // The engine refuses a crop under 2 x 2 cells.
    std::unique_ptr<CTextureEngine> engine;
    ASSERT_EQ(CTextureEngine::Make(engine), kErrNone);
    request.work = work.get();
    request.engine = engine.get();
    request.kind = FourCharCode("cm05");
    request.cropShown = true;
    // 128 pixels for 32 cells make 4 a cell, so this square of 2 pixels spans only half a cell.
    request.crop = CiRect(10, 10, 12, 12);
    request.previewWidth = 128;
    request.previewHeight = 128;
    EXPECT_EQ(GenerateFractal(request), kErrParam);
    request.engine = nullptr;
    EXPECT_EQ(GenerateFractal(request), kErrParam);
    EXPECT_EQ(ElevationsOf(*work), kept);
}

} // namespace
