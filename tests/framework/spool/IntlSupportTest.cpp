#include "framework/spool/IntlSupport.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::string Converted(const void* text, CIntlSupport::EEncoding encoding, size_t size)
{
    std::vector<char> out(size, 'x');
    CIntlSupport::ConvertToSys(out.data(), out.size(), text, encoding);
    EXPECT_LT(std::strlen(out.data()), size);
    return out.data();
}

} // namespace

TEST(IntlSupport, EightBitTextsAreCutAtAWholeCharacter)
{
    const struct {
        const char* text;
        size_t size;
        const char* expected;
    } cases[] = {
        {"Default.qv5", 64, "Default.qv5"},
        {"Default.qv5", 8, "Default"},
        {"", 4, ""},
        // "ü" is two bytes: a cut between them drops the whole character.
        {"M\xC3\xBChle", 3, "M"},
        {"M\xC3\xBChle", 4, "M\xC3\xBC"},
        // "€" is three bytes.
        {"\xE2\x82\xAC"
         "5",
            3, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Converted(c.text, CIntlSupport::kSystem8Bit, c.size), c.expected)
            << c.text << " " << c.size;
    EXPECT_EQ(Converted(nullptr, CIntlSupport::kSystem8Bit, 4), "");
}

TEST(IntlSupport, WideTextsBecomeUtf8WithinTheBuffer)
{
    const std::vector<uint16_t> text {'A', 0xFC, 0x20AC, 0xD83D, 0xDE00, 0xDC00, 0};
    EXPECT_EQ(Converted(text.data(), CIntlSupport::kWide16Bit, 64),
        "A\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBD");
    EXPECT_EQ(Converted(text.data(), CIntlSupport::kWide16Bit, 6), "A\xC3\xBC");
    EXPECT_EQ(Converted(text.data(), CIntlSupport::kWide16Bit, 7), "A\xC3\xBC\xE2\x82\xAC");
}

TEST(IntlSupport, InitializeAndTerminateNest)
{
    EXPECT_FALSE(CIntlSupport::IsInitialized());
    CIntlSupport::Initialize();
    CIntlSupport::Initialize();
    CIntlSupport::Terminate();
    EXPECT_TRUE(CIntlSupport::IsInitialized());
    CIntlSupport::Terminate();
    CIntlSupport::Terminate();
    EXPECT_FALSE(CIntlSupport::IsInitialized());
}
