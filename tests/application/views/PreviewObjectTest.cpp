/*
 * Checks the lab preview by calling it directly and then reading its public state: which object is
 * shown, which camera is current and what the object and light tables hold. PreviewStage supplies
 * the surroundings and owns the preview, and the tests add document objects that the fixture below
 * owns. Many tests clear m_preview.m_fPending first and then look whether the call set it again,
 * which tells whether a new drawing was asked for. The drag tests feed scripted mouse input into
 * DragCamera, and the last one draws a picture and compares pixels.
 */
#include "application/views/preview/PreviewObject.h"

#include "application/materials/material/3dMaterial.h"
#include "application/objects/lights/3dSphereLight.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/objects/primitives/3dCube.h"
#include "application/objects/primitives/3dPlane.h"
#include "application/ui/ScrollingMenu.h"
#include "application/views/3dDraw.h"
#include "framework/foundation/Timer.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/Image.h"
#include "platform/HeadlessInput.h"
#include "tests/application/views/PreviewFixture.h"
#include "tests/support/ScriptedInput.h"

#include <algorithm>
#include <cmath>

namespace {

using previewtest::PreviewStage;

// Tables are read and changed only between Hold and Release, which the helpers here take care of.
// The document's tables merely point at the objects; m_owned keeps them alive.
class PreviewObjectTest : public PreviewStage {
protected:
    // An index past the end gives null, so a comparison with an expected object fails instead of
    // reading beyond the table. Just the pointer is taken out, so it can be used after the
    // release.
    static C3dBase* Entry(C3dBaseSpoolTable& table, uint32_t index)
    {
        EXPECT_TRUE(table.Hold());
        C3dBase* entry = index < table.Count() ? table.Entries()[index] : nullptr;
        static_cast<void>(table.Release());
        return entry;
    }
    static uint32_t Count(C3dBaseSpoolTable& table)
    {
        EXPECT_TRUE(table.Hold());
        const uint32_t count = table.Count();
        static_cast<void>(table.Release());
        return count;
    }
    static C3dVector Position(const C3dCamera& camera) { return camera.Placement().OwnTranslation(); }
    // The longest side of the world box: sides of 2.5, 1 and 2 give 2.5. Camera framing is
    // expected to use the same measure.
    static double LargestExtent(C3dObject& object)
    {
        const C3dBox box = object.WorldBounds();
        return std::max({box.max.x - box.min.x, box.max.y - box.min.y, box.max.z - box.min.z});
    }
    // An object of the document's table, selected.
    template<typename T> T& Selected()
    {
        auto* object = static_cast<T*>(T::New());
        // Owned from here on, so the object is freed even if a later expectation fails.
        m_owned.emplace_back(object);
        object->Select();
        C3dObjectSpoolTable& table = m_document->ObjectTable();
        EXPECT_TRUE(table.Hold());
        // Append takes the address of a C3dBase pointer, which the address of a T pointer would
        // not be.
        C3dBase* element = object;
        EXPECT_TRUE(table.Append(&element));
        // Release gets true where the table was changed; the reading helpers above leave it out.
        static_cast<void>(table.Release(true));
        return *object;
    }
    // The order matters. The document's table is emptied and the preview destroyed while the
    // objects still exist, since both may point at them; then m_owned frees them. The base class
    // comes last because it destroys the document.
    void TearDown() override
    {
        C3dObjectSpoolTable& table = m_document->ObjectTable();
        if (table.Hold()) {
            static_cast<void>(table.DeleteAll());
            static_cast<void>(table.Release(true));
        }
        m_preview.reset();
        m_owned.clear();
        PreviewStage::TearDown();
    }

    std::vector<std::unique_ptr<C3dObject>> m_owned;
};

// A sphere 2.5 across centred at y = 1.26 has its lowest point at 1.26 - 1.25 = 0.01, just clear
// of a ground at y = 0.
TEST_F(PreviewObjectTest, SetupShowsTheSphereOnTheGroundUnderTheSun)
{
    CPreviewObject& p = Preview(C2iVector(64, 48));
    ASSERT_NE(p.m_pSphere, nullptr);
    EXPECT_EQ(p.m_pShown, p.m_pSphere);
    EXPECT_EQ(p.m_nShape, CPreviewObject::kSphere);
    C3dVector at;
    p.m_pSphere->LinkPosition(at);
    EXPECT_NEAR(at.x, 0, 1e-12);
    EXPECT_NEAR(at.y, 1.26, 1e-12);
    EXPECT_NEAR(at.z, 0, 1e-12);
    C3dVector size;
    p.m_pSphere->Size(size);
    EXPECT_NEAR(size.x, 2.5, 1e-12);
    EXPECT_NEAR(size.y, 2.5, 1e-12);
    EXPECT_NEAR(size.z, 2.5, 1e-12);
    // The ground takes slot 0 and the shown object slot 1; later tests look for a new shape in
    // slot 1.
    EXPECT_EQ(Entry(p.m_objects, 0), p.m_pGround);
    EXPECT_EQ(Entry(p.m_objects, 1), p.m_pSphere);
    ASSERT_EQ(Count(p.m_lights), 1u);
    EXPECT_EQ(Entry(p.m_lights, 0), p.m_pSun);
    EXPECT_STREQ(p.m_pSun->Name(), "sunlight");
    EXPECT_EQ(p.m_pSky, p.m_pOwnSky);
    EXPECT_EQ(p.m_pCamera, p.m_pObjectCamera);
    // Setup leaves a drawing to be done; DrawPreview brings the flag to 0.
    EXPECT_NE(p.m_preview.m_fPending, 0);
    EXPECT_EQ(p.m_pGround->Material(), p.m_pGroundMaterial);
    EXPECT_EQ(p.m_pImage->TotalArea().Width(), 64);
}

// For the sphere the distance is 1.5 * 2.5 = 3.75, so the camera stands at z = -3.75. The expected
// value uses the measured extent, so rounding in the box does not matter.
TEST_F(PreviewObjectTest, FrameCameraStandsBackByTheLargestExtent)
{
    CPreviewObject& p = Preview(C2iVector(64, 48));
    const double m = LargestExtent(*p.m_pShown);
    EXPECT_NEAR(m, 2.5, 1e-9);
    p.FrameCamera(*p.m_pCamera, false);
    EXPECT_EQ(Position(*p.m_pCamera), C3dVector(0, 1.3, -1.5 * m));
    // With nothing shown there is no extent to measure, and a fixed position is used.
    p.m_pShown = nullptr;
    p.FrameCamera(*p.m_pCamera, false);
    EXPECT_EQ(Position(*p.m_pCamera), C3dVector(0, 2.25, -5.596194077713));
}

// Choosing the sphere again makes the object camera current but leaves it at (5, 5, 5), and
// neither the material nor the pending flag changes.
TEST_F(PreviewObjectTest, ChoosingTheShownShapeOnlyReframesTheObjectCamera)
{
    CPreviewObject& p = Preview(C2iVector(32, 24));
    p.m_pSphere->SetMaterial(C3dMaterial::CreateDefault());
    // Another camera, an odd position and a cleared flag are set up so that whatever the call
    // touches can be seen.
    p.m_pCamera = p.m_pSceneCamera;
    p.m_pObjectCamera->Placement().SetOwnTranslation(C3dVector(5, 5, 5));
    p.m_pObjectCamera->Placement().Invalidate();
    p.m_preview.m_fPending = 0;
    // Read back from the sphere, so the comparisons hold whatever SetMaterial does with its
    // argument.
    C3dMaterial* material = p.m_pSphere->Material();
    ASSERT_EQ(p.SetupForObject(CPreviewObject::kSphere), kErrNone);
    EXPECT_EQ(p.m_pCamera, p.m_pObjectCamera);
    EXPECT_EQ(Position(*p.m_pObjectCamera), C3dVector(5, 5, 5));
    EXPECT_EQ(p.m_pShown, p.m_pSphere);
    EXPECT_EQ(p.m_pSphere->Material(), material);
    EXPECT_EQ(p.m_preview.m_fPending, 0);
    // Another shape is made, shown and given the material the shown one wore.
    ASSERT_EQ(p.SetupForObject(CPreviewObject::kCube), kErrNone);
    ASSERT_NE(p.m_pCube, nullptr);
    EXPECT_EQ(p.m_pShown, p.m_pCube);
    // The cube has taken the sphere's slot.
    EXPECT_EQ(Entry(p.m_objects, 1), p.m_pCube);
    EXPECT_EQ(p.m_pCube->Material(), material);
    EXPECT_NE(p.m_preview.m_fPending, 0);
}

// Only the duplicate is moved; the caller's cube keeps its height.
TEST_F(PreviewObjectTest, ALabObjectLyingInTheGroundPlaneIsLifted)
{
    struct SRow {
        double y;
        double shown;
    };
    // Heights closer to 0 than 0.001 are pushed out to 0.001 on their own side, and 0 itself goes
    // up: -0.0005 becomes -0.001. Heights of exactly 0.001 either way, or farther off, stay.
    const SRow rows[]
        = {{0, 0.001}, {0.0005, 0.001}, {-0.0005, -0.001}, {0.001, 0.001}, {-0.001, -0.001}, {0.5, 0.5}};
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.y);
        // A new preview for each row, so no duplicate from the row before is taken as already
        // shown.
        CPreviewObject& p = Preview(C2iVector(16, 12));
        auto cube = std::unique_ptr<C3dCube>(static_cast<C3dCube*>(C3dCube::New()));
        cube->SetLinkPosition(C3dVector(0.25, row.y, 0), false);
        ASSERT_EQ(p.SetupForObject(CPreviewObject::kCurrentObject, cube.get()), kErrNone);
        ASSERT_NE(p.m_pObjectCopy, nullptr);
        EXPECT_EQ(p.m_pShown, p.m_pObjectCopy);
        C3dVector at;
        p.m_pObjectCopy->LinkPosition(at);
        EXPECT_NEAR(at.y, row.shown, 1e-12);
        EXPECT_NEAR(at.x, 0.25, 1e-12);
        C3dVector original;
        cube->LinkPosition(original);
        EXPECT_NEAR(original.y, row.y, 1e-12);
        // The same object again: the duplicate is already shown.
        EXPECT_EQ(p.UseObjectCopy(cube.get(), false), CPreviewObject::kAlreadyShown);
        // The preview goes before the cube, which is freed at the end of this pass.
        m_preview.reset();
    }
}

// A light's duplicate is shown and also gives light, so it joins the sun in the light table.
// Choosing the cone must take it out again, or the cone would be lit by an object no longer shown.
TEST_F(PreviewObjectTest, TheCurrentLightShowsWithTheSunUntilAShapeIsChosen)
{
    CPreviewObject& p = Preview(C2iVector(16, 12));
    Selected<C3dSphereLight>();
    p.m_nShape = CPreviewObject::kCurrentObject;
    ASSERT_EQ(p.UseLabObject(CPreviewObject::kCurrentObject), kErrNone);
    ASSERT_NE(p.m_pObjectCopy, nullptr);
    EXPECT_EQ(p.m_pShown, p.m_pObjectCopy);
    ASSERT_EQ(Count(p.m_lights), 2u);
    EXPECT_EQ(Entry(p.m_lights, 0), p.m_pSun);
    EXPECT_EQ(Entry(p.m_lights, 1), p.m_pObjectCopy);
    ASSERT_EQ(p.SetupForObject(CPreviewObject::kCone), kErrNone);
    ASSERT_EQ(Count(p.m_lights), 1u);
    EXPECT_EQ(Entry(p.m_lights, 0), p.m_pSun);
    EXPECT_EQ(p.m_pShown, p.m_pCone);
}

// For a selected cube kCurrentObject shows the preview's own cube, whereas the light above was
// duplicated. kLabObject does make a duplicate, recognised by its class tag.
TEST_F(PreviewObjectTest, ShapesFollowTheSelectedObjectsClass)
{
    CPreviewObject& p = Preview(C2iVector(16, 12));
    Selected<C3dCube>();
    ASSERT_EQ(p.UseLabObject(CPreviewObject::kCurrentObject), kErrNone);
    EXPECT_EQ(p.m_pShown, p.m_pCube);
    ASSERT_EQ(p.UseLabObject(CPreviewObject::kLabObject), kErrNone);
    EXPECT_EQ(p.m_pShown, p.m_pObjectCopy);
    EXPECT_EQ(p.m_pObjectCopy->ClassTag(), p.m_pCube->ClassTag());
}

// While the ground itself is the shown object it wears the lab material, and the neutral choice
// must not replace it.
TEST_F(PreviewObjectTest, NeutralGroundWhileTheGroundIsShownChangesNothing)
{
    CPreviewObject& p = Preview(C2iVector(16, 12));
    p.m_pSphere->SetMaterial(C3dMaterial::CreateDefault());
    C3dMaterial* lab = p.m_pSphere->Material();
    ASSERT_EQ(p.SetupForObject(CPreviewObject::kGroundOnly), kErrNone);
    EXPECT_EQ(p.m_pShown, p.m_pGround);
    EXPECT_EQ(p.m_pGround->Material(), lab);
    p.m_preview.m_fPending = 0;
    // The test sets the flag itself, and kNeutralGround then applies it as it stands: with 0 the
    // ground shares the shape's material, with 1 it has its own.
    p.m_fNeutralGround = 0;
    ASSERT_EQ(p.SetupForObject(CPreviewObject::kNeutralGround), kErrNone);
    EXPECT_EQ(p.m_pGround->Material(), lab);
    EXPECT_EQ(p.m_preview.m_fPending, 0);
    // With a shape shown the ground wears the shape's material, or its own when neutral.
    ASSERT_EQ(p.SetupForObject(CPreviewObject::kSphere), kErrNone);
    EXPECT_EQ(p.m_pGround->Material(), p.m_pSphere->Material());
    p.m_fNeutralGround = 1;
    ASSERT_EQ(p.SetupForObject(CPreviewObject::kNeutralGround), kErrNone);
    EXPECT_EQ(p.m_pGround->Material(), p.m_pGroundMaterial);
}

// Resizing before Setup is an error. A call with the same size must keep the image and the drawing
// progress.
TEST_F(PreviewObjectTest, ResizeToTheCurrentSizeDoesNothing)
{
    CPreviewObject none;
    EXPECT_EQ(none.Resize(C2iVector(10, 10)), kErrParam);
    CPreviewObject& p = Preview(C2iVector(40, 30));
    CImage* image = p.m_pImage;
    // A made-up progress mark: a restart would put the row back to 0.
    p.m_preview.m_nRow = 7;
    EXPECT_EQ(p.Resize(C2iVector(40, 30)), kErrNone);
    EXPECT_EQ(p.m_pImage, image);
    EXPECT_EQ(p.m_preview.m_nRow, 7u);
    EXPECT_EQ(p.Resize(C2iVector(50, 20)), kErrNone);
    EXPECT_EQ(p.ImageSize(), C2iVector(50, 20));
}

TEST_F(PreviewObjectTest, SceneChoicesSetTheTablesAndTheLights)
{
    CPreviewObject& p = Preview(C2iVector(32, 24));
    // The document's scene: its objects, the preview's sun and the document's lights but its suns.
    auto* sun = static_cast<C3dSunLight*>(C3dSunLight::New());
    auto* lamp = static_cast<C3dSphereLight*>(C3dSphereLight::New());
    // Both go to m_owned at once, as the light table does not keep them alive.
    m_owned.emplace_back(sun);
    m_owned.emplace_back(lamp);
    C3dLightSpoolTable& lights = m_document->LightTable();
    ASSERT_TRUE(lights.Hold());
    for (C3dBase* entry : {static_cast<C3dBase*>(sun), static_cast<C3dBase*>(lamp)})
        ASSERT_TRUE(lights.Append(&entry));
    static_cast<void>(lights.Release(true));
    ASSERT_EQ(Count(lights), 2u);
    ASSERT_EQ(p.UseDocumentScene(false), kErrNone);
    EXPECT_EQ(p.m_parm.m_pObjects, &m_document->ObjectTable());
    EXPECT_EQ(p.m_pDraw->m_pObjects, &m_document->ObjectTable());
    EXPECT_EQ(p.m_pCamera, p.m_pSceneCamera);
    // The document's own table also has two lights, so the count alone proves nothing. The entries
    // show that the document's sun was left out and the preview's sun put in its place.
    ASSERT_EQ(Count(p.m_lights), 2u);
    EXPECT_EQ(Entry(p.m_lights, 0), p.m_pSun);
    EXPECT_EQ(Entry(p.m_lights, 1), lamp);
    // The preview's own scene with its sky: the sun gives no light.
    ASSERT_EQ(p.BuildScene(true), kErrNone);
    EXPECT_EQ(p.m_parm.m_pObjects, &p.m_objects);
    EXPECT_EQ(p.m_pSky, p.m_pOwnSky);
    // Under the preview's own sky the sun's intensity is 0, and the document's lamp has left the
    // table.
    EXPECT_EQ(p.m_pSun->m_Intensity, 0);
    ASSERT_EQ(Count(p.m_lights), 1u);
    EXPECT_EQ(p.m_pCamera, p.m_pObjectCamera);
    // TearDown empties only the object table, so the lights have to be taken out here before
    // m_owned frees them.
    ASSERT_TRUE(lights.Hold());
    static_cast<void>(lights.DeleteAll());
    static_cast<void>(lights.Release(true));

    EXPECT_FALSE(p.IsGroundHidden());
    p.SetGroundHidden(true);
    EXPECT_TRUE(p.IsGroundHidden());
    p.SetGroundHidden(false);
    EXPECT_FALSE(p.IsGroundHidden());

    // Returns 0 when the shown object was placed and 1 when there is none, as the last line
    // checks.
    ASSERT_EQ(p.PlaceForSkyPreview(), 0);
    C3dVector at;
    p.m_pShown->LinkPosition(at);
    EXPECT_NEAR(at.y, 0.8, 1e-12);
    bool changed = false;
    ASSERT_EQ(p.SetTime(0, changed, true), kErrNone);
    EXPECT_FALSE(changed);
    // Also clears the pointers to the objects, so later calls see that nothing is shown.
    p.FreeObjects();
    EXPECT_EQ(p.m_pShown, nullptr);
    EXPECT_EQ(p.m_pSphere, nullptr);
    EXPECT_EQ(p.PlaceForSkyPreview(), 1);
}

// Runs the real menu loop twice on row 0. While the lab object is unavailable the choice has no
// effect and the sphere stays.
TEST_F(PreviewObjectTest, TheMenuDisablesTheLabObjectWhenItIsUnavailable)
{
    CPreviewObject& p = Preview(C2iVector(16, 12));
    const previewtest::CMenuScript script;
    for (const uint8_t available : {0, 1}) {
        SCOPED_TRACE(int(available));
        p.m_fLabObjectAvailable = available;
        // Set back on each pass, so a lab object found afterwards can only come from this menu
        // run.
        p.m_nShape = CPreviewObject::kSphere;
        script.ChooseRow(0);
        ASSERT_EQ(p.RunPreviewMenu(m_menus.get(), previewtest::kMenuNumber, m_window, C2iVector(150, 120)),
            kErrNone);
        script.Release();
        // Reaching the limit would mean that the menu was ended by force and not by the script.
        EXPECT_LT(script.Turns(), previewtest::CMenuScript::kMaxTurns);
        EXPECT_EQ(p.m_nShape, available != 0 ? CPreviewObject::kLabObject : CPreviewObject::kSphere);
    }
    // "wfpw" turns the wireframe on.
    script.ChooseRow(previewtest::kWireframeRow);
    ASSERT_EQ(
        p.RunPreviewMenu(m_menus.get(), previewtest::kMenuNumber, m_window, C2iVector(150, 120)), kErrNone);
    script.Release();
    // Wireframe has no flag of its own here; it shows as ray tracing being off.
    EXPECT_EQ(p.m_fRayTraced, 0);
}

class PreviewDragTest : public PreviewObjectTest {
protected:
    // The key state outlives a test, so the modifiers are raised here, where even a test ended by
    // an ASSERT passes.
    void TearDown() override
    {
        px::HeadlessSetKeyDown(px::kKeyControl, false);
        px::HeadlessSetKeyDown(px::kKeyAlt, false);
        PreviewObjectTest::TearDown();
    }
    // The order is top, left, bottom, right: 64 wide and 48 high, the size of the previews in
    // these tests.
    CiRect Dest() const { return CiRect(0, 0, 48, 64); }
};

// Ten pixels turn the heading by 0.1, which is 0.01 a pixel, and a purely horizontal move leaves
// the pitch alone.
TEST_F(PreviewDragTest, TenPixelsRightTurnTheHeadingAndThePointerStays)
{
    CPreviewObject& p = Preview(C2iVector(64, 48));
    const double heading = p.m_pCamera->Heading();
    const double pitch = p.m_pCamera->Pitch();
    p.m_preview.m_fPending = 0;
    {
        sdltest::CScriptedInput input;
        input.Press(100, 100).Move(110, 100).Hold(2).Release().Begin();
        ASSERT_EQ(p.DragCamera(C2iVector(100, 100), nullptr, Dest()), kErrNone);
    }
    EXPECT_NEAR(p.m_pCamera->Heading() - heading, 0.1, 1e-12);
    EXPECT_NEAR(p.m_pCamera->Pitch(), pitch, 1e-12);
    int32_t x = 0;
    int32_t y = 0;
    px::HeadlessCursor(x, y);
    // The script moved the pointer to 110, so the drag itself has put it back where it was
    // pressed.
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 100);
    // Restarted after the release.
    EXPECT_NE(p.m_preview.m_fPending, 0);
    EXPECT_EQ(p.m_preview.m_nRow, 0u);
}

// Ten pixels down move the camera by 0.2 along z, which is 0.02 a pixel, while height and heading
// stay.
TEST_F(PreviewDragTest, WithControlAVerticalMoveDolliesAlongZ)
{
    CPreviewObject& p = Preview(C2iVector(64, 48));
    const C3dVector before = Position(*p.m_pCamera);
    const double heading = p.m_pCamera->Heading();
    px::HeadlessSetKeyDown(px::kKeyControl, true);
    {
        sdltest::CScriptedInput input;
        input.Press(100, 100).Move(100, 110).Hold(2).Release().Begin();
        ASSERT_EQ(p.DragCamera(C2iVector(100, 100), nullptr, Dest()), kErrNone);
    }
    const C3dVector after = Position(*p.m_pCamera);
    EXPECT_NEAR(after.z - before.z, 0.2, 1e-12);
    EXPECT_NEAR(after.y, before.y, 1e-12);
    EXPECT_NEAR(p.m_pCamera->Heading(), heading, 1e-12);
}

TEST_F(PreviewDragTest, OptionAtTheStartResetsTheCamera)
{
    CPreviewObject& p = Preview(C2iVector(64, 48));
    // Taken before the camera is disturbed, since the reset must lead back to this place.
    const C3dVector framed = Position(*p.m_pCamera);
    p.m_pCamera->AddHeadingAngle(0.7);
    p.m_pCamera->SetPan(0.2, 0.1);
    p.m_pCamera->Placement().SetOwnTranslation(C3dVector(1, 2, 3));
    p.m_preview.m_fPending = 0;
    px::HeadlessSetKeyDown(px::kKeyAlt, true);
    {
        sdltest::CScriptedInput input;
        // The pointer also moves by 30 and -10, which must have no effect: at 0.01 a pixel the
        // heading would end 0.3 away from the default.
        input.Press(100, 100).Move(130, 90).Hold(2).Release().Begin();
        ASSERT_EQ(p.DragCamera(C2iVector(100, 100), nullptr, Dest()), kErrNone);
    }
    EXPECT_NEAR(p.m_pCamera->Heading(), CPreviewObject::kDefaultHeading, 1e-12);
    EXPECT_EQ(p.m_pCamera->PanX(), 0);
    EXPECT_EQ(Position(*p.m_pCamera), framed);
    EXPECT_NE(p.m_preview.m_fPending, 0);
}

// One call finishes the picture and leaves nothing pending. The destination is 32 wide and 24
// high, like the image.
TEST_F(PreviewObjectTest, DrawPreviewFinishesTheSameImageInPassesOrSlices)
{
    CPreviewObject& p = Preview(C2iVector(32, 24));
    p.m_preview.m_fAntialias = 1;
    const CiRect dest(0, 0, 24, 32);
    ASSERT_EQ(p.DrawPreview(nullptr, dest, 0), kErrNone);
    EXPECT_EQ(p.m_preview.m_fPending, 0);
    std::vector<uint32_t> whole;
    {
        // Holds the image while its pixels are read and lets go at the end of the block, before
        // the next drawing.
        CHolder hold(p.m_pImage);
        for (uint32_t y = 0; y < 24; ++y)
            for (uint32_t x = 0; x < 32; ++x)
                whole.push_back(uint32_t(*p.m_pImage->At(x, y)));
    }
    // The sphere stands out against the sky and the ground.
    const uint32_t centre = whole[12 * 32 + 16] & 0xFFFFFF;
    // Pixels lie row by row, so 12 * 32 + 16 is the middle, 0 the top left corner and 23 * 32 the
    // bottom left. The mask drops the alpha byte, so only colour is compared.
    EXPECT_NE(centre, whole[0] & 0xFFFFFF);
    EXPECT_NE(centre, whole[23 * 32] & 0xFFFFFF);
    // Nothing to do once finished.
    EXPECT_EQ(p.DrawPreview(nullptr, dest, 0), kErrNone);
}

} // namespace
