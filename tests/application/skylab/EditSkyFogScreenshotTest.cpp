#include "application/skylab/EditSkyFog.h"

#include "tests/application/palettes/SettleOnScreen.h"
#include "tests/application/skylab/EditSkyFogFixture.h"
#include "tests/support/Screenshot.h"

#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

class EditSkyFogScreenshot : public EditSkyFogTest {
protected:
    void SetUp() override
    {
        if (!shottest::Available())
            GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
        EditSkyFogTest::SetUp();
    }
    void TearDown() override
    {
        if (lab != nullptr)
            EditSkyFogTest::TearDown();
    }
    // The colours in the element's rectangle of the capture, every second pixel.
    std::set<uint32_t> Colours(const shottest::CCapture& shot, const char* name) const
    {
        CElement* element = Find(name);
        EXPECT_NE(element, nullptr) << name;
        return ColoursIn(shot, element);
    }
    shottest::CCapture Capture(const std::string& suffix) const
    {
        SettleOnScreen(*lab);
        const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name() + suffix;
        shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots", name);
        std::printf("screenshot: %s\n", shot.Path().c_str());
        return shot;
    }
};

} // namespace

TEST_F(EditSkyFogScreenshot, TheCelestialPageOverTheDefaultDocumentThenTheAtmospherePage)
{
    ASSERT_EQ(OpenLab(), kUITaken);
    ASSERT_EQ(lab->CurrentTab(), 1);
    // The test's desktop is smaller than the program's views: the lab is put on it.
    ASSERT_TRUE(lab->MoveTo(C2iVector(40, 40)));
    const shottest::CCapture first = Capture("");
    ASSERT_TRUE(first.Ok()) << first.Why();
    // The three balls are shaded, the read-outs and the page tabs drawn.
    for (const char* ball : {"sun light control", "moon phase control", "celestial control"})
        EXPECT_GE(Colours(first, ball).size(), 20u) << ball;
    for (const char* text : {"azimuth text", "altitude text"})
        EXPECT_GE(Colours(first, text).size(), 3u) << text;
    EXPECT_NE(Colours(first, "tab 1"), Colours(first, "tab 2"));
    EXPECT_GE(Colours(first, "tab 1 container").size(), 10u);

    ASSERT_EQ(Send("tab 3"), kUITaken);
    const shottest::CCapture third = Capture("-atmosphere");
    ASSERT_TRUE(third.Ok()) << third.Why();
    // Tab 3 is lit now and tab 1 plain; the atmosphere page covers the celestial one.
    EXPECT_NE(Colours(third, "tab 1"), Colours(first, "tab 1"));
    EXPECT_NE(Colours(third, "tab 3"), Colours(first, "tab 3"));
    EXPECT_NE(Colours(third, "tab 3 container"), Colours(first, "tab 1 container"));
}

TEST_F(EditSkyFogScreenshot, TheFinishedPreviewUnderASunsetThenTheSunBeforeAfterCtrlZ)
{
    ASSERT_EQ(OpenLab(), kUITaken);
    ASSERT_TRUE(lab->MoveTo(C2iVector(40, 40)));
    ASSERT_EQ(Type("azimuth text", 270), kUITaken);
    ASSERT_EQ(Type("altitude text", 40), kUITaken);
    // A sunset: the sun low in the west, keyed on the strip.
    ASSERT_EQ(Type("altitude text", 2), kUITaken);
    ASSERT_EQ(lab->TimeStripCommand(CTimeControls::kQueryAddKeys), 0);
    ASSERT_EQ(lab->Controls().UpdateIndicator(0), 0);
    ASSERT_EQ(lab->RenderPreviewToEnd(), 0);
    const shottest::CCapture sunset = Capture("");
    ASSERT_TRUE(sunset.Ok()) << sunset.Why();
    const std::set<uint32_t> low = Colours(sunset, "sky preview");
    EXPECT_GE(low.size(), 20u);
    EXPECT_GE(Colours(sunset, "time controls").size(), 10u);
    // Ctrl+Z: the sun of before, high again.
    ASSERT_EQ(lab->UndoLastChange(), 0);
    ASSERT_EQ(lab->RenderPreviewToEnd(), 0);
    const shottest::CCapture undone = Capture("-undone");
    ASSERT_TRUE(undone.Ok()) << undone.Why();
    EXPECT_NE(Colours(undone, "sky preview"), low);
    EXPECT_NE(Colours(undone, "altitude text"), Colours(sunset, "altitude text"));
}

TEST_F(EditSkyFogScreenshot, TheCloudsPageWithBothLayersThenTheCelestialPageWithoutStars)
{
    ASSERT_EQ(OpenLab(), kUITaken);
    ASSERT_TRUE(lab->MoveTo(C2iVector(40, 40)));
    ASSERT_EQ(Send("tab 2"), kUITaken);
    lab->Settings().m_stratusOn = 1;
    lab->Settings().m_cumulusOn = 1;
    lab->RefreshClouds(true);
    // The cumulus preview finished; the stratus one half-way through its fine pass.
    CElement* stratus = Find("cloud preview stratus");
    CElement* cumulus = Find("cloud preview cumulus");
    cumulus->SetUserData0(4);
    cumulus->SetUserData1(0);
    for (int32_t i = 0; i < 10000 && cumulus->UserData0() != 0; ++i)
        static_cast<void>(lab->RenderCloudPreviewRows(1));
    ASSERT_EQ(cumulus->UserData0(), 0);
    stratus->SetUserData0(4);
    stratus->SetUserData1(0);
    const int32_t half = stratus->LocalLocation().Height() / 2;
    for (int32_t i = 0; i < 10000 && !(stratus->UserData0() == 1 && stratus->UserData1() >= half); ++i)
        static_cast<void>(lab->RenderCloudPreviewRows(0));
    ASSERT_EQ(stratus->UserData0(), 1);
    const shottest::CCapture clouds = Capture("");
    ASSERT_TRUE(clouds.Ok()) << clouds.Why();
    // The finished cumulus preview shows its cloud in many greys; the stratus one its fine rows over
    // the coarse blocks below them.
    EXPECT_GE(Colours(clouds, "cloud preview cumulus").size(), 48u);
    EXPECT_GE(Colours(clouds, "cloud preview stratus").size(), 24u);
    EXPECT_GE(Colours(clouds, "cloud dir active").size(), 4u);
    EXPECT_GE(Colours(clouds, "cloud freq slider").size(), 3u);

    ASSERT_EQ(Send("tab 1"), kUITaken);
    lab->Settings().m_starsOn = 1;
    if (!CEditSkyFog::IsCheckOn(Find("celestial check")))
        static_cast<void>(Send("celestial check"));
    lab->RefreshAll();
    const shottest::CCapture withStars = Capture("-stars");
    ASSERT_TRUE(withStars.Ok()) << withStars.Why();
    lab->Settings().m_starsOn = 0;
    lab->RefreshStars(true);
    const shottest::CCapture withoutStars = Capture("-nostars");
    ASSERT_TRUE(withoutStars.Ok()) << withoutStars.Why();
    // The star sliders are dimmed: their bars and numbers are gone.
    EXPECT_NE(Colours(withoutStars, "stars a slider"), Colours(withStars, "stars a slider"));
    EXPECT_NE(Colours(withoutStars, "stars item"), Colours(withStars, "stars item"));
}
