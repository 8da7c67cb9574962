// The default scene "Default.qv5" in the real-time preview laid over a document window's view: a
// window standing for the document window, the preview screen exactly over its view rectangle,
// drawing the scene through the director camera in the objects' materials, lit by the sun; then
// its terrain cut with a lid and closed sides, and a selected sphere in its box beside the chiclet
// column. The screen is captured into screenshots/ of the build folder; without a display the test
// skips.
#include "application/editing/BoundsManipObj.h"
#include "application/materials/material/3dMaterial.h"
#include "application/materials/picture/3dCImage.h"
#include "application/materials/picture/PictTexture.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/primitives/3dCube.h"
#include "application/objects/primitives/3dSphere.h"
#include "application/scene/document/FamilyTable.h"
#include "application/scene/elements/3dBaseSpoolTable.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/geometry/ObjectGeometry.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "application/views/3dDraw.h"
#include "application/views/preview/HeightStripBuffer.h"
#include "application/views/preview/PreviewScreen.h"
#include "framework/elements/ElemCreate.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/DynTable.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/canvas/ImCanvas.h"
#include "platform/ArgbSurface.h"
#include "platform/WindowSystem.h"
#include "tests/application/views/preview/PreviewFixture.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SdlEvents.h"

#include <SDL.h>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// Both tests run one pipeline: open the stored scene, aim the director camera, add objects, put a
// grey canvas on the desktop, register a host, then create, lay out, configure, show and render
// the preview screen. The preview code gets its canvas, view rectangle, camera and document
// through the host, so the host must be filled in before the screen is created. Results are read
// twice, from the preview window's own surface and from a capture of the desktop. The host holds
// plain pointers, so the screen has to go before the objects behind them.
constexpr int32_t kWindowWidth = 760;
constexpr int32_t kWindowHeight = 560;
// The view inside the window, in the window's coordinates.
const CiRect kView(30, 20, 30 + 480, 20 + 640);

// Supplies the canvas on top of what the base host already carries. The pointer is borrowed from
// the fixture and stays null until a test sets it.
class CWindowHost : public previewtest::CTestHost {
public:
    CCanvas* PreviewCanvas() override { return window; }
    CCanvas* window = nullptr;
};

class RealtimePreviewScreenshot : public sdltest::LayerTest {
protected:
    // A failed assertion here leaves the set-up half done. GoogleTest then skips the test body but
    // still runs TearDown, which therefore has to cope with members that are still empty.
    void SetUp() override
    {
        sdltest::LayerTest::SetUp();
        // The spool environment is global to the application, so the earlier one is kept and put
        // back at the end; tests that run later would otherwise point at this fixture's destroyed
        // member.
        previous = CApplCore::appl_->SpoolEnv();
        CApplCore::appl_->SetSpoolEnv(&spool);
        const std::string data = std::string(T55_BINARY_DIR) + "/bin/data/";
        resources = std::make_unique<CResourceEnv>(CFileSp((data + "system.dat").c_str()), CFile::kPermRead);
        ASSERT_TRUE(resources->IsValid());
        CApplCore::appl_->SetResEnv(resources.get());
        // An image list that already exists is used as it is. The flag remembers whether this
        // fixture made the list, so that TearDown deletes only its own.
        ownList = CPictTexture::CImageList::Global() == nullptr;
        ASSERT_TRUE(!ownList || CPictTexture::CImageList::Create() == kErrNone);
        ASSERT_EQ(CreateObjectGeometry(), kErrNone);
        // The shared geometry is created and built before the document opens its scene, and freed
        // only after the document is gone.
        ASSERT_EQ(BuildObjectGeometry(16, 8, 32), kErrNone);
        CFamilyTable::ResetDefaults();
        doc = std::make_unique<CTelmo3dDocument>();
        doc->Initialize();
        ASSERT_EQ(doc->OpenScene(CFileSp((data + "Default.qv5").c_str()), {}), kErrNone);
    }
    void TearDown() override
    {
        // The order runs from user to used: first the screen, then the host it asks, then the
        // canvas and drawing context, then the document they refer to, and only after that the
        // geometry, image list, resources and spool environment. The result is ignored because a
        // skipped or finished test may have no screen left to delete.
        static_cast<void>(DeletePreviewScreen());
        SetPreviewScreenHost(nullptr);
        canvas.reset();
        draw.reset();
        doc.reset();
        static_cast<void>(FreeObjectGeometry());
        if (ownList)
            delete CPictTexture::CImageList::ExchangeGlobal(nullptr);
        CApplCore::appl_->SetResEnv(nullptr);
        resources.reset();
        CApplCore::appl_->SetSpoolEnv(previous);
        sdltest::LayerTest::TearDown();
    }

    // Declared first among the fixture's members, so it is destroyed last, after whatever the
    // others still hold in it.
    CSpoolEnv spool;
    CSpoolEnv* previous = nullptr;
    std::unique_ptr<CResourceEnv> resources;
    bool ownList = false;
    std::unique_ptr<CTelmo3dDocument> doc;
    std::unique_ptr<C3dDraw> draw;
    std::unique_ptr<CImCanvas> canvas;
    CWindowHost host;
};

// Takes one 8-bit channel out of an ARGB word: shift 16 is red, 8 green, 0 blue. For 0xFF2040C0
// the shift 16 gives 0x20, which is 32.
uint32_t Channel(uint32_t argb, int shift)
{
    return (argb >> shift) & 0xFF;
}

} // namespace

TEST_F(RealtimePreviewScreenshot, ShowsTheDefaultSceneLitByItsSunOverTheDocumentWindowsView)
{
    if (!shottest::Available())
        GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";

    C3dCamera* director = doc->StandardCamera(C3dDocument::kDirector);
    ASSERT_NE(director, nullptr);
    // The position is set before the aim, because the direction towards the origin depends on
    // where the camera stands.
    director->SetLinkPosition(C3dVector(-30, 9, 30), false);
    director->Placement().SetOwnTranslation(C3dVector(0, 0, 0));
    director->Placement().UpdateOwnComps();
    ASSERT_EQ(director->AimAt(C3dVector(0, 0, 0), false), kErrNone);

    // Two spheres and a box on the island: a red sphere, a checkered one half under the water, and
    // a yellow box.
    struct SShape {
        // The factory returns the base type and the loop casts its result down to C3dObject
        // without a check, so a row may only name factories of classes derived from C3dObject.
        C3dBase* (*factory)();
        C3dVector at;
        double size;
        float colour[3];
        bool checkered;
    };
    for (const SShape& shape : {SShape {&C3dSphere::New, C3dVector(-2, 2, 3), 2, {0.9f, 0.1f, 0.1f}, false},
             SShape {&C3dSphere::New, C3dVector(-7, 0.3, -5), 2.5, {1, 1, 1}, true},
             SShape {&C3dCube::New, C3dVector(5, 1.5, -1), 3, {0.9f, 0.8f, 0.2f}, false}}) {
        auto* object = static_cast<C3dObject*>(shape.factory());
        ASSERT_NE(object, nullptr);
        C34Matrix placed;
        // Elements 0, 4 and 8 are the diagonal of the 3 by 3 part; equal values there scale the
        // shape evenly. The box gets 3 on each axis and is then moved to (5, 1.5, -1).
        placed.m[0] = placed.m[4] = placed.m[8] = shape.size;
        placed.SetTranslation(shape.at.x, shape.at.y, shape.at.z);
        object->SetLinkMatrix(placed);
        C3dMaterial* material = C3dMaterial::CreateDefault();
        ASSERT_NE(material, nullptr);
        // The pointer leads into the material itself, so the loop below changes the material
        // directly. Only the three colour values are written.
        float* diffuse = material->ColorComponent(C3dMaterial::kDiffuseColor).a;
        for (int32_t i = 0; i < 3; ++i)
            diffuse[i] = shape.colour[i];
        if (shape.checkered) {
            auto* picture = new C3dCImage(CImCreation(&spool, 64, 64), CImParms());
            ASSERT_TRUE(picture->IsValid());
            const CiRect all = picture->TotalArea();
            CImNavigator nav(picture, &all, {.changed = true, .write = true});
            ASSERT_TRUE(nav.IsValid());
            // Squares of 8 pixels, eight to a side. At (8, 0) the sum is 1 + 0, which is odd and
            // gives blue; at (8, 8) it is 1 + 1, which is even and gives the light grey.
            for (uint32_t y = 0; y < 64; ++y)
                for (uint32_t x = 0; x < 64; ++x)
                    nav.Row(y)[x]
                        = ((x / 8 + y / 8) & 1) != 0 ? CImVector(0xFF2040C0u) : CImVector(0xFFF0F0F0u);
            CPictTexture* texture = nullptr;
            ASSERT_EQ(CPictTexture::CreateForImage(texture, picture), kErrNone);
            material->SetChannelTexture(texture, C3dMaterial::kDiffuseColor, 0);
            material->SetFlags(0x4000000, true);
        }
        object->SetMaterial(material);
        ASSERT_EQ(doc->ObjectSystem()->Register(object), kErrNone);
    }
    // One rebuild after all three registrations is enough. It has to come before the loop below,
    // which walks the rebuilt table.
    ASSERT_EQ(doc->RebuildObjectTables(false), kErrNone);
    // The file's water carries a plain material: it is made see-through here, as water is.
    {
        C3dObjectSpoolTable& table = doc->ObjectTable();
        // The entries are read only between Hold and Release. The material is checked for null
        // because an object need not carry one.
        ASSERT_TRUE(table.Hold());
        for (uint32_t i = 0; i < table.Count(); ++i) {
            auto* object = static_cast<C3dObject*>(table.Entries()[i]);
            // The test is by class tag, so each plane in the scene that has a material is changed,
            // not one particular object.
            if (object->ClassTag() == FourCharCode("plne") && object->Material() != nullptr)
                object->Material()->ValueComponent(C3dMaterial::kTrans).a = 0.6f;
        }
        table.Release(false);
    }

    // The window standing for the document window: its own grey around the view.
    auto image = std::make_unique<CImage>(CImCreation(&spool, kWindowWidth, kWindowHeight), CImParms());
    ASSERT_TRUE(image->IsValid());
    ASSERT_TRUE(image->SetIVs(CImVector(0xFF808080u)));
    const CImVector paper(0xFF808080u);
    // The rectangle is given as top, left, bottom, right. Its 760 by 560 pixels match the image's
    // size, so image and window correspond pixel for pixel.
    canvas = std::make_unique<CImCanvas>(
        CiRect(40, 40, 40 + kWindowHeight, 40 + kWindowWidth), 1, CCanvas::kStylePopup, &paper, 100);
    ASSERT_TRUE(canvas->IsValid());
    // The unique pointer gives the image up in the call, so the test must not use or delete it
    // afterwards.
    ASSERT_EQ(canvas->SetImage(image.release(), 0, 1, 1), 0);
    ASSERT_TRUE(canvas->Repaint(nullptr));

    draw = std::make_unique<C3dDraw>(doc.get());
    // The drawing context and the host are given the same camera, so both describe one view of the
    // scene.
    draw->m_pCamera = director;
    host.window = canvas.get();
    host.view = kView;
    host.draw = draw.get();
    host.camera = director;
    host.document = doc.get();
    // The host is complete at this point, and it is registered before the screen is created
    // because the calls that follow obtain their window, view and scene from it.
    SetPreviewScreenHost(&host);
    ASSERT_EQ(CreatePreviewScreen(), kErrNone);
    ASSERT_EQ(LayoutPreviewScreen(), kErrNone);
    ASSERT_EQ(SelectPreviewRenderer(0), kErrNone);
    ASSERT_EQ(SetPreviewDrawMode(2), kErrNone);
    ASSERT_EQ(ShowPreviewScreen(), kErrNone);
    ASSERT_EQ(RenderPreviewScreen(false), kErrNone);
    CPreviewScreen* screen = ThePreviewScreen();
    EXPECT_TRUE(screen->IsBuilt());

    // The screen lies exactly over the view.
    const CiRect over = canvas->LocalToPelixDesktop(kView);
    EXPECT_EQ(screen->Destination(), over);
    const CArgbSurface* surface = px::WinSurface(px::Window(screen->DestWindow()));
    ASSERT_NE(surface, nullptr);
    // The view is 640 by 480: right 660 minus left 20, and bottom 510 minus top 30.
    ASSERT_EQ(surface->Width(), kView.right - kView.left);
    ASSERT_EQ(surface->Height(), kView.bottom - kView.top);

    // Coarse facts: the background shows, and shaded objects with more than one level of light.
    const uint32_t background = 0xFF000000u | draw->m_colorBackground;
    int32_t shown = 0, levels = 0;
    std::vector<bool> seen(256, false);
    for (int32_t y = 0; y < surface->Height(); ++y)
        for (int32_t x = 0; x < surface->Width(); ++x) {
            const uint32_t p = surface->Pixel(x, y);
            if (p == background)
                continue;
            ++shown;
            // The mean of three 8-bit channels is at most 255, so it always fits the 256 entries
            // of the table. Each brightness is counted once, however many pixels have it.
            const uint32_t level = (Channel(p, 16) + Channel(p, 8) + Channel(p, 0)) / 3;
            if (!seen[level]) {
                seen[level] = true;
                ++levels;
            }
        }
    // One fiftieth of 640 by 480 is 6144 pixels. The levels demand at least 17 different
    // brightnesses, which a few flatly coloured shapes would not reach.
    EXPECT_GT(shown, surface->Width() * surface->Height() / 50);
    EXPECT_GT(levels, 16);
    // The top left corner must stay empty, which shows that the scene does not simply cover the
    // whole view.
    EXPECT_EQ(surface->Pixel(0, 0), background);

    // Lets SDL work through its pending window events before the desktop is captured.
    SDL_PumpEvents();
    const shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots",
        testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    std::printf("screenshot: %s\n", shot.Path().c_str());
    // Up to 20 scene pixels are compared, taken from every fifth column and seventh row.
    // Background pixels are passed over, since they would say little about the picture. Surface
    // pixel (5, 7) is looked up at (over.left + 5, over.top + 7), as the capture uses desktop
    // coordinates.
    int32_t checked = 0;
    for (int32_t y = 0; y < surface->Height() && checked < 20; y += 7)
        for (int32_t x = 0; x < surface->Width() && checked < 20; x += 5)
            if (surface->Pixel(x, y) != background) {
                EXPECT_EQ(shot.Pixel(over.left + x, over.top + y), surface->Pixel(x, y) | 0xFF000000u)
                    << x << ", " << y;
                ++checked;
            }
    // Without this check the loop could find nothing to compare and still pass.
    EXPECT_GT(checked, 1);
    // Around the view the document window's own grey.
    EXPECT_EQ(shot.Pixel(over.left - 5, over.top - 5), 0xFF808080u);
}

namespace {

// A chiclet's stand-in for the screenshot: a rounded-looking tile of one colour with a dark rim.
CImElement* Chiclet(CSpoolSys* spool, uint32_t colour)
{
    auto* image = new CImage(CImCreation(spool, 24, 24), CImParms());
    if (!image->IsValid() || !image->SetIVs(CImVector(0xFF202020u))) {
        delete image;
        return nullptr;
    }
    {
        // The pixels are written while the image is held, and the block ends the hold before the
        // image is handed to the element.
        CHolder hold(image, true);
        for (uint32_t y = 2; y < 22; ++y)
            for (uint32_t x = 2; x < 22; ++x)
                *image->At(x, y) = CImVector(colour);
    }
    auto* element = new CImElement(CElemCreate(CiRect(0, 0, 24, 24), 0, 1, 0, "", "chiclet", ""));
    // Until this call succeeds the function is responsible for the image, which is why the failure
    // path deletes both objects. Automatic destruction is switched on only afterwards, so that
    // path cannot delete the image twice.
    if (element->SetImage(image, 0, 0, 1, 1, 0) != 0) {
        delete element;
        delete image;
        return nullptr;
    }
    static_cast<void>(element->SetImAutoDestroy(1));
    return element;
}

// Adds the bounds manipulator and the ten chiclets to the window host. It owns the chiclets but
// only borrows the manipulator, which must outlive it.
class CMarksHost : public CWindowHost {
public:
    CBoundsManipObj* PreviewBoundsManip() override { return manip; }
    // An index of 10 or more yields null, and so does a slot that has not been filled.
    CElement* PreviewOverlay(uint32_t index) override { return index < 10 ? chiclets[index].get() : nullptr; }
    int32_t PreviewViewHeight() override { return kView.bottom - kView.top; }
    CBoundsManipObj* manip = nullptr;
    std::unique_ptr<CImElement> chiclets[10];
};

} // namespace

TEST_F(RealtimePreviewScreenshot, ShowsTheTerrainsStripsWithLidAndSidesAndTheSelectedSphereInItsBox)
{
    if (!shottest::Available())
        GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";

    C3dCamera* director = doc->StandardCamera(C3dDocument::kDirector);
    ASSERT_NE(director, nullptr);
    director->SetLinkPosition(C3dVector(-30, 12, 30), false);
    director->Placement().SetOwnTranslation(C3dVector(0, 0, 0));
    director->Placement().UpdateOwnComps();
    ASSERT_EQ(director->AimAt(C3dVector(0, 0, 0), false), kErrNone);

    // The file's terrain cut at three quarters of its range with its sides closed.
    C3dHeightField* terrain = nullptr;
    {
        C3dObjectSpoolTable& table = doc->ObjectTable();
        ASSERT_TRUE(table.Hold());
        for (uint32_t i = 0; i < table.Count(); ++i) {
            auto* object = static_cast<C3dObject*>(table.Entries()[i]);
            if (object->ClassTag() == C3dHeightField::kClassPlain)
                terrain = static_cast<C3dHeightField*>(object);
        }
        table.Release(false);
    }
    ASSERT_NE(terrain, nullptr);
    // Both fields are set before the preview screen exists, so its first render already works from
    // the cut terrain.
    terrain->m_ClipMax = 0.75;
    terrain->m_ClosedSides = C3dHeightField::kAllSides;

    auto* sphere = static_cast<C3dObject*>(C3dSphere::New());
    ASSERT_NE(sphere, nullptr);
    C34Matrix placed;
    placed.m[0] = placed.m[4] = placed.m[8] = 3;
    placed.SetTranslation(-2, 4, 3);
    sphere->SetLinkMatrix(placed);
    C3dMaterial* material = C3dMaterial::CreateDefault();
    ASSERT_NE(material, nullptr);
    float* diffuse = material->ColorComponent(C3dMaterial::kDiffuseColor).a;
    diffuse[0] = 0.2f;
    diffuse[1] = 0.4f;
    diffuse[2] = 0.9f;
    sphere->SetMaterial(material);
    ASSERT_EQ(doc->ObjectSystem()->Register(sphere), kErrNone);
    ASSERT_EQ(doc->RebuildObjectTables(false), kErrNone);
    // The selection is recorded twice: as a flag on the sphere, and in the table the manipulator
    // is built on. Both must mean the same object.
    sphere->SetFlags(C3dObject::kSelected, true);
    CDynTable<C3dObject*> selection {CDynParms(0, 4)};
    // The table stores pointers, so the element is passed by address: the address of the variable,
    // not the sphere itself.
    ASSERT_TRUE(selection.InsertAt(0, &sphere));

    auto image = std::make_unique<CImage>(CImCreation(&spool, kWindowWidth, kWindowHeight), CImParms());
    ASSERT_TRUE(image->IsValid());
    ASSERT_TRUE(image->SetIVs(CImVector(0xFF808080u)));
    const CImVector paper(0xFF808080u);
    canvas = std::make_unique<CImCanvas>(
        CiRect(40, 40, 40 + kWindowHeight, 40 + kWindowWidth), 1, CCanvas::kStylePopup, &paper, 100);
    ASSERT_TRUE(canvas->IsValid());
    ASSERT_EQ(canvas->SetImage(image.release(), 0, 1, 1), 0);
    ASSERT_TRUE(canvas->Repaint(nullptr));

    // The wireframe view's context over an image of the view's size: the manipulator projects its
    // handles and lays out the chiclets through it.
    const C2iVector viewSize(kView.right - kView.left, kView.bottom - kView.top);
    auto viewImage = std::make_unique<CImage>(
        CImCreation(&spool, uint32_t(viewSize.x), uint32_t(viewSize.y)), CImParms());
    ASSERT_TRUE(viewImage->IsValid());
    const CiRect all = viewImage->TotalArea();
    CImNavigator navigator(viewImage.get(), &all, {.changed = true, .write = true});
    ASSERT_TRUE(navigator.IsValid());
    draw = std::make_unique<C3dDraw>(doc.get());
    draw->m_pCamera = director;
    // The context now points at a local navigator, while the context itself belongs to the fixture
    // and would outlive it. It must therefore be reset before this test returns. Camera and target
    // are both in place before the view is set up.
    draw->SetTarget(&navigator);
    ASSERT_EQ(draw->SetupView(), kErrNone);
    // Only the selection is given; the other pointers are null. The table is declared earlier, so
    // it outlives the manipulator.
    CBoundsManipObj manip(nullptr, nullptr, &selection, nullptr, nullptr, 0);

    CMarksHost marks;
    // Ten different colours, so that a pixel read back later tells which chiclet was drawn there.
    const uint32_t colours[10] = {0xFFE05050u, 0xFF50A0E0u, 0xFFE0C050u, 0xFF60C060u, 0xFF9060C0u,
        0xFFF0F0F0u, 0xFF40C0C0u, 0xFFC08040u, 0xFFD060A0u, 0xFF8080F0u};
    for (uint32_t k = 0; k < 10; ++k) {
        marks.chiclets[k].reset(Chiclet(&spool, colours[k]));
        ASSERT_NE(marks.chiclets[k], nullptr);
    }
    marks.manip = &manip;
    marks.window = canvas.get();
    marks.view = kView;
    marks.draw = draw.get();
    marks.camera = director;
    marks.document = doc.get();
    SetPreviewScreenHost(&marks);
    ASSERT_EQ(CreatePreviewScreen(), kErrNone);
    ASSERT_EQ(LayoutPreviewScreen(), kErrNone);
    ASSERT_EQ(SelectPreviewRenderer(0), kErrNone);
    ASSERT_EQ(SetPreviewDrawMode(2), kErrNone);
    ASSERT_EQ(ShowPreviewScreen(), kErrNone);
    ASSERT_EQ(RenderPreviewScreen(false), kErrNone);
    CPreviewScreen* screen = ThePreviewScreen();
    // Checked after the render, because the selection's state, the terrain's display lists and the
    // strips are all results of drawing the frame.
    EXPECT_TRUE(draw->m_bSelectionValid);
    EXPECT_NE(terrain->DisplayLists(), 0u);
    ASSERT_NE(screen->Strips(), nullptr);
    EXPECT_GE(screen->Strips()->m_nCount, terrain->GridSize());

    const CArgbSurface* surface = px::WinSurface(px::Window(screen->DestWindow()));
    ASSERT_NE(surface, nullptr);
    // Coarse facts: the box's red edges and the chiclets shown in their column.
    int32_t red = 0;
    for (int32_t y = 0; y < surface->Height(); ++y)
        for (int32_t x = 0; x < surface->Width(); ++x) {
            const uint32_t p = surface->Pixel(x, y);
            // Strong red with hardly any green or blue. The reddest chiclet, 0xFFE05050, has 80 in
            // green and blue, so it is not counted and cannot stand in for the box's edges.
            red += Channel(p, 16) > 200 && Channel(p, 8) < 40 && Channel(p, 0) < 40 ? 1 : 0;
        }
    EXPECT_GT(red, 40);
    int32_t shown = 0;
    // At least four of the ten must be visible; the test does not fix the exact number.
    for (const auto& chiclet : marks.chiclets)
        shown += chiclet->Visible() != 0 ? 1 : 0;
    EXPECT_GE(shown, 4);
    // The layout has given the chiclet its place in the view, which is also the place on the
    // surface. Offset 12 is the middle of the 24 pixel tile, well inside the rim, so its plain
    // colour must appear there.
    const CiRect first = marks.chiclets[1]->Location();
    EXPECT_EQ(surface->Pixel(first.left + 12, first.top + 12), colours[1]);

    SDL_PumpEvents();
    const shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots",
        testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_TRUE(shot.Ok()) << shot.Why();
    std::printf("screenshot: %s\n", shot.Path().c_str());
    // The host, the manipulator and the view image end with this test.
    static_cast<void>(DeletePreviewScreen());
    SetPreviewScreenHost(nullptr);
    // The context still points at the navigator over the view image, and both end with this
    // function; left to TearDown, it would be destroyed after its target.
    draw.reset();
}
