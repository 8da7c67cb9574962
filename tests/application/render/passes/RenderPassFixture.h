// A small scene rendered into a small image: the shading fixture's set-up with a view looking along
// +z from the origin, a raster image that starts unrendered in one colour, a clock that moves 36
// ticks at every reading (so every abort poll and every display is due) and an abort hook that
// answers true at the poll the test names.
#pragma once

#include "application/render/3dRasterParm.h"
#include "application/render/3dViewgrid.h"
#include "application/render/passes/RenderHooks.h"
#include "application/render/passes/RenderPass.h"
#include "framework/foundation/Timer.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "tests/application/render/ShadingFixture.h"
#include "tests/framework/spool/ResListSupport.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class RenderPassTest : public ShadingTest {
protected:
    static constexpr int32_t kWidth = 27;
    static constexpr int32_t kHeight = 21;
    static constexpr uint32_t kOldPicture = 0x00203040;
    static constexpr uint32_t kAntiAlias = 0x2000;

    static inline int32_t s_pollsLeft = -1; // the poll that answers true; -1 never
    static inline int32_t s_polls = 0;
    static inline int32_t s_starts = 0;
    static inline int32_t s_ends = 0;
    static inline uint32_t s_clock = 0;
    // With a watched record: the first poll once it counts this many traced pixels answers true.
    static inline const CRenderStats* s_watch = nullptr;
    static inline uint32_t s_abortAtPixels = 0;

    static bool Poll()
    {
        ++s_polls;
        if (s_watch != nullptr && s_watch->m_nPixels >= s_abortAtPixels)
            return true;
        return s_pollsLeft >= 0 && --s_pollsLeft < 0;
    }
    static void Start() { ++s_starts; }
    static void End() { ++s_ends; }
    static uint32_t StepClock() { return s_clock += 600; }

    void SetUp() override
    {
        ShadingTest::SetUp();
        m_image = std::make_unique<CImage>(CImCreation(&Spool(), kWidth, kHeight), CImParms());
        ASSERT_TRUE(m_image->IsValid());
        ASSERT_TRUE(m_image->SetIVs(kOldPicture));
        m_raster.m_pImage = m_image.get();
        // R = x, U = y, F = z; the plane's centre one unit in front of the eye at the origin.
        const double frame[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1};
        for (int i = 0; i < 12; ++i)
            m_view.m_planeFrame.m[i] = frame[i];
        m_view.m_ePlaneDistance = 1;
        m_view.m_fScaleX = 2.0f;
        m_view.m_fScaleY = 2.0f * kHeight / kWidth;
        m_parm.m_pViewgrid = &m_view;
        m_parm.m_pRaster = &m_raster;
        // Jittered 2 x 2 samples: every pixel draws from its stream.
        m_parm.m_nSamplingMode = 5;
        m_parm.m_nSampleCount = 2;
        s_pollsLeft = -1;
        s_watch = nullptr;
        s_polls = s_starts = s_ends = 0;
        m_hooks = InstallRenderHooks({&Poll, &Start, nullptr, &End});
        // The program's own resource file gives the anti-aliasing pass its message.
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

    // A lit sphere over a floor against the sky: edges for the anti-aliasing to find.
    void Scene()
    {
        Paint(Add<C3dSphere>(ScaledAt(0.3, 0.1, 4, 1.2, 1.2, 1.2)));
        ShadingMaterial& floor = Paint(Add<C3dPlane>(ScaledAt(0, -1, 0, 1, 1, 1)));
        floor.SetColor(C3dMaterial::kDiffuseColor, 0.4f, 0.6f, 0.2f);
        Sun({0.4, 1, -0.3});
        Build();
    }

    CiRect Whole() const { return CiRect(0, 0, kHeight, kWidth); }
    int32_t Render(bool progressive, const CiRect& region)
    {
        // The one-thread pass: on several processors RenderPass hands the work to
        // RenderImageThreaded, whose own tests compare it with this one.
        return RenderImagePass(progressive, m_parm, region, Whole(), Whole(), nullptr);
    }
    // Renders to the end without interruption.
    int32_t Finish(bool progressive, const CiRect& region)
    {
        const int32_t before = s_pollsLeft;
        s_pollsLeft = -1;
        const int32_t code = Render(progressive, region);
        s_pollsLeft = before;
        return code;
    }
    void Fresh()
    {
        ASSERT_TRUE(m_image->SetIVs(kOldPicture));
        m_parm.MarkChanged();
        m_parm.m_stats.Clear();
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
    static uint32_t At(const std::vector<uint32_t>& pixels, int32_t x, int32_t y)
    {
        return pixels[size_t(y) * kWidth + size_t(x)];
    }
    void SetAntiAlias(bool on)
    {
        if (on)
            m_env.m_nFlags |= kAntiAlias;
        else
            m_env.m_nFlags &= ~kAntiAlias;
    }

    C3dViewgrid m_view;
    C3dRasterParm m_raster;
    std::unique_ptr<CImage> m_image;
    SRenderHooks m_hooks;
    std::unique_ptr<CResourceEnv> m_system;
    std::unique_ptr<CApplResEnv> m_resEnv;
};
