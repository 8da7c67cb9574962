#include "framework/foundation/PollTimer.h"

#include "platform/SysClock.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

uint32_t gNow = 0;
int32_t gReads = 0;

uint32_t TestClock()
{
    ++gReads;
    return gNow;
}

class PollTimerClock : public testing::Test {
protected:
    void SetUp() override { CTimer::SetClock(TestClock); }
    void TearDown() override { CTimer::SetClock(nullptr); }
};

} // namespace

// A replaced clock is read at every question, and the answer is the tick count's.
TEST_F(PollTimerClock, AnswersWithTheTickCountOfAReplacedClock)
{
    struct SCase {
        uint32_t start;
        uint32_t elapsed;
        uint32_t ticks;
        bool over;
    };
    // 31 ticks begin 517 ms after 0 but 501 ms after 33 (the last millisecond of a tick); the tick
    // reading wraps 600 ms after the last start.
    const SCase cases[] = {{0, 0, 30, false}, {0, 516, 30, false}, {0, 517, 30, true}, {33, 500, 30, false},
        {33, 501, 30, true}, {0, 16, 0, false}, {0, 17, 0, true}, {0, 33, 1, false}, {0, 34, 1, true},
        {4294967000u, 600, 30, true}, {4294967000u, 100, 30, false}};
    for (const SCase& c : cases) {
        gNow = c.start;
        CPollTimer timer;
        timer.Restart();
        gNow = c.start + c.elapsed;
        gReads = 0;
        EXPECT_EQ(timer.Over(c.ticks), c.over) << c.start << " + " << c.elapsed << " over " << c.ticks;
        EXPECT_EQ(gReads, 1);
    }
}

// The bound below which the coarse clock spares the precise reading: within it no start shows more
// than the count, also where the tick reading wraps.
TEST_F(PollTimerClock, NoTimerShowsMoreThanTheCountWithinTheBound)
{
    const uint32_t starts[]
        = {0, 1, 16, 17, 33, 34, 1000, 1431655765u, 4294966000u, 4294967000u, 4294967295u};
    for (const uint32_t count : {0u, 1u, 2u, 3u, 30u}) {
        const uint32_t bound = CPollTimer::MinMilliSeconds(count);
        for (const uint32_t start : starts)
            for (uint32_t elapsed = 0; elapsed < bound; ++elapsed) {
                gNow = start;
                CTimer timer;
                timer.RememberTicks();
                gNow = start + elapsed;
                ASSERT_LE(timer.DeltaTicks(), count) << start << " + " << elapsed;
            }
    }
    EXPECT_EQ(CPollTimer::MinMilliSeconds(30), 483u);
}

// The coarse clock is never ahead of the precise one and behind it by less than its lag.
TEST(PollTimer, CoarseClockTrailsThePreciseOneWithinItsLag)
{
    ASSERT_FALSE(CTimer::ClockReplaced());
    for (int32_t i = 0; i < 1000; ++i) {
        const uint32_t before = SysCoarseMilliseconds();
        const uint32_t precise = SysMilliseconds();
        const uint32_t after = SysCoarseMilliseconds();
        EXPECT_LE(int32_t(before - precise), 0);
        EXPECT_LT(int32_t(precise - after), int32_t(SysCoarseLagMilliseconds()));
    }
    CPollTimer timer;
    timer.Restart();
    EXPECT_FALSE(timer.Over(30)) << "just restarted";
}
