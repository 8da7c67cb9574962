// The deep texture editor on a real (virtual) display, opened on a two-component texture: both
// components' swatches in their colours, their lit outputs, the blend-mode name between them. The
// capture lands in screenshots/ of the build folder; without a display the test skips. Then the
// filter panel with its curve under the noise editor with its exact cube.
#include "tests/application/materiallab/DTE2Fixture.h"
#include "tests/application/presets/PresetPaletteChecks.h"
#include "tests/support/DrawnCapture.h"
#include "tests/support/Screenshot.h"

#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"

#include <set>
#include <utility>
#include <vector>

class DTE2Screenshot : public DTE2Test { };

TEST_F(DTE2Screenshot, TheEditorOnATwoComponentTexture)
{
    if (!shottest::Available())
        GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
    C3dTexture target;
    Fill(target, 2, true, "Layered rock");
    C3dTexture::SData& d = target.Data();
    d.components[1].outputMask = CTextureComponent::kOutputColor | CTextureComponent::kOutputVector;
    const uint32_t colours[6]
        = {0xFFC04020u, 0xFF20A040u, 0xFF2040C0u, 0xFFE0C020u, 0xFF8020A0u, 0xFF20C0C0u};
    for (int32_t i = 0; i < 6; ++i)
        d.components[i / 3].colorMap.colors[i % 3] = CImVector(colours[i]);
    editor->m_openerName = "mat comp";
    ASSERT_EQ(editor->Open(&target, 0), 0);
    presettest::Settle({editor.get()});

    const shottest::CCapture shot = shottest::CaptureForTest();
    ASSERT_TRUE(shot.Ok()) << shot.Why();

    const auto middle = [&](const CElement* e) {
        const CiRect at = e->LocalToPelixDesktop(e->LocalLocation());
        return shot.Pixel((at.left + at.right) / 2, (at.top + at.bottom) / 2);
    };
    const auto ink = [&](const CElement* e) {
        const CiRect at = e->LocalToPelixDesktop(e->LocalLocation());
        std::set<uint32_t> seen;
        for (int32_t y = at.top; y < at.bottom; ++y)
            for (int32_t x = at.left; x < at.right; ++x)
                seen.insert(shot.Pixel(x, y));
        return seen.size();
    };
    // The six swatches of the two components show their colours.
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(middle(editor->Swatch(i)), colours[i]) << i;
    // The lit output toggles are blue, the unlit ones grey.
    const auto blue = [&](const char* name) {
        const CElement* e = Find(name);
        const CiRect at = e->LocalToPelixDesktop(e->LocalLocation());
        int32_t count = 0;
        for (int32_t y = at.top; y < at.bottom; ++y)
            for (int32_t x = at.left; x < at.right; ++x) {
                const uint32_t p = shot.Pixel(x, y);
                count += (p & 0xFF) > (p >> 16 & 0xFF) + 0x30 ? 1 : 0;
            }
        return count * 2 > at.Width() * at.Height();
    };
    for (const auto& [name, lit] :
        std::vector<std::pair<const char*, bool>> {{"c1 color", true}, {"c1 alpha", true}, {"c1 bump", false},
            {"c2 color", true}, {"c2 alpha", false}, {"c2 bump", true}})
        EXPECT_EQ(blue(name), lit) << name;
    // The blend mode's name and the texture's name have ink; component 3's controls are hidden.
    EXPECT_GT(ink(Find("blend mode 0")), 3u);
    EXPECT_GT(ink(Find("c0 name")), 3u);
    EXPECT_FALSE(Find("c3 preview")->Visible());
    ASSERT_EQ(Send("cancel", "dte"), 26);
}

TEST_F(DTE2Screenshot, TheFilterPanelsCurveUnderTheNoiseEditorsExactCube)
{
    if (!shottest::Available())
        GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
    C3dTexture target;
    Fill(target, 1, false, "Banded");
    CTextureComponent& c = target.Data().components[0];
    c.filter = {3, 2, 6.0f, 0.1f};
    c.noiseCode = CDTE2::NoiseCode(2, 6, 3, 1);
    c.scale[0] = 400.0f;
    c.scale[1] = 250.0f;
    c.scale[2] = 120.0f;
    c.angle[0] = 30.0f;
    c.angle[1] = 20.0f;
    target.UpdateComponents(true);
    editor->m_openerName = "mat comp";
    ASSERT_EQ(editor->Open(&target, 0), 0);
    ASSERT_EQ(Send("filter comp1", "dte filter"), 26);
    ASSERT_EQ(Send("noise comp1", "dte noise"), 26);
    ASSERT_EQ(Send("noise edit", "dte noise"), 26);
    ASSERT_TRUE(editor->NoiseEditorOpen());
    presettest::Settle({editor.get()});

    const shottest::CCapture shot = shottest::CaptureForTest();
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    // The cube on the screen is the picture the editor drew, pixel for pixel.
    const CImElement* cube = Image("nedit preview");
    const CiRect at = cube->LocalToPelixDesktop(cube->LocalLocation());
    const CImNavigator drawn(cube->Image());
    int32_t same = 0;
    for (int32_t y = 0; y < at.Height(); ++y)
        for (int32_t x = 0; x < at.Width(); ++x)
            same += (shot.Pixel(at.left + x, at.top + y) & 0xFFFFFFu)
                    == (drawn.Row(uint32_t(y))[x].Get() & 0xFFFFFFu)
                ? 1
                : 0;
    EXPECT_EQ(same, at.Width() * at.Height());
    // The curve's colour shows in the filter panel where the noise editor leaves it uncovered.
    const CElement* curve = Find("filter preview");
    const CiRect place = curve->LocalToPelixDesktop(curve->LocalLocation());
    const CiRect over
        = Find("nedit background")->LocalToPelixDesktop(Find("nedit background")->LocalLocation());
    int32_t inked = 0;
    for (int32_t y = place.top; y < place.bottom; ++y)
        for (int32_t x = place.left; x < place.right; ++x) {
            const uint32_t p = shot.Pixel(x, y);
            const uint32_t red = p >> 16 & 0xFF;
            const uint32_t green = p >> 8 & 0xFF;
            if (!over.InOpenR(C2iVector(x, y)) && red < 0x40 && green > 0x60 && green >= (p & 0xFF))
                ++inked;
        }
    EXPECT_GT(inked, 20);
    ASSERT_EQ(Send("nedit cancel", "dte nedit"), 26);
    ASSERT_EQ(Send("cancel", "dte"), 26);
}
