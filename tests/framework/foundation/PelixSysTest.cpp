/*
 * Starts and stops the framework and checks the process-wide state this changes: readiness, the
 * shared random stream, the notify switch and the floating-point environment. The second argument
 * of PelixSysInitialize_ ends up in gPelixDontNotify_, and a third argument of 1 keeps the
 * caller's exception traps and flags. This state outlives a case, so TearDown resets it.
 */
#include "framework/foundation/PelixSys.h"
#include "framework/foundation/Diagnostics.h"
#include "framework/foundation/Random.h"
#include "framework/foundation/Timer.h"

#include <cfenv>
#include <cmath>
#if defined(__x86_64__)
#include <xmmintrin.h>
#endif
#include <gtest/gtest.h>

// The test harness starts the framework; each case leaves it started again.
class PelixSys : public testing::Test {
protected:
    void TearDown() override
    {
        static_cast<void>(PelixSysInitialize_(0, 0, 0));
        // Starting seeds the stream from the clock, so the fixed seed has to go in afterwards; in
        // the other order later tests would draw different numbers on each run.
        CRandom::gs = CRndSeed(0u);
    }
};

TEST_F(PelixSys, ReadyOnlyBetweenInitializeAndTerminate)
{
    EXPECT_EQ(PelixSysTerminate_(0), 0);
    EXPECT_EQ(PelixIsReady_(), 0);
    EXPECT_EQ(PelixSysInitialize_(0, 0, 0), 0);
    EXPECT_EQ(PelixIsReady_(), 1);
    EXPECT_EQ(PelixSysTerminate_(0), 0);
    EXPECT_EQ(PelixIsReady_(), 0);
}

TEST_F(PelixSys, SeedsTheSharedStreamWithTheMillisecondClock)
{
    const CRndSeed saved = CRandom::gs;
    CTimer::SetClock([] { return uint32_t(123456); });
    static_cast<void>(PelixSysInitialize_(0, 0, 0));
    CTimer::SetClock(nullptr);
    EXPECT_EQ(CRandom::gs.value, CRndSeed(123456).value);
    EXPECT_EQ(CRandom::gs.offsets, CRndSeed(123456).offsets);
    static_cast<void>(PelixSysTerminate_(0));
    CRandom::gs = saved;
}

TEST_F(PelixSys, StoresTheDontNotifySwitch)
{
    const uint8_t saved = gPelixDontNotify_;
    static_cast<void>(PelixSysInitialize_(0, 1, 0));
    EXPECT_EQ(gPelixDontNotify_, 1);
    static_cast<void>(PelixSysInitialize_(0, 0, 0));
    EXPECT_EQ(gPelixDontNotify_, 0);
    static_cast<void>(PelixSysTerminate_(0));
    gPelixDontNotify_ = saved;
}

TEST_F(PelixSys, MasksFloatingPointExceptionsUnlessAskedToKeepThem)
{
    fenv_t saved;
    std::fegetenv(&saved);
    feenableexcept(FE_DIVBYZERO);
    std::feraiseexcept(FE_INEXACT); // only a flag: inexact is not trapped
    static_cast<void>(PelixSysInitialize_(0, 0, 1));
    EXPECT_EQ(fegetexcept() & FE_DIVBYZERO, FE_DIVBYZERO);
    EXPECT_TRUE(std::fetestexcept(FE_INEXACT));

    static_cast<void>(PelixSysInitialize_(0, 0, 0));
    EXPECT_EQ(fegetexcept(), 0);
    EXPECT_FALSE(std::fetestexcept(FE_ALL_EXCEPT));
    // volatile keeps the compiler from folding the division, so it runs under the new mask; a trap
    // still enabled would raise a signal here instead of yielding infinity.
    volatile double zero = 0.0;
    EXPECT_TRUE(std::isinf(1.0 / zero));
#if defined(__x86_64__)
    EXPECT_EQ(_mm_getcsr() & 0x1F80u, 0x1F80u); // all six masks, denormal operand included
#endif
    static_cast<void>(PelixSysTerminate_(0));
    std::fesetenv(&saved);
}
