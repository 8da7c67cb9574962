// Why a sphere made in the default scene renders as a flat disc while the material lab's preview
// shows it shaded: the scene's sun shines from behind the island towards the camera, so the new
// sphere turns its unlit side to the camera and lies in the island's shadow; with the sky's dome light
// off only the ambient term reaches that side, and it carries the material's ambient colour, not its
// textures. The lab's preview lights its ball with a neutral sun of its own; set to the document's
// sky and sun it takes exactly the scene's.
#include "application/objects/camera/3dCamera.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/document/Selection.h"
#include "application/scene/objects/3dObject.h"
#include "application/shell/DocWindow.h"
#include "application/skyeditor/SkySession.h"
#include "application/views/preview/PreviewObject.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "tests/application/shell/PaletteManagerInterfaceFixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

class DefaultSceneLight : public PaletteInterfaceTest {
protected:
    void SetUp() override
    {
        PaletteInterfaceTest::SetUp();
        ASSERT_EQ(Create(), 0);
        CFileSp scene;
        ASSERT_EQ(CAppl::Appl()->ResolveApplRel_("Default.qv5", "data/", scene), 0);
        ASSERT_EQ(Window().OpenDocument(scene), 0);
        // The sphere the create palette makes: ahead of the camera, in the middle of the picture.
        ASSERT_EQ(Window().CreateSphere(), 0);
        sphere = Window().Document().Selection().First();
        ASSERT_NE(sphere, nullptr);
    }
    CDocWindow& Window() { return *manager->DocWindow(); }
    C3dSunLight& Sun() { return *dynamic_cast<C3dSunLight*>(Window().Document().Sun()); }

    // The darkest and lightest pixel sums of a square in the middle of the rendered picture, which
    // the sphere covers.
    std::pair<int, int> RenderedSphere()
    {
        CDocWindow& window = Window();
        window.Document().RaytraceParms()->MarkChanged();
        window.SetRenderFlags(
            window.RenderFlags() | CDocWindow::kRenderSceneChanged | CDocWindow::kRenderPending);
        EXPECT_EQ(window.Render(), 0);
        CImage* image = window.Document().RenderImage();
        const CiRect all = image->TotalArea();
        const CImNavigator nav(image, &all);
        EXPECT_TRUE(nav.IsValid());
        const int32_t cx = all.Width() / 2;
        const int32_t cy = all.Height() * 3 / 5;
        std::pair<int, int> range {1000, -1};
        for (int32_t y = cy - 15; y < cy + 15; ++y)
            for (int32_t x = cx - 12; x < cx + 12; ++x) {
                const uint32_t p = nav.Row(uint32_t(y))[x].Get();
                const int sum = int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF);
                range = {std::min(range.first, sum), std::max(range.second, sum)};
            }
        return range;
    }

    C3dObject* sphere = nullptr;
};

} // namespace

TEST_F(DefaultSceneLight, TheSunBehindTheIslandLeavesTheNewSphereToTheAmbientLight)
{
    // The sun lies on the far side of the scene from the camera, and the sky gives no dome light.
    C3dVector camera;
    Window().Document().ActiveCamera()->WorldPosition(camera);
    C3dVector at;
    sphere->WorldPosition(at);
    const C3dVector view = VectorDifference(at, camera);
    EXPECT_GT(view.x * Sun().m_SunDirection.x + view.z * Sun().m_SunDirection.z, 0);
    EXPECT_EQ(Window().Document().Sky()->Flags() & C3dSky::kDomeColor, 0u);
    const auto [darkest, lightest] = RenderedSphere();
    EXPECT_LE(lightest - darkest, 12) << "flat: " << darkest << " to " << lightest;

    // The sun moved round to the camera's side: the same sphere is shaded.
    CSkySession& session = *manager->SkySession();
    bool sunColourChanged = false;
    session.TakeFromSky(&Window().Document(), sunColourChanged);
    session.CurrentSkySettings().m_sunDirection = C3dVector(-0.5, 0.7, 0.5);
    ASSERT_EQ(session.GiveToSky(&Window().Document()), 0);
    const auto [shadeDark, shadeLight] = RenderedSphere();
    EXPECT_GT(shadeLight - shadeDark, 100) << "shaded: " << shadeDark << " to " << shadeLight;
}

TEST_F(DefaultSceneLight, TheLabPreviewOnTheDocumentsSkyTakesTheScenesSunAndSky)
{
    Window().Document().MakeCurrent();
    CPreviewObject preview;
    ASSERT_EQ(preview.Setup(C2iVector(64, 48), {.ownScene = true, .groundVisible = true}), 0);
    ASSERT_EQ(preview.SetupForObject(CPreviewObject::kSphere), 0);
    // Its own neutral sun stands elsewhere.
    EXPECT_NE(preview.m_pSun->m_SunDirection.x, Sun().m_SunDirection.x);
    preview.m_fNeutralSky = 0;
    ASSERT_EQ(preview.SetupForObject(CPreviewObject::kNeutralSky), 0);
    // The scene's sun as a render finds it, its sky updated.
    ASSERT_EQ(Window().Document().PrepareRender(), 0);
    static_cast<void>(Window().Document().EndRender());
    const C3dSunLight& own = *preview.m_pSun;
    EXPECT_NEAR(own.m_SunDirection.x, Sun().m_SunDirection.x, 1e-6);
    EXPECT_NEAR(own.m_SunDirection.y, Sun().m_SunDirection.y, 1e-6);
    EXPECT_NEAR(own.m_SunDirection.z, Sun().m_SunDirection.z, 1e-6);
    EXPECT_NEAR(own.m_SunlightColor.x, Sun().m_SunlightColor.x, 1e-6);
    EXPECT_NEAR(own.m_SunlightColor.y, Sun().m_SunlightColor.y, 1e-6);
    EXPECT_NEAR(own.m_SunlightColor.z, Sun().m_SunlightColor.z, 1e-6);
    EXPECT_NEAR(own.m_SunlightIntensity, Sun().m_SunlightIntensity, 1e-6);
    EXPECT_EQ(preview.m_pSky->Flags(), Window().Document().Sky()->Flags());
}
