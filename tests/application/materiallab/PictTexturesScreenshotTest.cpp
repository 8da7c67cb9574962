// The picture library on a real (virtual) display with twelve pictures, one of them wide and one
// half transparent, the wide one chosen: its cell framed red, its three previews. The capture lands
// in screenshots/ of the build folder; without a display the test skips.
#include "tests/application/materiallab/PictTexturesFixture.h"
#include "tests/application/presets/PresetPaletteChecks.h"
#include "tests/support/DrawnCapture.h"
#include "tests/support/Screenshot.h"

class PictTexturesScreenshot : public PictTexturesTest { };

TEST_F(PictTexturesScreenshot, TwelvePicturesWithTheWideOneChosen)
{
    if (!shottest::Available())
        GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
    for (int32_t i = 0; i < 12; ++i) {
        const uint32_t hue[] = {0xFFC04030u, 0xFF30A050u, 0xFF3050C0u, 0xFFD0B030u};
        if (i == 3) {
            // A wide picture: a horizontal gradient, twice as wide as high.
            C3dCImage* wide = AddPicture(64, 32, 0, "wide");
            CImNavigator at(wide, {.changed = true, .write = true});
            for (uint32_t y = 0; y < 32; ++y)
                for (uint32_t x = 0; x < 64; ++x)
                    at.Row(y)[x].Set(0xFF000000u | (x * 4) << 16 | 0x40u << 8 | (255 - x * 4));
        } else if (i == 5) {
            // Its right half transparent.
            C3dCImage* half = AddPicture(32, 32, 0xFF20C0C0u, "half");
            ASSERT_TRUE(half->SetActiveArea(CiRect(0, 16, 32, 32)) && half->SetIVsA(0));
            ASSERT_TRUE(half->ResetActiveArea());
        } else {
            AddPicture(16, 16 + uint32_t(i), hue[i % 4] + uint32_t(i * 0x000810),
                ("pict " + std::to_string(i)).c_str());
        }
    }
    OpenLibrary();
    ASSERT_EQ(Click(library->Cell(3)), kUITaken);
    ASSERT_EQ(Click(library->Cell(5)), kUITaken);
    ASSERT_EQ(Click(library->Cell(3)), kUITaken);
    library->UpdateStatusText(nullptr);
    presettest::Settle({library.get()});

    const shottest::CCapture shot = shottest::CaptureForTest();
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    const auto at = [&](const CElement* e, int32_t x, int32_t y) {
        const C2iVector p = e->LocalToPelixDesktop(C2iVector(x, y));
        return shot.Pixel(p.x, p.y) & 0xFFFFFFu;
    };
    // The chosen cell's frame is red, another's black.
    EXPECT_EQ(at(library->Cell(3), 0, 32), 0xFF0000u);
    EXPECT_EQ(at(library->Cell(4), 0, 32), 0x000000u);
    // The wide picture lies in a band across the middle of its cell; above it the grid shows.
    EXPECT_EQ(at(library->Cell(3), 32, 8), 0x2A2E34u);
    EXPECT_NE(at(library->Cell(3), 32, 32), 0x2A2E34u);
    // The previews: the gradient from blue to red, the opaque alpha white, and above the wide
    // picture's band the dark well behind the preview.
    CElement* colour = Find("pict preview");
    CElement* alpha = Find("alpha preview");
    const uint32_t left = at(colour, 2, 100);
    const uint32_t right = at(colour, 197, 100);
    EXPECT_GT(left & 0xFF, left >> 16);
    EXPECT_GT(right >> 16, right & 0xFF);
    EXPECT_EQ(at(alpha, 100, 100), 0xFFFFFFu);
    EXPECT_EQ(at(colour, 100, 20), 0x3A4048u);
    // Cells 12 onwards are empty.
    EXPECT_FALSE(library->Cell(12)->Visible());
}
