/*
 * Converts float colours to and from HSL and HSV, applies gamma and packs a pixel with ordered
 * dither. The hue conversions compute in 64 bits and store floats; inputs without a usable hue can
 * leave outputs or the colour untouched, so a caller gives those variables a value beforehand.
 * ToImVector64 applies no gamma itself, so a gamma step has to come before it. The one piece of
 * shared data is the constant dither table.
 */
#include "application/math/3dColor.h"

#include "framework/foundation/Math.h"

#include <algorithm>
#include <cmath>

// Each source line holds the sixteen row entries of one pixel column, since the column picks the
// group of 16 and the row the place within it.
const uint8_t gColorDither[256] = {
    132, 234, 27, 149, 242, 86, 162, 220, 41, 106, 202, 120, 184, 4, 82, 53, //
    177, 85, 218, 122, 5, 195, 56, 23, 179, 138, 73, 34, 224, 146, 250, 101, //
    204, 51, 144, 61, 170, 94, 213, 113, 228, 6, 253, 151, 105, 67, 181, 24, //
    107, 14, 185, 221, 38, 255, 65, 160, 83, 123, 165, 48, 201, 16, 116, 232, //
    156, 214, 134, 74, 111, 12, 129, 198, 22, 238, 57, 182, 89, 244, 164, 37, //
    81, 119, 1, 240, 158, 193, 96, 43, 215, 76, 147, 226, 26, 126, 55, 196, //
    33, 251, 60, 173, 30, 125, 207, 153, 103, 176, 0, 137, 71, 217, 95, 225, //
    167, 98, 199, 88, 222, 75, 19, 59, 248, 39, 230, 108, 157, 187, 7, 141, //
    243, 17, 115, 44, 139, 169, 235, 192, 121, 91, 186, 15, 211, 40, 130, 69, //
    50, 206, 163, 245, 84, 25, 110, 143, 8, 210, 80, 172, 63, 100, 236, 152, //
    79, 128, 99, 9, 188, 227, 45, 216, 68, 154, 42, 249, 136, 200, 29, 180, //
    233, 190, 36, 208, 72, 159, 135, 87, 174, 241, 124, 21, 114, 54, 148, 2, //
    140, 47, 223, 117, 175, 62, 3, 254, 58, 28, 97, 191, 237, 161, 205, 90, //
    31, 168, 93, 18, 131, 231, 189, 102, 150, 178, 219, 70, 10, 109, 64, 246, //
    197, 77, 252, 104, 203, 32, 145, 13, 209, 52, 142, 92, 166, 229, 35, 118, //
    11, 155, 66, 183, 49, 112, 247, 78, 127, 194, 20, 239, 46, 133, 212, 171, //
};

void C3dColor::ToHSL(float& hue, float& lightness, float& saturation) const
{
    const double r = x;
    const double g = y;
    const double b = z;
    const double mx = std::max({r, g, b});
    const double mn = std::min({r, g, b});
    const double l = (mx + mn) / 2;
    lightness = float(l);
    // The negated test also sends a NaN lightness out here, and it keeps mx + mn above zero for
    // the division below.
    if (!(l > 0))
        return;
    const double d = mx - mn;
    saturation = float(d);
    if (!(d > 0))
        return;
    // The spread relative to the largest one possible at this lightness. The two forms meet at l =
    // 0.5, where both divide by 1.
    saturation = float(l <= 0.5 ? d / (mx + mn) : d / (2 - mx - mn));
    const double rc = (mx - r) / d;
    const double gc = (mx - g) / d;
    const double bc = (mx - b) / d;
    double h;
    // The largest and smallest channels pick one of six sextants, and the distance of the middle
    // channel below the maximum gives the place in it. Pure red has g == mn and bc = 1, so h is 6
    // and the hue comes out as 1, not 0.
    if (r == mx)
        h = g == mn ? 5 + bc : 1 - gc;
    else if (g == mx)
        h = b == mn ? 1 + rc : 3 - bc;
    else
        h = r == mn ? 3 + gc : 5 - rc;
    hue = float(h * double(1.0f / 6.0f));
}

void C3dColor::SetHSL(float hue, float lightness, float saturation)
{
    const double h = hue;
    const double l = lightness;
    const double s = saturation;
    // v is the largest channel and m = 2·l - v, below, the smallest; this undoes the two
    // saturation formulas of ToHSL.
    const double v = l > 0.5 ? l + s - l * s : l * (s + 1);
    // Black is settled before the hue is tested, so it is set even with an unusable hue.
    if (!(v > 0)) {
        SetFloat3(0, 0, 0);
        return;
    }
    const double h6 = h * 6;
    // Truncation outside (-1, 7) cannot give a sextant; NaN never converts.
    if (!(h6 > -1 && h6 < 7))
        return;
    // Hue 1 gives h6 = 6. Held to sextant 5 with f = 1, mid2 falls all the way to m and the colour
    // is (v, m, m), the red that ToHSL reports as hue 1.
    const int sextant = std::min(int(h6), 5);
    const double m = 2 * l - v;
    const double f = h6 - sextant;
    // Amounts to (v - m)·f: over a sextant mid1 climbs from m to v while mid2 falls from v to m.
    const double vsf = v * ((v - m) / v) * f;
    const float fv = float(v);
    const float fm = float(m);
    const float mid1 = float(m + vsf);
    const float mid2 = float(v - vsf);
    switch (sextant) {
    case 0:
        SetFloat3(fv, mid1, fm);
        break;
    case 1:
        SetFloat3(mid2, fv, fm);
        break;
    case 2:
        SetFloat3(fm, fv, mid1);
        break;
    case 3:
        SetFloat3(fm, mid2, fv);
        break;
    case 4:
        SetFloat3(mid1, fm, fv);
        break;
    case 5:
        SetFloat3(fv, fm, mid2);
        break;
    default:
        break;
    }
}

void C3dColor::ToHSV(float& hue, float& saturation, float& value) const
{
    const double r = x;
    const double g = y;
    const double b = z;
    const double v = std::max({r, g, b});
    const double mn = std::min({r, g, b});
    // The test keeps black from dividing by zero; its saturation 0 then takes the grey exit.
    const double s = v != 0 ? (v - mn) / v : 0;
    value = float(v);
    saturation = float(s);
    if (s == 0) {
        hue = 0;
        return;
    }
    const double rc = (v - r) / (v - mn);
    const double gc = (v - g) / (v - mn);
    const double bc = (v - b) / (v - mn);
    double h = 0;
    // Not an else chain: when two channels tie for the maximum the later test overwrites the
    // earlier one with the same hue. Yellow gets 1 - 0 = 1 from the red line and 2 + 0 - 1 = 1
    // from the green.
    if (r == v)
        h = bc - gc;
    if (g == v)
        h = 2 + rc - bc;
    if (b == v)
        h = 4 + gc - rc;
    h *= 60;
    // Red largest with more blue than green gives a negative h: (1, 0, 0.5) gives -0.5, then -30,
    // then 330.
    if (h < 0)
        h += 360;
    hue = float(h);
}

void C3dColor::SetHSVDegrees(float hue, float saturation, float value)
{
    if (saturation == 0) {
        SetFloat3(value, value, value);
        return;
    }
    // A hue outside 0..360 leaves the colour; 360 wraps to 0.
    if (!(hue >= 0 && hue <= 360))
        return;
    const double v = value;
    const double s = saturation;
    // 360 is replaced here because floor would give 6, which no case handles. Hue 90 at saturation
    // and value 1 gives f = 1.5, i = 1 and ff = 0.5, hence (0.5, 1, 0).
    const double f = hue == 360 ? 0 : hue * 0.016666666666666666;
    const int i = int(std::floor(f));
    const double ff = f - i;
    const float p = float(v * (1 - s));
    const float q = float(v * (1 - s * ff));
    const float t = float(v * (1 - s * (1 - ff)));
    switch (i) {
    case 0:
        SetFloat3(value, t, p);
        break;
    case 1:
        SetFloat3(q, value, p);
        break;
    case 2:
        SetFloat3(p, value, t);
        break;
    case 3:
        SetFloat3(p, q, value);
        break;
    case 4:
        SetFloat3(t, p, value);
        break;
    case 5:
        SetFloat3(value, p, q);
        break;
    default:
        break;
    }
}

namespace {

// The range is settled before the logarithm is taken. For c = 0.25 and exponent 0.625 the result
// is 2 to the power 0.625·(-2) = -1.25, about 0.42.
float GammaChannel(float c, double exponent)
{
    if (!(c >= 0))
        return 0;
    if (c > 1)
        return 1;
    // A power as exp2 of log2; 0 stays 0 (log2 of 0 is -infinity, and 0 times that is not a number).
    return c > 0 ? float(CMath::exp2_(exponent * CMath::log2_(double(c)))) : 0.0f;
}

// For c = 0.5 the 16-bit value is 32767; less its high byte 127 that is 32640 = 127·256 + 128, so
// a t of 128 or more gives 128 and a smaller one 127. Zero and full intensity give 0 and 255 at
// any t.
uint32_t DitherChannel(float c, uint32_t t)
{
    return C3dColor::DitherByte(C3dColor::Channel16(c), t);
}

} // namespace

float C3dColor::RenderGammaChannel(float c)
{
    return GammaChannel(c, kRenderGamma);
}

uint32_t C3dColor::Channel16(float c)
{
    // A float times 65535 is exact in 64 bits. The range tests come before the cast because
    // converting a NaN or an out-of-range value to an integer is undefined.
    const double wide = double(c) * 65535;
    return !(wide > 0) ? 0 : wide >= 65535 ? 65535 : uint32_t(wide);
}

void C3dColor::ApplyGamma(float exponent)
{
    x = GammaChannel(x, exponent);
    y = GammaChannel(y, exponent);
    z = GammaChannel(z, exponent);
}

void C3dColor::ToImVector64(uint32_t& pixel, int32_t column, int32_t row) const
{
    // The unsigned casts keep the pattern repeating over negative coordinates: column -1 uses
    // group 15. One t serves all three channels, so a grey stays grey.
    const uint32_t t = gColorDither[(uint32_t(column) & 15) * 16 + (uint32_t(row) & 15)];
    pixel
        = (pixel & 0xFF000000u) | DitherChannel(x, t) << 16 | DitherChannel(y, t) << 8 | DitherChannel(z, t);
}
