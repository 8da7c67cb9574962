/*
 * Checks that CMaintainer puts the saved value back when its scope ends, unless Keep was called
 * first.
 */
#include "framework/foundation/Maintainer.h"

#include <cstdint>
#include <gtest/gtest.h>

TEST(Maintainer, RestoresUnlessKept)
{
    int32_t value = 3;
    {
        CMaintainer<int32_t> guard(value);
        value = 8;
        EXPECT_EQ(guard.Saved(), 3);
    }
    EXPECT_EQ(value, 3);
    {
        CMaintainer<int32_t> guard(value);
        value = 8;
        guard.Keep();
    }
    EXPECT_EQ(value, 8);
}
