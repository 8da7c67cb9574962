/*
 * Checks how 32-bit random words become doubles and how a frame is built around a direction. Draws
 * are compared exactly, most frame values within 1e-12.
 */
#include "application/terrain/tree/TreeGrowthMath.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(TreeGrowthMath, DrawsMapToTheirRanges)
{
    struct SCase {
        uint32_t r;
        double value;
        double signedValue;
    };
    // The low 23 bits are the fraction of a value in [1, 2): 0x00400000 gives 1.5. The top bit
    // picks the sign: clear gives value - 2, here -0.5, and set gives 2 - value, so the signed
    // draw is never 0. Bits 24 to 30 have no effect.
    const SCase cases[] = {
        {0x00000000u, 1.0, -1.0},
        {0x80000000u, 1.0, 1.0},
        {0x00400000u, 1.5, -0.5},
        {0xC0400000u, 1.5, 0.5},
        {0x007FFFFFu, 2.0 - std::ldexp(1.0, -23), -std::ldexp(1.0, -23)},
        {0xFF7FFFFFu, 2.0 - std::ldexp(1.0, -23), std::ldexp(1.0, -23)},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(TreeDrawValue(c.r), c.value) << std::hex << c.r;
        EXPECT_EQ(TreeDrawSigned(c.r), c.signedValue) << std::hex << c.r;
        EXPECT_EQ(TreeDrawUniform(c.r), c.value - 1) << std::hex << c.r;
    }
}

TEST(TreeGrowthMath, FramesAreOrthonormalWithTheDirectionAsSecondAxis)
{
    const C3dVector directions[] = {{1, 0, 0}, {0.3, 2, -0.4}, {0, -1, 5}, {-1e-3, -3, 0}};
    for (const C3dVector& d : directions) {
        const C34Matrix f = TreeFrameFromDirection(d);
        // The axes are the rows of the matrix, and the translation starts at entry 9.
        const C3dVector x(f.m[0], f.m[1], f.m[2]);
        const C3dVector y(f.m[3], f.m[4], f.m[5]);
        const C3dVector z(f.m[6], f.m[7], f.m[8]);
        const double len = std::sqrt(d.SquaredLength());
        EXPECT_NEAR(y.x, d.x / len, 1e-12);
        EXPECT_NEAR(y.y, d.y / len, 1e-12);
        EXPECT_NEAR(y.z, d.z / len, 1e-12);
        EXPECT_NEAR(DotProduct(x, y), 0, 1e-12);
        EXPECT_NEAR(DotProduct(x, z), 0, 1e-12);
        EXPECT_NEAR(DotProduct(y, z), 0, 1e-12);
        EXPECT_NEAR(x.SquaredLength(), 1, 1e-12);
        EXPECT_NEAR(z.SquaredLength(), 1, 1e-12);
        EXPECT_EQ(x.y, 0);
        EXPECT_EQ(f.m[9], 0);
        // (0, 1, 0) maps to the direction.
        const C3dVector up = PointTimesMatrix({0, 1, 0}, f);
        EXPECT_NEAR(up.x, d.x / len, 1e-12);
    }
    // Every horizontal axis is perpendicular to a vertical direction, so the identity is returned,
    // for downward directions too.
    EXPECT_EQ(TreeFrameFromDirection({0, 3, 0}), C34Matrix {});
    EXPECT_EQ(TreeFrameFromDirection({0, -2, 0}), C34Matrix {});
}
