/*
 * Checks CRandom's draws against values worked out from its noise table and against statistical
 * bounds. A draw steps a CRndSeed, which holds a value and four packed table offsets; many tests
 * run two seeds side by side and compare them with SameState to show how many steps a function
 * takes. Gaussian deviates come in pairs whose second half waits in a cache shared by all seeds,
 * one cache for float and one for double, so the fixture empties both around each test.
 * Statistical tests use fixed seeds, so their outcome does not change from run to run.
 */
#include "framework/foundation/Random.h"
#include "framework/foundation/22Matrix.h"
#include "framework/foundation/2Vector.h"
#include "framework/foundation/33Matrix.h"
#include "framework/foundation/3Vector.h"
#include "framework/foundation/Math.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/Range.h"
#include "framework/foundation/iRange.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Every test starts from a known seed with both Gaussian caches empty, so the order of the tests
// never changes a result.
class Random : public ::testing::Test {
protected:
    void SetUp() override
    {
        CMath::Initialize();
        CRandom::resetgaussian_();
    }
    void TearDown() override { CRandom::resetgaussian_(); }
};

bool SameState(const CRndSeed& a, const CRndSeed& b)
{
    return a.value == b.value && a.offsets == b.offsets;
}

// One uint32_ call is the unit in which the tests count steps.
void Advance(CRndSeed& s, int steps)
{
    for (int i = 0; i < steps; ++i)
        CRandom::uint32_(s);
}

// Each offset sits in its own byte, already multiplied by four: Packed(1, 1, 1, 1) is 0x04040404.
// The largest offset, 60, becomes 240 and still fits its byte. i3 is the one modulo 47, i0 the one
// modulo 61.
uint32_t Packed(uint32_t i3, uint32_t i2, uint32_t i1, uint32_t i0)
{
    return ((i3 << 24) | (i2 << 16) | (i1 << 8) | i0) << 2;
}

} // namespace

TEST_F(Random, SeedOfTextHashesItsBytes)
{
    EXPECT_EQ(CRandom::Seed(""), 0u);
    EXPECT_EQ(CRandom::Seed(nullptr), 0u);
    EXPECT_EQ(CRandom::Seed("a"), 97u);
    EXPECT_EQ(CRandom::Seed("ab"), 3034062u); // ((97 * 31277) ^ 97) + 98
    EXPECT_EQ(CRandom::Seed("\xFF"), 255u); // bytes are unsigned
    // Seeding from text must give the same state as seeding from the number its hash yields.
    CRndSeed byText("ab");
    CRndSeed byNumber(3034062u);
    EXPECT_TRUE(SameState(byText, byNumber));
}

TEST_F(Random, SetSeedPacksTheSeedModuloFourPrimes)
{
    CRndSeed s;
    EXPECT_EQ(s.value, 0u);
    EXPECT_EQ(s.offsets, 0u);
    s.SetSeed(1u);
    EXPECT_EQ(s.value, 1u);
    EXPECT_EQ(s.offsets, Packed(1, 1, 1, 1));
    s.SetSeed(123u);
    // For 123 the four remainders are 29, 17, 5 and 1.
    EXPECT_EQ(s.offsets, Packed(123 % 47, 123 % 53, 123 % 59, 123 % 61));
    // The largest seed shows that the remainders are taken unsigned; read as a signed number it
    // would be -1.
    s.SetSeed(0xFFFFFFFFu);
    EXPECT_EQ(s.offsets, Packed(0xFFFFFFFFu % 47, 0xFFFFFFFFu % 53, 0xFFFFFFFFu % 59, 0xFFFFFFFFu % 61));
}

TEST_F(Random, FirstStepFromSeedZeroMixesWordsOfTheWrappedOffsets)
{
    CRndSeed s(0u);
    // The offsets start at 0 and go back by 1, 3, 6 and 7, so each wraps below its own prime: 47 -
    // 1 = 46, 53 - 3 = 50, 59 - 6 = 53 and 61 - 7 = 54.
    const uint32_t expected = std::rotl(gnoise32_[53], 3) ^ std::rotl(gnoise32_[50], 2) ^ gnoise32_[54]
        ^ std::rotl(gnoise32_[46], 1);
    EXPECT_EQ(CRandom::uint32_(s), expected);
    // Pins the table as well: the expression above would follow a changed gnoise32_, this literal
    // does not.
    EXPECT_EQ(expected, 0x16BE8AA9u);
    EXPECT_EQ(s.value, expected);
    EXPECT_EQ(s.offsets, Packed(46, 50, 53, 54));
}

TEST_F(Random, StreamsFollowTheTableAndStep)
{
    struct Case {
        uint32_t seed;
        std::vector<uint32_t> values;
    };
    // Worked from the table: each step moves the indices by -1, -3, -6, -7 modulo 47, 53, 59, 61.
    const Case cases[] = {
        {0u, {0x16BE8AA9u, 0xBA39C860u, 0xB1DFD560u}},
        {1u, {0x3E34D164u, 0xEC6567FEu}},
        {123u, {0x0B9CD63Eu}},
    };
    for (const Case& c : cases) {
        CRndSeed s(c.seed);
        for (uint32_t v : c.values)
            EXPECT_EQ(CRandom::uint32_(s), v) << "seed " << c.seed;
    }
    CRndSeed s(0u);
    // The signed form is the same step with its bits read as int32_t.
    EXPECT_EQ(CRandom::int32_(s), int32_t(0x16BE8AA9));
}

TEST_F(Random, OffsetsReturnAfterTheProductOfThePrimes)
{
    CRndSeed s(77u);
    const uint32_t start = s.offsets;
    // An offset that moves by a fixed amount smaller than its prime returns after that prime's
    // number of steps. The four primes share no factor, so all offsets meet their start together
    // only after the product, 8965109 steps. The test makes no claim about value.
    Advance(s, 47 * 53 * 59 * 61);
    EXPECT_EQ(s.offsets, start);
}

TEST_F(Random, UniformRealsTakeTheLowBitsOfTheStep)
{
    CRndSeed a(123u);
    CRndSeed b(123u);
    // b reveals the word that real_ is about to use on a. The mask keeps 23 bits, and dividing by
    // 2^23 puts the result in [0, 1). The equal states afterwards show that real_ takes one step.
    const uint32_t v = CRandom::uint32_(b);
    EXPECT_EQ(CRandom::real_(a), float(v & 0x7FFFFF) / 8388608.0f);
    EXPECT_TRUE(SameState(a, b));

    CRndSeed s(0u);
    // 0x3FFE8AA9BA39C860 - 1: 20 bits of 0x16BE8AA9 and all of 0xBA39C860.
    EXPECT_EQ(CRandom::lreal_(s), std::bit_cast<double>(0x3FFE8AA9BA39C860ull) - 1.0);
    s.SetSeed(0u);
    // With m in [1, 2), m - 1 can be 0 but not 1, while 2 - m can be 1 but not 0. The second form
    // can therefore go into a logarithm.
    EXPECT_EQ(CRandom::lrealp_(s), 2.0 - std::bit_cast<double>(0x3FFE8AA9BA39C860ull));
    // 0x16BE8AA9 is positive as a signed number, so reals_ gives m - 2, negative.
    s.SetSeed(0u);
    // m is about 1.4886 here, which gives about -0.5114.
    EXPECT_EQ(CRandom::reals_(s), std::bit_cast<float>(0x3F800000u | (0x16BE8AA9u & 0x7FFFFF)) - 2.0f);
    s.SetSeed(0u);
    EXPECT_EQ(CRandom::lreals_(s), std::bit_cast<double>(0x3FFE8AA9BA39C860ull) - 2.0);
}

TEST_F(Random, UniformRealsStayInTheirRanges)
{
    CRndSeed s(2024u);
    double sum = 0.0;
    bool positive = false;
    bool negative = false;
    for (int i = 0; i < 20000; ++i) {
        const float r = CRandom::real_(s);
        const float rp = CRandom::realp_(s);
        const float rs = CRandom::reals_(s);
        const double l = CRandom::lreal_(s);
        const double lp = CRandom::lrealp_(s);
        const double ls = CRandom::lreals_(s);
        ASSERT_TRUE(r >= 0.0f && r < 1.0f);
        ASSERT_TRUE(rp > 0.0f && rp <= 1.0f);
        // m - 2 starts at -1 and stops short of 0, and 2 - m mirrors it, so both ends can occur
        // but zero cannot.
        ASSERT_TRUE(rs >= -1.0f && rs <= 1.0f && rs != 0.0f);
        ASSERT_TRUE(l >= 0.0 && l < 1.0);
        ASSERT_TRUE(lp > 0.0 && lp <= 1.0);
        ASSERT_TRUE(ls >= -1.0 && ls <= 1.0 && ls != 0.0);
        positive |= rs > 0.0f;
        negative |= rs < 0.0f;
        sum += r;
    }
    EXPECT_TRUE(positive && negative);
    // The mean of 20000 uniform draws has a standard error of about 0.002, so the bound allows
    // nearly five of them.
    EXPECT_NEAR(sum / 20000.0, 0.5, 0.01);
}

TEST_F(Random, ExponentialDeviatesHaveTheirMean)
{
    struct Case {
        const char* name;
        // Returns double so that the float and double forms can share one table.
        std::function<double(CRndSeed&)> draw;
        double mean;
    };
    const Case cases[] = {
        {"reale_", [](CRndSeed& s) { return CRandom::reale_(s); }, 1.0},
        {"reale_(3)", [](CRndSeed& s) { return CRandom::reale_(3.0f, s); }, 3.0},
        {"lreale_", [](CRndSeed& s) { return CRandom::lreale_(s); }, 1.0},
        {"lreale_(0.5)", [](CRndSeed& s) { return CRandom::lreale_(0.5, s); }, 0.5},
    };
    for (const Case& c : cases) {
        // A fresh seed for each case, so adding or moving a case does not change the numbers of
        // the others.
        CRndSeed s(99u);
        double sum = 0.0;
        for (int i = 0; i < 40000; ++i) {
            const double e = c.draw(s);
            // u = 1 gives a deviate of 0, so the bound has to include it.
            ASSERT_GE(e, 0.0) << c.name;
            sum += e;
        }
        // An exponential deviate spreads as widely as its mean, so over 40000 draws the standard
        // error is 0.005 of the mean and the bound is six of them.
        EXPECT_NEAR(sum / 40000.0, c.mean, 0.03 * c.mean) << c.name;
    }
    // One step, u = realp_ of it.
    CRndSeed a(5u);
    CRndSeed b(5u);
    EXPECT_FLOAT_EQ(CRandom::reale_(a), float(-std::log(double(CRandom::realp_(b)))));
    EXPECT_TRUE(SameState(a, b));
}

TEST_F(Random, GaussianDeviatesAreStandardNormal)
{
    CRndSeed s(31u);
    double sum = 0.0;
    double squares = 0.0;
    double lsum = 0.0;
    double lsquares = 0.0;
    const int n = 40000;
    for (int i = 0; i < n; ++i) {
        const double g = CRandom::realg_(s);
        const double l = CRandom::lrealg_(s);
        sum += g;
        squares += g * g;
        lsum += l;
        lsquares += l * l;
    }
    // With n = 40000 the mean of a standard normal has a standard error of 0.005 and the mean
    // square one of about 0.007, so each bound is about four of them.
    EXPECT_NEAR(sum / n, 0.0, 0.02);
    EXPECT_NEAR(squares / n, 1.0, 0.03);
    EXPECT_NEAR(lsum / n, 0.0, 0.02);
    EXPECT_NEAR(lsquares / n, 1.0, 0.03);
}

TEST_F(Random, GaussianPairTakesTheRadiusFromTheFirstStepAndTheAngleFromTheSecond)
{
    // From seed 0: u = 2 - (1 + 0x3E8AA9 / 2^23) from 0x16BE8AA9, theta = 2 pi 0x39C860 / 2^23 from
    // 0xBA39C860; the pair is sqrt(-2 ln u) (cos theta, sin theta), up to the table sine.
    const double u = 1.0 - double(0x3E8AA9) / 8388608.0;
    const double theta = 2.0 * M_PI * double(0x39C860) / 8388608.0;
    // In numbers, u is about 0.511, theta about 2.836 and r about 1.158, so the pair is near
    // -1.105 and 0.348.
    const double r = std::sqrt(-2.0 * std::log(u));
    CRndSeed s(0u);
    EXPECT_NEAR(CRandom::realg_(s), r * std::cos(theta), 2e-5);
    // The second call takes the sine half from the cache and leaves s where it was.
    EXPECT_NEAR(CRandom::realg_(s), r * std::sin(theta), 2e-5);
    // The double form builds u from steps 1 and 2 and theta from steps 3 and 4.
    s.SetSeed(0u);
    // The order of these two reads matters, as each moves s on by two steps; the seed is then set
    // back so that lrealg_ meets the same four words.
    const double ud = CRandom::lrealp_(s);
    const double td = CRandom::lreal_(s) * 6.28318530718;
    s.SetSeed(0u);
    EXPECT_NEAR(CRandom::lrealg_(s), std::sqrt(-2.0 * std::log(ud)) * std::cos(td), 1e-9);
    EXPECT_NEAR(CRandom::lrealg_(s), std::sqrt(-2.0 * std::log(ud)) * std::sin(td), 1e-9);
}

TEST_F(Random, GaussianPartnerWaitsInTheCacheWhicheverSeedDraws)
{
    CRndSeed a(1u);
    CRndSeed b(2u);
    const CRndSeed bBefore = b;
    const float first = CRandom::realg_(a);
    const float second = CRandom::realg_(b);
    // b has not moved, so its deviate must be the partner that a's draw left behind.
    EXPECT_TRUE(SameState(b, bBefore));
    // The pair comes from one radius: first = r cos, second = r sin.
    CRndSeed c(1u);
    // c repeats the first step of a and so recovers the radius. Squaring and adding the pair
    // removes the angle, because cos^2 + sin^2 = 1, and no second step is needed.
    const float u = CRandom::realp_(c);
    const double r2 = -2.0 * std::log(double(u));
    // The small absolute part keeps the tolerance usable when the radius is close to 0.
    EXPECT_NEAR(double(first) * first + double(second) * second, r2, 1e-4 * r2 + 1e-5);
    // The cache is empty again: the next draw steps its seed twice.
    CRandom::realg_(b);
    CRndSeed expected = bBefore;
    Advance(expected, 2);
    EXPECT_TRUE(SameState(b, expected));
}

TEST_F(Random, GaussianCachesHoldUnscaledDeviatesAndAreIndependent)
{
    CRndSeed plain(8u);
    const float f1 = CRandom::realg_(plain);
    const float f2 = CRandom::realg_(plain);
    const double d1 = CRandom::lrealg_(plain);
    const double d2 = CRandom::lrealg_(plain);
    CRandom::resetgaussian_();

    // The calls now alternate, yet the steps fall as in the plain run: the first float draw takes
    // steps 1 and 2, the first double draw steps 3 to 6, and the later two come from the caches.
    CRndSeed scaled(8u);
    EXPECT_FLOAT_EQ(CRandom::realg_(10.0f, 2.0f, scaled), f1 * 2.0f + 10.0f);
    // A double draw in between leaves the float cache alone.
    EXPECT_EQ(CRandom::lrealg_(-1.0, 3.0, scaled), d1 * 3.0 - 1.0);
    // f2 was cached by a call with mean 10 and deviation 2 but must come out with this call's -5
    // and 0.5. That works only if scaling is applied on the way out.
    EXPECT_FLOAT_EQ(CRandom::realg_(-5.0f, 0.5f, scaled), f2 * 0.5f - 5.0f);
    EXPECT_EQ(CRandom::lrealg_(scaled), d2);
}

TEST_F(Random, ResetGaussianMakesTheNextDrawStep)
{
    CRndSeed s(4u);
    // These two draws leave a partner in each cache; without the reset, the next two draws would
    // use those and not step s at all.
    CRandom::lrealg_(s);
    CRandom::realg_(s);
    CRandom::resetgaussian_();
    const CRndSeed before = s;
    CRandom::realg_(s);
    CRandom::lrealg_(s);
    CRndSeed expected = before;
    // A float pair costs two steps and a double pair four.
    Advance(expected, 2 + 4);
    EXPECT_TRUE(SameState(s, expected));
}

TEST_F(Random, DiceSumThrowsAndClampTheirApproximation)
{
    CRndSeed s(6u);
    const CRndSeed start = s;
    // No throws means a sum of 0 and no step taken.
    EXPECT_EQ(CRandom::dice_(6u, 0u, s), 0u);
    EXPECT_TRUE(SameState(s, start));
    // Faces count from 0, so a one-faced die always adds 0, but each of the five throws still
    // takes its step.
    EXPECT_EQ(CRandom::dice_(1u, 5u, s), 0u);
    CRndSeed five = start;
    Advance(five, 5);
    EXPECT_TRUE(SameState(s, five));

    // One die: the high word of v * n.
    CRndSeed z(0u);
    // The product needs 64 bits. 0x16BE8AA9 is about 0.089 of 2^32, so ten faces give 0.89, which
    // is cut to face 0.
    EXPECT_EQ(CRandom::dice_(10u, z), uint32_t((uint64_t(0x16BE8AA9u) * 10) >> 32));

    double sum = 0.0;
    for (int i = 0; i < 4000; ++i) {
        const uint32_t few = CRandom::dice_(6u, 16u, s);
        const uint32_t many = CRandom::dice_(6u, 400u, s);
        // A six-faced die adds at most 5 a throw, so 16 throws reach at most 80 and 400 throws at
        // most 2000.
        ASSERT_LE(few, 80u);
        ASSERT_LE(many, 2000u);
        sum += many;
    }
    // The average throw is 2.5, hence 400 * 2.5 = 1000. One such sum spreads by about 34 and the
    // mean of 4000 sums by about 0.54, so the bound is wide.
    EXPECT_NEAR(sum / 4000.0, 1000.0, 5.0);
    // A one-faced die has no spread: the approximation is exactly 0.
    EXPECT_EQ(CRandom::dice_(1u, 1000u, s), 0u);
    // Two throws of a two-faced die: 0, 1 or 2.
    for (int i = 0; i < 100; ++i)
        ASSERT_LE(CRandom::dice_(2u, 2u, s), 2u);
}

TEST_F(Random, CoinsFallWithTheirProbability)
{
    CRndSeed s(12u);
    int bit = 0;
    int half = 0;
    int third = 0;
    int quarter = 0;
    for (int i = 0; i < 30000; ++i) {
        // Chances of nothing and of 5 in 5 leave no room for luck, so these three must give the
        // same face in every round.
        EXPECT_EQ(CRandom::coin_(0u, s), 0u);
        EXPECT_EQ(CRandom::coin_(5u, 5u, s), 1u);
        EXPECT_EQ(CRandom::coin_(0.0f, s), 0u);
        bit += int(CRandom::coin_(s));
        // As an integer chance, 0x80000000 is half of 2^32.
        half += int(CRandom::coin_(0x80000000u, s));
        third += int(CRandom::coin_(1u, 3u, s));
        quarter += int(CRandom::coin_(0.25f, s));
    }
    // Over 30000 throws the standard error is at most 0.003, so the bound is at least five of
    // them.
    EXPECT_NEAR(bit / 30000.0, 0.5, 0.015);
    EXPECT_NEAR(half / 30000.0, 0.5, 0.015);
    EXPECT_NEAR(third / 30000.0, 1.0 / 3.0, 0.015);
    EXPECT_NEAR(quarter / 30000.0, 0.25, 0.015);
    CRndSeed z(0u);
    // The plain coin is the lowest bit of the step; 0x16BE8AA9 is odd, so 1 is expected.
    EXPECT_EQ(CRandom::coin_(z), 0x16BE8AA9u & 1);
}

TEST_F(Random, UnitVectorsAreUnitAndUniform)
{
    CRndSeed s(3u);
    double zMean = 0.0;
    double zSquare = 0.0;
    double xMean = 0.0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const C2Vector a = CRandom::C2Vector_(s);
        ASSERT_NEAR(double(a.x) * a.x + double(a.y) * a.y, 1.0, 1e-5);
        const C3Vector b = CRandom::C3Vector_(s);
        ASSERT_NEAR(double(b.x) * b.x + double(b.y) * b.y + double(b.z) * b.z, 1.0, 1e-5);
        zMean += b.z;
        zSquare += double(b.z) * b.z;
        xMean += b.x;
    }
    // On a uniform sphere each coordinate is itself uniform over [-1, 1], which has mean 0 and
    // mean square 1/3.
    EXPECT_NEAR(zMean / n, 0.0, 0.02);
    EXPECT_NEAR(zSquare / n, 1.0 / 3.0, 0.01);
    EXPECT_NEAR(xMean / n, 0.0, 0.02);

    // z of the sphere vector is reals_ of the first step.
    CRndSeed a(17u);
    CRndSeed b(17u);
    // Compared exactly, so z must be the drawn number itself, not rescaled afterwards.
    EXPECT_EQ(CRandom::C3Vector_(a).z, CRandom::reals_(b));
}

TEST_F(Random, RotationsAreOrthonormalWithDeterminantOne)
{
    CRndSeed s(21u);
    for (int i = 0; i < 2000; ++i) {
        const C22Matrix r = CRandom::C22Matrix_(s);
        const float* m = r.Access();
        // The repeated entries must match to the bit; only the length is allowed a rounding error.
        ASSERT_EQ(m[0], m[3]);
        ASSERT_EQ(m[1], -m[2]);
        ASSERT_NEAR(double(m[0]) * m[0] + double(m[1]) * m[1], 1.0, 1e-5);

        const C33Matrix q = CRandom::C33Matrix_(s);
        const float* e = q.Access();
        for (int row = 0; row < 3; ++row)
            for (int other = 0; other < 3; ++other) {
                // A row times itself must give 1 and times another row 0. Summing in double keeps
                // the test's own rounding far below the tolerance.
                double dot = 0.0;
                for (int k = 0; k < 3; ++k)
                    dot += double(e[3 * row + k]) * e[3 * other + k];
                ASSERT_NEAR(dot, row == other ? 1.0 : 0.0, 1e-5) << row << " " << other;
            }
        // Orthonormal rows also fit a reflection, whose determinant is -1, so the sign has to be
        // checked separately.
        const double det = e[0] * (double(e[4]) * e[8] - double(e[5]) * e[7])
            - e[1] * (double(e[3]) * e[8] - double(e[5]) * e[6])
            + e[2] * (double(e[3]) * e[7] - double(e[4]) * e[6]);
        ASSERT_NEAR(det, 1.0, 1e-5);
    }
}

// The reciprocal root of the float sum is the float one, k rounded before it scales the components.
TEST_F(Random, RotationMatrixElementsAreExact)
{
    CRndSeed s(12345u);
    const C33Matrix q = CRandom::C33Matrix_(s);
    // Bit patterns catch a change in the last place of a float, which the 1e-5 tolerance of the
    // previous test would let through.
    const uint32_t expected[9] = {0x3f2a6bc9u, 0x3f26a759u, 0x3ebac0e2u, 0x3f3bcbc3u, 0xbf291631u,
        0xbe23df39u, 0x3e0c052du, 0x3ebf8b28u, 0xbf6ad0d2u};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(std::bit_cast<uint32_t>(q.Access()[i]), expected[i]) << "element " << i;
}

TEST_F(Random, ArrayFillsMatchSingleDrawsAndStopAtTheSameState)
{
    const uint32_t n = 8; // even, so no Gaussian partner is left in a cache between the two streams
    // a is read by the array fills and b by single calls through the whole test, without
    // reseeding. A fill that took a different number of steps would also upset the comparisons
    // after it.
    CRndSeed a(55u);
    CRndSeed b(55u);
    uint32_t u[n];
    CRandom::array_(u, n, a);
    for (uint32_t i = 0; i < n; ++i)
        EXPECT_EQ(u[i], CRandom::uint32_(b));
    double d[n];
    CRandom::arrayg_(d, n, 2.0, 0.5, a);
    for (uint32_t i = 0; i < n; ++i)
        EXPECT_EQ(d[i], CRandom::lrealg_(2.0, 0.5, b));
    float f[n];
    CRandom::arrayg_(f, n, a);
    for (uint32_t i = 0; i < n; ++i)
        EXPECT_EQ(f[i], CRandom::realg_(b));
    CRandom::arrays_(d, n, a);
    for (uint32_t i = 0; i < n; ++i)
        EXPECT_EQ(d[i], CRandom::lreals_(b));
    CRandom::arraye_(f, n, 2.0f, a);
    for (uint32_t i = 0; i < n; ++i)
        EXPECT_EQ(f[i], CRandom::reale_(2.0f, b));
    C3Vector v[n];
    CRandom::array_(v, n, a);
    // One component stands for the whole vector here, and one element for each matrix below; the
    // state check at the end covers the number of steps.
    for (uint32_t i = 0; i < n; ++i)
        EXPECT_EQ(v[i].x, CRandom::C3Vector_(b).x);
    C33Matrix m[2];
    CRandom::array_(m, 2, a);
    for (const C33Matrix& one : m)
        EXPECT_EQ(one.m[2][2], CRandom::C33Matrix_(b).m[2][2]);
    EXPECT_TRUE(SameState(a, b));

    // A count of 0 must leave the seed alone, also for the Gaussian fill, which otherwise draws in
    // pairs.
    const CRndSeed before = a;
    CRandom::array_(u, 0, a);
    CRandom::arrayg_(d, 0, a);
    CRandom::shuffle_(u, 0, a);
    EXPECT_TRUE(SameState(a, before));
}

TEST_F(Random, ShuffleSwapsEachElementWithAnEarlierOne)
{
    // From seed 0: i = 1 draws 0x16BE8AA9, j = high word of v * 2 = 0; i = 2 draws 0xBA39C860,
    // j = high word of v * 3 = 2.
    int32_t p[3] = {0, 1, 2};
    CRndSeed s(0u);
    // The first swap turns 0, 1, 2 into 1, 0, 2; the second exchanges element 2 with itself. Since
    // j may equal i, an element can stay where it is.
    CRandom::shuffle_(p, 3, s);
    EXPECT_EQ(p[0], 1);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[2], 2);

    CRndSeed one(9u);
    const CRndSeed before = one;
    double single = 4.5;
    // There is no earlier element to swap with, so nothing is drawn, and before still describes
    // the seed for the larger shuffle below.
    CRandom::shuffle_(&single, 1, one);
    EXPECT_EQ(single, 4.5);
    EXPECT_TRUE(SameState(one, before));

    std::vector<uint16_t> many(500);
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = uint16_t(i);
    CRandom::shuffle_(many.data(), uint32_t(many.size()), one);
    CRndSeed expected = before;
    // The loop starts at the second element, so 500 elements take 499 steps.
    Advance(expected, 499);
    EXPECT_TRUE(SameState(one, expected));
    std::vector<uint16_t> sorted = many;
    std::sort(sorted.begin(), sorted.end());
    // Sorted back, the values must be 0 to 499 again, which shows that none was lost or doubled.
    for (size_t i = 0; i < sorted.size(); ++i)
        ASSERT_EQ(sorted[i], i);
    EXPECT_FALSE(std::is_sorted(many.begin(), many.end()));

    char text[] = "landscape";
    // The text form must leave the terminator in place: the string still has nine characters, and
    // the same letters.
    CRandom::shuffle_(text, one);
    std::string shuffled = text;
    EXPECT_EQ(shuffled.size(), 9u);
    std::string letters = "landscape";
    std::sort(shuffled.begin(), shuffled.end());
    std::sort(letters.begin(), letters.end());
    EXPECT_EQ(shuffled, letters);
}

TEST_F(Random, CryptTwiceWithTheSameKeyRestores)
{
    // With its terminator this is 18 bytes, which is not a whole number of 32-bit words, so the
    // last bytes are covered too.
    const char original[] = "Seventeen bytes!!";
    char buf[sizeof original];
    std::memcpy(buf, original, sizeof buf);
    CRandom::crypt_(buf, sizeof buf, 1234u);
    EXPECT_NE(std::memcmp(buf, original, sizeof buf), 0);
    char byText[sizeof original];
    std::memcpy(byText, original, sizeof byText);
    CRandom::crypt_(byText, sizeof byText, "key");
    // Scrambled with the text and restored with the number, so both forms must use the same key.
    // byText is the original again afterwards and is used once more below.
    CRandom::crypt_(byText, sizeof byText, CRandom::Seed("key"));
    EXPECT_EQ(std::memcmp(byText, original, sizeof byText), 0);
    CRandom::crypt_(buf, sizeof buf, 1234u);
    EXPECT_EQ(std::memcmp(buf, original, sizeof buf), 0);

    // A block scrambles its whole data under the text key reduced by Seed.
    CMemBlock block(sizeof original, CMemPool::Data());
    // The copy below writes through the block's pointer, so the test stops here if there is no
    // memory.
    ASSERT_TRUE(block.IsValid());
    std::memcpy(block.Get(), original, sizeof original);
    CRandom::crypt_(block, "key");
    CRandom::crypt_(byText, sizeof byText, "key");
    EXPECT_EQ(std::memcmp(block.Get(), byText, sizeof byText), 0);
}

TEST_F(Random, RangeValuesDrawOneStepInsideTheRange)
{
    // From seed 0, real_ is 0x3E8AA9 / 2^23 = 0.4886...: ten times it truncates to 4.
    CRndSeed s(0u);
    EXPECT_EQ(CiRange(0, 10).Value(s), 4);
    CRndSeed one(0u);
    Advance(one, 1);
    // One step apart from seed 0, so Value drew once.
    EXPECT_TRUE(SameState(s, one));
    s.SetSeed(0u);
    // The expected number is 2 + 2 * 0.4886, about 2.977.
    EXPECT_FLOAT_EQ(CRange(2.0f, 4.0f).Value(s), 2.0f + 2.0f * float(0x3E8AA9) / 8388608.0f);
    for (int i = 0; i < 5000; ++i) {
        const int32_t v = CiRange(-7, 5).Value(s);
        // The high end is left out, so -7 to 5 gives at most 4.
        ASSERT_TRUE(v >= -7 && v < 5) << v;
        const float f = CRange(2.0f, 4.0f).Value(s);
        ASSERT_TRUE(f >= 2.0f && f < 4.0f) << f;
    }
}

TEST_F(Random, GlobalSeedIsTheSharedStream)
{
    // Compares addresses, because an equal copy would not share later steps with gs.
    EXPECT_EQ(&CRandom::globalseed_(), &CRandom::gs);
}
