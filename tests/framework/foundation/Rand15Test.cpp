/*
 * Checks that a generator gives a fixed sequence, that Seed(1) brings back its first value, and
 * that objects with equal seeds draw without disturbing each other.
 */
#include "framework/foundation/Rand15.h"

#include <gtest/gtest.h>

TEST(Rand15, FollowsTheRuntimeSequence)
{
    CRand15 r;
    for (int32_t expected : {41, 18467, 6334, 26500, 19169})
        EXPECT_EQ(r.Next(), expected);
    r.Seed(1);
    EXPECT_EQ(r.Next(), 41);
}

TEST(Rand15, OwnersDrawIndependently)
{
    CRand15 a(12345);
    CRand15 b(12345);
    static_cast<void>(a.Next());
    const int32_t next = a.Next();
    static_cast<void>(b.Next());
    EXPECT_EQ(b.Next(), next);
    for (int i = 0; i < 1000; ++i) {
        const int32_t v = a.Next();
        EXPECT_GE(v, 0);
        EXPECT_LE(v, CRand15::kMax);
    }
}
