// The light editor's lab preview and time strip on the built "editlight.dat": the options menu's
// quality and scene, the heartbeat's passes (none under another modal window), the finished
// picture on the window, and the strip's queries over the preview light and the edited lights.
#include "application/animation/engine/z3dCAnimManager.h"
#include "application/labs/TimeControls.h"
#include "application/materials/material/3dMaterial.h"
#include "application/objects/lights/3dConeLight.h"
#include "application/objects/lights/3dCubeLight.h"
#include "application/objects/lights/3dPyramidLight.h"
#include "application/ui/Menu.h"
#include "application/ui/UICmFunction.h"
#include "framework/foundation/CFEntryParms.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImNavigator.h"
#include "platform/ArgbSurface.h"
#include "tests/application/editors/EditLightFixture.h"

#include <gtest/gtest.h>

namespace {

// Four-character code of the item that ChooseLightOption picks from the options menu; zero stands
// for a dismissed menu. It keeps its last value, so a test that wants a dismissal must zero it
// first.
uint32_t gLightOption = 0;

// Takes the place of interactive menu tracking. The code is turned into the item's position in the
// menu, and false, meaning nothing was chosen, is returned for a zero code or a position that is
// not positive.
bool ChooseLightOption(CMenu& menu, const C2iVector&, intptr_t, int32_t& position)
{
    position = gLightOption != 0 ? menu.ItemPosition(gLightOption) : 0;
    return position > 0;
}

// Opens the editor on the base fixture with a scripted options menu, a clock the test sets and
// heartbeats it calls by hand. The menu hook and the Shift state live outside the fixture object,
// so TearDown has to undo both.
class EditLightPreviewTest : public EditLightTest {
protected:
    void SetUp() override
    {
        EditLightTest::SetUp();
        CEditLight::SetMenuTracker(&ChooseLightOption);
        gLightOption = 0;
    }
    void TearDown() override
    {
        CEditLight::SetMenuTracker(nullptr);
        // Released here as well as in the test that presses it, because an ASSERT that returns
        // early would otherwise leave Shift down for the next test.
        px::HeadlessSetKeyDown(px::kKeyShift, false);
        EditLightTest::TearDown();
    }
    // The array reference keeps the literal's length for FourCharCode. The code must be stored
    // before the message is sent, since the tracker reads it while the menu is handled.
    template<size_t N> int32_t Option(const char (&code)[N])
    {
        gLightOption = FourCharCode(code);
        return Send("light options");
    }
    bool Pending() { return editor->Preview().m_preview.m_fPending != 0; }
    z3dCAnimManager& Clock() { return Doc().Clock(); }
    void MoveClock(double scaled) { Clock().SetCurrentScaledTime(&scaled, false); }
    // Keys of the intensity at 0 (the light's value) and at time.
    static void KeyIntensity(C3dLight& light, double time, double intensity)
    {
        bool changed = false;
        // AddKey takes no value: it records what the light holds at that moment. The key at 0
        // therefore has to come before m_Intensity is overwritten.
        ASSERT_EQ(light.AddKey(0, changed, C3dLight::kChannelIntensity), kErrNone);
        const double kept = light.m_Intensity;
        light.m_Intensity = intensity;
        ASSERT_EQ(light.AddKey(time, changed, C3dLight::kChannelIntensity), kErrNone);
        // Puts the unkeyed value back, so the light looks as it did before and the new intensity
        // lives in the key at time alone.
        light.m_Intensity = kept;
    }
    // Calls the heartbeat directly with the editor's address as its argument, so a test decides
    // how many passes are attempted.
    int32_t Beat()
    {
        const CCFEntryParms parms;
        return CEditLight::LightPreviewHeartbeat(intptr_t(editor), &parms, nullptr);
    }
};

} // namespace

TEST_F(EditLightPreviewTest, TheOptionsMenuRestartsOnlyOnAChange)
{
    ASSERT_NE(NewLight(&CDocWindow::CreateSpotlight), nullptr);
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NE(editor->PreviewLight(), nullptr);
    EXPECT_EQ(editor->PreviewQuality(), CEditLight::kPreviewQuality);
    // Drains the render first, so that a pending preview further down can only come from the menu
    // choice.
    ASSERT_EQ(editor->RenderPreviewFully(), kErrNone);
    ASSERT_FALSE(Pending());
    EXPECT_EQ(Option("nrmq"), kUITaken);
    EXPECT_EQ(editor->PreviewQuality(), CEditLight::kNormalQuality);
    EXPECT_EQ(editor->Preview().m_preview.m_fAntialias, 1);
    // Normal quality starts at step 1 with antialiasing; preview quality, checked at the end,
    // starts at step 4 without it.
    EXPECT_EQ(editor->Preview().m_preview.m_nStartStep, 1);
    EXPECT_TRUE(Pending());
    ASSERT_EQ(editor->RenderPreviewFully(), kErrNone);
    // The current choice, and a dismissed menu, change nothing.
    EXPECT_EQ(Option("nrmq"), kUITaken);
    EXPECT_FALSE(Pending());
    gLightOption = 0;
    // Sent directly, because Option would store a code again and the menu would no longer count as
    // dismissed.
    EXPECT_EQ(Send("light options"), kUITaken);
    EXPECT_FALSE(Pending());
    EXPECT_EQ(Option("prvq"), kUITaken);
    EXPECT_EQ(editor->Preview().m_preview.m_fAntialias, 0);
    EXPECT_EQ(editor->Preview().m_preview.m_nStartStep, 4);
    EXPECT_TRUE(Pending());
}

TEST_F(EditLightPreviewTest, TheDocumentSceneFollowsTheStripsTime)
{
    C3dLight* other = NewLight(&CDocWindow::CreateSpotlight);
    C3dLight* light = NewLight(&CDocWindow::CreateSpotlight);
    ASSERT_NE(other, nullptr);
    ASSERT_NE(light, nullptr);
    // Both lights are keyed before the editor opens, with different values, so the checks at time
    // 2 can tell the preview light (40) from the document's other light (30).
    ASSERT_NO_FATAL_FAILURE(KeyIntensity(*light, 2, 40));
    ASSERT_NO_FATAL_FAILURE(KeyIntensity(*other, 2, 30));
    const double duration = 4;
    Clock().ChangeDuration(&duration, false);
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(editor->Values().intensity, 25);
    EXPECT_EQ(Option("rscn"), kUITaken);
    EXPECT_EQ(editor->Values().documentScene, 1);
    // The pointers are compared, so this proves the preview renders the document's own object
    // table and not a copy of it.
    EXPECT_EQ(editor->Preview().m_parm.m_pObjects, &Doc().ObjectTable());
    // A strip move: the preview light is evaluated and read back, the document's objects follow.
    MoveClock(2);
    // Read back from the clock, so the callback gets exactly the time the clock holds after the
    // move.
    const double at = Clock().CurrentScaledTime();
    EXPECT_EQ(CEditLight::StripTimeChangedProc(&at, 1), kErrNone);
    // The slider counts five units per unit of intensity: the key's 40 at time 2 reads as 200.
    EXPECT_EQ(editor->Values().intensity, 200);
    EXPECT_EQ(SliderText("light intensity slider"), "200");
    EXPECT_NEAR(editor->PreviewLight()->m_Intensity, 40, 1e-9);
    EXPECT_NEAR(other->m_Intensity, 30, 1e-9);
    EXPECT_TRUE(Pending());
    // The switch stays for the next opening; "rntr" gives the preview its own scene back.
    ASSERT_EQ(Send("cancel", "time controls"), kErrNone);
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(editor->Preview().m_parm.m_pObjects, &Doc().ObjectTable());
    EXPECT_EQ(Option("rntr"), kUITaken);
    EXPECT_EQ(editor->Values().documentScene, 0);
    EXPECT_NE(editor->Preview().m_parm.m_pObjects, &Doc().ObjectTable());
}

TEST_F(EditLightPreviewTest, TheHeartbeatPaintsOnlyWhileNothingModalLiesAbove)
{
    ASSERT_NE(NewLight(&CDocWindow::CreateSpotlight), nullptr);
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_TRUE(Pending());
    // Another modal window above the editor takes the level.
    CUICmFunction* fn = editor->CmdFunction();
    const int32_t level = fn->ModalityLevel();
    // Raising the level by one makes the editor look covered without opening a second window.
    fn->SetModalityLevel(level + 1);
    // Step and row together mark how far the render has come. If both stay the same over five
    // beats, no pass was drawn.
    const uint32_t step = editor->Preview().m_preview.m_nStep;
    const uint32_t row = editor->Preview().m_preview.m_nRow;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Beat(), kErrNone);
    EXPECT_EQ(editor->Preview().m_preview.m_nStep, step);
    EXPECT_EQ(editor->Preview().m_preview.m_nRow, row);
    EXPECT_TRUE(Pending());
    fn->SetModalityLevel(level);
    // The bound keeps a preview that never finishes from hanging the test; the check after the
    // loop then reports it.
    for (int i = 0; i < 5000 && Pending(); ++i)
        EXPECT_EQ(Beat(), kErrNone);
    EXPECT_FALSE(Pending()) << "the beats finish the preview once the editor is on top";
}

TEST_F(EditLightPreviewTest, AFinishedPreviewIsWhatTheWindowShows)
{
    ASSERT_NE(NewLight(&CDocWindow::CreateSpotlight), nullptr);
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_EQ(editor->RenderPreviewFully(), kErrNone);
    // The finished image has to be painted to the window before the surface is read.
    editor->UpdateNow();
    CArgbSurface* surface = px::WinSurface(editor->DestWindow());
    ASSERT_NE(surface, nullptr);
    CImage* image = editor->Preview().m_pImage;
    const CiRect area = image->ActiveArea();
    CImNavigator pixels(image, &area, {.changed = true});
    ASSERT_TRUE(pixels.IsValid());
    // Places the image inside the window: image pixel (x, y) is compared with surface pixel
    // (at.left + x, at.top + y).
    const CiRect at = editor->PreviewRect();
    uint32_t differing = 0;
    // Samples every seventh row and every fifth column. The mask drops the top byte, so alpha may
    // differ and only the colour counts.
    for (int32_t y = 0; y < area.Height(); y += 7)
        for (int32_t x = 0; x < area.Width(); x += 5)
            if ((surface->Pixel(at.left + x, at.top + y) & 0xFFFFFFu)
                != (pixels.Row(uint32_t(y))[x].Get() & 0xFFFFFFu))
                ++differing;
    EXPECT_EQ(differing, 0u);
}

TEST_F(EditLightPreviewTest, StripKeysCoverEveryLightAndItsMaterial)
{
    C3dLight* spot = NewLight(&CDocWindow::CreateSpotlight);
    C3dLight* cube = NewLight(&CDocWindow::CreateParallelLight);
    ASSERT_NO_FATAL_FAILURE(Select({spot, cube}));
    const double duration = 5;
    Clock().ChangeDuration(&duration, false);
    // A key of the cube's material only, at 1.
    bool changed = false;
    // Neither light has a key of its own at 1, so the queries below succeed only if they also
    // search the materials.
    ASSERT_EQ(cube->Material()->AddKey(1, changed, -1), kErrNone);
    ASSERT_NO_FATAL_FAILURE(Open());
    // For the key-at-time query kUITaken means a key was found and kErrNone means none was.
    const auto query = [](int32_t code) { return CEditLight::StripCommandProc(code); };
    MoveClock(1.00005);
    EXPECT_EQ(query(CTimeControls::kQueryKeyAtTime), kUITaken) << "within 0.0001 of the material's key";
    // Off by 0.001, ten times the tolerance, so the same key no longer counts.
    MoveClock(1.001);
    EXPECT_EQ(query(CTimeControls::kQueryKeyAtTime), kErrNone);
    // Next key: the material's key, then none ahead: the end of the animation.
    MoveClock(0.5);
    EXPECT_EQ(query(CTimeControls::kQueryNextKey), kErrNone);
    EXPECT_NEAR(Clock().CurrentScaledTime(), 1, 1e-9);
    // The clock now stands on the key at 1, which must not be found again; with nothing later the
    // query moves to the end.
    EXPECT_EQ(query(CTimeControls::kQueryNextKey), kErrNone);
    EXPECT_NEAR(Clock().CurrentScaledTime(), Clock().ScaledDuration(), 1e-9);
    EXPECT_EQ(query(CTimeControls::kQueryPreviousKey), kErrNone);
    EXPECT_NEAR(Clock().CurrentScaledTime(), 1, 1e-9);
    // Add keys at 3 on every light; delete them at 3; Shift deletes every key.
    MoveClock(3);
    EXPECT_EQ(query(CTimeControls::kQueryAddKeys), kErrNone);
    // The preview light and the spot's material are included, since keys added to the selected
    // lights alone would leave them behind.
    for (C3dAnimBase* object : {static_cast<C3dAnimBase*>(spot), static_cast<C3dAnimBase*>(cube),
             static_cast<C3dAnimBase*>(editor->PreviewLight()), static_cast<C3dAnimBase*>(spot->Material())})
        EXPECT_TRUE(object->Timelines().HasKeyAt(3));
    EXPECT_EQ(query(CTimeControls::kQueryDeleteKeys), kErrNone);
    EXPECT_FALSE(spot->Timelines().HasKeyAt(3));
    // Without Shift the deletion is limited to the clock's time, 3, so the material's key at 1
    // survives.
    EXPECT_TRUE(cube->Material()->Timelines().HasKeyAt(1));
    px::HeadlessSetKeyDown(px::kKeyShift, true);
    EXPECT_EQ(query(CTimeControls::kQueryDeleteKeys), kErrNone);
    px::HeadlessSetKeyDown(px::kKeyShift, false);
    EXPECT_FALSE(cube->Material()->Timelines().HasKeyAt(1));
    // Back to the time where a key was found at the start; the query now finds none in any light
    // or material.
    MoveClock(1);
    EXPECT_EQ(query(CTimeControls::kQueryKeyAtTime), kErrNone);
}

TEST_F(EditLightPreviewTest, KeyMenuChangesReachEveryLightOutsideAutoKey)
{
    C3dLight* spot = NewLight(&CDocWindow::CreateSpotlight);
    C3dLight* cone = NewLight(&CDocWindow::CreateSpotlight);
    C3dLight* cube = NewLight(&CDocWindow::CreateParallelLight);
    C3dLight* pyramid = NewLight(&CDocWindow::CreateSquareSpotlight);
    ASSERT_NO_FATAL_FAILURE(Select({spot, cone, cube, pyramid}));
    ASSERT_NO_FATAL_FAILURE(Open());
    C3dLight* preview = editor->PreviewLight();
    ASSERT_NE(preview, nullptr);
    // The strip's key menu keyed the preview light's intensity and softness.
    bool changed = false;
    // The keys go straight onto the preview light, so the document's lights have none until the
    // strip reports the change.
    for (int32_t track : {C3dLight::kChannelIntensity, C3dLight::kChannelClass})
        ASSERT_EQ(preview->AddKey(2, changed, track), kErrNone);
    Clock().SetAutoKey(true);
    EXPECT_EQ(CEditLight::StripCommandProc(CTimeControls::kQueryKeyAdded), kErrNone);
    // The query returns kErrNone with auto-key on or off, so the key count is what shows that
    // nothing was copied.
    EXPECT_EQ(cone->TimelineKeyCount(C3dLight::kChannelIntensity), 0u) << "auto-key keys the lights itself";
    Clock().SetAutoKey(false);
    EXPECT_EQ(CEditLight::StripCommandProc(CTimeControls::kQueryKeyAdded), kErrNone);
    for (C3dLight* light : {cone, cube, pyramid})
        EXPECT_EQ(light->TimelineKeyCount(C3dLight::kChannelIntensity), 1u);
    // The spot's softness reaches the other spot; a cube's two float channels are not a spot's.
    EXPECT_EQ(cone->TimelineKeyCount(C3dConeLight::kChannelEdgeFalloff), 1u);
    // A cone has one softness channel and a cube has two, so the key is dropped here, although the
    // intensity key did reach the cube.
    EXPECT_EQ(cube->TimelineKeyCount(C3dCubeLight::kChannelFalloffX), 0u);
    // Between cube and pyramid lights both softness channels are carried.
    ASSERT_EQ(cube->AddKey(3, changed, C3dCubeLight::kChannelFalloffX), kErrNone);
    ASSERT_EQ(cube->AddKey(3, changed, C3dCubeLight::kChannelFalloffY), kErrNone);
    EXPECT_EQ(CEditLight::CopySoftnessTimeline(*cube, *pyramid), kErrNone);
    EXPECT_EQ(pyramid->TimelineKeyCount(C3dPyramidLight::kChannelFalloffX), 1u);
    EXPECT_EQ(pyramid->TimelineKeyCount(C3dPyramidLight::kChannelFalloffY), 1u);
    // The copies drive the pyramid's own values.
    static_cast<C3dCubeLight*>(cube)->m_FalloffY = 0.7f;
    // The value is set before the key is added because AddKey records the current one; the key at
    // 4 thus holds 0.7.
    ASSERT_EQ(cube->AddKey(4, changed, C3dCubeLight::kChannelFalloffY), kErrNone);
    EXPECT_EQ(CEditLight::CopySoftnessTimeline(*cube, *pyramid), kErrNone);
    // Evaluates the pyramid from its own timelines, where 0.7 at time 4 can only have come from
    // the copied key.
    ASSERT_EQ(pyramid->EvaluateAt(4, changed, -1), kErrNone);
    EXPECT_FLOAT_EQ(static_cast<C3dPyramidLight*>(pyramid)->m_FalloffY, 0.7f);
}
