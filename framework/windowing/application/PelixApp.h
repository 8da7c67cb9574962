// The framework's application over the platform for programs with a main loop of their own: it
// makes the default progress table at construction (the program ends without it) and sleeps while
// the program is in the background, so that an idle copy behind other programs costs little.
#pragma once

#include "framework/foundation/ApplParms.h"
#include "framework/windowing/application/Platform.h"

#include <cstdint>

class CPelixApp : public CPlatform {
public:
    static constexpr uint32_t kBackgroundSleepMs = 10;

    // CPlatform's creation with parms, then the default progress table; IsValid tells whether the
    // platform came up.
    explicit CPelixApp(const CApplParms& parms);
    CPelixApp(const CPelixApp&) = delete;
    CPelixApp& operator=(const CPelixApp&) = delete;
    ~CPelixApp() override;

    // Sleeps the background time when the program is not in front or is minimised, else 1 ms.
    void Process() override;

    uint32_t BackgroundSleep() const { return m_backgroundSleep; }
    void SetBackgroundSleep(uint32_t ms) { m_backgroundSleep = ms; }

protected:
    void FinishingExtras() override { }
    void RunBegin() override { }
    void RunEnd() override { }

private:
    uint32_t m_backgroundSleep = kBackgroundSleepMs;
};
