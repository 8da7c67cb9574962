// The light editor on a real (virtual) display over a spot light of intensity 7.3 (36 on its
// slider) with the gradient colour chosen, and its preview mid-render and finished under a red-to-blue
// spot with the third dot lit. The captures land in screenshots/ of the build folder; without a
// display the test skips.
#include "application/editors/EditGradient.h"
#include "application/editors/EditLight.h"
#include "framework/foundation/ResultCodes.h"

#include "tests/application/editors/EditLightFixture.h"
#include "tests/application/palettes/SettleOnScreen.h"
#include "tests/support/Screenshot.h"

#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

class LightScreenshot : public EditLightTest {
protected:
    void SetUp() override
    {
        if (!shottest::Available())
            GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
        EditLightTest::SetUp();
    }
    void TearDown() override
    {
        if (editor != nullptr)
            EditLightTest::TearDown();
    }
    std::set<uint32_t> Colours(const shottest::CCapture& shot, const char* name) const
    {
        CElement* element = Find(name);
        EXPECT_NE(element, nullptr) << name;
        return ColoursIn(shot, element);
    }
};

} // namespace

TEST_F(LightScreenshot, ASpotLightAtIntensity36WithTheGradientChosen)
{
    C3dLight* light = NewLight(&CDocWindow::CreateSpotlight);
    ASSERT_NE(light, nullptr);
    light->m_Intensity = 7.3;
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_TRUE(editor->MoveTo(C2iVector(40, 40)));
    SettleOnScreen(*editor);
    Drag(Find("gradient button"), C2iVector(5, 5), 0, 0);
    ASSERT_EQ(editor->Values().gradientOn, 1);
    SettleOnScreen(*editor);
    const shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots", "LightEditorGradient");
    std::printf("screenshot: %s\n", shot.Path().c_str());
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    EXPECT_EQ(SliderText("light intensity slider"), "36");
    // The bar runs to 36/999 of its track, the read-out has ink, the gradient bar shows its ramp
    // (the veil over it is gone) and the chosen button is lit, the other plain.
    EXPECT_GE(Colours(shot, "light intensity slider").size(), 4u);
    EXPECT_GE(Colours(shot, "gradient bar").size(), 20u);
    EXPECT_NE(Colours(shot, "gradient button"), Colours(shot, "uniform button"));
    EXPECT_GE(Colours(shot, "light intensity").size(), 3u);
}

TEST_F(LightScreenshot, ThePreviewMidRenderAndFinishedUnderARedToBlueSpot)
{
    C3dLight* light = NewLight(&CDocWindow::CreateSpotlight);
    ASSERT_NE(light, nullptr);
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_TRUE(editor->MoveTo(C2iVector(40, 40)));
    SettleOnScreen(*editor);
    Drag(Find("gradient button"), C2iVector(5, 5), 0, 0);
    ASSERT_EQ(editor->Values().gradientOn, 1);
    // The gradient editor's answer: red at 0 to blue at 1.
    C3dGradient gradient;
    ASSERT_EQ(gradient.AddColorStopRGB(CImVector(0xFFFF0000u), 0, 0.5f), kErrNone);
    ASSERT_EQ(gradient.AddColorStopRGB(CImVector(0xFF0000FFu), 1, 0.5f), kErrNone);
    ASSERT_EQ(
        Send(CEditLight::kTree, CEditGradient::kTree, CUIMessage::kCommand, intptr_t(&gradient)), kUITaken);
    CElement* hit = nullptr;
    CPlatformData press(CPlatformData::kNoWindow, CPlatformData::kLButtonDown, 1, 0);
    ASSERT_EQ(CEditLight::MemoryDotProc(Find("light 3 dot"), hit, C2iVector(5, 5), press), kUITaken);
    SettleOnScreen(*editor);
    // Started over and drawn one heartbeat's pass, shown at once: no other heartbeat runs before the
    // capture.
    ASSERT_TRUE(editor->Preview().m_preview.ResetShadowCache());
    editor->Preview().m_preview.Restart(1);
    ASSERT_EQ(editor->PreviewPass(), kErrNone);
    editor->UpdateNow();
    const shottest::CCapture mid(std::string(T55_BINARY_DIR) + "/screenshots", "LightEditorPreviewMidRender");
    std::printf("screenshot: %s\n", mid.Path().c_str());
    ASSERT_TRUE(mid.Ok()) << mid.Why();
    ASSERT_EQ(editor->RenderPreviewFully(), kErrNone);
    SettleOnScreen(*editor);
    const shottest::CCapture done(std::string(T55_BINARY_DIR) + "/screenshots", "LightEditorPreviewFinished");
    std::printf("screenshot: %s\n", done.Path().c_str());
    ASSERT_TRUE(done.Ok()) << done.Why();
    // The finished preview shows the lit scene in many shades, no fewer than the first pass; the
    // third dot is lit apart from its neighbours; the bar shows the red-to-blue ramp.
    const std::set<uint32_t> finished = Colours(done, "light preview");
    EXPECT_GE(finished.size(), 40u);
    EXPECT_GE(finished.size(), Colours(mid, "light preview").size());
    EXPECT_NE(Colours(done, "light 3 dot"), Colours(done, "light 4 dot"));
    EXPECT_EQ(Colours(done, "light 4 dot"), Colours(done, "light 5 dot"));
    EXPECT_GE(Colours(done, "gradient bar").size(), 20u);
}
