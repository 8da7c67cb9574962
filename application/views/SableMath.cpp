/*
 * Computes high-word products, cell and fraction splits, lattice noise, step and gamma curves and
 * sinc as stateless static functions. Four file-local helpers do the work the overloads share, so
 * those differ in argument types or number of keys. A noise call folds its keys into an index from
 * 0 to 255 and reads one table entry there.
 */
#include "application/views/SableMath.h"

#include "platform/sable/SableTables.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
// The kernel scales its logarithm by this stored factor, not by -1.
constexpr double kBiasFactor = -0.9999999999999997;

uint32_t Hash2(uint32_t i, uint32_t j)
{
    // The sum wraps modulo 2^32, a multiple of 256, so negative keys passed as unsigned still
    // chain correctly: -1 acts as 255, and the noise repeats every 256 steps in each key.
    const uint8_t* p = SableTables::uiun();
    return (p[i & 255] + j) & 255;
}

uint32_t Hash3(uint32_t i, uint32_t j, uint32_t k)
{
    return (SableTables::uiun()[Hash2(i, j)] + k) & 255;
}

template<class Fraction> void Split(double x, Fraction& fraction, int32_t& cell)
{
    // The truncated x must fit an int32_t, or the conversion is undefined. For -0.25 the cast
    // gives 0, the decrement -1 and the fraction 0.75.
    cell = int32_t(x);
    if (x < 0.0)
        --cell;
    fraction = Fraction(x - cell);
}

template<class T> T Sinc(T v)
{
    // Only an exact zero needs the special case, where the division would be 0 / 0.
    return v == T(0) ? T(1) : std::sin(v) / v;
}

} // namespace

int32_t CSableMath::mulhw_(int32_t a, int32_t b)
{
    // Widening before the product keeps all 64 bits. The shift rounds toward minus infinity, so -1
    // times 1 gives -1, not 0.
    return int32_t((int64_t(a) * int64_t(b)) >> 32);
}

uint32_t CSableMath::mulhwu_(uint32_t a, uint32_t b)
{
    return uint32_t((uint64_t(a) * uint64_t(b)) >> 32);
}

void CSableMath::split1_(double x, double& fraction, int32_t& cell)
{
    Split(x, fraction, cell);
}

void CSableMath::split1_(double x, float& fraction, int32_t& cell)
{
    Split(x, fraction, cell);
}

void CSableMath::split2_(double x, double y, double& fx, double& fy, int32_t& ix, int32_t& iy)
{
    Split(x, fx, ix);
    Split(y, fy, iy);
}

void CSableMath::split2_(double x, double y, float& fx, float& fy, int32_t& ix, int32_t& iy)
{
    Split(x, fx, ix);
    Split(y, fy, iy);
}

uint32_t CSableMath::uiunoise_(uint32_t i)
{
    return SableTables::uiun()[i & 255];
}

uint32_t CSableMath::uiunoise_(uint32_t i, uint32_t j)
{
    return SableTables::uiun()[Hash2(i, j)];
}

uint32_t CSableMath::uiunoise_(uint32_t i, uint32_t j, uint32_t k)
{
    return SableTables::uiun()[Hash3(i, j, k)];
}

float CSableMath::urunoise_(uint32_t i)
{
    return SableTables::urun()[i & 255];
}

float CSableMath::urunoise_(uint32_t i, uint32_t j)
{
    return SableTables::urun()[Hash2(i, j)];
}

float CSableMath::urunoise_(uint32_t i, uint32_t j, uint32_t k)
{
    return SableTables::urun()[Hash3(i, j, k)];
}

float CSableMath::urgnoise_(uint32_t i)
{
    return SableTables::urgn()[i & 255];
}

float CSableMath::urgnoise_(uint32_t i, uint32_t j)
{
    return SableTables::urgn()[Hash2(i, j)];
}

float CSableMath::urgnoise_(uint32_t i, uint32_t j, uint32_t k)
{
    return SableTables::urgn()[Hash3(i, j, k)];
}

float CSableMath::srgnoise_(uint32_t i)
{
    return SableTables::srgn()[i & 255];
}

float CSableMath::srgnoise_(uint32_t i, uint32_t j)
{
    return SableTables::srgn()[Hash2(i, j)];
}

float CSableMath::srgnoise_(uint32_t i, uint32_t j, uint32_t k)
{
    return SableTables::srgn()[Hash3(i, j, k)];
}

float CSableMath::step_(float x, float edge, float below, float above)
{
    return x < edge ? below : above;
}

float CSableMath::pulse_(float x, float e0, float e1, float below, float above)
{
    return step_(x, e0, below, above) - step_(x, e1, below, above);
}

float CSableMath::bstep_(float x, float a, float b, float lo, float hi)
{
    const float t = (x - a) / (b - a);
    if (t < lo)
        return lo;
    if (t > hi)
        return hi;
    return t;
}

float CSableMath::smoothstep_(float x, float a, float b)
{
    if (x < a)
        return 0.0f;
    if (x >= b)
        return 1.0f;
    // For ordinary numbers only a <= x < b arrives here, so b - a is not zero even when a caller
    // passes equal edges. A quarter of the way along gives 0.0625 * 2.5 = 0.15625.
    const float t = (x - a) / (b - a);
    return t * t * (3.0f - 2.0f * t);
}

double CSableMath::gammai_(double x, double g)
{
    return std::pow(x, g);
}

double CSableMath::gamma_(double x, double g)
{
    return std::pow(x, 1.0 / g);
}

double CSableMath::bias_(double x, double b)
{
    return std::pow(x, SableTables::log2_(b) * kBiasFactor);
}

double CSableMath::gain_(double x, double g)
{
    // Both halves give 0.5 at x = 0.5, because 1 raised to any exponent is 1, so the curve has no
    // jump where they meet.
    if (x < 0.5)
        return bias_(2.0 * x, 1.0 - g) * 0.5;
    return 1.0 - bias_(2.0 - 2.0 * x, 1.0 - g) * 0.5;
}

float CSableMath::sinc_(float a)
{
    return Sinc(float(kPi * a));
}

float CSableMath::sinc_(float a, float b)
{
    return Sinc(float(kPi * a * b));
}

double CSableMath::sinc_(double a)
{
    return Sinc(kPi * a);
}

double CSableMath::sinc_(double a, double b)
{
    return Sinc(kPi * a * b);
}
