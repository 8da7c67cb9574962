// A small scene rendered into a small image, with an abort hook that answers true at the poll the
// test names and counts the render's starts and ends.
#pragma once

#include "application/render/passes/RenderPass.h"
#include "tests/application/render/RenderImageFixture.h"

#include <cstdint>
#include <vector>

class RenderPassTest : public RenderImageTest<27, 21> {
protected:
    static constexpr uint32_t kAntiAlias = 0x2000;

    static inline int32_t s_pollsLeft = -1; // the poll that answers true; -1 never
    static inline int32_t s_polls = 0;
    static inline int32_t s_starts = 0;
    static inline int32_t s_ends = 0;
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

    void SetUp() override
    {
        ShadingTest::SetUp();
        s_pollsLeft = -1;
        s_watch = nullptr;
        s_polls = s_starts = s_ends = 0;
        SetUpImage({&Poll, &Start, nullptr, &End});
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
};
