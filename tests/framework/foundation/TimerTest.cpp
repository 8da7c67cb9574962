#include "framework/foundation/Timer.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

uint32_t gNow = 0;
uint32_t gStep = 0;

uint32_t TestClock()
{
    const uint32_t now = gNow;
    gNow += gStep;
    return now;
}

class TimerClock : public testing::Test {
protected:
    void SetUp() override
    {
        gNow = 0;
        gStep = 0;
        CTimer::SetClock(TestClock);
    }
    void TearDown() override { CTimer::SetClock(nullptr); }
};

} // namespace

TEST_F(TimerClock, ReadingsInEveryUnit)
{
    gNow = 1000;
    EXPECT_EQ(CTimer::Ticks(), 60u);
    EXPECT_EQ(CTimer::Seconds(), 1u);
    EXPECT_EQ(CTimer::MilliSeconds(), 1000u);
    EXPECT_EQ(CTimer::MicroSeconds(), 1000000u);
    EXPECT_FLOAT_EQ(CTimer::SecondsF(), 1.0f);
    gNow = 1017; // 51 / 50: one tick is 16.67 ms
    EXPECT_EQ(CTimer::Ticks(), 61u);
    // The tick product keeps 32 bits: 0x60000000 * 3 = 0x120000000 -> 0x20000000.
    gNow = 0x60000000u;
    EXPECT_EQ(CTimer::Ticks(), 0x20000000u / 50u);
    // Microseconds wrap after about 71.6 minutes.
    gNow = 4294968;
    EXPECT_EQ(CTimer::MicroSeconds(), uint32_t(4294968000ull));
}

TEST_F(TimerClock, MillisecondDeltaAcrossTheWrapIsTheSmallTrueOne)
{
    gNow = 0xFFFFFFF0u;
    CTimer t;
    t.RememberMilliSeconds();
    t.RememberMicroSeconds();
    gNow = 0x10u;
    EXPECT_EQ(t.DeltaMilliSeconds(), 0x20u);
    EXPECT_EQ(t.DeltaMicroSeconds(), 0x20u * 1000u);
}

TEST_F(TimerClock, SecondsAndTicksDeltaAcrossTheirRestart)
{
    // The second reading restarts when the millisecond clock wraps.
    gNow = 0xFFFFFFFFu - 1500u;
    CTimer t;
    t.RememberSeconds();
    gNow = 2500u;
    EXPECT_NEAR(double(t.DeltaSeconds()), 4.0, 1.0); // 4.001 s; readings are whole seconds

    // The tick reading restarts when milliseconds * 3 passes 32 bits.
    gNow = 0x55555555u - 1000u;
    t.RememberTicks();
    gNow = 0x55555555u + 1000u;
    EXPECT_NEAR(double(t.DeltaTicks()), 120.0, 1.0);
}

TEST_F(TimerClock, UnderAReplacedClockADelayEndsWhenTheClockReachesTheCount)
{
    gNow = 500;
    gStep = 7;
    CTimer t;
    t.DelayMilliSeconds(100);
    EXPECT_GE(gNow - t.SavedMilliSeconds(), 100u);
    EXPECT_LT(gNow - t.SavedMilliSeconds(), 100u + 3 * 7u);
}

TEST(Timer, SystemClockRunsForward)
{
    CTimer t;
    t.RememberMilliSeconds();
    const uint32_t d1 = t.DeltaMilliSeconds();
    const uint32_t d2 = t.DeltaMilliSeconds();
    EXPECT_LE(d1, d2);
    EXPECT_LT(d2, 60000u);
}

namespace {

double ThreadCpuMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

struct SDelayCase {
    std::string name;
    std::function<void(CTimer&)> delay;
    // What the delay lasts at least and at most, in milliseconds of the system clock.
    double least;
    double most;
};

} // namespace

// The delays sleep: the waiting thread takes next to no processor time, however long it waits.
TEST(Timer, DelaysOnTheSystemClockSleepInsteadOfSpinning)
{
    // Readings count whole units, so a count of n units lasts between n - 1 and n of them.
    const SDelayCase cases[] = {
        {"60 ms", [](CTimer& t) { t.DelayMilliSeconds(60); }, 60.0, 60.0},
        {"4 ticks", [](CTimer& t) { t.DelayTicks(4); }, 3.0 * 50.0 / 3.0, 4.0 * 50.0 / 3.0 + 1.0},
        {"1 s", [](CTimer& t) { t.DelaySeconds(1); }, 0.0, 1000.0},
        {"30000 us", [](CTimer& t) { t.DelayMicroSeconds(30000); }, 29.0, 30.0},
    };
    for (const SDelayCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTimer t;
        const auto began = std::chrono::steady_clock::now();
        const double cpu = ThreadCpuMilliseconds();
        c.delay(t);
        const double spent = ThreadCpuMilliseconds() - cpu;
        const double lasted
            = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
        EXPECT_GE(lasted, c.least - 1.0);
        // A loaded machine may wake the thread late; the bound only catches a delay that stops short.
        EXPECT_LT(lasted, c.most + 500.0);
        EXPECT_LT(spent, 5.0 + lasted / 20.0) << "processor time taken while waiting " << lasted << " ms";
    }
}
