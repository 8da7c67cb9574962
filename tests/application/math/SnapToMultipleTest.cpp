#include "application/math/SnapToMultiple.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {
struct SnapCase {
    double value;
    double step;
    double snapped;
    double moved;
};

void PrintTo(const SnapCase& c, std::ostream* os)
{
    *os << "value " << c.value << " step " << c.step;
}

class SnapToMultipleTest : public testing::TestWithParam<SnapCase> { };
} // namespace

TEST_P(SnapToMultipleTest, MovesToTheNearestMultiple)
{
    const SnapCase& c = GetParam();
    double value = c.value;
    const double moved = SnapToMultiple(value, c.step);
    EXPECT_NEAR(value, c.snapped, 1e-12);
    EXPECT_NEAR(moved, c.moved, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Cases, SnapToMultipleTest,
    testing::Values(SnapCase {0.3, 1, 0, 0.3}, SnapCase {0.7, 1, 1, 0.3}, SnapCase {-0.3, 1, 0, -0.3},
        SnapCase {-0.7, 1, -1, 0.3}, SnapCase {0.5, 1, 1, 0.5}, SnapCase {-0.5, 1, -1, 0.5},
        SnapCase {7.4, 2.5, 7.5, 0.1}, SnapCase {-12.4, 5, -10, -2.4}, SnapCase {3, 1e-11, 3, 0},
        SnapCase {3, 0, 3, 0}));

// The test is on the remainder, which has the sign of the value: only a value just past a multiple,
// away from zero, is close enough to stay.
TEST(SnapToMultiple, RemainderWithinToleranceLeavesValueUnchanged)
{
    for (double value : {2 + 5e-11, -3 - 5e-11}) {
        double v = value;
        EXPECT_EQ(SnapToMultiple(v, 1), 0);
        EXPECT_EQ(v, value);
    }
    double below = 2 - 5e-11;
    EXPECT_NEAR(SnapToMultiple(below, 1), 5e-11, 1e-15);
    EXPECT_EQ(below, 2);
}
