// Frames of the preview: clip planes, lights and their shapes, hidden groups, interruption by a
// waiting press, the kernel lights from the document's lights and sun, materials and baked
// textures, and the frame's pixels.
#include "application/materials/material/3dMaterial.h"
#include "application/materials/picture/3dCImage.h"
#include "application/materials/picture/PictTexture.h"
#include "application/objects/lights/3dConeLight.h"
#include "application/objects/lights/3dSphereLight.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/objects/primitives/3dCube.h"
#include "application/objects/primitives/3dSphere.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/objects/3dGroup.h"
#include "application/views/preview/PreviewScreen.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/windowing/application/Platform.h"
#include "platform/ArgbSurface.h"
#include "platform/sable/ContextBase.h"
#include "platform/sable/OptCamera.h"
#include "platform/sable/OptNode.h"
#include "platform/sable/OptTexture.h"
#include "platform/sable/Render.h"
#include "tests/application/views/preview/PreviewFixture.h"

#include <SDL.h>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

using previewtest::PreviewFixture;

// Adds helpers for frame tests: a slab of known depth, a default material for an object, and a
// bracket that opens and closes a frame around direct calls to the screen.
class PreviewFrame : public PreviewFixture {
protected:
    // The unit cube scaled to span z0..z1 along the view at the origin of x and y.
    C3dObject* SlabAlongView(double z0, double z1)
    {
        C3dObject* cube = Add(&C3dCube::New, 0, 0, 0);
        C34Matrix placed;
        // m[8] scales the z axis. For -6 and 20 the scale is 26 and the centre 7, so the cube
        // reaches 13 to each side, from -6 to 20.
        placed.m[8] = z1 - z0;
        placed.SetTranslation(0, 0, (z0 + z1) / 2);
        cube->SetLinkMatrix(placed);
        return cube;
    }
    C3dMaterial* GiveMaterial(C3dObject& object)
    {
        C3dMaterial* material = C3dMaterial::CreateDefault();
        EXPECT_NE(material, nullptr);
        object.SetMaterial(material);
        return material;
    }
    // Runs f inside an open frame of the screen's context.
    template<typename F> void InFrame(F f)
    {
        CContextBase* context = Screen()->Context();
        // If the frame does not open, f is never run. An ASSERT that fails inside f returns from f
        // alone, so EndFrame still closes the frame.
        ASSERT_TRUE(context->BeginFrame(nullptr));
        f(context);
        context->EndFrame();
    }
};

// Shift 24 picks alpha, 16 red, 8 green and 0 blue.
uint32_t Channel(uint32_t argb, int shift)
{
    return (argb >> shift) & 0xFF;
}

TEST_F(PreviewFrame, ClipPlanesFollowTheSceneDepthWithTheAutomaticClipFlag)
{
    // A document of its own: the objects alone, no cameras or sun.
    auto bare = std::make_unique<CTelmo3dDocument>();
    bare->Initialize();
    // The swap keeps the fixture's document alive in `bare`, which matters because `draw` was
    // built on it and is still in use.
    std::swap(doc, bare);
    host.document = doc.get();
    SetPreviewScreenHost(&host);
    ShowOnRecording(0);
    // The camera stands at z = -10: view depth is z + 10.
    C3dObject* slab = SlabAlongView(-6, 20);
    ASSERT_EQ(RenderPreviewScreen(false), kErrNone);
    // With the flag off the planes stay at 0.5 and 2000, whatever the slab's depth.
    EXPECT_EQ(Screen()->Camera()->NearPlane(), 0.5f);
    EXPECT_EQ(Screen()->Camera()->FarPlane(), 2000.0f);
    host.autoClip = true;
    ASSERT_EQ(RenderPreviewScreen(false), kErrNone);
    // The slab reaches from depth 4 (-6 + 10) to 30 (20 + 10). The far plane sits at the farthest
    // depth and the near plane at half the nearest.
    EXPECT_FLOAT_EQ(Screen()->Camera()->NearPlane(), 2.0f);
    EXPECT_FLOAT_EQ(Screen()->Camera()->FarPlane(), 30.0f);
    C34Matrix placed;
    // The near face moves to depth 0.6. Half of that would be 0.3, so the expected 0.5 shows the
    // lower bound of the near plane.
    placed.m[8] = 20 - -9.4;
    placed.SetTranslation(0, 0, (20 + -9.4) / 2);
    slab->SetLinkMatrix(placed);
    ASSERT_EQ(RenderPreviewScreen(false), kErrNone);
    EXPECT_FLOAT_EQ(Screen()->Camera()->NearPlane(), 0.5f);
    // The screen goes while the document it showed still exists. After the swap back that document
    // is held by `bare` and dies at the end of the test.
    static_cast<void>(DeletePreviewScreen());
    std::swap(doc, bare);
}

// DrawObject's third argument is the pass, 0 for opaque and 1 for the second. NodesDrawn is
// compared with its value at the start, so the test does not depend on what was drawn earlier.
TEST_F(PreviewFrame, LightsDrawTheirShapesInTheOpaquePassOnlyAndTheSunNone)
{
    C3dObject* cone = Add(&C3dConeLight::New, 0, 0, 0);
    C3dObject* sun = Add(&C3dSunLight::New, 0, 0, 0);
    ShowOnRecording(0);
    InFrame([&](CContextBase*) {
        const uint32_t before = Screen()->NodesDrawn();
        EXPECT_EQ(Screen()->DrawObject(*sun, draw.get(), 0, nullptr), kErrNone);
        EXPECT_EQ(Screen()->NodesDrawn(), before);
        EXPECT_EQ(Screen()->DrawObject(*cone, draw.get(), 0, nullptr), kErrNone);
        EXPECT_EQ(Screen()->NodesDrawn(), before + 1);
        EXPECT_EQ(Screen()->LightShape(1)->enabled, 1);
        // The first pass left the cone's shape enabled. The second pass has to switch it off again
        // and must not raise the count.
        EXPECT_EQ(Screen()->DrawObject(*cone, draw.get(), 1, nullptr), kErrNone);
        EXPECT_EQ(Screen()->LightShape(1)->enabled, 0);
        EXPECT_EQ(Screen()->NodesDrawn(), before + 1);
    });
}

// Hiding works per object: the flag on the group does not reach its members, while a member's own
// flag keeps it from being drawn. Display lists serve as the evidence, since an object that was
// drawn has some.
TEST_F(PreviewFrame, AHiddenGroupsMembersAreStillDrawn)
{
    auto* group = static_cast<C3dGroup*>(Add(&C3dGroup::Create, 0, 0, 0));
    C3dObject* member = Add(&C3dSphere::New, 0, 0, 0);
    C3dObject* hidden = Add(&C3dSphere::New, 2, 0, 0);
    ASSERT_EQ(group->AddChild(member), kErrNone);
    ASSERT_EQ(group->AddChild(hidden), kErrNone);
    group->SetFlags(C3dObject::kHidden, true);
    hidden->SetFlags(C3dObject::kHidden, true);
    ShowOnRecording(0);
    ASSERT_EQ(RenderPreviewScreen(false), kErrNone);
    EXPECT_NE(member->DisplayLists(), 0u);
    EXPECT_EQ(hidden->DisplayLists(), 0u);
    EXPECT_EQ(Screen()->Proxy(2, 8)->enabled, 0);
}

uint32_t s_now = 0;
// Each reading is 500 later than the last (500, 1000, 1500), so time seems to pass between any two
// looks at the clock without the test having to wait.
uint32_t Racing()
{
    return s_now += 500;
}

TEST_F(PreviewFrame, APressWaitingStopsThePassAndTheNextFrameStartsOver)
{
    C3dObject* spheres[3]
        = {Add(&C3dSphere::New, -2, 0, 0), Add(&C3dSphere::New, 0, 0, 0), Add(&C3dSphere::New, 2, 0, 0)};
    ShowOnRecording(0);
    CTimer::SetClock(&Racing);
    // The press is queued before the frame starts and nothing takes it out, so it is waiting
    // throughout the pass.
    sdltest::PushButton(Screen()->DestWindow(), SDL_BUTTON_LEFT, true, 3, 3);
    const int32_t result = RenderPreviewScreen(false);
    // An interrupted frame still reports success; only the spheres left without display lists show
    // that it stopped early.
    EXPECT_EQ(result, kErrNone);
    int32_t built = 0;
    for (C3dObject* sphere : spheres)
        built += sphere->DisplayLists() != 0 ? 1 : 0;
    // The test asks only that at least one sphere was left out, not at which one the pass stopped.
    EXPECT_LT(built, 3);
    // With the press gone the next frame runs to its end, even though the clock still races, and
    // builds the spheres that were missed.
    CPlatform::Appl()->FlushQueue();
    EXPECT_EQ(RenderPreviewScreen(false), kErrNone);
    CTimer::SetClock(nullptr);
    for (C3dObject* sphere : spheres)
        EXPECT_NE(sphere->DisplayLists(), 0u);
}

// Nine lights are added for seven places, so two must go without. Kernel light i belongs to
// lights[i - 1], because index 0 is kept for the sun.
TEST_F(PreviewFrame, TheFirstSevenLightsTakeKernelLightsAndTheSunTakesLightZero)
{
    C3dObject* lights[9];
    for (int32_t i = 0; i < 9; ++i)
        lights[i] = Add(&C3dSphereLight::New, i, 1, 0);
    ShowOnRecording(0);
    ASSERT_EQ(RenderPreviewScreen(false), kErrNone);
    CRender* render = Screen()->RenderState();
    for (int32_t i = 1; i < 8; ++i) {
        const CLight* k = render->GetLight(i);
        EXPECT_TRUE(k->on) << i;
        EXPECT_TRUE(k->spot) << i;
        EXPECT_EQ(k->cutOff, 3.14159265f);
        // The position is the translation plus the y axis.
        C3dVector t;
        // m[3] and m[4] are the x and y parts of the world matrix's y axis. Kernel light 3 belongs
        // to the light at (2, 1, 0); with an unturned axis of (0, 1, 0) it is expected at x 2, y
        // 2.
        lights[i - 1]->WorldPosition(t);
        const C34Matrix& world = lights[i - 1]->Placement().WorldMatrix();
        EXPECT_FLOAT_EQ(k->position.x, float(t.x + world.m[3])) << i;
        EXPECT_FLOAT_EQ(k->position.y, float(t.y + world.m[4])) << i;
    }
    // The test adds no sun of its own; this one comes with the fixture's document.
    auto* sun = static_cast<C3dSunLight*>(doc->Sun());
    ASSERT_NE(sun, nullptr);
    const CLight* zero = render->GetLight(0);
    EXPECT_TRUE(zero->on);
    // Intensity is capped at 1 and then scales the colour, with the factor itself stored as alpha:
    // 0.5 halves the colour, 1.5 leaves it as it is. The direction is negated.
    const double k = std::min(1.0, sun->m_Intensity);
    EXPECT_FLOAT_EQ(zero->direction.x, float(-sun->m_SunDirection.x));
    EXPECT_FLOAT_EQ(zero->direction.y, float(-sun->m_SunDirection.y));
    EXPECT_FLOAT_EQ(zero->color1.r, float(sun->m_Color.x * k));
    EXPECT_FLOAT_EQ(zero->color1.a, float(k));
    // In draw mode 1 every light is off.
    ASSERT_EQ(SetPreviewDrawMode(1), kErrNone);
    ASSERT_EQ(Screen()->SetupLights(), kErrNone);
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_FALSE(render->GetLight(i)->on) << i;
}

TEST_F(PreviewFrame, AlwaysTransparentMaterialsAreSeeThroughOnlyInTheMaterialModes)
{
    C3dObject* sphere = Add(&C3dSphere::New, 0, 0, 0);
    C3dMaterial* material = GiveMaterial(*sphere);
    // The material's own transparency is set to zero, so that flag 0x2000 alone can make it
    // see-through.
    material->ValueComponent(C3dMaterial::kTrans).a = 0;
    material->SetFlags(0x2000, true);
    ShowOnRecording(0);
    InFrame([&](CContextBase* context) {
        // The variable starts at the opposite of the expected result, here and in the next frame,
        // so the check passes only if the call really writes it.
        bool transparent = false;
        ASSERT_EQ(Screen()->ApplyObjectMaterial(*sphere, transparent, false), kErrNone);
        EXPECT_TRUE(transparent);
        EXPECT_FLOAT_EQ(context->Material().diffuse.a, 0.92f);
        EXPECT_TRUE(Screen()->SecondPassWanted());
    });
    ASSERT_EQ(SetPreviewDrawMode(3), kErrNone);
    InFrame([&](CContextBase* context) {
        bool transparent = true;
        ASSERT_EQ(Screen()->ApplyObjectMaterial(*sphere, transparent, false), kErrNone);
        EXPECT_FALSE(transparent);
        EXPECT_EQ(context->Material().diffuse.a, 1.0f);
        // The wish for a second pass must not carry over from the earlier frame, where it was set.
        EXPECT_FALSE(Screen()->SecondPassWanted());
    });
    // Without a material of its own an object keeps the kernel's material: 6.
    C3dObject* bare = Add(&C3dSphere::New, 2, 0, 0);
    bare->SetMaterial(nullptr);
    ASSERT_EQ(SetPreviewDrawMode(2), kErrNone);
    InFrame([&](CContextBase*) {
        bool transparent = false;
        EXPECT_EQ(Screen()->ApplyObjectMaterial(*bare, transparent, false), kErrNotFound);
    });
}

TEST_F(PreviewFrame, APictureBakesIntoATextureWithItsRowsTurned)
{
    constexpr int32_t kSide = 128;
    C3dObject* sphere = Add(&C3dSphere::New, 0, 0, 0);
    C3dMaterial* material = GiveMaterial(*sphere);
    auto* picture = new C3dCImage(CImCreation(&spool, kSide, kSide), CImParms());
    ASSERT_TRUE(picture->IsValid());
    {
        // The block ends the navigator's write access before the picture is made into a texture.
        const CiRect all = picture->TotalArea();
        CImNavigator nav(picture, &all, {.changed = true, .write = true});
        ASSERT_TRUE(nav.IsValid());
        for (uint32_t y = 0; y < uint32_t(kSide); ++y)
            for (uint32_t x = 0; x < uint32_t(kSide); ++x)
                nav.Row(y)[x] = CImVector(0x80, uint8_t(y), uint8_t(255 - y), uint8_t(x));
    }
    CPictTexture* texture = nullptr;
    ASSERT_EQ(CPictTexture::CreateForImage(texture, picture), kErrNone);
    material->SetChannelTexture(texture, C3dMaterial::kDiffuseColor, 0);
    material->SetFlags(0x4000000, true);
    // The material is marked stale before each bake, and the bake sets the mark back to 0.
    material->SetPreviewStale(1);
    ShowOnRecording(0);
    COptNode* node = Screen()->Proxy(2, 1);
    InFrame([&](CContextBase*) { Screen()->BakeMaterialTexture(*sphere, node); });
    const COptTexture* baked = material->OptTexture();
    ASSERT_NE(baked, nullptr);
    EXPECT_EQ(node->Texture(), baked);
    // The baked size equals the picture's, so pixels can be compared exactly, with no resampling
    // in between.
    EXPECT_EQ(baked->Width(), kSide);
    EXPECT_EQ(baked->Height(), kSide);
    EXPECT_EQ(material->PreviewStale(), 0);
    // Baked row r holds picture row 127 - r, whose green is 255 - (127 - r) = r + 128. At row 0,
    // column 5 this gives red 127, green 128 and blue 5, that is 0xFF7F8005.
    for (int32_t r : {0, 1, 64, 127})
        for (int32_t c : {0, 5, 127})
            EXPECT_EQ(baked->Pixel(c, r),
                0xFF000000u | uint32_t(kSide - 1 - r) << 16 | uint32_t(r + 128) << 8 | uint32_t(c))
                << r << ", " << c;
    // Picture alpha is kept with flag 0x8.
    material->SetFlags(0x8, true);
    material->SetPreviewStale(1);
    InFrame([&](CContextBase*) { Screen()->BakeMaterialTexture(*sphere, node); });
    EXPECT_EQ(material->OptTexture()->Pixel(0, 0) >> 24, 0x80u);
    // The same size keeps the texture.
    EXPECT_EQ(material->OptTexture(), baked);
    sphere->SetMaterial(nullptr);
}

TEST_F(PreviewFrame, ALitSphereCoversTheMiddleOfTheViewOverTheBackground)
{
    C3dObject* sphere = Add(&C3dSphere::New, 0, 0, 0);
    C3dMaterial* material = GiveMaterial(*sphere);
    float* red = material->ColorComponent(C3dMaterial::kDiffuseColor).a;
    red[0] = 1;
    red[1] = red[2] = 0;
    // No recording here: with the maker cleared the screen makes its own context, and the test
    // reads the pixels of the window's surface.
    CPreviewScreen::SetContextMaker(nullptr);
    ASSERT_EQ(SelectPreviewRenderer(0), kErrNone);
    ASSERT_EQ(ShowPreviewScreen(), kErrNone);
    ASSERT_EQ(RenderPreviewScreen(false), kErrNone);
    const CArgbSurface* surface = Surface();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->Pixel(0, 0), 0xFFCACACAu);
    EXPECT_EQ(surface->Pixel(kWidth - 1, kHeight - 1), 0xFFCACACAu);
    const uint32_t middle = surface->Pixel(kWidth / 2, kHeight / 2);
    // The shade depends on the lighting, so the test asks only for red at more than twice the
    // green, which the grey background cannot meet.
    EXPECT_GT(Channel(middle, 16), 2 * Channel(middle, 8)) << std::hex << middle;
    EXPECT_GT(Screen()->NodesDrawn(), 0u);
    // Moved 3 to the right at a distance of 10 it lies about 21 pixels right of the middle.
    C34Matrix placed;
    placed.SetTranslation(3, 0, 0);
    sphere->SetLinkMatrix(placed);
    ASSERT_EQ(RenderPreviewScreen(false), kErrNone);
    // The mirrored spot on the left has to show background again. This proves both that the old
    // image was cleared and that +x runs to the right on the screen.
    EXPECT_EQ(surface->Pixel(kWidth / 2 - 21, kHeight / 2), 0xFFCACACAu);
    EXPECT_NE(surface->Pixel(kWidth / 2 + 21, kHeight / 2), 0xFFCACACAu);
}

} // namespace
