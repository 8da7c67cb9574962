// The render crew's parallel loop: every position of a phase visited once on any number of workers,
// a stop that leaves exactly the positions before the one returned done, so that the next phase
// goes on from there, and the workers' statistics handed into the set-up's.
#include "application/render/threads/RenderCrew.h"

#include "application/render/passes/TraceSetup.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/application/render/ShadingFixture.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

class RenderCrewTest : public ShadingTest {
protected:
    static constexpr uint32_t kEnd = 3000;

    void SetUp() override
    {
        ShadingTest::SetUp();
        Sun({0.4, 1, -0.3});
        Build();
    }
    void ClearVisits()
    {
        for (auto& visits : m_visits)
            visits.store(0);
    }
    // Counts the visit of each position and one pixel into the worker's statistics.
    CRenderCrew::Visit Counting(std::chrono::microseconds pause = {})
    {
        return [this, pause](CRenderWorker&, CRenderStats& stats, uint32_t i) {
            if (pause.count() != 0)
                std::this_thread::sleep_for(pause);
            m_visits[i].fetch_add(1);
            ++stats.m_nPixels;
        };
    }
    // True when the positions below end were each visited once and none from end on.
    bool VisitedOnceBelow(uint32_t end) const
    {
        for (uint32_t i = 0; i < kEnd; ++i)
            if (m_visits[i].load() != (i < end ? 1u : 0u))
                return false;
        return true;
    }

    std::vector<std::atomic<uint32_t>> m_visits = std::vector<std::atomic<uint32_t>>(kEnd);
};

} // namespace

TEST_F(RenderCrewTest, EveryPositionIsVisitedOnceOnEveryWorkerCount)
{
    const CTraceSetup setup(m_parm);
    ASSERT_EQ(setup.Result(), kErrNone);
    for (const uint32_t workers : {1u, 3u, 8u}) {
        SCOPED_TRACE(workers);
        ClearVisits();
        m_parm.m_stats.Clear();
        {
            CRenderCrew crew(setup, m_parm, workers);
            ASSERT_TRUE(crew.IsValid());
            EXPECT_EQ(crew.Threads(), workers);
            // Two phases, the first of a part that is not a whole number of runs.
            EXPECT_EQ(crew.Run(0, 1001, Counting(), [](uint32_t) { return true; }), 1001u);
            EXPECT_EQ(crew.Run(1001, kEnd, Counting(), [](uint32_t) { return true; }), kEnd);
            EXPECT_EQ(crew.Run(kEnd, kEnd, Counting(), [](uint32_t) { return true; }), kEnd);
            // Handed in only when the crew ends.
            EXPECT_EQ(m_parm.m_stats.m_nPixels, 0u);
        }
        EXPECT_TRUE(VisitedOnceBelow(kEnd));
        EXPECT_EQ(m_parm.m_stats.m_nPixels, kEnd);
    }
}

TEST_F(RenderCrewTest, AStopLeavesExactlyThePositionsBeforeTheOneReturnedDone)
{
    const CTraceSetup setup(m_parm);
    ASSERT_EQ(setup.Result(), kErrNone);
    CRenderCrew crew(setup, m_parm, 8);
    ASSERT_TRUE(crew.IsValid());
    // Every position the watch is told is finished was visited, and the count never goes back.
    uint32_t told = 0;
    bool sound = true;
    const auto watch = [&](uint32_t finished) {
        sound = sound && finished >= told;
        for (uint32_t i = 0; i < finished; ++i)
            sound = sound && m_visits[i].load() == 1;
        told = finished;
        return finished < 200;
    };
    const uint32_t stopped = crew.Run(0, kEnd, Counting(std::chrono::microseconds(200)), watch);
    EXPECT_TRUE(sound);
    EXPECT_GE(stopped, 200u);
    EXPECT_LT(stopped, kEnd);
    EXPECT_TRUE(VisitedOnceBelow(stopped));
    // The next phase goes on from there.
    EXPECT_EQ(crew.Run(stopped, kEnd, Counting(), [](uint32_t) { return true; }), kEnd);
    EXPECT_TRUE(VisitedOnceBelow(kEnd));
}
