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

TEST(PelixSys, ReadyOnlyBetweenInitializeAndTerminate)
{
    EXPECT_EQ(PelixIsReady_(), 0);
    EXPECT_EQ(PelixSysInitialize_(0, 0, 0), 0);
    EXPECT_EQ(PelixIsReady_(), 1);
    EXPECT_EQ(PelixSysTerminate_(0), 0);
    EXPECT_EQ(PelixIsReady_(), 0);
}

TEST(PelixSys, SeedsTheSharedStreamWithTheMillisecondClock)
{
    const CRndSeed saved = CRandom::gs;
    CTimer::SetClock([] { return uint32_t(123456); });
    PelixSysInitialize_(0, 0, 0);
    CTimer::SetClock(nullptr);
    EXPECT_EQ(CRandom::gs.value, CRndSeed(123456).value);
    EXPECT_EQ(CRandom::gs.offsets, CRndSeed(123456).offsets);
    PelixSysTerminate_(0);
    CRandom::gs = saved;
}

TEST(PelixSys, StoresTheDontNotifySwitch)
{
    const uint8_t saved = gPelixDontNotify_;
    PelixSysInitialize_(0, 1, 0);
    EXPECT_EQ(gPelixDontNotify_, 1);
    PelixSysInitialize_(0, 0, 0);
    EXPECT_EQ(gPelixDontNotify_, 0);
    PelixSysTerminate_(0);
    gPelixDontNotify_ = saved;
}

TEST(PelixSys, MasksFloatingPointExceptionsUnlessAskedToKeepThem)
{
    fenv_t saved;
    std::fegetenv(&saved);
    feenableexcept(FE_DIVBYZERO);
    std::feraiseexcept(FE_INEXACT); // only a flag: inexact is not trapped
    PelixSysInitialize_(0, 0, 1);
    EXPECT_EQ(fegetexcept() & FE_DIVBYZERO, FE_DIVBYZERO);
    EXPECT_TRUE(std::fetestexcept(FE_INEXACT));

    PelixSysInitialize_(0, 0, 0);
    EXPECT_EQ(fegetexcept(), 0);
    EXPECT_FALSE(std::fetestexcept(FE_ALL_EXCEPT));
    volatile double zero = 0.0;
    EXPECT_TRUE(std::isinf(1.0 / zero));
#if defined(__x86_64__)
    EXPECT_EQ(_mm_getcsr() & 0x1F80u, 0x1F80u); // all six masks, denormal operand included
#endif
    PelixSysTerminate_(0);
    std::fesetenv(&saved);
}
