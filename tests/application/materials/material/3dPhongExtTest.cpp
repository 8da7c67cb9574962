#include "application/materials/material/3dPhongExt.h"
#include "application/render/RenderStats.h"
#include "tests/application/render/ShadingFixture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using SShadeParms = C3dMaterial::SShadeParms;

// A matte white record: diffuse 1, nothing else.
SShadeParms Matte()
{
    SShadeParms s;
    for (int k = 0; k < 3; ++k)
        s.diffuseColor[k] = s.ambientColor[k] = s.specularColor[k] = s.transColor[k] = 1;
    s.diffuse = 1;
    return s;
}

class PhongTest : public ShadingTest {
protected:
    // A point at the origin facing +y (a point in space: no hit object), seen from above along -y
    // tilted by x.
    std::unique_ptr<C3dRay> Point(double tilt = 0)
    {
        C3dVector d(tilt, -1, 0);
        d.Normalize();
        auto ray = Camera(d.MulScalar(-5), d);
        ray->m_hitPoint = {0, 0, 0};
        ray->m_geomNormal = {0, 1, 0};
        ray->m_normal = {0, 1, 0};
        return ray;
    }
    C3dColor Shade(C3dRay& ray, const SShadeParms& s)
    {
        C3dColor out;
        DefaultIllumModel()->Shade(ray, s, out);
        return out;
    }
    // A plane between the origin and a light above it.
    void Wall() { Paint(Add<C3dPlane>(ScaledAt(0, 5, 0, 1, 1, 1))); }
};

TEST_F(PhongTest, WithoutDiffuseAndSpecularNoLightIsVisited)
{
    PointLight(0, 10, 0);
    Wall();
    Build();
    m_env.m_ambientColor = {1, 1, 1};
    m_env.m_eAmbientIntensity = 0.5;
    SShadeParms s = Matte();
    s.diffuse = 0;
    s.ambient = 0.5;
    auto ray = Point();
    const C3dColor out = Shade(*ray, s);
    EXPECT_EQ(m_stats.m_nShadowRays, 0u);
    EXPECT_EQ(out, (C3dColor {0.25f, 0.25f, 0.25f}));
}

TEST_F(PhongTest, ALightBehindTheSurfaceOnlyShinesThroughTransparency)
{
    PointLight(0, -10, 0);
    Build();
    struct Row {
        double trans;
        float expected;
    };
    for (const Row row : {Row {0, 0}, Row {0.5, 0.5f}, Row {1, 1}}) {
        SCOPED_TRACE(row.trans);
        SShadeParms s = Matte();
        s.trans = row.trans;
        auto ray = Point();
        EXPECT_EQ(Shade(*ray, s), (C3dColor {row.expected, row.expected, row.expected}));
    }
}

TEST_F(PhongTest, ShadowLightness)
{
    C3dSphereLight& light = PointLight(0, 10, 0);
    light.m_ShadowAmbience = 0.5;
    light.m_ShadowColor = {1, 0, 0};
    Wall();
    Build();
    struct Row {
        double sl;
        C3dColor expected;
        uint32_t shadowRays;
    };
    // 1: no shadow test and no ambience; 0: only the ambience; 0.5: SL^2 of the light plus a half
    // share of the ambience.
    for (const Row row :
        {Row {1, {1, 1, 1}, 0}, Row {0, {0.5f, 0, 0}, 1}, Row {0.5, {0.5f, 0.25f, 0.25f}, 1}}) {
        SCOPED_TRACE(row.sl);
        m_stats.m_nShadowRays = 0;
        // Each row as a worker's first sample: the light cache would otherwise answer from the
        // blocker the row before found, and trace no light ray.
        m_worker.m_shadowCache.Clear();
        m_env.m_eShadowIntensity = row.sl;
        auto ray = Point();
        EXPECT_EQ(Shade(*ray, Matte()), row.expected);
        EXPECT_EQ(m_stats.m_nShadowRays, row.shadowRays);
    }
}

TEST_F(PhongTest, SpecularExponentColourOneGivesAFlatHighlight)
{
    PointLight(10, 10, 0);
    Build();
    SShadeParms s = Matte();
    s.diffuse = 0;
    s.specular = 0.5;
    for (float& k : s.specExpColor)
        k = 1;
    // Any view on the mirror side of the light sees the full highlight.
    for (const double tilt : {0.0, 0.5, 1.0}) {
        SCOPED_TRACE(tilt);
        auto ray = Point(tilt);
        EXPECT_EQ(Shade(*ray, s), (C3dColor {0.5f, 0.5f, 0.5f}));
    }
}

TEST_F(PhongTest, EachChannelsHighlightFollowsItsOwnExponentWhicheverChannelsShareIt)
{
    PointLight(10, 10, 0);
    Build();
    SShadeParms s = Matte();
    s.diffuse = 0;
    s.specular = 0.5;
    const auto shade = [&](float e0, float e1, float e2) {
        s.specExpColor[0] = e0;
        s.specExpColor[1] = e1;
        s.specExpColor[2] = e2;
        auto ray = Point(0.8);
        return Shade(*ray, s);
    };
    const float a = 0.97f;
    const float b = 0.985f;
    const float c = 0.995f;
    struct Row {
        float e[3];
    };
    for (const Row row :
        {Row {{a, a, a}}, Row {{a, b, a}}, Row {{a, b, b}}, Row {{b, a, a}}, Row {{a, b, c}}}) {
        SCOPED_TRACE(testing::Message() << row.e[0] << " " << row.e[1] << " " << row.e[2]);
        const C3dColor mixed = shade(row.e[0], row.e[1], row.e[2]);
        const float channels[3] = {mixed.x, mixed.y, mixed.z};
        for (int k = 0; k < 3; ++k) {
            const C3dColor alone = shade(row.e[k], row.e[k], row.e[k]);
            EXPECT_EQ(channels[k], alone.x) << k;
        }
    }
    // The exponents differ enough to tell the channels apart.
    EXPECT_GT(shade(c, c, c).x, shade(a, a, a).x);
}

TEST_F(PhongTest, WithoutGrazingAndFacingTermsTheWeightsAreTheRecords)
{
    SShadeParms s = Matte();
    s.trans = 0.3;
    s.reflect = 0.6;
    s.refraction = 1.5;
    for (const double tilt : {0.0, 0.5, 3.0, 40.0}) {
        SCOPED_TRACE(tilt);
        auto ray = Point(tilt);
        C3dColor colour;
        double weight = 0;
        DefaultIllumModel()->Transparency(*ray, s, colour, weight);
        EXPECT_EQ(weight, 0.3);
        DefaultIllumModel()->Reflection(*ray, s, colour, weight);
        EXPECT_EQ(weight, 0.6);
        EXPECT_EQ(colour, (C3dColor {1, 1, 1}));
        DefaultIllumModel()->Refraction(*ray, s, colour, weight);
        EXPECT_EQ(weight, 0.3);
    }
}

TEST_F(PhongTest, GrazingLossMovesTransparencyIntoReflection)
{
    SShadeParms s = Matte();
    s.trans = 0.5;
    s.reflect = 0.25;
    s.grazingLoss = 1;
    s.grazingExp = 1;
    auto ray = Point();
    C3dColor colour;
    double trans = 0;
    double reflect = 0;
    DefaultIllumModel()->Transparency(*ray, s, colour, trans);
    DefaultIllumModel()->Reflection(*ray, s, colour, reflect);
    EXPECT_DOUBLE_EQ(trans, 0.5 * 0.98);
    EXPECT_DOUBLE_EQ(trans + reflect, 0.75);
}

} // namespace
