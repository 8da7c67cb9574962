// The time room's preview and memory dots on its built file: the own camera's gestures and fit,
// the room's own hidden states, the camera dots and the time dots, and Escape on "ok".
#include "application/animation/engine/z3dCAnimManager.h"
#include "application/objects/camera/3dCamera.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "application/terrain/heightfield/Telmo3dHeightField.h"
#include "application/views/3dRaytracePreview.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/HeadlessInput.h"
#include "tests/application/timeroom/TimeRoomFixture.h"
#include "tests/support/ScriptedInput.h"

#include <cmath>
#include <set>
#include <vector>

namespace {

class TimeRoomPreviewTest : public TimeRoomTest {
protected:
    void SetUp() override
    {
        TimeRoomTest::SetUp();
        if (HasFatalFailure())
            return;
        double duration = 10;
        Doc().Clock().SetDuration(&duration);
        Doc().Clock().SetRangeEndTime(duration);
    }
    C3dCamera& OwnCamera() const { return *dialog->m_pOwnCamera; }
    int32_t Send(const char* name) { return dialog->HandleElementMessage(Own(name)); }
    void Animate()
    {
        ball = Animated("ball", {0, 1});
        other = Animated("other", {0, 2});
    }
    // The element's message with a drag from its centre by (dx, dy) in steps, as its press sends it.
    int32_t Drag(const char* name, int32_t dx, int32_t dy, std::initializer_list<uint32_t> keys = {})
    {
        CElement* element = Find(name);
        EXPECT_NE(element, nullptr);
        const CiRect r = element->LocalLocation();
        const C2iVector local((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        const C2iVector at = element->LocalToPelixDesktop(local);
        for (const uint32_t key : keys)
            px::HeadlessSetKeyDown(key, true);
        int32_t answer = 0;
        {
            sdltest::CScriptedInput script;
            script.Press(at.x, at.y).Hold(2).Move(at.x + dx, at.y + dy).Hold(2).Release().Begin();
            answer = dialog->HandleElementMessage(CUIMessage(CUIMessage::kCommand, element, local, at, 0));
        }
        for (const uint32_t key : keys)
            px::HeadlessSetKeyDown(key, false);
        return answer;
    }
    // A press on a dot through its button procedure, Option held or not.
    int32_t PressDot(const char* name, bool option)
    {
        CElement* dot = Find(name);
        EXPECT_NE(dot, nullptr);
        px::HeadlessSetKeyDown(px::kKeyAlt, option);
        CElement* hit = nullptr;
        CPlatformData data;
        const int32_t answer = dot->TButton()(dot, hit, C2iVector(2, 2), data);
        px::HeadlessSetKeyDown(px::kKeyAlt, false);
        return answer;
    }
    static bool Lit(CElement* dot) { return CTimeRoom::ShowsEntry(dynamic_cast<CImElement*>(dot), 1); }
    static C3dVector Place(C3dObject& object)
    {
        C3dVector at;
        object.WorldPosition(at);
        return at;
    }

    C3dObject* ball = nullptr;
    C3dObject* other = nullptr;
};

} // namespace

TEST_F(TimeRoomPreviewTest, TheOwnCameraOrbitsPansAndFitsAndTheDocumentCameraIsLeftAlone)
{
    Animate();
    other->SetPosition(C3dVector(4, 0, 0), true);
    Open();
    ASSERT_EQ(dialog->m_pViewCamera, dialog->m_pOwnCamera);
    // Fit: the own camera back home, aimed at the middle of the objects.
    EXPECT_EQ(Send("fit in view"), kUITaken);
    const C3dVector home = Place(OwnCamera());
    EXPECT_NEAR(home.x, 0, 1e-6);
    EXPECT_NEAR(home.y, 3, 1e-6);
    EXPECT_NEAR(home.z, -14.1421, 1e-6);
    EXPECT_EQ(OwnCamera().FieldOfView(), 1.0471973419189453);
    EXPECT_EQ(OwnCamera().PanX(), 0);
    EXPECT_EQ(OwnCamera().ZoomX(), 1);
    EXPECT_TRUE(std::isfinite(OwnCamera().Heading()));
    // The wireframe drawn: the picture holds more than the background.
    ASSERT_EQ(dialog->UpdatePreview({.setTime = true, .drawNow = true}), 0);
    ASSERT_NE(dialog->m_previewImage, nullptr);
    {
        const CiRect all = dialog->m_previewImage->TotalArea();
        const CImNavigator nav(dialog->m_previewImage.get(), &all);
        ASSERT_TRUE(nav.IsValid());
        std::set<uint32_t> colours;
        for (int32_t y = 0; y < all.Height(); y += 2)
            for (int32_t x = 0; x < all.Width(); x += 2)
                colours.insert(nav.Row(uint32_t(y))[x].Get());
        EXPECT_GT(colours.size(), 2u);
    }
    // Orbit: 10 pixels across turn the heading by 0.1.
    const double heading = OwnCamera().Heading();
    EXPECT_EQ(Drag("preview screen area", 10, 0), kUITaken);
    EXPECT_NEAR(OwnCamera().Heading(), heading + 0.1, 1e-9);
    // Pan, and Alt puts both pan values back to 0 at once.
    EXPECT_EQ(Drag("pan", 20, -10), kUITaken);
    EXPECT_NEAR(OwnCamera().PanX(), 0.2, 1e-9);
    EXPECT_NEAR(OwnCamera().PanY(), -0.1, 1e-9);
    EXPECT_EQ(Drag("pan", 0, 0, {px::kKeyAlt}), kUITaken);
    EXPECT_EQ(OwnCamera().PanX(), 0);
    EXPECT_EQ(OwnCamera().PanY(), 0);
    // Through the document camera, the gestures change nothing.
    EXPECT_EQ(Send("render preview"), kUITaken);
    C3dCamera* camera = Doc().StandardCamera(0);
    ASSERT_EQ(dialog->m_pViewCamera, camera);
    const double ownHeading = OwnCamera().Heading();
    const double ownZ = Place(OwnCamera()).z;
    const double docHeading = camera->Heading();
    const double docPan = camera->PanX();
    EXPECT_EQ(Drag("preview screen area", 30, 5), kUITaken);
    EXPECT_EQ(Drag("pan", 30, 5), kUITaken);
    EXPECT_EQ(Send("fit in view"), kUITaken);
    EXPECT_EQ(OwnCamera().Heading(), ownHeading);
    EXPECT_EQ(camera->Heading(), docHeading);
    EXPECT_EQ(camera->PanX(), docPan);
    EXPECT_EQ(Place(OwnCamera()).z, ownZ);
}

TEST_F(TimeRoomPreviewTest, TheRayTracedPreviewPreparesOnlyPlainTerrainsAndKeepsTheZoom)
{
    Animate();
    // A plain terrain, one hidden from the render and one outside the scene bounds.
    const SHFLimits untouched {1, 2};
    std::vector<C3dHeightField*> terrains;
    for (const uint32_t skipped : {0u, 0x1u, 0x400000u}) {
        auto* terrain = static_cast<C3dHeightField*>(CTelmo3dHeightField::New());
        ASSERT_NE(terrain, nullptr);
        ASSERT_EQ(Doc().ObjectSystem()->Register(terrain), 0);
        terrain->SetDefaults();
        ASSERT_EQ(terrain->SetGridSize(16), kErrNone);
        terrain->SetFlags2(skipped, true);
        terrains.push_back(terrain);
    }
    ASSERT_EQ(window->RebuildDocumentTables(true), 0);
    Open();
    for (C3dHeightField* terrain : terrains)
        terrain->Tracer().SetLimits(untouched);
    C3dCamera& camera = OwnCamera();
    camera.SetZoom(2, 3);
    ASSERT_EQ(Send("drawer 8"), kUITaken);
    EXPECT_EQ(camera.ZoomX(), 2);
    EXPECT_EQ(camera.ZoomY(), 3);
    const SHFLimits prepared = terrains[0]->Tracer().Limits();
    EXPECT_EQ(prepared.low, terrains[0]->m_ClipMin * 65535);
    EXPECT_EQ(prepared.high, terrains[0]->m_ClipMax * 65535);
    for (size_t i = 1; i < terrains.size(); ++i) {
        EXPECT_EQ(terrains[i]->Tracer().Limits().low, untouched.low) << i;
        EXPECT_EQ(terrains[i]->Tracer().Limits().high, untouched.high) << i;
    }
    // Every pixel of the picture traced, and the picture more than one colour.
    EXPECT_EQ(dialog->m_preview.m_fPending, 0);
    ASSERT_NE(dialog->m_previewImage, nullptr);
    const CiRect all = dialog->m_previewImage->TotalArea();
    const CImNavigator nav(dialog->m_previewImage.get(), &all);
    ASSERT_TRUE(nav.IsValid());
    std::set<uint32_t> colours;
    uint32_t untraced = 0;
    for (int32_t y = 0; y < all.Height(); ++y)
        for (int32_t x = 0; x < all.Width(); ++x) {
            const uint32_t pixel = nav.Row(uint32_t(y))[x].Get();
            untraced += (pixel & C3dRaytracePreview::kTraced) == 0 ? 1 : 0;
            colours.insert(pixel & 0xFFFFFF);
        }
    EXPECT_EQ(untraced, 0u);
    EXPECT_GT(colours.size(), 2u);
}

TEST_F(TimeRoomPreviewTest, AFitWithoutObjectsStaysFinite)
{
    Open();
    ASSERT_EQ(dialog->m_pViewCamera, dialog->m_pOwnCamera);
    EXPECT_EQ(dialog->FitPreviewCamera(), 0);
    EXPECT_TRUE(std::isfinite(OwnCamera().Heading()));
    EXPECT_TRUE(std::isfinite(OwnCamera().Pitch()));
}

TEST_F(TimeRoomPreviewTest, TheRoomKeepsItsOwnHiddenStatesAndPutsTheScenesBack)
{
    Animate();
    C3dObject* hidden = AddSphere();
    hidden->SetFlags(C3dObject::kHidden, true);
    // The room's own state of the visible ball: hidden.
    ball->SetAnimFlags(0x20, true);
    C3dCamera* camera = Doc().StandardCamera(0);
    ASSERT_NE(camera, nullptr);
    const uint32_t cameraHidden = camera->Flags() & C3dObject::kHidden;
    Open();
    EXPECT_NE(ball->Flags() & C3dObject::kHidden, 0u);
    EXPECT_EQ(other->Flags() & C3dObject::kHidden, 0u);
    EXPECT_NE(hidden->Flags() & C3dObject::kHidden, 0u);
    static_cast<void>(dialog->HandleUIMessage(Own("ok")));
    EXPECT_EQ(ball->Flags() & C3dObject::kHidden, 0u);
    EXPECT_EQ(other->Flags() & C3dObject::kHidden, 0u);
    EXPECT_NE(hidden->Flags() & C3dObject::kHidden, 0u);
    EXPECT_EQ(camera->Flags() & C3dObject::kHidden, cameraHidden);
    // The room's state is kept with the object for the next opening.
    EXPECT_NE(ball->AnimFlags() & 0x20, 0u);
}

TEST_F(TimeRoomPreviewTest, CameraDotsStoreRecallAndClear)
{
    Open();
    // Stored: the dot lit, the camera kept; nothing else in the room or the palettes moves.
    const float scale = dialog->SecondsPerPixel();
    const int32_t slider = g_pScaleIndicatorArrow->Location().left;
    EXPECT_EQ(PressDot("memory dot 2", false), 0);
    EXPECT_EQ(dialog->SecondsPerPixel(), scale);
    EXPECT_EQ(g_pScaleIndicatorArrow->Location().left, slider);
    EXPECT_TRUE(Lit(Find("memory dot 2")));
    ASSERT_GT(dialog->m_cameras.Count(), 2u);
    ASSERT_NE(dialog->m_cameras[2], nullptr);
    const double stored = OwnCamera().Heading();
    dialog->OrbitPreviewCamera(C2iVector(50, 0));
    ASSERT_NE(OwnCamera().Heading(), stored);
    // A plain click on a set dot recalls.
    EXPECT_EQ(PressDot("memory dot 2", false), 0);
    EXPECT_NEAR(OwnCamera().Heading(), stored, 1e-12);
    // Option dims it and keeps the camera; the next click stores the current camera again.
    EXPECT_EQ(PressDot("memory dot 2", true), 0);
    EXPECT_FALSE(Lit(Find("memory dot 2")));
    ASSERT_NE(dialog->m_cameras[2], nullptr);
    EXPECT_NEAR(dialog->m_cameras[2]->Heading(), stored, 1e-12);
    dialog->OrbitPreviewCamera(C2iVector(20, 0));
    const double again = OwnCamera().Heading();
    EXPECT_EQ(PressDot("memory dot 2", false), 0);
    EXPECT_TRUE(Lit(Find("memory dot 2")));
    EXPECT_NEAR(dialog->m_cameras[2]->Heading(), again, 1e-12);
    // An empty slot recalls nothing.
    EXPECT_EQ(dialog->RecallCamera(6), 0);
    EXPECT_NEAR(OwnCamera().Heading(), again, 1e-12);
    // Through the document camera a dot does nothing.
    EXPECT_EQ(Send("render preview"), kUITaken);
    EXPECT_EQ(PressDot("memory dot 4", false), 0);
    EXPECT_FALSE(Lit(Find("memory dot 4")));
    EXPECT_LE(dialog->m_cameras.Count(), 4u);
}

TEST_F(TimeRoomPreviewTest, TimeDotsStoreRecallAndClear)
{
    z3dCAnimManager& clock = Doc().Clock();
    Open();
    const auto at = [&](double t) { clock.SetCurrentTime(&t, false); };
    // Option on an empty dot keeps nothing.
    at(2);
    EXPECT_EQ(PressDot("time dot 1", true), 0);
    EXPECT_EQ(clock.Mark(1), z3dCAnimManager::kUnsetMark);
    // A plain press stores and lights it; the room takes its click.
    EXPECT_EQ(PressDot("time dot 1", false), kUITaken);
    EXPECT_DOUBLE_EQ(clock.Mark(1), 2);
    EXPECT_EQ(clock.MarkIndex(), 1);
    EXPECT_EQ(g_pCurTimeDot, Find("time dot 1"));
    // Pressed again elsewhere in time, it recalls.
    at(5);
    EXPECT_EQ(PressDot("time dot 1", false), kUITaken);
    EXPECT_DOUBLE_EQ(clock.CurrentTime(), 2);
    // While playing, a time before the range starts it at the range start.
    clock.SetRangeStartTime(3);
    dialog->m_bPlaying = 1;
    EXPECT_EQ(dialog->RecallTime(1), 0);
    dialog->m_bPlaying = 0;
    EXPECT_DOUBLE_EQ(clock.CurrentTime(), 3);
    // Option clears a set dot.
    EXPECT_EQ(PressDot("time dot 1", true), kUITaken);
    EXPECT_EQ(clock.Mark(1), z3dCAnimManager::kUnsetMark);
    EXPECT_EQ(clock.MarkIndex(), -1);
}
