// An animated sphere with its motion path drawn curved with its key tangents, its key handles (the
// third one selected) and its origin handle, and a path object drawn as a ribbon with its vertex
// handles, in a wireframe view shown in a window on a real (virtual) display and captured into
// screenshots/ of the build folder; without a display the test skips.
#include "application/animation/engine/z3dCKeyframeBase.h"
#include "application/editing/TrajectoryHandle.h"
#include "application/editing/handles/GrabHandleManager.h"
#include "application/objects/primitives/3dSphere.h"
#include "application/scene/geometry/ObjectGeometry.h"
#include "application/scene/objects/MotionPathPainter.h"
#include "application/scene/product/Telmo3dPath.h"
#include "framework/windowing/canvas/ImCanvas.h"
#include "platform/WindowSystem.h"
#include "tests/application/scene/document/HandleFixture.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SdlEvents.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class MotionPathScreenshot : public HandleTest {
protected:
    void SetUp() override
    {
        // The window layer is reset before the fixture starts and again after it has ended, so no
        // window state passes between tests.
        sdltest::ResetLayer();
        HandleTest::SetUp();
        // The shared geometry is created before it is built, and TearDown frees it ahead of the
        // document.
        ASSERT_EQ(CreateObjectGeometry(), 0);
        ASSERT_EQ(BuildObjectGeometry(16, 8, 32), 0);
    }
    void TearDown() override
    {
        static_cast<void>(FreeObjectGeometry());
        HandleTest::TearDown();
        sdltest::ResetLayer();
    }
};

// Shifts of 16, 8 and 0 pick red, green and blue: Channel(0xFF102030, 8) is 0x20.
uint32_t Channel(uint32_t argb, int shift)
{
    return (argb >> shift) & 0xFF;
}

} // namespace

TEST_F(MotionPathScreenshot, ShowsAnAnimatedSphereWithItsPathKeysTangentsAndARibbonPath)
{
    // The skip leaves the test body at once, but the fixture's TearDown still runs.
    if (!shottest::Available())
        GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";

    C34Matrix eye;
    eye.SetTranslation(0, 4, -16);
    camera->SetLinkMatrix(eye);
    // The camera has moved since SetUp, so the view must be set up again before anything is
    // projected.
    ASSERT_EQ(draw->SetupView(), 0);
    draw->m_bDepthCue = true;

    auto* sphere = static_cast<C3dSphere*>(C3dSphere::New());
    ASSERT_NE(sphere, nullptr);
    ASSERT_EQ(doc->ObjectSystem()->Register(sphere), 0);
    sphere->SetSize(C3dVector(1.2, 1.2, 1.2));
    const C3dVector keys[] = {{-6, 1, 4}, {-2, 5, 8}, {3, 2, 6}, {6, 4, 2}};
    for (uint32_t i = 0; i < 4; ++i)
        KeyAt(*sphere, double(i), keys[i]);
    z3dCTimelineBase* track = sphere->Timelines().TimelineAt(C3dObject::kTrackLocation);
    // Clears just the mode bits before setting the new mode, so a key's other flags survive.
    for (uint32_t i = 0; i < track->KeyCount(); ++i)
        track->Key(i).flags = (track->Key(i).flags & ~z3dCKeyframeBase::kModeBits) | z3dCKeyframeBase::kMode2;
    // Adding the keys left the sphere at the last point; this puts it back on the second.
    sphere->SetLinkPosition(keys[1], false);
    sphere->SetFlags(CMotionPathPainter::kTangents | CTelmo3dObjectUI::kShowsOrigin, true);

    auto* path = static_cast<C3dPath*>(CTelmo3dPath::Create());
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(doc->ObjectSystem()->Register(path), 0);
    ASSERT_EQ(path->CreateDefault(6, false), 0);
    path->SetSize(C3dVector(3, 3, 3));
    path->SetLinkPosition(C3dVector(0, 0.5, 10), false);
    // The new objects have to be in the object table before the drawing is pointed at it below.
    ASSERT_EQ(doc->RebuildObjectTables(false), 0);

    ASSERT_EQ(doc->Selection().Add(sphere, true), 0);
    ASSERT_EQ(doc->Selection().Add(path, false), 0);
    // Select the objects first, as their handles are taken from the companions after that. Index 2
    // is the third key, and selecting it before the drawing gives it the cyan colour.
    ASSERT_EQ(static_cast<CTrajectoryHandle*>(UI(*sphere).KeyHandles()[2])->Select(), 0);

    draw->m_pObjects = &doc->ObjectTable();
    // Background, scene, handles: drawn in this order, the handles end up on top of the lines.
    draw->FillBackground();
    ASSERT_EQ(draw->DrawScene(false), 0);
    ASSERT_EQ(doc->HandleManager().DrawHandles(*draw), 0);

    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            // Makes the pixel opaque in the image itself and keeps a copy row by row, because the
            // image is given away before the window is compared. Pixel (3, 5) is entry 5 * 200 + 3
            // = 1003.
            nav->Row(uint32_t(y))[uint32_t(x)] = nav->Row(uint32_t(y))[uint32_t(x)].Get() | 0xFF000000u;
            pixels.push_back(nav->Row(uint32_t(y))[uint32_t(x)].Get());
        }
    // Coarse facts: the key handles' blue and cyan, the tangents' teal, the origin's green and the
    // selected objects' red are all there.
    int32_t blue = 0, cyan = 0, teal = 0, green = 0, red = 0;
    for (uint32_t p : pixels) {
        const uint32_t rgb = p & 0xFFFFFF;
        blue += rgb == CTrajectoryHandle::kColor ? 1 : 0;
        cyan += rgb == CTrajectoryHandle::kSelectedColor ? 1 : 0;
        green += rgb == COriginHandle::kColor ? 1 : 0;
        // Handle colours are matched exactly, teal and red by ranges. Teal means red below 64,
        // green from 97 to 175 and blue above 80, so 0x008080 counts while a grey such as 0x808080
        // does not.
        teal += Channel(p, 16) < 0x40 && Channel(p, 8) > 0x60 && Channel(p, 0) > 0x50 && Channel(p, 8) < 0xB0
            ? 1
            : 0;
        red += Channel(p, 16) > 190 && Channel(p, 8) < 150 && Channel(p, 0) < 150 ? 1 : 0;
    }
    // A filled handle has 9 pixels, so more than 9 blue ones need at least two unselected key
    // handles.
    EXPECT_GT(blue, 9);
    EXPECT_GT(cyan, 3);
    EXPECT_GT(green, 3);
    EXPECT_GT(teal, 10);
    EXPECT_GT(red, 50);

    // The view image in a window.
    const CImVector paper(0xFFFFFFFFu);
    CImCanvas canvas(CiRect(40, 40, 40 + kHeight, 40 + kWidth), 1, CCanvas::kStylePopup, &paper, 100);
    ASSERT_TRUE(canvas.IsValid());
    // Both refer to the image, so they go before it is released to the canvas. TearDown then
    // resets pointers that are already null.
    draw.reset();
    nav.reset();
    ASSERT_EQ(canvas.SetImage(image.release(), 0, 1, 1), 0);
    ASSERT_TRUE(canvas.Repaint(nullptr));
    CArgbSurface* window = px::WinSurface(canvas.DestWindow());
    ASSERT_NE(window, nullptr);
    // Samples 30 rows of 67 pixels, 2010 in all. The alpha byte is forced on because the saved
    // copy is opaque.
    for (int32_t y = 0; y < kHeight; y += 5)
        for (int32_t x = 0; x < kWidth; x += 3)
            ASSERT_EQ(window->Pixel(x, y) | 0xFF000000u, pixels[size_t(y) * kWidth + x]) << x << ", " << y;

    // Lets SDL handle its pending window events before the screen is captured.
    SDL_PumpEvents();
    const shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots",
        testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    std::printf("screenshot: %s\n", shot.Path().c_str());
    const CiRect at = canvas.Destination();
    // The capture is addressed in screen coordinates, so the canvas position is added to reach the
    // window's own pixel (2, 2).
    EXPECT_EQ(shot.Pixel(at.left + 2, at.top + 2), window->Pixel(2, 2) | 0xFF000000u);
}
