/*
 * Computes roots, logarithms, exponentials, sines, shaping curves, small geometry, integer
 * division, order statistics and clamps for CMath. Some functions just forward to the standard
 * library; others take a number apart through the bit helpers at the top, look up a table or make
 * a rough estimate, and correct it with a polynomial or Newton steps. The other logarithms, exp_
 * and cbrt_ are built on log2_ and exp2_. CMath::Initialize has to run before sincos_, which reads
 * tables it fills. Incremental isqrt_ keeps its last root in the global gIsqrt without a lock, so
 * that mode must not run on two threads at once.
 */
#include "framework/foundation/Math.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

constexpr uint32_t HighWord(double x)
{
    // The upper half holds the sign, the 11 exponent bits and the top 20 fraction bits, enough to
    // pick table entries and to change the exponent without touching the low half.
    return uint32_t(std::bit_cast<uint64_t>(x) >> 32);
}
constexpr uint32_t LowWord(double x)
{
    return uint32_t(std::bit_cast<uint64_t>(x));
}
constexpr double FromWords(uint32_t hi, uint32_t lo)
{
    return std::bit_cast<double>((uint64_t(hi) << 32) | lo);
}
constexpr double WithHighWord(double x, uint32_t hi)
{
    return FromWords(hi, LowWord(x));
}
constexpr float FloatFromBits(uint32_t bits)
{
    return std::bit_cast<float>(bits);
}
constexpr uint32_t FloatBits(float x)
{
    return std::bit_cast<uint32_t>(x);
}

// 2^(i/64), nearest doubles.
constexpr double kPower[64] = {
    0x1.0000000000000p+0,
    0x1.02c9a3e778061p+0,
    0x1.059b0d3158574p+0,
    0x1.0874518759bc8p+0,
    0x1.0b5586cf9890fp+0,
    0x1.0e3ec32d3d1a2p+0,
    0x1.11301d0125b51p+0,
    0x1.1429aaea92de0p+0,
    0x1.172b83c7d517bp+0,
    0x1.1a35beb6fcb75p+0,
    0x1.1d4873168b9aap+0,
    0x1.2063b88628cd6p+0,
    0x1.2387a6e756238p+0,
    0x1.26b4565e27cddp+0,
    0x1.29e9df51fdee1p+0,
    0x1.2d285a6e4030bp+0,
    0x1.306fe0a31b715p+0,
    0x1.33c08b26416ffp+0,
    0x1.371a7373aa9cbp+0,
    0x1.3a7db34e59ff7p+0,
    0x1.3dea64c123422p+0,
    0x1.4160a21f72e2ap+0,
    0x1.44e086061892dp+0,
    0x1.486a2b5c13cd0p+0,
    0x1.4bfdad5362a27p+0,
    0x1.4f9b2769d2ca7p+0,
    0x1.5342b569d4f82p+0,
    0x1.56f4736b527dap+0,
    0x1.5ab07dd485429p+0,
    0x1.5e76f15ad2148p+0,
    0x1.6247eb03a5585p+0,
    0x1.6623882552225p+0,
    0x1.6a09e667f3bcdp+0,
    0x1.6dfb23c651a2fp+0,
    0x1.71f75e8ec5f74p+0,
    0x1.75feb564267c9p+0,
    0x1.7a11473eb0187p+0,
    0x1.7e2f336cf4e62p+0,
    0x1.82589994cce13p+0,
    0x1.868d99b4492edp+0,
    0x1.8ace5422aa0dbp+0,
    0x1.8f1ae99157736p+0,
    0x1.93737b0cdc5e5p+0,
    0x1.97d829fde4e50p+0,
    0x1.9c49182a3f090p+0,
    0x1.a0c667b5de565p+0,
    0x1.a5503b23e255dp+0,
    0x1.a9e6b5579fdbfp+0,
    0x1.ae89f995ad3adp+0,
    0x1.b33a2b84f15fbp+0,
    0x1.b7f76f2fb5e47p+0,
    0x1.bcc1e904bc1d2p+0,
    0x1.c199bdd85529cp+0,
    0x1.c67f12e57d14bp+0,
    0x1.cb720dcef9069p+0,
    0x1.d072d4a07897cp+0,
    0x1.d5818dcfba487p+0,
    0x1.da9e603db3285p+0,
    0x1.dfc97337b9b5fp+0,
    0x1.e502ee78b3ff6p+0,
    0x1.ea4afa2a490dap+0,
    0x1.efa1bee615a27p+0,
    0x1.f50765b6e4540p+0,
    0x1.fa7c1819e90d8p+0,
};

// log2(1 + i/64), nearest doubles.
constexpr double kLog[64] = {
    0x0.0p+0,
    0x1.6e79685c2d22ap-6,
    0x1.6bad3758efd87p-5,
    0x1.0eb389fa29f9bp-4,
    0x1.663f6fac91316p-4,
    0x1.bc84240adabbap-4,
    0x1.08c588cda79e4p-3,
    0x1.32ae9e278ae1ap-3,
    0x1.5c01a39fbd688p-3,
    0x1.84c2bd02f03b3p-3,
    0x1.acf5e2db4ec94p-3,
    0x1.d49ee4c325970p-3,
    0x1.fbc16b902680ap-3,
    0x1.11307dad30b76p-2,
    0x1.24407ab0e073ap-2,
    0x1.37124cea4cdedp-2,
    0x1.49a784bcd1b8bp-2,
    0x1.5c01a39fbd688p-2,
    0x1.6e221cd9d0cdep-2,
    0x1.800a563161c54p-2,
    0x1.91bba891f1709p-2,
    0x1.a33760a7f6051p-2,
    0x1.b47ebf73882a1p-2,
    0x1.c592fad295b56p-2,
    0x1.d6753e032ea0fp-2,
    0x1.e726aa1e754d2p-2,
    0x1.f7a8568cb06cfp-2,
    0x1.03fda8b97997fp-1,
    0x1.0c10500d63aa6p-1,
    0x1.140c9faa1e544p-1,
    0x1.1bf311e95d00ep-1,
    0x1.23c41d42727c8p-1,
    0x1.2b803473f7ad1p-1,
    0x1.3327c6ab49ca7p-1,
    0x1.3abb3faa02167p-1,
    0x1.423b07e986aa9p-1,
    0x1.49a784bcd1b8bp-1,
    0x1.510118708a8f9p-1,
    0x1.5848226989d34p-1,
    0x1.5f7cff41e09afp-1,
    0x1.66a008e4788ccp-1,
    0x1.6db196a76194ap-1,
    0x1.74b1fd64e0754p-1,
    0x1.7ba18f93502e4p-1,
    0x1.82809d5be7073p-1,
    0x1.894f74b06ef8bp-1,
    0x1.900e6160002cdp-1,
    0x1.96bdad2acb5f6p-1,
    0x1.9d5d9fd5010b3p-1,
    0x1.a3ee7f38e181fp-1,
    0x1.aa708f58014d3p-1,
    0x1.b0e4126bcc86cp-1,
    0x1.b74948f5532dap-1,
    0x1.bda071cc67e6ep-1,
    0x1.c3e9ca2e1a055p-1,
    0x1.ca258dca93316p-1,
    0x1.d053f6d260896p-1,
    0x1.d6753e032ea0fp-1,
    0x1.dc899ab3ff56cp-1,
    0x1.e29142e0e0140p-1,
    0x1.e88c6b3626a73p-1,
    0x1.ee7b471b3a950p-1,
    0x1.f45e08bcf0655p-1,
    0x1.fa34e1177c233p-1,
};

// 64/(64 + i); the quotient is rounded once, so each entry is the nearest double.
constexpr auto kReciprocal = [] {
    // A plain array cannot be returned from the lambda, so a struct carries it.
    struct Table {
        double v[64];
    } t {};
    for (int i = 0; i < 64; ++i)
        t.v[i] = 64.0 / (64 + i);
    return t;
}();

// Catmull-Rom basis, row by row.
constexpr float kSplineBasis[4][4] = {
    {-0.5f, 1.5f, -1.5f, 0.5f},
    {1.0f, -2.5f, 2.0f, -0.5f},
    {-0.5f, 0.0f, 0.5f, 0.0f},
    {0.0f, 1.0f, 0.0f, 0.0f},
};

// Sine tables, zero until CMath::Initialize fills them. The coarse table holds the sine of the phase
// (i/256 - 1/2) of a turn; the fine table holds cos, sin and their steps over 1/16384 turn; the float
// table holds the sine at i/256 turn (plus a tiny offset) and its step to the next entry.
double gCoarse[256];
// The 64 fine steps together span 1/256 turn, exactly one coarse step; dcos and dsin are the
// differences to the next fine step.
struct FineEntry {
    double cos;
    double sin;
    double dcos;
    double dsin;
};
FineEntry gFine[64];
struct FloatEntry {
    float value;
    float step;
};
FloatEntry gFloat[256];

// The incremental root cache: root r, then (r-1)², r², (r+1)², (r+2)². Kept in 64 bits so the squares
// around the largest root, 65535, do not wrap.
constexpr uint64_t kIsqrtStart[5] = {2, 1, 4, 9, 16};
// The five slots must describe the same root, since isqrt_ moves them along together; the start
// values belong to root 2.
uint64_t gIsqrt[5] = {2, 1, 4, 9, 16};

uint32_t IsqrtDirect(uint32_t n)
{
    // Zero has no highest bit: the shift below would be 32, which is undefined.
    if (n == 0)
        return 0;
    // Start at the highest non-zero bit pair; each pair adds one bit to the root.
    const uint32_t shift = uint32_t(std::countl_zero(n)) & ~1u;
    n <<= shift;
    uint32_t root = 0;
    uint32_t rem = 0;
    // One binary digit of the root per round. For 10, shift is 28 and two pairs remain: the first,
    // 2, gives root 1 with remainder 1; the second makes the remainder 6, trial is 5, so the root
    // is 3 with remainder 1.
    for (uint32_t pairs = (32 - shift) / 2; pairs > 0; --pairs) {
        rem = (rem << 2) | (n >> 30);
        n <<= 2;
        // Appending a 1 to the root r raises its square by (2r+1)² - (2r)² = 4r + 1.
        const uint32_t trial = 4 * root + 1;
        root *= 2;
        if (rem >= trial) {
            root += 1;
            rem -= trial;
        }
    }
    return root;
}

// Truncates toward zero, saturating to the 32-bit range (NaN gives 0).
int32_t TruncToInt(double x)
{
    // Written as a negation so that NaN lands here and is sorted out before the cast, which would
    // be undefined for it.
    if (!(x > -2147483648.0))
        return x != x ? 0 : std::numeric_limits<int32_t>::min();
    if (!(x < 2147483648.0))
        return std::numeric_limits<int32_t>::max();
    return int32_t(x);
}

// Integer part rounded down the way split1_ does it: truncate, then one less for negative x.
int32_t SplitInt(double x)
{
    // -0.25 gives -1, leaving a fraction of 0.75, but -2.0 gives -3 and a fraction of 1.0:
    // negative whole numbers are stepped down as well. The test against the minimum prevents a
    // signed overflow after saturation.
    int32_t i = TruncToInt(x);
    if (x < 0 && i != std::numeric_limits<int32_t>::min())
        i -= 1;
    return i;
}

// The exponent factor of the bias and gain curves, -0.9999999999999997 (a hair short of -1), kept so
// the curves give the values they always gave.
constexpr double kShapeExponent = std::bit_cast<double>(uint64_t(0xBFEFFFFFFFFFFFFD));

// Wrapping 32-bit signed arithmetic for the division patterns.
int32_t WrapAdd(int32_t a, int32_t b)
{
    return int32_t(uint32_t(a) + uint32_t(b));
}
int32_t WrapMul(int32_t a, uint32_t k)
{
    return int32_t(uint32_t(a) * k);
}

int32_t Div5Signed(int32_t x, int32_t round)
{
    // The factors 3, 17/16, 257/256 and 65537/65536 multiply up to nearly 16/5, and the last shift
    // divides by 16. This holds while 3.2 times x fits in 32 bits; beyond that the sums wrap.
    const int32_t x3 = WrapMul(x, 3);
    const int32_t s = WrapAdd(x3, x3 >> 4);
    const int32_t t = WrapAdd(s, s >> 8);
    return WrapAdd(WrapAdd(t, t >> 16), round) >> 4;
}

int32_t Div9Signed(int32_t x, int32_t round)
{
    // As in Div5Signed, with 7, 65/64, 4097/4096 and 1 + 2^-24 coming close to 64/9 before the
    // shift by 6.
    const int32_t x7 = WrapMul(x, 7);
    const int32_t s = WrapAdd(x7, x7 >> 6);
    const int32_t t = WrapAdd(s, s >> 12);
    return WrapAdd(WrapAdd(t, t >> 24), round) >> 6;
}

int32_t WrapSum(std::initializer_list<int32_t> v)
{
    // Summed unsigned, where overflow wraps instead of being undefined.
    uint32_t sum = 0;
    for (int32_t x : v)
        sum += uint32_t(x);
    return int32_t(sum);
}

template<size_t N> int32_t Median(int32_t (&v)[N])
{
    // Puts just the middle element in its sorted place, which is enough for an odd N. It reorders
    // v, so the callers pass a local array.
    std::nth_element(v, v + N / 2, v + N);
    return v[N / 2];
}

// The shared significand and exponent split of log2_ and the logoid_ family: m in [1, 2) and n.
void SplitLog(double x, double& m, int32_t& n)
{
    // Replacing the exponent field by that of 1.0 leaves the significand: 10 splits into m = 1.25
    // and n = 3. The split holds for positive normal numbers only, so callers turn away zero,
    // negative and tiny values first.
    const uint32_t hi = HighWord(x);
    m = WithHighWord(x, (hi & 0x000FFFFFu) | 0x3FF00000u);
    n = int32_t((hi >> 20) & 0x7FF) - 1023;
}

double Logoid(double x, double c1, double c2, double c3, double c4)
{
    // The negated test also catches NaN. Non-positive input gives 0 here, not minus infinity as in
    // log2_.
    if (!(x > 1e-307))
        return 0.0;
    double m;
    int32_t n;
    SplitLog(x, m, n);
    // A cubic in m with the caller's coefficients stands in for log2(m); the exponent is added
    // unchanged.
    return (m * c1 + c2) * (m * m) + (m * c3 + c4) + n;
}

// 1/sqrt(p) from the bit estimate and Newton steps, then times a; shared by both widths of sqrt_(a, b).
double RootRatio(double a, double y, double p, int steps)
{
    // This is p/2, the factor in the Newton step y(1.5 - p/2·y²) that drives y toward 1/sqrt(p).
    const double h = 1.5 * p - p;
    for (int i = 0; i < steps; ++i)
        y = y * (1.5 - h * (y * y));
    // The last Newton step is merged with the product by a, so steps + 1 refinements are made in
    // all.
    return (y * a) * (1.5 - h * (y * y));
}

constexpr double RecipEstimate(double x)
{
    // Subtracting the high word from a constant negates the exponent, which gives a rough 1/x for
    // RecipRefined to improve. The low word passes through unchanged.
    return WithHighWord(x, 0x7FDE61EEu - HighWord(x));
}
constexpr double RootEstimate(double x)
{
    // The shift halves the exponent and the subtraction negates it, a rough 1/sqrt(x). The mask
    // drops the sign bit that was shifted down.
    return WithHighWord(x, 0x5FE732F7u - ((HighWord(x) >> 1) & 0x3FFFFFFFu));
}

double SqrtInvRefined(double a)
{
    double y = RootEstimate(a);
    const double half = 0.5 * a;
    for (int i = 0; i < 4; ++i)
        y = y * (1.5 - half * (y * y));
    return y;
}

double RecipRefined(double a)
{
    double y = RecipEstimate(a);
    for (int i = 0; i < 4; ++i)
        y = y * (2.0 - a * y);
    return y;
}

} // namespace

bool CMath::Initialize()
{
    // Calling this again merely writes the same values.
    initsincos_();
    return true;
}

void CMath::initsincos_()
{
    const double h = std::bit_cast<double>(uint64_t(0x3F9921FB54442D18)); // 2π/256
    const double d = std::bit_cast<double>(uint64_t(0x3F3921FB54442D18)); // 2π/16384
    const double e = std::bit_cast<double>(uint64_t(0x3EA0000200004000));
    for (int i = 0; i < 256; ++i) {
        // The exclusive or shifts the phase by half a turn, matching the 1.5 that the double
        // sincos_ adds: entry 128 is the sine of 0 and entry 0 that of half a turn.
        const double a = double(i ^ 128) * h;
        gCoarse[i] = double(std::sin((long double)a));
    }
    for (int j = 0; j < 64; ++j) {
        const double a = double(j) * d;
        const double b = a + d;
        // The steps are differences of nearly equal numbers, so they are taken before rounding to
        // double; where long double is wider, this saves digits.
        const long double ca = std::cos((long double)a);
        const long double sa = std::sin((long double)a);
        gFine[j] = {double(ca), double(sa), double(std::cos((long double)b) - ca),
            double(std::sin((long double)b) - sa)};
    }
    for (int i = 0; i < 256; ++i) {
        const double a = double(i) * h + e;
        const double b = a + h;
        const long double sa = std::sin((long double)a);
        gFloat[i] = {float(sa), float(std::sin((long double)b) - sa)};
    }
}

// Roots and reciprocals.

float CMath::sqrt_(float x)
{
    return float(std::sqrt(double(x)));
}
float CMath::sqrtinv_(float x)
{
    return float(1.0 / std::sqrt(double(x)));
}

float CMath::sqrt_(float a, float b)
{
    // The result is a/sqrt(a·b), which is sqrt(a/b) for positive operands, without a division: 8
    // and 2 give 8/4 = 2. The product of two floats is exact in double.
    const double p = double(a) * double(b);
    const bool normal = p > double(FloatFromBits(0x006CE3EEu));
    const uint32_t bits = FloatBits(float(normal ? p : p * 0x1p24));
    const double y = FloatFromBits(0x5F3997BBu - ((bits >> 1) & 0x3FFFFFFFu));
    // A tiny product was scaled by 2^24 for the estimate, so its inverse root is scaled back by
    // 2^12 and used without refinement. Zero or negative products give 0, so a zero b does not
    // give infinity.
    if (!normal)
        return p > 0 ? float(y * 4096.0 * a) : 0.0f;
    return float(RootRatio(a, y, p, 2));
}

double CMath::sqrt_(double a, double b)
{
    const double p = a * b;
    const bool normal = p > 1e-307;
    const double y = RootEstimate(normal ? p : p * 0x1p52);
    // Same scheme as the float version: 2^52 on the product is undone by 2^26 on the inverse root.
    if (!normal)
        return p > 0 ? y * 0x1p26 * a : 0.0;
    return RootRatio(a, y, p, 3);
}

uint32_t CMath::isqrt_(uint32_t n, unsigned char incremental)
{
    if (!incremental)
        return IsqrtDirect(n);
    uint64_t* c = gIsqrt;
    // Unsigned on purpose: an n below (r-1)² wraps to a huge d, so the single test that follows
    // checks both ends of the window from (r-1)² up to, not including, (r+2)².
    const uint64_t d = uint64_t(n) - c[1];
    if (d < c[4] - c[1]) {
        if (n < c[2]) {
            // One root down: (r-2)² = (r-1)² + 1 - 2(r-1).
            const uint64_t r = c[0] - 1;
            c[4] = c[3];
            c[3] = c[2];
            c[2] = c[1];
            c[1] = c[1] + 1 - 2 * r;
            c[0] = r;
        } else if (n >= c[3]) {
            // One root up: (r+3)² = (r+2)² + 2(r+1) + 3.
            const uint64_t r = c[0] + 1;
            // From root 2 with squares 1, 4, 9, 16, n = 10 is at least 9, so the slots shift to 4,
            // 9, 16 and the last becomes 16 + 6 + 3 = 25. The order matters, as each slot is read
            // before it is overwritten.
            c[1] = c[2];
            c[2] = c[3];
            c[3] = c[4];
            c[4] = c[4] + 2 * r + 3;
            c[0] = r;
        }
        return uint32_t(c[0]);
    }
    // Outside the window the root is computed afresh and the slots are reloaded around it, so a
    // jump in n costs time but not correctness.
    const uint64_t r = IsqrtDirect(n);
    c[0] = r;
    // For root 0 this is the square of -1. n = 0 then falls below the window and goes through
    // IsqrtDirect again, with the same answer.
    c[1] = r == 0 ? 1 : (r - 1) * (r - 1);
    c[2] = r * r;
    c[3] = (r + 1) * (r + 1);
    c[4] = (r + 2) * (r + 2);
    return uint32_t(r);
}

void CMath::isqrtreset_()
{
    // Affects the cost of the next incremental call, not its result.
    std::copy(std::begin(kIsqrtStart), std::end(kIsqrtStart), gIsqrt);
}

float CMath::cbrt_(float x)
{
    // Magnitudes under this bound are returned as 0 without going through the logarithm.
    if (std::max(x, -x) < 1e-18f)
        return 0.0f;
    const double third = double(FloatFromBits(0x3EAAAAABu));
    if (x > 0)
        return float(exp2_(log2_(double(x)) * third));
    // log2_ accepts positive numbers only, so the sign is taken off and put back: -8 has log2(8) =
    // 3, a third of that is 1, and the result is -2, up to the approximation error.
    return float(-exp2_(log2_(-double(x)) * third));
}

double CMath::cbrt_(double x)
{
    if (std::max(x, -x) < 1e-150)
        return 0.0;
    if (x > 0)
        return exp2_(log2_(x) * (1.0 / 3.0));
    return -exp2_(log2_(-x) * (1.0 / 3.0));
}

float CMath::hypot_(float a, float b)
{
    // The squares cannot overflow in double, but their sum is narrowed to float and has to fit its
    // range.
    return sqrt_(float(double(a) * a + double(b) * b));
}
float CMath::hypot_(float a, float b, float c)
{
    return sqrt_(float(double(a) * a + double(b) * b + double(c) * c));
}
double CMath::hypot_(double a, double b)
{
    // The squares are formed directly, so sides beyond about 1e154 overflow although the length
    // itself would fit.
    return std::sqrt(a * a + b * b);
}
double CMath::hypot_(double a, double b, double c)
{
    return std::sqrt(a * a + b * b + c * c);
}
float CMath::hypotinv_(float a, float b)
{
    return sqrtinv_(float(double(a) * a + double(b) * b));
}
float CMath::hypotinv_(float a, float b, float c)
{
    return sqrtinv_(float(double(a) * a + double(b) * b + double(c) * c));
}
double CMath::hypotinv_(double a, double b)
{
    return sqrtinv_(a * a + b * b);
}
double CMath::hypotinv_(double a, double b, double c)
{
    return sqrtinv_(a * a + b * b + c * c);
}

void CMath::normalize_(float& x, float& y)
{
    // One reciprocal length serves every component: for (3, 4) it is 1/5, giving (0.6, 0.8).
    const double k = sqrtinv_(double(float(double(x) * x + double(y) * y)));
    x = float(x * k);
    y = float(y * k);
}
void CMath::normalize_(float& x, float& y, float& z)
{
    const double k = sqrtinv_(double(float(double(x) * x + double(y) * y + double(z) * z)));
    x = float(x * k);
    y = float(y * k);
    z = float(z * k);
}
void CMath::normalize_(double& x, double& y)
{
    const double k = sqrtinv_(x * x + y * y);
    x *= k;
    y *= k;
}
void CMath::normalize_(double& x, double& y, double& z)
{
    const double k = sqrtinv_(x * x + y * y + z * z);
    x *= k;
    y *= k;
    z *= k;
}

// The array operations refine three independent estimates per step so their Newton chains overlap.
void CMath::invertarray_(double* p, uint32_t n)
{
    // With n = 8 the triples cover the first 6 elements and the last loop the remaining 2.
    const uint32_t full = n - n % 3;
    for (uint32_t i = 0; i < full; i += 3) {
        const double a = RecipRefined(p[i]);
        const double b = RecipRefined(p[i + 1]);
        const double c = RecipRefined(p[i + 2]);
        p[i] = a;
        p[i + 1] = b;
        p[i + 2] = c;
    }
    for (uint32_t i = full; i < n; ++i)
        p[i] = 1.0 / p[i];
}

void CMath::sqrtarray_(double* p, uint32_t n)
{
    const uint32_t full = n - n % 3;
    for (uint32_t i = 0; i < full; i += 3) {
        // a times 1/sqrt(a) is sqrt(a). A zero element stays 0, because its estimated inverse root
        // is large but finite.
        const double a = SqrtInvRefined(p[i]) * p[i];
        const double b = SqrtInvRefined(p[i + 1]) * p[i + 1];
        const double c = SqrtInvRefined(p[i + 2]) * p[i + 2];
        p[i] = a;
        p[i + 1] = b;
        p[i + 2] = c;
    }
    for (uint32_t i = full; i < n; ++i)
        p[i] = sqrt_(p[i]);
}

void CMath::sqrtinvarray_(double* p, uint32_t n)
{
    const uint32_t full = n - n % 3;
    for (uint32_t i = 0; i < full; i += 3) {
        const double a = SqrtInvRefined(p[i]);
        const double b = SqrtInvRefined(p[i + 1]);
        const double c = SqrtInvRefined(p[i + 2]);
        p[i] = a;
        p[i + 1] = b;
        p[i + 2] = c;
    }
    for (uint32_t i = full; i < n; ++i)
        p[i] = sqrtinv_(p[i]);
}

// Exponential and logarithm.

double CMath::log2_(double x)
{
    // Zero, negative numbers, NaN and anything at or below 1e-307 give minus infinity; the split
    // below would misread them.
    if (!(x > 1e-307))
        return -kInf;
    if (x == kInf)
        return kInf;
    double m;
    int32_t n;
    SplitLog(x, m, n);
    // The top six fraction bits say in which 64th of [1, 2) m lies. For 10, m is 1.25, so i is 16,
    // the reciprocal 0.8 and t practically 0; the result is 3 + kLog[16], about 3.3219.
    const uint32_t i = (HighWord(x) >> 14) & 63;
    const double t = m * kReciprocal.v[i] - 1.0;
    const double t2 = t * t;
    // A fifth-degree polynomial for log2(1 + t), grouped by t² so its halves can be computed side
    // by side. t stays below about 1/64, which is why so few terms are enough.
    return t
        * (((0.2883070248990067 - t * 0.22949900023246153) * t2
               + (0.48089833404997356 - t * 0.36067132973951144))
                * t2
            + (1.442695040888937 - t * 0.7213475204127876))
        + (n + kLog[i]);
}

float CMath::log2_(float x)
{
    return float(log2_(double(x)));
}

double CMath::exp2_(double x)
{
    const double y = x + 1023.0;
    // NaN must leave before the conversion to an integer, and it fails both comparisons below.
    if (y != y)
        return y;
    // Beyond these bounds the exponent is out of range either way; they keep the truncation defined.
    if (y >= 4096.0)
        return kInf;
    if (y <= -4096.0)
        return 0.0;
    // One less than the integer part puts f in [1, 2), so its fraction bits can be read like those
    // in log2_. For x = 3.5, y is 1026.5, n 1025 and f 1.5.
    const int32_t n = int32_t(y) - 1;
    const double f = y - n;
    const uint32_t fhi = HighWord(f);
    const uint32_t j = (fhi >> 14) & 63;
    // Clearing the six index bits leaves fp between 1 and 1 + 1/64, the only stretch the
    // polynomial has to cover.
    const double fp = WithHighWord(f, fhi & ~(63u << 14));
    // The unsigned comparison catches negative n as well. n = 0 passes but makes scale 0, so x
    // below -1021 gives 0 and no subnormal results appear.
    if (uint32_t(n) > 2047)
        return n > 0 ? kInf : 0.0;
    const double scale = FromWords(uint32_t(n) << 20, 0) * kPower[j];
    const double fp2 = fp * fp;
    // The product is 2^(n-1023) · 2^(j/64) · 2^fp, the last factor being the polynomial. For x =
    // 3.5 that is 4 · 1.41421 · 2, about 11.3137.
    return scale
        * (((0.0026811946517564956 * fp + 0.005830032491308937) * fp2
               + (0.06087614283854009 * fp + 0.23603244393034895))
                * fp2
            + (0.6948749415195616 * fp + 0.9997052445684839));
}

float CMath::exp2_(float x)
{
    return float(exp2_(double(x)));
}

double CMath::log_(double x)
{
    // A change of base by ln 2, so the special cases of log2_ carry over: non-positive input and
    // NaN give minus infinity.
    return log2_(x) * 0.6931471805599453;
}
float CMath::log_(float x)
{
    return float(log2_(double(x)) * double(FloatFromBits(0x3F317218u)));
}
double CMath::log10_(double x)
{
    return log2_(x) * 0.3010299956639812;
}
float CMath::log10_(float x)
{
    return float(log2_(double(x)) * double(FloatFromBits(0x3E9A209Bu)));
}
double CMath::exp_(double x)
{
    return exp2_(x * 1.4426950408889634);
}
float CMath::exp_(float x)
{
    return float(exp2_(double(x) * double(FloatFromBits(0x3FB8AA3Bu))));
}
double CMath::pow_(double x, double y)
{
    return std::pow(x, y);
}
float CMath::pow_(float x, float y)
{
    return float(std::pow(double(x), double(y)));
}
double CMath::gamma_(double x, double g)
{
    // gamma_ and gammai_ undo each other for the same g: with g = 2, 0.25 becomes 0.5 and then
    // 0.25 again.
    return std::pow(x, 1.0 / g);
}
double CMath::gammai_(double x, double g)
{
    return std::pow(x, g);
}
double CMath::fmod_(double x, double y)
{
    return std::fmod(x, y);
}
float CMath::fmod_(float x, float y)
{
    return float(std::fmod(double(x), double(y)));
}

// Trigonometry.

double CMath::sin_(double x)
{
    return std::sin(x);
}
float CMath::sin_(float x)
{
    return float(std::sin(double(x)));
}
double CMath::cos_(double x)
{
    return std::cos(x);
}
float CMath::cos_(float x)
{
    return float(std::cos(double(x)));
}
double CMath::tan_(double x)
{
    return std::tan(x);
}
float CMath::tan_(float x)
{
    return float(std::tan(double(x)));
}
double CMath::atan_(double x)
{
    return std::atan2(x, 1.0);
}
float CMath::atan_(float x)
{
    return float(std::atan2(double(x), 1.0));
}
double CMath::atan2_(double y, double x)
{
    return std::atan2(y, x);
}
float CMath::atan2_(float y, float x)
{
    return float(std::atan2(double(y), double(x)));
}
double CMath::asin_(double x)
{
    return std::asin(x);
}
float CMath::asin_(float x)
{
    return float(std::asin(double(x)));
}
double CMath::acos_(double x)
{
    return std::acos(x);
}
float CMath::acos_(float x)
{
    return float(std::acos(double(x)));
}

void CMath::sincos_(float a, float& s, float& c)
{
    const float t = a * 0.15915494f; // turns
    const uint32_t bits = FloatBits(t);
    const int e = int((bits >> 23) & 0xFF);
    // Below 2^-23 turn the sine equals the angle and the cosine 1 to about float precision, and
    // the fixed-point phase would have no bits left.
    if (e < 104) {
        s = a;
        c = 1.0f;
        return;
    }
    // From 2^24 turns on, a float holds whole turns only, so the phase is 0. Infinity and NaN have
    // the largest exponent and end here too.
    if (e > 150) {
        s = 0.0f;
        c = 1.0f;
        return;
    }
    // The phase in units of 2^-23 turn; whole turns fall off the top of the word.
    const uint32_t m = (bits & 0x007FFFFFu) | 0x00800000u;
    uint32_t p = e >= 127 ? m << (e - 127) : m >> (127 - e);
    // The complement is -p - 1, a negated phase that is off by one unit of 2^-23 turn.
    if (bits & 0x80000000u)
        p = ~p;
    const uint32_t i = (p >> 15) & 255;
    // The cosine is the sine a quarter turn ahead, and 2^21 units are that quarter, or 64 entries.
    // Both lookups share the fraction u.
    const uint32_t j = ((p + (1u << 21)) >> 15) & 255;
    const double u = double(p & 0x7FFF) / 32768.0;
    // The chord between table entries lies inside the arc by about h²/2·u·(1-u) of the value.
    const double k = double(FloatFromBits(0x399DE9E6u));
    // v is k·u, so g becomes 1 + k·u·(1 - u): nothing at the table points and the largest lift
    // halfway between them.
    const double v = k * (1.0 + u) - k;
    const double g = v - v * u + 1.0;
    s = float((double(gFloat[i].value) + double(gFloat[i].step) * u) * g);
    c = float(double(float(double(gFloat[j].value) + double(gFloat[j].step) * u)) * g);
}

void CMath::sincos_(double a, double& s, double& c)
{
    const double t = a * 0.15915494309189535;
    const double round = 6755399441055744.0; // 1.5·2^52: adding it rounds to an integer
    // Subtracting the nearest whole number of turns and adding 1.5 keeps v between 1 and 2, so its
    // exponent is known and its fraction bits are the phase plus half a turn. It depends on
    // round-to-nearest and on the compiler keeping the parentheses; reordering the sums would
    // cancel the rounding.
    const double v = (t + 1.5) - ((t + round) - round);
    const uint32_t hw = HighWord(v);
    const uint32_t lw = LowWord(v);
    // The fraction is cut into 8 bits for the coarse table, 6 for the fine one and 38 for the
    // interpolation. A zero angle gives v = 1.5, hence i = 128 with sine 0 and j = 192 with sine
    // 1.
    const uint32_t i = (hw >> 12) & 255;
    const uint32_t j = ((hw + 0x40000u) >> 12) & 255;
    const uint32_t k = (hw >> 6) & 63;
    // The remaining 38 bits are moved to the top of a number in [1, 2); taking 1 away leaves the
    // position w within the fine step.
    const double w = FromWords(0x3FF00000u | ((hw & 63) << 14) | (lw >> 18), lw << 14) - 1.0;
    const FineEntry& f = gFine[k];
    const double cf = f.cos + f.dcos * w;
    const double sf = f.sin + f.dsin * w;
    // Second- and third-order corrections of the linear step inside the fine table.
    const double q = w - w * w;
    const double r = q - 2.0 * w * q;
    const double m1 = 1.0 + q * 7.353428305007039e-08;
    const double m2 = r * 9.400014787479394e-12;
    const double bs = gCoarse[i];
    const double bc = gCoarse[j];
    // The angle sum formulas join the coarse and the fine angle.
    const double c0 = cf * bc - sf * bs;
    const double s0 = sf * bc + cf * bs;
    c = c0 * m1 - s0 * m2;
    s = s0 * m1 + c0 * m2;
}

double CMath::sinc_(double x)
{
    const double t = x * pi_;
    return std::sin(t) / t;
}
float CMath::sinc_(float x)
{
    return float(sinc_(double(x)));
}
double CMath::sinc_(double x, double w)
{
    const double t = (x * w) * pi_;
    return std::sin(t) / t;
}
float CMath::sinc_(float x, float w)
{
    return float(sinc_(double(x), double(w)));
}

double CMath::sinoid_(double x, float a, float b, float c, float k)
{
    // One unit of u is half a period: the cubic in t describes that half, and odd halves repeat it
    // with the sign reversed.
    const double u = k * x - a;
    const int32_t i = SplitInt(u);
    const double t = u - i;
    const double value = 2.0 * a - ((c - b * t) * t) * t;
    return (i & 1) ? -value : value;
}

double CMath::cosoid_(double x, float a, float b, float c, float k)
{
    const double u = k * x;
    const int32_t i = SplitInt(u);
    const double t = u - i;
    const double value = a - ((c - b * t) * t) * t;
    // The lowest bit tells odd from even for negative i as well: u = -0.25 gives i = -1 and t =
    // 0.75, so the value is negated.
    return (i & 1) ? -value : value;
}

double CMath::atanoid_(double x, double c1, double c2, double c3, double c4, double c5, float lim)
{
    const bool negative = x < 0;
    double ax = negative ? -x : x;
    // Arguments above lim are folded back to lim/ax, and the result is taken from c5. With lim = 1
    // and c5 = π/2 this is atan(x) = π/2 - atan(1/x), which keeps the polynomial on a short range.
    const bool reflect = ax > lim;
    if (reflect)
        ax = lim / ax;
    const double x2 = ax * ax;
    double y = ax + ((ax * c1 + c2) * x2 + (ax * c3 + c4)) * x2;
    if (reflect)
        y = c5 - y;
    return negative ? -y : y;
}

double CMath::logoid_(double x, double c1, double c2, double c3, double c4, double k)
{
    // The base of the logarithm comes from k alone; logoid10_ runs the same computation, and
    // logoid2_ leaves the factor out.
    return Logoid(x, c1, c2, c3, c4) * k;
}
double CMath::logoid10_(double x, double c1, double c2, double c3, double c4, double k)
{
    return Logoid(x, c1, c2, c3, c4) * k;
}
double CMath::logoid2_(double x, double c1, double c2, double c3, double c4)
{
    return Logoid(x, c1, c2, c3, c4);
}

// Shaping curves.

float CMath::step_(float x, float e, float lo, float hi)
{
    return x >= e ? hi : lo;
}

float CMath::pulse_(float x, float e0, float e1, float lo, float hi)
{
    // The difference of two steps: with e0 below e1 it is hi - lo from e0 up to e1 and 0 on either
    // side.
    return float(double(x >= e0 ? hi : lo) - double(x >= e1 ? hi : lo));
}

float CMath::bstep_(float x, float e0, float e1, float lo, float hi)
{
    // lo and hi only limit the ramp and do not rescale it. With edges 0 and 10 and limits 0.2 and
    // 0.8, x = 5 gives 0.5 and x = 1 gives 0.2.
    const double t = (double(x) - e0) / (double(e1) - e0);
    if (t < lo)
        return lo;
    if (t > hi)
        return hi;
    return float(t);
}

float CMath::smoothstep_(float x, float e0, float e1)
{
    // These two tests also keep equal edges away from the division below.
    if (x < e0)
        return 0.0f;
    if (x >= e1)
        return 1.0f;
    const double t = (double(x) - e0) / (double(e1) - e0);
    // The cubic 3t² - 2t³: t = 0.5 gives 0.5 and t = 0.25 gives 0.15625.
    return float(((3.0 - (t + t)) * t) * t);
}

double CMath::bias_(double x, double b)
{
    // The exponent is close to -log2(b), so 0.5 is mapped to about b. For b = 0.25 it is 2, and
    // 0.5 becomes 0.25.
    return std::pow(x, log2_(b) * kShapeExponent);
}

double CMath::gain_(double x, double g)
{
    // Two mirrored power curves meet at 0.5. g = 0.5 makes the exponent about 1 and leaves x
    // nearly as it is; g = 0.75 makes it 2, so 0.25 becomes 0.125 and 0.75 becomes 0.875.
    const double p = log2_(1.0 - g) * kShapeExponent;
    if (x < 0.5)
        return std::pow(2.0 * x, p) * 0.5;
    return 1.0 - std::pow(2.0 - 2.0 * x, p) * 0.5;
}

double CMath::spline_(double x, const double* knots, uint32_t n)
{
    if (n < 4)
        return 0.0;
    // The negated test sends NaN to 0 too, so the conversion to a span index stays defined.
    if (!(x > 0.0))
        x = 0.0;
    else if (x > 1.0)
        x = 1.0;
    // Four knots make one span, and the curve runs from the second knot to the last but one. With
    // 5 knots and x = 0.75, sx is 1.5, so span is 1 and t is 0.5.
    const uint32_t spans = n - 3;
    const double sx = x * spans;
    const uint32_t span = std::min(uint32_t(sx), spans);
    // At x = 1 the window's fourth knot would lie past the array; the curve there is its second knot.
    if (span == spans)
        return knots[n - 2];
    const double t = sx - span;
    const double* k = knots + span;
    double b[4];
    for (int r = 0; r < 4; ++r) {
        const float* row = kSplineBasis[r];
        // b holds the coefficients of t³, t², t and 1, combined by Horner's rule below.
        b[r] = double(row[3]) * k[3] + double(row[2]) * k[2] + double(row[1]) * k[1] + double(row[0]) * k[0];
    }
    return ((b[0] * t + b[1]) * t + b[2]) * t + b[3];
}

// Geometry.

bool CMath::solvequad_(double a, double b, double c, double& r0, double& r1)
{
    // Linear equations, double roots and missing real roots all return false and leave r0 and r1
    // untouched; NaN fails the negated test as well.
    if (a == 0.0 || !(b * b > a * c * 4.0))
        return false;
    const double s = std::sqrt(b * b - a * c * 4.0);
    // Add numbers of the same sign so the larger root does not cancel; the other comes from c/q.
    const double q = b > 0 ? -0.5 * (b + s) : -0.5 * (b - s);
    // One division serves both roots: q·q·inv is q/a, and inv·a·c is c/q. For x² - 3x + 2, s is 1,
    // q is 2 and inv 0.5, giving 2 and 1. q cannot be 0 here, since s is positive.
    const double inv = 1.0 / (q * a);
    const double x0 = q * q * inv;
    const double x1 = inv * a * c;
    r0 = std::min(x0, x1);
    r1 = std::max(x0, x1);
    return true;
}

void CMath::reflectray_(const C3lVector* d, const C3lVector* n, C3lVector* out)
{
    // Copies let out point to either input. n has to be of unit length: d = (1, -1, 0) and n = (0,
    // 1, 0) give k2 = 2 and the result (1, 1, 0).
    const C3lVector dv = *d;
    const C3lVector nv = *n;
    const double k2 = 2.0 * -(nv.x * dv.x + nv.y * dv.y + nv.z * dv.z);
    out->Set(k2 * nv.x + dv.x, k2 * nv.y + dv.y, k2 * nv.z + dv.z);
}

double CMath::refractray_(
    const C3lVector* d, const C3lVector* n, double eta, C3lVector* refl, C3lVector* refr)
{
    const C3lVector dv = *d;
    const C3lVector nv = *n;
    // Written before the early return, so refl is set in either case, while refr keeps its old
    // value when there is total reflection or a negative radicand.
    reflectray_(&dv, &nv, refl);
    const double c = -(nv.x * dv.x + nv.y * dv.y + nv.z * dv.z);
    const float cf = float(c);
    const double eta2 = eta * eta;
    const double big = c * cf + eta2;
    if (big <= 1.0)
        return 1.0;
    const float g = sqrt_(float(big - 1.0));
    const double radicand = 1.0 - (1.0 - c * c) * eta2;
    if (radicand >= 0.0) {
        const double kn = c * eta - std::sqrt(radicand);
        refr->Set(kn * nv.x + eta * dv.x, kn * nv.y + eta * dv.y, kn * nv.z + eta * dv.z);
    }
    const float sum = float(double(g) + cf);
    const float diff = float(double(g) - cf);
    const float a = float(double(cf) * sum - 1.0);
    const float b = float(double(cf) * diff + 1.0);
    // The Fresnel reflectance for unpolarised light, brought under a single division. For c = 1
    // and eta = 1.5, g is 1.5, sum 2.5, diff 0.5, and a and b are both 1.5, so the result is 1.125
    // / 28.125 = 0.04.
    const double num = (double(a) * a + double(b) * b) * (double(diff) * diff);
    return num / (2.0 * (double(sum) * sum) * (double(b) * b));
}

bool CMath::xsectunitsphere_(double ox, double oy, double oz, double dx, double dy, double dz, double r2)
{
    const double o2 = ox * ox + oy * oy + oz * oz;
    // An origin inside the sphere hits in whatever direction the ray points.
    if (o2 < r2)
        return true;
    const double a = ox * dx;
    const double r = oy * dy + oz * dz;
    // a + r is the dot product of origin and direction; a positive one means the ray moves away
    // from the centre.
    if (!(a <= -r))
        return false;
    // p is the distance along the ray to the point nearest the centre; o2 - p² its squared distance.
    const double p = a + r;
    // This needs a direction of unit length. A ray that just touches the sphere does not count.
    return o2 - p * p < r2;
}

bool CMath::xsectunitcube_(double ox, double oy, double oz, double dx, double dy, double dz)
{
    // Tests the sphere around the cube instead: corners at (±1, ±1, ±1) have squared distance 3. A
    // true answer may therefore belong to a ray that misses the cube.
    return xsectunitsphere_(ox, oy, oz, dx, dy, dz, 3.0);
}

// Division patterns.

uint32_t CMath::div5_(uint32_t x)
{
    // The same series as Div5Signed, but adding 2 only makes up for the bits lost in the shifts,
    // so small quotients round down: 14 gives 42, 44 and 46 >> 4 = 2. 3·x wraps for x above
    // 1431655765.
    const uint32_t s = 3 * x + ((3 * x) >> 4);
    const uint32_t t = s + (s >> 8);
    return (t + (t >> 16) + 2) >> 4;
}
int32_t CMath::div5_(int32_t x)
{
    // Adding 15 rounds small quotients up: 6 gives 18, 19 and 34 >> 4 = 2, where the unsigned form
    // gives 1.
    return Div5Signed(x, 15);
}
uint32_t CMath::div9_(uint32_t x)
{
    const uint32_t s = 7 * x + ((7 * x) >> 6);
    const uint32_t t = s + (s >> 12);
    return (t + (t >> 24) + 2) >> 6;
}
int32_t CMath::div9_(int32_t x)
{
    // 62 rounds small quotients up as well: 10 gives 70, 71 and 133 >> 6 = 2.
    return Div9Signed(x, 62);
}

// Order statistics.

int32_t CMath::min_(int32_t a, int32_t b, int32_t c)
{
    return std::min({a, b, c});
}
int32_t CMath::min_(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e)
{
    return std::min({a, b, c, d, e});
}
int32_t CMath::min_(
    int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g, int32_t h, int32_t i)
{
    return std::min({a, b, c, d, e, f, g, h, i});
}
int32_t CMath::max_(int32_t a, int32_t b, int32_t c)
{
    return std::max({a, b, c});
}
int32_t CMath::max_(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e)
{
    return std::max({a, b, c, d, e});
}
int32_t CMath::max_(
    int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g, int32_t h, int32_t i)
{
    return std::max({a, b, c, d, e, f, g, h, i});
}
int32_t CMath::med_(int32_t a, int32_t b, int32_t c)
{
    int32_t v[] = {a, b, c};
    return Median(v);
}
int32_t CMath::med_(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e)
{
    int32_t v[] = {a, b, c, d, e};
    return Median(v);
}
int32_t CMath::med_(
    int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g, int32_t h, int32_t i)
{
    int32_t v[] = {a, b, c, d, e, f, g, h, i};
    return Median(v);
}
int32_t CMath::span_(int32_t a, int32_t b, int32_t c)
{
    // Subtracted unsigned because the distance can exceed the signed range: 2000000000 and
    // -2000000000 give 4000000000, returned as -294967296.
    return int32_t(uint32_t(max_(a, b, c)) - uint32_t(min_(a, b, c)));
}
int32_t CMath::span_(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e)
{
    return int32_t(uint32_t(max_(a, b, c, d, e)) - uint32_t(min_(a, b, c, d, e)));
}
int32_t CMath::span_(
    int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g, int32_t h, int32_t i)
{
    return int32_t(uint32_t(max_(a, b, c, d, e, f, g, h, i)) - uint32_t(min_(a, b, c, d, e, f, g, h, i)));
}
int32_t CMath::mean_(int32_t a, int32_t b, int32_t c)
{
    return div3_(WrapSum({a, b, c}));
}
int32_t CMath::mean_(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e)
{
    // The sum wraps, so five large values can give a meaningless mean. The rounding is that of the
    // signed div5_.
    return Div5Signed(WrapSum({a, b, c, d, e}), 15);
}
int32_t CMath::mean_(
    int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g, int32_t h, int32_t i)
{
    return Div9Signed(WrapSum({a, b, c, d, e, f, g, h, i}), 62);
}

// Clamps.

int32_t CMath::iclamp_(int32_t x, uint32_t hi)
{
    // As unsigned, a negative x is at least 2^31, so for hi below that one comparison covers both
    // ends. With hi = 255, -5 becomes 0 and 300 becomes 255.
    if (uint32_t(x) <= hi)
        return x;
    return x < 0 ? 0 : int32_t(hi);
}
int32_t CMath::iclamp_(int32_t x, int32_t lo, int32_t hi)
{
    const uint32_t offset = uint32_t(x) - uint32_t(lo);
    if (offset <= uint32_t(hi) - uint32_t(lo))
        return x;
    // The sign of the distance from lo tells which side x is on, provided x is less than 2^31 away
    // from lo. For 10 to 20, x = 5 gives -5 and so lo, x = 25 gives 15 and so hi.
    return int32_t(offset) < 0 ? lo : hi;
}
void CMath::iclamp_x(int32_t& x, uint32_t hi)
{
    x = iclamp_(x, hi);
}
void CMath::iclamp_x(uint32_t& x, uint32_t hi)
{
    // The value is read as signed, so 0xFFFFFFFF counts as -1 and becomes 0.
    x = uint32_t(iclamp_(int32_t(x), hi));
}
void CMath::iclamp_x(int32_t& x, int32_t lo, int32_t hi)
{
    x = iclamp_(x, lo, hi);
}
void CMath::iclamp_x(uint32_t& x, int32_t lo, int32_t hi)
{
    x = uint32_t(iclamp_(int32_t(x), lo, hi));
}
float CMath::clamp_(float x, float lo, float hi)
{
    // NaN fails both comparisons and is returned unchanged.
    return x < lo ? lo : (x > hi ? hi : x);
}
double CMath::clamp_(double x, double lo, double hi)
{
    return x < lo ? lo : (x > hi ? hi : x);
}
void CMath::clamp_x(float& x, float lo, float hi)
{
    x = clamp_(x, lo, hi);
}
void CMath::clamp_x(double& x, double lo, double hi)
{
    x = clamp_(x, lo, hi);
}

// Signs.

float CMath::fabs_(float x)
{
    return x <= -x ? -x : x;
}
double CMath::fabs_(double x)
{
    return x <= -x ? -x : x;
}
float CMath::fnabs_(float x)
{
    return x >= -x ? -x : x;
}
double CMath::fnabs_(double x)
{
    return x >= -x ? -x : x;
}
float CMath::sgn_(float x)
{
    // Both zeros give 0; NaN fails both tests and gives 1.
    return x < 0 ? -1.0f : (x == 0 ? 0.0f : 1.0f);
}
double CMath::sgn_(double x)
{
    return x < 0 ? -1.0 : (x == 0 ? 0.0 : 1.0);
}

void CMath::split1_(double x, double& frac, int32_t& i)
{
    i = SplitInt(x);
    // i saturates at the 32-bit limits, so frac is a true fraction only inside them: 3000000000
    // leaves 852516353.
    frac = x - i;
}
void CMath::split1_(double x, float& frac, int32_t& i)
{
    i = SplitInt(x);
    // Narrowing can round a fraction just below 1 up to 1.0f.
    frac = float(x - i);
}
void CMath::split2_(double x, double y, double& fx, double& fy, int32_t& ix, int32_t& iy)
{
    split1_(x, fx, ix);
    split1_(y, fy, iy);
}
void CMath::split2_(double x, double y, float& fx, float& fy, int32_t& ix, int32_t& iy)
{
    split1_(x, fx, ix);
    split1_(y, fy, iy);
}

// Estimates.

float CMath::fres_(float x, uint32_t magic)
{
    // The estimate is returned without a Newton step, so its error depends on the caller's magic
    // and is the caller's to refine.
    return FloatFromBits(magic - FloatBits(x));
}
double CMath::fres_(double x, uint32_t magic)
{
    return WithHighWord(x, magic - HighWord(x));
}
float CMath::fres_(float* x, uint32_t magic)
{
    // The pointer forms store the estimate in place and return it too.
    return *x = fres_(*x, magic);
}
double CMath::fres_(double* x, uint32_t magic)
{
    return *x = fres_(*x, magic);
}
float CMath::frsqrte_(float x, uint32_t magic)
{
    // The mask removes the shifted sign bit, so a negative x gives the estimate for its magnitude.
    return FloatFromBits(magic - ((FloatBits(x) >> 1) & 0x3FFFFFFFu));
}
double CMath::frsqrte_(double x, uint32_t magic)
{
    return WithHighWord(x, magic - ((HighWord(x) >> 1) & 0x3FFFFFFFu));
}
float CMath::frsqrte_(float* x, uint32_t magic)
{
    return *x = frsqrte_(*x, magic);
}
double CMath::frsqrte_(double* x, uint32_t magic)
{
    return *x = frsqrte_(*x, magic);
}
