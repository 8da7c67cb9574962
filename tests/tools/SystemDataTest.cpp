// The application's resource file as the build makes it in the data folder beside the programs.
#include "application/files/OldTelmoFile.h"
#include "framework/foundation/Diagnostics.h"
#include "framework/foundation/ErrorDesc.h"
#include "framework/spool/IxString.h"
#include "framework/spool/IxText.h"
#include "tests/framework/spool/ResListSupport.h"
#include "tests/tools/ResToolFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The returned string owns its characters, since the local buffer is gone once this returns. The
// words depend on the CApplResEnv in force at the moment of the call, so the tests below choose
// that moment with care.
std::string Desc(int32_t code)
{
    char text[512];
    return PelixErrorDesc_(code, text, sizeof text);
}

using SystemData = SystemDataFixture;

} // namespace

// Codes from -200 to 200 cover every row of the error table and the formatted last row.
TEST_F(SystemData, TheErrorsListSaysWhatTheBuiltInTextsSay)
{
    // Gathered before the scope below brings in m_env; taken later, the texts would be compared
    // with themselves. Code -200 lands at index 0 and code 200 at index 400, hence the added 200
    // in the second loop.
    std::vector<std::string> builtIn;
    for (int32_t code = -200; code <= 200; ++code)
        builtIn.push_back(Desc(code));
    const CApplResEnv scope(m_env);
    for (int32_t code = -200; code <= 200; ++code)
        EXPECT_EQ(Desc(code), builtIn[size_t(code + 200)]) << code;
    // Equal texts alone do not show that a list was there to read, so the list itself is opened
    // and its entries counted.
    CIxText errors(*m_env, errors_, CIxText::kNoIndex);
    ASSERT_EQ(errors.Result(), 0);
    EXPECT_EQ(errors.Entries(), 38u);
}

TEST_F(SystemData, ErrorTextsComeFromTheList)
{
    const CApplResEnv scope(m_env);
    // The default differs from the listed text, so a lookup that fell back to it would fail the
    // next check. Item 16 holds the text of code 9: item numbers are not error codes.
    const CIxString listed("not from the list", 16, errors_);
    EXPECT_STREQ(listed.IxString(), "There is not enough memory for this; nothing was changed.");
    EXPECT_EQ(Desc(9), listed.IxString());
}

TEST_F(SystemData, TheStringsListHoldsTheFrameworksMessages)
{
    const CApplResEnv scope(m_env);
    // Items 4, 29 and 32 lie within the list but are empty, and must give the empty string rather
    // than the default.
    const std::pair<uint32_t, const char*> items[] = {
        {1, "Error linking code fragment \"%s\", code %d."},
        {2, "Error while linking the code fragment \"%s\" (library not found)."},
        {3, "Error while linking the code fragment \"%s\" (no search path available)."},
        {20, " The default location will be used instead."},
        {21, "volume locked or not enough privileges"},
        {22, "disk damaged"},
        {23, "disk full"},
        {24, "invalid path or directory not found"},
        {25, "error code %d"},
        {30, "The directory \"%s\" on volume \"%s\" cannot be used as the pelix scratch location (%s).%s"},
        {31, "The requested directory could not be used as the pelix scratch location (%s).%s"},
        {4, ""},
        {29, ""},
        {32, ""},
    };
    for (const auto& [item, text] : items)
        EXPECT_STREQ(CIxString("default", item, nullptr).IxString(), text) << item;
    // Past the last item (the file dialog's texts end at 51).
    EXPECT_STREQ(CIxString("default", 52, nullptr).IxString(), "default");
}

TEST_F(SystemData, TheOldestLayoutsImportShowsTheAuthoredTitle)
{
    {
        // The inner block ends this scope before the one with m_env begins, so the built-in title
        // is seen first.
        const CApplResEnv none(nullptr);
        EXPECT_STREQ(COldTelmoFile::ProgressTitle().c_str(), COldTelmoFile::kProgressTitle);
    }
    const CApplResEnv scope(m_env);
    EXPECT_EQ(COldTelmoFile::ProgressTitle(), "Importing the file...");
}
