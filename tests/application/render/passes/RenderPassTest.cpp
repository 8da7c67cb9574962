/*
 * Tests the render passes from a fresh start through cancellation and resumption to completion,
 * together with the progress reports and the helpers for pixel words, blocks and remaining time.
 * Several tests keep the pixels of an uninterrupted render, reach the end again by another route
 * and demand the same bytes. Between calls m_parm carries the state: m_nRenderState, the resume
 * words, and statistics that add up over a cancelled call and its continuation. The fixture's
 * static poll settings decide where a render is cancelled, and globals collect what the hooks
 * announce.
 */
#include "application/render/passes/RenderPass.h"

#include "application/render/3dRaytraceParm.h"
#include "application/render/RenderStats.h"
#include "framework/foundation/Progress.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImNavigator.h"
#include "tests/application/render/passes/RenderPassFixture.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// One progress announcement, copied into strings of its own so that it stays readable after the
// render has moved on.
struct SProgressText {
    std::string message;
    std::string detail;
};
// The callbacks that fill these carry no state of their own, so the records are global, and a test
// has to clear them before it renders.
std::vector<SProgressText> gTexts;
std::vector<std::pair<bool, int32_t>> gPercents;

int32_t RecordTexts(intptr_t, const CCFEntryParms* parms, CCFEntryData*)
{
    if (parms->Value() == CProgress::kMessage) {
        const CProgress* p = CProgress::Get(uint32_t(CProgress::ActiveLevel()));
        const auto* detail = reinterpret_cast<const char*>(p->UserData0());
        gTexts.push_back({p->Message(), detail != nullptr ? detail : "<none>"});
    }
    return 0;
}

// RenderPercent is a global that holds the current value only, so it has to be copied at each
// announcement.
void RecordPercent(bool antiAliasing)
{
    gPercents.emplace_back(antiAliasing, RenderPercent);
}

// The right and bottom edges are exclusive, which agrees with Width() * Height() as the number of
// pixels in a region.
bool Inside(const CiRect& r, int32_t x, int32_t y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

} // namespace

// The pixel count shows that finer passes do not trace again what coarser ones have done. CiRect
// takes top, left, bottom, right, so the first region has 13 rows of 21 columns and must count
// exactly 273 traces, progressive or not.
TEST_F(RenderPassTest, AFreshRenderTracesEachPixelOfTheRegionOnce)
{
    Scene();
    // Regions off the origin whose sides are no multiple of 16, a single pixel, the whole image.
    const CiRect regions[]
        = {CiRect(3, 5, 16, 26), CiRect(2, 1, 3, 2), CiRect(4, 7, kHeight, kWidth), Whole()};
    for (const CiRect& region : regions) {
        std::vector<uint32_t> first;
        for (const bool progressive : {true, false}) {
            SCOPED_TRACE(
                testing::Message() << testing::PrintToString(region) << " progressive " << progressive);
            Fresh();
            ASSERT_EQ(Render(progressive, region), kErrNone);
            EXPECT_EQ(m_parm.m_stats.m_nPixels, uint32_t(region.Width() * region.Height()));
            EXPECT_EQ(m_parm.m_nRenderState, C3dRaytraceParm::kStateFinished);
            const std::vector<uint32_t> pixels = Pixels();
            for (int32_t y = 0; y < kHeight; ++y)
                for (int32_t x = 0; x < kWidth; ++x) {
                    if (Inside(region, x, y))
                        ASSERT_NE(At(pixels, x, y) & kPixelRendered, 0u) << x << " " << y;
                    else
                        ASSERT_EQ(At(pixels, x, y), kOldPicture) << x << " " << y;
                }
            // The order of the passes does not change a pixel.
            if (first.empty())
                first = pixels;
            else
                EXPECT_EQ(pixels, first);
        }
    }
    // Holds over all the renders above: each announced start has had its end.
    EXPECT_EQ(s_starts, s_ends);
}

TEST_F(RenderPassTest, ARenderInterruptedAtBlockSizeFourResumesWithTheHalfPassFromTheStoredPosition)
{
    Scene();
    // 17 rows of 23 columns, 391 pixels. Block corners 8 apart fall on 3 rows and 3 columns, which
    // makes 9; corners 4 apart fall on 5 rows and 6 columns, which makes 30 with those 9 included.
    const CiRect region(2, 3, 19, 26);
    const uint32_t area = uint32_t(region.Width() * region.Height());
    Fresh();
    ASSERT_EQ(Finish(true, region), kErrNone);
    const std::vector<uint32_t> uninterrupted = Pixels();

    Fresh();
    // Blocks of 16 and 8 trace 9 pixels of this region, blocks of 4 another 21.
    s_watch = &m_parm.m_stats;
    // 20 lies between 9 and 30, so the abort falls inside the pass with blocks of 4.
    s_abortAtPixels = 20;
    ASSERT_EQ(Render(true, region), kErrCancelled);
    // Poll asks the watched record before s_pollsLeft, and the count never drops below 20 again in
    // this test. A watch left in place would therefore cancel every later call, Finish included.
    s_watch = nullptr;
    // While pixel passes remain, the state is the block size of the interrupted pass, and words 1
    // and 2 of m_resume are the column and row reached in it.
    EXPECT_EQ(m_parm.m_nRenderState, 4);
    EXPECT_EQ(m_parm.m_resume[0], 7);
    const uint32_t traced = m_parm.m_stats.m_nPixels;
    EXPECT_EQ(traced, 20u);
    const int32_t column = m_parm.m_resume[1];
    const int32_t row = m_parm.m_resume[2];

    // Not progressive: the first poll comes at the stored position, in a pass of single pixels,
    // and the pixel there is not traced again.
    s_pollsLeft = 0;
    ASSERT_EQ(Render(false, region), kErrCancelled);
    EXPECT_EQ(m_parm.m_nRenderState, 1);
    EXPECT_EQ(m_parm.m_resume[1], column);
    EXPECT_EQ(m_parm.m_resume[2], row);
    EXPECT_EQ(m_parm.m_stats.m_nPixels, traced);

    ASSERT_EQ(Finish(false, region), kErrNone);
    // The total is the area again, so the single-pixel pass skips what the coarse passes traced
    // and still reaches the pixels they left before the stored position.
    EXPECT_EQ(m_parm.m_stats.m_nPixels, area);
    EXPECT_EQ(Pixels(), uninterrupted);
    EXPECT_EQ(s_starts, s_ends);
}

TEST_F(RenderPassTest, ACompletedRenderAnswers26AndChangesNoPixel)
{
    Scene();
    SetAntiAlias(true);
    Fresh();
    ASSERT_EQ(Render(true, Whole()), kErrNone);
    const std::vector<uint32_t> done = Pixels();
    // Compared after each further call, because a render that traced again could leave the same
    // pixels and show only in the counts.
    const CRenderStats stats = m_parm.m_stats;
    for (const bool progressive : {true, false}) {
        EXPECT_EQ(Render(progressive, Whole()), C3dRaytraceParm::kAlreadyFinished);
        EXPECT_EQ(Pixels(), done);
        EXPECT_EQ(m_parm.m_stats, stats);
    }
}

TEST_F(RenderPassTest, AnAbortAfterAnyNumberOfPollsResumesToTheBytesOfAnUninterruptedRender)
{
    Scene();
    SetAntiAlias(true);
    const CiRect region(1, 2, 20, 25);
    const uint32_t area = uint32_t(region.Width() * region.Height());
    Fresh();
    ASSERT_EQ(Render(true, region), kErrNone);
    const std::vector<uint32_t> uninterrupted = Pixels();
    const uint32_t antiAliased = m_parm.m_stats.m_nAntiAliased;
    ASSERT_GT(antiAliased, 0u);
    // Taken before the next render adds to the counter, so this is the number of polls in one
    // complete progressive render with anti-aliasing.
    const int32_t polls = s_polls;

    // Not progressive, the anti-aliasing runs inline in the full pass, against final neighbours.
    Fresh();
    ASSERT_EQ(Render(false, region), kErrNone);
    EXPECT_EQ(Pixels(), uninterrupted);
    EXPECT_EQ(m_parm.m_stats.m_nAntiAliased, antiAliased);

    // From the coarse passes to the anti-aliasing pass; resumed with and without the coarse passes.
    for (const int32_t k : {0, 1, 4, 13, 40, 90, polls / 2, polls - 2}) {
        for (const bool progressive : {true, false}) {
            SCOPED_TRACE(
                testing::Message() << "after " << k << " polls, resumed progressive " << progressive);
            Fresh();
            s_pollsLeft = k;
            ASSERT_EQ(Render(true, region), kErrCancelled);
            // Finish lets no poll cancel. Since the statistics are kept, the pixel count below
            // covers both calls, and a pixel traced in each of them would push it over the area.
            ASSERT_EQ(Finish(progressive, region), kErrNone);
            EXPECT_EQ(m_parm.m_stats.m_nPixels, area);
            EXPECT_EQ(Pixels(), uninterrupted);
        }
    }
    EXPECT_EQ(s_starts, s_ends);
}

// The stored position counts from the region's own corner. This region is 16 columns by 10 rows:
// column 16, just past a row's end, is still accepted and 17 is not, while row 9 is the last and
// 10 is refused. Words 3 and 4 keep the same limits for the anti-aliasing position.
TEST_F(RenderPassTest, AStoredStateNoRenderCanHaveRestartsTheRender)
{
    const CiRect region(2, 3, 12, 19);
    struct Case {
        int32_t state;
        int32_t words[5];
        bool restarts;
    };
    const Case cases[] = {
        {16, {0, 0, 0, 0, 0}, false},
        {4, {7, 16, 9, 0, 0}, false},
        {1, {1, 3, 4, 0, 0}, false},
        {0, {0, 0, 0, 16, 9}, false},
        {-1, {0, 0, 0, 0, 0}, false},
        {3, {0, 0, 0, 0, 0}, true},
        {32, {0, 0, 0, 0, 0}, true},
        {-2, {0, 0, 0, 0, 0}, true},
        {4, {6, 0, 0, 0, 0}, true},
        {4, {7, 17, 0, 0, 0}, true},
        {4, {7, -1, 0, 0, 0}, true},
        {4, {7, 0, 10, 0, 0}, true},
        {0, {0, 0, 0, 17, 0}, true},
        {0, {0, 0, 0, 0, -5}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " " << c.words[0] << " " << c.words[1] << " "
                                        << c.words[2] << " " << c.words[3] << " " << c.words[4]);
        m_parm.m_nRenderState = c.state;
        for (int i = 0; i < 5; ++i)
            m_parm.m_resume[i] = c.words[i];
        EXPECT_EQ(RestartDamagedRenderState(m_parm, region), c.restarts);
        // A state that passes the check is left exactly as it was, so that a good position is not
        // lost.
        EXPECT_EQ(m_parm.m_nRenderState, c.restarts ? C3dRaytraceParm::kStateRestart : c.state);
    }

    // A render that finds such a state traces the whole region afresh.
    Scene();
    // Fresh has to come before the words are set, or it could undo them. Row 1000 is far outside
    // the 10 rows, and the full count of 160 shows that nothing was taken over from the stored
    // position.
    Fresh();
    m_parm.m_nRenderState = 4;
    m_parm.m_resume[0] = 7;
    m_parm.m_resume[2] = 1000;
    ASSERT_EQ(Render(true, region), kErrNone);
    EXPECT_EQ(m_parm.m_stats.m_nPixels, uint32_t(region.Width() * region.Height()));
}

TEST_F(RenderPassTest, PixelsOfASelectedObjectCarryItsId)
{
    Scene();
    C3dObject& sphere = *m_objects[0];
    for (const bool selected : {true, false}) {
        SCOPED_TRACE(selected);
        if (selected)
            sphere.Select();
        else
            sphere.Deselect();
        Fresh();
        ASSERT_EQ(Render(true, Whole()), kErrNone);
        const std::vector<uint32_t> pixels = Pixels();
        // Read after the render, because rendering can give an object its id. An id of 0 would
        // look the same as no selection, hence the check that it is not 0.
        const uint32_t id = selected ? uint32_t(sphere.RenderObject()) << kPixelIdShift : 0;
        if (selected) {
            EXPECT_NE(id, 0u);
        }
        EXPECT_EQ(At(pixels, kWidth / 2 + 1, kHeight / 2) & kPixelIdMask, id);
        // The sky and the floor in the corners are no selected object.
        EXPECT_EQ(At(pixels, 0, 0) & kPixelIdMask, 0u);
        EXPECT_EQ(At(pixels, kWidth - 1, kHeight - 1) & kPixelIdMask, 0u);
    }
}

TEST_F(RenderPassTest, AProgressiveRenderReportsItsProgressAndTheTimeLeft)
{
    Scene();
    SetAntiAlias(true);
    Fresh();
    gTexts.clear();
    gPercents.clear();
    // Replaces the fixture's hooks to add the percent recorder. Poll stays, but with s_pollsLeft
    // at -1 it never cancels.
    InstallRenderHooks({&Poll, &Start, &RecordPercent, &End});
    ASSERT_TRUE(CProgress::InitializeDefaultThread(8, CDynParms(4, 4)));
    ASSERT_TRUE(CProgress::SubscribeToTLCF(1, RecordTexts));
    int32_t result = 0;
    // Starts at -1 so that the 0 expected below can only have come from the progress object.
    intptr_t left = -1;
    {
        CProgress progress(1);
        // Calls RenderPass itself, because the fixture's Render passes no progress object. When it
        // returns, UserData0 must be 0 again and no longer hold the address of a detail text.
        result = RenderPass(true, m_parm, Whole(), Whole(), Whole(), &progress);
        left = progress.UserData0();
    }
    EXPECT_TRUE(CProgress::TerminateDefaultThread());
    ASSERT_EQ(result, kErrNone);
    EXPECT_EQ(left, 0);
    ASSERT_FALSE(gTexts.empty());
    // The first report has a dash where later ones have a time.
    EXPECT_EQ(gTexts[0].message, "20-");
    EXPECT_EQ(gTexts[0].detail, "14-");
    bool timeLeft = false;
    bool antiAliasing = false;
    for (const SProgressText& t : gTexts) {
        // The time left, [d:][h:]mm:ss, with the time taken beside it.
        if (t.message.size() > 2 && t.message.compare(0, 2, "20") == 0 && t.message[2] != '-') {
            timeLeft = true;
            EXPECT_NE(t.message.find(':'), std::string::npos) << t.message;
            EXPECT_EQ(t.detail.compare(0, 2, "14"), 0) << t.detail;
        }
        if (t.message == "Anti-aliasing the picture...") {
            antiAliasing = true;
            EXPECT_EQ(t.detail.compare(0, 2, "12"), 0) << t.detail;
            EXPECT_EQ(t.detail.back(), '%') << t.detail;
        }
    }
    EXPECT_TRUE(timeLeft);
    EXPECT_TRUE(antiAliasing);
    // Each part counts up to 100.
    ASSERT_FALSE(gPercents.empty());
    // The two parts are counted apart, since the percentage starts over for the anti-aliasing.
    // Within a part it must rise strictly, so the same value is not announced twice.
    for (const bool part : {false, true}) {
        int32_t last = -1;
        for (const auto& [aa, percent] : gPercents)
            if (aa == part) {
                EXPECT_GT(percent, last);
                last = percent;
            }
        EXPECT_EQ(last, 100) << part;
    }
}

namespace {

// The one-thread pass's announcements in order: S start, P pixel progress, A anti-aliasing progress,
// E end.
std::string gAnnounced;
// Read by a poll hook that captures nothing and does not check for null, so it must be set before
// that hook is installed.
const CRenderStats* gAntiAliasing = nullptr;

} // namespace

TEST_F(RenderPassTest, TheProgressDoesNotLapseBetweenThePixelsAndTheAntiAliasing)
{
    Scene();
    SetAntiAlias(true);
    Fresh();
    gAnnounced.clear();
    InstallRenderHooks({&Poll, [] { gAnnounced += 'S'; },
        [](bool antiAliasing) { gAnnounced += antiAliasing ? 'A' : 'P'; }, [] { gAnnounced += 'E'; }});
    ASSERT_EQ(Render(true, Whole()), kErrNone);
    // One start, both passes' progress, and the end only after the last of it.
    EXPECT_EQ(gAnnounced.front(), 'S') << gAnnounced;
    EXPECT_EQ(gAnnounced.find('S', 1), std::string::npos) << gAnnounced;
    EXPECT_NE(gAnnounced.find('P'), std::string::npos) << gAnnounced;
    EXPECT_NE(gAnnounced.find('A'), std::string::npos) << gAnnounced;
    // find gives the first E, so this proves both that there is only one and that it comes last:
    // in "SPPAAE" it is at 5 and the size is 6.
    EXPECT_EQ(gAnnounced.find('E'), gAnnounced.size() - 1) << gAnnounced;

    // An interrupted anti-aliasing pass ends the render once; the next render starts afresh.
    Fresh();
    gAnnounced.clear();
    gAntiAliasing = &m_parm.m_stats;
    // m_nAntiAliased stays 0 through the pixel passes, so this poll first answers true once the
    // anti-aliasing has changed a pixel. With no progress hook the record holds starts and ends
    // only.
    InstallRenderHooks({[] { return gAntiAliasing->m_nAntiAliased > 0; }, [] { gAnnounced += 'S'; }, nullptr,
        [] { gAnnounced += 'E'; }});
    EXPECT_EQ(Render(true, Whole()), kErrCancelled);
    EXPECT_GT(m_parm.m_stats.m_nAntiAliased, 0u);
    EXPECT_EQ(gAnnounced, "SE");
    gAnnounced.clear();
    Fresh();
    ASSERT_EQ(Render(true, Whole()), kErrCancelled);
    EXPECT_EQ(gAnnounced, "SE");
}

TEST_F(RenderPassTest, FillBlockFillsOnlyUnrenderedPixelsAndInvertRectUndoesItself)
{
    // One pixel inside the block to be filled is marked as rendered beforehand and has to keep its
    // colour.
    const std::vector<uint32_t> before = [&] {
        CImNavigator nav(m_image.get(), {.changed = true, .write = true});
        *reinterpret_cast<uint32_t*>(nav.AtAbs(kWidth - 2, kHeight - 2)) = kPixelRendered | 0x05112233;
        return Pixels();
    }();
    {
        CImNavigator nav(m_image.get(), {.changed = true, .write = true});
        // Reaches past the image's right and bottom edges; the value's marks are dropped.
        FillBlock(nav, CiRect(kHeight - 3, kWidth - 3, kHeight + 5, kWidth + 5), 0xC7AABBCC);
    }
    const std::vector<uint32_t> filled = Pixels();
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            uint32_t expected = At(before, x, y);
            // 0xC7 in the top byte becomes 0x07: the two highest bits are cleared and the lower
            // ones are stored with the colour.
            if (x >= kWidth - 3 && y >= kHeight - 3 && (expected & kPixelRendered) == 0)
                expected = 0x07AABBCC;
            ASSERT_EQ(At(filled, x, y), expected) << x << " " << y;
        }

    // Row 4 only, from two columns before the image to three beyond it, so the inversion has to be
    // cut off at both sides.
    const CiRect marker(4, -2, 5, kWidth + 3);
    {
        CImNavigator nav(m_image.get(), {.changed = true, .write = true});
        InvertRect(nav, marker);
    }
    const std::vector<uint32_t> inverted = Pixels();
    for (int32_t x = 0; x < kWidth; ++x)
        EXPECT_EQ(At(inverted, x, 4), ~At(filled, x, 4)) << x;
    EXPECT_EQ(At(inverted, 0, 5), At(filled, 0, 5));
    {
        CImNavigator nav(m_image.get(), {.changed = true, .write = true});
        InvertRect(nav, marker);
        // A block without rows and one whose bottom and right lie before its top and left must
        // both fill nothing. The second inversion has restored row 4, so the picture equals filled
        // again.
        FillBlock(nav, CiRect(3, 3, 3, 9), 0x00FFFFFF);
        FillBlock(nav, CiRect(5, 5, 2, 2), 0x00FFFFFF);
    }
    EXPECT_EQ(Pixels(), filled);
}

TEST(RenderPixelWord, ChannelsAreTruncatedBelowTheRenderedMark)
{
    // Channels are scaled by 255 and cut off, not rounded: 0.5 gives 127.5 and so 0x7F, 0.0039
    // gives 0.99 and so 0, 0.004 gives 1.02 and so 1.
    EXPECT_EQ(PixelWord({1.0f, 0.5f, 0.0f}, false, 0, 0), 0x80FF7F00u);
    EXPECT_EQ(PixelWord({0.999f, 0.0039f, 0.004f}, false, 3, 4), 0x80FE0001u);
    // Dithered words carry the same marks.
    EXPECT_EQ(PixelWord({0.3f, 0.6f, 0.9f}, true, 5, 9) & 0xFF000000u, kPixelRendered);
}

// The estimate is seconds * unrendered / traced - seconds, so 100 seconds for 1000 of 2000 pixels
// leave 100. With 4000000000 twice and one traced pixel the product fits 64 unsigned bits but not
// a signed result, so the quotient is capped at INT64_MAX before the subtraction. Zero traced
// pixels give 0 instead of a division by zero.
TEST(RenderRemainingTime, IsSignedAndNeverWraps)
{
    struct Case {
        uint32_t seconds;
        uint32_t unrendered;
        uint32_t traced;
        int64_t remaining;
    };
    const Case cases[] = {
        {100, 2000, 1000, 100},
        {5000, 4000000000u, 1, 5000ll * 4000000000ll - 5000},
        {4000000000u, 4000000000u, 3, int64_t(4000000000ull * 4000000000ull / 3) - 4000000000ll},
        {4000000000u, 4000000000u, 1, INT64_MAX - 4000000000ll},
        // More traced than were left at the start (a restarted count): nothing to show.
        {10, 10, 20, -5},
        {10, 10, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RemainingRenderSeconds(c.seconds, c.unrendered, c.traced), c.remaining)
            << c.seconds << " " << c.unrendered << " " << c.traced;
}
