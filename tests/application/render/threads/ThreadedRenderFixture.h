// A small image to render into with the shading fixture's set-up, and a small landscape for it
// (Scene): a terrain, a sphere, a plane, a see-through volume ball, a sun with soft shadows, haze
// from the sky and jittered samples with anti-aliasing, so that every kind of random draw and
// shared mark of the tracer is exercised.
// A clock that moves 36 ticks at every reading makes every abort poll due; the abort hook answers
// true at the poll the test names.
#pragma once

#include "application/render/3dRasterParm.h"
#include "application/render/3dViewgrid.h"
#include "application/render/passes/RenderHooks.h"
#include "application/render/passes/RenderPass.h"
#include "application/render/threads/RenderImageThreaded.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "framework/foundation/Timer.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "tests/application/render/ShadingFixture.h"
#include "tests/framework/spool/ResListSupport.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The constant sky with haze that thickens with the distance travelled.
class HazySky : public ConstantSky {
public:
    void HazeAlongRay(C3dRay& ray, double distance) const override
    {
        const float f = float(1 - std::exp(-0.02 * distance));
        ray.m_color
            = AddFloat3(MulFloat3Scalar(ray.m_color, 1 - f), MulFloat3Scalar(C3dColor(0.7f, 0.7f, 0.8f), f));
    }
};

class ThreadedRenderTest : public ShadingTest {
protected:
    static constexpr int32_t kWidth = 29;
    static constexpr int32_t kHeight = 23;
    static constexpr uint32_t kOldPicture = 0x00203040;

    static inline std::atomic<int32_t> s_pollsLeft {-1}; // the poll that answers true; -1 never
    static inline uint32_t s_clock = 0;
    static inline bool (*s_onPoll)() = nullptr;

    static bool Poll()
    {
        if (s_onPoll != nullptr && s_onPoll())
            return true;
        return s_pollsLeft >= 0 && --s_pollsLeft < 0;
    }
    static uint32_t StepClock() { return s_clock += 600; }

    void SetUp() override
    {
        ShadingTest::SetUp();
        m_env.m_pSky = &m_hazySky;
        m_image = std::make_unique<CImage>(CImCreation(&Spool(), kWidth, kHeight), CImParms());
        ASSERT_TRUE(m_image->IsValid());
        ASSERT_TRUE(m_image->SetIVs(kOldPicture));
        m_raster.m_pImage = m_image.get();
        const double frame[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1};
        for (int i = 0; i < 12; ++i)
            m_view.m_planeFrame.m[i] = frame[i];
        m_view.m_ePlaneDistance = 1;
        m_view.m_fScaleX = 2.0f;
        m_view.m_fScaleY = 2.0f * kHeight / kWidth;
        m_parm.m_pViewgrid = &m_view;
        m_parm.m_pRaster = &m_raster;
        m_parm.m_nSamplingMode = 5;
        m_parm.m_nSampleCount = 2;
        m_parm.m_nShadowSamples = 2;
        m_env.m_nFlags |= C3dEnvParm::kAntiAlias;
        s_pollsLeft = -1;
        s_onPoll = nullptr;
        m_hooks = InstallRenderHooks({&Poll, nullptr, nullptr, nullptr});
        m_system = std::make_unique<CResourceEnv>(
            CFileSp((std::string(T55_BINARY_DIR) + "/bin/data/system.dat").c_str()), CFile::kPermRead);
        ASSERT_TRUE(m_system->IsValid());
        m_resEnv = std::make_unique<CApplResEnv>(m_system.get());
        CTimer::SetClock(&StepClock);
    }
    void TearDown() override
    {
        CTimer::SetClock(nullptr);
        InstallRenderHooks(m_hooks);
        m_resEnv.reset();
        m_system.reset();
        m_raster.m_pImage = nullptr;
        m_image.reset();
        ShadingTest::TearDown();
    }

    void Scene()
    {
        C3dHeightField* made = nullptr;
        ASSERT_EQ(C3dHeightField::CreateWithSize(made, 17), 0);
        m_objects.emplace_back(made);
        {
            C3dHeightField::CMemHolder hold(*made, true);
            ASSERT_TRUE(hold.IsHeld());
            uint16_t* e = made->Elevations();
            for (int32_t r = 0; r < 17; ++r)
                for (int32_t c = 0; c < 17; ++c)
                    e[c + r * 17] = uint16_t(20000 + 15000 * std::sin(c * 0.7) * std::cos(r * 0.5));
            made->UpdateBounds();
            ASSERT_EQ(made->RebuildCellGrid(true, C3dHeightField::kClipLow, C3dHeightField::kClipHigh), 0);
        }
        made->SetLinkMatrix(ScaledAt(-1.5, -1.2, 7, 6, 1.5, 6));
        List(*made);
        ShadingMaterial& ground = Paint(*made);
        ground.SetColor(C3dMaterial::kDiffuseColor, 0.5f, 0.45f, 0.3f);
        ShadingMaterial& ball = Paint(Add<C3dSphere>(ScaledAt(0.6, 0.1, 4, 0.8, 0.8, 0.8)));
        ball.SetValue(C3dMaterial::kSpecular, 0.5);
        ball.SetValue(C3dMaterial::kReflect, 0.3);
        ShadingMaterial& floor = Paint(Add<C3dPlane>(ScaledAt(0, -1, 0, 1, 1, 1)));
        floor.SetColor(C3dMaterial::kDiffuseColor, 0.4f, 0.6f, 0.2f);
        ShadingMaterial& cloud = Paint(Add<C3dSphere>(ScaledAt(-0.9, 0.4, 3.5, 0.7, 0.7, 0.7)));
        const float white[3] = {0.9f, 0.9f, 1};
        cloud.SetVolume(white, 0.5, 1, 0);
        cloud.SetValue(C3dMaterial::kDensity, 0.5);
        cloud.SetValue(C3dMaterial::kTrans, 0.6);
        cloud.SetFlagWord(cloud.Flags() | kMaterialVolume);
        C3dSunLight& sun = Sun({0.4, 1, -0.3});
        sun.m_Radius = 0.002;
        Build();
    }

    CiRect Whole() const { return CiRect(0, 0, kHeight, kWidth); }
    void Fresh()
    {
        ASSERT_TRUE(m_image->SetIVs(kOldPicture));
        m_parm.MarkChanged();
        m_parm.m_stats.Clear();
    }
    // Renders to the end; workers 0 is the main-thread pass.
    int32_t Render(bool progressive, const CiRect& region, uint32_t workers)
    {
        if (workers == 0)
            return RenderImagePass(progressive, m_parm, region, Whole(), Whole(), nullptr);
        return RenderImageThreaded(progressive, m_parm, region, Whole(), Whole(), nullptr, workers);
    }
    std::vector<uint32_t> Pixels() const
    {
        std::vector<uint32_t> out;
        CHolder hold(m_image.get());
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
                out.push_back(uint32_t(*m_image->At(uint32_t(x), uint32_t(y))));
        return out;
    }

    static constexpr uint32_t kMaterialVolume = 0x100;

    HazySky m_hazySky;
    C3dViewgrid m_view;
    C3dRasterParm m_raster;
    std::unique_ptr<CImage> m_image;
    SRenderHooks m_hooks;
    std::unique_ptr<CResourceEnv> m_system;
    std::unique_ptr<CApplResEnv> m_resEnv;
};
