// The drawn element kinds on a real (virtual) display: a coloured card with its shadow and glow,
// three buttons with DejaVu titles (the middle one left pressed by a scripted click), and two
// overlapping panels with title bands, the second in front. The capture lands in screenshots/ of
// the build folder; without a display the test skips.
#include "framework/elements/BuElement.h"
#include "framework/elements/CoElement.h"
#include "framework/elements/HoCanvas.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/PnElement.h"
#include "framework/foundation/FileSp.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/ArgbSurface.h"
#include "platform/WindowSystem.h"
#include "tests/framework/elements/RenderProbes.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ScriptedInput.h"
#include "tests/support/SdlEvents.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>

namespace {

class DrawnScreenshot : public sdltest::LayerTest {
protected:
    probes::CSpoolScope spool;
};

// A click the button answers by keeping its pressed look.
int32_t KeepPressed(CElement*, CElement*&, const C2iVector&, CPlatformData&)
{
    return 0;
}

} // namespace

TEST_F(DrawnScreenshot, ShowsShadowsGlowButtonsAndPanels)
{
    if (!shottest::Available())
        GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
    const std::string path = std::string(T55_BINARY_DIR) + "/elements_data/drawn.dat";
    CResourceEnv env(CFileSp(path.c_str()), CFile::kPermRead, CResourceEnv::kDfFormat, nullptr, nullptr,
        nullptr, CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF(),
        CSpoolSys::kDefaultRecoveryPriority, true);
    ASSERT_TRUE(env.IsValid()) << env.ResResult();
    CHoCanvas* made = nullptr;
    ASSERT_EQ(CHoCanvas::CreateFromRes(made, env, 1), 0);
    std::unique_ptr<CHoCanvas> canvas(made);
    CHoElement* root = canvas->HoElement();
    CCoElement* card = nullptr;
    CBuElement* open = nullptr;
    CBuElement* save = nullptr;
    CPnElement* layers = nullptr;
    CPnElement* tools = nullptr;
    CElement* found = nullptr;
    ASSERT_EQ(root->FindByPathName("card", found), 0);
    card = dynamic_cast<CCoElement*>(found);
    ASSERT_EQ(root->FindByPathName("open", found), 0);
    open = dynamic_cast<CBuElement*>(found);
    ASSERT_EQ(root->FindByPathName("save", found), 0);
    save = dynamic_cast<CBuElement*>(found);
    ASSERT_EQ(root->FindByPathName("layers", found), 0);
    layers = dynamic_cast<CPnElement*>(found);
    ASSERT_EQ(root->FindByPathName("tools", found), 0);
    tools = dynamic_cast<CPnElement*>(found);
    ASSERT_TRUE(card && open && save && layers && tools);
    ASSERT_NE(open->Style().Font(), nullptr);
    ASSERT_NE(tools->TitleStyle(), nullptr);

    // A scripted click on "save" that its procedure leaves pressed.
    save->SetButton(&KeepPressed);
    {
        const C2iVector at = save->LocalToPelixDesktop(C2iVector(50, 15));
        sdltest::CScriptedInput script;
        script.Press(at.x, at.y).Hold(4).Release().Begin();
        CElement* hit = nullptr;
        CPlatformData data;
        ASSERT_EQ(save->Button(hit, C2iVector(50, 15), data), 0);
    }
    ASSERT_EQ(save->Pressed(), 1);
    EXPECT_EQ(tools->BringToFront(), 0);

    ASSERT_TRUE(canvas->Visible());
    root->SetMustRender(1);
    ASSERT_TRUE(canvas->Repaint(nullptr));
    CArgbSurface* window = px::WinSurface(px::Window(canvas->DestWindow()));
    ASSERT_NE(window, nullptr);
    const auto rgb = [window](int32_t x, int32_t y) { return window->Pixel(x, y) & 0x00FFFFFFu; };
    CImVector toolsFill(0xFFF4EEE0u);
    CImage::GammaCorrect(1.4f, toolsFill);
    struct SPoint {
        const char* what;
        int32_t x;
        int32_t y;
        uint32_t expected;
    };
    const SPoint points[] = {
        {"card fill", 100, 70, 0x3A6EA5u},
        {"open body", 36, 172, 0x141414u},
        {"save body, pressed", 36, 212, 0xC8C8C8u},
        {"tools over layers", 260, 150, toolsFill.Get() & 0x00FFFFFFu},
    };
    for (const SPoint& p : points)
        EXPECT_EQ(rgb(p.x, p.y), p.expected) << p.what;
    // The titles are drawn over the bodies.
    int titled = 0;
    for (int32_t y = 170; y < 180; ++y)
        for (int32_t x = 44; x < 104; ++x)
            titled += rgb(x, y) != 0x141414u;
    EXPECT_GT(titled, 10) << "open title";
    // The card's shadow darkens what lies beside its lower right edge.
    const uint32_t shaded = rgb(190, 110);
    ASSERT_EQ(card->Hide(1), 0);
    ASSERT_TRUE(canvas->Repaint(nullptr));
    const uint32_t bare = rgb(190, 110);
    ASSERT_EQ(card->Show(1), 0);
    ASSERT_TRUE(canvas->Repaint(nullptr));
    EXPECT_LT(shaded & 0xFF, bare & 0xFF) << "card shadow";
    EXPECT_EQ(rgb(190, 110), shaded);

    SDL_PumpEvents();
    const shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots",
        testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    std::printf("screenshot: %s\n", shot.Path().c_str());
    const CiRect dest = canvas->Destination();
    for (const SPoint& p : points)
        EXPECT_EQ(shot.Pixel(dest.left + p.x, dest.top + p.y), window->Pixel(p.x, p.y) | 0xFF000000u)
            << p.what;
}
