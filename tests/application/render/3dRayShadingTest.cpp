/*
 * Traces single rays through tiny scenes and compares colours, transmissions and ray counts with
 * values worked out by hand. A test adds and paints objects and lights through the fixture, calls
 * Build, makes a ray with Camera, and then runs either the whole Trace or one narrower step such
 * as Query, TraceToLight or MarchVolume. The fixture's m_parm, m_env, m_stats and m_budget are
 * shared by the rays of a test, so loops set or reset what they depend on before each row. Where a
 * test skips the hit search, it fills in the ray's hit point, medium or range itself.
 */
#include "application/render/3dRay.h"
#include "application/render/sky/3dAerialPerspective.h"
#include "application/scene/objects/3dGroup.h"
#include "application/terrain/blob/3dBlob.h"
#include "tests/application/render/ShadingFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The kMat values are single bits handed to SetFlags of a material, which switches them on or off
// one by one.
constexpr uint32_t kMatGlow = 0x4;
constexpr uint32_t kMatThin = 0x8;
constexpr uint32_t kMatSelfUnshadowed = 0x200000;
constexpr uint32_t kMatThick = 0x2;
constexpr uint32_t kMatUniformDepth = 0x1000000;
// The kEnv values are bits of m_env.m_nFlags. Tests combine them with C3dEnvParm::kDefaultFlags,
// which already holds the transparency bit, so that one has to be masked out to turn it off.
constexpr uint32_t kEnvTransparency = 0x2;
constexpr uint32_t kEnvLightCache = 0x100;
constexpr uint32_t kEnvSelectionImage = 0x400;
constexpr uint32_t kEnvDepthImage = 0x800;
constexpr uint32_t kEnvHeightImage = 0x1000;
constexpr uint32_t kEnvInternalReflection = 0x400000;

bool IsFinite(const C3dColor& c)
{
    return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z);
}

// What a light ray from ray's hit point toward light gives.
struct SLightTrace {
    C3dColor filter;
    // Real results lie between 0 and 1, so -1 shows that the trace never wrote a value. The
    // opacity variables further down start at -1 for the same reason.
    double transmission = -1;
    C3dObject* blocker = nullptr;
};

// The light ray starts at the hit point stored in the ray, so callers must first run Query or set
// m_hitPoint by hand.
SLightTrace TraceToLight(C3dRay& ray, C3dLight& light)
{
    SLightTrace trace;
    ray.TraceToLight(&light, 0, trace.filter, trace.transmission, trace.blocker, 0, nullptr);
    return trace;
}

using RayShading = ShadingTest;

TEST_F(RayShading, AMissGetsTheSkyWeightedByTheMediumItStartedIn)
{
    C3dObject& wall = Add<C3dPlane>(ScaledAt(0, -10, 0, 1, 1, 1));
    Paint(wall);
    // The medium the ray starts in is not in the scene, so only the wall can be hit.
    C3dObject& water = Add<C3dSphere>(ScaledAt(0, 0, 0, 100, 100, 100), false);
    ShadingMaterial& medium = Paint(water);
    medium.SetFlags(kMatThin, true);
    Build();
    struct Row {
        double index;
        C3dVector direction;
        double weight;
    };
    // The full loss in the medium of index 2 is exp(-2), about 0.135. The downward ray meets the
    // wall and loses only a fifth of the rest: 1 - 0.2 * 0.865 is about 0.827, which is the larger
    // of the two and so the expected weight.
    const double e2 = std::exp(-2.0);
    for (const Row row : {Row {1.0, {0, 1, 0}, 1}, Row {2.0, {0, 1, 0}, e2},
             Row {2.0, {0, -1, 0}, std::max(e2, 1 - 0.2 * (1 - e2))}}) {
        SCOPED_TRACE(testing::Message() << row.index << " " << row.direction.y);
        medium.SetRefraction(row.index);
        auto ray = Camera({0, 0, 0}, row.direction);
        // Set by hand, because the sphere was left out of the scene and no hit search could find
        // it as the surrounding medium.
        ray->m_pMedium = &water;
        ray->Trace(0, nullptr);
        EXPECT_NEAR(ray->m_weight.x, row.weight, 1e-6);
        if (row.direction.y > 0) {
            EXPECT_EQ(ray->m_color, m_sky.m_colour);
        }
    }
}

TEST_F(RayShading, FacingMirrorsStopWithinTheBudget)
{
    // Two planes at y = -1 and y = 1 reflect everything and add no light of their own, so without
    // a limit a ray between them would bounce forever.
    for (const double y : {-1.0, 1.0}) {
        ShadingMaterial& mirror = Paint(Add<C3dPlane>(ScaledAt(0, y, 0, 1, 1, 1)));
        mirror.SetValue(C3dMaterial::kDiffuse, 0);
        mirror.SetValue(C3dMaterial::kReflect, 1);
    }
    Build();
    struct Row {
        int32_t maxDepth;
        uint32_t budgetBefore;
        uint32_t budgetAfter;
    };
    // The depth limit ends the tree first, or the budget does when the limit is out of reach.
    for (const Row row : {Row {6, 0, 7}, Row {5000, 9990, C3dRay::kRayBudget}}) {
        SCOPED_TRACE(row.maxDepth);
        m_parm.m_nMaxDepth = row.maxDepth;
        m_budget = row.budgetBefore;
        auto ray = Camera({0, 0, 0}, {0, 1, 0});
        ray->Trace(0, nullptr);
        EXPECT_EQ(m_budget, row.budgetAfter);
        EXPECT_TRUE(IsFinite(ray->m_color));
    }
}

TEST_F(RayShading, AGlowingLightSphereHasOnlyItsAmbient)
{
    ShadingMaterial& glow = Paint(Add<C3dSphere>(ScaledAt(0, 0, 5, 1, 1, 1)));
    glow.SetFlags(kMatGlow, true);
    glow.SetColor(C3dMaterial::kDiffuseColor, 0.5f, 0.25f, 1);
    // The light stands on the camera's side and faces the visible half of the sphere, so any
    // diffuse share would push the colour above the ambient values below.
    PointLight(0, 0, -5);
    Build();
    m_env.m_ambientColor = {1, 1, 1};
    m_env.m_eAmbientIntensity = 1;
    auto ray = Camera({0, 0, 0}, {0, 0, 1});
    ray->Trace(0, nullptr);
    // Each channel is 0.4 of the diffuse colour: 0.5 gives 0.2, 0.25 gives 0.1 and 1 gives 0.4.
    EXPECT_NEAR(ray->m_color.x, 0.2, 1e-6);
    EXPECT_NEAR(ray->m_color.y, 0.1, 1e-6);
    EXPECT_NEAR(ray->m_color.z, 0.4, 1e-6);
}

TEST_F(RayShading, AWhiteMirrorShowsWhatIsBehindTheCamera)
{
    ShadingMaterial& mirror = Paint(Add<C3dPlane>(ScaledAt(0, -1, 0, 1, 1, 1)));
    mirror.SetValue(C3dMaterial::kDiffuse, 0);
    struct Row {
        double reflect;
        uint32_t rays;
        C3dColor colour;
    };
    // A reflection of 0.0005 under a white path spawns no child.
    for (const Row row : {Row {1, 2, m_sky.m_colour}, Row {0.0005, 1, {}}}) {
        SCOPED_TRACE(row.reflect);
        mirror.SetValue(C3dMaterial::kReflect, row.reflect);
        Build();
        m_stats.m_nPrimaryRays = 0;
        auto ray = Camera({0, 0, 0}, {0, -1, 0});
        ray->Trace(0, nullptr);
        EXPECT_EQ(m_stats.m_nPrimaryRays, row.rays);
        EXPECT_EQ(ray->m_color, row.colour);
    }
}

TEST_F(RayShading, RefractionRatioAcrossAGlassSurface)
{
    C3dObject& ball = Add<C3dSphere>(ScaledAt(0, 0, 0, 1, 1, 1));
    ShadingMaterial& glass = Paint(ball);
    glass.SetRefraction(1.5);
    Build();
    C3dObject* medium = nullptr;
    C3dObject* member = nullptr;
    auto entering = Camera({0, 0, -5}, {0, 0, 1});
    ASSERT_TRUE(m_parm.m_pAccel->Query(*entering));
    // The ratio is the near index over the far one: 1 / 1.5 on the way in from empty space, 1.5 /
    // 1 on the way out.
    EXPECT_DOUBLE_EQ(entering->RefractionRatio(medium, member), 1 / 1.5);
    EXPECT_EQ(medium, &ball);

    auto leaving = Camera({0, 0, 0}, {0, 0, 1});
    // Query only finds the next surface. A ray that starts inside the ball must therefore be told
    // its medium and that it has already crossed the ball once, or the hit would count as an
    // entry.
    leaving->m_pMedium = &ball;
    ball.SetRayCrossings(*leaving, 1);
    ASSERT_TRUE(m_parm.m_pAccel->Query(*leaving));
    EXPECT_DOUBLE_EQ(leaving->RefractionRatio(medium, member), 1.5);
    // Takes back the crossing count set by hand above.
    ball.SetRayCrossings(*leaving, 0);

    // A far index of 0 gives the ratio 0, which refracts along the reversed normal.
    glass.SetRefraction(0);
    EXPECT_EQ(entering->RefractionRatio(medium, member), 0);
    C3dVector out;
    // Starts at 1 so that the check proves RefractDirection cleared it. A ratio of 0 makes the
    // refracted sine 0, which leaves no sideways part and can't reflect totally.
    uint8_t total = 1;
    entering->RefractDirection(out, 0, total);
    EXPECT_EQ(total, 0);
    EXPECT_TRUE(VectorNear(out, entering->m_normal.MulScalar(-1)));
}

TEST_F(RayShading, LightThroughAWall)
{
    C3dObject& wall = Add<C3dPlane>(ScaledAt(0, 5, 0, 1, 1, 1));
    ShadingMaterial& paint = Paint(wall);
    C3dSphereLight& light = PointLight(0, 10, 0);
    Build();
    struct Row {
        double trans;
        uint32_t env;
        double transmission;
        C3dColor filter;
        C3dObject* blocker;
    };
    const uint32_t on = C3dEnvParm::kDefaultFlags;
    const uint32_t off = on & ~kEnvTransparency;
    // An opaque wall stops the light. At a transparency of 0.5 the single face of the plane passes
    // half of it, filtered red; with the environment's transparency bit off, the same paint blocks
    // like an opaque one.
    for (const Row row :
        {Row {0, on, 0, {}, &wall}, Row {0.5, on, 0.5, {1, 0, 0}, nullptr}, Row {0.5, off, 0, {}, &wall}}) {
        SCOPED_TRACE(testing::Message() << row.trans << " " << row.env);
        paint.SetValue(C3dMaterial::kTrans, row.trans);
        paint.SetColor(C3dMaterial::kTransColor, 1, 0, 0);
        m_env.m_nFlags = row.env;
        auto point = Camera({0, 0, 0}, {0, 1, 0});
        // No Query runs here, so the lit point is put at the origin by hand. The wall at y = 5
        // then lies between it and the light at y = 10.
        point->m_hitPoint = {0, 0, 0};
        const SLightTrace trace = TraceToLight(*point, light);
        EXPECT_DOUBLE_EQ(trace.transmission, row.transmission);
        EXPECT_EQ(trace.filter, row.filter);
        EXPECT_EQ(trace.blocker, &wall);
    }
}

TEST_F(RayShading, MetaballsAreShadedWithTheirMembersMaterials)
{
    // Two metaballs far apart, a red and a green one, the prototype they share without a material:
    // each shows its own colour.
    const struct {
        double x;
        float r;
        float g;
    } balls[] = {{-3, 1, 0}, {3, 0, 1}};
    for (const auto& ball : balls)
        Paint(Add<C3dBlob>(ScaledAt(ball.x, 0, 5, 1, 1, 1)))
            .SetColor(C3dMaterial::kDiffuseColor, ball.r, ball.g, 0);
    ASSERT_EQ(C3dBlob::Prototype()->Material(), nullptr);
    Sun({0, 0, -1});
    Build();
    for (const auto& ball : balls) {
        SCOPED_TRACE(ball.x);
        auto ray = Camera({ball.x, 0, 0}, {0, 0, 1});
        ray->Trace(0, nullptr);
        // The hit object is the shared prototype for both balls, so the colour has to come from
        // the member that was met and not from the hit object's own material.
        EXPECT_EQ(ray->m_pHitObject, C3dBlob::Prototype());
        EXPECT_GT(ray->m_color.x + ray->m_color.y, 0.5f);
        // Each product tests the channel the ball must not show. For the red ball, g is 0 and the
        // first line holds trivially, while r is 1 and the second demands a green of 0; the green
        // ball swaps the roles.
        EXPECT_FLOAT_EQ(ray->m_color.x * ball.g, 0.0f);
        EXPECT_FLOAT_EQ(ray->m_color.y * ball.r, 0.0f);
        EXPECT_FLOAT_EQ(ray->m_color.z, 0.0f);
    }
}

TEST_F(RayShading, AnObjectMayLetLightOutOfItsOwnSurface)
{
    C3dObject& ball = Add<C3dSphere>(ScaledAt(0, 0, 0, 1, 1, 1));
    ShadingMaterial& paint = Paint(ball);
    C3dSphereLight& light = PointLight(0, -10, 0);
    Build();
    for (const bool through : {false, true}) {
        SCOPED_TRACE(through);
        paint.SetFlags(kMatSelfUnshadowed, through);
        // The ray meets the top of the ball at (0, 1, 0) while the light is below at y = -10, so
        // the light ray has to pass through the ball itself. Only the flag lets it out, and then
        // undimmed.
        auto ray = Camera({0, 5, 0}, {0, -1, 0});
        ASSERT_TRUE(m_parm.m_pAccel->Query(*ray));
        const SLightTrace trace = TraceToLight(*ray, light);
        EXPECT_EQ(trace.transmission, through ? 1.0 : 0.0);
    }
}

TEST_F(RayShading, TheSunsSoftShadowTracesOneRayPerSample)
{
    C3dSunLight& sun = Sun({0, 1, 0});
    sun.m_Radius = 0.01;
    m_parm.m_nShadowSamples = 3;
    Build();
    auto point = Camera({0, 0, 0}, {0, 1, 0});
    point->m_hitPoint = {0, 0, 0};
    const SLightTrace trace = TraceToLight(*point, sun);
    // A setting of 3 samples stands for a 3 x 3 grid, so nine shadow rays are counted. Nothing is
    // in the scene to block them, and their average stays exactly 1.
    EXPECT_EQ(m_stats.m_nShadowRays, 9u);
    EXPECT_DOUBLE_EQ(trace.transmission, 1);
}

TEST_F(RayShading, ThicknessOpacityGrowsWithTheChord)
{
    C3dObject& ball = Add<C3dSphere>(ScaledAt(0, 0, 0, 1, 1, 1));
    Paint(ball);
    Build();
    // With a transparency of 0 the chord scale k is 1.1.
    struct Row {
        double chord;
        double opacity;
    };
    // The opacity is the square of chord / k, capped at 1: a chord of 0.55 gives 0.5 squared,
    // 0.25, while 2.2 is twice k and stays at 1.
    for (const Row row : {Row {0, 0}, Row {1.1, 1}, Row {2.2, 1}, Row {0.55, 0.25}}) {
        SCOPED_TRACE(row.chord);
        auto entry = Camera({0, 0, -1}, {0, 0, 1});
        const C3dVector exit(0, 0, -1 + row.chord);
        EXPECT_NEAR(C3dRay::ThicknessOpacity(*entry, exit, &ball, &ball, 0), row.opacity, 1e-12);
    }
}

TEST_F(RayShading, AnExhaustedBudgetBlocksLight)
{
    // The wall at y = 5 is on the side away from the light at y = -10 and can't shade the point. A
    // transmission of 0 thus comes from the spent budget alone.
    Paint(Add<C3dPlane>(ScaledAt(0, 5, 0, 1, 1, 1)));
    C3dSphereLight& light = PointLight(0, -10, 0);
    Build();
    m_budget = C3dRay::kRayBudget;
    auto point = Camera({0, 0, 0}, {0, 1, 0});
    point->m_hitPoint = {0, 0, 0};
    const SLightTrace trace = TraceToLight(*point, light);
    EXPECT_EQ(trace.transmission, 0);
}

TEST_F(RayShading, VolumeMarches)
{
    C3dObject& cloud = Add<C3dSphere>(ScaledAt(0, 0, 0, 1, 1, 1));
    ShadingMaterial& material = Paint(cloud);
    const float white[3] = {1, 1, 1};
    material.SetVolume(white, 0.5, 1, 0);
    Build();
    for (const int32_t bounces : {0, 2}) {
        auto ray = Camera({0, 0, -1}, {0, 0, 1});
        ray->m_nBounces = bounces;
        // The step grows with the bounces a ray has behind it: 0.001 for the first generation and
        // 0.003 after two bounces, so deeper rays march more coarsely.
        EXPECT_NEAR(ray->VolumeStep(material), 0.001 * (bounces + 1), 1e-12);
    }
    struct Row {
        double density;
        bool lightRay;
        bool opaque;
    };
    // Density 1 leaves nothing; a light ray through a scatter volume is never dimmed.
    for (const Row row : {Row {1, false, false}, Row {0, false, true}, Row {0, true, false}}) {
        SCOPED_TRACE(testing::Message() << row.density << " " << row.lightRay);
        material.SetValue(C3dMaterial::kDensity, row.density);
        auto ray = Camera({0, 0, -1}, {0, 0, 1});
        ray->m_bLightRay = row.lightRay ? 1 : 0;
        ray->m_bCameraRay = row.lightRay ? 0 : 1;
        // No hit search fills the range, so it is given here: from the sphere's front at z = -1, a
        // length of 2 spans its full diameter.
        ray->m_eNear = 0;
        ray->m_eFar = 2;
        C3dColor volume;
        double opacity = -1;
        const C3dColor tint {1, 1, 1};
        if (row.lightRay) {
            ray->MarchScatterVolume(&cloud, material, volume, opacity, tint);
            EXPECT_EQ(volume, (C3dColor {1, 1, 1}));
            EXPECT_EQ(opacity, 0);
            continue;
        }
        ray->MarchVolume(&cloud, material, volume, opacity, tint);
        if (row.opaque) {
            EXPECT_GT(opacity, 0);
        } else {
            EXPECT_EQ(volume, (C3dColor {}));
            EXPECT_EQ(opacity, 0);
        }
    }
}

TEST_F(RayShading, ASeeThroughSolidShadesOnlyItsEntry)
{
    C3dObject& ball = Add<C3dSphere>(ScaledAt(0, 0, 5, 1, 1, 1));
    ShadingMaterial& glass = Paint(ball);
    glass.SetFlags(kMatThick, true);
    glass.SetValue(C3dMaterial::kDiffuse, 0);
    glass.SetValue(C3dMaterial::kAmbient, 1);
    glass.SetValue(C3dMaterial::kTrans, 1);
    Build();
    m_env.m_ambientColor = {1, 1, 1};
    m_env.m_eAmbientIntensity = 1;
    auto ray = Camera({0, 0, 0}, {0, 0, 1});
    ray->Trace(0, nullptr);
    // The chord from z = 4 to 6 is 2 in the ball's frame; a transparency of 1 spreads it by k = 2.9.
    // The exit is not shaded, so what shows through is the sky alone.
    const double opacity = std::pow(2 / 2.9, 2);
    EXPECT_NEAR(ray->m_color.x, opacity + (1 - opacity) * m_sky.m_colour.x, 1e-6);
    EXPECT_NEAR(ray->m_color.z, opacity + (1 - opacity) * m_sky.m_colour.z, 1e-6);
    // Both faces have been crossed by the end of the trace, and the ball's count for this ray must
    // be back at 0.
    EXPECT_EQ(ball.RayCrossings(*ray), 0);
}

TEST_F(RayShading, DiagnosticImages)
{
    C3dGroup& group = AddGroup();
    C3dObject& member = Add<C3dSphere>(ScaledAt(0, 0, 5, 1, 1, 1), false);
    Join(group, member, C3dGroup::kModeAdd);
    MarkBooleans();
    Paint(member);
    Build();
    // The height image measures y within the scene box: (0.6 + 2) / 4 = 0.65. The depth image
    // measures z within the view box: 4 / 8 = 0.5. A miss reads as 0 in the height image, but as
    // 1, the far end, in the depth image.
    m_parm.m_sceneBox = {{-10, -2, -10}, {10, 2, 10}};
    m_parm.m_viewBox = {{-10, -10, 0}, {10, 10, 8}};
    struct Row {
        uint32_t env;
        bool selected;
        C3dVector direction;
        float value;
    };
    // The sphere is met at (0, 0, 4), or at (0, 0.6, 4.2) on the upward ray; the view is the world.
    const C3dVector ahead {0, 0, 1};
    C3dVector up {0, 0.6, 4.2};
    up.Normalize();
    const C3dVector away {0, 0, -1};
    for (const Row row : {Row {kEnvSelectionImage, true, ahead, 1}, Row {kEnvSelectionImage, false, ahead, 0},
             Row {kEnvSelectionImage, true, away, 0}, Row {kEnvHeightImage, false, up, 0.65f},
             Row {kEnvHeightImage, false, away, 0}, Row {kEnvDepthImage, false, ahead, 0.5f},
             Row {kEnvDepthImage, false, away, 1}}) {
        SCOPED_TRACE(testing::Message() << row.env << " " << row.selected << " " << row.direction.z);
        m_env.m_nFlags = C3dEnvParm::kDefaultFlags | row.env;
        // The flag is set on the group and not on the sphere that is hit, so the selection image
        // has to look from the member up to its group.
        group.SetFlags(C3dObject::kSelected, row.selected);
        auto ray = Camera({0, 0, 0}, row.direction);
        ray->Trace(0, nullptr);
        EXPECT_NEAR(ray->m_color.x, row.value, 1e-6);
        // The images are grey, so red and blue must be identical.
        EXPECT_EQ(ray->m_color.x, ray->m_color.z);
    }
    // Undoes the Join above, so that the group no longer refers to the member when the test ends.
    group.RemoveChild(&member, false);
}

TEST_F(RayShading, GlassReflectsMoreAtItsRimThanAtItsCentre)
{
    // Glass of index 1.5 under the sky alone: with one generation of children the refracted ray
    // brings back the black inside, so the colour is the sky weighted by the reflection, which the
    // grazing terms raise from almost nothing face on to most of the transparency at the rim.
    C3dObject& ball = Add<C3dSphere>(ScaledAt(0, 0, 0, 1, 1, 1));
    ShadingMaterial& glass = Paint(ball);
    glass.SetValue(C3dMaterial::kDiffuse, 0);
    glass.SetValue(C3dMaterial::kTrans, 0.9);
    glass.SetRefraction(1.5);
    Build();
    m_parm.m_nMaxDepth = 1;
    const double loss = 1 - std::exp(-5.0);
    std::vector<float> seen;
    for (const double offset : {0.0, 0.5, 0.95}) {
        SCOPED_TRACE(offset);
        auto ray = Camera({offset, 0, -5}, {0, 0, 1});
        ray->Trace(0, nullptr);
        // On a unit sphere, a ray at this sideways offset meets a normal whose cosine to the view
        // is the square root of 1 - offset squared: 1 at the centre and about 0.31 at 0.95.
        const double nv = std::sqrt(1 - offset * offset);
        // The exponent is the float 0.8 widened to double, not the double 0.8. At the centre the
        // factor is about 0.984, which leaves a reflection of 0.014; at 0.95 it is about 0.392 and
        // the reflection 0.547, some 38 times as much.
        const double grazing = (std::pow(nv * 0.98, double(0.8f)) - 1) * loss + 1;
        const double reflection = 0.9 * (1 - grazing);
        EXPECT_NEAR(ray->m_color.x, m_sky.m_colour.x * reflection, 1e-6);
        EXPECT_NEAR(ray->m_color.z, m_sky.m_colour.z * reflection, 1e-6);
        seen.push_back(ray->m_color.z);
    }
    EXPECT_GT(seen[2], 20 * seen[0]);
    // The shared material is only read while rays are traced.
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(glass.DerivedTerms()[i], 0) << i;
}

TEST_F(RayShading, TotalInternalReflectionBecomesReflectionAFewTimesInARow)
{
    C3dObject& ball = Add<C3dSphere>(ScaledAt(0, 0, 0, 1, 1, 1));
    ShadingMaterial& glass = Paint(ball);
    glass.SetValue(C3dMaterial::kDiffuse, 0);
    glass.SetValue(C3dMaterial::kTrans, 1);
    glass.SetRefraction(1.5);
    const C3dVector eye {0.8, 0, 0};
    ASSERT_TRUE(m_parm.NoObjectAccepts(eye));
    Build();
    // One generation of children only, so that a reflected ray brings back the black inside.
    m_parm.m_nMaxDepth = 1;
    struct Row {
        bool turned;
        int32_t before;
        int32_t after;
        bool seesSky;
    };
    // From (0.8, 0, 0) along +z the ray meets the glass at 53 degrees, beyond the critical angle.
    for (const Row row :
        {Row {true, 0, 1, false}, Row {true, 1, 2, false}, Row {true, 2, 0, true}, Row {false, 0, 0, true}}) {
        SCOPED_TRACE(testing::Message() << row.turned << " " << row.before);
        m_env.m_nFlags = C3dEnvParm::kDefaultFlags | (row.turned ? kEnvInternalReflection : 0);
        auto ray = Camera(eye, {0, 0, 1});
        ray->FindHits();
        // The ray has to start inside the glass, or the surface would be met from outside, where
        // no total reflection can occur.
        ASSERT_EQ(ray->m_pMedium, &ball);
        ray->m_nInternalReflections = row.before;
        m_stats.m_nPrimaryRays = 0;
        ray->Trace(0, nullptr);
        EXPECT_EQ(ray->m_nInternalReflections, row.after);
        if (row.seesSky) {
            // The refraction out into the sky keeps the grazing factor of the surface met at 53
            // degrees; the rest goes to a reflection that brings back the black inside.
            const double grazing = (std::pow(0.6 * 0.98, double(0.8f)) - 1) * (1 - std::exp(-5.0)) + 1;
            // Three rays are the camera's, the refracted and the reflected one; in the other
            // branch the refracted one is missing.
            EXPECT_EQ(m_stats.m_nPrimaryRays, 3u);
            EXPECT_NEAR(ray->m_color.x, m_sky.m_colour.x * grazing, 1e-6);
            EXPECT_NEAR(ray->m_color.y, m_sky.m_colour.y * grazing, 1e-6);
            EXPECT_NEAR(ray->m_color.z, m_sky.m_colour.z * grazing, 1e-6);
        } else {
            EXPECT_EQ(m_stats.m_nPrimaryRays, 2u);
            EXPECT_EQ(ray->m_color, C3dColor {});
        }
        // The eye is inside the ball, so one crossing must remain after the trace, and the
        // worker's stack must be down to a single entry again. Children that left either changed
        // would disturb the rays after them.
        EXPECT_EQ(ball.RayCrossings(*ray), 1);
        EXPECT_EQ(m_worker.m_workStack.Count(), 1);
    }
}

TEST_F(RayShading, AreaLightSamplesBelowTheSurfaceAreUnlit)
{
    Paint(Add<C3dPlane>(ScaledAt(0, 0, 0, 1, 1, 1)));
    C3dSphereLight& light = PointLight(0, -10, 0);
    light.m_Radius = 1;
    Build();
    // The plane is seen from above. The light's centre is at y = -10 and its radius is 1, so all
    // its samples lie below the surface and are dropped before a shadow ray is spent on them.
    auto ray = Camera({0, 5, 0}, {0, -1, 0});
    ASSERT_TRUE(m_parm.m_pAccel->Query(*ray));
    const SLightTrace trace = TraceToLight(*ray, light);
    EXPECT_EQ(trace.transmission, 0);
    EXPECT_EQ(trace.filter, C3dColor {});
    EXPECT_EQ(m_stats.m_nShadowRays, 0u);
}

TEST_F(RayShading, TheLightCacheTriesTheLastBlockerOfThisPlaceInARayTree)
{
    C3dObject& wall = Add<C3dCube>(ScaledAt(0, 5, 0, 1, 0.1, 1));
    ShadingMaterial& paint = Paint(wall);
    C3dSphereLight& light = PointLight(0, 10, 0);
    Build();
    struct Row {
        uint32_t env;
        double radius;
        C3dVector second; // the point lit within the same ray tree after the origin
        uint32_t rays;
        double transmission;
    };
    const uint32_t on = C3dEnvParm::kDefaultFlags | kEnvLightCache;
    const uint32_t off = on & ~kEnvLightCache;
    const C3dVector shadowed {0.1, 0, 0};
    const C3dVector clear {20, 0, 0};
    // The blocker of the origin's light ray also blocks the second point's without a trace; one that
    // misses is traced; without the cache every light ray is traced. Nine area samples from the
    // origin: the first one blocked, the other eight meet the same wall.
    for (const Row row : {Row {on, 0, shadowed, 1, 0}, Row {on, 0, clear, 2, 1}, Row {off, 0, shadowed, 2, 0},
             Row {on, 1, shadowed, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << row.env << " " << row.radius << " " << row.second.x);
        m_env.m_nFlags = row.env;
        light.m_Radius = row.radius;
        // Starts each row with a fresh worker. Otherwise the blocker remembered from the row
        // before would answer the first light ray and the count would be one too low.
        ASSERT_TRUE(m_worker.Prepare(m_parm, 1));
        m_stats.m_nShadowRays = 0;
        auto ray = Camera({0, 0, 0}, {0, 1, 0});
        C3dColor filter;
        double transmission = -1;
        ray->TraceToLightFrom({0, 0, 0}, light, 0, filter, transmission);
        EXPECT_EQ(transmission, 0);
        ray->TraceToLightFrom(row.second, light, 0, filter, transmission);
        EXPECT_EQ(transmission, row.transmission);
        EXPECT_EQ(m_stats.m_nShadowRays, row.rays);
    }
    // The next camera sample tries the last one's blocker first: answered without a trace.
    light.m_Radius = 0;
    m_stats.m_nShadowRays = 0;
    auto next = Camera({0, 0, 0}, {0, 1, 0});
    C3dColor filter;
    double transmission = -1;
    next->TraceToLightFrom(shadowed, light, 0, filter, transmission);
    EXPECT_EQ(transmission, 0);
    EXPECT_EQ(m_stats.m_nShadowRays, 0u);
    // A transparent wall blocks nothing, so it is never tried first: each light ray goes on through
    // both of its faces.
    paint.SetValue(C3dMaterial::kTrans, 0.5);
    auto through = Camera({0, 0, 0}, {0, 1, 0});
    for (int i = 0; i < 2; ++i) {
        through->TraceToLightFrom(shadowed, light, 0, filter, transmission);
        // Each of the two faces passes half of the light, 0.5 * 0.5 = 0.25.
        EXPECT_DOUBLE_EQ(transmission, 0.25);
    }
    // Each light ray takes three traces: one to the lower face, one to the upper face and one on
    // to the light.
    EXPECT_EQ(m_stats.m_nShadowRays, 2u * 3);
}

TEST_F(RayShading, TheAirSeesTheSunOnlyWhereLightRaysReachIt)
{
    ASSERT_TRUE(m_parm.PrepareLights());
    Paint(Add<C3dCube>(ScaledAt(0, 5, 0, 1, 0.1, 1)));
    C3dSunLight& sun = Sun({0, 1, 0});
    sun.m_SunVector = {0, 1, 0};
    sun.m_DiscColor = {1, 1, 1};
    Build();
    C3dAerialPerspective air;
    air.SetDefaults();
    air.Attach(&sun, 0);
    CRand15 random;
    // The sun is straight overhead. At x = 0 the wall covers it; at x = 20 the wall, which reaches
    // only to x = 1, is out of the way. SunReaches and the air's own sunlight have to agree on
    // both points.
    for (const double x : {0.0, 20.0}) {
        SCOPED_TRACE(x);
        auto ray = Camera({x, 0, 0}, {0, 1, 0});
        const C3dVector point {x, 0, 0};
        ray->m_hitPoint = point;
        EXPECT_EQ(C3dRay::SunReaches(*ray, sun, 0), x != 0);
        C3dColor colour;
        air.SunlightAt(ray.get(), point, colour, random);
        EXPECT_EQ(colour.x > 0, x != 0);
    }
    // The probe belongs to the class and not to air, so it would outlive this test if it were not
    // cleared.
    C3dAerialPerspective::SetSunReachesProbe(nullptr);
}

TEST_F(RayShading, HazeLightScatterBoundsItsSteps)
{
    PointLight(0, 5, 0);
    Build();
    auto light = Camera({0, 0, 0}, {0, 0, 1});
    // For a light ray the haze neither tints nor dims: white with an opacity of 0 lets the light
    // pass unchanged.
    light->m_bLightRay = 1;
    C3dColor colour;
    double opacity = -1;
    light->HazeLightScatter(100, 1, colour, opacity);
    EXPECT_EQ(colour, (C3dColor {1, 1, 1}));
    EXPECT_EQ(opacity, 0);
    // A step count of 0 is taken as 1 and one beyond 10,000 as 10,000.
    struct Row {
        uint32_t steps;
        uint32_t same;
    };
    for (const Row row : {Row {0, 1}, Row {0xFFFFFFFFu, C3dRay::kMaxHazeSteps}}) {
        SCOPED_TRACE(row.steps);
        auto ray = Camera({0, 0, 0}, {0, 0, 1});
        C3dColor asked;
        C3dColor bounded;
        ray->HazeLightScatter(row.steps, 0.01, asked, opacity);
        EXPECT_EQ(opacity, 1);
        // Repeats the call on the same ray with the step count the bound should give. Equal
        // colours show that 0 and 0xFFFFFFFF were limited and did not divide by zero or march
        // billions of steps.
        ray->HazeLightScatter(row.same, 0.01, bounded, opacity);
        EXPECT_EQ(asked, bounded);
        EXPECT_GT(asked.x, 0);
        EXPECT_TRUE(IsFinite(asked));
    }
    // Without lights the haze scatters nothing.
    m_parm.m_lights.clear();
    auto dark = Camera({0, 0, 0}, {0, 0, 1});
    dark->HazeLightScatter(100, 1, colour, opacity);
    EXPECT_EQ(colour, C3dColor {});
}

TEST_F(RayShading, AVolumeMarchEndsTwoHundredUnitsIn)
{
    C3dObject& cloud = Add<C3dSphere>(ScaledAt(0, 0, 0, 1, 1, 1));
    ShadingMaterial& material = Paint(cloud);
    const float white[3] = {1, 1, 1};
    // Step quality 1 gives steps of 1; uniform depth keeps the density up along the whole stretch.
    material.SetVolume(white, 0.5, 1, 1);
    material.SetFlags(kMatUniformDepth, true);
    // Close to the density of 1 that leaves nothing, so the opacity builds up slowly enough to
    // tell a march of 100 units from one of 200.
    material.SetValue(C3dMaterial::kDensity, 0.9999);
    Build();
    // Returns the opacity gathered up to the given far distance. It uses a new ray for each call,
    // so no march inherits anything from the one before.
    auto opacityOver = [&](double far) {
        auto ray = Camera({0, 0, 0}, {0, 0, 1});
        ray->m_eFar = far;
        C3dColor volume;
        double opacity = -1;
        ray->MarchVolume(&cloud, material, volume, opacity, {1, 1, 1});
        return opacity;
    };
    const double at200 = opacityOver(200);
    EXPECT_GT(at200, opacityOver(100));
    // Shows that the opacity is not yet saturated at 200. Without this, the equalities below could
    // hold just because more distance adds nothing visible, and not because the march stops.
    EXPECT_LT(at200, 0.999);
    EXPECT_EQ(opacityOver(1000), at200);
    // An infinite range must end at the same place; a march without a limit would never finish.
    EXPECT_EQ(opacityOver(kInf), at200);
}

} // namespace
