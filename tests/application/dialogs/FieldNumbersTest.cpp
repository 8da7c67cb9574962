// The aspect reduction and the field number format the size dialogs share.
#include "application/dialogs/FieldNumbers.h"

#include <gtest/gtest.h>

TEST(FieldNumbers, AspectReductionFindsTheFirstWholeMultiple)
{
    struct SCase {
        double width, height, x, y;
    };
    const SCase cases[] = {
        // i = 3 gives 4.0000001: within the float epsilon.
        {640, 480, 4.0000001, 3},
        {1920, 1080, 16, 9},
        {500, 500, 1, 1},
        // 22 * f falls just short of 17: only a fraction above a whole number counts.
        {612, 792, 0.7727273, 1},
        // No i up to 99 leaves a small enough fraction.
        {1000, 333, 3.003003, 1},
        {0, 480, 1, 1},
        {640, -1, 1, 1},
    };
    for (const SCase& c : cases) {
        const SAspect aspect = ReduceAspect(c.width, c.height);
        EXPECT_NEAR(aspect.x, c.x, 1e-6) << c.width << " x " << c.height;
        EXPECT_EQ(aspect.y, c.y) << c.width << " x " << c.height;
    }
    // The float quotient, not the double one, is multiplied.
    EXPECT_EQ(ReduceAspect(640, 480).x, 3 * double(float(640.0 / 480.0)));
}

TEST(FieldNumbers, WholeWithinAThousandthOtherwiseTwoDecimals)
{
    struct SCase {
        double value;
        const char* text;
    };
    const SCase cases[] = {
        {4.0000001, "4"},
        {640, "640"},
        {153.6, "153.60"},
        {3.003003, "3.00"},
        {0.01, "0.01"},
        {2.0009, "2"},
        {2.0011, "2.00"},
        {3.9999, "4.00"},
        {-5, "-5"},
        {0, "0"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(FormatFieldNumber(c.value), c.text) << c.value;
}
