// The terrain editor's presentation: the frame twice the 3D preview centred on the dark ground, one
// still frame or frames turning by half the auto-rotation's step, the animated-terrain test, and a
// queued click ending it with the clock, play mode, height scale and background colour back.
#include "tests/application/terraineditor/TerrainEditorFixture.h"

#include "application/animation/engine/z3dCTimelineList.h"
#include "application/ui/Menu.h"
#include "framework/foundation/FourCharCode.h"
#include "tests/support/SdlEvents.h"

#include <SDL.h>
#include <algorithm>

namespace {

// The presentation's waits on the test's clock: each lets its milliseconds pass; the tenth brings a
// click.
uint32_t g_presentationMs = 0;
uint32_t PresentationClock()
{
    return g_presentationMs;
}
px::Window g_presentationWindow = px::kNoWindow;
uint32_t g_waits = 0;
uint32_t g_longestWait = 0;
void WaitAndClickAtTheTenth(uint32_t milliseconds)
{
    g_presentationMs += milliseconds;
    g_longestWait = std::max(g_longestWait, milliseconds);
    if (++g_waits == 10)
        sdltest::PushButton(g_presentationWindow, 1, true, 20, 20);
}

// The 3D panel's menu answered with its presentation item, as a person picks it: only while enabled.
bool g_presentationItemEnabled = false;
bool ChoosePresentationItem(CMenu& menu, const C2iVector&, intptr_t, int32_t& position, bool& fromSubmenu)
{
    position = menu.ItemPosition(FourCharCode("ript"));
    fromSubmenu = false;
    uint8_t disabled = 1;
    g_presentationItemEnabled
        = position > 0 && menu.ScrollingMenu().AccessDisabled(0, position, disabled) && disabled == 0;
    return g_presentationItemEnabled;
}

} // namespace

class TerrainEditorPresentation : public TerrainEditorTest {
protected:
    // A click waiting in the queue: the presentation draws its frames until it sees it.
    void QueueClick() { sdltest::PushButton(editor->DestWindow(), 1, true, 20, 20); }
    uint32_t Drawn(int32_t x, int32_t y)
    {
        CArgbSurface* surface = px::WinSurface(editor->DestWindow());
        EXPECT_NE(surface, nullptr);
        return surface != nullptr ? surface->Pixel(x, y) & 0xFFFFFFu : 0;
    }
    void KeyElevationsAt(double time)
    {
        Clock().SetCurrentTime(&time, false);
        bool changed = false;
        ASSERT_EQ(editor->WorkTerrain()->AddKey(time, changed, C3dHeightField::kTrackElevations), 0);
    }
};

TEST_F(TerrainEditorPresentation, TheFrameIsTwiceThePreviewCentred)
{
    NewTerrain();
    Edit();
    const CiRect window = editor->Local();
    const struct {
        int32_t index, width, height;
    } sizes[] = {{2, 768, 512}, {0, 512, 384}, {1, 512, 512}};
    for (const auto& size : sizes) {
        ASSERT_EQ(editor->Set3dPreviewSize(size.index, true), 0);
        const CiRect frame = editor->PresentationFrame();
        EXPECT_EQ(frame.Width(), size.width);
        EXPECT_EQ(frame.Height(), size.height);
        EXPECT_EQ(frame.left, window.Width() / 2 - size.width / 2);
        EXPECT_EQ(frame.top, window.Height() / 2 - size.height / 2);
    }
    ASSERT_EQ(Send("cancel"), kUITaken);
}

TEST_F(TerrainEditorPresentation, AStillFrameUntilAClickAndEverythingComesBack)
{
    NewTerrain(30000);
    Edit();
    ASSERT_EQ(editor->Set3dPreviewSize(2, true), 0);
    const double heading = editor->View3d().m_heading;
    const double heightScale = editor->View3d().m_heightScale;
    const uint32_t colour = editor->BkColor().GetRGB();
    Clock().SetPlayMode(z3dCAnimManager::kPlayPingPong);
    Clock().SetPlaysBackward(true);
    QueueClick();
    editor->PresentationPreview();
    const CiRect frame = editor->PresentationFrame();
    // The ground around the terrain and outside the frame; the terrain in the middle.
    EXPECT_EQ(Drawn(frame.left + 2, frame.top + 2), CTerrainEditor::kPresentationGround);
    EXPECT_EQ(Drawn(frame.left - 5, frame.top - 5), CTerrainEditor::kPresentationGround);
    EXPECT_NE(Drawn((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2),
        CTerrainEditor::kPresentationGround);
    EXPECT_EQ(editor->View3d().m_heading, heading);
    EXPECT_EQ(editor->View3d().m_heightScale, heightScale);
    EXPECT_EQ(editor->BkColor().GetRGB(), colour);
    EXPECT_EQ(Clock().PlayMode(), z3dCAnimManager::kPlayPingPong);
    // The direction was cleared for the presentation and stays so.
    EXPECT_FALSE(Clock().PlaysBackward());
    // The click ended it and went no further.
    EXPECT_FALSE(CAppl::Appl()->InterruptionInQueue());
    ASSERT_EQ(Send("cancel"), kUITaken);
}

TEST_F(TerrainEditorPresentation, AStillFrameSleepsTickByTickWhileATurningOneNeverWaits)
{
    NewTerrain(30000);
    Edit();
    g_presentationMs = 200000;
    g_waits = 0;
    g_longestWait = 0;
    g_presentationWindow = editor->DestWindow();
    CTimer::SetClock(&PresentationClock);
    CTerrainEditor::SetInputWait(&WaitAndClickAtTheTenth);
    const uint32_t ticks = CTimer::Ticks();
    editor->PresentationPreview();
    // One wait of at most a tick per tick of the clock, until the click ended it.
    EXPECT_EQ(g_waits, 10u);
    EXPECT_LE(g_longestWait, 17u);
    EXPECT_GE(CTimer::Ticks() - ticks, 10u);
    const CiRect frame = editor->PresentationFrame();
    EXPECT_NE(Drawn((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2),
        CTerrainEditor::kPresentationGround);
    EXPECT_FALSE(CAppl::Appl()->InterruptionInQueue());
    // Turning, every pass draws a frame: nothing waits.
    g_waits = 0;
    editor->SetAutoRotate(true);
    QueueClick();
    editor->PresentationPreview();
    EXPECT_EQ(g_waits, 0u);
    editor->SetAutoRotate(false);
    CTerrainEditor::SetInputWait(nullptr);
    CTimer::SetClock(&TerrainTestClock);
    ASSERT_EQ(Send("cancel"), kUITaken);
}

TEST_F(TerrainEditorPresentation, AutoRotationTurnsEachFrameByHalfItsStep)
{
    NewTerrain(30000);
    Edit();
    editor->View3d().m_heading = 1.0;
    editor->SetAutoRotate(true);
    QueueClick();
    editor->PresentationPreview();
    EXPECT_NEAR(editor->View3d().m_heading, 1.0 + 0.07857, 1e-5);
    editor->SetAutoRotate(false);
    ASSERT_EQ(Send("cancel"), kUITaken);
}

TEST_F(TerrainEditorPresentation, AnimatedOnlyWithTwoKeysAndTheClockComesBack)
{
    NewTerrain();
    Edit();
    double duration = 10;
    Clock().SetDuration(&duration);
    EXPECT_FALSE(editor->IsTerrainAnimated());
    KeyElevationsAt(2);
    EXPECT_FALSE(editor->IsTerrainAnimated());
    KeyElevationsAt(6);
    EXPECT_TRUE(editor->IsTerrainAnimated());
    // A time outside the working range is moved into it for the presentation and back after.
    Clock().SetRangeStartTime(1);
    Clock().SetRangeEndTime(8);
    double outside = 9;
    Clock().SetCurrentTime(&outside, false);
    Clock().SetPlayMode(z3dCAnimManager::kPlayStop);
    QueueClick();
    editor->PresentationPreview();
    EXPECT_DOUBLE_EQ(Clock().CurrentTime(), 9);
    EXPECT_EQ(Clock().PlayMode(), z3dCAnimManager::kPlayStop);
    ASSERT_EQ(Send("cancel"), kUITaken);
}

// Control+W and the 3D panel's "Presentation Preview..." item show the same presentation.
TEST_F(TerrainEditorPresentation, ControlWAndThePanelItemShowIt)
{
    NewTerrain();
    Edit();
    const uint32_t colour = editor->BkColor().GetRGB();
    const CiRect frame = editor->PresentationFrame();
    QueueClick();
    px::HeadlessSetKeyDown(px::kKeyControl, true);
    CPlatformData data(CPlatformData::kNoWindow, CPlatformData::kKeyDown, 0, 0);
    data.SetMessage0('W');
    data.SetMessage1('W');
    static_cast<void>(editor->HandleKeyDown(&data));
    px::HeadlessSetKeyDown(px::kKeyControl, false);
    EXPECT_EQ(Drawn(frame.left + 2, frame.top + 2), CTerrainEditor::kPresentationGround);
    EXPECT_EQ(editor->BkColor().GetRGB(), colour);

    // The panel's menu over a frame painted in another colour, so the presentation must draw again.
    CArgbSurface* surface = px::WinSurface(editor->DestWindow());
    ASSERT_NE(surface, nullptr);
    surface->Fill(tagRECT {frame.left, frame.top, frame.right, frame.bottom}, 0xFF102030u);
    ASSERT_EQ(Drawn(frame.left + 2, frame.top + 2), 0x102030u);
    CTerrainEditor::SetMenuTracker(&ChoosePresentationItem);
    QueueClick();
    EXPECT_EQ(editor->Do3dPanelMenu(C2iVector(100, 100)), 0);
    CTerrainEditor::SetMenuTracker(nullptr);
    EXPECT_TRUE(g_presentationItemEnabled);
    EXPECT_EQ(Drawn(frame.left + 2, frame.top + 2), CTerrainEditor::kPresentationGround);
    EXPECT_EQ(editor->BkColor().GetRGB(), colour);
    ASSERT_EQ(Send("cancel"), kUITaken);
}
