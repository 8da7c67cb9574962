/*
 * Checks what one sky update derives from a table of lights, an optional camera and the sky's
 * settings and flags. A test puts sun lights in the table, sets fields on the sky, calls Update
 * and then reads m_Derived, the sun light, the star matrices or the star field. The sky keeps its
 * state between calls, so in tests with several updates the order matters, above all where a value
 * has to survive an update without a camera.
 */
#include "application/materials/texture/3dTexture.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/render/sky/3dSky.h"
#include "application/render/sky/3dStarField.h"
#include "application/scene/elements/3dBaseSpoolTable.h"
#include "tests/application/scene/SceneTestObject.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A default sky, a light table and sun lights to put in it.
class SkyUpdate : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(sky.Init(), kErrNone);
        sky.SetDefaults();
        ASSERT_TRUE(lights.IsValid());
    }

    // A sun light in the table with a unit direction toward the sun.
    C3dSunLight& AddSun(const char* name, const C3dVector& toward)
    {
        auto sun = std::make_unique<C3dSunLight>();
        sun->SetDefaults();
        sun->SetName(name);
        sun->m_SunVector = toward;
        // The table gets a plain pointer, while ownership stays with suns.
        EXPECT_EQ(lights.AddObject(sun.get(), false), 0);
        // Growing the vector moves the pointers and not the lights, so references returned earlier
        // stay valid when a second sun is added.
        suns.push_back(std::move(sun));
        return *suns.back();
    }

    // Members are destroyed in reverse order: the lights first, then the table and the sky, and
    // the spool scope last, so it spans the life of everything below it.
    CSceneSpoolScope spool;
    C3dSky sky;
    C3dLightSpoolTable lights;
    std::vector<std::unique_ptr<C3dSunLight>> suns;
};

void ExpectColor(const C3dColor& c, double r, double g, double b, double tolerance = 1e-6)
{
    EXPECT_NEAR(c.x, r, tolerance);
    EXPECT_NEAR(c.y, g, tolerance);
    EXPECT_NEAR(c.z, b, tolerance);
}

} // namespace

// The name decides before the position does: "sunlight" wins from index 1 although another sun
// stands at index 0. Exactly one of the two lights is tied to the sky at a time.
TEST_F(SkyUpdate, TheSunLightNamedSunlightIsUsedElseTheFirst)
{
    C3dSunLight& first = AddSun("evening", {0, 1, 0});
    C3dSunLight& second = AddSun("sunlight", {0, 0.6, 0.8});
    ASSERT_EQ(sky.Update(&lights, nullptr), 0);
    EXPECT_EQ(second.Sky(), &sky);
    EXPECT_EQ(first.Sky(), nullptr);
    EXPECT_EQ(sky.m_Derived.SunDirection.z, 0.8);
    EXPECT_EQ(sky.AerialPerspective()->Sun, &second);
    EXPECT_EQ(sky.AerialPerspective()->SunIndex, 1);

    // Only the capital letter changes, so no name matches and the choice falls back to index 0,
    // whose direction has y = 1.
    second.SetName("Sunlight");
    ASSERT_EQ(sky.Update(&lights, nullptr), 0);
    EXPECT_EQ(first.Sky(), &sky) << "the name is compared byte for byte";
    EXPECT_EQ(sky.m_Derived.SunDirection.y, 1.0);
    EXPECT_EQ(sky.AerialPerspective()->SunIndex, 0);
}

// The marker colour is written by hand before the update, so finding it unchanged shows that the
// derived state was not recomputed. An empty table and a null table both count as success.
TEST_F(SkyUpdate, ATableWithoutASunLightChangesNothing)
{
    sky.m_Derived.SkyBaseColor = {0.1f, 0.2f, 0.3f};
    EXPECT_EQ(sky.Update(&lights, nullptr), 0);
    EXPECT_EQ(sky.m_Derived.SkyBaseColor, (C3dColor {0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(sky.Update(nullptr, nullptr), 0);
}

TEST_F(SkyUpdate, TheSunStraightUpInAutomaticMode)
{
    C3dSunLight& sun = AddSun("sunlight", {0, 1, 0});
    // The light's own intensity enters as a factor: 2 * 1.1255 = 2.251, which is also the sky's
    // LightIntensity.
    sun.m_Intensity = 2;
    sky.SetFlags(C3dSky::kAutoColors | C3dSky::kHaze);
    sky.m_Settings.CumulusC = {0.25f, 0.25f, 0.25f};
    ASSERT_EQ(sky.Update(&lights, nullptr), 0);
    const C3dSky::SDerived& d = sky.m_Derived;
    float hue = 0;
    float lightness = 0;
    float saturation = 0;
    d.SkyBaseColor.ToHSL(hue, lightness, saturation);
    EXPECT_NEAR(hue, 145.0 / 255, 1e-5);
    EXPECT_NEAR(lightness, 128.0 / 255, 1e-5);
    ExpectColor(d.SkyHorizonColor, 1, 1, 1);
    // The cloud tint of a high sun weighs exp(-10); the light makes the clouds four times brighter.
    EXPECT_NEAR(d.CloudColor.x, 4 * 0.25, 1e-3);
    // The sun is the main light, and the sun light is lit by it.
    EXPECT_EQ(d.MainLightDirection.y, 1.0);
    EXPECT_EQ(sun.m_SunDirection.y, 1.0);
    EXPECT_EQ(sun.m_SunlightColor, sun.m_DiscColor);
    EXPECT_DOUBLE_EQ(sun.m_SunlightIntensity, 2 * 1.1255);
    EXPECT_EQ(d.LightIntensity, sun.m_SunlightIntensity);
    // With the haze factor 0.4 this is 3 - 0.08 = 2.92.
    EXPECT_DOUBLE_EQ(d.SunGlowExponent, 3 - 0.2 * 0.4) << "the haze factor of the default HazeAmount";
}

TEST_F(SkyUpdate, ASunHalfBelowTheHorizonHandsTheSkyToTheMoon)
{
    // The vector has unit length, as 0.25 + 0.75 = 1, and its y of -0.5 puts the sun 30 degrees
    // below the horizon.
    AddSun("sunlight", {0, -0.5, std::sqrt(0.75)});
    sky.SetFlags(C3dSky::kAutoColors | C3dSky::kHaze);
    ASSERT_EQ(sky.Update(&lights, nullptr), 0);
    const C3dSky::SDerived& d = sky.m_Derived;
    ExpectColor(d.SkyBaseColor, 0, 0, 0);
    ExpectColor(d.SkyHorizonColor, 0.5, 0, 0);
    ExpectColor(d.MoonColor, 0.25, 0.25, 0.3125);
    EXPECT_EQ(d.MainLightColor, d.MoonColor);
    // The main light now comes from the side opposite the sun, so y changes from -0.5 to 0.5.
    EXPECT_EQ(d.MainLightDirection.y, 0.5);
    EXPECT_EQ(d.CelestialLightColor, d.MoonColor);
}

TEST_F(SkyUpdate, CustomColoursAreTheStoredOnes)
{
    AddSun("sunlight", {0, 0.6, 0.8});
    // Automatic and custom colours are both requested here, and the custom ones win. Comparing
    // with the settings themselves shows that no tint or scaling is applied to them.
    sky.SetFlags(C3dSky::kCustomColors | C3dSky::kAutoColors | C3dSky::kDomeColor);
    sky.m_Settings.BaseC = {0.1f, 0.2f, 0.3f};
    sky.m_Settings.HorizontC = {0.4f, 0.5f, 0.6f};
    sky.m_Settings.DomeC = {0.7f, 0.8f, 0.9f};
    ASSERT_EQ(sky.Update(&lights, nullptr), 0);
    EXPECT_EQ(sky.m_Derived.SkyBaseColor, sky.m_Settings.BaseC);
    EXPECT_EQ(sky.m_Derived.SkyHorizonColor, sky.m_Settings.HorizontC);
    EXPECT_EQ(sky.m_Derived.SkyDomeColor, sky.m_Settings.DomeC);
    EXPECT_EQ(sky.m_Derived.SunGlowExponent, 6);
}

// Visibility falls in straight lines as the haze amount grows, and the height mode picks other
// lines. At 0.4 it is 360.15625 without that mode and 297.65625 with it; at 2 with it, 121.09375.
// The two height mode lines meet at amount 1, where both give 158.203125.
TEST_F(SkyUpdate, HazeCoefficientsAndVisibility)
{
    AddSun("sunlight", {0, 1, 0});
    struct Case {
        double amount;
        uint32_t flags2;
        double visibility;
    };
    for (const Case c : {Case {0, 0, 390.625}, Case {0.4, 0, 390.625 - 76.171875 * 0.4},
             Case {0.4, C3dSky::kHazeHeightMode, 390.625 - 232.421875 * 0.4},
             Case {2, C3dSky::kHazeHeightMode, 195.3125 - 37.109375 * 2}}) {
        sky.m_Settings.HazeAmount = c.amount;
        sky.SetFlags2(c.flags2);
        ASSERT_EQ(sky.Update(&lights, nullptr), 0);
        EXPECT_DOUBLE_EQ(sky.m_Derived.HazeVisibility, c.visibility) << c.amount;
        if (c.amount == 0) {
            for (float k : sky.m_Derived.HazeCoefficients)
                EXPECT_EQ(k, 0.0f);
        }
    }
    // A high light: red weighs 0.5 and blue 4 times the grey of the white haze colour.
    sky.m_Settings.HazeAmount = 1;
    sky.SetFlags2(0);
    sky.SetFlags(C3dSky::kDefaultFlags & ~C3dSky::kHazeShiftColor);
    ASSERT_EQ(sky.Update(&lights, nullptr), 0);
    // The amount is about 0.9975 and m is 0.999999, so red comes to about 0.499, green to 0.998
    // and blue to 3.990.
    const double amount = 1 - std::exp(-6.0);
    const double m = 3 * 0.333333;
    EXPECT_NEAR(sky.m_Derived.HazeCoefficients[0], (1 + m * (0.5 - 1)) * amount, 1e-6);
    EXPECT_NEAR(sky.m_Derived.HazeCoefficients[1], amount, 1e-6);
    EXPECT_NEAR(sky.m_Derived.HazeCoefficients[2], (1 + m * (4 - 1)) * amount, 1e-5);
    EXPECT_EQ(sky.m_Derived.HazeHalf, 0.1);
    // The flag is added to those already set, so the drop of HazeHalf from 0.1 to 0 comes from it
    // alone.
    sky.SetFlags(sky.Flags() | C3dSky::kNoHazeForView);
    ASSERT_EQ(sky.Update(&lights, nullptr), 0);
    EXPECT_EQ(sky.m_Derived.HazeHalf, 0);
}

TEST_F(SkyUpdate, TheStarSphereTurnsFromItsPoleTowardStarOrient)
{
    AddSun("sunlight", {0, 1, 0});
    // A wrong value is planted first, so the comparison below fails if the update leaves the
    // matrix alone.
    sky.m_StarMatrix.m[0] = 3;
    ASSERT_EQ(sky.Update(&lights, nullptr), 0);
    EXPECT_EQ(sky.m_StarMatrix, C34Matrix());
    EXPECT_EQ(sky.m_StarMatrixInverse, C34Matrix());

    // Each orientation: the matrix is a rotation, and its inverse carries the orientation back to
    // the pole (the sky colour looks up the stars through the inverse).
    for (const C3dVector v : {C3dVector {1, 0, 0}, C3dVector {0, 0, 2}, C3dVector {0.3, -0.4, 0.5},
             C3dVector {0, -1, 0}, C3dVector {0, 0, 0}}) {
        sky.m_Settings.StarOrient = v;
        ASSERT_EQ(sky.Update(&lights, nullptr), 0);
        const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        if (length == 0) {
            EXPECT_EQ(sky.m_StarMatrix, C34Matrix());
            continue;
        }
        C3dVector pole;
        sky.m_StarMatrix.TransposedTransformVector(pole, {0, 1, 0});
        C3dVector back;
        sky.m_StarMatrixInverse.TransposedTransformVector(back, pole);
        EXPECT_NEAR(std::fabs(sky.m_StarMatrix.Determinant()), 1, 1e-12);
        EXPECT_NEAR(back.y, 1, 1e-12) << v.x << " " << v.y << " " << v.z;
        EXPECT_TRUE(std::isfinite(sky.m_StarMatrix.m[4]));
    }
}

// Without a camera the flag has no effect and the light's vector is used as it stands. With one,
// the direction goes through the inverse of the camera matrix.
TEST_F(SkyUpdate, ACameraRelativeSunTurnsWithTheCameraOnlyWhenOneIsGiven)
{
    AddSun("sunlight", {0, 0.6, 0.8});
    sky.SetFlags(sky.Flags() | C3dSky::kSunRelativeToCamera);
    ASSERT_EQ(sky.Update(&lights, nullptr), 0);
    EXPECT_EQ(sky.m_Derived.SunDirection.y, 0.6);
    EXPECT_EQ(sky.m_Derived.SunDirection.z, 0.8);

    C34Matrix camera;
    camera.RotateY(0.5);
    camera.SetTranslation(5, 6, 7);
    ASSERT_EQ(sky.Update(&lights, &camera), 0);
    C3dVector expected;
    camera.Inverse().TransposedTransformVector(expected, {0, 0.6, 0.8});
    // Makes sure the turn really moves the vector; otherwise an update that ignored the camera
    // would pass the checks below.
    EXPECT_NE(expected.z, 0.8);
    EXPECT_NEAR(sky.m_Derived.SunDirection.x, expected.x, 1e-12);
    EXPECT_NEAR(sky.m_Derived.SunDirection.z, expected.z, 1e-12);
}

TEST_F(SkyUpdate, CloudsFollowingTheCameraKeepTheirOffsetsWithoutOne)
{
    AddSun("sunlight", {0, 1, 0});
    sky.m_Settings.CloudX = 10;
    sky.m_Settings.CloudZ = 20;
    ASSERT_EQ(sky.Update(&lights, nullptr), 0);
    EXPECT_EQ(sky.m_Derived.CloudOffsetLow[0], 10);
    // The high layer moves at half the offset: CloudZ 20 gives 10 here.
    EXPECT_EQ(sky.m_Derived.CloudOffsetHigh[1], 10);
    sky.SetFlags(sky.Flags() | C3dSky::kCloudsFollowCamera);
    C34Matrix camera;
    camera.SetTranslation(1, 2, 3);
    ASSERT_EQ(sky.Update(&lights, &camera), 0);
    // The camera position is subtracted after any halving: 10 - 1 = 9 and 20 - 3 = 17 for the low
    // layer, 10 / 2 - 1 = 4 for the high one.
    EXPECT_EQ(sky.m_Derived.CloudOffsetLow[0], 9);
    EXPECT_EQ(sky.m_Derived.CloudOffsetLow[1], 17);
    EXPECT_EQ(sky.m_Derived.CloudOffsetHigh[0], 4);
    // The new CloudX must not show up, because while the clouds follow a camera an update without
    // one keeps the last offsets.
    sky.m_Settings.CloudX = 100;
    ASSERT_EQ(sky.Update(&lights, nullptr), 0);
    EXPECT_EQ(sky.m_Derived.CloudOffsetLow[0], 9);
    EXPECT_EQ(sky.m_Derived.CloudLevelHigh, sky.m_Settings.SkyLevel + 24.4140625);
}

TEST_F(SkyUpdate, StarsAreBuiltOnceWhenWanted)
{
    AddSun("sunlight", {0, 1, 0});
    ASSERT_EQ(sky.Update(&lights, nullptr), 0);
    EXPECT_EQ(sky.StarField(), nullptr);
    sky.SetFlags2(C3dSky::kStars);
    sky.m_Settings.StarCount = 50;
    sky.m_Settings.CometCount = 2;
    ASSERT_EQ(sky.Update(&lights, nullptr), 0);
    const C3dStarField* field = sky.StarField();
    ASSERT_NE(field, nullptr);
    // Comets share the table with the stars: 50 + 2 = 52.
    EXPECT_EQ(field->Count(), 52u);
    ASSERT_EQ(sky.Update(&lights, nullptr), 0);
    EXPECT_EQ(sky.StarField(), field) << "a field that exists is kept";
}

TEST_F(SkyUpdate, CloudTexturesLoseTheirLightingVector)
{
    AddSun("sunlight", {0, 1, 0});
    C3dTexture* texture = C3dTexture::CreateDefault();
    ASSERT_NE(texture, nullptr);
    sky.SetTexture(texture, 1);
    // Points into the texture's own data, so what Update writes there is seen through it
    // afterwards.
    double* vector = texture->Data().result.vector;
    vector[0] = 1;
    vector[1] = 2;
    vector[2] = 3;
    sky.m_Settings.Frequency = 2;
    ASSERT_EQ(sky.Update(&lights, nullptr), 0);
    EXPECT_EQ(vector[0], 0);
    EXPECT_EQ(vector[1], 0);
    EXPECT_EQ(vector[2], 0);
    // The setting is scaled by a constant: 2 * 0.00256 = 0.00512.
    EXPECT_DOUBLE_EQ(sky.m_Derived.CloudFrequency, 2 * 0.00256);
}
