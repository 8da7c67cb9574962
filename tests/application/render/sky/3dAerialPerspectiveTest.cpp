#include "application/render/sky/3dAerialPerspective.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/render/3dRay.h"
#include "application/render/RenderWorker.h"
#include "application/render/sky/3dSky.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

class TestRay {
public:
    TestRay(const C3dVector& origin, const C3dVector& direction)
        : ray(worker, origin, direction, C3dColor {1, 1, 1}, C3dColor {1, 1, 1}, 0, 1e30, -1)
    {
    }
    static inline CRenderWorker worker {0};
    C3dRay ray;
};

// Records every shadow question; answers with `reaches`.
struct SProbe {
    static inline std::vector<C3dVector> points;
    static inline bool reaches = true;
    static bool Ask(C3dRay& ray, C3dSunLight&, int32_t)
    {
        points.push_back(ray.m_hitPoint);
        EXPECT_EQ(ray.m_pHitObject, nullptr);
        return reaches;
    }
};

class AerialPerspective : public testing::Test {
protected:
    void SetUp() override
    {
        sun.SetDefaults();
        sun.m_SunVector = {0, 0.6, 0.8};
        sun.m_DiscColor = {1, 0.9f, 0.8f};
        air.SetDefaults();
        air.Attach(&sun, 2);
        SProbe::points.clear();
        SProbe::reaches = true;
        C3dAerialPerspective::SetSunReachesProbe(&SProbe::Ask);
    }
    void TearDown() override { C3dAerialPerspective::SetSunReachesProbe(nullptr); }

    C3dSunLight sun;
    C3dAerialPerspective air;
};

} // namespace

TEST_F(AerialPerspective, ARayThatMissesTheShellKeepsItsColourExactly)
{
    // The shell's top is at y = 10: a level ray at 100 misses it, a ray rising from 30 has it only
    // behind.
    struct Case {
        C3dVector origin;
        C3dVector direction;
    };
    for (const Case& c : {Case {{0, 100, 0}, {1, 0, 0}}, Case {{0, 30, 0}, {0, 1, 0}}}) {
        TestRay t(c.origin, c.direction);
        t.ray.m_color = {0.3f, 0.2f, 0.1f};
        CRand15 random(7);
        air.AlongRay(t.ray, random);
        EXPECT_EQ(t.ray.m_color, (C3dColor {0.3f, 0.2f, 0.1f}));
        EXPECT_TRUE(SProbe::points.empty());
        EXPECT_EQ(random.state, 7u) << "nothing drawn";
    }
}

TEST_F(AerialPerspective, AViewRayIsDimmedAndLitAndTheSunIsSampledEveryFifthStep)
{
    TestRay t({0, 0.5, 0}, {1, 0, 0});
    t.ray.m_color = {1, 1, 1};
    t.ray.m_eHitDistance = 40;
    CRand15 random(11);
    air.AlongRay(t.ray, random);
    const int32_t steps = air.StepCount;
    ASSERT_GT(steps, 5);
    // One sample before the march, then at steps 0, 5, 10 ...
    EXPECT_EQ(int32_t(SProbe::points.size()), 1 + (steps + 4) / 5);
    for (const C3dVector& p : SProbe::points)
        EXPECT_NEAR(p.y, 0.5, 1e-12);
    EXPECT_NE(t.ray.m_color, (C3dColor {1, 1, 1}));
    // The results are the view ray's entry and exit.
    EXPECT_EQ(air.NearDistance, 0);
    EXPECT_GT(air.FarDistance, 40);

    // Sampling at every step asks once per step.
    SProbe::points.clear();
    air.LightSampleEvery = 1;
    TestRay again({0, 0.5, 0}, {1, 0, 0});
    again.ray.m_eHitDistance = 40;
    CRand15 second(11);
    air.AlongRay(again.ray, second);
    EXPECT_EQ(int32_t(SProbe::points.size()), 1 + air.StepCount);
}

TEST_F(AerialPerspective, WithoutSunScatterEveryStepIsLitWhite)
{
    air.SunScatter = 0;
    C3dColor colours[2];
    for (int i = 0; i < 2; ++i) {
        sun.m_DiscColor = i == 0 ? C3dColor {1, 0, 0} : C3dColor {0, 0, 1};
        TestRay t({0, 0.5, 0}, {0.6, 0.8, 0});
        t.ray.m_color = {0.2f, 0.2f, 0.2f};
        CRand15 random(5);
        air.AlongRay(t.ray, random);
        colours[i] = t.ray.m_color;
    }
    EXPECT_TRUE(SProbe::points.empty()) << "the sun is never asked";
    EXPECT_EQ(colours[0], colours[1]);
    // In-scattered white light: all channels rise by the scatter and fall by medium 1's colours.
    EXPECT_GT(colours[0].x, 0.2f);
    // With the sun's light the same march gives another colour.
    air.SunScatter = 1;
    TestRay lit({0, 0.5, 0}, {0.6, 0.8, 0});
    lit.ray.m_color = {0.2f, 0.2f, 0.2f};
    CRand15 random(5);
    air.AlongRay(lit.ray, random);
    EXPECT_NE(lit.ray.m_color, colours[0]);
}

TEST_F(AerialPerspective, SkyGlowStartsAboveTheGroundBand)
{
    const C3dVector up {0, 1, 0};
    // The band ends 0.3 x 1.5 above the ground radius.
    C3dColor light {0.5f, 0.5f, 0.5f};
    air.AddSkyGlow(up, 500.44, light);
    EXPECT_EQ(light, (C3dColor {0.5f, 0.5f, 0.5f}));
    air.AddSkyGlow(up, 500.45 + 2, light);
    // c = 0.6 above the horizon: b = 1.6, a = 1.6 x 0.5 x 2 x 1.5.
    const double a = 1.6 * 0.5 * 2 * 1.5;
    EXPECT_NEAR(light.x, 0.5 + 0.1 * a, 1e-5);
    EXPECT_NEAR(light.y, 0.5 + 0.2 * a, 1e-5);
    EXPECT_NEAR(light.z, 0.5 + a, 1e-5);
    // Facing away from the sun the glow falls with the 16th power.
    C3dColor away;
    air.AddSkyGlow({0, -0.6, -0.8}, 502.45, away);
    EXPECT_EQ(away.z, 0.0f);
}

TEST_F(AerialPerspective, SunlightIsDimmedByTheAirAndBlackWhenBlocked)
{
    TestRay t({0, 0, 0}, {1, 0, 0});
    t.ray.m_hitPoint = {9, 9, 9};
    C3dColor colour;
    CRand15 random(1);
    air.SunlightAt(&t.ray, {0, 1, 0}, colour, random);
    ASSERT_EQ(SProbe::points.size(), 1u);
    EXPECT_EQ(SProbe::points[0], (C3dVector {0, 1, 0}));
    EXPECT_EQ(t.ray.m_hitPoint, (C3dVector {9, 9, 9})) << "restored";
    EXPECT_GT(colour.x, 0);
    EXPECT_LT(colour.x, 1);
    EXPECT_LT(colour.z / 0.8f, colour.x) << "blue is dimmed more";

    // Light from lower in the sky passes through more air.
    sun.m_SunVector = {0, 0.1, std::sqrt(0.99)};
    C3dColor low;
    air.SunlightAt(nullptr, {0, 1, 0}, low, random);
    EXPECT_LT(low.x, colour.x);

    SProbe::reaches = false;
    air.SunlightAt(&t.ray, {0, 1, 0}, colour, random);
    EXPECT_EQ(colour, (C3dColor {0, 0, 0}));
    // Without a ray there is no shadow test.
    air.SunlightAt(nullptr, {0, 1, 0}, colour, random);
    EXPECT_GT(colour.x, 0);
    // No sun light: black.
    air.Attach(nullptr, 0);
    air.SunlightAt(nullptr, {0, 1, 0}, colour, random);
    EXPECT_EQ(colour, (C3dColor {0, 0, 0}));
}

TEST_F(AerialPerspective, TheSunLightTakesItsColourFromTheSky)
{
    C3dSky sky;
    ASSERT_EQ(sky.Init(), kErrNone);
    sky.SetDefaults();
    sky.SetFlags(sky.Flags() | C3dSky::kSunlightFromAtmosphere);
    sky.AerialPerspective()->Attach(&sun, 0);
    sun.SetSky(&sky);
    sun.m_Intensity = 2;
    C3dColor colour;
    double intensity = 0;
    sun.Illumination(C3dBox(), {0, 1, 0}, colour, intensity);
    EXPECT_GT(colour.x, 0);
    EXPECT_LT(colour.x, 1);
    EXPECT_EQ(intensity, 2);
}

TEST_F(AerialPerspective, MarchesEndOnStepsThatCannotAdvance)
{
    air.MinStep = 0;
    air.StepScale = 0;
    TestRay t({0, 0.5, 0}, {1, 0, 0});
    CRand15 random(2);
    air.AlongRay(t.ray, random);
    EXPECT_EQ(air.StepCount, 1);
    EXPECT_TRUE(std::isfinite(t.ray.m_color.x));
    C3dColor colour;
    air.SunlightAt(nullptr, {0, 1, 0}, colour, random);
    EXPECT_TRUE(std::isfinite(colour.x));
}
