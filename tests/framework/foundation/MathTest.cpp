/*
 * Checks CMath's static functions against pinned results, the C++ runtime and exact integer
 * arithmetic. Several tests put similar calls in a local table, whose results are computed while
 * the table is built, and then compare row by row under a SCOPED_TRACE that names the failing
 * case. Random inputs come from generators with fixed seeds, so a failure repeats on the same
 * standard library. Two groups depend on state inside CMath: the sine and cosine fixture calls
 * Initialize before its first test, and the integer root fixture resets the shared cache around
 * each test. Inputs at zero, NaN, infinity and the ends of a range pin what the functions return
 * there, which often differs from the runtime.
 */
#include "framework/foundation/Math.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Comparing patterns instead of values makes a difference in the last bit visible, and would tell
// 0.0 from -0.0, which compare equal as doubles.
uint64_t Bits(double x)
{
    return std::bit_cast<uint64_t>(x);
}

} // namespace

TEST(Math, ConstantsHaveTheirBitPatterns)
{
    // Doubling a floating-point number adds one to its exponent field and leaves the mantissa
    // alone, so the pairs differ in one digit: 0x4009... becomes 0x4019... for double and
    // 0x4049... becomes 0x40C9... for float.
    EXPECT_EQ(Bits(CMath::pi_), 0x400921FB54442D18u);
    EXPECT_EQ(Bits(CMath::_2pi_), 0x401921FB54442D18u);
    EXPECT_EQ(std::bit_cast<uint32_t>(CMath::pir_), 0x40490FDBu);
    EXPECT_EQ(std::bit_cast<uint32_t>(CMath::_2pir_), 0x40C90FDBu);
}

// Logarithm and exponential.

TEST(Math, Log2AndExp2PinnedValues)
{
    struct Case {
        const char* what;
        double got;
        double want;
    };
    // The comparison below is exact, so these rows are part of the contract. Zero, negative
    // numbers, NaN and inputs under the cut-off all give minus infinity from log2_, where the
    // runtime would return NaN for -1 and for NaN. exp2_ already gives 0 at -1022, although
    // 2^-1022 is still a normal double.
    const Case cases[] = {
        {"log2_(1)", CMath::log2_(1.0), 0.0},
        {"log2_(8)", CMath::log2_(8.0), 3.0},
        {"log2_(0.5)", CMath::log2_(0.5), -1.0},
        {"log2_(2^-1000)", CMath::log2_(0x1p-1000), -1000.0},
        {"log2_(0)", CMath::log2_(0.0), -kInf},
        {"log2_(-1)", CMath::log2_(-1.0), -kInf},
        {"log2_(1e-308), below the cut-off", CMath::log2_(1e-308), -kInf},
        {"log2_(NaN)", CMath::log2_(kNaN), -kInf},
        {"log2_(inf)", CMath::log2_(kInf), kInf},
        {"log2_(8.0f)", CMath::log2_(8.0f), 3.0},
        {"log2_(0.0f)", CMath::log2_(0.0f), -kInf},
        {"exp2_(0)", CMath::exp2_(0.0), 1.0},
        {"exp2_(2000)", CMath::exp2_(2000.0), kInf},
        {"exp2_(1e300)", CMath::exp2_(1e300), kInf},
        {"exp2_(-1100)", CMath::exp2_(-1100.0), 0.0},
        {"exp2_(-1022), biased exponent 0", CMath::exp2_(-1022.0), 0.0},
        {"exp2_(-1e300)", CMath::exp2_(-1e300), 0.0},
        {"exp2_(0.0f)", CMath::exp2_(0.0f), 1.0},
        {"exp2_(200.0f)", CMath::exp2_(200.0f), kInf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got, c.want);
    }
    // NaN compares unequal to itself, so this case cannot sit in the table, whose rows are checked
    // with EXPECT_EQ.
    EXPECT_TRUE(std::isnan(CMath::exp2_(kNaN)));
}

TEST(Math, Log2AndExp2MatchTheRuntimeClosely)
{
    std::mt19937_64 rng(7);
    // Exponents within ±1000 stay clear of the cut-offs pinned in the previous test, where the
    // results part from the runtime on purpose.
    std::uniform_real_distribution<double> exponent(-1000.0, 1000.0);
    for (int i = 0; i < 20000; ++i) {
        const double e = exponent(rng);
        const double x = std::exp2(e);
        // The logarithm is about e itself, so the allowed error grows with it: 1e-15 near e = 0
        // and about 1e-12 at e = 1000.
        EXPECT_NEAR(CMath::log2_(x), std::log2(x), 1e-15 * (1.0 + std::fabs(e))) << x;
        // x + 1023 rounds the argument to about 2^-42, so the result is good to about 1e-13 relative.
        EXPECT_NEAR(CMath::exp2_(e) / std::exp2(e), 1.0, 2e-13) << e;
    }
}

TEST(Math, DerivedLogarithmsAndExponentials)
{
    struct Case {
        const char* what;
        double got;
        double want;
        double tolerance;
    };
    // A tolerance of 0.0 demands an exact result. gamma_(4, 2) is 4^(1/2) = 2 and gammai_(2, 3) is
    // 2^3 = 8, so the two take the second argument as an inverse and as a direct exponent. fmod_
    // keeps the sign of the dividend: -7.5 = -3 · 2 - 1.5. Below its cut-off cbrt_ returns 0,
    // though the true root of 1e-200 is about 2e-67.
    const Case cases[] = {
        {"log_(e^3)", CMath::log_(std::exp(3.0)), 3.0, 1e-14},
        {"log_(10.0f)", CMath::log_(10.0f), std::log(10.0), 1e-6},
        {"log10_(1000)", CMath::log10_(1000.0), 3.0, 1e-14},
        {"log10_(100.0f)", CMath::log10_(100.0f), 2.0, 1e-6},
        {"exp_(1)", CMath::exp_(1.0), std::exp(1.0), 1e-12},
        {"exp_(-2.0f)", CMath::exp_(-2.0f), std::exp(-2.0), 1e-7},
        {"cbrt_(27)", CMath::cbrt_(27.0), 3.0, 1e-12},
        {"cbrt_(-8)", CMath::cbrt_(-8.0), -2.0, 1e-12},
        {"cbrt_(1e-200), below the cut-off", CMath::cbrt_(1e-200), 0.0, 0.0},
        {"cbrt_(64.0f)", CMath::cbrt_(64.0f), 4.0, 1e-5},
        {"cbrt_(-1e-20f), below the cut-off", CMath::cbrt_(-1e-20f), 0.0, 0.0},
        {"pow_(2, 10)", CMath::pow_(2.0, 10.0), 1024.0, 0.0},
        {"gamma_(4, 2)", CMath::gamma_(4.0, 2.0), 2.0, 0.0},
        {"gammai_(2, 3)", CMath::gammai_(2.0, 3.0), 8.0, 0.0},
        {"fmod_(7.5, 2)", CMath::fmod_(7.5, 2.0), 1.5, 0.0},
        {"fmod_(-7.5f, 2.0f)", CMath::fmod_(-7.5f, 2.0f), -1.5, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(c.got, c.want, c.tolerance);
    }
}

// Sine and cosine.

class MathSinCos : public ::testing::Test {
protected:
    // Runs once, before the first MathSinCos test, because sincos_ reads tables that Initialize
    // fills. A new test that calls sincos_ belongs in this fixture.
    static void SetUpTestSuite() { ASSERT_TRUE(CMath::Initialize()); }
};

TEST_F(MathSinCos, PinnedTableValues)
{
    // Neither output is expected to be -1, so a call that leaves one of them unwritten fails here.
    float s = -1.0f;
    float c = -1.0f;
    CMath::sincos_(0.0f, s, c);
    EXPECT_EQ(s, 0.0f);
    EXPECT_EQ(c, 1.0f);
    // A tiny angle is its own sine.
    CMath::sincos_(1e-30f, s, c);
    EXPECT_EQ(s, 1e-30f);
    EXPECT_EQ(c, 1.0f);
    // Beyond 2^24 turns the phase is lost.
    CMath::sincos_(1e9f, s, c);
    // 1e9 radians is about 1.6e8 turns. Floats of that size are 16 turns apart, so no fraction of
    // a turn is left, and the result is that of angle 0.
    EXPECT_EQ(s, 0.0f);
    EXPECT_EQ(c, 1.0f);
    // A quarter turn lands exactly on table entries; the float table's offset shows in the cosine.
    CMath::sincos_(1.5707964f, s, c);
    EXPECT_EQ(s, 1.0f);
    // The true cosine of this float is about -4.4e-8. The pinned -4.8e-7 is roughly ten times
    // larger but well inside the 1e-5 that the next test allows the float version.
    EXPECT_FLOAT_EQ(c, -4.768380676995615e-07f);

    double sd = -1.0;
    double cd = -1.0;
    CMath::sincos_(0.0, sd, cd);
    EXPECT_EQ(sd, 0.0);
    EXPECT_EQ(cd, 1.0);
}

TEST_F(MathSinCos, DoubleStaysWithin1e13AndFloatWithin1e5)
{
    // The range covers nearly 16 turns in both directions, so negative angles and the reduction to
    // one turn are exercised too. ASSERT stops at the first bad angle instead of reporting
    // thousands of them.
    for (double a = -100.0; a <= 100.0; a += 0.0123) {
        double s;
        double c;
        CMath::sincos_(a, s, c);
        ASSERT_NEAR(s, std::sin(a), 1e-13) << a;
        ASSERT_NEAR(c, std::cos(a), 1e-13) << a;
        const float af = float(a);
        float sf;
        float cf;
        CMath::sincos_(af, sf, cf);
        // The reference is the sine of the rounded angle af, not of a. Near 100 the rounding to
        // float alone moves the angle by up to about 4e-6, which would use up much of the 1e-5
        // tolerance.
        ASSERT_NEAR(sf, std::sin(double(af)), 1e-5) << af;
        ASSERT_NEAR(cf, std::cos(double(af)), 1e-5) << af;
    }
}

TEST_F(MathSinCos, InitializeAgainRebuildsTheSameValues)
{
    double s1;
    double c1;
    CMath::sincos_(2.5, s1, c1);
    ASSERT_TRUE(CMath::Initialize());
    double s2;
    double c2;
    CMath::sincos_(2.5, s2, c2);
    // Exact equality is intended: a second Initialize must succeed and leave the same table
    // contents, not merely close ones.
    EXPECT_EQ(s1, s2);
    EXPECT_EQ(c1, c2);
}

TEST(Math, HardwareTrigonometryAndSinc)
{
    EXPECT_DOUBLE_EQ(CMath::atan_(1.0), CMath::pi_ / 4);
    EXPECT_FLOAT_EQ(CMath::atan2_(1.0f, -1.0f), 3 * CMath::pir_ / 4);
    EXPECT_DOUBLE_EQ(CMath::asin_(1.0), CMath::pi_ / 2);
    // sinc_(x) is sin(πx)/(πx), so 0.5 gives 1/(π/2) = 2/π and whole numbers give zero up to
    // rounding. A second argument scales the first: 0.25 · 2 is again 0.5.
    EXPECT_DOUBLE_EQ(CMath::sinc_(0.5), 2.0 / CMath::pi_);
    EXPECT_DOUBLE_EQ(CMath::sinc_(0.25, 2.0), CMath::sinc_(0.5));
    EXPECT_NEAR(CMath::sinc_(3.0), 0.0, 1e-15);
    // The limit 1 at zero is not filled in: 0/0 stays NaN, so a caller that can reach zero has to
    // handle it itself.
    EXPECT_TRUE(std::isnan(CMath::sinc_(0.0)));
    EXPECT_TRUE(std::isnan(CMath::sinc_(0.0f, 2.0f)));
}

TEST(Math, PolynomialWavesAndFunctions)
{
    // cosoid_ with a = 1, b = 2, c = 3 is 1 - (3 - 2t)·t² on each unit, negated on odd units.
    EXPECT_EQ(CMath::cosoid_(0.0, 1.0f, 2.0f, 3.0f, 1.0f), 1.0);
    // At t = 0.5 the curve is 1 - (3 - 1) · 0.25 = 0.5. The argument 1.5 has the same t on unit 1,
    // and -0.5 has it on unit -1. Both units are odd, so both results are -0.5.
    EXPECT_EQ(CMath::cosoid_(0.5, 1.0f, 2.0f, 3.0f, 1.0f), 0.5);
    EXPECT_EQ(CMath::cosoid_(1.5, 1.0f, 2.0f, 3.0f, 1.0f), -0.5);
    EXPECT_EQ(CMath::cosoid_(-0.5, 1.0f, 2.0f, 3.0f, 1.0f), -0.5);
    // sinoid_ shifts by a: u = -0.5 lies on unit -1 at t = 0.5.
    EXPECT_EQ(CMath::sinoid_(0.0, 0.5f, 2.0f, 3.0f, 1.0f), -0.5);
    // Here u = 1 - 0.5 = 0.5 lies on unit 0, which is even, so the value keeps its sign.
    EXPECT_EQ(CMath::sinoid_(1.0, 0.5f, 2.0f, 3.0f, 1.0f), 0.5);

    // With zero coefficients atanoid_ is the identity up to lim and c5 - lim/|x| beyond, odd.
    EXPECT_EQ(CMath::atanoid_(0.5, 0, 0, 0, 0, 2.0, 1.0f), 0.5);
    // Past lim = 1 the result is c5 - lim/|x| = 2 - 1/2 = 1.5, and the sign of x is put back
    // afterwards, as the next line shows.
    EXPECT_EQ(CMath::atanoid_(2.0, 0, 0, 0, 0, 2.0, 1.0f), 1.5);
    EXPECT_EQ(CMath::atanoid_(-2.0, 0, 0, 0, 0, 2.0, 1.0f), -1.5);

    // With the cubic m - 1, logoid2_ is n + m - 1 for x = m·2^n.
    EXPECT_EQ(CMath::logoid2_(8.0, 0, 0, 1, -1), 3.0);
    // 3 is 1.5 · 2^1, so n + m - 1 = 1 + 1.5 - 1 = 1.5. The last argument of logoid_ and logoid10_
    // multiplies that, giving 3.0 with a factor of 2.
    EXPECT_EQ(CMath::logoid2_(3.0, 0, 0, 1, -1), 1.5);
    EXPECT_EQ(CMath::logoid_(3.0, 0, 0, 1, -1, 2.0), 3.0);
    EXPECT_EQ(CMath::logoid10_(3.0, 0, 0, 1, -1, 2.0), 3.0);
    // Zero and NaN both come out as 0 here, unlike log2_, which returns minus infinity for them.
    EXPECT_EQ(CMath::logoid_(0.0, 0, 0, 1, -1, 2.0), 0.0);
    EXPECT_EQ(CMath::logoid_(kNaN, 0, 0, 1, -1, 2.0), 0.0);
}

// Roots.

TEST(Math, RootsAndReciprocals)
{
    EXPECT_EQ(CMath::sqrt_(2.0), std::sqrt(2.0));
    EXPECT_EQ(CMath::sqrt_(2.0f), std::sqrt(2.0f));
    EXPECT_EQ(CMath::sqrtinv_(4.0), 0.5);
    EXPECT_EQ(CMath::sqrtinv_(4.0f), 0.5f);
    // The sides are chosen so that the sums are perfect squares, 9 + 16 = 25 and 4 + 9 + 36 = 49,
    // and the roots can be compared exactly. 1/7 has no exact binary form, so that case allows a
    // few units in the last place.
    EXPECT_EQ(CMath::hypot_(3.0, 4.0), 5.0);
    EXPECT_EQ(CMath::hypot_(3.0f, 4.0f), 5.0f);
    EXPECT_EQ(CMath::hypot_(2.0, 3.0, 6.0), 7.0);
    EXPECT_EQ(CMath::hypot_(2.0f, 3.0f, 6.0f), 7.0f);
    EXPECT_EQ(CMath::hypotinv_(3.0, 4.0), 0.2);
    EXPECT_FLOAT_EQ(CMath::hypotinv_(2.0f, 3.0f, 6.0f), 1.0f / 7.0f);

    double x = 3.0;
    double y = 4.0;
    // normalize_ overwrites its arguments with the unit vector, so the inputs need to be variables
    // and are gone afterwards.
    CMath::normalize_(x, y);
    EXPECT_DOUBLE_EQ(x, 0.6);
    EXPECT_DOUBLE_EQ(y, 0.8);
    float fx = 2.0f;
    float fy = 3.0f;
    float fz = 6.0f;
    CMath::normalize_(fx, fy, fz);
    EXPECT_FLOAT_EQ(fx, 2.0f / 7.0f);
    EXPECT_FLOAT_EQ(fy, 3.0f / 7.0f);
    EXPECT_FLOAT_EQ(fz, 6.0f / 7.0f);
}

TEST(Math, TwoArgumentRootIsTheRatioOfRoots)
{
    std::mt19937 rng(3);
    // Drawing the exponent spreads the values evenly over the magnitudes from 2^-30 to 2^30. The
    // product a · b then stays above 2^-60, far from the tiny products tested after the loop,
    // which are allowed a much larger error.
    std::uniform_real_distribution<double> e(-30.0, 30.0);
    for (int i = 0; i < 2000; ++i) {
        const double a = std::exp2(e(rng));
        const double b = std::exp2(e(rng));
        EXPECT_NEAR(CMath::sqrt_(a, b) / std::sqrt(a / b), 1.0, 1e-15) << a << " " << b;
        const float af = float(a);
        const float bf = float(b);
        EXPECT_NEAR(CMath::sqrt_(af, bf) / std::sqrt(double(af) / bf), 1.0, 1e-6) << af << " " << bf;
    }
    // A zero or negative numerator gives 0, where std::sqrt of a negative ratio would give NaN.
    EXPECT_EQ(CMath::sqrt_(0.0, 1.0), 0.0);
    EXPECT_EQ(CMath::sqrt_(-1.0, 1.0), 0.0);
    EXPECT_EQ(CMath::sqrt_(0.0f, 1.0f), 0.0f);
    EXPECT_EQ(CMath::sqrt_(-1.0f, 1.0f), 0.0f);
    // A tiny product keeps only the bit estimate, a few percent off.
    EXPECT_NEAR(CMath::sqrt_(1e-20f, 1e-20f), 1.0f, 0.05f);
    // The product is 1e-320, below the smallest normal double, just as 1e-40 is below the smallest
    // normal float in the case before.
    EXPECT_NEAR(CMath::sqrt_(1e-160, 1e-160), 1.0, 0.05);
}

TEST(Math, ArrayOperationsMatchTheExactOnesForEveryLength)
{
    // Length 0 matters because data() of an empty vector may be null, so the functions must not
    // touch the array then. The other lengths catch elements skipped or handled twice at the end
    // of an array.
    for (uint32_t n = 0; n <= 8; ++n) {
        SCOPED_TRACE(n);
        std::vector<double> inv;
        for (uint32_t i = 0; i < n; ++i)
            inv.push_back(0.37 + 13.5 * i);
        std::vector<double> root = inv;
        std::vector<double> rootinv = inv;
        // The three functions work in place, so the copies have to be taken before the first call;
        // original is the reference for all the checks.
        const std::vector<double> original = inv;
        CMath::invertarray_(inv.data(), n);
        CMath::sqrtarray_(root.data(), n);
        CMath::sqrtinvarray_(rootinv.data(), n);
        for (uint32_t i = 0; i < n; ++i) {
            EXPECT_NEAR(inv[i] * original[i], 1.0, 1e-14);
            EXPECT_NEAR(root[i] / std::sqrt(original[i]), 1.0, 1e-15);
            EXPECT_NEAR(rootinv[i] * std::sqrt(original[i]), 1.0, 1e-15);
        }
    }
}

// Integer square root. The incremental cache is shared, so each test starts from its reset state.

class MathIsqrt : public ::testing::Test {
protected:
    void SetUp() override { CMath::isqrtreset_(); }
    void TearDown() override { CMath::isqrtreset_(); }
};

TEST_F(MathIsqrt, DirectGivesTheFloorOfTheRoot)
{
    // Each pair is a number and the floor of its root. The large ones sit on edges: 2^30 - 1 and
    // 2^30 give 32767 and 32768, and 4294836225 is 65535², the largest square that fits in 32
    // bits. The second argument of isqrt_ chooses the direct way with 0 and the incremental one
    // with 1.
    const uint32_t cases[][2] = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {15, 3}, {16, 4}, {99, 9}, {100, 10},
        {0x3FFFFFFF, 32767}, {0x40000000, 32768}, {4294836225u, 65535}, {0xFFFFFFFFu, 65535}};
    for (const auto& c : cases)
        EXPECT_EQ(CMath::isqrt_(c[0], 0), c[1]) << c[0];
    std::mt19937 rng(11);
    for (int i = 0; i < 100000; ++i) {
        const uint32_t n = rng();
        const uint32_t r = CMath::isqrt_(n, 0);
        // r is the floor of the root exactly when r² ≤ n < (r + 1)². The products need 64 bits:
        // for r = 65535 the upper bound is 2^32, which would wrap to 0 in 32 bits.
        ASSERT_LE(uint64_t(r) * r, n);
        ASSERT_GT(uint64_t(r + 1) * (r + 1), n);
    }
}

TEST_F(MathIsqrt, IncrementalFollowsItsCache)
{
    // The order is part of the test, since each call starts from the cache the previous one left:
    // stepping onto a square (100), staying below the next (120), reaching it (121), then dropping
    // three roots at once (80).
    const uint32_t sequence[][2] = {{99, 9}, {100, 10}, {120, 10}, {121, 11}, {80, 8}};
    for (const auto& c : sequence)
        EXPECT_EQ(CMath::isqrt_(c[0], 1), c[1]) << c[0];
}

TEST_F(MathIsqrt, IncrementalWalksAgreeWithDirect)
{
    // Up, then down, through every value: each step stays within the cached window.
    for (uint32_t n = 0; n < 70000; ++n)
        ASSERT_EQ(CMath::isqrt_(n, 1), CMath::isqrt_(n, 0)) << n;
    // The condition compares before it decrements, so the body sees 69999 down to 0. A test for n
    // >= 0 would never end with an unsigned counter.
    for (uint32_t n = 70000; n-- > 0;)
        ASSERT_EQ(CMath::isqrt_(n, 1), CMath::isqrt_(n, 0)) << n;
}

TEST_F(MathIsqrt, IncrementalAtTheTopRootDoesNotWrap)
{
    // With a root of 65535 the next square is 2^32, which does not fit in 32 bits. An upper bound
    // that wrapped to 0 would make the cached window empty. The small values afterwards show that
    // the cache still works after the drop from the top.
    EXPECT_EQ(CMath::isqrt_(0xFFFFFFFFu, 1), 65535u);
    EXPECT_EQ(CMath::isqrt_(4294836225u, 1), 65535u);
    EXPECT_EQ(CMath::isqrt_(5, 1), 2u);
    EXPECT_EQ(CMath::isqrt_(0, 1), 0u);
    EXPECT_EQ(CMath::isqrt_(1, 1), 1u);
}

// Shaping.

TEST(Math, StepPulseAndSmoothstep)
{
    struct Case {
        const char* what;
        float got;
        float want;
    };
    // Edges belong to the upper side: step_ switches on the edge itself, and pulse_ covers 0.2 up
    // to but not including 0.6, its 2 being 3 - 1. bstep_ clamps (x - 2)/(6 - 2) to the last two
    // arguments, so 3 gives 0.25, or 0.5 when that is the lower bound, and 7 gives 1 instead of
    // 1.25. smoothstep_ at t = 0.25 is t²(3 - 2t) = 0.0625 · 2.5 = 0.15625.
    const Case cases[] = {
        {"step_ below the edge", CMath::step_(0.4f, 0.5f, -1.0f, 2.0f), -1.0f},
        {"step_ on the edge", CMath::step_(0.5f, 0.5f, -1.0f, 2.0f), 2.0f},
        {"pulse_ before", CMath::pulse_(0.1f, 0.2f, 0.6f, 1.0f, 3.0f), 0.0f},
        {"pulse_ inside", CMath::pulse_(0.2f, 0.2f, 0.6f, 1.0f, 3.0f), 2.0f},
        {"pulse_ after", CMath::pulse_(0.6f, 0.2f, 0.6f, 1.0f, 3.0f), 0.0f},
        {"bstep_ inside", CMath::bstep_(3.0f, 2.0f, 6.0f, 0.0f, 1.0f), 0.25f},
        {"bstep_ below lo", CMath::bstep_(3.0f, 2.0f, 6.0f, 0.5f, 1.0f), 0.5f},
        {"bstep_ above hi", CMath::bstep_(7.0f, 2.0f, 6.0f, 0.0f, 1.0f), 1.0f},
        {"smoothstep_ below", CMath::smoothstep_(-1.0f, 0.0f, 2.0f), 0.0f},
        {"smoothstep_ at e1", CMath::smoothstep_(2.0f, 0.0f, 2.0f), 1.0f},
        {"smoothstep_ middle", CMath::smoothstep_(1.0f, 0.0f, 2.0f), 0.5f},
        {"smoothstep_ quarter", CMath::smoothstep_(0.5f, 0.0f, 2.0f), 0.15625f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got, c.want);
    }
}

TEST(Math, BiasAndGainCurves)
{
    // bias_(0.5, b) is b; gain_(0.5, g) is 0.5; b = g = 0.5 leaves x (nearly) alone.
    for (double b : {0.1, 0.3, 0.5, 0.8}) {
        EXPECT_NEAR(CMath::bias_(0.5, b), b, 1e-14) << b;
        EXPECT_NEAR(CMath::gain_(0.5, b), 0.5, 1e-14) << b;
    }
    for (double x : {0.1, 0.25, 0.7, 0.9}) {
        EXPECT_NEAR(CMath::bias_(x, 0.5), x, 1e-14) << x;
        EXPECT_NEAR(CMath::gain_(x, 0.5), x, 1e-14) << x;
    }
    // A gain above one half steepens the middle.
    EXPECT_LT(CMath::gain_(0.25, 0.8), 0.25);
    EXPECT_GT(CMath::gain_(0.75, 0.8), 0.75);
}

TEST(Math, SplineThroughKnots)
{
    // Catmull-Rom reproduces a straight line: knots 0..4 give 1 + 2x over the inner spans.
    const std::vector<double> line = {0.0, 1.0, 2.0, 3.0, 4.0};
    for (double x : {0.0, 0.1, 0.25, 0.5, 0.75, 0.9})
        EXPECT_NEAR(CMath::spline_(x, line.data(), 5), 1.0 + 2.0 * x, 1e-15) << x;
    // Arguments outside 0..1 are pulled to the nearer end, and NaN to the lower one. The ends are
    // the second and the second last knot, here 1 and 3; the outermost knots only shape the curve.
    EXPECT_EQ(CMath::spline_(-3.0, line.data(), 5), 1.0);
    EXPECT_EQ(CMath::spline_(kNaN, line.data(), 5), 1.0);
    EXPECT_EQ(CMath::spline_(7.0, line.data(), 5), 3.0);

    // The curve passes through the inner knots; x = 1 must not read past the heap array.
    auto* knots = new double[6] {5.0, -1.0, 4.0, 2.0, 8.0, 3.0};
    EXPECT_EQ(CMath::spline_(0.0, knots, 6), -1.0);
    // Six knots leave three spans between the inner knots -1, 4, 2 and 8, so x = 1/3 is the start
    // of the second span and hits the 4.
    EXPECT_EQ(CMath::spline_(1.0 / 3.0, knots, 6), 4.0);
    EXPECT_EQ(CMath::spline_(1.0, knots, 6), 8.0);
    // Three knots have no inner span to interpolate, and the result is 0 whatever the knots hold.
    EXPECT_EQ(CMath::spline_(0.5, knots, 3), 0.0);
    delete[] knots;
}

// Geometry.

TEST(Math, SolveQuadratic)
{
    struct Case {
        double a, b, c;
        bool solvable;
        double r0, r1;
    };
    // Solvable means two distinct real roots, delivered in ascending order even for a negative a.
    // A double root (t² + 2t + 1), complex roots, a = 0 and NaN are all refused. The 1e-300 row
    // has a discriminant of only 4e-300 and must still count as positive, so a fixed epsilon there
    // would break it.
    const Case cases[] = {
        {1, -3, 2, true, 1, 2},
        {2, 0, -8, true, -2, 2},
        {-1, 3, -2, true, 1, 2},
        {1, 0, -1e-300, true, -1e-150, 1e-150},
        {1, 5, 0, true, -5, 0},
        {1, 2, 1, false, 0, 0},
        {1, 0, 1, false, 0, 0},
        {0, 2, 1, false, 0, 0},
        {kNaN, 1, 1, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << "t² + " << c.b << "t + " << c.c);
        // The 99s show that a refused equation leaves both outputs as they were.
        double r0 = 99.0;
        double r1 = 99.0;
        ASSERT_EQ(CMath::solvequad_(c.a, c.b, c.c, r0, r1), c.solvable);
        if (c.solvable) {
            EXPECT_DOUBLE_EQ(r0, c.r0);
            EXPECT_DOUBLE_EQ(r1, c.r1);
        } else {
            EXPECT_EQ(r0, 99.0);
            EXPECT_EQ(r1, 99.0);
        }
    }
}

TEST(Math, ReflectAndRefract)
{
    // d is a unit vector falling at 45 degrees, so d·n = -h, and the reflection d - 2(d·n)n turns
    // y from -h into -h + 2h = h while x stays.
    const double h = std::sqrt(0.5);
    const C3lVector n {0.0, 1.0, 0.0};
    C3lVector d {h, -h, 0.0};
    C3lVector out;
    CMath::reflectray_(&d, &n, &out);
    EXPECT_DOUBLE_EQ(out.x, h);
    EXPECT_DOUBLE_EQ(out.y, h);
    EXPECT_EQ(out.z, 0.0);
    // The output may be the input.
    CMath::reflectray_(&d, &n, &d);
    EXPECT_DOUBLE_EQ(d.y, h);

    // Normal incidence into glass: reflectance ((η - 1)/(η + 1))² and the ray goes straight on.
    const C3lVector down {0.0, -1.0, 0.0};
    C3lVector refl;
    C3lVector refr;
    // With η = 1.5 the formula gives (0.5/2.5)² = 0.04.
    EXPECT_NEAR(CMath::refractray_(&down, &n, 1.5, &refl, &refr), 0.04, 1e-7);
    EXPECT_DOUBLE_EQ(refl.y, 1.0);
    EXPECT_DOUBLE_EQ(refr.x, 0.0);
    EXPECT_DOUBLE_EQ(refr.y, -1.0);

    // Total reflection leaves the refracted ray alone.
    const C3lVector slant {std::sqrt(0.75), -0.5, 0.0};
    // Normal incidence has just written refr, so it is filled with a value no unit vector can
    // hold. Finding the 7s again proves that the call did not write to it. With η = 0.5 the
    // refracted sine would be 0.866/0.5, about 1.73, which no angle has.
    refr.Set(7.0, 7.0, 7.0);
    EXPECT_EQ(CMath::refractray_(&slant, &n, 0.5, &refl, &refr), 1.0);
    double x, y, z;
    refr.Get(x, y, z);
    EXPECT_EQ(x, 7.0);
    EXPECT_EQ(y, 7.0);
    EXPECT_EQ(z, 7.0);
    EXPECT_DOUBLE_EQ(refl.y, 0.5);

    // Grazing with a large ratio: a reflectance, but no real refracted direction to write.
    const C3lVector graze {std::sqrt(0.99), -0.1, 0.0};
    const double r = CMath::refractray_(&graze, &n, 2.0, &refl, &refr);
    EXPECT_GT(r, 0.0);
    EXPECT_LT(r, 1.0);
    // refr still holds the 7 from above. A reflectance below 1 therefore does not prove that a
    // refracted direction was written.
    EXPECT_EQ(refr.x, 7.0);
}

TEST(Math, RayAgainstBoundingSphere)
{
    struct Case {
        const char* what;
        double o[3];
        double d[3];
        double r2;
        bool hit;
    };
    // The sphere is centred at the origin and r2 is its squared radius. The ray that passes at
    // distance 2 misses for r2 = 1 and hits for r2 = 5, because 4 lies between them. A ray that
    // starts outside and points away misses even though its line runs through the centre.
    const Case cases[] = {
        {"starts inside", {0.2, 0.1, 0.0}, {1, 0, 0}, 1.0, true},
        {"towards the centre", {0, 0, 5}, {0, 0, -1}, 1.0, true},
        {"away from the centre", {0, 0, 5}, {0, 0, 1}, 1.0, false},
        {"passes beside", {2, 0, 5}, {0, 0, -1}, 1.0, false},
        {"grazes a larger sphere", {2, 0, 5}, {0, 0, -1}, 5.0, true},
        {"towards along x", {-4, 0.5, 0}, {1, 0, 0}, 1.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CMath::xsectunitsphere_(c.o[0], c.o[1], c.o[2], c.d[0], c.d[1], c.d[2], c.r2), c.hit);
    }
    // Inside the sphere of radius √3 but outside the cube, pointing away: still a hit.
    EXPECT_TRUE(CMath::xsectunitcube_(1.5, 0.5, 0.0, 1.0, 0.0, 0.0));
    // The cube is tested through its bounding sphere with r² = 3. Starting at (1.5, 0.5, 0) means
    // 2.5 < 3, hence the hit above; starting at 3 means 9 > 3, and then the direction decides. A
    // false result rules the cube out, while a true one may still miss it.
    EXPECT_FALSE(CMath::xsectunitcube_(3.0, 0.0, 0.0, 1.0, 0.0, 0.0));
    EXPECT_TRUE(CMath::xsectunitcube_(3.0, 0.0, 0.0, -1.0, 0.0, 0.0));
}

// Integer and bit helpers.

TEST(Math, RotationsCountsAndHighWords)
{
    EXPECT_EQ(CMath::rotl1_(0x80000001u), 3u);
    EXPECT_EQ(CMath::rotr1_(3u), 0x80000001u);
    EXPECT_EQ(CMath::rotl16_(0x12345678u), 0x56781234u);
    EXPECT_EQ(CMath::rotr8_(0x12345678u), 0x78123456u);
    // The count is taken modulo 32, so 36 acts as 4 and 32 leaves the word unchanged. A plain C++
    // shift by 32 would be undefined.
    EXPECT_EQ(CMath::rotl_(0x12345678u, 36), CMath::rotl4_(0x12345678u));
    EXPECT_EQ(CMath::rotr_(0x12345678u, 32), 0x12345678u);
    EXPECT_EQ(CMath::cntlzw_(0), 32u);
    EXPECT_EQ(CMath::cntlzw_(1), 31u);
    // left1_ gives the position of the highest set bit counted from 1, that is 32 minus the
    // leading zeros: 1024 is 2^10 and gives 11, and zero gives 0.
    EXPECT_EQ(CMath::left1_(0), 0u);
    EXPECT_EQ(CMath::left1_(0x80000000u), 32u);
    EXPECT_EQ(CMath::left1_(1024), 11u);
    EXPECT_EQ(CMath::mulhw_(-1, 1), -1);
    // The product is 2^33, whose high word is 2. In the unsigned case below, (2^32 - 1)² = 2^64 -
    // 2^33 + 1 has the high word 0xFFFFFFFE.
    EXPECT_EQ(CMath::mulhw_(0x40000000, 8), 2);
    EXPECT_EQ(CMath::mulhwu_(0xFFFFFFFFu, 0xFFFFFFFFu), 0xFFFFFFFEu);
}

TEST(Math, DivisionPatterns)
{
    // The signed forms do not truncate as the / operator does. div3_ takes the floor of (x - 1)/3
    // for negative x, so -3 gives -2, while div5_ and div9_ round up, so 1/5 gives 1 and -4/5
    // gives 0. The unsigned forms agree with plain division in the ranges checked below.
    EXPECT_EQ(CMath::div3_(int32_t(-3)), -2);
    EXPECT_EQ(CMath::div3_(int32_t(-1)), -1);
    EXPECT_EQ(CMath::div3_(int32_t(7)), 2);
    EXPECT_EQ(CMath::div3_(0xFFFFFFFFu), 0x55555555u);
    EXPECT_EQ(CMath::div5_(int32_t(1)), 1);
    EXPECT_EQ(CMath::div5_(int32_t(-4)), 0);
    EXPECT_EQ(CMath::div9_(int32_t(-9)), -1);
    // Every input of the exact ranges; the first mismatch is reported.
    uint32_t badUnsigned = 0xFFFFFFFFu;
    for (uint32_t x = 0; x < (1u << 24) && badUnsigned == 0xFFFFFFFFu; ++x) {
        if (CMath::div5_(x) != x / 5 || CMath::div9_(x) != x / 9)
            badUnsigned = x;
    }
    EXPECT_EQ(badUnsigned, 0xFFFFFFFFu);
    std::mt19937 rng(5);
    for (int i = 0; i < 100000; ++i) {
        const uint32_t x = rng();
        ASSERT_EQ(CMath::div3_(x), x / 3) << x;
    }
    // C++ division truncates towards zero, so the helpers correct it by the sign of the remainder:
    // ceilDiv(1, 5) is 0 + 1 = 1 and floorDiv(-4, 3) is -1 - 1 = -2.
    const auto ceilDiv = [](int32_t x, int32_t d) { return x / d + (x % d > 0 ? 1 : 0); };
    const auto floorDiv = [](int32_t x, int32_t d) { return x / d - (x % d < 0 ? 1 : 0); };
    // INT64_MIN stands for no mismatch, since no int32_t can equal it. The loop records the first
    // bad value instead of running an expectation for each of over eight million inputs.
    int64_t badSigned = INT64_MIN;
    for (int32_t x = -(1 << 22) + 1; x < (1 << 22) && badSigned == INT64_MIN; ++x) {
        const int32_t floor3 = x >= 0 ? x / 3 : floorDiv(x - 1, 3);
        if (CMath::div5_(x) != ceilDiv(x, 5) || CMath::div9_(x) != ceilDiv(x, 9) || CMath::div3_(x) != floor3)
            badSigned = x;
    }
    EXPECT_EQ(badSigned, INT64_MIN);
}

TEST(Math, OrderStatistics)
{
    EXPECT_EQ(CMath::min_(3, -1, 2), -1);
    EXPECT_EQ(CMath::max_(3, -1, 2), 3);
    EXPECT_EQ(CMath::med_(3, -1, 2), 2);
    EXPECT_EQ(CMath::span_(3, -1, 2), 4);
    EXPECT_EQ(CMath::mean_(1, 2, 4), 2);
    EXPECT_EQ(CMath::min_(5, 1, 4, 2, 3), 1);
    EXPECT_EQ(CMath::max_(5, 1, 4, 2, 3), 5);
    EXPECT_EQ(CMath::med_(5, 1, 4, 2, 3), 3);
    EXPECT_EQ(CMath::span_(5, 1, 4, 2, 3), 4);
    EXPECT_EQ(CMath::mean_(5, 1, 4, 2, 3), 3);
    // The sum 6 over 5 gives 2 because the mean rounds up, as signed div5_ does. The mean of three
    // above rounds 7/3 down to 2.
    EXPECT_EQ(CMath::mean_(1, 1, 1, 1, 2), 2);
    EXPECT_EQ(CMath::min_(9, 3, 7, 1, 8, 2, 6, 4, 5), 1);
    EXPECT_EQ(CMath::max_(9, 3, 7, 1, 8, 2, 6, 4, 5), 9);
    EXPECT_EQ(CMath::med_(9, 3, 7, 1, 8, 2, 6, 4, 5), 5);
    EXPECT_EQ(CMath::span_(9, 3, 7, 1, 8, 2, 6, 4, 5), 8);
    EXPECT_EQ(CMath::mean_(9, 3, 7, 1, 8, 2, 6, 4, 5), 5);
    EXPECT_EQ(CMath::mean_(-9, -9, -9, -9, -9, -9, -9, -9, -9), -9);
}

TEST(Math, Clamps)
{
    struct Case {
        int32_t x, lo, hi, want;
    };
    const Case ranged[] = {{0, -3, 3, 0}, {-3, -3, 3, -3}, {3, -3, 3, 3}, {-5, -3, 3, -3}, {5, -3, 3, 3},
        {10, 10, 20, 10}, {9, 10, 20, 10}, {21, 10, 20, 20}};
    for (const Case& c : ranged) {
        SCOPED_TRACE(::testing::Message() << c.x << " in " << c.lo << ".." << c.hi);
        EXPECT_EQ(CMath::iclamp_(c.x, c.lo, c.hi), c.want);
        int32_t s = c.x;
        CMath::iclamp_x(s, c.lo, c.hi);
        EXPECT_EQ(s, c.want);
        // The unsigned overload reads the word as a signed number: -5 arrives as 0xFFFFFFFB and
        // still clamps to -3, not to the upper bound.
        uint32_t u = uint32_t(c.x);
        CMath::iclamp_x(u, c.lo, c.hi);
        EXPECT_EQ(u, uint32_t(c.want));
    }
    // With a single bound the range runs from 0 to that bound, both ends included. Below,
    // 0xFFFFFFFF counts as -1 and so becomes 0 instead of 10.
    EXPECT_EQ(CMath::iclamp_(5, 10u), 5);
    EXPECT_EQ(CMath::iclamp_(-1, 10u), 0);
    EXPECT_EQ(CMath::iclamp_(11, 10u), 10);
    uint32_t u = 0xFFFFFFFFu;
    CMath::iclamp_x(u, 10u);
    EXPECT_EQ(u, 0u);
    int32_t s = 12;
    CMath::iclamp_x(s, 10u);
    EXPECT_EQ(s, 10);

    EXPECT_EQ(CMath::clamp_(-1.0, 0.0, 1.0), 0.0);
    EXPECT_EQ(CMath::clamp_(2.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(CMath::clamp_(0.5, 0.0, 1.0), 0.5);
    double d = 3.0;
    CMath::clamp_x(d, 0.0, 1.0);
    EXPECT_EQ(d, 1.0);
    float f = -3.0f;
    CMath::clamp_x(f, 0.0f, 1.0f);
    EXPECT_EQ(f, 0.0f);
}

TEST(Math, SignsAndSplits)
{
    // fabs_ of positive zero returns negative zero. It compares equal to 0, but dividing by it
    // gives minus infinity.
    EXPECT_TRUE(std::signbit(CMath::fabs_(0.0)));
    EXPECT_TRUE(std::signbit(CMath::fabs_(0.0f)));
    EXPECT_EQ(CMath::fabs_(-2.5), 2.5);
    EXPECT_EQ(CMath::fabs_(2.5f), 2.5f);
    for (double x : {-3.0, -0.0, 0.0, 1e-300, 7.0}) {
        EXPECT_LE(CMath::fnabs_(x), 0.0) << x;
        EXPECT_LE(CMath::fnabs_(float(x)), 0.0f) << x;
    }
    EXPECT_EQ(CMath::fnabs_(4.0), -4.0);
    EXPECT_EQ(CMath::sgn_(-0.1), -1.0);
    EXPECT_EQ(CMath::sgn_(0.0), 0.0);
    EXPECT_EQ(CMath::sgn_(3.0f), 1.0f);

    struct Case {
        double x;
        int32_t i;
        double frac;
    };
    // Negative x always steps one below the truncation, so whole negative numbers get fraction 1.
    const Case cases[]
        = {{2.5, 2, 0.5}, {0.0, 0, 0.0}, {-2.5, -3, 0.5}, {-2.0, -3, 1.0}, {1e12, INT32_MAX, 0.0}};
    // The fraction is x - i. For -2.5 the truncation -2 becomes -3 and leaves 0.5; for -2.0 it
    // also becomes -3 and leaves 1.0. Code that uses the fraction as a weight or an index has to
    // accept 1 itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        double frac;
        float ffrac;
        int32_t i;
        CMath::split1_(c.x, frac, i);
        EXPECT_EQ(i, c.i);
        // 1e12 does not fit an int32_t and the integer part saturates, so no fraction is pinned
        // for it.
        if (c.x < 1e9) {
            EXPECT_EQ(frac, c.frac);
        }
        CMath::split1_(c.x, ffrac, i);
        EXPECT_EQ(i, c.i);
    }
    double fx, fy;
    int32_t ix, iy;
    CMath::split2_(1.25, -0.75, fx, fy, ix, iy);
    EXPECT_EQ(ix, 1);
    EXPECT_EQ(iy, -1);
    EXPECT_EQ(fx, 0.25);
    EXPECT_EQ(fy, 0.25);
    float gx, gy;
    CMath::split2_(1.25, -0.75, gx, gy, ix, iy);
    EXPECT_EQ(gx, 0.25f);
    EXPECT_EQ(gy, 0.25f);
}

TEST(Math, BitEstimates)
{
    // Reciprocal estimate on float bits, reciprocal root on float bits and on a double's high word.
    EXPECT_NEAR(CMath::fres_(4.0f, 0x7EF311C7u), 0.25f, 0.25f * 0.1f);
    // The estimate is the constant minus the bits of the argument, which here gives 0x3F800000, or
    // 1.0f. This row pins the subtraction itself, where the others allow a few percent.
    EXPECT_EQ(std::bit_cast<uint32_t>(CMath::fres_(1.0f, 0x7F000000u)), 0x7F000000u - 0x3F800000u);
    EXPECT_NEAR(CMath::frsqrte_(4.0f, 0x5F3759DFu), 0.5f, 0.5f * 0.05f);
    EXPECT_NEAR(CMath::frsqrte_(16.0, 0x5FE6EB50u), 0.25, 0.25 * 0.05);
    EXPECT_NEAR(CMath::fres_(8.0, 0x7FDE61EEu), 0.125, 0.125 * 0.15);
    // The double versions work on the high word alone, so the low word 0x12345678 has to come
    // through unchanged.
    const double low = std::bit_cast<double>(uint64_t(0x4010000012345678));
    EXPECT_EQ(Bits(CMath::fres_(low, 0x7FE00000u)) & 0xFFFFFFFFu, 0x12345678u);

    float f = 4.0f;
    // The pointer forms store the estimate over their argument and return the same value.
    const float rf = CMath::frsqrte_(&f, 0x5F3759DFu);
    EXPECT_EQ(f, rf);
    double d = 4.0;
    const double rd = CMath::fres_(&d, 0x7FDE61EEu);
    EXPECT_EQ(d, rd);
}
