#include "framework/foundation/Timer.h"

#include "platform/SysClock.h"
#include "platform/WindowSystem.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

std::atomic<CTimer::ClockProc> gClock {nullptr};

// Seconds and ticks restart at 0 when the millisecond clock (seconds) or milliseconds * 3 (ticks)
// passes 32 bits, so their readings run over 0 .. period - 1.
constexpr uint32_t kSecondsPeriod = UINT32_MAX / 1000u + 1u;
constexpr uint32_t kTicksPeriod = UINT32_MAX / 50u + 1u;

uint32_t Elapsed(uint32_t now, uint32_t saved, uint32_t period)
{
    return now >= saved ? now - saved : now + (period - saved);
}

// One pause of a delay: the thread sleeps for what is left on the system clock. A replaced clock
// (a test's) moves only as the test says, so no real time is slept there; the thread only gives
// way between two readings.
void Pause(std::chrono::microseconds left)
{
    if (CTimer::ClockReplaced())
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(left);
}

} // namespace

void CTimer::SetClock(ClockProc clock)
{
    gClock.store(clock, std::memory_order_relaxed);
    // Window timers fall due on the same clock.
    px::SetTimerClock(clock);
}

bool CTimer::ClockReplaced()
{
    return gClock.load(std::memory_order_relaxed) != nullptr;
}

uint32_t CTimer::MilliSeconds()
{
    const ClockProc clock = gClock.load(std::memory_order_relaxed);
    return clock ? clock() : SysMilliseconds();
}

uint32_t CTimer::Seconds()
{
    return MilliSeconds() / 1000u;
}

uint32_t CTimer::Ticks()
{
    return (MilliSeconds() * 3u) / 50u;
}

uint32_t CTimer::MicroSeconds()
{
    return MilliSeconds() * 1000u;
}

float CTimer::SecondsF()
{
    return float(double(uint64_t(MicroSeconds())) * 0.000001);
}

uint32_t CTimer::DeltaSeconds() const
{
    return Elapsed(Seconds(), m_seconds, kSecondsPeriod);
}

uint32_t CTimer::DeltaTicks() const
{
    return Elapsed(Ticks(), m_ticks, kTicksPeriod);
}

float CTimer::DeltaSecondsF() const
{
    return float(double(DeltaMicroSeconds()) * 0.000001);
}

void CTimer::DelaySeconds(uint32_t n)
{
    RememberSeconds();
    for (uint32_t passed = DeltaSeconds(); passed < n; passed = DeltaSeconds()) {
        // The reading steps when the millisecond clock passes a whole second, or wraps. The system
        // clock is asked: a replaced one is not slept on, and is read only as it was before.
        const uint32_t now = SysMilliseconds();
        const uint64_t toStep = std::min<uint64_t>(1000u - now % 1000u, uint64_t(UINT32_MAX) - now + 1u);
        Pause(std::chrono::milliseconds(toStep + 1000u * uint64_t(n - passed - 1)));
    }
}

void CTimer::DelayTicks(uint32_t n)
{
    RememberTicks();
    for (uint32_t passed = DeltaTicks(); passed < n; passed = DeltaTicks()) {
        // The reading steps when milliseconds * 3 passes a multiple of 50, or its 32 bits wrap;
        // the ticks after the next are 16 or 17 ms each, so the shorter is slept (on the system
        // clock, as for seconds).
        const uint32_t product = SysMilliseconds() * 3u;
        const uint64_t toStep
            = std::min<uint64_t>((50u - product % 50u + 2u) / 3u, (uint64_t(UINT32_MAX) - product + 3u) / 3u);
        Pause(std::chrono::milliseconds(toStep + 16u * uint64_t(n - passed - 1)));
    }
}

void CTimer::DelayMilliSeconds(uint32_t n)
{
    RememberMilliSeconds();
    for (uint32_t passed = DeltaMilliSeconds(); passed < n; passed = DeltaMilliSeconds())
        Pause(std::chrono::milliseconds(n - passed));
}

void CTimer::DelayMicroSeconds(uint32_t n)
{
    RememberMicroSeconds();
    for (uint32_t passed = DeltaMicroSeconds(); passed < n; passed = DeltaMicroSeconds())
        Pause(std::chrono::microseconds(n - passed));
}
