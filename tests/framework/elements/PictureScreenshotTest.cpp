// The transformed image element on a real (virtual) display: a picture made here, turned by 30
// degrees, scaled, tinted, with one corner brushed away and faded. The capture lands in
// screenshots/ of the build folder; without a display the test skips.
#include "framework/elements/DiElement.h"
#include "framework/elements/HoCanvas.h"
#include "framework/elements/HoElement.h"
#include "framework/foundation/FileSp.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/spool/ResourceEnv.h"
#include "platform/ArgbSurface.h"
#include "platform/WindowSystem.h"
#include "tests/framework/elements/RenderProbes.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SdlEvents.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Loads a canvas whose "photo" element takes a generated picture, applies colour changes and mask
// dabs to it, repaints, and compares chosen pixels in the window and in a capture of the display.
// Sample points are given in picture coordinates and mapped through the element's own transform,
// so they follow its rotation and scale. The spool scope must be in place before the picture is
// made, because the image is created in the application's current spool environment.
class PictureScreenshot : public sdltest::LayerTest {
protected:
    probes::CSpoolScope spool;
};

// Rings of colour on a soft diagonal ramp, 160 x 100.
CImage* Picture()
{
    auto* image = new CImage(CImCreation(CApplCore::appl_->SpoolEnv(), 160, 100), CImParms());
    CImNavigator nav(image, {.changed = true});
    for (uint32_t y = 0; y < 100; ++y)
        for (uint32_t x = 0; x < 160; ++x) {
            // Distance from the point (80, 50). The cosine keeps red within 0 to 255, and rings
            // repeat about every 31 pixels. At the centre d is 0, so red is 255, while green (80 *
            // 255 / 159) and blue (50 * 255 / 99) both come to 128: the pixel is FFFF8080.
            const double d = std::hypot(double(x) - 80.0, double(y) - 50.0);
            const auto ring = uint32_t(127.5 + 127.5 * std::cos(d / 5.0));
            nav.Row(y)[x] = CImVector(0xFF000000u | ring << 16 | (x * 255 / 159) << 8 | (y * 255 / 99));
        }
    return image;
}

} // namespace

TEST_F(PictureScreenshot, ShowsATurnedTintedPictureWithABrushedCorner)
{
    if (!shottest::Available())
        GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
    const std::string path = std::string(T55_BINARY_DIR) + "/elements_data/picture.dat";
    CResourceEnv env(CFileSp(path.c_str()), CFile::kPermRead, CResourceEnv::kDfFormat, nullptr, nullptr,
        nullptr, CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF(),
        CSpoolSys::kDefaultRecoveryPriority, true);
    ASSERT_TRUE(env.IsValid()) << env.ResResult();
    CHoCanvas* made = nullptr;
    ASSERT_EQ(CHoCanvas::CreateFromRes(made, env, 1), 0);
    // Declared after env, so the canvas is destroyed before the environment it was loaded from.
    std::unique_ptr<CHoCanvas> canvas(made);
    CHoElement* root = canvas->HoElement();
    CElement* found = nullptr;
    ASSERT_EQ(root->FindByPathName("photo", found), 0);
    // The lookup yields a plain element; the cast gives null if the resource made another kind,
    // and the next check stops the test.
    auto* photo = dynamic_cast<CDiElement*>(found);
    ASSERT_NE(photo, nullptr);
    EXPECT_NEAR(photo->ImRotationDeg(), 30.0f, 1e-3f);

    ASSERT_EQ(photo->SetImage(Picture(), 0, 1, 0), 0);
    ASSERT_EQ(photo->SetImHueAdj(0.15f, 0), 0);
    ASSERT_EQ(photo->SetImSatAdj(1.3f, 0), 0);
    ASSERT_EQ(photo->FillMask(1), 0);
    // Six dabs run from the top right corner inwards, from (160, 0) to (135, 15) in picture
    // coordinates. The mask is filled first, so they take away from a full one.
    for (int k = 0; k < 6; ++k)
        ASSERT_EQ(photo->EraseDab(C2Vector(160.0f - 5.0f * k, 0.0f + 3.0f * k), 30.0f, 0.6f), 0);
    // Turned by 30 degrees, an unscaled 160 x 100 picture needs about 160 * 0.866 + 100 * 0.5 =
    // 189 pixels of width, which is why the location is later expected to be wider than 160.
    ASSERT_EQ(photo->ResizeAroundIm(1), 0);

    ASSERT_TRUE(canvas->Visible());
    root->SetMustRender(1);
    ASSERT_TRUE(canvas->Repaint(nullptr));
    CArgbSurface* window = px::WinSurface(px::Window(canvas->DestWindow()));
    ASSERT_NE(window, nullptr);
    // The picture's centre is drawn; its brushed corner shows the background again.
    const C2Vector centre = photo->Im2Pr_(C2Vector(80.0f, 50.0f));
    const C2Vector corner = photo->Im2Pr_(C2Vector(158.0f, 2.0f));
    const C2Vector kept = photo->Im2Pr_(C2Vector(2.0f, 97.0f));
    // Rounds to the nearest pixel and drops alpha, so the comparisons below concern colour alone.
    const auto rgb = [window](const C2Vector& p) {
        return window->Pixel(int32_t(std::lround(p.x)), int32_t(std::lround(p.y))) & 0x00FFFFFFu;
    };
    EXPECT_NE(rgb(centre), 0x8A94A0u);
    EXPECT_NE(rgb(kept), 0x8A94A0u);
    EXPECT_EQ(photo->Location().Width() > 160, true);

    SDL_PumpEvents();
    const shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots",
        testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    std::printf("screenshot: %s\n", shot.Path().c_str());
    const CiRect dest = canvas->Destination();
    // The surface takes the mapped point directly, while the capture needs the canvas corner
    // added.
    for (const C2Vector& p : {centre, corner, kept}) {
        const int32_t x = int32_t(std::lround(p.x));
        const int32_t y = int32_t(std::lround(p.y));
        EXPECT_EQ(shot.Pixel(dest.left + x, dest.top + y), window->Pixel(x, y) | 0xFF000000u);
    }
}
