// Readings of the millisecond clock in four units (seconds, ticks of 1/60 s, milliseconds,
// microseconds), one saved start value per unit and the time elapsed since. All readings are unsigned
// 32-bit and wrap; the deltas stay right across a wrap of the reading.
#pragma once

#include "framework/foundation/BaseObject.h"

#include <cstdint>

class CTimer : public CBaseObject {
public:
    // Milliseconds from an arbitrary start, wrapping at 32 bits.
    using ClockProc = uint32_t (*)();

    CTimer() = default;
    CTimer(const CTimer&) = default;
    CTimer& operator=(const CTimer&) = default;
    ~CTimer() override = default;

    // Replaces the system clock for every reading (tests steer time with it); null restores it.
    static void SetClock(ClockProc clock);
    // Whether a replacement clock is in place.
    static bool ClockReplaced();

    static uint32_t Seconds();
    // Milliseconds * 3 / 50, the product kept to 32 bits.
    static uint32_t Ticks();
    static uint32_t MilliSeconds();
    // Milliseconds * 1000 kept to 32 bits: wraps about every 71.6 minutes.
    static uint32_t MicroSeconds();
    static float SecondsF();

    void RememberSeconds() { m_seconds = Seconds(); }
    void RememberTicks() { m_ticks = Ticks(); }
    void RememberMilliSeconds() { m_milliSeconds = MilliSeconds(); }
    void RememberMicroSeconds() { m_microSeconds = MicroSeconds(); }
    void RememberSecondsF() { m_microSeconds = MicroSeconds(); }

    uint32_t DeltaSeconds() const;
    uint32_t DeltaTicks() const;
    uint32_t DeltaMilliSeconds() const { return MilliSeconds() - m_milliSeconds; }
    uint32_t DeltaMicroSeconds() const { return MicroSeconds() - m_microSeconds; }
    float DeltaSecondsF() const;

    // Remember the present reading, then sleep until the delta reaches the count: the thread takes
    // no processor time meanwhile. Under a replaced clock the readings go on until the clock, moved
    // by whoever replaced it, reaches the count.
    void DelaySeconds(uint32_t n);
    void DelayTicks(uint32_t n);
    void DelayMilliSeconds(uint32_t n);
    void DelayMicroSeconds(uint32_t n);

    uint32_t SavedSeconds() const { return m_seconds; }
    void SetSavedSeconds(uint32_t v) { m_seconds = v; }
    uint32_t SavedTicks() const { return m_ticks; }
    void SetSavedTicks(uint32_t v) { m_ticks = v; }
    uint32_t SavedMilliSeconds() const { return m_milliSeconds; }
    void SetSavedMilliSeconds(uint32_t v) { m_milliSeconds = v; }
    uint32_t SavedMicroSeconds() const { return m_microSeconds; }
    void SetSavedMicroSeconds(uint32_t v) { m_microSeconds = v; }

private:
    uint32_t m_seconds = 0;
    uint32_t m_ticks = 0;
    uint32_t m_milliSeconds = 0;
    uint32_t m_microSeconds = 0;
};
