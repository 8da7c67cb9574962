// The image-and-text fixture palette on a real (virtual) display: the fitted backdrop, an icon with
// its shadow and a glow lit by state 0, a tiled strip, a tinted icon, DejaVu labels with shadows and
// a wrapped paragraph, and the standard arrow over them, then the busy sign. The captures land in
// screenshots/ of the build folder; without a display the test skips.
#include "framework/elements/HoCanvas.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/FileSp.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/ArgbSurface.h"
#include "platform/WindowSystem.h"
#include "tests/framework/elements/RenderProbes.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SdlEvents.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>

using probes::CSpoolScope;

namespace {

class ImageTextScreenshot : public sdltest::LayerTest {
protected:
    void TearDown() override { CAppl::Appl()->SetPointerReady(); }

    CSpoolScope spool;
};

uint32_t Brightest(CArgbSurface* window, const CiRect& band)
{
    uint32_t best = 0;
    for (int32_t y = band.top; y < band.bottom; ++y)
        for (int32_t x = band.left; x < band.right; ++x) {
            const uint32_t p = window->Pixel(x, y);
            best = std::max(best, ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
        }
    return best;
}

} // namespace

TEST_F(ImageTextScreenshot, ShowsPicturesShadowsLabelsAndTheFollowingPointer)
{
    if (!shottest::Available())
        GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
    const std::string path = std::string(T55_BINARY_DIR) + "/elements_data/imagetext.dat";
    CResourceEnv env(CFileSp(path.c_str()), CFile::kPermRead, CResourceEnv::kDfFormat, nullptr, nullptr,
        nullptr, CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF(),
        CSpoolSys::kDefaultRecoveryPriority, true);
    ASSERT_TRUE(env.IsValid()) << env.ResResult();
    CHoCanvas* made = nullptr;
    ASSERT_EQ(CHoCanvas::CreateFromRes(made, env, 1), 0);
    std::unique_ptr<CHoCanvas> canvas(made);
    ASSERT_TRUE(canvas->Visible());
    canvas->HoElement()->SetMustRender(1);
    ASSERT_TRUE(canvas->Repaint(nullptr));
    CArgbSurface* window = px::WinSurface(px::Window(canvas->DestWindow()));
    ASSERT_NE(window, nullptr);

    // The icon's centre is its own red; the tinted one is not; the shadow darkens below right of
    // the icon; the labels are light on the dark backdrop.
    EXPECT_EQ(window->Pixel(56, 72), 0xFFB04010u);
    EXPECT_NE(window->Pixel(136, 72), 0xFFB04010u);
    CElement* found = nullptr;
    ASSERT_EQ(canvas->HoElement()->FindByPathName("icon", found), 0);
    auto* icon = dynamic_cast<CImElement*>(found);
    ASSERT_NE(icon, nullptr);
    const uint32_t shaded = Brightest(window, CiRect(82, 66, 84, 68));
    ASSERT_EQ(icon->SetImHasShadow(0, 1), 0);
    canvas->HoElement()->SetMustRender(1);
    ASSERT_TRUE(canvas->Repaint(nullptr));
    EXPECT_LT(shaded, Brightest(window, CiRect(82, 66, 84, 68)));
    ASSERT_EQ(icon->SetImHasShadow(1, 1), 0);
    canvas->HoElement()->SetMustRender(1);
    ASSERT_TRUE(canvas->Repaint(nullptr));
    EXPECT_GT(Brightest(window, CiRect(100, 16, 130, 304)), 3u * 0xE0);
    EXPECT_GT(Brightest(window, CiRect(160, 16, 218, 304)), 3u * 0xC0);

    const CiRect at = canvas->Destination();
    const auto capture = [&](const char* name, const C2iVector& pointer) {
        const C2iVector where(at.left + pointer.x, at.top + pointer.y);
        CAppl::Appl()->SetPointerLoc(where);
        CPlatformData move(CPlatformData::kNoWindow, CPlatformData::kMouseMove, 0, 0);
        move.SetPointerLoc(where);
        ASSERT_EQ(canvas->HandlePointer(&move), 0);
        SDL_PumpEvents();
        const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        const shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots", test + name);
        ASSERT_TRUE(shot.Ok()) << shot.Why();
        std::printf("screenshot: %s\n", shot.Path().c_str());
        for (const C2iVector p : {pointer, C2iVector(56, 72), C2iVector(20, 200), C2iVector(300, 24)})
            EXPECT_EQ(shot.Pixel(at.left + p.x, at.top + p.y), window->Pixel(p.x, p.y) | 0xFF000000u) << name;
    };
    capture("Arrow", C2iVector(64, 80));
    ASSERT_EQ(canvas->PelixPointer(), canvas->PelixPointerReady());
    EXPECT_EQ(window->Pixel(64, 80), 0xFF000000u);
    CAppl::Appl()->SetPointerBusy();
    capture("Busy", C2iVector(170, 90));
    ASSERT_EQ(canvas->PelixPointer(), canvas->PelixPointerBusy());
}
