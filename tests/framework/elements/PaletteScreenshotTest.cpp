// A palette authored as a manifest, on a real (virtual) display: its background image, two
// overlapping squares in priority order and the drawn pointer, the system pointer hidden. The
// capture lands in screenshots/ of the build folder; without a display the test skips.
#include "framework/elements/HoCanvas.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/PoElement.h"
#include "framework/foundation/FileSp.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/ArgbSurface.h"
#include "platform/WindowSystem.h"
#include "tests/framework/elements/RenderProbes.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SdlEvents.h"

#include <gtest/gtest.h>
#include <memory>

using namespace probes;

namespace {

// Builds a canvas from resource 1 of the palette file, repaints it, sends it a made-up mouse move
// and checks the result twice: in the window's own surface, then in a capture of the display. The
// elements are painted by the Paint probe, which fills layer 0 with the colour held in user word
// 0, so the test sets no colours itself. The fixture's spool scope exists before the test body
// runs and outlives the canvas and resource environment made in it.
class PaletteScreenshot : public sdltest::LayerTest {
protected:
    CSpoolScope spool;
};

// Opens the file for reading only and does not check the outcome; the caller must ask IsValid
// before using the environment.
std::unique_ptr<CResourceEnv> OpenPalette()
{
    const std::string path = std::string(T55_BINARY_DIR) + "/elements_data/palette.dat";
    return std::make_unique<CResourceEnv>(CFileSp(path.c_str()), CFile::kPermRead, CResourceEnv::kDfFormat,
        nullptr, nullptr, nullptr, CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF(),
        CSpoolSys::kDefaultRecoveryPriority, true);
}

} // namespace

TEST_F(PaletteScreenshot, ShowsTheBackgroundTheSquaresAndTheDrawnPointer)
{
    if (!shottest::Available())
        GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
    auto env = OpenPalette();
    ASSERT_TRUE(env->IsValid()) << env->ResResult();
    CHoCanvas* made = nullptr;
    ASSERT_EQ(CHoCanvas::CreateFromRes(made, *env, 1), 0);
    std::unique_ptr<CHoCanvas> canvas(made);
    CHoElement* root = canvas->HoElement();
    CElement* lower = nullptr;
    CElement* upper = nullptr;
    ASSERT_EQ(root->FindByPathName("lower", lower), 0);
    ASSERT_EQ(root->FindByPathName("upper", upper), 0);
    // The loop below calls through this pointer, so a null has to end the test here.
    ASSERT_NE(canvas->PelixPointerReady(), nullptr);
    for (CElement* e : {lower, upper, canvas->PelixPointerReady()})
        e->SetRender(Paint);
    ASSERT_TRUE(canvas->Visible());
    root->SetMustRender(1);
    ASSERT_TRUE(canvas->Repaint(nullptr));

    // The pointer over the overlap of the squares.
    const CiRect at = canvas->Destination();
    // Display coordinates, hence the canvas corner is added. In the window this is (150, 90); the
    // sample at (155, 95) lies 5 pixels further right and down, on the drawn pointer.
    const C2iVector over(at.left + 150, at.top + 90);
    CAppl::Appl()->SetPointerLoc(over);
    CPlatformData move(CPlatformData::kNoWindow, CPlatformData::kMouseMove, 0, 0);
    move.SetPointerLoc(over);
    ASSERT_EQ(canvas->HandlePointer(&move), 0);
    ASSERT_EQ(canvas->PelixPointer(), canvas->PelixPointerReady());
    EXPECT_TRUE(CAppl::Appl()->PointerMasked());

    CArgbSurface* window = px::WinSurface(px::Window(canvas->DestWindow()));
    ASSERT_NE(window, nullptr);
    struct SPoint {
        const char* what;
        int32_t x;
        int32_t y;
        uint32_t expected;
    };
    // Points are relative to the window. An expected value of 0 stands for no fixed colour: the
    // first loop passes over it, and the point is compared only between window and capture.
    const SPoint points[] = {
        {"lower square", 50, 40, kRed},
        {"upper square over the lower", 100, 80, kGreen},
        {"upper square", 140, 130, kGreen},
        {"drawn pointer", 155, 95, kPointerColour},
        {"background image", 200, 20, 0},
    };
    for (const SPoint& p : points)
        if (p.expected) {
            EXPECT_EQ(window->Pixel(p.x, p.y), p.expected) << p.what;
        }

    SDL_PumpEvents();
    const shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots",
        testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    std::printf("screenshot: %s\n", shot.Path().c_str());
    // The capture is addressed in display coordinates and the surface in window ones. The
    // surface's alpha is forced to FF so that only colour can differ.
    for (const SPoint& p : points)
        EXPECT_EQ(shot.Pixel(at.left + p.x, at.top + p.y), window->Pixel(p.x, p.y) | 0xFF000000u) << p.what;
}
