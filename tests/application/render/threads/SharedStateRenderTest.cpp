// Scenes whose shading once read or wrote state shared by the render workers: glass, whose grazing
// terms each worker derives for its own hit, a soft sun lit through the physical atmosphere over
// metaballs, whose marches and fields each worker keeps for itself, and the moon's picture, which
// the render holds for its workers. Every worker count gives the bytes of the main-thread pass (and
// a ThreadSanitizer build of this program finds no race).
#include "application/render/sky/3dSky.h"
#include "application/render/sky/SkyRayMath.h"
#include "application/terrain/blob/3dBlob.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "tests/application/render/threads/ThreadedRenderFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

class SharedStateRender : public ThreadedRenderTest {
protected:
    void TearDown() override
    {
        if (m_prototypeMaterial)
            C3dBlob::Prototype()->SetMaterial(nullptr);
        ThreadedRenderTest::TearDown();
    }

    // The bytes of a whole render on the main thread and on 8 workers, which must agree.
    std::vector<uint32_t> RenderOnOneAndEight(const CiRect& region)
    {
        Fresh();
        EXPECT_EQ(Render(true, region, 0), kErrNone);
        const std::vector<uint32_t> main = Pixels();
        Fresh();
        EXPECT_EQ(Render(true, region, 8), kErrNone);
        EXPECT_EQ(Pixels(), main);
        return main;
    }
    static uint32_t Blue(uint32_t pixel) { return pixel & 0xFF; }

    C3dSky m_atmosphere;
    bool m_prototypeMaterial = false;
};

TEST_F(SharedStateRender, GlassBeforeAStripedWallReflectsAtItsRimOnEveryWorkerCount)
{
    // White and red bars behind a glass ball under a blue sky. With one generation of children the
    // refracted rays bring back the black inside of the ball, so the ball shows only what it
    // reflects: almost nothing face on, most of its transparency at its rim.
    for (int32_t bar = -4; bar <= 4; ++bar) {
        ShadingMaterial& paint = Paint(Add<C3dCube>(ScaledAt(bar * 0.5, 0, 6, 0.5, 6, 0.2)));
        const float green = bar % 2 == 0 ? 0.0f : 1.0f;
        paint.SetValue(C3dMaterial::kDiffuse, 0);
        paint.SetValue(C3dMaterial::kAmbient, 1);
        paint.SetColor(C3dMaterial::kAmbientColor, 1, green, green);
    }
    ShadingMaterial& glass = Paint(Add<C3dSphere>(ScaledAt(0, 0, 3, 1.6, 1.6, 1.6)));
    glass.SetValue(C3dMaterial::kDiffuse, 0);
    glass.SetValue(C3dMaterial::kTrans, 0.9);
    glass.SetRefraction(1.5);
    m_env.m_pSky = &m_sky;
    m_env.m_ambientColor = {1, 1, 1};
    m_env.m_eAmbientIntensity = 1;
    m_sky.m_colour = {0, 0, 1};
    Build();
    m_parm.m_nMaxDepth = 1;
    const std::vector<uint32_t> pixels = RenderOnOneAndEight(Whole());
    const auto brightest = [&](int32_t x, int32_t y) {
        const uint32_t p = pixels[size_t(y * kWidth + x)];
        return std::max({(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF});
    };
    // The ball spans about 18 of the 29 columns around the middle one.
    EXPECT_LT(brightest(kWidth / 2, kHeight / 2), 16u);
    EXPECT_GT(brightest(kWidth / 2 + 8, kHeight / 2), 60u);
    EXPECT_GT(brightest(kWidth / 2 - 8, kHeight / 2), 60u);
}

TEST_F(SharedStateRender, ASoftSunThroughTheAtmosphereOverMetaballsGivesTheMainThreadBytes)
{
    Scene();
    // The ground seen through the physical atmosphere, lit by the sunlight it lets through.
    ASSERT_EQ(m_atmosphere.Init(), kErrNone);
    m_atmosphere.SetDefaults();
    m_atmosphere.SetFlags(m_atmosphere.Flags() | C3dSky::kSunlightFromAtmosphere);
    C3dSunLight& sun = static_cast<C3dSunLight&>(*m_parm.m_lights.back());
    sun.m_SunVector = {0.4, 1, -0.3};
    sun.m_SunVector.Normalize();
    m_atmosphere.AerialPerspective()->Attach(&sun, int32_t(m_parm.m_lights.size()) - 1);
    sun.SetSky(&m_atmosphere);
    m_env.m_pSky = &m_atmosphere;
    // Two melting metaballs whose hits are shaded as a volume: the depth inside them is the field of
    // the group the worker last hit.
    for (const double x : {-0.4, 0.1})
        Add<C3dBlob>(ScaledAt(x, -0.3, 2.5, 0.6, 0.6, 0.6));
    ShadingMaterial* volume = new ShadingMaterial;
    volume->SetDefaults();
    const float white[3] = {1, 1, 1};
    volume->SetVolume(white, 0.5, 1, 0);
    volume->SetValue(C3dMaterial::kDensity, 0.3);
    volume->SetFlagWord(volume->Flags() | kMaterialVolume);
    C3dBlob::Prototype()->SetMaterial(volume);
    m_prototypeMaterial = true;
    Build();
    // A band across the metaballs and the ground keeps the marches few.
    m_env.m_nFlags &= ~C3dEnvParm::kAntiAlias;
    const CiRect band(12, 4, 16, 25);
    const std::vector<uint32_t> pixels = RenderOnOneAndEight(band);
    size_t distinct = 0;
    for (int32_t y = band.top; y < band.bottom; ++y)
        for (int32_t x = band.left + 1; x < band.right; ++x)
            distinct += pixels[size_t(y * kWidth + x)] != pixels[size_t(y * kWidth + x - 1)] ? 1 : 0;
    EXPECT_GT(distinct, size_t(band.Width() * band.Height() / 4));
}

TEST_F(SharedStateRender, TheMoonPictureIsHeldOnceForTheWholeRenderAndReadByEveryWorker)
{
    // A moon magnified to fill the view straight ahead, its picture in red and green columns.
    C3dSky moonSky;
    moonSky.SetDefaults();
    moonSky.SetFlags(
        (moonSky.Flags() & ~C3dSky::kNoSunOrMoon) | C3dSky::kMoonPicture | C3dSky::kHorizonIllusion);
    C3dSky::SDerived& d = moonSky.m_Derived;
    d.MoonDirection = {0, 0, 1};
    d.SunDirection = {0, -1, 0};
    d.MoonDisc = 3;
    d.SkyHorizonColor = {1, 1, 1};
    d.IllusionAndRainbowNow[skyray::kBaseIllScl] = 45;
    d.IllusionAndRainbowNow[skyray::kMaxIllScl] = 0;
    auto picture = std::make_unique<CImage>(CImCreation(&Spool(), 8, 8), CImParms());
    ASSERT_TRUE(picture->IsValid());
    {
        CImNavigator n(picture.get(), {.changed = true});
        for (uint32_t y = 0; y < 8; ++y)
            for (uint32_t x = 0; x < 8; ++x)
                n.Row(y)[x] = x % 2 == 0 ? CImVector(250, 30, 30) : CImVector(30, 250, 30);
    }
    CImage* const shared = moonSky.m_MoonImage;
    moonSky.m_MoonImage = picture.get();
    m_env.m_pSky = &moonSky;
    Build();
    m_env.m_nFlags &= ~C3dEnvParm::kAntiAlias;
    // The render's polls see the picture held once, by the render itself, whatever the workers do.
    static CImage* s_picture;
    static uint32_t s_fewestHolds;
    static uint32_t s_polls;
    s_picture = picture.get();
    s_fewestHolds = ~0u;
    s_polls = 0;
    s_onPoll = [] {
        s_fewestHolds = std::min(s_fewestHolds, s_picture->HoldCount());
        ++s_polls;
        return false;
    };
    const std::vector<uint32_t> pixels = RenderOnOneAndEight(Whole());
    s_onPoll = nullptr;
    moonSky.m_MoonImage = shared;
    EXPECT_GT(s_polls, 0u);
    EXPECT_EQ(s_fewestHolds, 1u);
    EXPECT_EQ(picture->HoldCount(), 0u);
    EXPECT_EQ(moonSky.m_MoonHeld, nullptr);
    // The columns show: reddish and greenish pixels side by side.
    size_t red = 0;
    size_t green = 0;
    for (const uint32_t p : pixels) {
        red += ((p >> 16) & 0xFF) > ((p >> 8) & 0xFF) + 20 ? 1 : 0;
        green += ((p >> 8) & 0xFF) > ((p >> 16) & 0xFF) + 20 ? 1 : 0;
    }
    EXPECT_GT(red, pixels.size() / 8);
    EXPECT_GT(green, pixels.size() / 8);
}

} // namespace
