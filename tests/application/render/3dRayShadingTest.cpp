#include "application/render/3dRay.h"
#include "tests/application/render/ShadingFixture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

constexpr uint32_t kMatGlow = 0x4;
constexpr uint32_t kMatThin = 0x8;
constexpr uint32_t kMatSelfUnshadowed = 0x200000;
constexpr uint32_t kEnvTransparency = 0x2;

bool IsFinite(const C3dColor& c)
{
    return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z);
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
    const double e2 = std::exp(-2.0);
    for (const Row row : {Row {1.0, {0, 1, 0}, 1}, Row {2.0, {0, 1, 0}, e2},
             Row {2.0, {0, -1, 0}, std::max(e2, 1 - 0.2 * (1 - e2))}}) {
        SCOPED_TRACE(testing::Message() << row.index << " " << row.direction.y);
        medium.SetRefraction(row.index);
        auto ray = Camera({0, 0, 0}, row.direction);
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
    PointLight(0, 0, -5);
    Build();
    m_env.m_ambientColor = {1, 1, 1};
    m_env.m_eAmbientIntensity = 1;
    auto ray = Camera({0, 0, 0}, {0, 0, 1});
    ray->Trace(0, nullptr);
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
    EXPECT_DOUBLE_EQ(entering->RefractionRatio(medium, member), 1 / 1.5);
    EXPECT_EQ(medium, &ball);

    auto leaving = Camera({0, 0, 0}, {0, 0, 1});
    leaving->m_pMedium = &ball;
    ball.SetRayCrossings(*leaving, 1);
    ASSERT_TRUE(m_parm.m_pAccel->Query(*leaving));
    EXPECT_DOUBLE_EQ(leaving->RefractionRatio(medium, member), 1.5);
    ball.SetRayCrossings(*leaving, 0);

    // A far index of 0 gives the ratio 0, which refracts along the reversed normal.
    glass.SetRefraction(0);
    EXPECT_EQ(entering->RefractionRatio(medium, member), 0);
    C3dVector out;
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
    for (const Row row :
        {Row {0, on, 0, {}, &wall}, Row {0.5, on, 0.5, {1, 0, 0}, nullptr}, Row {0.5, off, 0, {}, &wall}}) {
        SCOPED_TRACE(testing::Message() << row.trans << " " << row.env);
        paint.SetValue(C3dMaterial::kTrans, row.trans);
        paint.SetColor(C3dMaterial::kTransColor, 1, 0, 0);
        m_env.m_nFlags = row.env;
        auto point = Camera({0, 0, 0}, {0, 1, 0});
        point->m_hitPoint = {0, 0, 0};
        C3dColor filter;
        double transmission = -1;
        C3dObject* blocker = nullptr;
        point->TraceToLight(&light, 0, filter, transmission, blocker, 0, nullptr);
        EXPECT_DOUBLE_EQ(transmission, row.transmission);
        EXPECT_EQ(filter, row.filter);
        EXPECT_EQ(blocker, &wall);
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
        auto ray = Camera({0, 5, 0}, {0, -1, 0});
        ASSERT_TRUE(m_parm.m_pAccel->Query(*ray));
        C3dColor filter;
        double transmission = -1;
        C3dObject* blocker = nullptr;
        ray->TraceToLight(&light, 0, filter, transmission, blocker, 0, nullptr);
        EXPECT_EQ(transmission, through ? 1.0 : 0.0);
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
    C3dColor filter;
    double transmission = -1;
    C3dObject* blocker = nullptr;
    point->TraceToLight(&sun, 0, filter, transmission, blocker, 0, nullptr);
    EXPECT_EQ(m_stats.m_nShadowRays, 9u);
    EXPECT_DOUBLE_EQ(transmission, 1);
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
    for (const Row row : {Row {0, 0}, Row {1.1, 1}, Row {2.2, 1}, Row {0.55, 0.25}}) {
        SCOPED_TRACE(row.chord);
        auto entry = Camera({0, 0, -1}, {0, 0, 1});
        const C3dVector exit(0, 0, -1 + row.chord);
        EXPECT_NEAR(C3dRay::ThicknessOpacity(*entry, exit, &ball, &ball, 0), row.opacity, 1e-12);
    }
}

TEST_F(RayShading, AnExhaustedBudgetBlocksLight)
{
    Paint(Add<C3dPlane>(ScaledAt(0, 5, 0, 1, 1, 1)));
    C3dSphereLight& light = PointLight(0, -10, 0);
    Build();
    m_budget = C3dRay::kRayBudget;
    auto point = Camera({0, 0, 0}, {0, 1, 0});
    point->m_hitPoint = {0, 0, 0};
    C3dColor filter;
    double transmission = -1;
    C3dObject* blocker = nullptr;
    point->TraceToLight(&light, 0, filter, transmission, blocker, 0, nullptr);
    EXPECT_EQ(transmission, 0);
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

} // namespace
