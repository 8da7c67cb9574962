// The display kernel on a real (virtual) display: a kernel test window with a lit cube and a lit
// sphere, a textured square and a strip cut at a level and closed by its lid, over the grey
// 0xCACACA background. The capture lands in screenshots/ of the build folder; without a display the
// test skips.
#include "platform/ArgbSurface.h"
#include "platform/WindowSystem.h"
#include "platform/sable/ClippedStrip.h"
#include "platform/sable/ContextBase.h"
#include "platform/sable/OptCamera.h"
#include "platform/sable/OptGeometry.h"
#include "platform/sable/OptNode.h"
#include "platform/sable/OptTexture.h"
#include "platform/sable/Sable.h"
#include "tests/support/Screenshot.h"

#include <SDL.h>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// The capture is indexed by screen position and the surface by window position, so the last check
// adds kLeft and kTop to each point.
constexpr int32_t kLeft = 60;
constexpr int32_t kTop = 60;
constexpr int32_t kWidth = 400;
constexpr int32_t kHeight = 300;
// The clear colour 202/255 in this form: 202 is 0xCA, with the alpha byte full.
constexpr uint32_t kGrey = 0xFFCACACAu;

int32_t KernelWindowProc(px::Window window, uint32_t message, uint32_t wParam, int32_t lParam)
{
    return px::DefWindowProc(window, message, wParam, lParam);
}

// The ambient part is three tenths of the diffuse one, so a face turned from the light keeps its
// hue: Lit(0.9, 0.25, 0.2) has ambient (0.27, 0.075, 0.06).
CMaterial Lit(float r, float g, float b)
{
    CMaterial m;
    m.ambient = CRGBAColor(r * 0.3f, g * 0.3f, b * 0.3f, 1.0f);
    m.diffuse = CRGBAColor(r, g, b, 1.0f);
    m.specular = CRGBAColor(0.5f, 0.5f, 0.5f, 1.0f);
    m.shininess = 256.0f;
    return m;
}

// A wavy ribbon along x, two rows at z = -0.4 and 0.4, with heights 0.7 sin(2.5 x).
std::vector<CSVertex> Ribbon(float level, bool lid)
{
    std::vector<CSVertex> strip;
    // 41 columns from x = -1.2 to 1.2 in steps of 0.06, two vertices each: 82 vertices, which as a
    // triangle strip make 80 triangles.
    for (int32_t i = 0; i <= 40; ++i) {
        const float x = -1.2f + 2.4f * float(i) / 40.0f;
        float h = 0.7f * std::sin(2.5f * x);
        // A lid follows the wave where it is low and lies flat where the wave passes the level.
        // With level 0.3 the flat part runs from about x = 0.18 to 1.08.
        if (lid)
            h = std::min(h, level);
        for (float z : {-0.4f, 0.4f}) {
            CSVertex v;
            v.pos = CPosition(x, h, z);
            // The wave's slope is 0.7 * 2.5 cos(2.5 x), so (-slope, 1, 0) stands upright on it; at
            // x = 0 that is (-1.75, 1, 0), not of unit length. The lid takes straight up
            // throughout.
            v.normal = lid ? CVector(0.0f, 1.0f, 0.0f) : CVector(-1.75f * std::cos(2.5f * x), 1.0f, 0.0f);
            strip.push_back(v);
        }
    }
    return strip;
}

} // namespace

TEST(SableScreenshot, LitShapesTexturedSquareAndClippedStrip)
{
    if (!shottest::Available())
        GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";

    ASSERT_TRUE(px::RegisterWindowClass("SableKernelShot", KernelWindowProc));
    const px::Window window
        = px::CreateWin("SableKernelShot", "Kernel", kLeft, kTop, kWidth, kHeight, true, true, px::kNoWindow);
    ASSERT_NE(window, px::kNoWindow);
    ASSERT_TRUE(CSable::LoadDLL(0));
    CContextBase* context = CSable::CreateDefaultContext(0, window, 0, 32);
    ASSERT_NE(context, nullptr);
    context->SetClearColor(CRGBAColor(202.0f / 255.0f, 202.0f / 255.0f, 202.0f / 255.0f, 1.0f));

    {
        // The block ends before the context is destroyed below, so the camera and the geometries
        // made from it are gone by then.
        COptCamera camera(context, 0, 0, kWidth, kHeight, 0.5f, 2000.0f, 0.78f, 0, 1, zeroI4);
        camera.SetPosition(0.0f, 1.5f, -7.0f);
        // A pitch of 0.21 aims at the origin from 1.5 up and 7 back: atan(1.5 / 7) is about 0.21.
        camera.SetEuler(0.21f, 0.0f, 0.0f);
        camera.Attach();
        camera.ApplyFrustum();
        CLight* sun = camera.Render()->GetLight(0);
        sun->SetOn(true);
        sun->SetDirection(0.4f, -0.5f, 0.8f);
        sun->SetColor1(whiteC);
        sun->SetColor2(whiteC);
        camera.Render()->SetAmbientLight(CRGBAColor(0.3f, 0.3f, 0.3f, 1.0f));
        camera.Render()->SetPolyFill(2);

        std::unique_ptr<COptGeometry> cube(context->CreateFixedGeo(18, 0, 1.0f, 1.0f, 1.0f));
        std::unique_ptr<COptGeometry> sphere(context->CreateFixedGeo(20, 32, 1.0f, 1.0f, 1.0f));
        std::unique_ptr<COptGeometry> square(context->CreateFixedGeo(16, 1, 2.0f, 2.0f, 1.0f));
        ASSERT_TRUE(cube && sphere && square);
        COptNode cubeNode, sphereNode, squareNode;
        cubeNode.SetOptGeo(cube.get());
        sphereNode.SetOptGeo(sphere.get());
        squareNode.SetOptGeo(square.get());
        CMatrix scale;
        scale.SetScale(0.7f, 0.7f, 0.7f);
        cubeNode.matrix1 = scale;
        cubeNode.matrix2.SetEulerPosition(CVector(0.5f, 0.7f, 0.0f), CPosition(-1.8f, 1.2f, 0.0f));
        sphereNode.matrix1 = scale;
        sphereNode.matrix2.SetEulerPosition(CVector(), CPosition(1.8f, 1.2f, 0.0f));
        squareNode.matrix2.SetEulerPosition(CVector(), CPosition(-1.8f, -0.9f, 0.0f));
        // Four different colours, so a turned or mirrored square can be told in the saved picture;
        // the pixel checks do not look at it.
        COptTexture texture(2, 2);
        texture.SetPixel(0, 0, 230, 40, 40, 255);
        texture.SetPixel(1, 0, 40, 200, 60, 255);
        texture.SetPixel(0, 1, 40, 80, 230, 255);
        texture.SetPixel(1, 1, 250, 250, 250, 255);
        squareNode.SetTexture(&texture);

        const CMaterial red = Lit(0.9f, 0.25f, 0.2f);
        // The cube has no SetMaterial of its own: it is drawn with the material the frame starts
        // with.
        ASSERT_TRUE(context->BeginFrame(&red));
        camera.BeginRender(1);
        ASSERT_EQ(cubeNode.Draw(context), 0);
        context->SetMaterial(Lit(0.2f, 0.45f, 0.9f));
        context->ApplyMaterial();
        ASSERT_EQ(sphereNode.Draw(context), 0);
        // Shading is off for the square alone and must be back on for the ribbon and its lid.
        context->SetShadeSwitch(false);
        context->SetMaterial(CMaterial {blackC, whiteC, blackC, blackC, 0.0f});
        context->ApplyMaterial();
        ASSERT_EQ(squareNode.Draw(context), 0);
        squareNode.AfterDraw(context);
        context->SetShadeSwitch(true);

        // The ribbon, placed by stack 2, cut at 0.3 and closed by a lighter lid.
        context->SelectStack(2);
        context->SaveStack();
        CMatrix place;
        place.SetEulerPosition(CVector(), CPosition(1.8f, -1.0f, 0.0f));
        context->MultiplyStack(place);
        const std::vector<CSVertex> ribbon = Ribbon(0.3f, false);
        const std::vector<CSVertex> lid = Ribbon(0.3f, true);
        context->SetMaterial(Lit(0.3f, 0.7f, 0.3f));
        context->ApplyMaterial();
        // Strip and lid go in separate calls because each has its own material. The level must be
        // the 0.3 given to Ribbon, or the lid would not lie at the cut.
        DrawLowClippedTriStrip(context, ribbon.data(), int32_t(ribbon.size()), 0.3f, nullptr, 0);
        context->SetMaterial(Lit(0.95f, 0.85f, 0.4f));
        context->ApplyMaterial();
        DrawLowClippedTriStrip(context, nullptr, 0, 0.3f, lid.data(), int32_t(lid.size()));
        context->RestoreStack();
        camera.EndRender(1);
        context->EndFrame();
    }

    const CArgbSurface* surface = px::WinSurface(window);
    ASSERT_NE(surface, nullptr);
    // Coarse facts: the background in the corners, the shapes where they stand.
    EXPECT_EQ(surface->Pixel(2, 2), kGrey);
    EXPECT_EQ(surface->Pixel(kWidth - 3, kHeight - 3), kGrey);
    EXPECT_NE(surface->Pixel(kWidth / 2 - 105, kHeight / 2 - 60), kGrey);
    EXPECT_NE(surface->Pixel(kWidth / 2 + 105, kHeight / 2 - 60), kGrey);

    // The checks above read the window's own surface; the screen has to get the picture before it
    // can be captured.
    px::Present(window);
    SDL_PumpEvents();
    const shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots",
        testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    std::printf("screenshot: %s\n", shot.Path().c_str());
    // Surface point (2, 2) is (62, 62) in the capture. The surface's alpha byte is filled in so
    // that it cannot make a difference.
    for (const auto& [x, y] : std::vector<std::pair<int32_t, int32_t>> {{2, 2}, {95, 90}, {305, 90}})
        EXPECT_EQ(shot.Pixel(kLeft + x, kTop + y), surface->Pixel(x, y) | 0xFF000000u) << x << ", " << y;

    // Undone in reverse: the context goes before the library behind it and the window it draws to.
    CSable::DestroyDefaultContext();
    CSable::UnloadDLL(0);
    px::DestroyWin(window);
    px::UnregisterWindowClass("SableKernelShot");
}
