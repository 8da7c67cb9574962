#include "framework/foundation/Diagnostics.h"
#include "framework/foundation/ErrorDesc.h"
#include "tests/framework/spool/ResListSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::string Desc(int32_t code, size_t size = 512)
{
    std::vector<char> buffer(size);
    return PelixErrorDesc_(code, buffer.data(), buffer.size());
}

// An "errors_" list whose item n is "item n", with the given items replaced.
std::string ErrorsList(const std::vector<std::pair<uint32_t, std::string>>& items)
{
    std::vector<std::string> texts;
    for (uint32_t n = 0; n < 38; ++n)
        texts.push_back("item " + std::to_string(n));
    for (const auto& [n, text] : items)
        texts[n] = text;
    return IxTextList(texts);
}

class ErrorTextsTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(file.IsValid()); }

    CResFile file;
};

} // namespace

TEST_F(ErrorTextsTest, WithoutAnErrorsListTheBuiltInTextsAreShown)
{
    ASSERT_EQ(file.Add("ixtx", 1, IxTextList({"not errors"}), "strings_"), 0);
    for (CResourceEnv* env : {static_cast<CResourceEnv*>(nullptr), &file.Env()}) {
        const CApplResEnv scope(env);
        EXPECT_EQ(Desc(9), "There is not enough memory for this; nothing was changed.");
        EXPECT_EQ(Desc(-44), "Something went wrong (error -44); nothing was changed.");
        EXPECT_EQ(
            Desc(110), "The code fragments could not be linked (no default system); nothing was changed.");
    }
}

TEST_F(ErrorTextsTest, TheApplicationsErrorsListOverridesTheBuiltInTexts)
{
    ASSERT_EQ(file.Add("ixtx", 1, ErrorsList({{0, "Fehler %d."}, {16, "Kein Speicher."}}), errors_), 0);
    const CApplResEnv scope(&file.Env());
    EXPECT_EQ(Desc(9), "Kein Speicher.");
    EXPECT_EQ(Desc(110), "item 35");
    EXPECT_EQ(Desc(-120), "item 7");
    EXPECT_EQ(Desc(24), "Fehler 24.");
    EXPECT_EQ(Desc(-44), "Fehler -44.");
}

TEST_F(ErrorTextsTest, AListsTextIsFormattedOnlyWithExactlyOneDecimalConversion)
{
    const CApplResEnv scope(&file.Env());
    const std::pair<const char*, const char*> cases[] = {
        {"%s at %n", "%s at %n"},
        {"%d and %d", "%d and %d"},
        {"%x", "%x"},
        {"100%% sure: %d", "100%% sure: %d"},
        {"no conversion", "no conversion"},
        {"code %d!", "code 5000!"},
    };
    for (const auto& [text, shown] : cases) {
        ASSERT_EQ(file.Add("ixtx", 1, ErrorsList({{0, text}}), errors_), 0);
        EXPECT_EQ(Desc(5000), shown) << text;
        ASSERT_TRUE(file.Env().RemoveResEntry(CResRef("ixtx", 1)));
    }
}

TEST_F(ErrorTextsTest, AListsTextIsCutToTheBuffer)
{
    ASSERT_EQ(file.Add("ixtx", 1,
                  ErrorsList({{16, std::string(3000, 'x')}, {0, std::string(3000, 'y') + "%d"}}), errors_),
        0);
    const CApplResEnv scope(&file.Env());
    EXPECT_EQ(Desc(9, 40), std::string(39, 'x'));
    EXPECT_EQ(Desc(-44, 40), std::string(39, 'y'));
}

TEST_F(ErrorTextsTest, ASixteenBitListIsShownInEightBitCharacters)
{
    ASSERT_EQ(file.Add("ixtx", 1, IxTextList({"zero", "one", "two"}, 0, true), errors_), 0);
    const CApplResEnv scope(&file.Env());
    EXPECT_EQ(Desc(1), "one");
}
