/*
 * Checks that a resource reference keeps a type, a number or a name, and a global flag apart from
 * one another, and that over-long texts are refused whole. No file is involved: references are
 * built, changed through the setters and read back.
 */
#include "framework/spool/ResRef.h"

#include <gtest/gtest.h>
#include <string>

TEST(ResRef, ConstructorsSetTheAddressingMode)
{
    const CResRef byId("ixtx", 128, true);
    EXPECT_STREQ(byId.Type(), "ixtx");
    EXPECT_EQ(byId.Identity(), 128);
    EXPECT_STREQ(byId.Name(), "");
    EXPECT_FALSE(byId.ByName());
    EXPECT_TRUE(byId.CanBeGlobal());

    const CResRef byName("ixim", "toolbar");
    EXPECT_EQ(byName.Identity(), 0);
    EXPECT_STREQ(byName.Name(), "toolbar");
    EXPECT_TRUE(byName.ByName());
    EXPECT_FALSE(byName.CanBeGlobal());

    CResRef copy;
    copy = byName;
    EXPECT_STREQ(copy.Type(), "ixim");
    EXPECT_STREQ(copy.Name(), "toolbar");
    EXPECT_TRUE(copy.ByName());
}

TEST(ResRef, SettersChangeOnlyTheirField)
{
    CResRef ref("ixtx", "menu");
    ref.SetIdentity(7);
    EXPECT_STREQ(ref.Name(), "menu");
    ASSERT_EQ(ref.SetName("other"), 0);
    EXPECT_TRUE(ref.ByName());
    EXPECT_EQ(ref.Identity(), 7);
    // A null name is accepted with result 0 and clears "other" instead of failing.
    ASSERT_EQ(ref.SetName(nullptr), 0);
    EXPECT_STREQ(ref.Name(), "");
}

TEST(ResRef, TextsThatFillTheirFieldAreKeptAndLongerOnesRefused)
{
    const std::string type15(15, 't'), type16(16, 't');
    const std::string name31(31, 'n'), name32(32, 'n');
    CResRef ref(type15.c_str(), name31.c_str());
    EXPECT_EQ(ref.Type(), type15);
    EXPECT_EQ(ref.Name(), name31);

    EXPECT_EQ(ref.SetType(type16.c_str()), 19);
    EXPECT_EQ(ref.SetName(name32.c_str()), 19);
    EXPECT_EQ(ref.Type(), type15);
    EXPECT_EQ(ref.Name(), name31);

    // A constructor returns no code, so a refused type shows only as empty text, while the
    // identity 3 is still taken.
    const CResRef tooLong(type16.c_str(), 3);
    EXPECT_STREQ(tooLong.Type(), "");
    EXPECT_EQ(tooLong.Identity(), 3);
}
