/*
 * Turns the 32-bit steps of a caller's CRndSeed into uniform, exponential and normal numbers,
 * dice, coins, directions, rotations, shuffles and a reversible byte scramble. Uniform reals come
 * from placing random bits in a floating-point significand, and most other forms build on those.
 * The results are a repeatable function of the seed, so the number of steps a draw takes and their
 * order are part of its behaviour. Normal deviates are made in pairs, and the second of each pair
 * waits in state shared by all seeds, one slot for float and one for double.
 */
#include "framework/foundation/Random.h"

#include "framework/foundation/22Matrix.h"
#include "framework/foundation/2Vector.h"
#include "framework/foundation/33Matrix.h"
#include "framework/foundation/3Vector.h"
#include "framework/foundation/Math.h"
#include "framework/foundation/MemBlock.h"

#include <cmath>
#include <utility>

const uint32_t gnoise32_[64] = {
    0x9927148E,
    0x08C7AAFD,
    0x1F3EE6D5,
    0xDA55BBF6,
    0x6A4AA075,
    0xFF97BDE8,
    0x9FBC9BDE,
    0x46A18A81,
    0x63E30B6E,
    0x5D6C7A76,
    0xCA69D388,
    0x25B947C3,
    0x3FA2AB83,
    0xBA7C41A6,
    0x0195ACE5,
    0xC109CF7E,
    0x717062D9,
    0x0205DB8D,
    0x54EF8724,
    0x3037D4C6,
    0x7BCB1BD0,
    0xECD8E4B8,
    0xDCADCE49,
    0xC494A913,
    0x0DAE398F,
    0x0EDD5218,
    0x85F5FA78,
    0x6DAFD258,
    0x3B53B2A4,
    0xBE50A551,
    0x11F42DFC,
    0xF1169848,
    0x663DDF86,
    0x2F2E445E,
    0x176B0736,
    0xB64C298B,
    0xE75F89E2,
    0xE121A7CD,
    0xED65C94D,
    0x239CEEFE,
    0x04B77D33,
    0x402A9A9E,
    0xF35B10B3,
    0x921C7782,
    0x571E4E20,
    0x8C067222,
    0xFB732C67,
    0xBF0AC259,
    0x0CF95C79,
    0x68121A28,
    0x42193474,
    0xF884C0B1,
    0x9D15F038,
    0x6F3AF260,
    0x91EB90B4,
    0x61357F1D,
    0x5603325A,
    0x932BC5A3,
    0x434B0F80,
    0x3CE0A8F7,
    0x2664D196,
    0x4FCC45D7,
    0xB5E9B0C8,
    0xEA31D600,
};

// Constant initialisation sets this seed before any dynamic initialiser runs, so static objects
// elsewhere may draw from it.
constinit CRndSeed CRandom::gs(0u);

namespace {

// The pending second deviates of the last Box-Muller pairs, 0 when none (main-thread state).
float gaussFloat = 0.0f;
double gaussDouble = 0.0;

// Turns a base-2 logarithm into minus the natural one. The float-rounded value is kept although
// the arithmetic is double, since a more exact constant would change the results' low bits.
constexpr double kLn2f = double(-0.6931472f); // bits 0xBF317218
constexpr double kTwoLn2f = double(-1.3862944f); // bits 0xBFB17218
constexpr double kTwoPif = double(6.2831855f); // bits 0x40C90FDB

// Scales a 32-bit step to 0 ... n - 1 without a division, using the high bits: v = 0x80000000 with
// n = 6 gives 3. An n of 0 gives 0.
uint32_t mulhi(uint32_t v, uint32_t n)
{
    return uint32_t((uint64_t(v) * n) >> 32);
}

// 1 + the low 23 bits of v as a fraction: [1, 2).
float significand(uint32_t v)
{
    return std::bit_cast<float>(0x3F800000u | (v & 0x7FFFFF));
}

// 1 + 20 bits of the first step and all 32 of the second: [1, 2) with 52 bits.
double significand(uint32_t first, uint32_t second)
{
    return std::bit_cast<double>((uint64_t(0x3FF00000u | (first & 0xFFFFF)) << 32) | second);
}

// The first step is taken in its own statement because the order in which function arguments are
// evaluated is not fixed; two calls inside one argument list could swap the halves.
double significand(CRndSeed& s)
{
    const uint32_t first = CRandom::uint32_(s);
    return significand(first, CRandom::uint32_(s));
}

// An angle uniform in [0, 2 pi) from one step, rounded to float.
float angle(CRndSeed& s)
{
    return float(double(significand(CRandom::uint32_(s)) - 1.0f) * kTwoPif);
}

// The float Box-Muller deviate before its rounding to float, so callers that go on computing
// (the dice approximation) use it unrounded.
double gaussian(CRndSeed& s)
{
    // Zero doubles as the empty mark, so a deviate of exactly 0 is not kept and the next call
    // makes a new pair. The waiting value belongs to no particular seed: a call with another seed
    // takes it too and leaves that seed unmoved. Call resetgaussian_ where a sequence must start
    // afresh.
    if (gaussFloat != 0.0f) {
        const double g = gaussFloat;
        gaussFloat = 0.0f;
        return g;
    }
    // Subtracting from 2 maps [1, 2) to (0, 1], which keeps zero out of the logarithm. A u of 0.5
    // has log2 -1, so q is about 1.386 and the radius r about 1.177; the cosine part is returned
    // and the sine part waits.
    const float u = 2.0f - significand(CRandom::uint32_(s));
    const float theta = angle(s);
    float sn = 0.0f;
    float cs = 0.0f;
    CMath::sincos_(theta, sn, cs);
    const float q = float(CMath::log2_(double(u)) * kTwoLn2f);
    const double r = std::sqrt(double(q));
    gaussFloat = float(r * sn);
    return r * cs;
}

// Works like gaussian but with its own waiting value and two steps per uniform, so a new pair
// moves the seed by four steps instead of two.
double gaussianDouble(CRndSeed& s)
{
    if (gaussDouble != 0.0) {
        const double g = gaussDouble;
        gaussDouble = 0.0;
        return g;
    }
    const double u = 2.0 - significand(s);
    const double theta = (significand(s) - 1.0) * 6.28318530718;
    double sn = 0.0;
    double cs = 0.0;
    CMath::sincos_(theta, sn, cs);
    const double r = CMath::sqrt_(CMath::log2_(u) * -1.3862943611198906);
    gaussDouble = r * sn;
    return r * cs;
}

// Grows a shuffled prefix: element i swaps with a partner from 0 ... i, itself included, which
// lets every element stay or move. It takes n - 1 steps, and none when n is 0 or 1.
template<typename T> void shuffle(T* p, uint32_t n, CRndSeed& s)
{
    for (uint32_t i = 1; i < n; ++i)
        std::swap(p[i], p[mulhi(CRandom::uint32_(s), i + 1)]);
}

// Draws in index order, so an array holds what n single calls would have returned and leaves the
// seed at the same place.
template<typename T, typename Draw> void fill(T* p, uint32_t n, Draw draw)
{
    for (uint32_t i = 0; i < n; ++i)
        p[i] = draw();
}

} // namespace

void CRndSeed::SetSeed(const char* text)
{
    SetSeed(CRandom::Seed(text));
}

// Hashes text to a seed, with 0 for null or empty text. A single character gives its own code;
// "ab" starts at 97, and (97 * 31277 ^ 97) + 98 gives 3034062. The casts to unsigned char keep
// bytes above 127 from being sign-extended where char is signed.
uint32_t CRandom::Seed(const char* text)
{
    if (text == nullptr || *text == 0)
        return 0;
    uint32_t h = static_cast<unsigned char>(*text);
    for (const char* c = text + 1; *c != 0; ++c)
        h = ((h * 31277u) ^ h) + static_cast<unsigned char>(*c);
    return h;
}

void CRandom::resetgaussian_()
{
    gaussFloat = 0.0f;
    gaussDouble = 0.0;
}

// Uniform in (0, 1]: zero cannot occur, which the logarithm in reale_ relies on.
float CRandom::realp_(CRndSeed& s)
{
    return 2.0f - significand(uint32_(s));
}

// Bit 31 picks the sign and the low 23 bits the size, so the two do not depend on each other. With
// m = 1.25 the result is 0.75 or -0.75; as m stays below 2, the result lies in [-1, 1] but is
// never 0.
float CRandom::reals_(CRndSeed& s)
{
    const uint32_t v = uint32_(s);
    const float m = significand(v);
    return int32_t(v) < 0 ? 2.0f - m : m - 2.0f;
}

double CRandom::lreal_(CRndSeed& s)
{
    return significand(s) - 1.0;
}

double CRandom::lrealp_(CRndSeed& s)
{
    return 2.0 - significand(s);
}

// The sign comes from bit 31 of the first step, which the significand leaves out, as it uses only
// that step's low 20 bits.
double CRandom::lreals_(CRndSeed& s)
{
    const uint32_t first = uint32_(s);
    const double m = significand(first, uint32_(s));
    return int32_t(first) < 0 ? 2.0 - m : m - 2.0;
}

// Exponential deviate with mean 1, by taking minus the natural logarithm of a uniform in (0, 1]:
// 0.5 gives about 0.693.
float CRandom::reale_(CRndSeed& s)
{
    return float(CMath::log2_(double(realp_(s))) * kLn2f);
}

// The mean is multiplied in before the constant, unlike in the double form; swapping the factors
// can change the rounding.
float CRandom::reale_(float mean, CRndSeed& s)
{
    return float((CMath::log2_(double(realp_(s))) * mean) * kLn2f);
}

double CRandom::lreale_(CRndSeed& s)
{
    return CMath::log2_(lrealp_(s)) * kLn2f;
}

double CRandom::lreale_(double mean, CRndSeed& s)
{
    return (CMath::log2_(lrealp_(s)) * kLn2f) * mean;
}

float CRandom::realg_(CRndSeed& s)
{
    return float(gaussian(s));
}

// Scaling and shifting happen in double on the unrounded deviate, so the value is rounded to float
// once.
float CRandom::realg_(float mean, float sigma, CRndSeed& s)
{
    return float(gaussian(s) * sigma + mean);
}

double CRandom::lrealg_(CRndSeed& s)
{
    return gaussianDouble(s);
}

double CRandom::lrealg_(double mean, double sigma, CRndSeed& s)
{
    return gaussianDouble(s) * sigma + mean;
}

uint32_t CRandom::dice_(uint32_t n, CRndSeed& s)
{
    return mulhi(uint32_(s), n);
}

// Sums count draws of 0 ... faces - 1, so the lowest sum is 0, not count. Up to 16 dice are drawn
// one by one, a step each; more are replaced by a single normal deviate, whose cost does not grow
// with count.
uint32_t CRandom::dice_(uint32_t faces, uint32_t count, CRndSeed& s)
{
    if (count <= 16) {
        uint32_t sum = 0;
        for (uint32_t i = 0; i < count; ++i)
            sum += mulhi(uint32_(s), faces);
        return sum;
    }
    const uint32_t max = (faces - 1) * count;
    const float f = float(max);
    const float sigma = CMath::sqrt_(f);
    // Centres the deviate on half the maximum, and the added 0.5 makes the truncation round to
    // nearest. For 20 dice of 6 faces max is 100 and sigma 10, so a deviate of 1.0 gives 60.5 and
    // then 60.
    const double g = std::trunc(gaussian(s) * sigma + double(f * 0.5f) + 0.5);
    // The sum is a count of pips: clamp the approximation to the possible range.
    if (!(g >= 0.0))
        return 0;
    return g > double(max) ? max : uint32_t(g);
}

uint32_t CRandom::coin_(CRndSeed& s)
{
    return uint32_(s) & 1;
}

// Gives 1 with probability k / 2^32: k = 0x80000000 is an even chance, and k = 0 always gives 0.
uint32_t CRandom::coin_(uint32_t k, CRndSeed& s)
{
    return uint32_(s) < k ? 1 : 0;
}

// Gives 1 in k of n cases; with n above 0, a k of n or more always gives 1.
uint32_t CRandom::coin_(uint32_t k, uint32_t n, CRndSeed& s)
{
    return mulhi(uint32_(s), n) < k ? 1 : 0;
}

uint32_t CRandom::coin_(float p, CRndSeed& s)
{
    return real_(s) < p ? 1 : 0;
}

C2Vector CRandom::C2Vector_(CRndSeed& s)
{
    float sn = 0.0f;
    float cs = 0.0f;
    CMath::sincos_(angle(s), sn, cs);
    return C2Vector(cs, sn);
}

// A uniform height z with a uniform angle around the axis spreads points evenly over the unit
// sphere. The circle at height z has radius sqrt(1 - z * z), so z = 0.6 gives 0.8. The height must
// be drawn before the angle to keep the sequence.
C3Vector CRandom::C3Vector_(CRndSeed& s)
{
    const float z = reals_(s);
    float sn = 0.0f;
    float cs = 0.0f;
    CMath::sincos_(angle(s), sn, cs);
    const float r = float(CMath::sqrt_(1.0 - double(z) * z));
    return C3Vector(float(double(r) * cs), float(double(r) * sn), z);
}

C22Matrix CRandom::C22Matrix_(CRndSeed& s)
{
    float sn = 0.0f;
    float cs = 0.0f;
    CMath::sincos_(angle(s), sn, cs);
    return C22Matrix(cs, sn, -sn, cs);
}

// Rows c.v + s.u, c.u - s.v and v x u, with v a random unit vector and u the unit vector
// perpendicular to it in the xy plane, turned by a random angle about v x u.
C33Matrix CRandom::C33Matrix_(CRndSeed& s)
{
    C3Vector v = C3Vector_(s);
    // q is the squared length of v in the xy plane. At a pole it is 0 and no perpendicular
    // direction can be derived from x and y, so the x axis stands in for v and the inverse root
    // below stays finite.
    float q = float(double(v.y) * v.y + double(v.x) * v.x);
    if (q <= 0.0f) {
        v = C3Vector(1.0f, 0.0f, 0.0f);
        q = 1.0f;
    }
    const float k = CMath::sqrtinv_(q);
    const double ux = float(double(k) * v.y);
    const double uy = float(-double(k) * v.x);
    float sn = 0.0f;
    float cs = 0.0f;
    CMath::sincos_(angle(s), sn, cs);
    const double c = cs;
    const double t = sn;
    const double vx = v.x;
    const double vy = v.y;
    const double vz = v.z;
    return C33Matrix(float(c * vx + t * ux), float(c * vy + t * uy), float(c * vz), float(c * ux - t * vx),
        float(c * uy - t * vy), float(-t * vz), float(-uy * vz), float(ux * vz), float(uy * vx - ux * vy));
}

void CRandom::array_(uint32_t* p, uint32_t n, CRndSeed& s)
{
    fill(p, n, [&s] { return uint32_(s); });
}

void CRandom::array_(int32_t* p, uint32_t n, CRndSeed& s)
{
    fill(p, n, [&s] { return int32_(s); });
}

void CRandom::array_(float* p, uint32_t n, CRndSeed& s)
{
    fill(p, n, [&s] { return real_(s); });
}

void CRandom::array_(double* p, uint32_t n, CRndSeed& s)
{
    fill(p, n, [&s] { return lreal_(s); });
}

void CRandom::arrayp_(float* p, uint32_t n, CRndSeed& s)
{
    fill(p, n, [&s] { return realp_(s); });
}

void CRandom::arrayp_(double* p, uint32_t n, CRndSeed& s)
{
    fill(p, n, [&s] { return lrealp_(s); });
}

void CRandom::arrays_(float* p, uint32_t n, CRndSeed& s)
{
    fill(p, n, [&s] { return reals_(s); });
}

void CRandom::arrays_(double* p, uint32_t n, CRndSeed& s)
{
    fill(p, n, [&s] { return lreals_(s); });
}

void CRandom::arraye_(float* p, uint32_t n, CRndSeed& s)
{
    fill(p, n, [&s] { return reale_(s); });
}

void CRandom::arraye_(float* p, uint32_t n, float mean, CRndSeed& s)
{
    fill(p, n, [&s, mean] { return reale_(mean, s); });
}

void CRandom::arraye_(double* p, uint32_t n, CRndSeed& s)
{
    fill(p, n, [&s] { return lreale_(s); });
}

void CRandom::arraye_(double* p, uint32_t n, double mean, CRndSeed& s)
{
    fill(p, n, [&s, mean] { return lreale_(mean, s); });
}

// The normal arrays share the waiting deviate with the single draws: an odd n that starts with
// none waiting normally leaves one for the next call.
void CRandom::arrayg_(float* p, uint32_t n, CRndSeed& s)
{
    fill(p, n, [&s] { return realg_(s); });
}

void CRandom::arrayg_(float* p, uint32_t n, float mean, float sigma, CRndSeed& s)
{
    fill(p, n, [&s, mean, sigma] { return realg_(mean, sigma, s); });
}

void CRandom::arrayg_(double* p, uint32_t n, CRndSeed& s)
{
    fill(p, n, [&s] { return lrealg_(s); });
}

void CRandom::arrayg_(double* p, uint32_t n, double mean, double sigma, CRndSeed& s)
{
    fill(p, n, [&s, mean, sigma] { return lrealg_(mean, sigma, s); });
}

void CRandom::array_(C2Vector* p, uint32_t n, CRndSeed& s)
{
    fill(p, n, [&s] { return C2Vector_(s); });
}

void CRandom::array_(C3Vector* p, uint32_t n, CRndSeed& s)
{
    fill(p, n, [&s] { return C3Vector_(s); });
}

void CRandom::array_(C22Matrix* p, uint32_t n, CRndSeed& s)
{
    fill(p, n, [&s] { return C22Matrix_(s); });
}

void CRandom::array_(C33Matrix* p, uint32_t n, CRndSeed& s)
{
    fill(p, n, [&s] { return C33Matrix_(s); });
}

// The length excludes the terminating zero, so it stays in place and the text remains terminated.
void CRandom::shuffle_(char* text, CRndSeed& s)
{
    uint32_t n = 0;
    while (text[n] != 0)
        ++n;
    shuffle(text, n, s);
}

void CRandom::shuffle_(char* p, uint32_t n, CRndSeed& s)
{
    shuffle(p, n, s);
}

void CRandom::shuffle_(unsigned char* p, uint32_t n, CRndSeed& s)
{
    shuffle(p, n, s);
}

void CRandom::shuffle_(int16_t* p, uint32_t n, CRndSeed& s)
{
    shuffle(p, n, s);
}

void CRandom::shuffle_(uint16_t* p, uint32_t n, CRndSeed& s)
{
    shuffle(p, n, s);
}

void CRandom::shuffle_(int32_t* p, uint32_t n, CRndSeed& s)
{
    shuffle(p, n, s);
}

void CRandom::shuffle_(uint32_t* p, uint32_t n, CRndSeed& s)
{
    shuffle(p, n, s);
}

void CRandom::shuffle_(float* p, uint32_t n, CRndSeed& s)
{
    shuffle(p, n, s);
}

void CRandom::shuffle_(double* p, uint32_t n, CRndSeed& s)
{
    shuffle(p, n, s);
}

namespace {

// Each step's word is XORed into four bytes, most significant byte first, so the scrambled bytes
// do not depend on the machine's byte order.
void scramble(char* buf, size_t len, uint32_t key)
{
    // The private seed starts from the key on each call and leaves the callers' streams alone. As
    // the bytes are only XORed, a second call with the same key and length restores the buffer.
    CRndSeed s(key);
    uint32_t word = 0;
    for (size_t i = 0; i < len; ++i) {
        if ((i & 3) == 0)
            word = CRandom::uint32_(s);
        // A word of 0x11223344 meets four bytes in turn as 0x11, 0x22, 0x33 and 0x44; the shift
        // brings up the next one. A length that is no multiple of 4 leaves the rest of the last
        // word unused.
        buf[i] = char(static_cast<unsigned char>(buf[i]) ^ (word >> 24));
        word <<= 8;
    }
}

} // namespace

void CRandom::crypt_(char* buf, uint32_t len, uint32_t key)
{
    scramble(buf, len, key);
}

// The text key is reduced to 32 bits by Seed, so passing Seed(key) to the numeric form gives the
// same bytes.
void CRandom::crypt_(char* buf, uint32_t len, const char* key)
{
    scramble(buf, len, Seed(key));
}

// Works in place over the block's whole size, and a repeat with the same key undoes it.
void CRandom::crypt_(CMemBlock& block, uint32_t key)
{
    scramble(block.Get(), block.Size(), key);
}

void CRandom::crypt_(CMemBlock& block, const char* key)
{
    scramble(block.Get(), block.Size(), Seed(key));
}
