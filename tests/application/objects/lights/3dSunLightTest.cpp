/*
 * Checks how a sun light picks its color and strength, evaluates its sun vector track and copies
 * itself. A small sky class answers with a color made from the point it is asked about, so a
 * result shows both who supplied it and for which point. The sun refers to its sky by pointer, and
 * the tests follow when that pointer is used, cleared and left out of a copy.
 */
#include "application/objects/lights/3dSunLight.h"
#include "application/animation/engine/z3dCAnimManager.h"
#include "application/animation/engine/z3dCKeyframeT.h"
#include "application/animation/engine/z3dCTimelineT.h"
#include "application/math/z3dC3Vct.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/elements/CurrentDocument.h"
#include "tests/application/objects/lights/LightFixtures.h"

#include <gtest/gtest.h>

namespace {

// A sky whose sunlight depends on where it arrives.
class TestSky : public C3dSky {
public:
    void SunlightAt(const C3dVector& point, C3dColor& color) const override
    {
        color = {float(point.x), 0.5f, 0.25f};
    }
};

} // namespace

TEST(C3dSunLight, IlluminationComesFromTheSkyOnlyWhenItDerivesTheSunlight)
{
    C3dSunLight sun;
    sun.SetDefaults();
    sun.m_SunlightColor = {0.9f, 0.8f, 0.7f};
    sun.m_SunlightIntensity = 2.5;
    sun.m_Intensity = 4;
    C3dColor color;
    double intensity = 0;
    // With no sky tied, the sun answers with its own sunlight color and with m_SunlightIntensity,
    // 2.5, not m_Intensity.
    sun.Illumination(kNoScene, {0.75, 3, 4}, color, intensity);
    EXPECT_EQ(color, (C3dColor {0.9f, 0.8f, 0.7f}));
    EXPECT_EQ(intensity, 2.5);

    TestSky sky;
    sun.SetSky(&sky);
    sun.Illumination(kNoScene, {0.75, 3, 4}, color, intensity);
    EXPECT_EQ(color, (C3dColor {0.9f, 0.8f, 0.7f})) << "the atmosphere switch is off";
    sky.SetFlags(C3dSky::kSunlightFromAtmosphere);
    // With the flag set both sources change: red is the point's x, 0.75, which a float holds
    // exactly, and the strength becomes m_Intensity, 4, instead of 2.5.
    sun.Illumination(kNoScene, {0.75, 3, 4}, color, intensity);
    EXPECT_EQ(color, (C3dColor {0.75f, 0.5f, 0.25f}));
    EXPECT_EQ(intensity, 4.0);

    // A sky going away unties itself; another sky's leaving changes nothing.
    TestSky other;
    sun.ForgetSky(&other);
    EXPECT_EQ(sun.Sky(), &sky);
    sun.ForgetSky(&sky);
    EXPECT_EQ(sun.Sky(), nullptr);
}

TEST(C3dSunLight, EvaluationRunsOnlyInAnimationModeAndNormalisesTheSunVector)
{
    z3dCAnimManager clock;
    C3dCurrentDocument::SetClock(&clock);
    C3dSunLight sun;
    sun.SetDefaults();
    ASSERT_EQ(sun.CreateTimeline(C3dSunLight::kChannelSunVector), 0);
    auto* timeline = dynamic_cast<z3dCTimelineT<z3dCKeyframeT<z3dC3VctL>, z3dC3VctL>*>(
        sun.Timelines().TimelineAt(C3dSunLight::kChannelSunVector));
    ASSERT_NE(timeline, nullptr);
    z3dCKeyframeT<z3dC3VctL> key;
    key.value = {2, 0, 0};
    ASSERT_EQ(timeline->InsertKey(key), 0);

    clock.SetAutoKey(false);
    const C3dVector before = sun.m_SunVector;
    bool changed = false;
    // With auto key off the call still returns 0 but must leave the vector alone, even though the
    // track holds a key.
    ASSERT_EQ(sun.EvaluateAt(0, changed, -1), 0);
    EXPECT_EQ(sun.m_SunVector, before);

    clock.SetAutoKey(true);
    ASSERT_EQ(sun.EvaluateAt(0, changed, -1), 0);
    // The key {2, 0, 0} has length 2, so dividing by it gives {1, 0, 0}.
    EXPECT_EQ(sun.m_SunVector, (C3dVector {1, 0, 0}));
    // The clock is a local of this test, so the document must drop its pointer before the clock is
    // destroyed.
    C3dCurrentDocument::SetClock(nullptr);
}

TEST(C3dSunLight, CopySunCopiesAllButTheSky)
{
    TestSky sky;
    C3dSunLight source;
    source.SetDefaults();
    source.SetSky(&sky);
    source.m_HaloColor = {0.1f, 0.2f, 0.3f};
    source.m_SunDirection = {0, 0, 1};
    source.m_SunlightIntensity = 3;
    source.m_Range = 6;
    C3dSunLight copy;
    copy.SetDefaults();
    ASSERT_EQ(copy.CopySun(source), 0);
    EXPECT_EQ(copy.m_HaloColor, source.m_HaloColor);
    EXPECT_EQ(copy.m_SunDirection, source.m_SunDirection);
    EXPECT_EQ(copy.m_SunlightIntensity, 3.0);
    EXPECT_EQ(copy.m_Range, 6.0);
    EXPECT_EQ(copy.Sky(), nullptr);

    // The light copy leaves the sun's own fields.
    C3dSunLight plain;
    plain.SetDefaults();
    ASSERT_EQ(source.CopyTo(plain), 0);
    EXPECT_EQ(plain.m_Range, 6.0);
    EXPECT_NE(plain.m_HaloColor, source.m_HaloColor);
    EXPECT_FALSE(plain.IsSelectable());
    EXPECT_TRUE(plain.SunQuery());
}
