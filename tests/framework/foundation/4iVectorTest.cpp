/*
 * Checks that widening to C4iVector sets w to 1, absent z to 0, and that narrowing drops w.
 */
#include "framework/foundation/4iVector.h"

#include <gtest/gtest.h>

TEST(C4iVector, WideningSetsWToOne)
{
    EXPECT_EQ(C4iVector(C3iVector(1, 2, 3)), C4iVector(1, 2, 3, 1));
    EXPECT_EQ(C4iVector(C2iVector(1, 2)), C4iVector(1, 2, 0, 1));
    EXPECT_EQ(C3iVector(C4iVector(1, 2, 3, 9)), C3iVector(1, 2, 3));
    EXPECT_EQ(C4iVector(1, 2, 3, 4).SumC(), 10);
}
