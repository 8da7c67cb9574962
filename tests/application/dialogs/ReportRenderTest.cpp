// The render report: its time, count and amount texts with the abbreviation formats and their
// fall-back, and the dialog on the built "reportrender.dat": filling, "N/A" without pixels, the
// placement of its texts, re-opening at a new level, "ok" and Escape.
#include "application/dialogs/ReportRender.h"

#include "application/render/RenderStats.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/PlatformData.h"
#include "tests/application/shell/InterfaceFilesFixture.h"
#include "tests/support/SdlEvents.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// Fills only the four time parts of the statistics, so each test names just the numbers that it
// checks.
std::string Time(uint32_t days, uint32_t hours, uint32_t minutes, uint32_t seconds)
{
    CRenderStats stats;
    stats.m_nDays = days;
    stats.m_nHours = hours;
    stats.m_nMinutes = minutes;
    stats.m_nSeconds = seconds;
    // Starts with old content, so a formatter that wrote nothing or left out the terminator would
    // show up in the result.
    char text[64] = "left over";
    FormatRenderTime(stats, text, sizeof text);
    return text;
}

// Without a format table the built-in abbreviations are used. The same holds for Amount.
std::string Count(int64_t value, const SAmountFormats* formats = nullptr)
{
    char text[64];
    FormatCount(value, formats, text, sizeof text);
    return text;
}

std::string Amount(double value, const SAmountFormats* formats = nullptr)
{
    char text[64];
    FormatAmount(value, formats, text, sizeof text);
    return text;
}

} // namespace

TEST(ReportFormats, TheRenderTimeShowsDaysAndHoursOnlyWhenThereAreAny)
{
    // Minutes and seconds always have two digits. The leading part is not padded, but once days
    // are shown the hours are padded too, even when they are 0.
    EXPECT_EQ(Time(0, 0, 0, 9), "00:09");
    EXPECT_EQ(Time(0, 0, 5, 7), "05:07");
    EXPECT_EQ(Time(0, 1, 2, 3), "1:02:03");
    EXPECT_EQ(Time(1, 0, 5, 0), "1:00:05:00");
    EXPECT_EQ(Time(1, 2, 3, 4), "1:02:03:04");
    EXPECT_EQ(Time(0, 12, 30, 45), "12:30:45");
}

TEST(ReportFormats, CountsUpToAMillionAreWholeNumbersAndLargerOnesAbbreviated)
{
    // The value is a double so that one table can serve both functions; the flag says which one is
    // called. All counts listed are whole numbers a double holds exactly.
    const struct {
        double value;
        bool count;
        const char* shown;
    } cases[] = {
        {0, true, "0"},
        {1000000, true, "1000000"},
        {1000001, true, "1.00 mil"},
        {12345678, true, "1.23 bil"},
        {150000000, true, "1.50 tri"},
        {2500000000.0, true, "2.50 qua"},
        {4294967295.0, true, "4.29 qua"},
        {-5, true, "-5.00"},
        {999999.5, false, "999999.50"},
        {2.0, false, "2.00"},
        {1e6, false, "1.00 mil"},
        {123456789012.0, false, "12.35 qui"},
    };
    // Each abbreviation stands for one more power of ten, not a thousand: 12345678 / 10^7 gives
    // "1.23 bil" and 150000000 / 10^8 gives "1.50 tri". Exactly a million stays whole as a count
    // but is abbreviated as an amount.
    for (const auto& c : cases)
        EXPECT_EQ(c.count ? Count(int64_t(c.value)) : Amount(c.value), c.shown) << c.value;
}

TEST(ReportFormats, AnAbbreviationIsUsedOnlyWithOneFloatingConversion)
{
    // Entries 0 to 4: a million, ten million, a hundred million, a thousand million, ten thousand million.
    SAmountFormats formats;
    // Only the first and the last entry hold a single floating conversion. In the last one "%%" is
    // a literal percent sign and does not count as a second conversion.
    const char* entries[] = {"%.1f M", "%s bil", "%.2f %.2f", "%d qua", "%5.3e Q%%"};
    for (uint32_t i = 0; i < SAmountFormats::kCount; ++i)
        formats.m_entries[i] = entries[i];
    EXPECT_EQ(Amount(2e6, &formats), "2.0 M");
    // A format that does not match one double argument would make printf misread its arguments, so
    // the built-in text replaces it. The division by 10^7 stays the same.
    EXPECT_EQ(Amount(2e7, &formats), "2.00 bil") << "a string conversion";
    EXPECT_EQ(Amount(2e8, &formats), "2.00 tri") << "two conversions";
    EXPECT_EQ(Amount(2e9, &formats), "2.00 qua") << "an integer conversion";
    EXPECT_EQ(Amount(2e10, &formats), "2.000e+00 Q%");
    // Too few entries: the missing ones are the built-in formats.
    SAmountFormats few;
    // The other entries stay unset, and each falls back on its own without affecting this one.
    few.m_entries[0] = "%.3f millions";
    EXPECT_EQ(Amount(3e6, &few), "3.000 millions");
    EXPECT_EQ(Amount(3e7, &few), "3.00 bil");
}

namespace {

// Needs only the interface files and no document, since the report is filled from a title and a
// set of statistics.
class ReportRenderTest : public InterfaceFilesTest {
protected:
    void SetUp() override
    {
        InterfaceFilesTest::SetUp();
        sdltest::ResetLayer();
        ASSERT_EQ(CResourceEnv::CreateData(file, "reportrender.dat", CFile::kPermRead), 0);
        report = std::make_unique<CReportRender>(&cf, file);
        ASSERT_EQ(report->EnsureSetUp(), 0);
        // Round numbers that make the quotients easy to check: 2000 primary rays over 1000 pixels
        // are 2.00 per pixel. The anti-aliased count lies just above a million, so it has to be
        // abbreviated.
        stats.m_nPixels = 1000;
        stats.m_nAntiAliased = 1000001;
        stats.m_nPrimaryRays = 2000;
        stats.m_nShadowRays = 1000;
        stats.m_nRayHits = 1500;
        stats.m_nRayMisses = 500;
        // 3723 seconds are 1 hour, 2 minutes and 3 seconds.
        stats.SetElapsed(3723);
    }
    void TearDown() override
    {
        // The report is destroyed before its file, and the base fixture comes last.
        report.reset();
        delete file;
        file = nullptr;
        sdltest::ResetLayer();
        InterfaceFilesTest::TearDown();
    }
    // Returns "-" for a missing element or a null string, so a comparison fails with a readable
    // value and does not crash.
    std::string Shown(uint32_t field) const
    {
        const CTxElement* text = report->Text(field);
        return text && text->TxString() ? text->TxString() : "-";
    }
    // A message with the report's own group as its source, as its buttons send it.
    static CUIMessage Own(const char* name)
    {
        return CUIMessage(CUIMessage::kCommand, name, "", CReportRender::kTree, CUIMessage::kBroadcast);
    }
    // Builds a key press for the report's window and calls the handler directly, passing over the
    // event queue. The key is given both as an argument and as the message word.
    int32_t Key(int32_t key)
    {
        CPlatformData data(report->DestWindow(), CPlatformData::kKeyDown, uint32_t(key), 0);
        data.SetMessage0(uintptr_t(key));
        return report->HandleKeyDown(&data);
    }

    CResourceEnv* file = nullptr;
    std::unique_ptr<CReportRender> report;
    CRenderStats stats;
};

} // namespace

TEST_F(ReportRenderTest, FillsEveryTextFromTheStatistics)
{
    // Stops at the first missing text and names it, before any content is compared.
    for (uint32_t i = 0; i < CReportRender::kTextCount; ++i)
        ASSERT_NE(report->Text(i), nullptr) << CReportRender::TextName(i);
    ASSERT_EQ(report->SetReport("Valley", &stats), 0);
    // The order follows the text numbers, mostly a total followed by its value per pixel. All rays
    // are 2000 + 1000 = 3000, and intersections are hits plus misses, 1500 + 500 = 2000.
    const std::array<std::string, CReportRender::kTextCount> expected
        = {"Valley", "1:02:03", "1000", "1.00 mil", "2000", "2.00", "1000", "1.00", "3000", "3.00", "1500",
            "1.50", "500", "0.50", "2000", "2.00"};
    for (uint32_t i = 0; i < CReportRender::kTextCount; ++i)
        EXPECT_EQ(Shown(i), expected[i]) << CReportRender::TextName(i);
    // The title in the system's character set keeps its letters (the interface's set is the same).
    ASSERT_EQ(report->SetReport("Caf\xE9", &stats), 0);
    EXPECT_EQ(Shown(CReportRender::kDocTitle), "Caf\xE9");

    // Centred texts sit in the middle of their element, counts and amounts 5 pixels from the right
    // (within the pixel the text's coverage gains when it moves off whole pixels).
    for (const uint32_t field : {CReportRender::kDocTitle, CReportRender::kPrimaryTotal}) {
        CTxElement* text = report->Text(field);
        CiRect covered;
        // Measures the area the text covers when placed at 0, 0, so that only its width matters
        // and not where it now stands.
        ASSERT_EQ(text->TxCoverage(covered, 0, 0, CTxElement::kClipNone), 0);
        const CiRect at = text->Location();
        // With an element 100 wide and a text 40 wide, the title starts at 50.25 - 20 = 30.25 and
        // a total at 100 - 40 - 5 = 55.
        if (field == CReportRender::kDocTitle)
            EXPECT_NEAR(
                text->TxLogicalOrigin().x, (at.Width() + 0.5f) * 0.5f - covered.Width() * 0.5f, 0.51f);
        else
            EXPECT_NEAR(text->TxLogicalOrigin().x, float(at.Width() - covered.Width() - 5), 1.01f);
        // An empty text could satisfy the position formulas as well, so the width has to be more
        // than 0.
        EXPECT_GT(covered.Width(), 0);
    }
}

TEST_F(ReportRenderTest, NoPixelsGiveNotAvailablePerPixelAndNoStatisticsChangeNothing)
{
    // The pixel count stays 0, so no value per pixel can be computed. The totals do not depend on
    // it and must still appear.
    CRenderStats none;
    none.m_nPrimaryRays = 7;
    none.m_nShadowRays = 1000001;
    none.SetElapsed(9);
    ASSERT_EQ(report->SetReport("Empty", &none), 0);
    for (const uint32_t field :
        {CReportRender::kPrimaryPerPixel, CReportRender::kShadowPerPixel, CReportRender::kRaysPerPixel,
            CReportRender::kHitsPerPixel, CReportRender::kMissesPerPixel, CReportRender::kIntersectsPerPixel})
        EXPECT_EQ(Shown(field), "N/A") << CReportRender::TextName(field);
    EXPECT_EQ(Shown(CReportRender::kPixelsRendered), "0");
    EXPECT_EQ(Shown(CReportRender::kPrimaryTotal), "7");
    EXPECT_EQ(Shown(CReportRender::kShadowTotal), "1.00 mil");
    EXPECT_EQ(Shown(CReportRender::kTimeText), "00:09");

    // Without statistics the call returns 1 and leaves the whole report alone, the title included,
    // although a new one was passed.
    EXPECT_EQ(report->SetReport("Other", nullptr), 1);
    EXPECT_EQ(Shown(CReportRender::kDocTitle), "Empty");
    EXPECT_EQ(Shown(CReportRender::kTimeText), "00:09");
}

TEST_F(ReportRenderTest, OkAndEscapeCloseItOnlyWhileItIsTheTopModalWindow)
{
    // Hidden, nothing is taken.
    EXPECT_EQ(report->HandleUIMessage(Own("ok")), 0);
    EXPECT_EQ(
        report->HandleUIMessage(CUIMessage(CUIMessage::kCommand, CReportRender::kTree, "", "other", 0)), 0);
    ASSERT_EQ(report->SetReport("Valley", &stats), 0);
    // Entering modality shows the report and raises the level from 0 to 1.
    report->EnterModality(0);
    ASSERT_TRUE(report->Visible());
    EXPECT_EQ(cf.ModalityLevel(), 1);
    EXPECT_EQ(report->HandleUIMessage(Own("ok")), kUITaken);
    EXPECT_FALSE(report->Visible());
    EXPECT_EQ(cf.ModalityLevel(), 0);

    // Re-opened from elsewhere at a new level; another modal window above it keeps Escape from it.
    report->EnterModality(0);
    // Remembers the length of the queue, so that the single message posted by the re-opening can
    // be found at this index.
    const uint32_t posted = cf.PostedCount();
    EXPECT_EQ(report->HandleUIMessage(
                  CUIMessage(CUIMessage::kCommand, CReportRender::kTree, "", "netrender manager", 0)),
        kUITaken);
    // The report was already open at level 1 and takes the next level, as it may now have to lie
    // above another modal window.
    EXPECT_EQ(cf.ModalityLevel(), 2);
    EXPECT_EQ(report->Level(), 2);
    ASSERT_EQ(cf.PostedCount(), posted + 1);
    EXPECT_STREQ(cf.Posted(posted).name, "ModalityChanged");
    EXPECT_EQ(cf.Posted(posted).Message().Value(), 1);
    // Raises the level by hand, as a further modal window would. The report is at 2, so it is no
    // longer on top.
    cf.SetModalityLevel(3);
    EXPECT_EQ(Key(27), 0);
    EXPECT_TRUE(report->Visible());
    cf.SetModalityLevel(2);
    // With its own level on top again the same key closes the report.
    EXPECT_EQ(Key(27), kUITaken);
    EXPECT_FALSE(report->Visible());
    // Closing steps down by one from the report's level, 2 to 1, and not back to the level before
    // its first opening.
    EXPECT_EQ(cf.ModalityLevel(), 1);
    EXPECT_EQ(Key(27), 0) << "hidden";
}
