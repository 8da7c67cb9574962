#include "application/skylab/SphereShading.h"

#include "framework/foundation/ApplCore.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/ImVector.h"
#include "framework/imaging/Image.h"
#include "framework/spool/SpoolEnv.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

constexpr uint32_t kUntouched = 0xFF123456;

std::unique_ptr<CImage> Picture(int32_t width, int32_t height)
{
    auto image = std::make_unique<CImage>(
        CImCreation(CApplCore::appl_->SpoolEnv(), uint32_t(width), uint32_t(height)), CImParms());
    image->SetIVs(kUntouched);
    return image;
}

uint32_t PixelAt(CImage& image, int32_t x, int32_t y)
{
    const CImNavigator nav(&image);
    return nav.IsValid() ? nav.Row(uint32_t(y))[x].Get() : 0;
}

struct SRamps {
    uint32_t lit[SSphereShading::kRampEntries] = {};
    uint32_t shade[SSphereShading::kRampEntries] = {};
};

} // namespace

TEST(SphereShading, HundredPixelPickerGetsItsFixedPointConstants)
{
    SSphereShading shading;
    shading.Setup(100, 100);
    EXPECT_EQ(shading.Radius, 50);
    EXPECT_EQ(shading.Step, 5242);
    EXPECT_EQ(shading.EdgeStart, 1006632);
    EXPECT_EQ(shading.EdgeScale, 6);
    EXPECT_EQ(shading.Bias, 32832);
    EXPECT_EQ(shading.Depth[0], 1023);
    EXPECT_EQ(shading.Depth[1023], 21);
    EXPECT_EQ(shading.Centre[0], 51);
    EXPECT_EQ(shading.Centre[1], 51);
}

TEST(SphereShading, PhaseAlphaRunsFromNearlyOpaqueToClear)
{
    uint32_t alpha[SSphereShading::kPhaseEntries] = {};
    SSphereShading::BuildPhaseAlpha(0, alpha);
    EXPECT_EQ(alpha[0], 245u << 24);
    EXPECT_EQ(alpha[255], 0u);
    SSphereShading::BuildPhaseAlpha(100, alpha);
    EXPECT_EQ(alpha[0], 255u << 24);
    EXPECT_EQ(alpha[255], 0u);
    for (uint32_t i = 1; i < SSphereShading::kPhaseEntries; ++i)
        EXPECT_LE(alpha[i], alpha[i - 1]) << i;
}

TEST(SphereShading, SunRampsClampTheColourAndEndInHighlights)
{
    SRamps white;
    SSphereShading::BuildSunRamps(0x00FFFFFF, white.lit, white.shade);
    // 232 x 170 >> 8 at the last grade; 15 highlight steps of 16 toward white after it.
    EXPECT_EQ(white.lit[255], 0x009A9A9Au);
    EXPECT_EQ(white.lit[271], 0x00F8F8F8u);
    EXPECT_EQ(white.lit[272], 0u);
    EXPECT_EQ(white.shade[243], 0x00282828u);
    EXPECT_EQ(white.shade[244], 0x002A2A2Au);
    EXPECT_EQ(white.shade[255], 0x00ECECECu);
    EXPECT_EQ(white.shade[256], 0u);
    SRamps black;
    SSphereShading::BuildSunRamps(0, black.lit, black.shade);
    EXPECT_EQ(black.lit[255], 0x00151515u);
}

TEST(SphereShading, CelestialRampsBuildOnTheirRewrittenTop)
{
    SRamps ramps;
    SSphereShading::BuildCelestialRamps(ramps.lit, ramps.shade);
    EXPECT_EQ(ramps.lit[253], CImVector::MakeRGB(84, 84, 101));
    // 254 takes the plain top, 255 the top blended by 12, 256 that blended by 25.
    EXPECT_EQ(ramps.lit[254], CImVector::MakeRGB(85, 85, 102));
    EXPECT_EQ(ramps.lit[255], CImVector::MakeRGB(92, 92, 109));
    EXPECT_EQ(ramps.lit[256], CImVector::MakeRGB(107, 107, 123));
    EXPECT_EQ(ramps.lit[274], 0u);
    EXPECT_EQ(ramps.shade[255], CImVector::MakeRGB(66, 66, 66));
    EXPECT_EQ(ramps.shade[256], 0u);
}

TEST(SphereShading, LightVectorOfTheKnob)
{
    SSphereShading shading;
    shading.Setup(100, 100);
    const struct {
        double a, b;
        bool negate;
        SSphereShading::EKnob knob;
        int32_t la, lb, lc;
    } kCases[] = {
        {0, 0, false, SSphereShading::EKnob::kSun, 0, 0, 1022},
        {0, 0, true, SSphereShading::EKnob::kRound, 0, 0, -1022},
        // A knob outside the disc is pulled in to 1000 before the depth is taken.
        {1, 1, false, SSphereShading::EKnob::kSun, 302, 302, -930},
        // The shift rounds a negative product down.
        {-1, 1, false, SSphereShading::EKnob::kSun, -303, 302, -930},
        // 0.01 in single precision: 42 x 50 hundredths lie just below 21 pixels, so the knob sits at 20.
        {0.5, 0, false, SSphereShading::EKnob::kSun, 749, 0, 696},
    };
    for (const auto& c : kCases) {
        const SSphereShading::SLight light = shading.LightVector(c.a, c.b, c.negate, c.knob);
        EXPECT_EQ(light.La, c.la) << c.a << ", " << c.b;
        EXPECT_EQ(light.Lb, c.lb) << c.a << ", " << c.b;
        EXPECT_EQ(light.Lc, c.lc) << c.a << ", " << c.b;
    }
}

TEST(SphereShading, SunBallPixels)
{
    SSphereShading shading;
    shading.Setup(100, 100);
    SRamps ramps;
    SSphereShading::BuildSunRamps(0x00FFC080, ramps.lit, ramps.shade);
    auto image = Picture(100, 100);
    // Straight up: the ball's centre looks into the light.
    const SSphereShading::SLight up = shading.LightVector(0, 0, false, SSphereShading::EKnob::kSun);
    ASSERT_TRUE(shading.DrawLit(*image, up, ramps.lit, ramps.shade));
    // 1022 x 1023 + the bias, >> 12.
    EXPECT_EQ(PixelAt(*image, 49, 49), ramps.lit[263]);
    // The corners and the last column and row lie outside the ball.
    for (const auto& [x, y] : {std::pair {0, 0}, std::pair {99, 49}, std::pair {49, 99}, std::pair {99, 99}})
        EXPECT_EQ(PixelAt(*image, x, y), kUntouched) << x << ", " << y;
    // The rim fades toward black and is written without alpha.
    const uint32_t rim = PixelAt(*image, 0, 49);
    EXPECT_EQ(rim >> 24, 0u);
    EXPECT_LT(rim & 0xFF, ramps.lit[263] & 0xFF);
    // The eight mirror pixels of a point share its distance; the picture is symmetric for this light.
    EXPECT_EQ(PixelAt(*image, 49 + 10, 49 - 20), PixelAt(*image, 49 - 20, 49 + 10));
    // From below, the centre shows the shade ramp.
    const SSphereShading::SLight down = shading.LightVector(0, 0, true, SSphereShading::EKnob::kSun);
    ASSERT_TRUE(shading.DrawLit(*image, down, ramps.lit, ramps.shade));
    EXPECT_EQ(PixelAt(*image, 49, 49), ramps.shade[247]);
}

TEST(SphereShading, PhaseMaskIsOpaqueBlackOnTheDarkSide)
{
    SSphereShading shading;
    shading.Setup(60, 60);
    uint32_t alpha[SSphereShading::kPhaseEntries] = {};
    SSphereShading::BuildPhaseAlpha(50, alpha);
    auto image = Picture(60, 60);
    const SSphereShading::SLight light = shading.LightVector(0, 0, true, SSphereShading::EKnob::kRound);
    ASSERT_TRUE(shading.DrawPhaseMask(*image, light, alpha));
    EXPECT_EQ(PixelAt(*image, 29, 29), alpha[247]);
    const SSphereShading::SLight away = shading.LightVector(0, 0, false, SSphereShading::EKnob::kRound);
    ASSERT_TRUE(shading.DrawPhaseMask(*image, away, alpha));
    EXPECT_EQ(PixelAt(*image, 29, 29), 0xFF000000u);
    EXPECT_EQ(PixelAt(*image, 0, 0), kUntouched);
}

TEST(SphereShading, EveryPickerSizeReadsTheDepthTableInside)
{
    // DepthAt asserts its index: a read past the table would end the test.
    SRamps ramps;
    SSphereShading::BuildSunRamps(0x00808080, ramps.lit, ramps.shade);
    for (int32_t width : {4, 5, 17, 64, 99, 100, 101, 255, 400}) {
        SSphereShading shading;
        shading.Setup(width, width);
        auto image = Picture(width, width);
        EXPECT_TRUE(shading.DrawLit(*image,
            shading.LightVector(0.3, -0.4, false, SSphereShading::EKnob::kSun), ramps.lit, ramps.shade))
            << width;
    }
}

// The assertion reports the broken index and goes on; the look-up keeps to the table, in every build.
TEST(SphereShading, DepthPastTheTableIsReportedAndKeptToTheTable)
{
    SSphereShading shading;
    shading.Setup(100, 100);
    testing::internal::CaptureStderr();
    const int32_t past = shading.DepthAt(SSphereShading::kDepthEntries);
    const int32_t far = shading.DepthAt(~0u);
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_EQ(past, shading.DepthAt(SSphereShading::kDepthEntries - 1));
    EXPECT_EQ(far, past);
    EXPECT_NE(report.find("AssertR"), std::string::npos) << report;
    EXPECT_NE(report.find("k < kDepthEntries"), std::string::npos) << report;
}

TEST(SphereShading, MovingADirectionByAStep)
{
    const struct {
        double a, b, c;
        int32_t dx, dy;
        bool farSideBelow;
        double ea, eb, ec;
    } kCases[] = {
        // 10 pixels right from straight up: 0.05 on the disc.
        {0, 0, 1, 10, 0, true, 10 * double(0.005f), 0, std::sqrt(1 - std::pow(10 * double(0.005f), 2))},
        // Pointer up moves b up; on the far side the step runs reversed.
        {0, 0, 1, 0, -20, true, 0, 20 * double(0.005f), std::sqrt(1 - std::pow(20 * double(0.005f), 2))},
        {0, 0, -1, 0, -20, true, 0, -20 * double(0.005f), -std::sqrt(1 - std::pow(20 * double(0.005f), 2))},
        // The moon's far side lies at c > 0.
        {0, 0, 1, 10, 0, false, -10 * double(0.005f), 0, std::sqrt(1 - std::pow(10 * double(0.005f), 2))},
    };
    for (const auto& c : kCases) {
        double a = c.a;
        double b = c.b;
        double depth = c.c;
        SSphereShading::MoveDirectionByStep(a, b, depth, c.dx, c.dy, c.farSideBelow);
        EXPECT_DOUBLE_EQ(a, c.ea) << c.dx << ", " << c.dy;
        EXPECT_DOUBLE_EQ(b, c.eb) << c.dx << ", " << c.dy;
        EXPECT_DOUBLE_EQ(depth, c.ec) << c.dx << ", " << c.dy;
    }
    // Crossing the rim mirrors the point back inside and carries it to the other hemisphere.
    double a = 0.99;
    double b = 0;
    double depth = std::sqrt(1 - 0.99 * 0.99);
    SSphereShading::MoveDirectionByStep(a, b, depth, 10, 0, true);
    EXPECT_LT(depth, 0);
    EXPECT_NEAR(a, 1.01 - 20 * double(0.005f), 1e-12);
    EXPECT_NEAR(a * a + b * b + depth * depth, 1, 1e-12);
}

TEST(SphereShading, AHugeStepLeavesAUnitDirection)
{
    // 400 pixels in one poll mirror the point past the far rim; it stays on the sphere.
    for (const int32_t dx : {300, 400, -700, 1000}) {
        double a = 0.9;
        double b = 0;
        double c = std::sqrt(1 - 0.81);
        SSphereShading::MoveDirectionByStep(a, b, c, dx, 0, true);
        ASSERT_FALSE(std::isnan(c)) << dx;
        EXPECT_NEAR(a * a + b * b + c * c, 1, 1e-12) << dx;
    }
}

TEST(SphereShading, TheMoonBlendDarkensThePictureByTheMaskAndTheDarkSidesBrightness)
{
    constexpr uint32_t kMoon = 0xFF8090A0u;
    const std::unique_ptr<CImage> moon = Picture(4, 1);
    ASSERT_TRUE(moon->SetIVs(kMoon));
    // Mask pixels: fully opaque black (the dark side), half, and clear (the lit side).
    const std::unique_ptr<CImage> mask = Picture(4, 1);
    {
        CImNavigator nav(mask.get(), {.changed = true, .write = true});
        ASSERT_TRUE(nav.IsValid());
        const uint32_t alphas[4] = {0xFF000000u, 0xFF000000u, 0x80000000u, 0x00000000u};
        for (int32_t x = 0; x < 4; ++x)
            nav.Row(0)[x] = CImVector(alphas[x]);
    }
    const std::unique_ptr<CImage> image = Picture(4, 1);
    // e = 100: the dark side as bright as the picture.
    ASSERT_TRUE(SSphereShading::BlendMoon(*image, *moon, *mask, 100.0f));
    for (int32_t x = 0; x < 4; ++x)
        EXPECT_EQ(PixelAt(*image, x, 0) & 0xFFFFFFu, kMoon & 0xFFFFFFu) << x;
    // e = 0: the dark side nearly black, the half-covered pixel between, the lit side untouched.
    ASSERT_TRUE(SSphereShading::BlendMoon(*image, *moon, *mask, 0.0f));
    const auto channel = [&](int32_t x, int shift) { return (PixelAt(*image, x, 0) >> shift) & 0xFF; };
    for (const int shift : {0, 8, 16}) {
        const uint32_t full = (kMoon >> shift) & 0xFF;
        EXPECT_LE(channel(0, shift), full / 64 + 1) << shift;
        EXPECT_GT(channel(2, shift), channel(0, shift)) << shift;
        EXPECT_LT(channel(2, shift), full) << shift;
        EXPECT_EQ(channel(3, shift), full) << shift;
    }
    // e = 50 lies between.
    ASSERT_TRUE(SSphereShading::BlendMoon(*image, *moon, *mask, 50.0f));
    EXPECT_GT(channel(0, 0), (kMoon & 0xFF) / 64 + 1);
    EXPECT_LT(channel(0, 0), kMoon & 0xFF);
}
