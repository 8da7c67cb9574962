/*
 * Checks that after InitImageFormats no format has type 0.
 */
#include "application/files/ImageFormats.h"
#include <gtest/gtest.h>
TEST(ImageFormats, Placeholder) { InitImageFormats(); EXPECT_EQ(FindFormatByType(0), -1); }
