/*
 * Pins the colour conversions, the gamma step and the packing into a dithered 32-bit pixel. Hue
 * runs from 0 to 1 in HSL and from 0 to 360 in HSV, and the tests concentrate on the sextant
 * borders, on greys, where hue has no meaning, and on values out of range or not a number. Fixed
 * cases come first, then seeded random colours go through a conversion and back. Colours start
 * from an impossible marker value, so a call that writes nothing can be recognised.
 */
#include "application/math/3dColor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>

void PrintTo(const C3dColor& c, std::ostream* os)
{
    *os << "(" << c.x << ", " << c.y << ", " << c.z << ")";
}

namespace {

void ExpectColorNear(const C3dColor& a, const C3dColor& b, float tolerance = 1e-6f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// A seeded stream of channels in 0..1.
struct Channels {
    uint32_t state = 12345;
    float Next()
    {
        // The multiplication relies on unsigned wraparound. Fifteen bits are taken from the upper
        // half and divided by 32767, so both 0 and 1 can occur. A new instance repeats the same
        // sequence, which keeps failures reproducible.
        state = state * 214013 + 2531011;
        return float((state >> 16) & 0x7FFF) / 32767.0f;
    }
};

// The conversions tested here yield no negative channels, so a colour still equal to this was not
// written.
constexpr C3dColor kUnset {-7, -7, -7};

} // namespace

TEST(C3dColor, SetHSLCoversSixSextantsAndHueOneIsTheLast)
{
    struct Case {
        float h, l, s;
        C3dColor expected;
    };
    const Case cases[] = {
        {0, 0.5f, 1, {1, 0, 0}},
        {1.0f / 6, 0.5f, 1, {1, 1, 0}},
        {1.0f / 3, 0.5f, 1, {0, 1, 0}},
        {0.5f, 0.5f, 1, {0, 1, 1}},
        {2.0f / 3, 0.5f, 1, {0, 0, 1}},
        {5.0f / 6, 0.5f, 1, {1, 0, 1}},
        // Sextant 5 at its far end (f = 1): red again, not a seventh sextant.
        {1.0f, 0.5f, 1, {1, 0, 0}},
        {1.0f, 0.25f, 0.5f, {0.375f, 0.125f, 0.125f}},
        {0.3f, 0.25f, 0, {0.25f, 0.25f, 0.25f}},
        {0.3f, 0.75f, 0.5f, {0.675f, 0.875f, 0.625f}},
        {0.3f, 0, 1, {0, 0, 0}},
    };
    // For h 0.3, l 0.75, s 0.5 the largest channel is 0.75 + 0.5 - 0.375 = 0.875 and the smallest
    // 1.5 - 0.875 = 0.625. The hue lies at 1.8 sextants, so red has fallen by 0.8 of the range
    // 0.25, to 0.675.
    for (const Case& c : cases) {
        C3dColor color = kUnset;
        color.SetHSL(c.h, c.l, c.s);
        SCOPED_TRACE(testing::Message() << "h " << c.h << " l " << c.l << " s " << c.s);
        ExpectColorNear(color, c.expected);
    }
}

TEST(C3dColor, SetHSLOutsideTheSextantsLeavesTheColour)
{
    // NaN belongs in the list because it fails every ordered comparison, so a range check has to
    // be written to refuse it too.
    for (const float h : {-0.2f, 1.2f, 7.0f, std::numeric_limits<float>::quiet_NaN()}) {
        C3dColor color = kUnset;
        color.SetHSL(h, 0.5f, 1);
        EXPECT_EQ(color, kUnset) << "h " << h;
    }
}

TEST(C3dColor, ToHSLOfGreyAndBlackLeavesHueAndSaturation)
{
    // The start values tell written outputs from untouched ones. Grey sets lightness and
    // saturation but leaves the hue at 0.7.
    float hue = 0.7f;
    float lightness = -1;
    float saturation = -1;
    C3dColor {0.2f, 0.2f, 0.2f}.ToHSL(hue, lightness, saturation);
    EXPECT_FLOAT_EQ(lightness, 0.2f);
    EXPECT_EQ(saturation, 0);
    EXPECT_EQ(hue, 0.7f);

    // For black even the saturation stays as the caller had it, so callers must give both a value
    // beforehand.
    saturation = 0.4f;
    C3dColor {}.ToHSL(hue, lightness, saturation);
    EXPECT_EQ(lightness, 0);
    EXPECT_EQ(saturation, 0.4f);
    EXPECT_EQ(hue, 0.7f);
}

TEST(C3dColor, ToHSLPinsTheSextantsAndRoundTripsThroughSetHSL)
{
    struct Case {
        C3dColor rgb;
        float h, l, s;
    };
    // Pure red lies at the end of the last sextant.
    const Case cases[] = {
        {{1, 0, 0}, 1, 0.5f, 1},
        {{0, 1, 0}, 1.0f / 3, 0.5f, 1},
        {{0, 0, 1}, 2.0f / 3, 0.5f, 1},
        {{0.5f, 0.25f, 0.25f}, 1, 0.375f, 1.0f / 3},
    };
    for (const Case& c : cases) {
        float h = -1;
        float l = -1;
        float s = -1;
        // For (0.5, 0.25, 0.25) lightness is half of 0.5 + 0.25, which is 0.375, and saturation is
        // the difference 0.25 over the sum 0.75, a third.
        c.rgb.ToHSL(h, l, s);
        EXPECT_NEAR(h, c.h, 1e-6);
        EXPECT_NEAR(l, c.l, 1e-6);
        EXPECT_NEAR(s, c.s, 1e-6);
    }
    Channels rnd;
    for (int i = 0; i < 500; ++i) {
        const C3dColor c {rnd.Next(), rnd.Next(), rnd.Next()};
        // ToHSL can leave hue and saturation unwritten, so they need values before SetHSL reads
        // them.
        float h = 0;
        float l = 0;
        float s = 0;
        c.ToHSL(h, l, s);
        C3dColor back = kUnset;
        back.SetHSL(h, l, s);
        SCOPED_TRACE(testing::PrintToString(c));
        ExpectColorNear(back, c, 1e-5f);
    }
}

TEST(C3dColor, SetHSVDegreesWrapsAt360AndIgnoresHuesOutside)
{
    C3dColor at0 = kUnset;
    at0.SetHSVDegrees(0, 0.5f, 0.8f);
    C3dColor at360 = kUnset;
    at360.SetHSVDegrees(360, 0.5f, 0.8f);
    // Hue 360 must match hue 0 exactly. With value 0.8 and saturation 0.5 the low channels are 0.8
    // * (1 - 0.5) = 0.4.
    EXPECT_EQ(at360, at0);
    ExpectColorNear(at0, {0.8f, 0.4f, 0.4f});

    // Only 360 itself wraps: 360.5 and 370 are refused and not reduced by a full turn.
    for (const float h : {-10.0f, 370.0f, 360.5f, std::numeric_limits<float>::quiet_NaN()}) {
        C3dColor color = kUnset;
        color.SetHSVDegrees(h, 0.5f, 0.8f);
        EXPECT_EQ(color, kUnset) << "h " << h;
    }
    // Saturation 0 is grey of the value whatever the hue.
    C3dColor grey = kUnset;
    // A hue of -10 was refused above at saturation 0.5, so the grey case has to be decided before
    // the hue is checked.
    grey.SetHSVDegrees(-10, 0, 0.3f);
    EXPECT_EQ(grey, (C3dColor {0.3f, 0.3f, 0.3f}));
}

TEST(C3dColor, HSVConversionsPinTheSextantsAndRoundTrip)
{
    struct Case {
        float h;
        C3dColor rgb;
    };
    const Case cases[] = {
        {0, {1, 0, 0}},
        {60, {1, 1, 0}},
        {120, {0, 1, 0}},
        {180, {0, 1, 1}},
        {240, {0, 0, 1}},
        {300, {1, 0, 1}},
        {30, {1, 0.5f, 0}},
    };
    for (const Case& c : cases) {
        C3dColor color = kUnset;
        color.SetHSVDegrees(c.h, 1, 1);
        SCOPED_TRACE(testing::Message() << "h " << c.h);
        ExpectColorNear(color, c.rgb);
        float h = -1;
        float s = -1;
        float v = -1;
        // Here pure red gives hue 0, whereas ToHSL puts it at 1.
        c.rgb.ToHSV(h, s, v);
        EXPECT_NEAR(h, c.h, 1e-4);
        EXPECT_EQ(s, 1);
        EXPECT_EQ(v, 1);
    }
    float h = -1;
    float s = -1;
    float v = -1;
    C3dColor {0.4f, 0.4f, 0.4f}.ToHSV(h, s, v);
    // Unlike ToHSL, ToHSV writes a hue of 0 for a grey.
    EXPECT_EQ(h, 0);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(v, 0.4f);

    Channels rnd;
    for (int i = 0; i < 500; ++i) {
        const C3dColor c {rnd.Next(), rnd.Next(), rnd.Next()};
        c.ToHSV(h, s, v);
        C3dColor back = kUnset;
        back.SetHSVDegrees(h, s, v);
        SCOPED_TRACE(testing::PrintToString(c));
        ExpectColorNear(back, c, 1e-5f);
    }
}

TEST(C3dColor, ApplyGammaClampsThenRaises)
{
    C3dColor c {-0.5f, 1.5f, 0.25f};
    // The argument is the exponent itself, not its reciprocal: 0.25 to the power 0.4 is about
    // 0.574. Clamping first keeps negative channels out of the power.
    c.ApplyGamma(0.4f);
    EXPECT_EQ(c.x, 0);
    EXPECT_EQ(c.y, 1);
    EXPECT_NEAR(c.z, std::pow(0.25, 0.4), 1e-6);

    C3dColor d {std::numeric_limits<float>::quiet_NaN(), 0, 0.5f};
    d.ApplyRenderGamma();
    // NaN counts as 0 in the clamp.
    EXPECT_EQ(d.x, 0);
    EXPECT_EQ(d.y, 0);
    EXPECT_NEAR(d.z, std::pow(0.5, 0.625), 1e-6);
}

TEST(C3dColor, DitherTableIsAPermutation)
{
    bool seen[256] = {};
    // With 256 entries, no repeat means that each value from 0 to 255 occurs once, so the
    // thresholds are evenly spread.
    for (const uint8_t v : gColorDither) {
        EXPECT_FALSE(seen[v]) << int(v);
        seen[v] = true;
    }
    EXPECT_EQ(gColorDither[0], 132);
    EXPECT_EQ(gColorDither[255], 171);
    EXPECT_EQ(gColorDither[6 * 16 + 10], 0);
}

TEST(C3dColor, ToImVector64DithersAndKeepsTheMarks)
{
    for (int32_t col = 0; col < 16; ++col)
        for (int32_t row = 0; row < 16; ++row) {
            // The top byte 0xA5 stands in for marks already in the pixel and must survive; the low
            // 24 bits are replaced by red, green and blue.
            uint32_t pixel = 0xA5123456;
            C3dColor {1, 0, 0.5f}.ToImVector64(pixel, col, row);
            const uint32_t t = gColorDither[col * 16 + row];
            // A channel of 0.5 scales to 127.5, so the table entry decides between 127 and 128.
            // The full and empty channels must not be moved by the dither.
            const uint32_t half = t >= 128 ? 128 : 127;
            EXPECT_EQ(pixel, 0xA5FF0000u | half) << col << ", " << row;
            // Out of range and non-finite channels clamp.
            pixel = 0;
            C3dColor {2, -1, std::numeric_limits<float>::quiet_NaN()}.ToImVector64(pixel, col, row);
            EXPECT_EQ(pixel, 0x00FF0000u) << col << ", " << row;
        }
    // Positions repeat every 16 columns and rows, negative ones included.
    for (const int32_t col : {-1, 17, 31}) {
        uint32_t a = 0;
        uint32_t b = 0;
        const C3dColor c {0.3f, 0.6f, 0.9f};
        c.ToImVector64(a, col, -3);
        // The remainder keeps the sign in C++, so 16 is added before the second one: column -1
        // becomes 15, and row -3 corresponds to 13.
        c.ToImVector64(b, (col % 16 + 16) % 16, 13);
        EXPECT_EQ(a, b) << col;
    }
}
