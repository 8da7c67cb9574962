#include "application/render/passes/RenderDriver.h"

#include "application/objects/primitives/3dCube.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/application/render/threads/ThreadedRenderFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>

namespace {

class RenderDriverTest : public ThreadedRenderTest {
protected:
    int32_t Drive(const CiRect& region)
    {
        return RenderDriver(false, m_parm, region, Whole(), Whole(), nullptr);
    }
    static bool Inside(const CiRect& r, int32_t x, int32_t y)
    {
        return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
    }
};

TEST(LerpPixel, EndsAreWholeWordsAndStepsFloor)
{
    struct Row {
        uint32_t a, b;
        int32_t t;
        uint32_t before, expected;
    };
    const Row rows[] = {
        {0x81102030, 0x05FFFFFF, 0, 0x7F000000, 0x81102030},
        {0x81102030, 0x05FFFFFF, 255, 0x7F000000, 0x05FFFFFF},
        {0x81102030, 0x05FFFFFF, 256, 0x7F000000, 0x05FFFFFF},
        // Halfway; the falling red channel floors (16 - 5.5 gives 10), the top byte stays.
        {0x81100040, 0x05050080, 128, 0x7F000000, 0x7F0A0060},
        {0x00000000, 0x00FF00FF, 1, 0xC3000000, 0xC3000000},
    };
    for (const Row& row : rows) {
        uint32_t out = row.before;
        LerpPixel(row.a, row.b, row.t, out);
        EXPECT_EQ(out, row.expected) << std::hex << row.a << " " << row.b << " " << row.t;
    }
}

TEST_F(RenderDriverTest, AUniformPictureTracesOneCornerPerBlockAndTouchesNothingOutsideTheRegion)
{
    m_parm.m_nSamplingMode = 0;
    m_env.m_nFlags &= ~C3dEnvParm::kAntiAlias;
    m_env.m_pSky = &m_sky;
    // A selected wall filling the view, lit by ambient light only: one colour, with the wall's id.
    C3dObject& wall = Add<C3dCube>(ScaledAt(0, 0, 5, 50, 50, 1));
    Paint(wall);
    wall.Select();
    Build();
    // 16 x 16 off the origin: 16 block corners inside, and 15 traces of corners past the right
    // and bottom edges, which are never stored.
    const CiRect region(2, 3, 18, 19);
    Fresh();
    ASSERT_EQ(Drive(region), kErrNone);
    EXPECT_EQ(m_parm.m_stats.m_nPixels, 31u);
    EXPECT_EQ(m_parm.m_nRenderState, C3dRaytraceParm::kStateFinished);
    const std::vector<uint32_t> pixels = Pixels();
    const uint32_t id = uint32_t(wall.RenderObject()) << kPixelIdShift;
    ASSERT_NE(id, 0u);
    const uint32_t colour = pixels[size_t(region.top) * kWidth + size_t(region.left)] & kPixelColorMask;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            const uint32_t word = pixels[size_t(y) * kWidth + size_t(x)];
            if (Inside(region, x, y))
                ASSERT_EQ(word, kPixelRendered | id | colour) << x << " " << y;
            else
                ASSERT_EQ(word, kOldPicture) << x << " " << y;
        }
    // A finished render answers so and changes nothing.
    ASSERT_EQ(Drive(region), C3dRaytraceParm::kAlreadyFinished);
    EXPECT_EQ(Pixels(), pixels);
}

TEST_F(RenderDriverTest, AnInterruptedWalkOrAntiAliasingResumesToTheSameBytes)
{
    Scene();
    const CiRect region(1, 2, 22, 27);
    Fresh();
    ASSERT_EQ(Drive(region), kErrNone);
    const std::vector<uint32_t> uninterrupted = Pixels();
    EXPECT_GT(m_parm.m_stats.m_nAntiAliased, 0u);
    EXPECT_LT(m_parm.m_stats.m_nPixels, uint32_t(region.Width() * region.Height()));
    for (int32_t y = region.top; y < region.bottom; ++y)
        for (int32_t x = region.left; x < region.right; ++x)
            ASSERT_EQ(uninterrupted[size_t(y) * kWidth + size_t(x)] & (kPixelRendered | kPixelTested),
                kPixelRendered | kPixelTested);
    // Each call gets enough polls to finish at least one block, so every call makes progress.
    for (const int32_t polls : {25, 60, 200, 900}) {
        SCOPED_TRACE(polls);
        Fresh();
        int32_t code = kErrCancelled;
        int32_t calls = 0;
        for (; code == kErrCancelled && calls < 1000; ++calls) {
            s_pollsLeft = polls;
            code = Drive(region);
        }
        s_pollsLeft = -1;
        ASSERT_EQ(code, kErrNone);
        EXPECT_EQ(Pixels(), uninterrupted);
    }
    // Resume words no walk can store, as a damaged document may hold them, start afresh.
    const int32_t damaged[][6] = {{0, -4, 0, 0, 0, 0}, {0, 0, 4000, 0, 0, 0}, {0, 3, 0, 0, 0, 0},
        {0, 0, 0, 0, -1, 0}, {0, 0, 0, 0, 0, 1 << 20}};
    for (const auto& words : damaged) {
        Fresh();
        std::copy(std::begin(words), std::end(words), m_parm.m_resume);
        ASSERT_EQ(Drive(region), kErrNone);
        EXPECT_EQ(Pixels(), uninterrupted);
    }
}

} // namespace
