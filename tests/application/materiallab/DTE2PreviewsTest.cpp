// The deep texture editor's texture previews: which edits restart which preview, the coarse and
// fine passes, background rendering stopped by a waiting press and resumed, the preview shape, the
// full-window preview and the playing of the target texture's animation.
#include "tests/application/materiallab/DTE2Fixture.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/windowing/application/Appl.h"
#include "platform/ArgbSurface.h"

#include <cstring>

namespace {

// A clock of the tests: every reading moves it on by gPreviewStep milliseconds. While a window is
// given, a reading also queues a key press for it when none waits: a key typed while the program
// works.
uint32_t gPreviewNow = 0;
uint32_t gPreviewStep = 0;
px::Window gPreviewKeyWindow = px::kNoWindow;
bool gPreviewInClock = false;
uint32_t PreviewClock()
{
    gPreviewNow += gPreviewStep;
    if (gPreviewKeyWindow != px::kNoWindow && !gPreviewInClock) {
        gPreviewInClock = true;
        if (!CAppl::Appl()->KeyDownsInQueue())
            sdltest::PushKey(gPreviewKeyWindow, SDLK_x, true);
        gPreviewInClock = false;
    }
    return gPreviewNow;
}

} // namespace

class DTE2PreviewsTest : public DTE2Test {
protected:
    void SetUp() override
    {
        DTE2Test::SetUp();
        gPreviewNow = 1000;
        gPreviewStep = 0;
        gPreviewKeyWindow = px::kNoWindow;
        CTimer::SetClock(&PreviewClock);
        Fill(editor->WorkingTexture(), 3);
        ASSERT_EQ(editor->Open(nullptr, 0), 0);
        CPlatform::Appl()->FlushQueue();
    }
    void TearDown() override
    {
        gPreviewKeyWindow = px::kNoWindow;
        px::HeadlessSetKeyDown(px::kKeySpace, false);
        px::HeadlessSetKeyDown(px::kKeyControl, false);
        DTE2Test::TearDown();
    }
    int32_t Step(int32_t i) const { return int32_t(editor->Preview(i)->UserData(CExObject::kUser0)); }
    int32_t Row(int32_t i) const { return int32_t(editor->Preview(i)->UserData(CExObject::kUser1)); }
    void Complete()
    {
        for (int32_t i = 0; i < 4; ++i)
            editor->Preview(i)->SetUserData(CExObject::kUser0, 0);
    }
    // The preview's picture against the engine's fine rows of the same component and shape.
    bool ShowsFine(int32_t i)
    {
        CImage* image = editor->Preview(i)->Image();
        const CImNavigator shown(image);
        CImage reference(CImCreation(CPlatform::Appl()->SpoolEnv(), uint32_t(image->TotalArea().Width()),
                             uint32_t(image->TotalArea().Height())),
            CImParms());
        CImNavigator drawn(&reference, {.changed = true, .write = true});
        const int32_t height = image->TotalArea().Height();
        for (int32_t y = 0; y < height; ++y)
            editor->WorkingTexture().DrawPreview(drawn, y, 1, i, editor->PreviewShape());
        for (int32_t y = 0; y < height; ++y)
            if (std::memcmp(shown.Row(uint32_t(y)), drawn.Row(uint32_t(y)),
                    size_t(image->TotalArea().Width()) * sizeof(CImVector))
                != 0)
                return false;
        return true;
    }
};

TEST_F(DTE2PreviewsTest, AnEditRestartsOnlyItsComponentsPreviewAndTheCombinedOne)
{
    Complete();
    editor->SetColor(1, 0xFF336699u);
    EXPECT_EQ(Step(0), 4);
    EXPECT_EQ(Step(3), 4);
    EXPECT_EQ(Step(1), 0);
    EXPECT_EQ(Step(2), 0);
    // With the start step 1 (Command+P) a restart skips the coarse pass.
    Complete();
    ASSERT_EQ(KeyDown('p', true), 0);
    ASSERT_EQ(editor->PreviewStartStep(), 1);
    ASSERT_EQ(Send("filter comp2", "dte filter"), 26);
    ASSERT_EQ(Send("filter reset", "dte filter"), 26);
    EXPECT_EQ(Step(1), 1);
    EXPECT_EQ(Step(3), 1);
    EXPECT_EQ(Step(0), 0);
    EXPECT_EQ(Step(2), 0);
}

TEST_F(DTE2PreviewsTest, OneQuietHeartbeatBringsEveryPreviewThroughItsPass)
{
    editor->RestartAllPreviews();
    editor->RenderPreviewsInBackground();
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Step(i), 1) << i;
        EXPECT_EQ(Row(i), 0) << i;
    }
    editor->RenderPreviewsInBackground();
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Step(i), 0) << i;
        EXPECT_TRUE(ShowsFine(i)) << i;
    }
    // Synchronous previews finish at once, from the fine pass.
    ASSERT_EQ(KeyDown('a', true), 0);
    editor->RestartAllPreviews();
    editor->AdvancePreviews();
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(Step(i), 0) << i;
}

TEST_F(DTE2PreviewsTest, AWaitingKeyPressStopsTheRenderingAndStaysQueuedWhilePointerMovesDoNot)
{
    CAppl* appl = CAppl::Appl();
    // Every reading of the clock is 20 ms: a slice draws a few bands.
    gPreviewStep = 20;
    editor->RestartAllPreviews();
    sdltest::PushMotion(editor->DestWindow(), 40, 40);
    editor->RenderPreviewsInBackground();
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(Step(i), 1) << "a pointer move does not stop preview " << i;

    editor->RestartAllPreviews();
    sdltest::PushKey(editor->DestWindow(), SDLK_x, true);
    const uint32_t start = CTimer::Ticks();
    editor->RenderPreviewsInBackground();
    const uint32_t spent = CTimer::Ticks() - start;
    // Within the poll interval of 6 ticks, a slice of 3 and the readings around them.
    EXPECT_LE(spent, 14u);
    EXPECT_EQ(Step(0), 4);
    const int32_t stopped = Row(0);
    EXPECT_GT(stopped, 0);
    EXPECT_LT(stopped, editor->Preview(0)->Image()->TotalArea().Height());
    EXPECT_EQ(Step(1), 4);
    EXPECT_EQ(Row(1), 0);
    EXPECT_TRUE(appl->KeyDownsInQueue());

    // The next heartbeat without input goes on from the row where it stopped.
    appl->FlushQueue();
    const int32_t before = Row(0);
    ASSERT_EQ(editor->RenderPreviewSlice(0), 0);
    EXPECT_GT(Row(0), before);
    gPreviewStep = 0;
    editor->RenderPreviewsInBackground();
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(Step(i), 1) << i;
}

TEST_F(DTE2PreviewsTest, TheShapeButtonsSetTheShapeAndRestartEveryPreview)
{
    struct SCase {
        const char* name;
        int32_t shape;
    };
    for (const SCase& c :
        {SCase {"flat preview", 0}, SCase {"cube preview", 1}, SCase {"sphere preview", 2}}) {
        Complete();
        ASSERT_EQ(Send(c.name, "dte prev type"), 26);
        EXPECT_EQ(editor->PreviewShape(), c.shape);
        EXPECT_TRUE(Lit(c.name));
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(Step(i), 4);
    }
    EXPECT_FALSE(Lit("flat preview"));
}

TEST_F(DTE2PreviewsTest, SpaceHeldShowsTheWholeWindowUntilAKeyPressWhichIsSwallowed)
{
    // One component keeps the whole window's two passes short.
    editor->WorkingTexture().Data().count = 1;
    editor->WorkingTexture().UpdateComponents(true);
    ASSERT_EQ(Send("flat preview", "dte prev type"), 26);
    px::HeadlessSetKeyDown(px::kKeySpace, true);
    // The clock stands still, so the rendering looks at the queue only when the picture is done.
    gPreviewKeyWindow = editor->DestWindow();
    EXPECT_EQ(editor->ShowFullPreview(3), 26);
    gPreviewKeyWindow = px::kNoWindow;
    px::HeadlessSetKeyDown(px::kKeySpace, false);
    EXPECT_FALSE(CAppl::Appl()->KeyDownsInQueue());
    CArgbSurface* dc = editor->DrawingDest();
    ASSERT_NE(dc, nullptr);
    const int32_t width = dc->Width();
    const int32_t height = dc->Height();
    CImage reference(
        CImCreation(CPlatform::Appl()->SpoolEnv(), uint32_t(width), uint32_t(height)), CImParms());
    CImNavigator drawn(&reference, {.changed = true, .write = true});
    for (const int32_t y : {0, height / 2, height - 1}) {
        editor->WorkingTexture().DrawPreview(drawn, y, 1, 3, 0);
        const CImVector* row = drawn.Row(uint32_t(y));
        for (const int32_t x : {0, width / 3, width - 1})
            EXPECT_EQ(dc->Pixel(x, y) & 0x00FFFFFFu, row[x].Get() & 0x00FFFFFFu) << x << "," << y;
    }
    editor->ReleaseDrawingDest(dc);
}

TEST_F(DTE2PreviewsTest, ControlPressPlaysTheTargetsAnimationAndPutsTimeAndSettingsBack)
{
    // Without a target texture it does nothing.
    Complete();
    const C3dTexture::SData kept = editor->WorkingTexture().Data();
    px::HeadlessSetKeyDown(px::kKeyControl, true);
    {
        CElement* preview = editor->Preview(0);
        CElement* hit = nullptr;
        CPlatformData data(CPlatformData::kNoWindow, CPlatformData::kLButtonDown, 1, 0);
        data.SetPointerLoc(Middle("c1 preview"));
        sdltest::CScriptedInput input;
        input.Press(data.PointerLoc().x, data.PointerLoc().y).Release().Begin();
        EXPECT_EQ(preview->TButton()(preview, hit, C2iVector(4, 4), data), 0);
    }
    px::HeadlessSetKeyDown(px::kKeyControl, false);
    EXPECT_EQ(Step(0), 0);
    EXPECT_TRUE(C3dTexture::SameSettings(editor->WorkingTexture().Data(), kept));

    // A target keyed at 0 and at 1 s.
    ASSERT_EQ(Send("cancel", "dte"), 26);
    C3dTexture target;
    Fill(target, 1);
    bool changed = false;
    ASSERT_EQ(target.AddKeysInRange(0.0, changed, C3dTexture::kTrackSettings, C3dTexture::kTrackSettings), 0);
    target.Data().components[0].colorMap.colors[0] = CImVector(0xFFFF0000u);
    target.Data().components[0].scale[0] = 900.0f;
    ASSERT_EQ(target.AddKeysInRange(1.0, changed, C3dTexture::kTrackSettings, C3dTexture::kTrackSettings), 0);
    C3dTexture atEnd;
    ASSERT_EQ(target.CopyTo(atEnd), 0);
    atEnd.UpdateComponents(true);
    z3dCAnimManager& clock = window->Document().Clock();
    const double one = 1.0;
    clock.ChangeDuration(&one, false);
    clock.FitRangeToDuration();
    const double half = 0.5;
    clock.SetCurrentTime(&half, false);
    ASSERT_EQ(editor->Open(&target, 0), 0);
    const C3dTexture::SData opened = editor->WorkingTexture().Data();

    EXPECT_EQ(editor->PlayAnimationPreview(0), 26);
    EXPECT_DOUBLE_EQ(clock.CurrentTime(), 0.5);
    EXPECT_TRUE(C3dTexture::SameSettings(editor->WorkingTexture().Data(), opened));
    EXPECT_EQ(Step(0), editor->PreviewStartStep());
    // The last frame played is the one at the end: component 1 as keyed at 1 s.
    CImage* image = editor->Preview(0)->Image();
    const CImNavigator shown(image);
    CImage reference(CImCreation(CPlatform::Appl()->SpoolEnv(), uint32_t(image->TotalArea().Width()),
                         uint32_t(image->TotalArea().Height())),
        CImParms());
    CImNavigator drawn(&reference, {.changed = true, .write = true});
    const int32_t y = image->TotalArea().Height() / 2;
    atEnd.DrawPreview(drawn, y, 1, 0, editor->PreviewShape());
    EXPECT_EQ(std::memcmp(shown.Row(uint32_t(y)), drawn.Row(uint32_t(y)),
                  size_t(image->TotalArea().Width()) * sizeof(CImVector)),
        0);
}
