// The real-input fast Fourier transform of CMath: n real samples are packed as n/2 complex values,
// transformed by a radix-4 decimation in time and split into the spectrum of the real signal.
#include "framework/foundation/2Vector.h"
#include "framework/foundation/Math.h"

#include <cmath>
#include <limits>

namespace {

struct Cx {
    double re = 0.0;
    double im = 0.0;
};

Cx operator+(Cx a, Cx b)
{
    return {a.re + b.re, a.im + b.im};
}
Cx operator-(Cx a, Cx b)
{
    return {a.re - b.re, a.im - b.im};
}
Cx operator*(Cx a, Cx b)
{
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
// Multiplication by +i.
Cx TimesI(Cx a)
{
    return {-a.im, a.re};
}

Cx Load(const C2Vector& v)
{
    return {v.x, v.y};
}
void Store(C2Vector& v, Cx c)
{
    v.x = float(c.re);
    v.y = float(c.im);
}

// Steps a twiddle factor e^(+iφ) by a fixed angle θ: w ← w + w·(cos θ - 1) + i·w·sin θ, with both
// factors taken once as floats. cos θ - 1 is formed as -2·sin²(θ/2) to keep its small value exact.
class CRotor {
public:
    explicit CRotor(double theta)
        : cm1_(float(-2.0 * std::sin(0.5 * theta) * std::sin(0.5 * theta)))
        , sn_(float(std::sin(theta)))
    {
    }
    Cx Value() const { return w_; }
    void Step() { w_ = w_ + w_ * Cx {cm1_, sn_}; }

private:
    double cm1_ = 0.0;
    double sn_ = 0.0;
    Cx w_ {1.0, 0.0};
};

// Each byte with its eight bits in reverse order.
constexpr auto kBitReverse = [] {
    struct Table {
        uint8_t v[256];
    } t {};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t r = 0;
        for (uint32_t b = 0; b < 8; ++b)
            r |= ((i >> b) & 1u) << (7 - b);
        t.v[i] = uint8_t(r);
    }
    return t;
}();

// The low `bits` bits of g in reverse order.
uint32_t ReverseBits(uint32_t g, uint32_t bits)
{
    const uint32_t r = (uint32_t(kBitReverse.v[g & 255]) << 24)
        | (uint32_t(kBitReverse.v[(g >> 8) & 255]) << 16) | (uint32_t(kBitReverse.v[(g >> 16) & 255]) << 8)
        | uint32_t(kBitReverse.v[g >> 24]);
    return bits == 0 ? 0 : r >> (32 - bits);
}

bool IsTransformSize(uint32_t n)
{
    return n >= 16 && (n & (n - 1)) == 0;
}

constexpr float kNoResult = std::numeric_limits<float>::quiet_NaN();

} // namespace

float CMath::fftransform_(const float* samples, C2Vector* out, uint32_t n)
{
    if (!IsTransformSize(n))
        return kNoResult;
    const uint32_t k = left1_(n) - 1; // log2 n
    const uint32_t half = n / 2; // N complex values z[m] = (x[2m], x[2m+1])
    const uint32_t quarter = half / 4;
    auto z = [samples](uint32_t m) { return Cx {samples[2 * m], samples[2 * m + 1]}; };

    // The first two radix-2 stages as one radix-4 butterfly over inputs gathered in bit-reversed order:
    // output group g comes from z[G], z[G + N/4], z[G + N/2], z[G + 3N/4] with G the reversed g.
    for (uint32_t g = 0; g < quarter; ++g) {
        const uint32_t base = ReverseBits(g, k - 3);
        const Cx a = z(base);
        const Cx b = z(base + quarter);
        const Cx c = z(base + 2 * quarter);
        const Cx d = z(base + 3 * quarter);
        const Cx ac = a + c;
        const Cx amc = a - c;
        const Cx bd = b + d;
        const Cx ibmd = TimesI(b - d);
        Store(out[4 * g], ac + bd);
        Store(out[4 * g + 1], amc + ibmd);
        Store(out[4 * g + 2], ac - bd);
        Store(out[4 * g + 3], amc - ibmd);
    }

    // log2 N = k - 1 stages in all; an odd count leaves one radix-2 stage before the radix-4 passes.
    uint32_t stage = 3;
    if (k % 2 == 0) {
        fftradix2_(out, half, stage);
        ++stage;
    }
    for (; stage < k - 1; stage += 2)
        fftradix4_(out, half, stage);

    // Split the spectrum Z of the packed values into that of the real signal, pairing Z[j] with
    // Z[N - j]. Each pass overwrites slot N - j - 1, the next pass's Z[N - j], so that one is read ahead.
    const Cx z0 = Load(out[0]);
    Cx high = Load(out[half - 1]);
    Store(out[half - 1], {z0.re - z0.im, 0.0});
    CRotor rotor(_2pi_ / n);
    for (uint32_t j = 1; j <= half / 2; ++j) {
        rotor.Step();
        const Cx w = rotor.Value();
        const Cx zn = high;
        const Cx zj = 2 * j == half ? zn : Load(out[j]);
        if (2 * j < half)
            high = Load(out[half - j - 1]);
        const double a = zj.re + zn.re;
        const double b = zj.im - zn.im;
        const double c = zj.im + zn.im;
        const double d = zn.re - zj.re;
        const double e = c * w.re - d * w.im;
        const double f = d * w.re + c * w.im;
        Store(out[j - 1], {a + e, b + f});
        Store(out[half - j - 1], {a - e, f - b});
    }
    return float(z0.re + z0.im);
}

float CMath::fftransform_(const unsigned short* samples, float* scratch, C2Vector* out, uint32_t n)
{
    if (!IsTransformSize(n))
        return kNoResult;
    fftconvert_(samples, scratch, n);
    return float(double(fftransform_(scratch, out, n)) - 1.0);
}

float CMath::fftransform_(const unsigned char* samples, float* scratch, C2Vector* out, uint32_t n)
{
    if (!IsTransformSize(n))
        return kNoResult;
    fftconvert_(samples, scratch, n);
    return float(double(fftransform_(scratch, out, n)) - 1.0);
}

float CMath::fftransform_(const short* samples, float* scratch, C2Vector* out, uint32_t n)
{
    if (!IsTransformSize(n))
        return kNoResult;
    fftconvert_(samples, scratch, n);
    return float(double(fftransform_(scratch, out, n)) - 1.5);
}

float CMath::fftransform_(const char* samples, float* scratch, C2Vector* out, uint32_t n)
{
    if (!IsTransformSize(n))
        return kNoResult;
    fftconvert_(samples, scratch, n);
    return float(double(fftransform_(scratch, out, n)) - 1.5);
}

// Each sample goes into the top of a float significand of exponent 0, so the conversion is exact:
// 1 + v/range for unsigned samples and 1.5 + v/range for signed ones. Four samples per step; a
// remainder below four is left alone.
void CMath::fftconvert_(const unsigned short* samples, float* dest, uint32_t n)
{
    for (uint32_t i = 0; i < n / 4 * 4; ++i)
        dest[i] = std::bit_cast<float>((uint32_t(samples[i]) + 0x7F0000u) << 7);
}

void CMath::fftconvert_(const unsigned char* samples, float* dest, uint32_t n)
{
    for (uint32_t i = 0; i < n / 4 * 4; ++i)
        dest[i] = std::bit_cast<float>((uint32_t(samples[i]) + 32512u) << 15);
}

void CMath::fftconvert_(const short* samples, float* dest, uint32_t n)
{
    for (uint32_t i = 0; i < n / 4 * 4; ++i)
        dest[i] = std::bit_cast<float>(uint32_t(int32_t(samples[i]) + 0x7F8000) << 7);
}

void CMath::fftconvert_(const char* samples, float* dest, uint32_t n)
{
    for (uint32_t i = 0; i < n / 4 * 4; ++i)
        dest[i] = std::bit_cast<float>(uint32_t(int32_t(static_cast<signed char>(samples[i])) + 32640) << 15);
}

// One radix-2 stage over blocks of 2^stage values: x[j] ± w^j·x[j + half] with w = e^(+2πi/2^stage).
void CMath::fftradix2_(C2Vector* data, uint32_t n, uint32_t stage)
{
    const uint32_t span = 1u << stage;
    const uint32_t half = span / 2;
    CRotor rotor(_2pi_ / span);
    for (uint32_t j = 0; j < half; ++j) {
        const Cx w = rotor.Value();
        for (uint32_t base = j; base < n; base += span) {
            const Cx u = Load(data[base]);
            const Cx t = w * Load(data[base + half]);
            Store(data[base], u + t);
            Store(data[base + half], u - t);
        }
        rotor.Step();
    }
}

// Stages `stage` and `stage + 1` in one pass over blocks of 2^(stage+1) values: the first stage pairs
// quarters 0-1 and 2-3 with twiddle w², the second pairs 0-2 with w and 1-3 with i·w, w stepping by
// 2π/2^(stage+1).
void CMath::fftradix4_(C2Vector* data, uint32_t n, uint32_t stage)
{
    const uint32_t span = 2u << stage;
    const uint32_t q = span / 4;
    CRotor rotor(_2pi_ / span);
    for (uint32_t j = 0; j < q; ++j) {
        const Cx w = rotor.Value();
        const Cx w2 = w * w;
        for (uint32_t base = j; base < n; base += span) {
            const Cx x0 = Load(data[base]);
            const Cx t1 = w2 * Load(data[base + q]);
            const Cx x2 = Load(data[base + 2 * q]);
            const Cx t3 = w2 * Load(data[base + 3 * q]);
            const Cx a0 = x0 + t1;
            const Cx a1 = x0 - t1;
            const Cx u2 = w * (x2 + t3);
            const Cx u3 = TimesI(w * (x2 - t3));
            Store(data[base], a0 + u2);
            Store(data[base + 2 * q], a0 - u2);
            Store(data[base + q], a1 + u3);
            Store(data[base + 3 * q], a1 - u3);
        }
        rotor.Step();
    }
}
