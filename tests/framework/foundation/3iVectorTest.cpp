/*
 * Checks the cross product of C3iVector and its conversions to and from other vectors.
 */
#include "framework/foundation/3iVector.h"

#include "framework/foundation/3Vector.h"

#include <gtest/gtest.h>

TEST(C3iVector, CrossFollowsTheRightHandRule)
{
    EXPECT_EQ(C3iVector::Cross(C3iVector(1, 0, 0), C3iVector(0, 1, 0)), C3iVector(0, 0, 1));
    EXPECT_EQ(C3iVector::Cross(C3iVector(1, 2, 3), C3iVector(4, 5, 6)), C3iVector(-3, 6, -3));
}

TEST(C3iVector, ConversionsKeepLeadingComponents)
{
    EXPECT_EQ(C3iVector(C2iVector(1, 2)), C3iVector(1, 2, 0));
    EXPECT_EQ(C2iVector(C3iVector(1, 2, 3)), C2iVector(1, 2));
    // Each component truncates toward zero: -1.5 gives -1, not -2, and 7.99 gives 7.
    EXPECT_EQ(C3iVector(C3Vector(1.5f, -1.5f, 7.99f)), C3iVector(1, -1, 7));
    EXPECT_EQ(C3iVector(2, 3, 6).Mag(), 7);
}
