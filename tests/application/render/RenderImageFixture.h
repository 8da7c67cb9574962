// A small image to render into with the shading fixture's set-up: a view looking along +z from the
// origin, a raster image that starts unrendered in one colour, jittered 2 x 2 samples, the program's
// own resource file (the anti-aliasing pass's message) and a clock that moves 36 ticks at every
// reading, so every abort poll and every display is due.
#pragma once

#include "application/render/3dRasterParm.h"
#include "application/render/3dViewgrid.h"
#include "application/render/passes/RenderHooks.h"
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

template<int32_t W, int32_t H> class RenderImageTest : public ShadingTest {
protected:
    static constexpr int32_t kWidth = W;
    static constexpr int32_t kHeight = H;
    static constexpr uint32_t kOldPicture = 0x00203040;

    static inline uint32_t s_clock = 0;
    static uint32_t StepClock() { return s_clock += 600; }

    // After ShadingTest::SetUp; the hooks stay installed until TearDown.
    void SetUpImage(const SRenderHooks& hooks)
    {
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
        m_hooks = InstallRenderHooks(hooks);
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

    CiRect Whole() const { return CiRect(0, 0, kHeight, kWidth); }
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

    C3dViewgrid m_view;
    C3dRasterParm m_raster;
    std::unique_ptr<CImage> m_image;
    SRenderHooks m_hooks;
    std::unique_ptr<CResourceEnv> m_system;
    std::unique_ptr<CApplResEnv> m_resEnv;
};
