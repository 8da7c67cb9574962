// The document window on a real (virtual) display: its wireframe view with a selected sphere and the
// chiclet column beside it, then the rendered image zoomed in with the patch frame, its tab and its
// drop shadow on the render area. The captures land in screenshots/ of the build folder; without a
// display the test skips.
#include "application/materials/material/3dMaterial.h"
#include "application/objects/camera/3dCamera.h"
#include "application/render/3dEnvParm.h"
#include "application/shell/DocWindow.h"
#include "application/ui/PaletteShadows.h"
#include "framework/elements/Element.h"
#include "framework/imaging/IxImage.h"
#include "framework/windowing/application/Platform.h"
#include "tests/application/shell/NewDocumentFixture.h"
#include "tests/support/Screenshot.h"

#include <SDL.h>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace {

constexpr uint32_t kChicletBorder = 0xFF4A5260u;
constexpr uint32_t kTabFill = 0xFFD8DCE2u;
constexpr uint32_t kGrey = 0xFF808080u;

class DocWindowScreenshot : public NewDocumentTest {
protected:
    void SetUp() override
    {
        if (!shottest::Available())
            GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
        NewDocumentTest::SetUp();
        ASSERT_EQ(CreatePaletteShadows(), 0);
        ASSERT_EQ(window->EnsureSetUp(), 0);
        const C2iVector view(600, 440);
        const C2iVector image(300, 220);
        ASSERT_EQ(window->NewDocument(&view, &image, false), 0);
        ASSERT_TRUE(window->MoveTo(C2iVector(40, 30)));
        ASSERT_TRUE(window->Resize(C2iVector(640, 480), false));
        window->SetImageRect(CiRect(20, 20, 460, 620));
        ASSERT_EQ(window->LayoutImageElement(false), 0);
        window->Show(true);
    }
    void TearDown() override
    {
        if (window)
            window->Hide();
        static_cast<void>(DeletePaletteShadows());
        NewDocumentTest::TearDown();
    }

    void Settle()
    {
        // A paint of the whole window, margins erased first.
        static_cast<void>(window->Invalidate(nullptr));
        for (int i = 0; i < 5; ++i) {
            SDL_PumpEvents();
            CPlatform::Appl()->Dispatch();
        }
        window->Repaint(nullptr);
        SDL_PumpEvents();
    }
    shottest::CCapture Capture(const char* suffix)
    {
        const std::string name
            = std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + suffix;
        shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots", name);
        std::printf("screenshot: %s\n", shot.Path().c_str());
        return shot;
    }
};

} // namespace

TEST_F(DocWindowScreenshot, TheWireframeViewWithChicletsThenTheZoomedImageWithThePatchFrame)
{
    // 1. The view: the ground and a selected sphere, the chiclets beside it.
    C3dObject* ball = AddSphere(C3dVector(0, 1, 0), 2);
    C3dMaterial* red = C3dMaterial::CreateDefault();
    ASSERT_NE(red, nullptr);
    float* colour = red->ColorComponent(C3dMaterial::kDiffuseColor).a;
    colour[0] = 0.85f;
    colour[1] = 0.2f;
    colour[2] = 0.15f;
    ball->SetMaterial(red);
    Select({ball});
    window->SetChanged(true, true);
    window->SetRedrawFlags(CDocWindow::kRedrawAll);
    ASSERT_EQ(window->RedrawView(false), 0);
    C2iVector corner;
    window->Draw().ProjectPoint(C3dVector(1.2, 2, 0), corner);
    window->PlaceChiclets(corner, 6, 0x1 | 0x2 | 0x4 | 0x20 | 0x100 | 0x200 | 0x80);
    window->SetRedrawFlags(CDocWindow::kRedrawScene | CDocWindow::kRedrawCopy);
    ASSERT_EQ(window->RedrawView(false), 0);
    Settle();
    {
        const shottest::CCapture shot = Capture("_view");
        ASSERT_TRUE(shot.Ok()) << shot.Why();
        ASSERT_NE(window->Chiclet(CDocWindow::kAttrChiclet)->Visible(), 0);
        const CiRect view = window->LocalToPelixDesktop(CDocWindow::InWindow(*window->DocImage()));
        int32_t background = 0;
        for (int32_t x = view.left; x < view.right; x += 4)
            background += (shot.Pixel(x, view.top + 2) & 0xFFFFFFu)
                == (window->Draw().m_colorBackground & 0xFFFFFFu);
        EXPECT_GT(background, view.Width() / 8);
        // Seven chiclets: their borders stand in the view.
        int32_t borders = 0;
        for (int32_t y = view.top; y < view.bottom; ++y)
            for (int32_t x = view.left; x < view.right; ++x)
                borders += shot.Pixel(x, y) == kChicletBorder;
        EXPECT_GT(borders, 7 * 40);
    }

    // 2. The rendered image, one step in, with the patch frame on part of it.
    Doc().EnvParms().m_nFlags &= ~C3dEnvParm::kAntiAlias;
    ASSERT_EQ(window->ToggleImageView(true), kErrNotHandled);
    window->RequestRender(CDocWindow::kRenderPending | CDocWindow::kRenderStartOver);
    ASSERT_EQ(window->Render(), 0);
    ASSERT_EQ(window->Zoom(true, false, true), kErrNotHandled);
    CElement* patch = window->PatchFrame();
    ASSERT_EQ(patch->SetLocation(CiRect(120, 260, 300, 470), 0), 0);
    ASSERT_EQ(patch->Show(0), 0);
    Settle();
    const shottest::CCapture shot = Capture("_image");
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    const CiRect element = window->LocalToPelixDesktop(CDocWindow::InWindow(*patch));
    EXPECT_EQ(shot.Pixel(element.left - 1, element.top + 30), kGrey);
    EXPECT_EQ(shot.Pixel(element.left + 30, element.bottom), kGrey);
    CiRect tab = CDocWindow::PatchArea();
    tab = window->LocalToPelixDesktop(tab);
    const CiRect image = CDocWindow::InWindow(*window->DocImage());
    tab.Offset(image.left, image.top);
    EXPECT_EQ(shot.Pixel(tab.left + 2, tab.top + 24), kTabFill)
        << std::hex << shot.Pixel(tab.left + 2, tab.top + 24);
}
