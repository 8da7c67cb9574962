/*
 * Checks the colour, haze distance and cloud shadow that a sky gives single rays, working out the
 * expected figures from the sky's own derived values. The tests build on the SkyRay fixture, from
 * which they take the sky, the worker's counters and the helpers Ray, SkyColour and SetClouds.
 * Most set flags and m_Derived fields, evaluate a ray, change one thing and evaluate again, so the
 * order of flag changes within a test matters. Switching the sun and moon off exposes the bare
 * gradient, against which discs, clouds and stars are measured. The star tests use a second sky
 * that holds a one-entry field.
 */
#include "application/render/sky/3dSky.h"
#include "application/render/sky/3dStarField.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/SpoolEnv.h"
#include "tests/application/render/sky/SkyRayFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>

namespace {

constexpr double kPerDegree = 0.01745329251994;
// The sun and moon tests multiply SunDisc and MoonDisc by this to get what the disc adds to a
// channel at its centre.
constexpr double kDiscUnit = 0.3051804379339;

// A unit direction angle degrees from straight up, toward +x.
C3dVector FromZenith(double angle)
{
    // 0 gives (0, 1, 0) and 90 gives +x. Being the sine and cosine of one angle, the result has
    // length 1 without scaling, and its y is the cosine of the angle to a sun standing straight
    // up.
    return {std::sin(angle * kPerDegree), std::cos(angle * kPerDegree), 0};
}

double Lerp(double a, double b, double t)
{
    // t is not clamped, so a weight outside 0 to 1 would extrapolate. Where the expected colours
    // nest calls, the inner blend is the one applied first.
    return a + t * (b - a);
}

} // namespace

using SkyColorForRay = SkyRay;

TEST_F(SkyColorForRay, WithoutHazeTheGradientIsTheBaseColourEverywhere)
{
    sky.m_Flags |= C3dSky::kNoSunOrMoon;
    // The list mixes upward, level and downward rays, some of them not of unit length. The
    // comparison is exact because, without haze, nothing may be blended into the base colour, not
    // even with a tiny weight.
    for (const C3dVector& r : {C3dVector {0, 1, 0}, C3dVector {1, 0, 0}, C3dVector {0, -1, 0},
             C3dVector {1, 1, -1}, C3dVector {0.3, -0.1, 0.9}})
        EXPECT_EQ(SkyColour(r), sky.m_Derived.SkyBaseColor) << r.x << " " << r.y << " " << r.z;

    // With haze the horizon shows: half way at the horizon for HazeHalf 0.5, nothing straight up.
    sky.m_Derived.HazeHalf = 0.5;
    EXPECT_EQ(SkyColour({0, 1, 0}), sky.m_Derived.SkyBaseColor);
    // The base colour is (0.2, 0.3, 0.9) and the horizon colour (0.9, 0.8, 0.7); half of each
    // gives (0.2 + 0.9) / 2 = 0.55, (0.3 + 0.8) / 2 = 0.55 and (0.9 + 0.7) / 2 = 0.8.
    ExpectColourNear(SkyColour({1, 0, 0}), 0.55, 0.55, 0.8);
}

TEST_F(SkyColorForRay, TheColourIsAddedToWhatTheRayHolds)
{
    sky.m_Flags |= C3dSky::kNoSunOrMoon;
    std::unique_ptr<C3dRay> ray = Ray({}, {0, 1, 0});
    // A colour already on the ray must survive: 0.5 + 0.2, 0.25 + 0.3 and 0.125 + 0.9 give the
    // three sums expected below. The call also counts as one sky miss of the worker.
    ray->m_color = {0.5f, 0.25f, 0.125f};
    sky.SkyColorForRay(*ray);
    ExpectColourNear(ray->m_color, 0.7, 0.55, 1.025);
    EXPECT_EQ(worker.m_nSkyMisses, 1u);
}

TEST_F(SkyColorForRay, PlainBackgroundShowsTheDefaultColour)
{
    const C3dColor plain = sky.m_Settings.DefaultC;
    // Halos and a fully dense upper layer are switched on as well, to show that the plain
    // background wins over them.
    sky.m_Flags |= C3dSky::kPlainBackground | C3dSky::kHalos | C3dSky::kUpperClouds;
    SetClouds(1, 1);
    EXPECT_EQ(SkyColour({0, 1, 0}), plain);
    // Plain assignment also drops kAutoColors, so no flag is left that selects how the sky is
    // coloured, and the default colour has to appear again.
    sky.m_Flags = C3dSky::kHalos;
    EXPECT_EQ(SkyColour({0.2, 1, 0}), plain) << "no colour mode";
}

// One row of the haze distance table: a ray direction, the flags added to kAutoColors, the second
// flag word, and the distance up to which the sky must ask for haze.
struct SDistanceCase {
    const char* name;
    C3dVector direction;
    uint32_t flags;
    uint32_t flags2;
    double distance;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SDistanceCase. Without it a failing row would be shown as raw bytes.
void PrintTo(const SDistanceCase& c, std::ostream* os)
{
    *os << c.name;
}

class SkyHazeDistance : public SkyRay, public testing::WithParamInterface<SDistanceCase> { };

TEST_P(SkyHazeDistance, TheHazeIsAskedUpToTheSkyDistance)
{
    const SDistanceCase& c = GetParam();
    // The fixture's sky does not tell which distance it used, so a DistanceSky, which keeps it in
    // m_distance, takes its place. The derived values are copied as a whole, and CloudLevelLow has
    // to be set after that or the copy would overwrite it.
    DistanceSky probe;
    probe.SetDefaults();
    probe.m_Derived = sky.m_Derived;
    probe.m_Derived.CloudLevelLow = 18;
    probe.m_Flags = C3dSky::kAutoColors | c.flags;
    probe.m_Flags2 = c.flags2;
    std::unique_ptr<C3dRay> ray = Ray({}, c.direction);
    probe.SkyColorForRay(*ray);
    // The level rows expect infinity on both sides. A check on the difference would fail there,
    // since infinity minus infinity is NaN.
    EXPECT_DOUBLE_EQ(probe.m_distance, c.distance);
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Without clouds the distances fit 2.5 / |y|: straight up gives 2.5, y = 0.5 and y = -0.5 both
// give 5, and a level ray gives infinity. With the upper layer or the haze height mode the cloud
// level decides instead, and 9 is half the 18 set in the test. The plain background keeps the
// cloudless figure.
INSTANTIATE_TEST_SUITE_P(SkyColorForRay, SkyHazeDistance,
    testing::Values(SDistanceCase {"level ray: infinite", {1, 0, 0}, 0, 0, kInfinity},
        SDistanceCase {"level ray with clouds", {0, 0, -1}, C3dSky::kLowerClouds, 0, kInfinity},
        SDistanceCase {"half way up, no clouds: 5", {std::sqrt(0.75), 0.5, 0}, 0, 0, 5},
        SDistanceCase {"half way down", {std::sqrt(0.75), -0.5, 0}, 0, 0, 5},
        SDistanceCase {"upper layer: the lower level", {0, 1, 0}, C3dSky::kUpperClouds, 0, 9},
        SDistanceCase {"haze up to the clouds", {0, 1, 0}, 0, C3dSky::kHazeHeightMode, 9},
        SDistanceCase {"plain background too", {0, 1, 0}, C3dSky::kPlainBackground, 0, 2.5}));

TEST_F(SkyColorForRay, StraightAtTheSunTheDiscIsAddedOverBothGlows)
{
    // The moon is opposite and dark; halos leave the centre alone.
    for (const uint32_t extra : {0u, C3dSky::kHalos | C3dSky::kSecondHalo}) {
        // Assigning the flags, not adding to them, starts both passes from the same state, so the
        // second differs from the first by the two halo flags alone.
        sky.m_Flags = C3dSky::kAutoColors | extra;
        const C3dSky::SDerived& d = sky.m_Derived;
        const double glow = d.SunGlow;
        const double disc = d.SunDisc * kDiscUnit;
        // At the centre both glow weights equal SunGlow: the gradient is blended toward SunColor2
        // first and toward SunColor second. The disc is added before the last factor, so it is
        // brightened too. That factor is 0.5 x hd + 0.7 as in the halo test, with hd = 1 facing
        // the sun, hence 1.2.
        auto expected = [&](float base, float glowColour, float sun) {
            return (Lerp(Lerp(base, glowColour, glow), sun, glow) + disc) * 1.2;
        };
        ExpectColourNear(SkyColour({0, 1, 0}), expected(d.SkyBaseColor.x, d.SunColor2.x, d.SunColor.x),
            expected(d.SkyBaseColor.y, d.SunColor2.y, d.SunColor.y),
            expected(d.SkyBaseColor.z, d.SunColor2.z, d.SunColor.z));
    }
}

TEST_F(SkyColorForRay, TheDiscEndsAtItsRadiusAndGrowsNearTheHorizon)
{
    sky.m_Flags |= C3dSky::kNoSunOrMoon;
    // Taken while the sun is off, this is the bare gradient at the sun's height, so that the ray
    // just outside the disc can be shown to be brighter than plain sky.
    const C3dColor sky1 = SkyColour(FromZenith(60));
    sky.m_Flags &= ~C3dSky::kNoSunOrMoon;
    // The sun 60 degrees from the zenith; rays 1 and 2 degrees from it.
    sky.m_Derived.SunDirection = FromZenith(60);
    const C3dColor inside = SkyColour(FromZenith(61));
    const C3dColor outside = SkyColour(FromZenith(62));
    EXPECT_GT(inside.x - outside.x, 0.25) << "the disc adds a third of SunDisc";
    EXPECT_GT(outside.x, sky1.x) << "the glow";
    // With the size illusion the disc is 1 + 3 x 0.125 times as large there.
    sky.m_Flags |= C3dSky::kHorizonIllusion;
    // At 1.5 degrees from the sun the ray misses the plain disc but meets one 1.375 times as
    // large. The probe therefore works for a plain radius between 1.5 / 1.375 = 1.09 and 1.5
    // degrees; a change of the disc size may need another angle.
    const C3dColor grown = SkyColour(FromZenith(61.5));
    sky.m_Flags &= ~C3dSky::kHorizonIllusion;
    const C3dColor plain = SkyColour(FromZenith(61.5));
    EXPECT_GT(grown.x - plain.x, 0.25);
}

TEST_F(SkyColorForRay, TheHaloAtTwentyTwoDegreesHasItsFullWeight)
{
    C3dSky::SDerived& d = sky.m_Derived;
    // No glow off the centre, and a disc colour equal to the gradient's, so that only the halo
    // changes the gradient before the final brightening.
    d.SunGlowExponent = 2000;
    // Blending toward SunColor now leaves an unringed gradient as it is. Over the ring the same
    // blend still matters, because it pulls the ring's tint back toward the base; toDisc below
    // stands for that.
    d.SunColor = d.SkyBaseColor;
    d.IllusionAndRainbowNow[4] = 0.8; // RingInt
    const C3dVector r = FromZenith(22);
    const C3dColor without = SkyColour(r);
    sky.m_Flags |= C3dSky::kHalos;
    const C3dColor with = SkyColour(r);

    const double ds = std::cos(22 * kPerDegree);
    const double hd = (ds + 1) / 2;
    const double w = d.IllusionAndRainbowNow[5]; // RingPriWid
    // The ring's band runs from 0.2 w inside 22 degrees to 0.8 w outside it, and the hue falls
    // from 1 at the inner edge to 0 at the outer one, linearly in the cosine. With w = 5 the band
    // is 21 to 26 degrees, and the ray at 22 gets (0.9272 - 0.8988) / (0.9336 - 0.8988), about
    // 0.82.
    const double c1 = std::cos((22 - 0.2 * w) * kPerDegree);
    const double c2 = std::cos((22 + 0.8 * w) * kPerDegree);
    C3dColor hsl;
    hsl.SetHSL(float((ds - c2) / (c1 - c2)), 0.5f, 0.5f);
    // RingInt 0.8 times 0.9 makes the ring's weight 0.72 x SunGlow. At 22 degrees hd is 0.9636, so
    // toDisc is about 0.0018 x SunGlow, and the brightening k is about 1.18.
    const double weight = 0.8 * 0.9 * d.SunGlow;
    const double toDisc = std::pow(hd * hd, 85) * d.SunGlow;
    const double k = 0.5 * hd + 0.7;
    // The order is ring, then sun colour, then brightening. The ring's tint is 95 percent
    // SunColor2 and 5 percent the pure hue, so the rainbow is faint by design of the formula.
    auto expected = [&](float base, float ring, float glow) {
        return Lerp(Lerp(base, Lerp(ring, glow, 0.95), weight), base, toDisc) * k;
    };
    ExpectColourNear(with, expected(d.SkyBaseColor.x, hsl.x, d.SunColor2.x),
        expected(d.SkyBaseColor.y, hsl.y, d.SunColor2.y), expected(d.SkyBaseColor.z, hsl.z, d.SunColor2.z));
    ExpectColourNear(without, d.SkyBaseColor.x * k, d.SkyBaseColor.y * k, d.SkyBaseColor.z * k);

    // Outside the ring's band (here 21 to 26 degrees) nothing changes; the second halo lies at 46.
    const C3dColor ringed = SkyColour(FromZenith(30));
    sky.m_Flags &= ~C3dSky::kHalos;
    EXPECT_EQ(SkyColour(FromZenith(30)), ringed);
    sky.m_Flags |= C3dSky::kHalos;
    // Taken with kHalos alone, so the difference seen after adding kSecondHalo can come from the
    // second ring only.
    const C3dColor second = SkyColour(FromZenith(46));
    sky.m_Flags |= C3dSky::kSecondHalo;
    EXPECT_NE(SkyColour(FromZenith(46)), second);
}

TEST_F(SkyColorForRay, TheMoonDiscHasAColouredRimAPhaseAndAPicture)
{
    C3dSky::SDerived& d = sky.m_Derived;
    // With the sun straight down, hd is 0 for the upward rays: the sun's glows vanish and the
    // brightening 0.5 x hd + 0.7 falls to 0.7. What remains near the zenith is the gradient and
    // the moon.
    d.SunDirection = {0, -1, 0};
    d.MoonDirection = {0, 1, 0};
    sky.m_Flags |= C3dSky::kNoSunOrMoon;
    const C3dColor gradient = SkyColour({0, 1, 0});
    sky.m_Flags &= ~C3dSky::kNoSunOrMoon;
    const double k = 0.7; // the sun's brightening straight away from it
    const double disc = d.MoonDisc * kDiscUnit;
    // The moon's disc is added to the gradient after the brightening, so it is not multiplied by
    // k, unlike the sun's disc.
    const double g0 = gradient.x * k;
    const double g1 = gradient.y * k;
    const double g2 = gradient.z * k;

    // The centre gets the disc on every channel; just inside the rim only blue.
    ExpectColourNear(SkyColour({0, 1, 0}), g0 + disc, g1 + disc, g2 + disc);
    // An angle whose cosine lies 2e-5 above that of 0.9 degrees, which is about 0.82 degrees.
    // There blue has reached its full disc value while red and green are still 0; at 0.95 degrees
    // the disc is gone on all channels.
    const double rim = std::acos(std::cos(0.9 * kPerDegree) + 2e-5);
    ExpectColourNear(SkyColour({std::sin(rim), std::cos(rim), 0}), g0, g1, g2 + disc, 1e-4);
    ExpectColourNear(SkyColour(FromZenith(0.95)), g0, g1, g2, 1e-4);

    // Phase: full at angle 0, new (the earth-shine only) at 180.
    sky.m_Flags |= C3dSky::kMoonPhase;
    d.MoonPhaseNow[0] = 0;
    ExpectColourNear(SkyColour({0, 1, 0}), g0 + disc, g1 + disc, g2 + disc);
    // Entry 0 is the phase angle and entry 1 the share of the disc that stays visible at new moon,
    // so a quarter of the disc is left here.
    d.MoonPhaseNow[0] = 180;
    d.MoonPhaseNow[1] = 0.25;
    ExpectColourNear(SkyColour({0, 1, 0}), g0 + 0.25 * disc, g1 + 0.25 * disc, g2 + 0.25 * disc);
    sky.m_Flags &= ~C3dSky::kMoonPhase;

    // The picture: a byte of 222 keeps the lit disc, 28 dims it to 150/255 (MoonGlow 0); the
    // white tint straight up.
    CSpoolEnv env;
    CImage picture(CImCreation(&env, 8, 8), CImParms());
    ASSERT_TRUE(picture.IsValid());
    // The whole picture gets one colour, so the result does not depend on which pixel the ray
    // meets. The navigator ends with the lambda, before the sky reads the picture.
    auto fill = [&](uint8_t r, uint8_t g, uint8_t b) {
        CImNavigator n(&picture, {.changed = true});
        for (uint32_t y = 0; y < 8; ++y)
            for (uint32_t x = 0; x < 8; ++x)
                n.Row(y)[x] = CImVector(r, g, b);
    };
    fill(222, 222, 28);
    // The sky borrows a picture that lives on this stack frame, so its own pointer is kept and put
    // back as soon as the colour is taken. The validity check stands before the swap, so a failure
    // there leaves the sky untouched.
    CImage* shared = sky.m_MoonImage;
    sky.m_MoonImage = &picture;
    sky.m_Flags |= C3dSky::kMoonPicture;
    const C3dColor shown = SkyColour({0, 1, 0});
    sky.m_MoonImage = shared;
    // The picture's factor applies to the sky behind the moon as well as to the disc, hence the
    // brackets around g2 + disc.
    ExpectColourNear(shown, g0 + disc, g1 + disc, (g2 + disc) * 150 / 255, 1e-5);
    // Without a picture the disc is drawn plain.
    sky.m_MoonImage = nullptr;
    ExpectColourNear(SkyColour({0, 1, 0}), g0 + disc, g1 + disc, g2 + disc);
    sky.m_MoonImage = shared;
}

// One row of the cloud density table: the constant value both cloud textures give, the two
// settings that shape it, and the density expected of each layer.
struct SCloudCase {
    double value;
    double amplitude;
    double cover;
    double upper; // the density G of each layer
    double lower;
};

void PrintTo(const SCloudCase& c, std::ostream* os)
{
    *os << "value " << c.value << " amplitude " << c.amplitude << " cover " << c.cover;
}

class SkyCloudDensity : public SkyRay, public testing::WithParamInterface<SCloudCase> { };

// Straight up with the sun and moon off: the upper layer blends the gradient toward the celestial
// light by G; the lower layer's clouds are made black, so they leave the gradient times 1 - G.
TEST_P(SkyCloudDensity, EachLayerBlendsByItsDensity)
{
    const SCloudCase& c = GetParam();
    sky.m_Flags |= C3dSky::kNoSunOrMoon;
    sky.m_Settings.Amplitude = c.amplitude;
    sky.m_Settings.Cover = c.cover;
    SetClouds(c.value, c.value);
    C3dSky::SDerived& d = sky.m_Derived;
    // All three colours that could light the lower clouds are zeroed. The base and celestial
    // colours are copied out and stay as they were, since the expected values need them.
    d.CloudColor = d.AmbientSkyColor = d.MainLightColor = {};
    const C3dColor base = d.SkyBaseColor;
    const C3dColor light = d.CelestialLightColor;

    sky.m_Flags |= C3dSky::kUpperClouds;
    ExpectColourNear(SkyColour({0, 1, 0}), Lerp(base.x, light.x, c.upper), Lerp(base.y, light.y, c.upper),
        Lerp(base.z, light.z, c.upper));
    // The exclusive or swaps the layers in one step: the upper one is on and the lower one off at
    // this point, so afterwards just the lower one is drawn.
    sky.m_Flags ^= C3dSky::kUpperClouds | C3dSky::kLowerClouds;
    ExpectColourNear(
        SkyColour({0, 1, 0}), base.x * (1 - c.lower), base.y * (1 - c.lower), base.z * (1 - c.lower));
}

// The figures fit upper = amplitude x (value - 0.5) + cover and lower = 2 x upper - 0.5, both
// clamped to 0..1. For value 0.9, amplitude 2 and cover 0 the upper density is 2 x 0.4 = 0.8, and
// the lower one is 1.1, cut to 1.
INSTANTIATE_TEST_SUITE_P(SkyColorForRay, SkyCloudDensity,
    testing::Values(SCloudCase {0.5, 1, 0.5, 0.5, 0.5}, SCloudCase {0.75, 1, 0.5, 0.75, 1},
        SCloudCase {0.25, 1, 0.5, 0.25, 0}, SCloudCase {0.9, 2, 0, 0.8, 1}, SCloudCase {0.1, 1, 0.2, 0, 0}));

TEST_F(SkyColorForRay, TheCloudTexturesSeeTheSkysSurfaceInputs)
{
    // A texture filter that gives 0.05 (1.2 height - 2 slope): 0.5 for height 10 and slope 1.
    sky.m_Flags |= C3dSky::kNoSunOrMoon | C3dSky::kUpperClouds;
    SetClouds(0, 0);
    // Slot 0 is the upper layer's texture. With the sky's inputs the filter gives 0.05 x (12 - 2)
    // = 0.5, which amplitude 2 and cover 0.5 turn into density 0.5.
    sky.CloudTexture(0)->Data().filter = {8, 4, 0.05f, 0.0f};
    sky.m_Settings.Cover = 0.5;
    sky.m_Settings.Amplitude = 2;
    STextureEvalContext& ctx = TextureEvalContext();
    // Stale inputs from an earlier evaluation. If the sky used them, the filter would give 0.05 x
    // (0.72 - 0.6) = 0.006 and the layer would come out clear. The checks at the end also show
    // that the sky's values stay in the context afterwards.
    ctx.m_TextureSlope = 0.3;
    ctx.m_TextureHeight = 0.6;
    ctx.m_TextureSide = 0.9;
    const C3dSky::SDerived& d = sky.m_Derived;
    ExpectColourNear(SkyColour({0, 1, 0}), Lerp(d.SkyBaseColor.x, d.CelestialLightColor.x, 0.5),
        Lerp(d.SkyBaseColor.y, d.CelestialLightColor.y, 0.5),
        Lerp(d.SkyBaseColor.z, d.CelestialLightColor.z, 0.5));
    EXPECT_EQ(ctx.m_TextureSlope, 1.0);
    EXPECT_EQ(ctx.m_TextureHeight, 10.0);
    EXPECT_EQ(ctx.m_TextureSide, 0.0);
}

TEST_F(SkyColorForRay, DownwardRaysNeverShowClouds)
{
    SetClouds(1, 1);
    const C3dVector down[] = {{0, -1, 0}, {1, -0.01, 0}, {1, 0, 0}};
    C3dColor clear[3];
    // The reference colours are taken before the layers are switched on. The three rays go
    // straight down, just below level and exactly level, so y = 0 counts as not upward.
    for (int i = 0; i < 3; ++i)
        clear[i] = SkyColour(down[i]);
    sky.m_Flags |= C3dSky::kUpperClouds | C3dSky::kLowerClouds;
    for (const uint32_t shape : {0u, C3dSky::kSphericalClouds}) {
        // Just the shape bit changes between the passes, flat layers first and spherical ones
        // second. That is why both cloud flags have to be set again at the end of the body.
        sky.m_Flags = (sky.m_Flags & ~C3dSky::kSphericalClouds) | shape;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(SkyColour(down[i]), clear[i]) << i;
        const C3dColor cloudy = SkyColour({0.1, 1, 0});
        sky.m_Flags &= ~(C3dSky::kUpperClouds | C3dSky::kLowerClouds);
        EXPECT_NE(SkyColour({0.1, 1, 0}), cloudy) << "an upward ray does";
        sky.m_Flags |= C3dSky::kUpperClouds | C3dSky::kLowerClouds;
    }
}

TEST_F(SkyColorForRay, AMissingCloudTextureLeavesItsLayerClear)
{
    // SetClouds is not called here, so the layers are switched on with no texture behind them.
    sky.m_Flags |= C3dSky::kNoSunOrMoon;
    const C3dColor clear = SkyColour({0, 1, 0});
    sky.m_Flags |= C3dSky::kUpperClouds | C3dSky::kLowerClouds;
    EXPECT_EQ(SkyColour({0, 1, 0}), clear);
}

TEST_F(SkyColorForRay, CloudBreakUpStaysInRangeAndFollowsTheTurbulence)
{
    C3dSky::SDerived& d = sky.m_Derived;
    d.CloudPhaseNow = 3.5;
    // Without turbulence both layers have to be left whole, which is a factor of exactly 1.
    d.CloudTurbulenceNow = 0;
    EXPECT_EQ(sky.UpperCloudBreakup(0.3, 0.7), 1.0);
    EXPECT_EQ(sky.LowerCloudBreakup(0.3, 0.7), 1.0);
    bool variesAlongX = false;
    bool variesAlongZ = false;
    for (int i = 0; i < 50; ++i) {
        const double x = 0.013 * i;
        const double z = 0.4 - 0.007 * i;
        // Has to be set on each pass, because the previous one ended with 0.25.
        d.CloudTurbulenceNow = 1;
        const double upper = sky.UpperCloudBreakup(x, z);
        const double lower = sky.LowerCloudBreakup(x, z);
        EXPECT_GE(upper, 0.0);
        EXPECT_LE(upper, 1.0);
        EXPECT_GE(lower, 0.0);
        EXPECT_LE(lower, 1.0);
        variesAlongX = variesAlongX || sky.UpperCloudBreakup(x + 0.01, z) != upper;
        variesAlongZ = variesAlongZ || sky.UpperCloudBreakup(x, z + 0.01) != upper;
        d.CloudTurbulenceNow = 0.25;
        // Turbulence scales how far the factor drops below 1: a place with 0.6 at full turbulence
        // has 1 - 0.4 x 0.25 = 0.9 at a quarter.
        EXPECT_NEAR(sky.UpperCloudBreakup(x, z), 1 - (1 - upper) * 0.25, 1e-12);
        EXPECT_NEAR(sky.LowerCloudBreakup(x, z), 1 - (1 - lower) * 0.25, 1e-12);
    }
    // One differing pair among the 50 points is enough for each axis, since neighbouring points
    // may well agree.
    EXPECT_TRUE(variesAlongX);
    EXPECT_TRUE(variesAlongZ);
}

TEST_F(SkyColorForRay, TheCloudShellIsMetFromInsideAndMissedFromFarBelow)
{
    sky.m_Derived.CloudFrequency = 0.5;
    std::unique_ptr<C3dRay> up = Ray({0, 0, 0}, {0, 1, 0});
    // The point goes in as the cloud offset and comes out as the texture position, (offset + hit)
    // x CloudFrequency. The ray meets height 12 at (0, 12, 0), so x is 4 x 0.5 = 2, y is 12 x 0.5
    // = 6 and z is 6 x 0.5 = 3. On a miss it keeps what the caller put in.
    C3dVector point {4, 0, 6};
    ASSERT_TRUE(sky.CloudSphereHit(*up, 12, point));
    EXPECT_NEAR(point.x, 2, 1e-9);
    EXPECT_NEAR(point.y, 6, 1e-9);
    EXPECT_NEAR(point.z, 3, 1e-9);
    // From 100,000,000 units below the planet's centre, looking sideways.
    std::unique_ptr<C3dRay> away = Ray({0, -1e8, 0}, {1, 0, 0});
    point = {4, 0, 6};
    EXPECT_FALSE(sky.CloudSphereHit(*away, 12, point));
    EXPECT_EQ(point, (C3dVector {4, 0, 6}));
}

// One row of the shadow table: the sky's flags, the light ray's direction, the value of each
// layer's texture, and the transmission expected from a start of 0.5.
struct SShadowCase {
    const char* name;
    uint32_t flags;
    C3dVector direction;
    double upper;
    double lower;
    double transmission;
};

void PrintTo(const SShadowCase& c, std::ostream* os)
{
    *os << c.name;
}

class SkyCloudShadow : public SkyRay, public testing::WithParamInterface<SShadowCase> { };

TEST_P(SkyCloudShadow, DimsTheLightByTheCloudsOnItsWay)
{
    const SShadowCase& c = GetParam();
    SetClouds(c.upper, c.lower);
    // The row's flags replace those of the fixture, so each row has to name its colour mode
    // itself.
    sky.m_Flags = c.flags;
    std::unique_ptr<C3dRay> ray = Ray({0, 1, 0}, c.direction);
    ray->m_bLightRay = 1;
    ray->m_eTransmission = 0.5;
    sky.CloudShadow(*ray);
    EXPECT_NEAR(ray->m_eTransmission, c.transmission, 1e-12);
}

constexpr uint32_t kShadows = C3dSky::kAutoColors | C3dSky::kCloudShadows;

// Each layer that is on multiplies the transmission by (1 - density) and by the height y of the
// direction. Slanted through both at density 0.5 that is 0.5 x 0.4 x 0.4 = 0.08; through a clear
// lower layer it is still 0.5 x 0.8 = 0.4. The last four rows must leave the 0.5 alone.
INSTANTIATE_TEST_SUITE_P(SkyColorForRay, SkyCloudShadow,
    testing::Values(
        SShadowCase {"upper half dense", kShadows | C3dSky::kUpperClouds, {0, 1, 0}, 0.5, 1, 0.25},
        SShadowCase {"both, slanted", kShadows | C3dSky::kUpperClouds | C3dSky::kLowerClouds, {0.6, 0.8, 0},
            0.5, 0.5, 0.5 * 0.5 * 0.8 * 0.5 * 0.8},
        SShadowCase {"lower clear: the height factor only", kShadows | C3dSky::kLowerClouds, {0.6, 0.8, 0}, 1,
            0.25, 0.4},
        SShadowCase {"lower dense", kShadows | C3dSky::kLowerClouds, {0, 1, 0}, 0, 1, 0},
        SShadowCase {"spherical layers", kShadows | C3dSky::kUpperClouds | C3dSky::kSphericalClouds,
            {0, 1, 0}, 0.5, 1, 0.25},
        SShadowCase {"downward", kShadows | C3dSky::kUpperClouds, {0, -1, 0}, 0.5, 1, 0.5},
        SShadowCase {"cloud shadows off", C3dSky::kAutoColors | C3dSky::kUpperClouds, {0, 1, 0}, 0.5, 1, 0.5},
        SShadowCase {"no cloud layer", kShadows, {0, 1, 0}, 0.5, 1, 0.5},
        SShadowCase {"plain background", kShadows | C3dSky::kUpperClouds | C3dSky::kPlainBackground,
            {0, 1, 0}, 0.5, 1, 0.5}));

namespace {

// A dark sky without haze along the ray, sun and moon off, holding one star-field entry.
class SkyStars : public SkyRay {
protected:
    void SetUp() override
    {
        // The base has to run first, because the derived values copied below come from the sky it
        // prepares.
        SkyRay::SetUp();
        stars.SetDefaults();
        stars.m_Derived = sky.m_Derived;
        stars.m_Derived.SkyBaseColor = {0.01f, 0.02f, 0.05f};
        stars.m_Flags = C3dSky::kAutoColors | C3dSky::kNoSunOrMoon;
        stars.m_Flags2 = C3dSky::kStars | C3dSky::kComets;
        star.direction = {1, 0.2, 0.3};
        star.direction.Scale(1 / std::sqrt(star.direction.SquaredLength()));
        star.kind = C3dStar::kStar;
        star.color = {1, 0.9f, 0.8f};
        star.brightness = 0.5;
        // The limits are cosines, so the larger number is the smaller angle: the core reaches half
        // a degree and the glow 2 degrees. Colour times brightness gives the (0.5, 0.45, 0.4) that
        // the tests blend toward.
        star.discCosine = std::cos(0.5 * kPerDegree);
        star.glowCosine = std::cos(2 * kPerDegree);
    }
    void Place()
    {
        // Tests change the entry first and call this afterwards. The entry goes in before the cell
        // grid is built over it, and the sky's old field is deleted just before the new one takes
        // its place. A failed assertion returns from here alone, not from the calling test.
        auto* field = new C3dStarField;
        ASSERT_TRUE(field->Append(&star));
        ASSERT_EQ(field->BuildCellGrid(C3dStarField::kCellDegrees, C3dStarField::kCellDegrees), 0);
        delete stars.m_StarField;
        stars.m_StarField = field;
    }
    // The colour toward the entry, angle degrees from it (turned about the vertical).
    C3dColor Toward(double angle)
    {
        // Turning about the vertical moves the ray by slightly less than the angle, since the
        // entry is not on the horizon: times 0.982 here, so 3 degrees become about 2.95, still
        // outside the 2 degree glow.
        const C3dVector& d = star.direction;
        const double a = angle * kPerDegree;
        std::unique_ptr<C3dRay> ray
            = Ray({}, {d.x * std::cos(a) - d.z * std::sin(a), d.y, d.x * std::sin(a) + d.z * std::cos(a)});
        stars.SkyColorForRay(*ray);
        return ray->m_color;
    }

    DistanceSky stars;
    C3dStar star;
};

} // namespace

TEST_F(SkyStars, AStarCoreShowsThroughTheSkysBrightness)
{
    Place();
    const C3dColor base = stars.m_Derived.SkyBaseColor;
    // The visibility left by the gradient's brightest channel.
    const double m = 1 - 3.8 * base.z;
    const C3dColor core = Toward(0);
    ExpectColourNear(core, Lerp(base.x, 0.5, m), Lerp(base.y, 0.45, m), Lerp(base.z, 0.4, m));
    EXPECT_EQ(Toward(3), base) << "outside its glow";
    EXPECT_EQ(Toward(1), base) << "inside the glow, without haze";
    EXPECT_GT(worker.m_nStarTests, 0u);

    // Stars off: only comets would show.
    stars.m_Flags2 = C3dSky::kComets;
    EXPECT_EQ(Toward(0), base);
    // A bright sky hides it.
    stars.m_Flags2 = C3dSky::kStars;
    // 3.8 x 0.3 is 1.14, more than 1, so no visibility is left and the gradient comes back
    // unchanged.
    stars.m_Derived.SkyBaseColor = {0.1f, 0.2f, 0.3f};
    EXPECT_EQ(Toward(0), stars.m_Derived.SkyBaseColor);
}

TEST_F(SkyStars, WithoutStarsOrCometsToMakeNoStarIsTested)
{
    Place();
    // The field still holds its entry. Both counts at 0 must stop the sky before it looks there,
    // which the untouched counter proves; a comet count of 1 is enough to open the field again,
    // even for an entry that is a star.
    stars.m_Settings.StarCount = 0;
    stars.m_Settings.CometCount = 0;
    const C3dColor base = stars.m_Derived.SkyBaseColor;
    EXPECT_EQ(Toward(0), base);
    EXPECT_EQ(worker.m_nStarTests, 0u);
    stars.m_Settings.CometCount = 1;
    EXPECT_NE(Toward(0), base);
    EXPECT_EQ(worker.m_nStarTests, 1u);
    // No field, or one without cells: nothing drawn.
    delete stars.m_StarField;
    // A new field has no cell grid until one is built. The test deletes the sky's field by hand,
    // so the pointer is replaced or cleared right after each deletion.
    stars.m_StarField = new C3dStarField;
    EXPECT_EQ(Toward(0), base);
    delete stars.m_StarField;
    stars.m_StarField = nullptr;
    EXPECT_EQ(Toward(0), base);
}

TEST_F(SkyStars, HazeGivesStarsAGlowAndFadesThemNearTheHorizon)
{
    Place();
    const C3dColor base = stars.m_Derived.SkyBaseColor;
    const C3dColor core = Toward(0);
    stars.m_Flags |= C3dSky::kHaze;
    stars.m_Settings.HazeAmount = 1;
    const C3dColor glow = Toward(1);
    EXPECT_GT(glow.x, base.x);
    EXPECT_LT(glow.x, core.x);
    // The entry lies 78 degrees from the zenith, where haze of amount 1 leaves 1 - 1.2 x 0.733 of
    // its visibility.
    const double s = (std::acos(star.direction.y) - 0.7853981633974) * 1.273239544735241;
    const double m = (1 - (1 - std::exp(-20.0)) * s * 1.2) * (1 - 3.8 * base.z);
    ExpectColourNear(Toward(0), Lerp(base.x, 0.5, m), Lerp(base.y, 0.45, m), Lerp(base.z, 0.4, m));
}

TEST_F(SkyStars, ACometHasAHeadAndATailAwayFromTheSun)
{
    star.kind = C3dStar::kComet;
    star.glowCosine = std::cos(7 * kPerDegree);
    star.discCosine = std::cos(1 * kPerDegree);
    const C3dVector sun {-1, 0, 0};
    stars.m_Derived.SunDirection = sun;
    Place();
    const C3dVector& d = star.direction;
    // Away from the sun across the sky at the comet.
    C3dVector away = VectorDifference(d.MulScalar(DotProduct(sun, d)), sun);
    away.Scale(1 / std::sqrt(away.SquaredLength()));
    auto seen = [&](double offset) {
        std::unique_ptr<C3dRay> ray = Ray({}, C3dVector::Add(d, away.MulScalar(offset)));
        stars.SkyColorForRay(*ray);
        return ray->m_color;
    };
    const C3dColor base = stars.m_Derived.SkyBaseColor;
    const double m = 1 - 3.8 * base.z;
    // On the tail's axis 0.05 off the head: p = (1 - q) / (1 - cos 7 degrees), weight 1 - sqrt(p).
    const double q = 1 / std::sqrt(1 + 0.05 * 0.05);
    const double w = (1 - std::sqrt((1 - q) / (1 - star.glowCosine))) * m;
    ExpectColourNear(seen(0.05), Lerp(base.x, 0.375, w), Lerp(base.y, 0.3375, w), Lerp(base.z, 0.3, w), 1e-5);
    EXPECT_EQ(seen(-0.05), base) << "toward the sun";
    EXPECT_GT(seen(0).x, seen(0.05).x) << "the head";
    stars.m_Flags2 = C3dSky::kStars;
    EXPECT_EQ(seen(0), base) << "comets off";
    EXPECT_EQ(seen(0.05), base);
}
