/*
 * Does the channel arithmetic of texture colours: a packed colour is split into bytes, a small
 * operation runs on the red, green and blue pairs, and TextureWithRGB packs the answers under an
 * existing alpha byte. The ramps and most colour blends go through PerChannel; bump vectors have
 * their own blend and a conversion to colour. The functions keep no state, so they can be called
 * in any order.
 */
#include "application/materials/procedural/TextureColorOps.h"

#include "application/math/3dColor.h"
#include "framework/foundation/Int32Arith.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

uint32_t Red(uint32_t c)
{
    return (c >> 16) & 0xFF;
}

uint32_t Green(uint32_t c)
{
    return (c >> 8) & 0xFF;
}

uint32_t Blue(uint32_t c)
{
    return c & 0xFF;
}

// Index 0 is red, 1 green, 2 blue: the shifts are 16, 8 and 0.
int32_t Channel(uint32_t c, int i)
{
    return int32_t((c >> (16 - 8 * i)) & 0xFF);
}

// Applies op(channel of a, channel of b) to red, green and blue; op answers the new byte.
template<typename Op> uint32_t PerChannel(uint32_t a, uint32_t b, Op op)
{
    return TextureWithRGB(a, op(Channel(a, 0), Channel(b, 0)), op(Channel(a, 1), Channel(b, 1)),
        op(Channel(a, 2), Channel(b, 2)));
}

double Smooth(double u)
{
    return 3.0 * u * u - 2.0 * u * u * u;
}

uint32_t Ramp(uint32_t c0, uint32_t c1, uint32_t c2, double t, bool smooth)
{
    // NaN fails this test and is caught by the negated one below, which answers c0.
    if (t > 1.0)
        return c2;
    if (!(t >= 0.0))
        return c0;
    // Doubling t makes each half run from 0 to 1: t 0.75 gives d 1.5 and u 0.5 between c1 and c2.
    // At exactly 0.5 the first half answers with u 1, which is c1.
    const double d = 2.0 * t;
    if (d > 1.0) {
        const double u = smooth ? Smooth(d - 1.0) : d - 1.0;
        return PerChannel(
            c1, c2, [u](int32_t x, int32_t y) { return TextureLowByte(x + double(Trunc32_(u * (y - x)))); });
    }
    const double u = smooth ? Smooth(d) : d;
    return PerChannel(
        c0, c1, [u](int32_t x, int32_t y) { return TextureLowByte(x + double(Trunc32_(u * (y - x)))); });
}

} // namespace

uint32_t TextureLowByte(double v)
{
    return uint32_t(Trunc32_(v)) & 0xFF;
}

uint32_t TextureClampByte(double v)
{
    // The negated test sends NaN to 0, and the upper limit is tested before truncation, so
    // Trunc32_ sees only values between 0 and 255.
    if (!(v > 0.0))
        return 0;
    return v >= 255.0 ? 255 : uint32_t(Trunc32_(v));
}

uint32_t TextureWithRGB(uint32_t base, uint32_t r, uint32_t g, uint32_t b)
{
    return (base & 0xFF000000u) | (r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF);
}

uint32_t TextureValueGrey(double v)
{
    // The multiplication copies the byte into three channels: v 1 gives 0xFEFEFE. Values above the
    // range wrap instead of clamping: 1.5 gives 381, whose low byte is 125.
    return TextureLowByte(v * 254.0) * 0x010101u;
}

uint32_t LerpColor(uint32_t a, uint32_t b, double t)
{
    if (t <= 0.0)
        return a;
    if (t >= 1.0)
        return TextureWithRGB(a, Red(b), Green(b), Blue(b));
    // Truncation works on the signed step, so falling channels round toward x: from 5 to 0 at t
    // 0.5 the step is -2 and the answer 3.
    return PerChannel(a, b, [t](int32_t x, int32_t y) {
        return x == y ? uint32_t(x) : TextureLowByte(x + double(Trunc32_(t * (y - x))));
    });
}

uint32_t ThreeColorRamp(uint32_t c0, uint32_t c1, uint32_t c2, double t)
{
    return Ramp(c0, c1, c2, t, false);
}

uint32_t ThreeColorSmoothRamp(uint32_t c0, uint32_t c1, uint32_t c2, double t)
{
    return Ramp(c0, c1, c2, t, true);
}

uint32_t BlendColors(uint32_t a, uint32_t b, double va, double vb, int32_t mode, double factor)
{
    switch (mode) {
    case 2:
        return PerChannel(a, b, [](int32_t x, int32_t y) { return uint32_t(x + y) >> 1; });
    case 3:
        return PerChannel(a, b, [](int32_t x, int32_t y) { return uint32_t(x * y) >> 8; });
    // Dividing by 256 rather than 255 darkens slightly: 255 times 255 gives 254.
    case 4:
        return vb > va ? TextureWithRGB(a, Red(b), Green(b), Blue(b)) : a;
    case 5:
        return vb < va ? TextureWithRGB(a, Red(b), Green(b), Blue(b)) : a;
    case 6:
        return PerChannel(a, b, [](int32_t x, int32_t y) { return uint32_t(std::min(x + y, 255)); });
    case 7:
        return PerChannel(a, b, [](int32_t x, int32_t y) { return uint32_t(std::max(x - y, 0)); });
    case 17:
        // The channel of a picks the half: dark ones are multiplied, light ones have their
        // complements multiplied. A b of 128 leaves a dark channel unchanged.
        return PerChannel(a, b, [](int32_t x, int32_t y) {
            return x < 128 ? uint32_t(x * y) >> 7 : uint32_t(255 - (((255 - x) * (255 - y)) >> 7));
        });
    case 18:
        return PerChannel(a, b, [](int32_t x, int32_t y) { return uint32_t(std::abs(x - y)); });
    default:
        // Modes 0 and 1 fall through to a unchanged.
        if ((mode >= 8 && mode <= 16) || mode > 18)
            return LerpColor(a, b, factor);
        return a;
    }
}

void BlendVectors(double* a, const double* b, double va, double vb, int32_t mode, double factor)
{
    for (int i = 0; i < 3; ++i) {
        switch (mode) {
        case 2:
            a[i] = (a[i] + b[i]) / 2.0;
            break;
        case 3:
            a[i] = a[i] * b[i];
            break;
        case 4:
            if (vb > va)
                a[i] = b[i];
            break;
        case 5:
            if (vb < va)
                a[i] = b[i];
            break;
        case 6:
            a[i] = std::clamp(a[i] + b[i], -1.0, 1.0);
            break;
        // Vectors keep the signed difference in both modes, whereas mode 18 of the colours takes
        // its absolute value.
        case 7:
        case 18:
            a[i] = a[i] - b[i];
            break;
        case 17:
            // The sign of the component chooses the formula here, as vectors are centred on 0.
            a[i] = a[i] >= 0.0 ? 1.0 - (1.0 - a[i]) * (1.0 - b[i]) : a[i] * b[i];
            break;
        default:
            if ((mode >= 8 && mode <= 16) || mode > 18)
                a[i] = a[i] + (b[i] - a[i]) * factor;
            break;
        }
    }
}

void SoftNormalize(const double* v, double n, double* out)
{
    // The added term keeps the divisor above 0 for a positive n, so a zero vector stays zero. It
    // also damps short vectors: with n 100, length 0.1 becomes about 0.82 and length 1 about
    // 0.998.
    const double d = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + 0.5 / n);
    for (int i = 0; i < 3; ++i)
        out[i] = v[i] / d;
}

uint32_t BumpVectorColor(uint32_t base, const double* v)
{
    double t[3];
    SoftNormalize(v, 100.0, t);
    uint32_t bytes[3];
    // A zero vector gives 128 in each channel; a component of 0.9975 gives 255 and its negative
    // gives 1.
    for (int i = 0; i < 3; ++i)
        bytes[i] = TextureClampByte(128.0 - double(Trunc32_(-128.0 * t[i])));
    return TextureWithRGB(base, bytes[0], bytes[1], bytes[2]);
}

uint32_t RgbToHsl(uint32_t c)
{
    C3dColor rgb;
    rgb.SetFloat3(float(Red(c)) / 255.0f, float(Green(c)) / 255.0f, float(Blue(c)) / 255.0f);
    float h = 0.0f;
    float l = 0.0f;
    float s = 0.0f;
    // ToHSL answers lightness before saturation, while the packed bytes hold saturation in green
    // and lightness in blue. Adding 0.5 rounds to the nearest byte.
    rgb.ToHSL(h, l, s);
    return TextureWithRGB(c, TextureClampByte(h * 255.0 + 0.5), TextureClampByte(s * 255.0 + 0.5),
        TextureClampByte(l * 255.0 + 0.5));
}

uint32_t HslToRgb(uint32_t c)
{
    C3dColor rgb;
    // The blue byte is passed before the green one because SetHSL takes lightness second.
    rgb.SetHSL(float(Red(c)) / 255.0f, float(Blue(c)) / 255.0f, float(Green(c)) / 255.0f);
    return TextureWithRGB(c, TextureClampByte(rgb.x * 255.0 + 0.5), TextureClampByte(rgb.y * 255.0 + 0.5),
        TextureClampByte(rgb.z * 255.0 + 0.5));
}

uint32_t ConvertColorSpace(int32_t space, uint32_t c)
{
    return space != 0 ? RgbToHsl(c) : HslToRgb(c);
}
