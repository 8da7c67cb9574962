#include "application/render/sky/3dSky.h"
#include "tests/application/render/sky/SkyRayFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

class HazeAlongRay : public SkyRay {
protected:
    // The colour a ray from origin along direction, black so far, has after distance.
    C3dColor Hazed(const C3dVector& origin, const C3dVector& direction, double distance, C3dColor start = {})
    {
        std::unique_ptr<C3dRay> ray = Ray(origin, direction);
        ray->m_color = start;
        sky.HazeAlongRay(*ray, distance);
        return ray->m_color;
    }
    void FogOnly(double amount, double thick = 1)
    {
        sky.m_Flags = C3dSky::kAutoColors | C3dSky::kFog;
        sky.m_Settings.FogAmount = amount;
        sky.m_Settings.FogThick = thick;
    }
    void HazeOnly()
    {
        sky.m_Flags = C3dSky::kAutoColors | C3dSky::kHaze;
        sky.m_Settings.HazeThick = 0.5;
        sky.m_Settings.HazeOffset = 0.5;
    }
    // A rainbow of the defaults with the sun on the horizon behind the viewer.
    void RainbowOnly(uint32_t extra = 0)
    {
        sky.m_Flags = C3dSky::kAutoColors | C3dSky::kRainbows | extra;
        sky.m_Derived.SunDirection = {0, 0, 1};
        sky.m_Derived.MoonDirection = {0, 0, -1};
    }
    // The colour of a black ray toward the point of the rainbow plane q units above its centre.
    C3dColor Bow(double q) { return Hazed({}, {0, q, -sky.m_Derived.IllusionAndRainbowNow[7]}, kInfinity); }
};

} // namespace

TEST_F(HazeAlongRay, PlainBackgroundLeavesTheColourUnchanged)
{
    const C3dColor start {0.3f, 0.6f, 0.9f};
    sky.m_Settings.FogAmount = 0.5;
    sky.m_Settings.FogThick = 1;
    sky.m_Derived.SunDirection = {0, 0, 1};
    for (const uint32_t flags : {C3dSky::kPlainBackground | C3dSky::kAutoColors, 0u}) {
        sky.m_Flags = flags | C3dSky::kHaze | C3dSky::kFog | C3dSky::kRainbows | C3dSky::kVisibleAir
            | C3dSky::kSunlightFromAtmosphere;
        EXPECT_EQ(Hazed({}, {0, 0.1, -1}, 50, start), start);
        EXPECT_EQ(Hazed({}, {0, -0.5, 1}, kInfinity, start), start);
    }
}

struct SFogCase {
    const char* name;
    double amount;
    double distance;
    double weight; // of the fog colour
};

void PrintTo(const SFogCase& c, std::ostream* os)
{
    *os << c.name;
}

class FogAlongRay : public HazeAlongRay, public testing::WithParamInterface<SFogCase> { };

// A level ray at height 0 under fog 1 thick: both ends lie one thickness deep, so K is the length
// past the fog's start (offset 0.11: (2 x 0.11 - 0.02) x 5 = 1), divided by the visibility.
TEST_P(FogAlongRay, BlendsTowardTheFogColour)
{
    const SFogCase& c = GetParam();
    FogOnly(c.amount);
    const C3dColor fogged = Hazed({}, {1, 0, 0}, c.distance);
    ExpectColourNear(fogged, c.weight, c.weight, c.weight, 1e-7);
}

INSTANTIATE_TEST_SUITE_P(HazeAlongRay, FogAlongRay,
    testing::Values(
        SFogCase {"amount 0.1, one unit past the start", 0.1, 1.390625, 1 / (19.53125 - 1.853125)},
        SFogCase {"amount 0.05 halves K", 0.05, 1.390625, 0.5 / (19.53125 - 0.9265625)},
        SFogCase {"amount 0.01", 0.01, 1.390625, 0.1 / (19.53125 - 0.1853125)},
        SFogCase {"full amount, far: opaque", 1, 100, 1},
        SFogCase {"ending before the fog starts", 0.5, 0.3, 0},
        SFogCase {"ending at its start", 0.5, 0.390625, 0},
        SFogCase {"level ray to the infinite sky", 0.5, kInfinity, 1}));

TEST_F(HazeAlongRay, WithoutVisibilityFogAndHazeAreAsThickAsTheyGet)
{
    // A fog amount of 2 takes the visibility below 0: full fog rather than a colour pushed away
    // from the fog's.
    FogOnly(2);
    sky.m_Derived.FogColorNow = {0.5f, 0.25f, 1};
    EXPECT_EQ(Hazed({}, {1, 0, 0}, 20, {0.1f, 0.2f, 0.3f}), (C3dColor {0.5f, 0.25f, 1}));
    // Haze without visibility: every channel with a coefficient takes the haze colour.
    HazeOnly();
    sky.m_Derived.HazeVisibility = 0;
    sky.m_Derived.HazeCoefficients[1] = 0;
    sky.m_Derived.HazeColorNow = {0.5f, 0.25f, 1};
    EXPECT_EQ(Hazed({}, {0, -1, 0}, 20, {0.1f, 0.2f, 0.3f}), (C3dColor {0.5f, 0.2f, 1}));
}

TEST_F(HazeAlongRay, FogThinsWithHeightAndTakesSunAndMoonLight)
{
    FogOnly(0.1, 2);
    // Rising from 1 to the fog's top at 2, reached at the far end: K is half the depth at the
    // fog's start.
    const double rise = 1 / 1.390625;
    const C3dVector up {std::sqrt(1 - rise * rise), rise, 0};
    const double k = (1 - (1 + 0.390625 * rise) / 2) * 0.5;
    const double weight = k / (19.53125 - 1.853125);
    ExpectColourNear(Hazed({0, 1, 0}, up, 1.390625), weight, weight, weight, 1e-6);
    // Above the fog: none.
    EXPECT_EQ(Hazed({0, 3, 0}, {1, 0, 0}, 10), C3dColor {});

    // Lit: toward the sun the fog takes the sun's colour.
    sky.m_Flags |= C3dSky::kFogLit;
    sky.m_Derived.SunDirection = {1, 0, 0};
    sky.m_Derived.MoonDirection = {-1, 0, 0};
    const C3dColor sun = sky.m_Derived.SunColor;
    const C3dColor lit = Hazed({}, {1, 0, 0}, kInfinity);
    ExpectColourNear(lit, sun.x, sun.y, sun.z);
}

TEST_F(HazeAlongRay, HazeGrowsWithDistanceAndStopsAtItsCeiling)
{
    HazeOnly();
    const C3dSky::SDerived& d = sky.m_Derived;
    auto expected = [&](double g, int channel) {
        return 1 - std::exp(-double(d.HazeCoefficients[channel]) * g / d.HazeVisibility);
    };
    // Thickness 0.5 over 10 units, offset 0.5: G = 10 - 4.8828125.
    const C3dVector down {std::sqrt(0.75), -0.5, 0};
    const double g = 10 - 4.8828125;
    ExpectColourNear(Hazed({}, down, 10), expected(g, 0), expected(g, 1), expected(g, 2));
    // An upward ray at r.y 0.5 without cloud layers leaves the haze after 5 units.
    const C3dVector up {std::sqrt(0.75), 0.5, 0};
    const double capped = 5 - 4.8828125;
    ExpectColourNear(Hazed({}, up, 10), expected(capped, 0), expected(capped, 1), expected(capped, 2));
    ExpectColourNear(Hazed({}, up, kInfinity), expected(capped, 0), expected(capped, 1), expected(capped, 2));
    // Before the haze starts: nothing.
    EXPECT_EQ(Hazed({}, down, 4), C3dColor {});
    // The view without haze, and the physical atmosphere, switch it off.
    for (const uint32_t off : {C3dSky::kNoHazeForView, C3dSky::kSunlightFromAtmosphere}) {
        HazeOnly();
        sky.m_Flags |= off;
        // Without its model the physical atmosphere changes nothing itself.
        C3dAerialPerspective* air = sky.m_AerialPerspective;
        sky.m_AerialPerspective = nullptr;
        EXPECT_EQ(Hazed({}, down, 10), C3dColor {}) << off;
        sky.m_AerialPerspective = air;
    }
}

TEST_F(HazeAlongRay, TheRainbowFadesToNothingAtBothEdgesOfThePrimaryBand)
{
    RainbowOnly();
    const double* now = sky.m_Derived.IllusionAndRainbowNow;
    const double dist = now[7];
    const double rp = 0.900404044297 * dist;
    const double wp = now[9] * dist;
    const double visibility = now[8];
    for (const double q : {rp - wp / 2 + 1e-9, rp + wp / 2 - 1e-9}) {
        const C3dColor edge = Bow(q);
        ExpectColourNear(edge, 0, 0, 0, 1e-6);
    }
    // In the middle the hue 0.35 becomes 0.245 and the weight 1 - exp(-5.6).
    C3dColor bow;
    bow.SetHSL(0.245f, 0.7f, 0.8f);
    const double w = (1 - std::exp(-5.6)) * visibility;
    ExpectColourNear(Bow(rp), bow.x * w, bow.y * w, bow.z * w, 1e-6);
    // Outside the band, and with the sun below the horizon, no bow.
    EXPECT_EQ(Bow(rp + wp), C3dColor {});
    sky.m_Derived.SunDirection = {0, -0.1, std::sqrt(0.99)};
    EXPECT_EQ(Hazed({}, {0, rp, -dist}, kInfinity), C3dColor {});
}

TEST_F(HazeAlongRay, TheSecondaryBowIsFainterCutAndTinted)
{
    const double* now = sky.m_Derived.IllusionAndRainbowNow;
    const double dist = now[7];
    const double rs = 1.234897156535 * dist;
    RainbowOnly();
    EXPECT_EQ(Bow(rs), C3dColor {}) << "secondary bow off";
    RainbowOnly(C3dSky::kSecondaryRainbow);
    C3dColor bow;
    bow.SetHSL(0.35f, 0.7f, 0.8f);
    const double w = now[8] / 3;
    ExpectColourNear(Bow(rs), bow.x * w, bow.y * w, bow.z * w, 1e-6);

    // Tinted by the sun light's colour and intensity.
    RainbowOnly(C3dSky::kSecondaryRainbow | C3dSky::kRainbowSunTint);
    sky.m_Derived.LightColor = {1, 0.5f, 0};
    sky.m_Derived.LightIntensity = 0.5;
    ExpectColourNear(Bow(rs), bow.x * w * 0.5, bow.y * w * 0.25, 0, 1e-6);

    // Cut at the ground: the part of the plane below it shows nothing, the part above fades in.
    RainbowOnly(C3dSky::kSecondaryRainbow | C3dSky::kRainbowCutAtGround);
    EXPECT_EQ(Hazed({0, 0, 0}, {0, -rs, -dist}, kInfinity), C3dColor {});
    const C3dColor low = Hazed({0, -rs + 1, 0}, {0, rs, -dist}, kInfinity);
    ExpectColourNear(low, bow.x * w * 0.5, bow.y * w * 0.5, bow.z * w * 0.5, 1e-6);
    // A bow point behind the ray's far end counts for nothing.
    std::unique_ptr<C3dRay> ray = Ray({}, {0, rs, -dist});
    ray->m_eFar = 10;
    sky.HazeAlongRay(*ray, kInfinity);
    EXPECT_EQ(ray->m_color, C3dColor {});
}

TEST_F(HazeAlongRay, ThePhysicalAtmosphereTakesTheRayFromTheWorkersStream)
{
    sky.m_Flags = C3dSky::kAutoColors | C3dSky::kHaze | C3dSky::kSunlightFromAtmosphere;
    ASSERT_NE(sky.m_AerialPerspective, nullptr);
    const C3dColor white {1, 1, 1};
    worker.m_random = CRand15(5);
    const uint32_t before = worker.m_random.state;
    const C3dColor seen = Hazed({0, 0.5, 0}, {1, 0, 0}, kInfinity, white);
    EXPECT_NE(seen, white);
    EXPECT_NE(worker.m_random.state, before) << "the march drew from the worker's stream";
    worker.m_random = CRand15(5);
    EXPECT_EQ(Hazed({0, 0.5, 0}, {1, 0, 0}, kInfinity, white), seen);
}
