/*
 * Checks the six kinds of light: how the factory makes them, their defaults and copies, the light
 * they throw on a point, their gels and their animated channels. Illumination takes a point,
 * leaves the colour alone when the point is outside the beam, and otherwise combines the light's
 * colour and intensity with the optional gradient and gel. The gel comes from the light's
 * material, while a second, reference-counted material is only stored. Flag bits switch these
 * extras on, so a test that sets only the data sees no effect.
 */
#include "application/animation/engine/z3dCAnimManager.h"
#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/materials/gradient/3dGradient.h"
#include "application/materials/material/3dMaterial.h"
#include "application/materials/picture/PictTexture.h"
#include "application/objects/lights/3dConeLight.h"
#include "application/objects/lights/3dCubeLight.h"
#include "application/objects/lights/3dCylinderLight.h"
#include "application/objects/lights/3dPyramidLight.h"
#include "application/objects/lights/3dSphereLight.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/scene/elements/CurrentDocument.h"
#include "application/scene/elements/TimelineDescriptions.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "tests/application/objects/lights/LightFixtures.h"
#include "tests/application/scene/SceneTestObject.h"
#include "tests/application/scene/TimelineDescriptionsScope.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// One row of the factory table as the tests expect it; the tag is the class tag within the light
// family.
struct SKind {
    uint32_t tag;
    const char* resType;
    int32_t timelines;
};

// A gradient from red to blue, half transparent in the middle.
C3dGradient* RedToBlue()
{
    // The caller owns the result until it is put into a light's m_Gradient. The checks are EXPECT
    // and not ASSERT because ASSERT can only be used in a function that returns void.
    auto* gradient = new C3dGradient;
    EXPECT_EQ(gradient->AddColorStop({1, 0, 0, 0, 0.5f}), 0);
    EXPECT_EQ(gradient->AddColorStop({0, 0, 1, 1, 0.5f}), 0);
    EXPECT_EQ(gradient->AddAlphaStop({1, 0, 0.5f}), 0);
    EXPECT_EQ(gradient->AddAlphaStop({0, 1, 0.5f}), 0);
    return gradient;
}

} // namespace

TEST(C3dLight, EveryKindIsMadeByTheFactoryTableWithItsTagsAndTimelines)
{
    // The sphere has just the 15 common timelines. The others add their own: one for the edge
    // falloff of cone and cylinder, two for the falloffs of pyramid and cube, three for the sun.
    const SKind kinds[] = {
        {FourCharCode("sphr"), "C3dSphereLight", 15},
        {FourCharCode("cone"), "C3dConeLight", 16},
        {FourCharCode("pyrm"), "C3dPyrLightType", 17},
        {FourCharCode("cube"), "C3dCubeLight", 17},
        {FourCharCode("cyln"), "C3dCylLight", 16},
        {FourCharCode("sunl"), "C3dSunLight", 18},
    };
    for (const SKind& kind : kinds) {
        SCOPED_TRACE(kind.resType);
        auto light = MakeLight<C3dLight>(kind.tag);
        ASSERT_NE(light, nullptr);
        EXPECT_EQ(light->ClassTag(), kind.tag);
        EXPECT_STREQ(light->ResTypeName(), kind.resType);
        EXPECT_STREQ(SceneFactoryRow(C3dBase::kFamLight, kind.tag)->resTypeName, kind.resType);
        EXPECT_EQ(light->TimelineCount(), kind.timelines);
        EXPECT_EQ(light->FamilyTag(), FourCharCode("lght"));
        EXPECT_TRUE(light->IsOfFamily(FourCharCode("lght")));
        EXPECT_TRUE(light->IsOfFamily(FourCharCode("3dob")));
        EXPECT_FALSE(light->IsOfFamily(FourCharCode("camr")));
        EXPECT_TRUE(light->HasEditor());
        EXPECT_EQ(light->FactoryProc(), SceneFactoryFor(C3dBase::kFamLight, kind.tag));
    }
}

TEST(C3dLight, LightDefaultsLeaveTheAttributeBitsAndSubclassFields)
{
    auto light = MakeLight<C3dConeLight>(FourCharCode("cone"));
    ASSERT_NE(light, nullptr);
    // The factory leaves the light parameters at zero; the creators set the light defaults.
    EXPECT_EQ(light->m_Intensity, 0.0);
    EXPECT_EQ(light->m_Range, 0.0);
    light->SetFlags2(C3dLight::kLightVisible | C3dLight::kFalloffSquared, true);
    // Keeps the whole flag word, so a change to any bit by SetLightDefaults is noticed, not just
    // to the two set here.
    const uint32_t second = light->Flags2();
    light->m_EdgeFalloff = 3;
    light->m_Radius = 2;
    light->m_Gradient = RedToBlue();
    // Resets only what all lights share: the radius of 2 returns to 0 and the gradient is removed,
    // while the cone's edge falloff of 3 stays.
    ASSERT_EQ(light->SetLightDefaults(), 0);
    EXPECT_EQ(light->m_Color, (C3dColor {1, 1, 1}));
    EXPECT_EQ(light->m_Intensity, 5.0);
    EXPECT_EQ(light->m_Radius, 0.0);
    EXPECT_EQ(light->m_ShadowAmbience, 0.0);
    EXPECT_EQ(light->m_Range, 1.0);
    EXPECT_EQ(light->m_Gradient, nullptr);
    EXPECT_EQ(light->m_GradientRange, 5.0);
    EXPECT_EQ(light->m_GradientOffset, 0.0);
    EXPECT_EQ(light->m_ShadowColor, (C3dColor {0.5f, 0.5f, 0.5f}));
    EXPECT_NE(light->Flags3() & C3dLight::kRadiusValid, 0u);
    EXPECT_EQ(light->Flags2(), second);
    EXPECT_EQ(light->m_EdgeFalloff, 3.0);

    auto sun = MakeLight<C3dSunLight>(FourCharCode("sunl"));
    ASSERT_NE(sun, nullptr);
    // A sun light, unlike the cone above, leaves the factory with a working colour and intensity.
    EXPECT_EQ(sun->m_Intensity, 1.0);
    EXPECT_EQ(sun->m_SunlightIntensity, 1.0);
    EXPECT_EQ(sun->m_Color, (C3dColor {1, 1, 1}));
    EXPECT_NEAR(sun->m_SunVector.SquaredLength(), 1.0, 1e-12);
    // Only the ratio is compared, because the vector is scaled to length 1.
    EXPECT_NEAR(sun->m_SunVector.x / sun->m_SunVector.y, 4.0 / 3, 1e-12);
    EXPECT_EQ(sun->m_SunDirection, sun->m_SunVector);
}

TEST(C3dLight, CopyingGivesTheTargetItsOwnGradientOrNone)
{
    C3dCylinderLight source;
    ASSERT_EQ(source.SetLightDefaults(), 0);
    source.m_Intensity = 7;
    source.m_Range = 3;
    source.m_EdgeFalloff = 2;
    source.m_ShadowColor = {0.25f, 0.5f, 0.75f};
    source.m_Gradient = RedToBlue();
    C3dCylinderLight target;
    ASSERT_EQ(source.CopyTo(target), 0);
    EXPECT_EQ(target.m_Intensity, 7.0);
    EXPECT_EQ(target.m_Range, 3.0);
    EXPECT_EQ(target.m_EdgeFalloff, 2.0);
    EXPECT_EQ(target.m_ShadowColor, source.m_ShadowColor);
    ASSERT_NE(target.m_Gradient, nullptr);
    // The pointers must differ: with a shared gradient, changing or deleting one light's gradient
    // would affect the other light.
    EXPECT_NE(target.m_Gradient, source.m_Gradient);
    EXPECT_EQ(target.m_Gradient->ColorStops().Count(), 2u);

    // A light without a gradient leaves the target without one.
    C3dCylinderLight plain;
    ASSERT_EQ(plain.SetLightDefaults(), 0);
    // The target still holds a gradient from the copy above, so this shows that an absent gradient
    // replaces an existing one.
    ASSERT_EQ(plain.CopyLightParms(target), 0);
    EXPECT_EQ(target.m_Gradient, nullptr);
    EXPECT_EQ(target.m_EdgeFalloff, 2.0) << "the light parameters leave subclass fields";

    // A light of another kind or no light.
    C3dConeLight cone;
    // Between different kinds only the common light parameters can be carried over, and this still
    // counts as success.
    EXPECT_EQ(source.CopyTo(cone), 0);
    EXPECT_EQ(cone.m_Intensity, 7.0);
    C3dGradient notALight;
    EXPECT_EQ(source.CopyTo(notALight), kErrType);
}

TEST(C3dLight, FalloffKindsAndAZeroRange)
{
    C3dSphereLight light;
    ASSERT_EQ(light.SetLightDefaults(), 0);
    light.m_Range = 4;
    struct SCase {
        uint32_t bits;
        double distance;
        double factor;
    };
    // With range 4 the ranged kind falls in a straight line: 1 - 1/4 = 0.75 at distance 1, and 0
    // from the range outwards. When the ranged and squared bits are both set the ranged rule
    // decides: 1 - 2/4 = 0.5.
    const SCase cases[] = {
        {0, 1, 0.5},
        {C3dLight::kFalloffNone, 100, 1},
        {C3dLight::kFalloffSquared, 1, 0.25},
        {C3dLight::kFalloffRanged, 1, 0.75},
        {C3dLight::kFalloffRanged, 9, 0},
        {C3dLight::kFalloffRanged | C3dLight::kFalloffSquared, 2, 0.5},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.bits);
        // Setting bits only adds to the word, so the previous row's bits have to be cleared first.
        light.SetFlags2(C3dLight::kFalloffNone | C3dLight::kFalloffRanged | C3dLight::kFalloffSquared, false);
        light.SetFlags2(c.bits, true);
        EXPECT_DOUBLE_EQ(light.Falloff(c.distance), c.factor);
    }
    // Older lights can have range 0: nothing beyond the light, no division by it.
    light.m_Range = 0;
    light.SetFlags2(C3dLight::kFalloffRanged, true);
    EXPECT_EQ(light.Falloff(0.5), 0.0);
    EXPECT_EQ(light.Falloff(0), 1.0);
}

TEST(C3dLight, BeamsOfTheShapedLights)
{
    C3dCubeLight parallel;
    C3dCylinderLight round;
    C3dSphereLight radial;
    C3dConeLight spot;
    C3dPyramidLight square;
    // The list type is spelled out because pointers to different classes in braces give no common
    // type to deduce.
    for (C3dLight* light : std::initializer_list<C3dLight*> {&parallel, &round, &radial, &spot, &square})
        ASSERT_EQ(light->SetLightDefaults(), 0);
    parallel.m_FalloffX = 1;
    parallel.m_FalloffY = 1;
    round.m_EdgeFalloff = 2;
    spot.m_EdgeFalloff = 1;
    square.m_FalloffX = 1;
    square.m_FalloffY = 1;

    struct SCase {
        C3dLight* light;
        C3dVector point;
        double intensity;
    };
    // Inside a beam the intensity is 5 * (1 - r * r) ^ falloff, where r runs from 0 on the axis to
    // 1 at the edge. The cube's edge is at 0.5, so x = 0.25 gives r = 0.5 and 5 * 0.75 = 3.75. The
    // cylinder has radius 1 and exponent 2, so x = 0.5 gives 5 * 0.75 * 0.75 = 2.8125. Depth costs
    // nothing: 50 below the cube it is still 5.
    const SCase cases[] = {
        {&parallel, {0.25, 0, 0}, 3.75},
        {&parallel, {0.6, 0, 0}, 0},
        {&parallel, {0, 0.6, 0}, 0},
        {&parallel, {0, -50, 0}, 5},
        {&round, {0.5, 0, 0}, 2.8125},
        {&round, {0, 0, 1.1}, 0},
        {&radial, {3, -7, 2}, 5},
        {&radial, {0, 0, 0}, 5},
        {&spot, {0, 1.5, 0}, 0},
        {&spot, {0, -1, 0}, 5},
        {&spot, {0, -1, 1.2}, 0},
        {&square, {0, 0.75, 0}, 0},
        {&square, {0.25, -0.5, 0}, 3.75},
        {&square, {0, -0.5, 0.6}, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.light->ResTypeName()) + " at " + std::to_string(c.point.x) + ", "
            + std::to_string(c.point.y) + ", " + std::to_string(c.point.z));
        // Start values that no lit point produces, so an untouched output can be told from a
        // written one. The intensity is written even for a dark point, as 0.
        C3dColor color {0.1f, 0.2f, 0.3f};
        double intensity = -1;
        c.light->Illumination(kNoScene, c.point, color, intensity);
        EXPECT_NEAR(intensity, c.intensity, 1e-9);
        if (c.intensity == 0)
            EXPECT_EQ(color, (C3dColor {0.1f, 0.2f, 0.3f})) << "a dark point leaves the colour";
        else
            EXPECT_EQ(color, (C3dColor {1, 1, 1}));
    }

    // Exponent 0 lights the whole beam evenly.
    spot.m_EdgeFalloff = 0;
    C3dColor color;
    double intensity = 0;
    // The point is off the axis, where any exponent above 0 would dim it.
    spot.Illumination(kNoScene, {0.4, -0.9, 0}, color, intensity);
    EXPECT_EQ(intensity, 5.0);
}

TEST(C3dLight, TheGradientColoursTheLightByDistance)
{
    C3dSphereLight light;
    ASSERT_EQ(light.SetLightDefaults(), 0);
    light.m_Gradient = RedToBlue();
    // The distance divided by this range is the position in the gradient. Distance 4 gives 4 / 4 =
    // 1, the blue end with opacity 0, so the intensity falls to 0; distance 0 gives red at full
    // strength.
    light.m_GradientRange = 4;
    C3dColor color;
    double intensity = 0;
    // Without its switch the gradient does nothing.
    light.Illumination(kNoScene, {4, 0, 0}, color, intensity);
    EXPECT_EQ(color, (C3dColor {1, 1, 1}));
    light.SetFlags2(C3dLight::kLightGradient, true);
    light.Illumination(kNoScene, {0, 4, 0}, color, intensity);
    EXPECT_EQ(color, (C3dColor {0, 0, 1}));
    EXPECT_NEAR(intensity, 0, 1e-6);
    light.Illumination(kNoScene, {0, 0, 0}, color, intensity);
    EXPECT_EQ(color, (C3dColor {1, 0, 0}));
    EXPECT_NEAR(intensity, 5, 1e-6);
    // A range of 0 switches it off.
    light.m_GradientRange = 0;
    // The switch is still on and the point is the one that was blue before, so the plain white
    // comes from the zero range alone.
    light.Illumination(kNoScene, {0, 4, 0}, color, intensity);
    EXPECT_EQ(color, (C3dColor {1, 1, 1}));
    EXPECT_EQ(intensity, 5.0);
}

TEST(C3dLight, AnUntexturedGelTintsWithItsFirstColour)
{
    C3dCubeLight light;
    ASSERT_EQ(light.SetLightDefaults(), 0);
    light.m_Color = {0.5f, 1, 1};
    C3dMaterial* gel = C3dMaterial::CreateDefault();
    ASSERT_NE(gel, nullptr);
    // The tint multiplies the light's colour by the first colour: (0.5, 1, 1) times (0.5, 0.25, 1)
    // is (0.25, 0.25, 1). The second colour is different, so using it by mistake would show.
    C3dMaterial::CColorComponent& first = gel->ColorComponent(C3dMaterial::kDiffuseColor);
    const float a[3] = {0.5f, 0.25f, 1};
    const float b[3] = {0, 1, 0};
    std::memcpy(first.a, a, sizeof a);
    std::memcpy(first.b, b, sizeof b);
    first.mix = 1;
    light.SetMaterial(gel);
    // The stored second material is never projected.
    C3dMaterial* stored = C3dMaterial::CreateDefault();
    ASSERT_NE(stored, nullptr);
    // Gives the stored material a green that would change the result if it were projected in place
    // of the light's own material.
    std::memcpy(stored->ColorComponent(C3dMaterial::kDiffuseColor).a, b, sizeof b);
    light.SetGel(stored);
    struct SCase {
        bool gelOn;
        C3dVector point;
        C3dColor color;
        double intensity;
    };
    // The third point, at y = 1, lies above the cube, so the gel being on does not matter and the
    // colour stays untouched.
    const SCase cases[] = {
        {false, {0, 0, 0}, {0.5f, 1, 1}, 5},
        {true, {0, 0, 0}, {0.25f, 0.25f, 1}, 5},
        {true, {0, 1, 0}, {0.1f, 0.2f, 0.3f}, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gelOn << " at y " << c.point.y);
        light.SetFlags2(C3dLight::kLightGel, c.gelOn);
        C3dColor color {0.1f, 0.2f, 0.3f};
        double intensity = -1;
        light.Illumination(kNoScene, c.point, color, intensity);
        EXPECT_EQ(color, c.color);
        EXPECT_EQ(intensity, c.intensity);
    }
    light.SetGel(nullptr);
}

// A picture texture showing where it is sampled: red u, green v, blue 1; it counts its samples.
class CWhereTexture : public CPictTexture {
public:
    void Sample(STextureSample& sample, const double*) override
    {
        // The count shows whether the gel was asked at all, which the colour alone cannot tell.
        ++samples;
        sample.red = float(sample.u);
        sample.green = float(sample.v);
        sample.blue = 1;
        sample.valid = 1;
    }
    int samples = 0;
};

TEST(C3dLight, ATexturedGelIsShadedWhereTheLightsRayCrossesIt)
{
    C3dCubeLight light;
    ASSERT_EQ(light.SetLightDefaults(), 0);
    light.SetFlags2(C3dLight::kLightGel, true);
    // Moves the light away from the origin, so a gel lookup that skips the change into the light's
    // coordinates gives wrong u and v.
    C34Matrix place;
    place.SetTranslation(2, 3, 0);
    light.SetLinkMatrix(place);
    C3dMaterial* gel = C3dMaterial::CreateDefault();
    ASSERT_NE(gel, nullptr);
    auto* texture = new CWhereTexture;
    texture->SetDefaults();
    texture->SetMapping({CBaseTexture::kMapParametric, 0});
    gel->Component(C3dMaterial::kDiffuseColor).mode = C3dMaterial::kModeTexture;
    gel->SetChannelTexture(texture, C3dMaterial::kDiffuseColor, 0);
    // Without this flag the gel would count as untextured and only tint, and the texture would not
    // be sampled.
    ASSERT_NE(gel->Flags() & C3dMaterial::kFlagTextured, 0u);
    light.SetMaterial(gel);
    const C3dBox scene {{-10, -10, -10}, {10, 10, 10}};
    struct SCase {
        C3dVector point; // in the light's coordinates
        C3dColor color;
        double intensity;
    };
    // The column's gel is its emitting face: u runs with x, v with z, the same at any depth.
    const SCase cases[] = {
        {{0.25, 0, -0.25}, {0.75f, 0.25f, 1}, 5},
        {{0.25, -40, -0.25}, {0.75f, 0.25f, 1}, 5},
        {{-0.5, -1, 0.5}, {0, 1, 1}, 5},
        {{0, 0.75, 0}, {0.1f, 0.2f, 0.3f}, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y << ", " << c.point.z);
        const int before = texture->samples;
        C3dColor color {0.1f, 0.2f, 0.3f};
        double intensity = -1;
        // Illumination expects world coordinates, so the light's translation of (2, 3, 0) is added
        // to the row's point.
        light.Illumination(scene, {c.point.x + 2, c.point.y + 3, c.point.z}, color, intensity);
        EXPECT_NEAR(color.x, c.color.x, 1e-6);
        EXPECT_NEAR(color.y, c.color.y, 1e-6);
        EXPECT_NEAR(color.z, c.color.z, 1e-6);
        EXPECT_EQ(intensity, c.intensity);
        // A dark point asks nothing of the gel.
        EXPECT_EQ(texture->samples, before + (c.intensity != 0 ? 1 : 0));
    }
}

TEST(C3dLight, OnlyColourIntensityAndTheClassChannelsAreKeyedInAnimationMode)
{
    z3dCAnimManager clock;
    // The document keeps only a pointer to this local clock, which is why it is set back to null
    // at the end.
    C3dCurrentDocument::SetClock(&clock);
    clock.SetAutoKey(false);
    C3dConeLight light;
    ASSERT_EQ(light.SetLightDefaults(), 0);
    uint32_t all = 0;
    // Builds one bit per channel from the first light channel through the cone's own last one.
    // This relies on the channel numbers being consecutive.
    for (int32_t channel = C3dLight::kChannelColor; channel <= C3dConeLight::kChannelEdgeFalloff; ++channel)
        all |= 1u << channel;
    bool changed = false;

    // Outside animation mode nothing is keyed and the changes stay pending.
    light.MarkChanged(all);
    ASSERT_EQ(light.KeyChanges(0, changed, {}), 0);
    EXPECT_EQ(light.Timelines().TimelineAt(C3dLight::kChannelColor), nullptr);
    EXPECT_EQ(light.PendingChanges(), all);

    clock.SetAutoKey(true);
    light.m_Color = {0.5f, 0.25f, 1};
    ASSERT_EQ(light.KeyChanges(2, changed, {}), 0);
    // The bits of channels that got no key are cleared too; a change there does not stay pending.
    EXPECT_EQ(light.PendingChanges(), 0u);
    for (int32_t channel = C3dLight::kChannelColor; channel <= C3dConeLight::kChannelEdgeFalloff; ++channel) {
        SCOPED_TRACE(channel);
        const bool keyed = channel == C3dLight::kChannelColor || channel == C3dLight::kChannelIntensity
            || channel == C3dConeLight::kChannelEdgeFalloff;
        z3dCTimelineBase* timeline = light.Timelines().TimelineAt(channel);
        EXPECT_EQ(timeline != nullptr && timeline->KeyCount() == 1, keyed);
    }

    // The keyed colour drives the field again.
    light.m_Color = {0, 0, 0};
    ASSERT_EQ(light.EvaluateAt(2, changed, -1), 0);
    EXPECT_EQ(light.m_Color, (C3dColor {0.5f, 0.25f, 1}));
    C3dCurrentDocument::SetClock(nullptr);
}

TEST(C3dLight, TheStoredGelIsSharedByReferenceCount)
{
    C3dMaterial* gel = C3dMaterial::CreateDefault();
    ASSERT_NE(gel, nullptr);
    // The test's own reference. With one each for the two lights the count is 3, so a new material
    // starts at 0.
    gel->AddReference();
    {
        C3dSphereLight a;
        C3dConeLight b;
        a.SetGel(gel);
        b.SetGel(gel);
        EXPECT_EQ(gel->RefCount(), 3);
        a.SetGel(gel);
        EXPECT_EQ(gel->RefCount(), 3) << "setting the same gel changes no count";
        EXPECT_EQ(a.Gel(), gel);
        a.SetGel(nullptr);
        EXPECT_EQ(gel->RefCount(), 2);
    }
    EXPECT_EQ(gel->RefCount(), 1) << "a deleted light releases its gel";
    // The last holder deletes it (AddressSanitizer reports a leak otherwise).
    C3dSphereLight last;
    last.SetGel(gel);
    // The test gives up its reference, and the one remaining belongs to the light, whose
    // destructor then deletes the material.
    EXPECT_EQ(gel->DropReference(), 1);
}

TEST(C3dLight, TheShippedDescriptionsNameEveryLightChannel)
{
    CSceneSpoolScope scope;
    const CTimelineDescriptionsScope descriptions;
    ASSERT_EQ(descriptions.Result(), 0);
    C3dConeLight spot;
    C3dCubeLight parallel;
    C3dPyramidLight square;
    C3dCylinderLight round;
    C3dSunLight sun;
    struct SCase {
        C3dLight* light;
        int32_t channel;
        const char* name;
    };
    const SCase cases[] = {
        {&spot, C3dLight::kChannelColor, "Color"},
        {&spot, C3dLight::kChannelShadowColor, "Shadow color"},
        {&spot, C3dConeLight::kChannelEdgeFalloff, "Edge falloff"},
        {&round, C3dCylinderLight::kChannelEdgeFalloff, "Edge falloff"},
        {&parallel, C3dCubeLight::kChannelFalloffY, "Falloff Y"},
        {&square, C3dPyramidLight::kChannelFalloffX, "Falloff X"},
        {&sun, C3dSunLight::kChannelSunVector, "Sun direction"},
        {&sun, C3dObject::kTrackLocation, "Position"},
    };
    for (const SCase& c : cases) {
        // The block starts smaller than these names and has to be enlarged by the call.
        CMemBlock text(4, CMemPool::Objects());
        ASSERT_EQ(c.light->TimelineName(c.channel, text), 0) << c.name;
        EXPECT_STREQ(text.Get(), c.name);
    }
}

TEST(C3dLight, GelCoordinatesAreDefinedOnTheAxisToo)
{
    C3dSphereLight radial;
    C3dConeLight spot;
    C3dPyramidLight square;
    C3dCubeLight parallel;
    C3dCylinderLight round;
    struct SCase {
        C3dLight* light;
        C3dVector point;
        C3dVector gel;
        double u;
        double v;
    };
    // A point is carried along the light's ray to the gel surface: the sphere scales (0, 0, 3) to
    // length 1, the cube moves its point straight to y = -0.5. On round gels u is the angle in
    // turns, 0.25 towards +z and 0.75 towards -z; on flat round ones v is the distance from the
    // axis. On the axis there is no angle and u is 0. The sphere's centre and the pyramid's apex
    // have no direction of their own and take the one straight down.
    const SCase cases[] = {
        {&radial, {0, 0, 3}, {0, 0, 1}, 0.25, 0.5},
        {&radial, {0, -2, 0}, {0, -1, 0}, 0, 0},
        {&radial, {0, 0, 0}, {0, -1, 0}, 0, 0},
        {&spot, {0, -3, 0}, {0, -1, 0}, 0, 0},
        {&spot, {0.5, -1, 0}, {0.5, -1, 0}, 0, 0.5},
        {&square, {0, -0.5, 0.25}, {0, -0.5, 0.25}, 0.5, 0.75},
        {&square, {0, 0.5, 0}, {0, -0.5, 0}, 0.5, 0.5},
        {&parallel, {0.25, 0.3, 0.1}, {0.25, -0.5, 0.1}, 0.75, 0.6},
        {&round, {0, -3, 0}, {0, -1, 0}, 0, 0},
        {&round, {0, 0.5, -0.5}, {0, -1, -0.5}, 0.75, 0.5},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.light->ResTypeName());
        const C3dLight::SGelPoint gel = c.light->GelPoint(c.point);
        EXPECT_NEAR(gel.point.x, c.gel.x, 1e-12);
        EXPECT_NEAR(gel.point.y, c.gel.y, 1e-12);
        EXPECT_NEAR(gel.point.z, c.gel.z, 1e-12);
        EXPECT_NEAR(gel.u, c.u, 1e-12);
        EXPECT_NEAR(gel.v, c.v, 1e-12);
    }
}
