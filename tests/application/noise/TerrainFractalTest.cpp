/*
 * Checks the registry of terrain fractal types: their names and order, the random draws each
 * set-up takes, the range of their results and the lifetime of the working objects they share. A
 * type is used in two steps, Setup, which fills the parameters and configures shared objects, then
 * Evaluate, which receives only a point and so relies on what the set-up left behind. Types can
 * share one object, so setting up another type may change what an earlier one would evaluate. The
 * fixture's engine keeps the registry alive, and the shared fractal goes when the last engine
 * does.
 */
#include "application/noise/basis/BasisTable.h"
#include "application/noise/colour/MultiGrey_2.h"
#include "application/noise/fractal/DistortedFractal.h"
#include "application/noise/terrain/TerrainFractalRegistry.h"
#include "application/noise/terrain/TextureEngine.h"
#include "framework/foundation/Random.h"
#include "framework/foundation/ResultCodes.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace {

// An engine holds the registry and keeps the basis registries and the lattice built.
class TerrainFractalTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CTextureEngine::Make(m_engine), kErrNone); }
    void TearDown() override { m_engine.reset(); }

    // The type must be one the registry holds, 0 to kTerrainFractalTypes - 1, since the pointer is
    // dereferenced unchecked.
    const TerrainFractalEntry& entry(int32_t type) const { return *m_engine->Entry(type); }

    // The number of draws a set-up takes from the shared stream.
    int draws(int32_t type)
    {
        // The stream is copied before the set-up, then the copy is stepped until it equals the
        // global one. The number of steps is the number of draws, 0 if the set-up took none.
        const CRndSeed before = CRandom::gs;
        TerrainFractalParams params;
        entry(type).Setup()(&params);
        CRndSeed probe = before;
        for (int n = 0; n <= 32; ++n) {
            // Both fields have to match for the two streams to be at the same place.
            if (probe.value == CRandom::gs.value && probe.offsets == CRandom::gs.offsets)
                return n;
            CRandom::uint32_(probe);
        }
        // No match within 32 steps, which differs from every expected count.
        return -1;
    }

    std::unique_ptr<CTextureEngine> m_engine;
};

// The position is the type number, so the order matters here and in kDraws: type 10 is Lava_2 with
// 6 draws.
constexpr const char* kNames[kTerrainFractalTypes] = {"PerlinHills_2", "Classic_2", "RoundHills_2",
    "Slickrock_2", "Ridges_2", "RollingHills_2", "AlpineValleys_2", "Chaotic_2", "Pocked_2", "Crystalline_2",
    "Lava_2", "Metamorphism_2", "Metamorphosed_2", "Fractured_2", "Dikes_2", "WarpedSlickrock_2",
    "WarpedRidges_2", "Zorch_2", "WarpedZorch_2", "Mordor_2", "ShatteredHills_2", "CauliflowerHills_2",
    "Mudcracks_2", "PlanetX_2", "RoundDunes_2"};

constexpr int kDraws[kTerrainFractalTypes]
    = {0, 1, 1, 1, 2, 2, 3, 2, 1, 1, 6, 6, 6, 5, 3, 3, 4, 2, 8, 2, 2, 1, 0, 13, 1};

constexpr int32_t kMudcracks = 22;

} // namespace

TEST_F(TerrainFractalTest, RegistryNamesEveryType)
{
    for (int32_t i = 0; i < kTerrainFractalTypes; ++i) {
        EXPECT_EQ(entry(i).Index(), i);
        EXPECT_STREQ(entry(i).Name(), kNames[i]);
    }
}

TEST_F(TerrainFractalTest, SetupsTakeTheirDrawsInOrder)
{
    for (int32_t i = 0; i < kTerrainFractalTypes; ++i) {
        // A seed of its own for each type keeps one type's count independent of the types before
        // it.
        CRandom::gs = CRndSeed(1234u + uint32_t(i));
        EXPECT_EQ(draws(i), kDraws[i]) << kNames[i];
    }
    // The same state gives the same parameters.
    TerrainFractalParams a;
    TerrainFractalParams b;
    CRandom::gs = CRndSeed(55u);
    entry(1).Setup()(&a);
    CRandom::gs = CRndSeed(55u);
    entry(1).Setup()(&b);
    // Compares the raw bytes, so every field has to be equal, including those the checks below do
    // not name.
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    EXPECT_EQ(a.basis, 0);
    EXPECT_EQ(a.octaves, 9.0f);
    EXPECT_EQ(a.lacunarity, 2.1f);
    // H is the value Classic_2 draws, so only its range is fixed.
    EXPECT_GE(a.H, 0.3f);
    EXPECT_LE(a.H, 1.7f);
    EXPECT_EQ(a.distortionBasis, -1);
    // Type 0 must put every field back to its default, as the structure still holds the values of
    // type 1.
    entry(0).Setup()(&a);
    const TerrainFractalParams reset;
    EXPECT_EQ(std::memcmp(&a, &reset, sizeof a), 0);
}

TEST_F(TerrainFractalTest, ResultsAreClampedExceptMudcracks)
{
    CRandom::gs = CRndSeed(9u);
    for (int32_t i = 0; i < kTerrainFractalTypes; ++i) {
        TerrainFractalParams params;
        // Set-up and evaluation of one type stay together in the loop, because the next set-up may
        // reconfigure the shared objects.
        entry(i).Setup()(&params);
        bool zero = false;
        for (int k = 0; k < 150; ++k) {
            const C3Vector p(0.037f * float(k), 0.021f * float(k) + 0.3f, 0.5f);
            // A start value outside the valid range exposes an evaluation that writes nothing.
            float v = -7.0f;
            entry(i).Evaluate()(p, &v);
            ASSERT_GE(v, 0.0f) << kNames[i];
            if (i != kMudcracks) {
                ASSERT_LE(v, 1.0f) << kNames[i];
            }
            // Mudcracks_2 is held only to a lower bound, and must reach exactly 0 somewhere along
            // the line of points.
            zero = zero || v == 0.0f;
        }
        if (i == kMudcracks) {
            EXPECT_TRUE(zero);
        }
    }
}

TEST_F(TerrainFractalTest, SharedObjectsAreReparameterised)
{
    CRandom::gs = CRndSeed(3u);
    TerrainFractalParams params;
    entry(10).Setup()(&params);
    const CDistortedFractal* lava = TerrainShared().distortedFractal;
    ASSERT_NE(lava, nullptr);
    EXPECT_EQ(params.distortionBasis, 0);
    EXPECT_EQ(params.basis, 3);
    entry(11).Setup()(&params);
    // Type 11 reuses the object made for type 10 and changes its distortion basis in place, so
    // type 10 needs its set-up again before it is evaluated.
    EXPECT_EQ(TerrainShared().distortedFractal, lava);
    EXPECT_EQ(lava->Distortion()->Basis(), CBasisTable::Function2D(13));
    entry(10).Setup()(&params);
    EXPECT_EQ(TerrainShared().distortedFractal, lava);
    EXPECT_EQ(lava->Distortion()->Basis(), CBasisTable::Function2D(0));
    EXPECT_EQ(lava->Main()->Basis(), CBasisTable::Function2D(3));
}

// The same seed is used twice: the first set-up provides the object, the second finds it there and
// sets it again. Equal values show that each draw reaches the same setting both times.
TEST_F(TerrainFractalTest, DikesAssignsItsDrawsTheSameWayOnBothPaths)
{
    TerrainFractalParams params;
    CRandom::gs = CRndSeed(77u);
    entry(14).Setup()(&params);
    const CMultiGrey_2* grey = TerrainShared().multiGrey;
    ASSERT_NE(grey, nullptr);
    const float displacement = grey->Displacement();
    const float multiplier = grey->Multiplier();
    EXPECT_EQ(displacement, params.gain);
    EXPECT_EQ(multiplier, params.distortionAmount);
    EXPECT_EQ(grey->CascadeGain(), params.H);
    CRandom::gs = CRndSeed(77u);
    entry(14).Setup()(&params);
    EXPECT_EQ(TerrainShared().multiGrey, grey);
    EXPECT_EQ(grey->Displacement(), displacement);
    EXPECT_EQ(grey->Multiplier(), multiplier);
}

TEST_F(TerrainFractalTest, WorkingObjectsLiveUntilTheLastRegistryGoes)
{
    TerrainFractalParams params;
    entry(1).Setup()(&params);
    ASSERT_NE(TerrainShared().fractal, nullptr);
    {
        // The second engine ends with this block, while the first still holds the shared objects.
        std::unique_ptr<CTextureEngine> second;
        ASSERT_EQ(CTextureEngine::Make(second), kErrNone);
        EXPECT_NE(TerrainShared().fractal, nullptr);
    }
    EXPECT_NE(TerrainShared().fractal, nullptr);
    float v = -1.0f;
    entry(1).Evaluate()(C3Vector(0.5f, 0.5f, 0.5f), &v);
    EXPECT_GE(v, 0.0f);
    // With the last engine gone the pointer must be null, so a later set-up cannot pick up a dead
    // object.
    m_engine.reset();
    EXPECT_EQ(TerrainShared().fractal, nullptr);
}
