/*
 * Checks CMath::fftransform_, a transform of real samples, against known signals, a slow direct
 * sum and an inverse built here. All tests rely on one layout: the sum X[0] is returned, out[k-1]
 * holds twice X[k], and the last element holds X[n/2] undoubled with y at 0. Integer samples go
 * through an overload that first converts them into a scratch array. Sizes that are refused give
 * NaN and leave the arrays alone.
 */
#include "framework/foundation/2Vector.h"
#include "framework/foundation/Math.h"

#include <cmath>
#include <complex>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

// X[k] = Σ x[m]·e^(+2πi·k·m/n), summed in long double.
std::complex<long double> Dft(const std::vector<float>& x, uint32_t k)
{
    const long double pi = 3.141592653589793238462643383279502884L;
    const size_t n = x.size();
    std::complex<long double> sum = 0;
    for (size_t m = 0; m < n; ++m) {
        // The product is reduced modulo n so that the angle stays below one full turn, where sine
        // and cosine lose least precision. It is formed in 64 bits so that it cannot overflow
        // first.
        const long double phase = 2 * pi * (long double)((uint64_t(k) * m) % n) / n;
        sum += (long double)x[m] * std::complex<long double>(std::cos(phase), std::sin(phase));
    }
    return sum;
}

// The signal back from the transform's outputs: x[m] = (X[0] + X[N]·(-1)^m + Σ Re(2X[k]·e^(-2πikm/n)))/n.
std::vector<double> Inverse(float dc, const std::vector<C2Vector>& out)
{
    const size_t half = out.size();
    // n samples give n/2 outputs, so the length follows from the output alone.
    const size_t n = 2 * half;
    std::vector<double> x(n);
    for (size_t m = 0; m < n; ++m) {
        // The term for n/2 changes sign from one sample to the next and is added once, as it is
        // not doubled.
        double sum = dc + ((m & 1) ? -out[half - 1].x : out[half - 1].x);
        for (size_t k = 1; k < half; ++k) {
            const double phase = -2 * CMath::pi_ * double((k * m) % n) / double(n);
            // Real part of the output times the turning factor. The bins above n/2 mirror those
            // below for real input, and the doubling already accounts for them, so the loop stops
            // before n/2.
            sum += out[k - 1].x * std::cos(phase) - out[k - 1].y * std::sin(phase);
        }
        x[m] = sum / double(n);
    }
    return x;
}

// A fixed seed repeats the same signal in each run, so a failure can be reproduced.
std::vector<float> RandomSignal(uint32_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<float> x(n);
    for (float& v : x)
        v = value(rng);
    return x;
}

} // namespace

TEST(MathFft, SixteenOnesGiveOnlyTheSum)
{
    const std::vector<float> ones(16, 1.0f);
    std::vector<C2Vector> out(8);
    EXPECT_FLOAT_EQ(CMath::fftransform_(ones.data(), out.data(), 16), 16.0f);
    for (uint32_t k = 0; k < 8; ++k) {
        EXPECT_NEAR(out[k].x, 0.0f, 1e-5f) << k;
        EXPECT_NEAR(out[k].y, 0.0f, 1e-5f) << k;
    }
    // The last output is compared exactly, while the others are allowed a small rounding error.
    EXPECT_EQ(out[7].x, 0.0f);
    EXPECT_EQ(out[7].y, 0.0f);
}

// The signs cancel in the sum and add up at the highest frequency. That gives 16, not 32, because
// this bin is not doubled.
TEST(MathFft, AlternatingSignalIsAllNyquist)
{
    std::vector<float> x(16);
    for (size_t m = 0; m < x.size(); ++m)
        x[m] = (m & 1) ? -1.0f : 1.0f;
    std::vector<C2Vector> out(8);
    EXPECT_EQ(CMath::fftransform_(x.data(), out.data(), 16), 0.0f);
    EXPECT_EQ(out[7].x, 16.0f);
    EXPECT_EQ(out[7].y, 0.0f);
    for (uint32_t k = 0; k < 7; ++k)
        EXPECT_NEAR(std::hypot(out[k].x, out[k].y), 0.0f, 1e-5f) << k;
}

// Sizes with an even and an odd number of stages, so both the radix-2 step and the radix-4 passes run.
class MathFftSized : public ::testing::TestWithParam<uint32_t> { };

TEST_P(MathFftSized, CosineLandsInItsDoubledBin)
{
    const uint32_t n = GetParam();
    // The lowest bin, a small odd one, the quarter and the last doubled one: 1, 3, 4 and 7 for n =
    // 16.
    for (uint32_t k0 : {1u, 3u, n / 4, n / 2 - 1}) {
        SCOPED_TRACE(k0);
        std::vector<float> x(n);
        for (uint32_t m = 0; m < n; ++m)
            x[m] = float(std::cos(2 * CMath::pi_ * double(uint64_t(k0) * m % n) / n));
        std::vector<C2Vector> out(n / 2);
        EXPECT_NEAR(CMath::fftransform_(x.data(), out.data(), n), 0.0f, 1e-5f * n);
        for (uint32_t k = 1; k < n / 2; ++k) {
            // A cosine puts n/2 into its bin, which the doubling turns into n. The error allowed
            // grows with n in the same way.
            const float want = k == k0 ? float(n) : 0.0f;
            ASSERT_NEAR(out[k - 1].x, want, 1e-5f * n) << k;
            ASSERT_NEAR(out[k - 1].y, 0.0f, 1e-5f * n) << k;
        }
    }
}

TEST_P(MathFftSized, MatchesTheDirectSum)
{
    const uint32_t n = GetParam();
    const std::vector<float> x = RandomSignal(n, n);
    std::vector<C2Vector> out(n / 2);
    const float dc = CMath::fftransform_(x.data(), out.data(), n);
    // Scaled with the size: about 0.00003 for 16 samples and 0.004 for 2048.
    const double tolerance = 2e-6 * n;
    EXPECT_NEAR(dc, double(Dft(x, 0).real()), tolerance);
    const std::complex<long double> nyquist = Dft(x, n / 2);
    EXPECT_NEAR(out[n / 2 - 1].x, double(nyquist.real()), tolerance);
    EXPECT_EQ(out[n / 2 - 1].y, 0.0f);
    for (uint32_t k = 1; k < n / 2; ++k) {
        // The direct sum is not doubled, so it is brought to the scale of the output here.
        const std::complex<long double> want = 2.0L * Dft(x, k);
        ASSERT_NEAR(out[k - 1].x, double(want.real()), tolerance) << k;
        ASSERT_NEAR(out[k - 1].y, double(want.imag()), tolerance) << k;
    }
}

// Needs the sum, the doubled bins and the last bin together, so a wrong scale in one of them shows
// up in the samples.
TEST_P(MathFftSized, InverseGivesTheSignalBack)
{
    const uint32_t n = GetParam();
    const std::vector<float> x = RandomSignal(n, n + 1);
    std::vector<C2Vector> out(n / 2);
    const float dc = CMath::fftransform_(x.data(), out.data(), n);
    const std::vector<double> back = Inverse(dc, out);
    for (uint32_t m = 0; m < n; ++m)
        ASSERT_NEAR(back[m], x[m], 1e-5) << m;
}

INSTANTIATE_TEST_SUITE_P(Sizes, MathFftSized, ::testing::Values(16u, 32u, 64u, 128u, 256u, 512u, 2048u));

TEST(MathFft, IntegerSamplesAreOffsetIntoTheSignificand)
{
    std::vector<float> scratch(16, -7.0f);
    std::vector<C2Vector> out(8);

    const std::vector<unsigned char> zeros(16, 0);
    // Unsigned v becomes 1 + v/range, so a zero becomes 1.0. The value returned is the sum less
    // one offset: 16 - 1 = 15.
    EXPECT_EQ(CMath::fftransform_(zeros.data(), scratch.data(), out.data(), 16), 15.0f);
    for (float s : scratch)
        EXPECT_EQ(s, 1.0f);
    for (const C2Vector& v : out)
        EXPECT_NEAR(std::hypot(v.x, v.y), 0.0f, 1e-5f);

    const std::vector<char> signedZeros(16, 0);
    // Signed samples are centred on 1.5, since v/range runs from -0.5 to just below 0.5. Sixteen
    // zeros sum to 24, again returned less one offset.
    EXPECT_EQ(CMath::fftransform_(signedZeros.data(), scratch.data(), out.data(), 16), 24.0f - 1.5f);
    EXPECT_EQ(scratch[0], 1.5f);

    const std::vector<unsigned short> wide = {0, 65535, 32768, 16384, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    CMath::fftransform_(wide.data(), scratch.data(), out.data(), 16);
    EXPECT_EQ(scratch[0], 1.0f);
    // 65535 lands just below 2. Steps of 1/65536 are exact in a float between 1 and 2, which
    // allows comparison without a tolerance.
    EXPECT_EQ(scratch[1], 1.0f + 65535.0f / 65536.0f);
    EXPECT_EQ(scratch[2], 1.5f);
    EXPECT_EQ(scratch[15], 1.0f + 1.0f / 65536.0f);

    const std::vector<short> narrow = {-32768, 32767, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    CMath::fftransform_(narrow.data(), scratch.data(), out.data(), 16);
    // The lowest value gives 1.5 - 0.5 = 1.0, so signed samples fill the same span from 1 to 2 as
    // unsigned ones.
    EXPECT_EQ(scratch[0], 1.0f);
    EXPECT_EQ(scratch[1], 1.5f + 32767.0f / 65536.0f);
    EXPECT_EQ(scratch[2], 1.5f - 1.0f / 65536.0f);

    // The negative values in this list need a platform where char is signed.
    const std::vector<char> bytes = {-128, 127, -1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    CMath::fftransform_(bytes.data(), scratch.data(), out.data(), 16);
    EXPECT_EQ(scratch[0], 1.0f);
    EXPECT_EQ(scratch[1], 1.5f + 127.0f / 256.0f);
    EXPECT_EQ(scratch[2], 1.5f - 1.0f / 256.0f);

    // The spectrum of converted samples is that of v/range; only the sum carries the offset.
    std::vector<float> scaled(16);
    for (size_t i = 0; i < 16; ++i)
        scaled[i] = float(bytes[i]) / 256.0f;
    std::vector<C2Vector> want(8);
    // The two returned sums are not compared, as they differ by the offset. A constant offset does
    // not reach the other bins.
    CMath::fftransform_(scaled.data(), want.data(), 16);
    CMath::fftransform_(bytes.data(), scratch.data(), out.data(), 16);
    for (size_t k = 0; k < 8; ++k) {
        EXPECT_NEAR(out[k].x, want[k].x, 1e-5f) << k;
        EXPECT_NEAR(out[k].y, want[k].y, 1e-5f) << k;
    }
}

TEST(MathFft, OtherSizesAreRefusedUntouched)
{
    const std::vector<float> x(32, 1.0f);
    const std::vector<unsigned char> bytes(32, 0);
    std::vector<float> scratch(32, -7.0f);
    // 0 and 8 are below 16, the smallest size used above, and 24 and 31 are not powers of two. The
    // arrays are long enough for each of these sizes.
    for (uint32_t n : {0u, 8u, 24u, 31u}) {
        SCOPED_TRACE(n);
        std::vector<C2Vector> out(16);
        // A marker value, like the -7 in scratch, that shows whether a refused call wrote
        // anything.
        out[0].x = 3.0f;
        EXPECT_TRUE(std::isnan(CMath::fftransform_(x.data(), out.data(), n)));
        EXPECT_TRUE(std::isnan(CMath::fftransform_(bytes.data(), scratch.data(), out.data(), n)));
        EXPECT_EQ(out[0].x, 3.0f);
        EXPECT_EQ(scratch[0], -7.0f);
    }
}
