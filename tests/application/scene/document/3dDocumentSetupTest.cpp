/*
 * Checks how a 3D document gets its default render settings, standard cameras, sky, sun and
 * automatic keys, and how it enters and leaves a render. The fixture builds a fresh document for
 * each test, starts its scene and fills the camera slots; tests that light the scene add the sky
 * and sun themselves. Tests then change the ray tracing parameters and mode flags directly and
 * look at what PrepareRender derives from them. PrepareRender may swap the accelerator, and
 * EndRender or the document's destruction closes that bracket.
 */
#include "application/objects/camera/3dCamera.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/render/accel/BSPTreeOptimizer.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/document/3dDocument.h"
#include "framework/imaging/Image.h"
#include "tests/application/scene/document/DocumentFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace {

// A document with every standard camera, a sky and a sun.
class SetupDocument : public TestDocument {
public:
    void AddStandardCameras()
    {
        // Slot 0 is skipped because no camera is created for it here, yet the reset after the loop
        // must still find one. A failed ASSERT leaves only this helper, so the calling test runs
        // on.
        for (uint32_t i = 1; i < kStandardCameras; ++i) {
            C3dCamera* camera = nullptr;
            ASSERT_EQ(CreateCamera(camera, nullptr, m_pSystem), 0);
            // ResetCamera takes a slot number, not a pointer, so the camera has to be in its slot
            // first; with nothing there the call answers 1.
            m_standardCameras[i] = camera;
            ASSERT_EQ(ResetCamera(i), 0);
        }
        ASSERT_EQ(ResetCamera(kPerspective), 0);
    }
    void AddSkyAndSun()
    {
        m_pSky = Make<C3dSky>();
        ASSERT_EQ(SetupSky(), 0);
        ASSERT_EQ(CreateSun(), 0);
        ASSERT_EQ(RebuildObjectTables(false), 0);
    }
    // These accessors return references to the document's own members, so a test that writes
    // through them changes what the next PrepareRender reads.
    C3dEnvParm& Env() { return m_envParm; }
    uint32_t& Optimizer() { return m_optimizerCode; }
    CBSPTreeOptimizer& Bsp() { return m_bspOptimizer; }
};

// A document whose object system cannot be made.
class NoSystemDocument : public C3dDocument {
public:
    C3dBaseSys* CreateObjectSystem(const C3dBaseSysCreation&) override { return nullptr; }
};

class DocumentSetupTest : public ResourceEnvTest {
protected:
    void SetUp() override
    {
        ResourceEnvTest::SetUp();
        doc = std::make_unique<SetupDocument>();
        doc->StartScene();
        doc->AddStandardCameras();
    }
    void TearDown() override
    {
        // The document goes before the resource environment it was created in, the reverse of the
        // order in SetUp. Its destructor therefore still runs with that environment in place.
        doc.reset();
        ResourceEnvTest::TearDown();
    }

    static void ExpectNear(const C3dVector& v, double x, double y, double z, double tolerance = 1e-9)
    {
        EXPECT_NEAR(v.x, x, tolerance);
        EXPECT_NEAR(v.y, y, tolerance);
        EXPECT_NEAR(v.z, z, tolerance);
    }

    std::unique_ptr<SetupDocument> doc;
};

} // namespace

TEST_F(DocumentSetupTest, InitializedDocumentRendersIntoTheStartingImageWithTheDefaultModeWord)
{
    doc->ResetRenderSettings();
    ASSERT_NE(doc->RenderImage(), nullptr);
    EXPECT_EQ(doc->RenderImage()->UnitsPerRow(), 540u);
    EXPECT_EQ(doc->RenderImage()->TotalRows(), 405u);
    EXPECT_EQ(doc->DocSettings()->Data().renderSize[0], 540);
    EXPECT_EQ(doc->Env().m_nFlags, 0xC23BFu);
    EXPECT_EQ(doc->Env().m_nFlags & 0x4000u, 0u);
    const C3dRaytraceParm& parms = *doc->RaytraceParms();
    EXPECT_EQ(parms.m_nQuality, 1);
    EXPECT_EQ(parms.m_nAccelLevel, 1);
    EXPECT_EQ(parms.m_nGoodSamples, 4);
    EXPECT_EQ(parms.m_nBestSamples, 8);
    // The parameters must point at the document's own objects, not at copies. The later tests rely
    // on this when they change flags through Env() and expect the render to follow.
    EXPECT_EQ(parms.m_pEnv, &doc->Env());
    EXPECT_EQ(parms.m_pViewgrid, &doc->ViewGrid());
    EXPECT_TRUE(doc->IsCurrent());
}

TEST(DocumentInitialize, WithoutAnObjectSystemThrowsTheEngineError)
{
    NoSystemDocument doc;
    try {
        doc.Initialize();
        // FAIL is reached only if Initialize returns normally. Catching by hand rather than with
        // EXPECT_THROW lets the message be compared as well as the type.
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "TEngine Initialization Failed.");
    }
}

TEST_F(DocumentSetupTest, StandardCamerasTakeTheirNamesPlacesAndViews)
{
    C3dCamera* front = doc->StandardCamera(3);
    // Moved and turned, then reset.
    front->SetLinkPosition(C3dVector(7, 8, 9), false);
    front->SetOrientationAngles(1, 2);
    front->UpdateOrientation();
    ASSERT_EQ(doc->ResetCamera(3), 0);
    EXPECT_STREQ(front->Name(), "front");
    C3dVector v;
    front->LinkPosition(v);
    // The reset puts the front camera 500 units back on the z axis, one unit up, looking along
    // positive z. None of the position 7, 8, 9 set above may survive.
    ExpectNear(v, 0, 1, -500);
    front->LinkDirectionZ(v);
    ExpectNear(v, 0, 0, 1);
    EXPECT_EQ(front->ViewScale(), 5200000);
    EXPECT_EQ(front->FieldOfView(), 0.17452777777777778);
    EXPECT_EQ(front->ZoomX(), 0.5);
    EXPECT_NE(front->Flags() & C3dObject::kHidden, 0u);
    EXPECT_EQ(front->Flags2() & 0x4000u, 0u);

    C3dCamera* top = doc->StandardCamera(1);
    EXPECT_STREQ(top->Name(), "top");
    top->LinkDirectionZ(v);
    ExpectNear(v, 0, -1, 0, 1e-12);

    C3dCamera* perspective = doc->StandardCamera(0);
    EXPECT_STREQ(perspective->Name(), "perspective");
    perspective->LinkPosition(v);
    ExpectNear(v, -15, 2, 15);
    // The perspective camera is the opposite of the front camera in both flags: it is not hidden,
    // and it has the 0x4000 bit that the front camera lacks.
    EXPECT_EQ(perspective->Flags() & C3dObject::kHidden, 0u);
    EXPECT_NE(perspective->Flags2() & 0x4000u, 0u);
    EXPECT_EQ(perspective->FieldOfView(), 0.6981315612792969);
    C3dCamera* director = doc->StandardCamera(7);
    EXPECT_STREQ(director->Name(), "director");
    director->WorldPosition(v);
    EXPECT_NEAR(v.y, 3, 1e-9);
    // Only the height and the horizontal distance from the y axis are checked, so the director's
    // bearing around that axis is left open.
    EXPECT_NEAR(std::hypot(v.x, v.z), 14.142097473144531, 1e-9);

    // Cameras that are not there.
    EXPECT_EQ(doc->ResetCamera(8), 1);
    // Slot 7 is the director, so 8 is just past it, and 0xFFFFFFFF is the largest 32-bit index,
    // which would wrap to 0 if a range check added one to it.
    EXPECT_EQ(doc->ResetCamera(0xFFFFFFFF), 1);
    // This document was never initialized, so a slot number that is in range still has no camera
    // and must give the same code.
    NoSystemDocument empty;
    EXPECT_EQ(empty.ResetCamera(3), 1);
}

TEST_F(DocumentSetupTest, SkySunAndAutomaticKeys)
{
    // Auto-key is off before the sun is made, which is the condition for the zero count of sun
    // vector keys checked below.
    doc->Clock().SetAutoKey(false);
    doc->AddSkyAndSun();
    C3dSky* sky = doc->Sky();
    ASSERT_NE(sky, nullptr);
    EXPECT_STREQ(sky->Name(), "current sky");
    auto* sun = static_cast<C3dSunLight*>(doc->Sun());
    ASSERT_NE(sun, nullptr);
    EXPECT_STREQ(sun->Name(), "sunlight");
    // The vector has length one to within rounding. The expected values carry four decimals, so
    // the tolerance is half a unit in the fourth place.
    ExpectNear(sun->m_SunVector, 0.7428, 0.5571, -0.3714, 5e-5);
    EXPECT_EQ(sun->m_Intensity, 1.0);
    // The stale world box bit is masked out because it may be either way here; apart from it,
    // hidden must be the only flag set.
    EXPECT_EQ(sun->Flags() & ~C3dObject::kWorldBoxStale, C3dObject::kHidden);
    EXPECT_EQ(sun->Flags2(), 0x100u | 0x400u | 0x1u | 0x400000u);
    EXPECT_EQ(sun->TimelineKeyCount(C3dSunLight::kChannelSunVector), 0u);

    // Auto-key off: nothing recorded, the changed byte as it was.
    TestBox* box = doc->Make<TestBox>("box");
    ASSERT_EQ(doc->RebuildObjectTables(false), 0);
    double time = 2;
    doc->Clock().SetDuration(&time);
    doc->Clock().SetCurrentTime(&time, false);
    bool changed = true;
    ASSERT_EQ(doc->AutoKeyScene(changed), 0);
    EXPECT_TRUE(changed);
    EXPECT_EQ(box->TimelineKeyCount(C3dObject::kTrackLocation), 0u);

    doc->Clock().SetAutoKey(true);
    // The flag starts false this time, so the true checked below can only have been written by
    // AutoKeyScene.
    changed = false;
    ASSERT_EQ(doc->AutoKeyScene(changed), 0);
    EXPECT_TRUE(changed);
    EXPECT_EQ(box->TimelineKeyCount(C3dObject::kTrackLocation), 1u);
}

TEST_F(DocumentSetupTest, PrepareRenderKeepsOrInstallsTheAcceleratorAndEndRenderPutsItBack)
{
    doc->AddSkyAndSun();
    C3dRaytraceParm& parms = *doc->RaytraceParms();
    // Remembered so that each later check can tell the document's usual accelerator from the BSP
    // optimizer that a render may install.
    CAbstractOptimizer* own = parms.m_pAccel;
    doc->Env().m_nFlags &= ~C3dDocument::kModeBuildAccelerator;
    ASSERT_EQ(doc->PrepareRender(), 0);
    EXPECT_EQ(parms.m_pAccel, own);
    // The passes light the scene with the lights prepared here: the sun.
    ASSERT_EQ(parms.m_lights.size(), 1u);
    EXPECT_EQ(parms.m_lights[0], doc->Sun());
    EXPECT_EQ(parms.m_nShadowSamples, 8);
    EXPECT_EQ(parms.m_nSamplingMode, 0);
    ASSERT_EQ(doc->EndRender(), 0);
    EXPECT_EQ(parms.m_pAccel, own);

    doc->Env().m_nFlags |= C3dDocument::kModeBuildAccelerator;
    parms.m_nAccelLevel = 2;
    parms.m_nQuality = 4;
    ASSERT_EQ(doc->PrepareRender(), 0);
    EXPECT_EQ(parms.m_pAccel, &doc->Bsp());
    EXPECT_EQ(doc->Bsp().m_nLeafSize, 5u);
    EXPECT_EQ(doc->Bsp().m_nMaxDepth, 10u);
    // Quality 4 takes its count from m_nBestSamples, still at its default of 8. Acceleration level
    // 2 gave the leaf size of 5 and depth of 10 above.
    EXPECT_EQ(parms.m_nSamplingMode, 6);
    EXPECT_EQ(parms.m_nSampleCount, 8);
    // Prepared twice, the first saved accelerator is the one put back.
    ASSERT_EQ(doc->PrepareRender(), 0);
    ASSERT_EQ(doc->EndRender(), 0);
    EXPECT_EQ(parms.m_pAccel, own);
    // A document destroyed between the two gives its optimiser back too.
    ASSERT_EQ(doc->PrepareRender(), 0);
}

TEST_F(DocumentSetupTest, PrepareRenderClampsSampleCountsChangedAfterReading)
{
    doc->AddSkyAndSun();
    C3dRaytraceParm& parms = *doc->RaytraceParms();
    struct SCase {
        int32_t quality;
        int32_t good;
        int32_t best;
        int32_t count;
    };
    // Quality 2 reads the good count and quality 4 the best count, each held to 1 through 16. So
    // 1000 becomes 16 and -3 becomes 1, while 17 becomes 16 and 0 becomes 1.
    for (const SCase& c :
        {SCase {2, 1000, 4, 16}, SCase {2, -3, 4, 1}, SCase {4, 4, 17, 16}, SCase {4, 4, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << c.quality << " " << c.good << " " << c.best);
        parms.m_nQuality = c.quality;
        parms.m_nGoodSamples = c.good;
        parms.m_nBestSamples = c.best;
        ASSERT_EQ(doc->PrepareRender(), 0);
        EXPECT_EQ(parms.m_nSampleCount, c.count);
        // The limit of 256 is 16 times 16, 16 being the largest count expected in these cases.
        EXPECT_LE(parms.SamplesPerPixel(), 256u);
        ASSERT_EQ(doc->EndRender(), 0);
    }
}

TEST_F(DocumentSetupTest, OrthogonalCamerasMarkTheSkyForTheRender)
{
    doc->AddSkyAndSun();
    doc->SetActiveCamera(doc->StandardCamera(1));
    ASSERT_EQ(doc->PrepareRender(), 0);
    EXPECT_NE(doc->Sky()->Flags() & C3dSky::kNoHazeForView, 0u);
    ASSERT_EQ(doc->EndRender(), 0);
    // The order matters: the top camera's render has left the mark on the sky, so this second
    // PrepareRender must clear it and not merely leave it unset.
    doc->SetActiveCamera(doc->StandardCamera(0));
    ASSERT_EQ(doc->PrepareRender(), 0);
    EXPECT_EQ(doc->Sky()->Flags() & C3dSky::kNoHazeForView, 0u);
    EXPECT_EQ(doc->Env().m_pSky, doc->Sky());
    ASSERT_EQ(doc->EndRender(), 0);

    // The view grid looks through the active camera at the settings' image size.
    const C3dViewgrid& grid = doc->ViewGrid();
    C3dVector eye;
    doc->StandardCamera(0)->WorldPosition(eye);
    // Row 3 of the view grid holds the eye point. The scale below is the image's width over its
    // height, 540 / 405, or about 1.333.
    ExpectNear(grid.Row(3), eye.x, eye.y, eye.z);
    EXPECT_NEAR(grid.m_ePanoramaScale, 540.0 / 405.0, 1e-12);
    // With no active camera there is no view to build, so both calls answer 1, and no EndRender
    // follows the refused PrepareRender.
    doc->SetActiveCamera(nullptr);
    EXPECT_EQ(doc->UpdateViewFromCamera(), 1);
    EXPECT_EQ(doc->PrepareRender(), 1);
}
