// Whole renders of landscapes with the terrain walked through its min/max pyramid (and light rays
// ended by their light's table) give the bytes of the same renders with the plain walk of every
// quad, the reference kept here: a terrain whose queries walk as the views' pick rays do. Pictures
// on the main-thread pass and on 1, 2, 3 and 8 workers. So do the renders of these small scenes
// searched as the accelerator's flat list against its tree walk, and with the light cache against
// every light ray traced.
#include "application/render/accel/BSPTreeOptimizer.h"
#include "application/render/passes/RenderPass.h"
#include "application/render/threads/RenderImageThreaded.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImVector.h"
#include "tests/application/render/RenderImageFixture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

constexpr uint32_t kEnvLightCache = 0x100;

// The reference: every ray of the render walks every quad along its path.
class PlainWalkTerrain : public C3dHeightField {
public:
    bool Intersect(C3dRay& ray) override
    {
        const uint8_t pick = ray.m_bPickRay;
        ray.m_bPickRay = 1;
        const bool hit = C3dHeightField::Intersect(ray);
        ray.m_bPickRay = pick;
        return hit;
    }
};

struct SLandscape {
    int32_t n; // grid size
    double sunHeight; // y of the direction toward the sun (x and z fixed)
    double waterReflect;
    bool colours; // a colour table by altitude
    bool lamp = false; // a point light low over the water, and one over the hills
};

class TerrainWalkIdentity : public RenderImageTest<80, 60> {
protected:
    void SetUp() override
    {
        ShadingTest::SetUp();
        m_parm.m_nShadowSamples = 1;
        m_env.m_nFlags |= C3dEnvParm::kAntiAlias;
        SetUpImage({nullptr, nullptr, nullptr, nullptr});
    }

    // A rough terrain across the view under a sun, with water in front, a ball and a box; plain
    // selects the reference walk.
    void Scene(const SLandscape& land, bool plain)
    {
        m_parm.m_lights.clear();
        m_lights.clear();
        m_objects.clear();
        m_table = std::make_unique<C3dObjectSpoolTable>();
        m_parm.m_pObjects = m_table.get();
        C3dHeightField* terrain = plain ? new PlainWalkTerrain : new C3dHeightField;
        ASSERT_NE(terrain, nullptr);
        m_objects.emplace_back(terrain);
        ASSERT_EQ(terrain->SetGridSize(land.n), 0);
        {
            C3dHeightField::CMemHolder hold(*terrain, true);
            ASSERT_TRUE(hold.IsHeld());
            uint16_t* e = terrain->Elevations();
            const double f = 40.0 / land.n;
            for (int32_t r = 0; r < land.n; ++r)
                for (int32_t c = 0; c < land.n; ++c) {
                    const double x = c * f;
                    const double z = r * f;
                    const double h = 0.5 + 0.25 * std::sin(x * 0.9) * std::cos(z * 0.7)
                        + 0.12 * std::sin(x * 3.1 + z * 2.3) + 0.04 * std::cos(x * 11.0 - z * 9.0);
                    e[c + r * land.n] = uint16_t(std::clamp(h, 0.0, 1.0) * 65535);
                }
            terrain->UpdateBounds();
            terrain->RescaleForGridSize(0);
            ASSERT_EQ(terrain->RebuildCellGrid(true, C3dHeightField::kClipLow, C3dHeightField::kClipHigh), 0);
        }
        if (land.colours) {
            CImVector table[256];
            for (uint32_t i = 0; i < 256; ++i)
                table[i] = CImVector(0xff000000u | (i << 16) | ((255 - i) << 8) | (i / 2));
            ASSERT_EQ(terrain->SetColorTable(table), 0);
        }
        terrain->SetLinkMatrix(ScaledAt(0, -0.6, 9, 16, 2.5, 16));
        List(*terrain);
        Paint(*terrain).SetColor(C3dMaterial::kDiffuseColor, 0.5f, 0.45f, 0.3f);
        ShadingMaterial& water = Paint(Add<C3dPlane>(ScaledAt(0, -0.3, 0, 1, 1, 1)));
        water.SetColor(C3dMaterial::kDiffuseColor, 0.15f, 0.3f, 0.4f);
        water.SetValue(C3dMaterial::kReflect, land.waterReflect);
        ShadingMaterial& ball = Paint(Add<C3dSphere>(ScaledAt(-1.2, 0.4, 4, 0.6, 0.6, 0.6)));
        ball.SetValue(C3dMaterial::kSpecular, 0.5);
        ball.SetValue(C3dMaterial::kReflect, 0.3);
        Paint(Add<C3dCube>(ScaledAt(1.5, 0.1, 5, 0.4, 0.4, 0.4)))
            .SetColor(C3dMaterial::kDiffuseColor, 0.9f, 0.7f, 0.2f);
        Sun({0.8, land.sunHeight, -0.25});
        if (land.lamp) {
            PointLight(0.4, -0.05, 6).m_Intensity = 0.6;
            PointLight(-3, 1.6, 12).m_Intensity = 0.4;
        }
        Build();
    }

    std::vector<uint32_t> Render(uint32_t workers)
    {
        Fresh();
        const int32_t code = workers == 0
            ? RenderImagePass(false, m_parm, Whole(), Whole(), Whole(), nullptr)
            : RenderImageThreaded(false, m_parm, Whole(), Whole(), Whole(), nullptr, workers);
        EXPECT_EQ(code, kErrNone);
        return Pixels();
    }
};

TEST_F(TerrainWalkIdentity, PyramidWalkRendersThePlainWalksBytesOnEveryWorkerCount)
{
    // Even and odd grids, a high and a grazing sun, matte and reflecting water, plain and coloured,
    // with point lights near the ground.
    for (const SLandscape& land : {SLandscape {64, 0.9, 0, false}, SLandscape {129, 0.18, 0.3, true},
             SLandscape {257, 0.1, 0.3, false}, SLandscape {2, 0.5, 0, false},
             SLandscape {129, 0.18, 0.3, true, true}, SLandscape {64, 0.9, 0, false, true}}) {
        Scene(land, true);
        const std::vector<uint32_t> reference = Render(0);
        Scene(land, false);
        EXPECT_EQ(Render(0), reference) << "grid " << land.n << ", main-thread pass";
        for (const uint32_t workers : {1u, 2u, 3u, 8u})
            EXPECT_EQ(Render(workers), reference) << "grid " << land.n << ", " << workers << " workers";
    }
}

// Light rays that stop at the first hit they find render the bytes of light rays that search for the
// nearest, on every worker count; a scene with one object that lets light through searches for the
// nearest.
TEST_F(TerrainWalkIdentity, LightRaysStoppingAtTheirFirstHitRenderTheNearestHitsBytes)
{
    for (const SLandscape& land : {SLandscape {129, 0.18, 0.3, true}, SLandscape {64, 0.9, 0, false},
             SLandscape {129, 0.18, 0.3, true, true}}) {
        Scene(land, false);
        ASSERT_EQ(m_parm.m_bLightRaysStopAtFirstHit, 1);
        m_parm.m_bLightRaysStopAtFirstHit = 0;
        const std::vector<uint32_t> reference = Render(0);
        m_parm.m_bLightRaysStopAtFirstHit = 1;
        EXPECT_EQ(Render(0), reference) << "grid " << land.n << ", main-thread pass";
        for (const uint32_t workers : {1u, 3u, 8u})
            EXPECT_EQ(Render(workers), reference) << "grid " << land.n << ", " << workers << " workers";
    }
    Scene({64, 0.9, 0, false}, false);
    m_objects.back()->Material()->ValueComponent(C3dMaterial::kTrans).a = 0.5f;
    ASSERT_TRUE(m_parm.UpdateLightRayStops());
    EXPECT_EQ(m_parm.m_bLightRaysStopAtFirstHit, 0);
}

// The accelerator's flat list of a small scene against its tree walk, the reference: with light rays
// that stop at their first hit, and with a see-through box, whose light rays search for the nearest.
TEST_F(TerrainWalkIdentity, TheFlatListRendersTheTreeWalksBytesOnEveryWorkerCount)
{
    for (const bool seeThrough : {false, true})
        for (const SLandscape& land : {SLandscape {129, 0.18, 0.3, true}, SLandscape {64, 0.9, 0, false}}) {
            Scene(land, false);
            if (seeThrough) {
                m_objects.back()->Material()->ValueComponent(C3dMaterial::kTrans).a = 0.5f;
                ASSERT_TRUE(m_parm.UpdateLightRayStops());
            }
            auto* bsp = dynamic_cast<CBSPTreeOptimizer*>(m_parm.m_pAccel);
            ASSERT_NE(bsp, nullptr);
            ASSERT_TRUE(bsp->m_bFlat);
            bsp->m_nFlatLimit = 0;
            Build();
            ASSERT_FALSE(bsp->m_bFlat);
            const std::vector<uint32_t> reference = Render(0);
            bsp->m_nFlatLimit = CBSPTreeOptimizer::kFlatObjects;
            Build();
            ASSERT_TRUE(bsp->m_bFlat);
            SCOPED_TRACE(testing::Message() << "grid " << land.n << (seeThrough ? ", see-through box" : ""));
            EXPECT_EQ(Render(0), reference) << "main-thread pass";
            for (const uint32_t workers : {1u, 2u, 3u, 8u})
                EXPECT_EQ(Render(workers), reference) << workers << " workers";
        }
}

// The light cache, whose entries last from sample to sample of a worker, answers only light rays
// that the trace would end dark: the bytes of every light ray traced on every worker count, with
// light rays that stop at their first hit and with a see-through box, whose light rays search for
// the nearest.
TEST_F(TerrainWalkIdentity, TheLightCacheRendersTheBytesOfEveryLightRayTraced)
{
    for (const bool seeThrough : {false, true})
        for (const SLandscape& land :
            {SLandscape {129, 0.18, 0.3, true, true}, SLandscape {64, 0.9, 0, false}}) {
            Scene(land, false);
            if (seeThrough) {
                m_objects.back()->Material()->ValueComponent(C3dMaterial::kTrans).a = 0.5f;
                ASSERT_TRUE(m_parm.UpdateLightRayStops());
            }
            SCOPED_TRACE(testing::Message() << "grid " << land.n << (seeThrough ? ", see-through box" : ""));
            m_env.m_nFlags &= ~kEnvLightCache;
            const std::vector<uint32_t> reference = Render(0);
            m_env.m_nFlags |= kEnvLightCache;
            for (const uint32_t workers : {0u, 1u, 3u, 8u}) {
                m_parm.m_counters.Clear();
                EXPECT_EQ(Render(workers), reference) << workers << " workers";
                EXPECT_GT(m_parm.m_counters.m_lightCached, 0u) << workers << " workers";
            }
        }
}

} // namespace
