// A shadowed palette on a real (virtual) display, over another of the program's windows and the
// desktop backdrop, with two pill buttons, one of them pressed. The capture lands in screenshots/ of
// the build folder for a person to look at; without a display the test skips.
#include "application/ui/ElementHelpers.h"
#include "application/ui/PaletteShadows.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIHostCanvas.h"
#include "framework/elements/CoElement.h"
#include "framework/elements/HoElement.h"
#include "framework/foundation/FileSp.h"
#include "framework/spool/ResourceEnv.h"
#include "platform/ArgbSurface.h"
#include "platform/WindowSystem.h"
#include "tests/framework/elements/RenderProbes.h"
#include "tests/framework/spool/ResListSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SdlEvents.h"

#include <SDL.h>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

constexpr const char* kClass = "palette shadow screenshot";

int32_t WindowProc(px::Window window, uint32_t message, uint32_t wParam, int32_t lParam)
{
    return px::DefWindowProc(window, message, wParam, lParam);
}

class CShadowPalette : public CUIHostCanvas {
public:
    CShadowPalette(CUICmFunction* cf, CResourceEnv* env)
        : CUIHostCanvas(cf, env, kStylePopup)
    {
        m_hasShadow = 1;
    }
    int32_t SetupElements(CResourceEnv* env) override
    {
        if (const int32_t r = SetupFromRes(*env, "shadow palette"); r != 0)
            return r;
        const CImVector glow(0xFFA5D6A7u);
        const CImVector fill(0xFF2E7D32u);
        for (const char* name : {"pill", "pressed pill"}) {
            auto* pill = dynamic_cast<CCoElement*>(FindChildElement(HoElement(), name));
            if (!pill)
                return 6;
            SetupPillButton(pill, &glow, &fill, 12.0f, 8, 3);
            pill->SetRender(PillButtonRenderProc);
            pill->SetButton(PillButtonProc);
        }
        return 0;
    }
};

uint32_t Sum(uint32_t rgb)
{
    return ((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF);
}

// Each channel within 2 of the other's.
bool Near(uint32_t a, uint32_t b)
{
    for (const int shift : {0, 8, 16}) {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d < -2 || d > 2)
            return false;
    }
    return true;
}

class PaletteShadowScreenshot : public sdltest::LayerTest {
protected:
    probes::CSpoolScope spool;
};

} // namespace

TEST_F(PaletteShadowScreenshot, ShowsSoftStripsOverAnotherWindowAndTheBackdrop)
{
    if (!shottest::Available())
        GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
    CResourceEnv* system = nullptr;
    ASSERT_EQ(CResourceEnv::CreateData(system, "system.dat", CFile::kPermRead), 0);
    std::unique_ptr<CResourceEnv> systemOwner(system);
    CApplResEnv appEnv(system);
    ASSERT_EQ(CreatePaletteShadows(), 0);
    const std::string path = std::string(T55_BINARY_DIR) + "/ui_data/procs.dat";
    auto env = std::make_unique<CResourceEnv>(CFileSp(path.c_str()), CFile::kPermRead,
        CResourceEnv::kDfFormat, nullptr, nullptr, nullptr, CSpoolSys::kSortByAccess, true,
        CSpoolSys::DefaultMRCF(), CSpoolSys::kDefaultRecoveryPriority, true);
    ASSERT_TRUE(env->IsValid());

    // The desktop backdrop stands in a window of its own (the X root is black), another window of
    // ours with stripes lies under the palette's right part.
    ASSERT_TRUE(px::RegisterWindowClass(kClass, &WindowProc));
    const px::Window backdrop
        = px::CreateWin(kClass, "backdrop", 120, 100, 400, 260, true, true, px::kNoWindow);
    const px::Window other = px::CreateWin(kClass, "other", 300, 130, 200, 200, true, true, px::kNoWindow);
    ASSERT_NE(backdrop, px::kNoWindow);
    ASSERT_NE(other, px::kNoWindow);
    px::WinSurface(backdrop)->Fill(tagRECT {0, 0, 400, 260}, px::kDesktopBackdrop);
    CArgbSurface* stripes = px::WinSurface(other);
    for (int32_t y = 0; y < 200; y += 20) {
        stripes->Fill(tagRECT {0, y, 200, y + 10}, 0xFFE8C060u);
        stripes->Fill(tagRECT {0, y + 10, 200, y + 20}, 0xFF6090D0u);
    }
    px::Present(backdrop);
    px::Present(other);
    px::ValidateWin(backdrop, nullptr);
    px::ValidateWin(other, nullptr);

    CUICmFunction cf;
    auto palette = std::make_unique<CShadowPalette>(&cf, env.get());
    ASSERT_TRUE(palette->IsValid());
    ASSERT_EQ(palette->EnsureSetUp(), 0);
    palette->Hide();
    auto* pressed = dynamic_cast<CCoElement*>(FindChildElement(palette->HoElement(), "pressed pill"));
    ASSERT_NE(pressed, nullptr);
    // The pressed look, as the pill button shows it while held.
    static_cast<void>(pressed->SetFillColor(CImVector(0u), 0));
    static_cast<void>(pressed->SetGlowColor(CImVector(0u), 0));

    // Underneath the strips, before the palette shows.
    // The palette's own rectangle; shown during its set-up, it has grown by its strips already.
    const CiRect before(160, 200, 260, 360);
    const uint32_t underRight = px::DesktopPixel(before.right + 1, before.top + 50);
    const uint32_t underBottom = px::DesktopPixel(before.left + 40, before.bottom + 1);
    palette->Show(true);
    ASSERT_TRUE(palette->Visible());
    palette->HoElement()->SetMustRender(1);
    ASSERT_TRUE(palette->Repaint(nullptr));
    const CiRect at = palette->Destination();
    ASSERT_EQ(at, CiRect(160, 200, 268, 368));
    for (int i = 0; i < 5; ++i) {
        SDL_PumpEvents();
        SDL_Delay(20);
    }
    px::Present(palette->DestWindow());

    const shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots",
        testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    std::printf("screenshot: %s\n", shot.Path().c_str());
    // Coarse facts: the strips darken what lies under them, the right one over the other window, the
    // bottom one over the backdrop; the normal pill shows its fill, the pressed one is black.
    EXPECT_LT(Sum(shot.Pixel(before.right + 1, before.top + 50)), Sum(underRight));
    EXPECT_LT(Sum(shot.Pixel(before.left + 40, before.bottom + 1)), Sum(underBottom));
    EXPECT_TRUE(Near(shot.Pixel(at.left + 50, at.top + 50), 0x2E7D32u))
        << std::hex << shot.Pixel(at.left + 50, at.top + 50);
    EXPECT_LT(Sum(shot.Pixel(at.left + 125, at.top + 50)), 30u);
    // Past the strips the other window shows unchanged.
    EXPECT_EQ(
        shot.Pixel(at.right + 5, at.top + 50), px::DesktopPixel(at.right + 5, at.top + 50) | 0xFF000000u);

    palette.reset();
    px::DestroyWin(other);
    px::DestroyWin(backdrop);
    px::UnregisterWindowClass(kClass);
    DeletePaletteShadows();
}
