/*
 * Checks the engine that writes fractal elevations into a 16-bit grid. A fill validates its
 * arguments, sets the current type up if needed, evaluates it at evenly spaced points of the area
 * and stores each result, subject to an elevation band and an optional blend at the margins. The
 * set-up, scale and offsets stay in the engine between fills, so a repeated fill gives the same
 * grid and a move continues from the last place. The tests seed the global random stream first and
 * compare it afterwards, since whether a fill draws from it is part of the behaviour. A last test
 * refuses memory requests in turn while an engine is made.
 */
#include "application/noise/terrain/TextureEngine.h"

#include "framework/foundation/MemPool.h"
#include "framework/foundation/Random.h"
#include "framework/foundation/ResultCodes.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kClassic = 1;

class TextureEngineTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Seeding comes before the engine is made, so every test starts from the same stream.
        CRandom::gs = CRndSeed(42u);
        ASSERT_EQ(CTextureEngine::Make(m_engine), kErrNone);
        m_engine->SetCurrentType(kClassic);
    }

    // A grid of lines x stride elements holding a ramp, so every element differs.
    static std::vector<uint16_t> ramp(uint32_t stride, uint32_t lines)
    {
        std::vector<uint16_t> g(size_t(stride) * lines);
        // The product is formed before the shift and the cast keeps 16 bits: k = 1 gives 40503.
        for (size_t k = 0; k < g.size(); ++k)
            g[k] = uint16_t(k * 2654435761u >> 16);
        return g;
    }

    static bool sameSeed(const CRndSeed& a, const CRndSeed& b)
    {
        return a.value == b.value && a.offsets == b.offsets;
    }

    // The elevation the engine writes at line i, element j of an area of L x E without blending.
    uint16_t expected(int32_t type, int32_t i, int32_t j, int32_t L, int32_t E) const
    {
        // Dividing by L - 1 puts the first line on the offset and the last on offset + scale: 5
        // lines at scale 1 step by 0.25. L and E must be at least 2.
        const float lineStep = m_engine->Scale() / float(L - 1);
        const float elementStep = m_engine->Scale() / float(E - 1);
        float v = 0.0f;
        // Evaluates with the set-up the last fill left, so this has to be called after a fill of
        // the same type. Lines run along x and elements along y.
        m_engine->Entry(type)->Evaluate()(C3Vector(float(i) * lineStep + m_engine->XOffset(),
                                              float(j) * elementStep + m_engine->YOffset(), 0.5f),
            &v);
        return CTextureEngine::ElevationOf(v);
    }

    std::unique_ptr<CTextureEngine> m_engine;
};

} // namespace

TEST_F(TextureEngineTest, BadArgumentsAnswerBeforeAnythingChanges)
{
    std::vector<uint16_t> grid = ramp(16, 16);
    const std::vector<uint16_t> before = grid;
    const CRndSeed seed = CRandom::gs;
    const CiRect whole(0, 0, 16, 16);
    // Everything but the last argument is acceptable here; a code the engine does not take as a
    // move answers kErrMemory, not kErrParam.
    EXPECT_EQ(
        m_engine->FillElevations(grid.data(), 16, 16, false, &whole, 0, 1, true, true, false, 0x6E6F7065),
        kErrMemory);
    struct Bad {
        CiRect area;
        uint32_t lines;
    };
    // In order: one element past the stride, one line past the grid, a negative first line, a
    // negative first element, a single line, a single element, and a grid one line too short. A
    // single line or element would make the step divide by 0.
    for (const Bad& b : {Bad {CiRect(0, 0, 17, 16), 16}, Bad {CiRect(0, 0, 16, 17), 16},
             Bad {CiRect(-1, 0, 4, 4), 16}, Bad {CiRect(0, -2, 4, 4), 16}, Bad {CiRect(3, 3, 4, 9), 16},
             Bad {CiRect(3, 3, 9, 4), 16}, Bad {CiRect(0, 0, 16, 16), 15}})
        EXPECT_EQ(
            m_engine->FillElevations(grid.data(), 16, b.lines, false, &b.area, 0, 1, true, true, true, 0),
            kErrParam);
    // Types run from 0 to 24, so 25 is the first invalid one.
    m_engine->SetCurrentType(25);
    EXPECT_EQ(
        m_engine->FillElevations(grid.data(), 16, 16, false, &whole, 0, 1, true, true, true, 0), kErrParam);
    // The calls asked for a forced set-up, yet the stream must not have moved: arguments are
    // checked before any draw.
    EXPECT_TRUE(sameSeed(CRandom::gs, seed));
    // -1 means that no type has been set up yet.
    EXPECT_EQ(m_engine->SetupType(), -1);
    EXPECT_EQ(m_engine->Scale(), 1.0f);
    EXPECT_EQ(grid, before);
}

TEST_F(TextureEngineTest, FillWritesTheTypeWithinTheArea)
{
    // 5 lines of 7 elements inside a grid of 9 lines of 12: lines step by the stride.
    std::vector<uint16_t> grid = ramp(12, 9);
    const std::vector<uint16_t> before = grid;
    const CiRect area(2, 3, 7, 10);
    ASSERT_EQ(
        m_engine->FillElevations(grid.data(), 12, 9, false, &area, 0, 1, false, false, false, 0), kErrNone);
    EXPECT_EQ(m_engine->SetupType(), kClassic);
    for (int32_t y = 0; y < 9; ++y)
        for (int32_t x = 0; x < 12; ++x) {
            const uint16_t v = grid[size_t(y) * 12 + size_t(x)];
            if (y >= 2 && y < 7 && x >= 3 && x < 10)
                EXPECT_EQ(v, expected(kClassic, y - 2, x - 3, 5, 7)) << y << " " << x;
            else
                EXPECT_EQ(v, before[size_t(y) * 12 + size_t(x)]) << y << " " << x;
        }
    EXPECT_EQ(m_engine->Parameters().type, kClassic);
    EXPECT_EQ(m_engine->Parameters().scale, 1.0f);
}

// The band tests the old elevation. Its lower bound 0.5 corresponds to 32767, so lower elements
// keep their value, and the upper bound 2.0 lies above the highest elevation and excludes nothing.
TEST_F(TextureEngineTest, BandLeavesElementsOutsideAlone)
{
    std::vector<uint16_t> grid = ramp(20, 20);
    const std::vector<uint16_t> before = grid;
    const CiRect whole(0, 0, 20, 20);
    ASSERT_EQ(
        m_engine->FillElevations(grid.data(), 20, 20, false, &whole, 0.5f, 2.0f, false, false, false, 0),
        kErrNone);
    int kept = 0;
    for (size_t k = 0; k < grid.size(); ++k)
        if (before[k] < 32767) {
            EXPECT_EQ(grid[k], before[k]);
            ++kept;
        } else {
            EXPECT_EQ(grid[k], expected(kClassic, int32_t(k / 20), int32_t(k % 20), 20, 20));
        }
    // Guards against a grid with nothing below the band, which would leave the first branch
    // untested.
    EXPECT_GT(kept, 0);
}

TEST_F(TextureEngineTest, BlendFadesTheMargins)
{
    std::vector<uint16_t> grid(100 * 100, 1000);
    const CiRect whole(0, 0, 100, 100);
    ASSERT_EQ(m_engine->FillElevations(grid.data(), 100, 100, true, &whole, 0, 1, false, false, false, 0),
        kErrNone);
    auto at = [&](int32_t i, int32_t j) { return grid[size_t(i) * 100 + size_t(j)]; };
    // The weight is 0 on the first line and the first element, so the old 1000 survives there
    // whatever the fractal gives.
    for (int32_t j = 0; j < 100; ++j)
        EXPECT_EQ(at(0, j), 1000) << j;
    for (int32_t i = 0; i < 100; ++i)
        EXPECT_EQ(at(i, 0), 1000) << i;
    // From 20 to 80 the weight is 1 in both directions and the new value is written unblended.
    for (int32_t i = 20; i <= 80; i += 7)
        for (int32_t j = 20; j <= 80; j += 9)
            EXPECT_EQ(at(i, j), expected(kClassic, i, j, 100, 100));
    // Line 10 of a 20-line margin takes half the change; element 95 of the last margin a quarter.
    const int32_t n = expected(kClassic, 10, 50, 100, 100);
    // The weight is 10 / 20 = 0.5, and the cast drops the fraction of the blended value.
    EXPECT_EQ(at(10, 50), int32_t(1000 + 0.5 * (n - 1000)));
    const int32_t m = expected(kClassic, 50, 95, 100, 100);
    // The far margin is measured from 100, so element 95 has weight (100 - 95) / 20 = 0.25.
    EXPECT_EQ(at(50, 95), int32_t(1000 + 0.25 * (m - 1000)));
}

TEST_F(TextureEngineTest, MovesAndRepeatedFillsDrawNothing)
{
    std::vector<uint16_t> grid = ramp(8, 8);
    const CiRect whole(0, 0, 8, 8);
    ASSERT_EQ(
        m_engine->FillElevations(grid.data(), 8, 8, false, &whole, 0, 1, true, true, false, 0), kErrNone);
    const float x = m_engine->XOffset();
    const float y = m_engine->YOffset();
    // Taken after the first fill, because that one sets the type up and draws.
    const CRndSeed seed = CRandom::gs;
    const std::vector<uint16_t> first = grid;
    ASSERT_EQ(
        m_engine->FillElevations(grid.data(), 8, 8, false, &whole, 0, 1, false, false, false, 0), kErrNone);
    EXPECT_EQ(grid, first);
    ASSERT_EQ(m_engine->FillElevations(
                  grid.data(), 8, 8, false, &whole, 0, 1, false, false, false, CTextureEngine::kMoveNorth),
        kErrNone);
    // A move shifts the offset by one whole scale, the width of the area, so the new first line
    // falls where the old last line was.
    EXPECT_EQ(m_engine->XOffset(), x + m_engine->Scale());
    ASSERT_EQ(m_engine->FillElevations(
                  grid.data(), 8, 8, false, &whole, 0, 1, false, false, false, CTextureEngine::kMoveSouth),
        kErrNone);
    // Adding and then subtracting the scale can round, hence the tolerant comparison.
    EXPECT_FLOAT_EQ(m_engine->XOffset(), x);
    ASSERT_EQ(m_engine->FillElevations(
                  grid.data(), 8, 8, false, &whole, 0, 1, false, false, false, CTextureEngine::kMoveEast),
        kErrNone);
    EXPECT_EQ(m_engine->YOffset(), y + m_engine->Scale());
    EXPECT_TRUE(sameSeed(CRandom::gs, seed));
    // Forcing the set-up draws Classic_2's one parameter again.
    ASSERT_EQ(
        m_engine->FillElevations(grid.data(), 8, 8, false, &whole, 0, 1, false, false, true, 0), kErrNone);
    // Stepping a copy of the old stream once gives the state expected after exactly one draw.
    CRndSeed probe = seed;
    CRandom::uint32_(probe);
    EXPECT_TRUE(sameSeed(CRandom::gs, probe));
}

TEST(TextureEngine, ElevationsSaturate)
{
    EXPECT_EQ(CTextureEngine::ElevationOf(1.5f), 65535);
    EXPECT_EQ(CTextureEngine::ElevationOf(1.0f), 65535);
    // 0.5 * 65535 = 32767.5, and the fraction is dropped.
    EXPECT_EQ(CTextureEngine::ElevationOf(0.5f), 32767);
    EXPECT_EQ(CTextureEngine::ElevationOf(-0.25f), 0);
    // NaN has to be caught explicitly, as converting it to an integer is undefined in C++.
    EXPECT_EQ(CTextureEngine::ElevationOf(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(TextureEngine, AnEngineMadeWithEachRequestRefusedInTurnComesWholeOrNotAtAll)
{
    // The basis table, then the registry's 25 entries: a refusal of any gives the memory error and no
    // engine, and the registry it began still ends, so the shared working objects go with the last
    // engine as before.
    bool madeUnrefused = false;
    // Each round refuses a later request, until a round ends with none refused and the engine is
    // complete. The limit of 100 only stops an endless loop; the check after the loop shows that
    // the complete case was reached.
    for (uint32_t n = 1; n < 100 && !madeUnrefused; ++n) {
        SCOPED_TRACE(n);
        std::unique_ptr<CTextureEngine> engine;
        CMemPool::Data()->FailRequests(n, 0);
        const int32_t code = CTextureEngine::Make(engine);
        // The count is read before the next call sets the pool's refusals anew.
        madeUnrefused = CMemPool::Data()->RefusedRequests() == 0;
        // Refusals are switched off before anything else asks for memory, so the set-up below and
        // later tests are not affected.
        CMemPool::Data()->FailRequests(0, 0);
        if (code != kErrNone) {
            EXPECT_EQ(code, kErrMemory);
            EXPECT_EQ(engine, nullptr);
            continue;
        }
        ASSERT_NE(engine, nullptr);
        for (int32_t type = 0; type < kTerrainFractalTypes; ++type)
            EXPECT_NE(engine->Entry(type), nullptr) << type;
        TerrainFractalParams params;
        engine->Entry(1)->Setup()(&params);
        EXPECT_NE(TerrainShared().fractal, nullptr);
        engine.reset();
        // If a failed attempt had left its registry counted, the shared object would survive this
        // engine.
        EXPECT_EQ(TerrainShared().fractal, nullptr) << "the working objects outlived the last engine";
    }
    EXPECT_TRUE(madeUnrefused);
}
