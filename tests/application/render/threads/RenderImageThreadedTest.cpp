#include "application/render/threads/RenderImageThreaded.h"

#include "application/render/RenderCounters.h"
#include "application/render/passes/RenderView.h"
#include "application/render/threads/RenderPause.h"
#include "framework/foundation/PxThread.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Holder.h"
#include "tests/application/render/threads/ThreadedRenderFixture.h"

#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

struct SRenderResult {
    std::vector<uint32_t> pixels;
    uint32_t traced = 0;
    uint32_t antiAliased = 0;
};

class RenderImageThreaded_ : public ThreadedRenderTest {
protected:
    void SetUp() override
    {
        ThreadedRenderTest::SetUp();
        Scene();
    }
    SRenderResult RenderFresh(bool progressive, const CiRect& region, uint32_t workers)
    {
        Fresh();
        EXPECT_EQ(Render(progressive, region, workers), kErrNone);
        return {Pixels(), m_parm.m_stats.m_nPixels, m_parm.m_stats.m_nAntiAliased};
    }
};

TEST_F(RenderImageThreaded_, EveryWorkerCountGivesTheBytesOfTheMainThreadPass)
{
    const CiRect regions[] = {Whole(), CiRect(3, 2, 20, 27)};
    for (const CiRect& region : regions)
        for (const bool progressive : {true, false}) {
            SCOPED_TRACE(
                testing::Message() << testing::PrintToString(region) << " progressive " << progressive);
            const SRenderResult main = RenderFresh(progressive, region, 0);
            EXPECT_EQ(main.traced, uint32_t(region.Width() * region.Height()));
            EXPECT_GT(main.antiAliased, 0u);
            for (const uint32_t workers : {1u, 2u, 3u, 8u}) {
                SCOPED_TRACE(workers);
                const SRenderResult threaded = RenderFresh(progressive, region, workers);
                EXPECT_EQ(threaded.pixels, main.pixels);
                EXPECT_EQ(threaded.traced, main.traced);
                EXPECT_EQ(threaded.antiAliased, main.antiAliased);
                EXPECT_EQ(m_parm.m_nRenderState, C3dRaytraceParm::kStateFinished);
            }
        }
}

TEST_F(RenderImageThreaded_, TheCountersAddUpAndAgreeOnEveryWorkerCount)
{
    // A point light beside the sun: every light ray is counted once, by its light, traced or answered
    // by the light cache, and the totals do not depend on how the pixels were shared out, but for
    // what the light cache answered (each worker's cache holds the blockers of the samples it traced
    // before), the traces it spared and their terrain walks.
    PointLight(2, 3, 2);
    Build();
    using EKind = CRenderCounters::EKind;
    const auto all = [](const CRenderCounters& c) {
        std::vector<uint64_t> words;
        for (size_t i = 0; i < CRenderCounters::kKinds; ++i)
            if (EKind(i) != EKind::kLight)
                words.insert(words.end(), {c.m_rays[i], c.m_terrainSteps[i], c.m_terrainQuads[i]});
        words.insert(words.end(), std::begin(c.m_lightRays), std::end(c.m_lightRays));
        words.insert(words.end(),
            {c.m_rays[size_t(EKind::kLight)] + c.m_lightCached, c.m_lightFacingAway, c.m_lightOffSurface,
                c.m_lightBlocked + c.m_lightCached});
        return words;
    };
    std::vector<uint64_t> reference;
    for (const uint32_t workers : {0u, 1u, 3u, 8u}) {
        SCOPED_TRACE(workers);
        Fresh();
        m_parm.m_counters.Clear();
        ASSERT_EQ(Render(true, Whole(), workers), kErrNone);
        const CRenderCounters& c = m_parm.m_counters;
        const CRenderStats& stats = m_parm.m_stats;
        // The statistics count the camera's ray trees (camera rays and their children) and the light
        // rays with what goes on from them: every traced ray is in one of the two.
        uint64_t traced = 0;
        for (const uint64_t n : c.m_rays)
            traced += n;
        EXPECT_EQ(traced, uint64_t(stats.m_nPrimaryRays) + stats.m_nShadowRays);
        EXPECT_LT(c.m_rays[size_t(EKind::kCamera)], stats.m_nPrimaryRays);
        uint64_t cast = 0;
        for (const uint64_t n : c.m_lightRays)
            cast += n;
        EXPECT_EQ(cast, c.m_rays[size_t(EKind::kLight)] + c.m_lightCached);
        EXPECT_GT(c.m_lightRays[0], 0u);
        EXPECT_GT(c.m_lightRays[1], 0u);
        for (size_t i = 2; i < CRenderCounters::kLights; ++i)
            EXPECT_EQ(c.m_lightRays[i], 0u);
        // Light rays going on through the see-through ball are shadow rays of the statistics too.
        EXPECT_GE(stats.m_nShadowRays, c.m_rays[size_t(EKind::kLight)]);
        EXPECT_LE(c.m_lightBlocked + c.m_lightCached + c.m_lightFacingAway + c.m_lightOffSurface, cast);
        uint64_t outcomes = 0;
        for (const auto& byLight : c.m_lightOutcomes)
            for (const uint64_t n : byLight)
                outcomes += n;
        EXPECT_EQ(outcomes, c.m_rays[size_t(EKind::kLight)]);
        EXPECT_GT(c.m_rays[size_t(EKind::kReflected)], 0u);
        EXPECT_GT(c.m_terrainSteps[size_t(EKind::kCamera)], 0u);
        EXPECT_GT(c.m_terrainSteps[size_t(EKind::kLight)], 0u);
        EXPECT_GT(c.m_terrainQuads[size_t(EKind::kCamera)], 0u);
        if (workers == 0)
            reference = all(c);
        else
            EXPECT_EQ(all(c), reference);
    }
    // A sum of two records is each word added.
    CRenderCounters twice = m_parm.m_counters;
    twice.Add(m_parm.m_counters);
    std::vector<uint64_t> doubled = reference;
    for (uint64_t& word : doubled)
        word *= 2;
    EXPECT_EQ(all(twice), doubled);
}

TEST_F(RenderImageThreaded_, InterruptedOnEightAndResumedOnThreeEndsWithTheSameBytes)
{
    for (const bool progressive : {true, false}) {
        const SRenderResult uninterrupted = RenderFresh(progressive, Whole(), 0);
        // Stops in the coarse passes, the fine passes and the anti-aliasing.
        for (const int32_t polls : {0, 1, 3, 6, 12}) {
            SCOPED_TRACE(testing::Message() << "progressive " << progressive << " poll " << polls);
            Fresh();
            s_pollsLeft = polls;
            int32_t code = Render(progressive, Whole(), 8);
            s_pollsLeft = -1;
            if (code == kErrCancelled) {
                EXPECT_LE(m_parm.m_stats.m_nPixels, uninterrupted.traced);
                code = Render(progressive, Whole(), 3);
            }
            ASSERT_EQ(code, kErrNone);
            EXPECT_EQ(Pixels(), uninterrupted.pixels);
        }
    }
}

namespace {

// What shows the render: it copies every pixel of the rows it is handed, which no worker may
// still write (ThreadSanitizer sees it otherwise), and checks that it is called on the render's
// calling thread.
class CRowCopy : public CRenderView {
public:
    CRowCopy(int32_t width, int32_t height)
        : pixels(size_t(width) * size_t(height), 0)
        , m_width(width)
        , m_caller(std::this_thread::get_id())
    {
    }
    bool ShowRenderedRows(CImage& image, const CiRect& rows) override
    {
        ++handOvers;
        onCaller = onCaller && std::this_thread::get_id() == m_caller;
        CHolder hold(&image);
        for (int32_t y = rows.top; y < rows.bottom; ++y)
            for (int32_t x = rows.left; x < rows.right; ++x)
                pixels[size_t(y) * size_t(m_width) + size_t(x)]
                    = uint32_t(*image.At(uint32_t(x), uint32_t(y)));
        return true;
    }

    std::vector<uint32_t> pixels;
    uint32_t handOvers = 0;
    bool onCaller = true;

private:
    int32_t m_width;
    std::thread::id m_caller;
};

} // namespace

// The render hands its display the rows as they are finished, on the calling thread, and the rows
// handed over make up the finished picture, whatever the number of workers.
TEST_F(RenderImageThreaded_, TheDisplayIsHandedFinishedRowsOnTheCallingThread)
{
    for (const uint32_t workers : {0u, 3u, 8u}) {
        SCOPED_TRACE(testing::Message() << "workers " << workers);
        Fresh();
        CRowCopy view(kWidth, kHeight);
        m_raster.m_pView = &view;
        EXPECT_EQ(Render(true, Whole(), workers), kErrNone);
        m_raster.m_pView = nullptr;
        EXPECT_TRUE(view.onCaller);
        EXPECT_GT(view.handOvers, 2u);
        EXPECT_EQ(view.pixels, Pixels());
    }
}

TEST_F(RenderImageThreaded_, AStopResumedOnTheMainThreadEndsWithTheSameBytes)
{
    const SRenderResult uninterrupted = RenderFresh(true, Whole(), 0);
    Fresh();
    s_pollsLeft = 2;
    ASSERT_EQ(Render(true, Whole(), 8), kErrCancelled);
    s_pollsLeft = -1;
    ASSERT_EQ(Render(true, Whole(), 0), kErrNone);
    EXPECT_EQ(Pixels(), uninterrupted.pixels);
}

// The pause asked for from another thread while the render runs.
std::atomic<bool> gPaused {false};
std::atomic<bool> gAsked {false};
std::atomic<bool> gStill {true};
const CRenderStats* gStats = nullptr;
std::thread gPauser;

bool StartPauser()
{
    if (gAsked.exchange(true))
        return false;
    gPauser = std::thread([] {
        gPaused = PauseRender();
        if (gPaused) {
            // Nothing is traced while the pause lasts.
            const uint32_t before = gStats->m_nPixels;
            CPxThread::sleep(100);
            gStill = gStats->m_nPixels == before;
            ResumeRender();
        }
    });
    // The request stands before the render goes on, so its next pause point pauses.
    while (!RenderPauseRequested() && !gPaused)
        CPxThread::doEvents();
    return false;
}

TEST_F(RenderImageThreaded_, PauseRenderFromAnotherThreadPausesAndResumeEndsWithTheSameBytes)
{
    for (const uint32_t workers : {8u, 0u}) {
        SCOPED_TRACE(workers);
        const SRenderResult uninterrupted = RenderFresh(true, Whole(), 0);
        Fresh();
        gPaused = false;
        gAsked = false;
        gStill = true;
        gStats = &m_parm.m_stats;
        s_onPoll = &StartPauser;
        SetRenderRunning(true);
        const int32_t code = Render(true, Whole(), workers);
        SetRenderRunning(false);
        s_onPoll = nullptr;
        ASSERT_TRUE(gPauser.joinable());
        gPauser.join();
        ASSERT_EQ(code, kErrNone);
        EXPECT_TRUE(gPaused);
        EXPECT_TRUE(gStill);
        EXPECT_EQ(Pixels(), uninterrupted.pixels);
    }
    // Nothing to pause once no render runs.
    EXPECT_FALSE(PauseRender());
}

// The render's announcements in order: S start, P pixel progress, A anti-aliasing progress, E end.
std::string gTold;

TEST_F(RenderImageThreaded_, TheProgressDoesNotLapseBetweenThePixelsAndTheAntiAliasing)
{
    const SRenderHooks fixture = InstallRenderHooks({&Poll, [] { gTold += 'S'; },
        [](bool antiAliasing) { gTold += antiAliasing ? 'A' : 'P'; }, [] { gTold += 'E'; }});
    gTold.clear();
    Fresh();
    EXPECT_EQ(Render(true, Whole(), 2), kErrNone);
    InstallRenderHooks(fixture);
    ASSERT_FALSE(gTold.empty());
    EXPECT_EQ(gTold.find('S', 1), std::string::npos) << gTold;
    EXPECT_NE(gTold.find('A'), std::string::npos) << gTold;
    EXPECT_GT(gTold.find('E'), gTold.find_last_of("PA")) << gTold;
}

} // namespace
