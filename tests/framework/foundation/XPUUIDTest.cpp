/*
 * Checks identifiers of 16 bytes: writing them as text in several forms, reading them back,
 * comparing and generating them. A form number chosen by the caller controls both directions, so
 * text must be read with the form it was written in. Failed reading shows as an all-zero
 * identifier, which CompareToNull detects.
 */
#include "framework/foundation/XPUUID.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// Byte values count up from 0, so a byte out of place shows in the text.
const char* const kDashed = "00010203-0405-0607-0809-0a0b0c0d0e0f";

std::string Text(const CXPUUID& id, int format)
{
    // The longest form tested, the braced one, takes at most 82 characters with all its digits
    // present.
    char buffer[128];
    id.ToText(buffer, sizeof buffer, format);
    return buffer;
}

} // namespace

TEST(XPUUID, DefaultIsAllZero)
{
    const CXPUUID id;
    EXPECT_EQ(id.CompareToNull(), 0);
    EXPECT_EQ(Text(id, CXPUUID::kDashedForm), "00000000-0000-0000-0000-000000000000");
}

TEST(XPUUID, DashedFormIsTheUsual36Characters)
{
    const CXPUUID id(kDashed, CXPUUID::kDashedForm);
    EXPECT_EQ(Text(id, CXPUUID::kDashedForm), kDashed);
    EXPECT_EQ(Text(id, CXPUUID::kPlainForm), "000102030405060708090a0b0c0d0e0f");
    // The list and braced forms drop leading zeros: 00010203 becomes 0x10203.
    EXPECT_EQ(Text(id, CXPUUID::kListForm), "0x10203, 0x405, 0x607, 0x8, 0x9, 0xa, 0xb, 0xc, 0xd, 0xe, 0xf");
    EXPECT_EQ(Text(id, CXPUUID::kBracedForm),
        "{ 0x10203, 0x405, 0x607, { 0x8, 0x9, 0xa, 0xb, 0xc, 0xd, 0xe, 0xf } }");
}

class XPUUIDForm : public testing::TestWithParam<int> { };

TEST_P(XPUUIDForm, TextReadsBackIntoTheSameIdentifier)
{
    for (int i = 0; i < 8; ++i) {
        CXPUUID id;
        ASSERT_EQ(id.Generate(), 1);
        const CXPUUID back(Text(id, GetParam()).c_str(), GetParam());
        EXPECT_EQ(back, id) << Text(id, GetParam());
    }
}

// The bare 9 is tried beside the named forms: writing and reading must agree on it too.
INSTANTIATE_TEST_SUITE_P(AllForms, XPUUIDForm,
    testing::Values(CXPUUID::kListForm, CXPUUID::kBracedForm, CXPUUID::kDashedForm, CXPUUID::kPlainForm, 9));

TEST(XPUUID, DashedReadingAlsoTakesTheFormWithoutTheFourthDash)
{
    // The last 16 digits run on without a dash.
    const CXPUUID older("00010203-0405-0607-08090a0b0c0d0e0f", CXPUUID::kDashedForm);
    EXPECT_EQ(older, CXPUUID(kDashed, CXPUUID::kDashedForm));
}

TEST(XPUUID, UnreadableTextLeavesAllZero)
{
    // A text that starts well but stops early must not leave its first fields behind.
    for (const char* text : {"", "zz", "00010203-0405", "not an identifier"}) {
        EXPECT_EQ(CXPUUID(text, CXPUUID::kDashedForm).CompareToNull(), 0) << text;
        EXPECT_EQ(CXPUUID(text, CXPUUID::kPlainForm).CompareToNull(), 0) << text;
    }
    EXPECT_EQ(CXPUUID(nullptr, CXPUUID::kListForm).CompareToNull(), 0);
}

TEST(XPUUID, StorageOrderComparesTheFirstWordLowByteFirst)
{
    const CXPUUID a("00000100-0000-0000-0000-000000000000", CXPUUID::kDashedForm);
    const CXPUUID b("00000002-0000-0000-0000-000000000000", CXPUUID::kDashedForm);
    // The first word is stored low byte first: 0x00000100 as 00 01 00 00 and 0x00000002 as 02 00
    // 00 00. The first bytes decide, 0 against 2, although the number 0x100 is larger.
    EXPECT_TRUE(a < b);
    EXPECT_EQ(a.Compare(b), -1);
    EXPECT_EQ(b.Compare(a), 1);
    EXPECT_EQ(a.Compare(a), 0);
    EXPECT_EQ(a.CompareToNull(), 1);
    // Unsigned bytes: 0x80 sorts after 0x7F.
    const CXPUUID high("00000000-0000-0000-8000-000000000000", CXPUUID::kDashedForm);
    const CXPUUID low("00000000-0000-0000-7f00-000000000000", CXPUUID::kDashedForm);
    EXPECT_TRUE(low < high);
}

TEST(XPUUID, GenerateGivesDistinctVersion4Identifiers)
{
    CXPUUID a;
    CXPUUID b;
    ASSERT_EQ(a.Generate(), 1);
    ASSERT_EQ(b.Generate(), 1);
    EXPECT_FALSE(a == b);
    const std::string t = Text(a, CXPUUID::kDashedForm);
    // Character 14 opens the third group and holds the version. Character 19 opens the fourth,
    // where the standard variant bits 10 leave 8, 9, a or b.
    EXPECT_EQ(t[14], '4');
    EXPECT_NE(std::string("89ab").find(t[19]), std::string::npos);
}

TEST(XPUUID, CopiesAndClear)
{
    CXPUUID a(kDashed, CXPUUID::kDashedForm);
    CXPUUID b;
    EXPECT_EQ(&a.CopyTo(b), &b);
    EXPECT_EQ(b, a);
    b.Clear();
    EXPECT_EQ(b.CompareToNull(), 0);
}

TEST(XPUUID, ToTextNeverPassesTheBufferAndEndsItWithZero)
{
    const CXPUUID id(kDashed, CXPUUID::kDashedForm);
    char buffer[12];
    std::memset(buffer, 'x', sizeof buffer);
    // The result is the full length of 36, not the 9 characters that fit, so a caller can detect a
    // cut text.
    EXPECT_EQ(id.ToText(buffer, 10, CXPUUID::kDashedForm), 36);
    EXPECT_EQ(std::string(buffer), "00010203-");
    // The first byte past the stated size of 10 is untouched.
    EXPECT_EQ(buffer[10], 'x');
}
