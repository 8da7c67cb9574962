// Element fades on a probe window: the composed picture captured before and after the change, the
// cross-fade run on a steered clock, and the element shown or hidden without a picture.
#include "application/ui/ElementFade.h"

#include "application/ui/FastFadeTransition.h"
#include "framework/foundation/Timer.h"
#include "platform/ArgbSurface.h"
#include "platform/WindowSystem.h"
#include "tests/framework/elements/RenderProbes.h"

#include <gtest/gtest.h>
#include <memory>

using namespace probes;

namespace {

// The test's time in milliseconds. It moves on by one at each reading of the clock, so a loop that
// waits on it ends without any real waiting, and differences measure how long the code believed it
// ran.
uint32_t gNow = 0;

// Drops the alpha, so pixels from the window and from captured pictures can be compared by colour
// alone.
constexpr uint32_t Rgb(uint32_t argb)
{
    return argb & 0x00FFFFFFu;
}

class ElementFadeTest : public testing::Test {
protected:
    void SetUp() override
    {
        Records().clear();
        gNow = 5000;
        // A millisecond a reading.
        CTimer::SetClock([] { return gNow++; });
        // Top, left, bottom, right: a canvas 200 wide and 100 high.
        canvas = std::make_unique<CProbeCanvas>(CiRect(40, 30, 140, 230));
        ASSERT_TRUE(canvas->IsValid());
        canvas->SetBkColor(CImVector(kBackground));
        root = canvas->Root();
        // Covers x from 10 up to 60 and y from 10 up to 50, with the right and bottom edges
        // outside.
        picture = Child(root, "picture", CiRect(10, 10, 50, 60), 20, 0, kRed);
        // Starts hidden, so the first composed picture shows plain background where the red will
        // appear.
        ASSERT_EQ(picture->Hide(0), 0);
    }
    void TearDown() override
    {
        canvas.reset();
        CTimer::SetClock(nullptr);
    }
    // The root composes its tree into a picture of its own.
    void ComposedPicture()
    {
        ASSERT_EQ(root->EnableBlitter(0), 0);
        canvas->Show(true);
        ASSERT_TRUE(canvas->Repaint(nullptr));
        ASSERT_EQ(Shown(20, 20), Rgb(kBackground));
    }
    // Reads what has reached the window itself, as opposed to what is merely composed; 0 if the
    // window has no surface.
    uint32_t Shown(int32_t x, int32_t y)
    {
        CArgbSurface* dc = px::WinSurface(px::Window(canvas->DestWindow()));
        return dc ? dc->Pixel(x, y) & 0x00FFFFFFu : 0;
    }

    // Declared first, so it is set up before the canvas and outlives it.
    CSpoolScope spool;
    std::unique_ptr<CProbeCanvas> canvas;
    CProbeRoot* root = nullptr;
    CElement* picture = nullptr;
};

TEST_F(ElementFadeTest, TheContextCapturesThePictureBeforeAndAfterTheChangeWithoutBlittingIt)
{
    ComposedPicture();
    {
        CElementFade fade(1, root);
        ASSERT_TRUE(fade.HasPicture());
        // Blitting by the root is held off for as long as the fade object lives; the count is back
        // to 0 after the block.
        EXPECT_EQ(root->BlitDisabled(), 1);
        // The area is 60 wide and 50 high from (5, 5), so (15, 15) in the captures is (20, 20) in
        // the root, inside the red, and (2, 2) is (7, 7), outside it.
        ASSERT_EQ(fade.SetArea(CiRect(5, 5, 55, 65)), 0);
        ASSERT_TRUE(fade.IsReady());
        EXPECT_EQ(fade.Before()->TotalArea(), CiRect(0, 0, 50, 60));
        fade.CaptureBefore();
        // The change has to fall between the two captures, and the element must be invalidated for
        // the second one to compose it anew.
        ASSERT_EQ(picture->Show(0), 0);
        ASSERT_EQ(picture->Invalidated_(1), 0);
        fade.CaptureAfter();
        // Composed, not yet on the screen.
        EXPECT_EQ(Shown(20, 20), Rgb(kBackground));
        EXPECT_EQ(Rgb(PixelOf(*fade.Before(), 15, 15)), Rgb(kBackground));
        EXPECT_EQ(Rgb(PixelOf(*fade.After(), 15, 15)), Rgb(kRed));
        EXPECT_EQ(Rgb(PixelOf(*fade.After(), 2, 2)), Rgb(kBackground));
    }
    EXPECT_EQ(root->BlitDisabled(), 0);
}

TEST_F(ElementFadeTest, AZeroSecondFadeStepsOnceAndEndsWithTheAfterPictureWhole)
{
    ComposedPicture();
    const uint32_t parity = CFastFadeTransition::NextParity();
    EXPECT_EQ(FadeInElement(picture, canvas.get(), 0.0f, 0), 0);
    // A single step flips the parity once; an even number of steps would leave it as it was.
    EXPECT_EQ(CFastFadeTransition::NextParity(), parity ^ 1u);
    EXPECT_TRUE(picture->Visible());
    EXPECT_EQ(Shown(20, 20), Rgb(kRed));
    // The last pixel inside the element, followed by the first one outside: the picture is
    // complete and does not spill over.
    EXPECT_EQ(Shown(59, 49), Rgb(kRed));
    EXPECT_EQ(Shown(60, 50), Rgb(kBackground));
    EXPECT_EQ(root->BlitDisabled(), 0);
}

TEST_F(ElementFadeTest, AFadeRunsForItsTimeOnTheClockAndFadesOutAgain)
{
    ComposedPicture();
    const uint32_t start = gNow;
    EXPECT_EQ(FadeInElement(picture, canvas.get(), 0.05f, 1), 0);
    // 0.05 seconds are 50 milliseconds on the steered clock.
    EXPECT_GE(gNow - start, 50u);
    EXPECT_EQ(Shown(30, 30), Rgb(kRed));

    EXPECT_EQ(FadeOutElement(picture, canvas.get(), 0.02f, 0), 0);
    EXPECT_FALSE(picture->Visible());
    EXPECT_EQ(Shown(30, 30), Rgb(kBackground));
}

TEST_F(ElementFadeTest, WithoutAComposedPictureTheElementIsShownAtOnce)
{
    // The root is no blitter (the picture composes in a buffer of its own): there is nothing to fade.
    ASSERT_EQ(picture->EnableBlitter(0), 0);
    canvas->Show(true);
    ASSERT_TRUE(canvas->Repaint(nullptr));
    {
        CElementFade fade(1, root);
        EXPECT_FALSE(fade.HasPicture());
        // Without a picture, setting the area and running the fade both succeed and do nothing.
        EXPECT_EQ(fade.SetArea(CiRect(0, 0, 10, 10)), 0);
        EXPECT_FALSE(fade.IsReady());
        EXPECT_EQ(fade.Run(1.0f), 0);
    }
    const uint32_t start = gNow;
    EXPECT_EQ(FadeInElement(picture, canvas.get(), 1.0f, 0), 0);
    // A real one-second fade would use at least 1000 readings; fewer than 100 shows that none was
    // run.
    EXPECT_LT(gNow - start, 100u);
    EXPECT_TRUE(picture->Visible());
    EXPECT_EQ(Shown(30, 30), Rgb(kRed));
    EXPECT_EQ(root->BlitDisabled(), 0);
}

} // namespace
