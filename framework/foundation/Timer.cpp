#include "framework/foundation/Timer.h"

#include "platform/SysClock.h"
#include "platform/WindowSystem.h"

#include <atomic>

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
    while (DeltaSeconds() < n) { }
}

void CTimer::DelayTicks(uint32_t n)
{
    RememberTicks();
    while (DeltaTicks() < n) { }
}

void CTimer::DelayMilliSeconds(uint32_t n)
{
    RememberMilliSeconds();
    while (DeltaMilliSeconds() < n) { }
}

void CTimer::DelayMicroSeconds(uint32_t n)
{
    RememberMicroSeconds();
    while (DeltaMicroSeconds() < n) { }
}
