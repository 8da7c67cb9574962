// The light editor on a real (virtual) display over a spot light of intensity 7.3 (36 on its
// slider) with the gradient colour chosen. The capture lands in screenshots/ of the build folder;
// without a display the test skips.
#include "application/editors/EditLight.h"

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
