// A small landscape (Scene) rendered into a small image: a terrain, a sphere, a plane, a see-through volume
// ball, a sun with soft shadows, haze from the sky and jittered samples with anti-aliasing, so that every
// kind of random draw and shared mark of the tracer is exercised. The abort hook answers true at the poll the
// test names.
#pragma once

#include "application/render/passes/RenderPass.h"
#include "application/render/threads/RenderImageThreaded.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "tests/application/render/RenderImageFixture.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

// The constant sky with haze that thickens with the distance travelled.
class HazySky : public ConstantSky {
public:
    void HazeAlongRay(C3dRay& ray, double distance) const override
    {
        const float f = float(1 - std::exp(-0.02 * distance));
        ray.m_color
            = AddFloat3(MulFloat3Scalar(ray.m_color, 1 - f), MulFloat3Scalar(C3dColor {0.7f, 0.7f, 0.8f}, f));
    }
};

class ThreadedRenderTest : public RenderImageTest<29, 23> {
protected:
    static inline std::atomic<int32_t> s_pollsLeft {-1}; // the poll that answers true; -1 never
    static inline bool (*s_onPoll)() = nullptr;

    static bool Poll()
    {
        if (s_onPoll != nullptr && s_onPoll())
            return true;
        return s_pollsLeft >= 0 && --s_pollsLeft < 0;
    }

    void SetUp() override
    {
        ShadingTest::SetUp();
        m_env.m_pSky = &m_hazySky;
        m_parm.m_nShadowSamples = 2;
        m_env.m_nFlags |= C3dEnvParm::kAntiAlias;
        s_pollsLeft = -1;
        s_onPoll = nullptr;
        SetUpImage({&Poll, nullptr, nullptr, nullptr});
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

    // Renders to the end; workers 0 is the main-thread pass.
    int32_t Render(bool progressive, const CiRect& region, uint32_t workers)
    {
        if (workers == 0)
            return RenderImagePass(progressive, m_parm, region, Whole(), Whole(), nullptr);
        return RenderImageThreaded(progressive, m_parm, region, Whole(), Whole(), nullptr, workers);
    }
    static constexpr uint32_t kMaterialVolume = 0x100;

    HazySky m_hazySky;
};
