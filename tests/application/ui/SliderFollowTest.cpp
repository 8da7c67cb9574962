#include "application/ui/SliderFollow.h"

#include <gtest/gtest.h>

TEST(SliderFollow, TheValueIsThePartOfTheTrackLeftOfThePointerKeptInRange)
{
    // 100 over 50 pixels from x = 20: two a pixel, half a pixel in.
    CSliderFollow follow(20, 50, 100, 1, false);
    EXPECT_FLOAT_EQ(follow.Rate(), 2.0f);
    const struct {
        int32_t x;
        float value;
    } cases[] = {{20, 1}, {45, 51}, {69, 99}, {70, 100}, {500, 100}, {0, 0}, {-500, 0}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(follow.ValueAt(c.x, false), c.value) << c.x;
    // A negative slider keeps its sign.
    CSliderFollow negative(20, 50, 100, 1, true);
    EXPECT_FLOAT_EQ(negative.ValueAt(45, false), -51.0f);
    EXPECT_FLOAT_EQ(negative.ValueAt(100, false), -100.0f);
}

TEST(SliderFollow, ShiftMovesByFineStepsFromWhereItWentDown)
{
    CSliderFollow follow(0, 50, 100, 1, false);
    EXPECT_FLOAT_EQ(follow.ValueAt(10, false), 21.0f);
    // Shift at 10: one unit a pixel from 21, both ways, within the range.
    EXPECT_FLOAT_EQ(follow.ValueAt(10, true), 21.0f);
    EXPECT_FLOAT_EQ(follow.ValueAt(15, true), 26.0f);
    EXPECT_FLOAT_EQ(follow.ValueAt(-30, true), 0.0f);
    EXPECT_FLOAT_EQ(follow.ValueAt(14, true), 25.0f);
    // Let go at 14: two a pixel from 25, so the value does not jump.
    EXPECT_FLOAT_EQ(follow.ValueAt(14, false), 25.0f);
    EXPECT_FLOAT_EQ(follow.ValueAt(16, false), 29.0f);
    // A step no finer than the track's own rate gives way to a quarter of that rate.
    EXPECT_FLOAT_EQ(CSliderFollow(0, 200, 100, 1, false).FineRate(), 0.125f);
    EXPECT_FLOAT_EQ(CSliderFollow(0, 100, 15000, 10, false).FineRate(), 10.0f);
}
