// The strip's preview movie: recording the working range through the lab, replaying it at the frame
// rate, Shift to record again, input that ends a recording or a play, the play modes, and failures.
#include "application/labs/TimeControls.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/spool/SpoolEnv.h"
#include "platform/ArgbSurface.h"
#include "platform/WindowSystem.h"
#include "tests/application/labs/TestLabFixture.h"

#include <SDL.h>
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kPreviewSize = 8;
// The preview area in the lab's window, over its "lab preview" element.
const CiRect kPreviewArea(12, 300, 12 + kPreviewSize, 300 + kPreviewSize);

// The clock's frame and the scripted clock at each poll of the input while the strip works.
struct SPoll {
    uint32_t frame;
    uint32_t ms;
};
std::vector<SPoll> gPolls;
// After this many changes of the clock's frame a key waits in the lab's queue (0: never).
size_t gInterruptAfter = 0;
size_t gChanges = 0;
px::Window gLabWindow = 0;

uint32_t FrameColour(uint32_t frame)
{
    return 0xFF000000u | (frame * 0x010203u);
}

} // namespace

class MovieTest : public TestLabTest {
protected:
    void SetUp() override
    {
        TestLabTest::SetUp();
        preview.reset(
            new CImage(CImCreation(CApplCore::appl_->SpoolEnv(), kPreviewSize, kPreviewSize), CImParms()));
        ASSERT_TRUE(preview->IsValid());
        Strip().SetNanoPreview(1, kPreviewArea, preview.get());
        Strip().SetMovieValid(false);
        // The lab renders its preview in the colour of the clock's frame.
        lab->actions[CTimeControls::kQueryMovieFrame] = [this] {
            preview->SetIVs(FrameColour(Clock().CurrentFrame()));
            return 0;
        };
        SetRange(1, 2);
        gPolls.clear();
        gInterruptAfter = 0;
        gChanges = 0;
        gLabWindow = lab->DestWindow();
        px::HeadlessSetPollHook([] {
            CDocWindow* window = CurrentDocWindow();
            const uint32_t frame = window->Document().Clock().CurrentFrame();
            if (gPolls.empty() || gPolls.back().frame != frame)
                ++gChanges;
            gPolls.push_back({frame, CTimer::MilliSeconds()});
            if (gInterruptAfter != 0 && gChanges == gInterruptAfter)
                sdltest::PushKey(gLabWindow, SDLK_a, true);
        });
        px::SetMessageAnswerer([this](const std::string&, const std::string& text) { told.push_back(text); });
    }
    void TearDown() override
    {
        px::SetMessageAnswerer(nullptr);
        px::HeadlessSetPollHook(nullptr);
        Strip().SetNanoPreview(0, kPreviewArea);
        preview.reset();
        TestLabTest::TearDown();
    }
    void SetRange(double start, double end)
    {
        Clock().SetRangeSet(true);
        Clock().SetRangeStartTime(start);
        Clock().SetRangeEndTime(end);
        ASSERT_EQ(Strip().UpdateRange(), 0);
    }
    int32_t Play() { return Send(CUIMessage::kCommand, "play"); }
    // The clock's frames while polled, runs of one frame told once.
    static std::vector<uint32_t> Frames()
    {
        std::vector<uint32_t> frames;
        for (const SPoll& p : gPolls)
            if (frames.empty() || frames.back() != p.frame)
                frames.push_back(p.frame);
        return frames;
    }
    // The same from the first range-start frame on (the press may poll before the play starts).
    static std::vector<uint32_t> FromRangeStart()
    {
        std::vector<uint32_t> frames = Frames();
        const auto start = std::find(frames.begin(), frames.end(), 15u);
        return std::vector<uint32_t>(start, frames.end());
    }
    uint32_t PreviewPixel() const
    {
        CArgbSurface* surface = px::WinSurface(lab->DestWindow());
        return surface != nullptr ? surface->Pixel(kPreviewArea.left + 2, kPreviewArea.top + 2) & 0xFFFFFFu
                                  : 0;
    }
    uint32_t Shown() const
    {
        const CiRect all = preview->TotalArea();
        const CImNavigator nav(preview.get(), &all);
        return nav.Row(0)[0].Get();
    }
    void ExpectRangeKept()
    {
        EXPECT_DOUBLE_EQ(Clock().RangeStartTime(), 1);
        EXPECT_DOUBLE_EQ(Clock().RangeEndTime(), 2);
    }

    std::unique_ptr<CImage> preview;
    std::vector<std::string> told;
};

TEST_F(MovieTest, TheFirstPlayRecordsTheRangeAndTheNextOnlyReplaysItAtTheFrameRate)
{
    // Frames 15 to 30 of the range at 15 frames a second.
    EXPECT_EQ(Play(), 0);
    EXPECT_EQ(lab->Count(CTimeControls::kQueryMovieFrame), 16);
    ASSERT_EQ(Strip().Movie().Count(), 16u);
    EXPECT_TRUE(Strip().MovieValid());
    ExpectRangeKept();
    // The replay: every frame from the range start, none rendered again, 66 ms apart.
    lab->Forget();
    gPolls.clear();
    EXPECT_EQ(Play(), 0);
    EXPECT_EQ(lab->Count(CTimeControls::kQueryMovieFrame), 0);
    std::vector<uint32_t> expected;
    for (uint32_t f = 15; f <= 30; ++f)
        expected.push_back(f);
    EXPECT_EQ(FromRangeStart(), expected);
    std::vector<uint32_t> starts;
    for (size_t i = 1; i < gPolls.size(); ++i)
        if (gPolls[i].frame != gPolls[i - 1].frame)
            starts.push_back(gPolls[i].ms);
    for (size_t i = 1; i < starts.size(); ++i) {
        EXPECT_GE(starts[i] - starts[i - 1], 66u) << i;
        EXPECT_LE(starts[i] - starts[i - 1], 70u) << i;
    }
    // The clock stands at the last frame shown, the preview and the window show that frame.
    EXPECT_EQ(Clock().CurrentFrame(), 30u);
    EXPECT_EQ(Shown(), FrameColour(30));
    EXPECT_EQ(PreviewPixel(), FrameColour(30) & 0xFFFFFFu);
    ExpectRangeKept();
    // Shift at the press records anew.
    lab->Forget();
    px::HeadlessSetKeyDown(px::kKeyShift, true);
    EXPECT_EQ(Play(), 0);
    px::HeadlessSetKeyDown(px::kKeyShift, false);
    EXPECT_EQ(lab->Count(CTimeControls::kQueryMovieFrame), 16);
}

TEST_F(MovieTest, InputDuringTheRecordingEndsItWithFrameZeroShownAndNothingPlayed)
{
    lab->actions[CTimeControls::kQueryMovieFrame] = [this] {
        preview->SetIVs(FrameColour(Clock().CurrentFrame()));
        if (lab->Count(CTimeControls::kQueryMovieFrame) == 4)
            sdltest::PushKey(lab->DestWindow(), SDLK_a, true);
        return 0;
    };
    lab->Forget();
    EXPECT_EQ(Play(), 0);
    EXPECT_EQ(lab->Count(CTimeControls::kQueryMovieFrame), 4);
    EXPECT_FALSE(Strip().MovieValid());
    EXPECT_EQ(PreviewPixel(), FrameColour(15) & 0xFFFFFFu);
    // The lab is given the current time with redraw once the movie's images are let go.
    ASSERT_FALSE(lab->times.empty());
    EXPECT_EQ(lab->times.back().redraw, 1);
    ExpectRangeKept();
    // Not valid: the next play records again.
    lab->actions[CTimeControls::kQueryMovieFrame] = [] { return 0; };
    lab->Forget();
    EXPECT_EQ(Play(), 0);
    EXPECT_EQ(lab->Count(CTimeControls::kQueryMovieFrame), 16);
}

TEST_F(MovieTest, LoopAndBackAndForthRunUntilInput)
{
    // After the recording (15 to 30) the play goes on from the range end, where the recording left
    // the clock: a loop starts again from 15, back and forth turns there.
    std::vector<uint32_t> loop;
    std::vector<uint32_t> pendulum;
    for (uint32_t f = 15; f <= 30; ++f)
        loop.push_back(f);
    for (uint32_t f = 29; f >= 15; --f)
        pendulum.push_back(f);
    for (uint32_t f = 16; f <= 30; ++f)
        pendulum.push_back(f);
    loop.push_back(15);
    pendulum.push_back(29);
    for (const auto& [mode, played] : {std::pair {z3dCAnimManager::kPlayWrap, loop},
             std::pair {z3dCAnimManager::kPlayPingPong, pendulum}}) {
        Clock().SetPlayMode(mode);
        Strip().SetMovieValid(false);
        gPolls.clear();
        gChanges = 0;
        gInterruptAfter = 16 + played.size() + 3;
        EXPECT_EQ(Play(), 0);
        const std::vector<uint32_t> frames = FromRangeStart();
        ASSERT_GE(frames.size(), 16 + played.size()) << mode;
        EXPECT_EQ(
            std::vector<uint32_t>(frames.begin() + 16, frames.begin() + 16 + long(played.size())), played)
            << mode;
        EXPECT_EQ(Clock().PlayMode(), mode);
        ExpectRangeKept();
    }
}

TEST_F(MovieTest, AnEmptyAnimationBeepsAndAFrameThatCannotBeKeptEndsTheRecordingAndIsTold)
{
    SetDuration(0);
    ASSERT_EQ(Clock().DurationFrame(), 0u);
    EXPECT_EQ(Strip().PlayNanoMovie(), 0);
    EXPECT_EQ(lab->Count(CTimeControls::kQueryMovieFrame), 0);
    EXPECT_EQ(Strip().Movie().Count(), 0u);

    SetDuration(10);
    SetRange(1, 2);
    Strip().SetNanoPreview(1, kPreviewArea);
    lab->Forget();
    EXPECT_EQ(Strip().PlayNanoMovie(), kErrParam);
    EXPECT_EQ(lab->Count(CTimeControls::kQueryMovieFrame), 1);
    EXPECT_FALSE(Strip().MovieValid());
    EXPECT_EQ(told.size(), 1u);
    ExpectRangeKept();
    // The lab's refusal of a frame ends the recording with its answer, nothing told.
    Strip().SetNanoPreview(1, kPreviewArea, preview.get());
    lab->answers.clear();
    lab->actions.erase(CTimeControls::kQueryMovieFrame);
    lab->answers[CTimeControls::kQueryMovieFrame] = 5;
    EXPECT_EQ(Strip().PlayNanoMovie(), 5);
    EXPECT_FALSE(Strip().MovieValid());
    EXPECT_EQ(told.size(), 1u);
    ExpectRangeKept();
}

TEST_F(MovieTest, PlayingFramesBelowOneFramePerSecondStillPlays)
{
    EXPECT_EQ(Play(), 0);
    ASSERT_EQ(Strip().Movie().Count(), 16u);
    CTimeControls::SPlayParms parms;
    parms.first = 0;
    parms.last = 2;
    parms.fps = 0;
    SetTime(1);
    EXPECT_EQ(Strip().PlayMovieFrames(parms, 1), 0);
    EXPECT_EQ(Clock().CurrentFrame(), 17u);
    ExpectRangeKept();
}
