/*
 * Checks the pixel softening and the four-neighbour test on the threaded render fixture's image,
 * reading and writing packed 32-bit pixel words through a writable navigator. One line is softened
 * by itself first, along a row and down a column, then a whole region, where the pixels outside
 * must keep their values.
 */
#include "application/render/passes/SoftenImage.h"

#include "application/render/passes/NeighbourTest.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImNavigator.h"
#include "tests/application/render/threads/ThreadedRenderFixture.h"

#include <gtest/gtest.h>

namespace {

using SoftenImageTest = ThreadedRenderTest;

TEST_F(SoftenImageTest, EachPixelHandsThreePercentToEachNeighbourOnTheLine)
{
    CImNavigator nav(m_image.get(), {.changed = true, .write = true});
    ASSERT_TRUE(nav.IsValid());
    const auto word
        = [&](int32_t x, int32_t y) -> uint32_t& { return *nav.AtAbs(uint32_t(x), uint32_t(y))->IV_(); };
    struct Row {
        // Whole words are compared, so the top byte (0x81 and 0x40 in the first row) must come
        // through unsoftened.
        uint32_t in[3];
        uint32_t out[3];
    };
    // In the second row the middle's 250 gains 7 and is capped at 255 before it gives away 14,
    // which leaves 241 (0xF1), not 243.
    const Row rows[] = {
        // 3 of 100 to the middle, 6 of 200 to the middle; the middle's 0 gives nothing.
        {{0x81640000, 0x00000000, 0x40C80000}, {0x81610000, 0x00090000, 0x40C20000}},
        // A neighbour's gain stops at 255; the middle gives 7 to each side.
        {{0x00FF0000, 0x00FA0000, 0x00000000}, {0x00FF0000, 0x00F10000, 0x00070000}},
        // An even line stays even; 3 percent of 10 is nothing.
        {{0x00000A64, 0x00000A64, 0x00000A64}, {0x00000A64, 0x00000A64, 0x00000A64}},
    };
    for (const Row& row : rows) {
        for (int32_t x = 0; x < 3; ++x)
            word(4 + x, 5) = row.in[x];
        // Both ends are inclusive: pixels 4 to 6 of row 5. The end pixels give inward only, so 100
        // drops to 97 and not to 94.
        SoftenLine(nav, 5, 4, 6, true);
        for (int32_t x = 0; x < 3; ++x)
            EXPECT_EQ(word(4 + x, 5), row.out[x]) << std::hex << row.in[0] << " " << x;
    }
    // Down a column the same.
    for (int32_t y = 0; y < 3; ++y)
        word(9, 2 + y) = rows[0].in[y];
    SoftenLine(nav, 9, 2, 4, false);
    for (int32_t y = 0; y < 3; ++y)
        EXPECT_EQ(word(9, 2 + y), rows[0].out[y]);
}

TEST_F(SoftenImageTest, TheImageFilterStartsAtTheAntiAliasingResumeWords)
{
    CImNavigator nav(m_image.get(), {.changed = true, .write = true});
    ASSERT_TRUE(nav.IsValid());
    const auto word
        = [&](int32_t x, int32_t y) -> uint32_t& { return *nav.AtAbs(uint32_t(x), uint32_t(y))->IV_(); };
    // A checkerboard makes all direct neighbours differ; an even area would come out unchanged and
    // hide which pixels were filtered.
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            word(x, y) = (x + y) % 2 == 0 ? 0x80C8C8C8 : 0x80000000;
    m_parm.m_resume[3] = 2;
    m_parm.m_resume[4] = 1;
    const CiRect region(3, 4, 10, 12);
    SoftenImage(m_parm, nav, region);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            const uint32_t before = (x + y) % 2 == 0 ? 0x80C8C8C8 : 0x80000000;
            // The rectangle is top 3, left 4, bottom 10, right 12, with the last two exclusive.
            // Resume word 3 moves the left edge to 4 + 2 = 6, word 4 the top to 3 + 1 = 4.
            const bool filtered = x >= 6 && x < 12 && y >= 4 && y < 10;
            if (filtered)
                EXPECT_NE(word(x, y), before) << x << " " << y;
            else
                EXPECT_EQ(word(x, y), before) << x << " " << y;
            EXPECT_EQ(word(x, y) >> 24, 0x80u);
        }
}

TEST_F(SoftenImageTest, TheFourNeighbourTestIsFalseNearTheEdge)
{
    CImNavigator nav(m_image.get(), {.changed = true, .write = true});
    ASSERT_TRUE(nav.IsValid());
    *nav.AtAbs(5, 4)->IV_() = 0x00FFFFFF;
    *nav.AtAbs(1, 1)->IV_() = 0x00FFFFFF;
    EXPECT_TRUE(NeighboursNeedSupersampling(nav, 5, 5));
    EXPECT_TRUE(NeighboursNeedSupersampling(nav, 5, 3));
    // The bright pixel's own colour does not count, only its four neighbours'.
    EXPECT_FALSE(NeighboursNeedSupersampling(nav, 5, 4));
    // (5, 4) touches (6, 5) only diagonally.
    EXPECT_FALSE(NeighboursNeedSupersampling(nav, 6, 5));
    // The bright pixel at (1, 1) is directly above, but column 1 is too close to the edge to be
    // tested.
    EXPECT_FALSE(NeighboursNeedSupersampling(nav, 1, 2));
    EXPECT_FALSE(NeighboursNeedSupersampling(nav, kWidth - 2, 10));
}

} // namespace
