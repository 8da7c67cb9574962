// The default scene "Default.qv5" drawn as the document window's wireframe view draws it, through
// its director camera, with one sphere added and selected and the scene camera shown: the horizon,
// the terrain's grid fading with depth, grey ground shadows, the red sphere and the camera's body
// with its sight line. The picture is shown in a window on a real (virtual) display and captured
// into screenshots/ of the build folder; without a display the test skips.
#include "application/materials/picture/PictTexture.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/primitives/3dSphere.h"
#include "application/scene/document/FamilyTable.h"
#include "application/scene/elements/3dBaseSpoolTable.h"
#include "application/scene/geometry/ObjectGeometry.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/views/3dDraw.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/canvas/ImCanvas.h"
#include "platform/ArgbSurface.h"
#include "platform/WindowSystem.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SdlEvents.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;

// Replaces the application's spool and resource environments for one test and opens the scene on
// top of them. A fatal failure in SetUp skips the test body but still runs TearDown, which
// therefore has to cope with members that were never filled.
class WireframeScreenshot : public sdltest::LayerTest {
protected:
    void SetUp() override
    {
        sdltest::LayerTest::SetUp();
        // The application's spool environment is remembered before it is replaced, because the
        // fixture's own one dies with the fixture and must not stay installed.
        previous = CApplCore::appl_->SpoolEnv();
        CApplCore::appl_->SetSpoolEnv(&spool);
        const std::string data = std::string(T55_BINARY_DIR) + "/bin/data/";
        resources = std::make_unique<CResourceEnv>(CFileSp((data + "system.dat").c_str()), CFile::kPermRead);
        ASSERT_TRUE(resources->IsValid());
        CApplCore::appl_->SetResEnv(resources.get());
        // The image list is global and may exist already. It is created only when there is none,
        // and ownList records this so that TearDown leaves a list made elsewhere alone.
        ownList = CPictTexture::CImageList::Global() == nullptr;
        ASSERT_TRUE(!ownList || CPictTexture::CImageList::Create() == kErrNone);
        // The shared object geometry is created and then built before the document opens, and
        // TearDown frees it only after the document is gone.
        ASSERT_EQ(CreateObjectGeometry(), kErrNone);
        ASSERT_EQ(BuildObjectGeometry(16, 8, 32), kErrNone);
        CFamilyTable::ResetDefaults();
        doc = std::make_unique<CTelmo3dDocument>();
        doc->Initialize();
        ASSERT_EQ(doc->OpenScene(CFileSp((data + "Default.qv5").c_str()), {}), kErrNone);
    }
    void TearDown() override
    {
        // Tears down in the reverse order of SetUp: the sphere and the document go first, while
        // the geometry, the image list and both environments are still in place.
        sphere.reset();
        doc.reset();
        static_cast<void>(FreeObjectGeometry());
        if (ownList)
            delete CPictTexture::CImageList::ExchangeGlobal(nullptr);
        // The application lets go of the resource environment before it is destroyed, so it never
        // holds a dangling pointer.
        CApplCore::appl_->SetResEnv(nullptr);
        resources.reset();
        CApplCore::appl_->SetSpoolEnv(previous);
        sdltest::LayerTest::TearDown();
    }

    // Declared ahead of the resources, the document and the sphere: members are destroyed in
    // reverse order, so the spool environment outlives them even without TearDown's resets.
    CSpoolEnv spool;
    CSpoolEnv* previous = nullptr;
    std::unique_ptr<CResourceEnv> resources;
    bool ownList = false;
    std::unique_ptr<CTelmo3dDocument> doc;
    std::unique_ptr<C3dSphere> sphere;
};

// Takes 8 bits out of a 0xAARRGGBB colour: shift 16 gives red, 8 green and 0 blue.
uint32_t Channel(uint32_t argb, int shift)
{
    return (argb >> shift) & 0xFF;
}

// The upper bounds on green and blue matter most: the background 0xCACACA has red 202, which
// passes the first test, and is kept out only because its green and blue are 202 as well.
bool Reddish(uint32_t p)
{
    return Channel(p, 16) > 190 && Channel(p, 8) < 150 && Channel(p, 0) < 150;
}

// Green is left out, so lighter blues count too. The background's blue of 202 stays below the
// limit of 210.
bool Bluish(uint32_t p)
{
    return Channel(p, 0) > 210 && Channel(p, 16) < 150;
}

} // namespace

TEST_F(WireframeScreenshot, ShowsTheDefaultSceneThroughItsDirectorCamera)
{
    if (!shottest::Available())
        GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";

    C3dCamera* director = doc->StandardCamera(C3dDocument::kDirector);
    C3dCamera* sceneCamera = doc->StandardCamera(C3dDocument::kPerspective);
    ASSERT_NE(director, nullptr);
    ASSERT_NE(sceneCamera, nullptr);
    // The director stands back from the scene camera and looks over it toward the island.
    director->SetLinkPosition(C3dVector(-38, 8, 38), false);
    // The camera's own translation is cleared and its components are updated before aiming, since
    // the direction to the origin depends on where the camera stands.
    director->Placement().SetOwnTranslation(C3dVector(0, 0, 0));
    director->Placement().UpdateOwnComps();
    ASSERT_EQ(director->AimAt(C3dVector(0, 0, 0), false), kErrNone);

    // What the view draws: the document's objects, a selected sphere and the scene camera.
    C3dObjectSpoolTable table;
    // Both tables are held while entries are copied from one to the other. The document's table
    // was only read and is released with false, the new one was filled and is released with true.
    ASSERT_TRUE(doc->ObjectTable().Hold());
    ASSERT_TRUE(table.Hold());
    for (uint32_t i = 0; i < doc->ObjectTable().Count(); ++i)
        ASSERT_TRUE(table.Append(&doc->ObjectTable().Entries()[i]));
    doc->ObjectTable().Release(false);
    // The fixture owns the sphere, so it outlives the drawing that refers to it and is destroyed
    // in TearDown ahead of the document.
    sphere.reset(static_cast<C3dSphere*>(C3dSphere::New()));
    ASSERT_NE(sphere, nullptr);
    C34Matrix placed;
    placed.SetTranslation(-18, 2, 8);
    sphere->SetLinkMatrix(placed);
    sphere->Select();
    // The casts give both elements the same type, without which the braced list could not be
    // deduced.
    for (C3dBase* element : {static_cast<C3dBase*>(sphere.get()), static_cast<C3dBase*>(sceneCamera)})
        ASSERT_TRUE(table.Append(&element));
    table.Release(true);

    auto image = std::make_unique<CImage>(CImCreation(&spool, kWidth, kHeight), CImParms());
    ASSERT_TRUE(image->IsValid());
    std::vector<uint32_t> pixels;
    {
        // The navigator lives in a block of its own, so its write access to the image ends before
        // the image is handed to the canvas.
        const CiRect all = image->TotalArea();
        CImNavigator nav(image.get(), &all, {.changed = true, .write = true});
        ASSERT_TRUE(nav.IsValid());
        C3dDraw draw(doc.get());
        draw.m_pCamera = director;
        draw.m_pObjects = &table;
        draw.SetTarget(&nav);
        // The camera, the objects and the target are set before SetupView, and the background is
        // cleared before the scene is drawn, or it would wipe the lines.
        ASSERT_EQ(draw.SetupView(), 0);
        draw.ClearBackground();
        ASSERT_EQ(draw.DrawScene(false), 0);
        EXPECT_EQ(draw.m_nSelectedDrawn, 1u);
        // The view's colours carry no alpha; the window shows them opaque.
        for (uint32_t y = 0; y < uint32_t(kHeight); ++y)
            for (uint32_t x = 0; x < uint32_t(kWidth); ++x) {
                // Forces alpha to opaque in the image and keeps a copy in row order, so pixel (x,
                // y) is found at y * kWidth + x.
                nav.Row(y)[x] = nav.Row(y)[x].Get() | 0xFF000000u;
                pixels.push_back(nav.Row(y)[x].Get());
            }
    }
    // Coarse facts: the background dominates; red lines of the selected sphere, the horizon's blue,
    // grey shadows and the fading grid are all there.
    int32_t background = 0, red = 0, blue = 0, grey = 0, shades = 0;
    // Marks the grey levels met so far, so that shades counts distinct levels and not pixels.
    std::vector<bool> level(256, false);
    for (uint32_t p : pixels) {
        const uint32_t r = Channel(p, 16), g = Channel(p, 8), b = Channel(p, 0);
        background += (p & 0xFFFFFF) == 0xCACACA ? 1 : 0;
        red += Reddish(p) ? 1 : 0;
        blue += Bluish(p) ? 1 : 0;
        const bool neutral = r == g && g == b && r != 0xCA;
        // Shadow greys lie strictly between 0xB0 - 20 = 156 and the background's 202, so 157 to
        // 201 count.
        grey += neutral && r > 0xB0 - 20 && r < 0xCA ? 1 : 0;
        if (neutral && !level[r]) {
            level[r] = true;
            ++shades;
        }
    }
    EXPECT_GT(background, kWidth * kHeight / 2);
    EXPECT_GT(red, 30);
    // A quarter of the width is 160 pixels, which a horizon line across much of the picture passes
    // easily.
    EXPECT_GT(blue, kWidth / 4);
    EXPECT_GT(grey, 100);
    EXPECT_GT(shades, 8);

    const CImVector paper(0xFFFFFFFFu);
    CImCanvas canvas(CiRect(40, 40, 40 + kHeight, 40 + kWidth), 1, CCanvas::kStylePopup, &paper, 100);
    ASSERT_TRUE(canvas.IsValid());
    // release() gives the image up and leaves the pointer null, so the checks that follow compare
    // with the copied pixels.
    ASSERT_EQ(canvas.SetImage(image.release(), 0, 1, 1), 0);
    ASSERT_TRUE(canvas.Repaint(nullptr));
    CArgbSurface* window = px::WinSurface(canvas.DestWindow());
    ASSERT_NE(window, nullptr);
    // Steps of 7 and 5 sample 69 rows of 128 pixels each. Alpha is set on the window's side
    // because the copy was made opaque.
    for (int32_t y = 0; y < kHeight; y += 7)
        for (int32_t x = 0; x < kWidth; x += 5)
            ASSERT_EQ(window->Pixel(x, y) | 0xFF000000u, pixels[size_t(y) * kWidth + x]) << x << ", " << y;

    SDL_PumpEvents();
    const shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots",
        testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    std::printf("screenshot: %s\n", shot.Path().c_str());
    // The capture is addressed in display coordinates, so the canvas position is added to each
    // window pixel before the two are compared.
    const CiRect at = canvas.Destination();
    int32_t checked = 0;
    for (int32_t y = 0; y < kHeight && checked < 20; y += 3)
        for (int32_t x = 0; x < kWidth && checked < 20; x += 3)
            if (Reddish(pixels[size_t(y) * kWidth + x]) || (x == 2 && y == 2)) {
                EXPECT_EQ(shot.Pixel(at.left + x, at.top + y), window->Pixel(x, y) | 0xFF000000u)
                    << x << ", " << y;
                ++checked;
            }
    // Without this lower bound a picture that offered no pixel to compare would pass the loop
    // unchecked.
    EXPECT_GT(checked, 1);
}
