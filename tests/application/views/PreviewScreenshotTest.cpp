// The lab preview's stage of 256 x 192 in a window: mid-render in 4 x 4 blocks with the scan line
// inverted, finished (the sphere on the ground under the own neutral sky, anti-aliased), then the
// same stage as a wireframe after "wfpw" from the preview menu. Saves three PNGs for a person and
// asserts coarse facts only.
#include "application/render/3dRasterParm.h"
#include "application/views/preview/PreviewObject.h"
#include "framework/foundation/Timer.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "framework/windowing/canvas/ImCanvas.h"
#include "platform/ArgbSurface.h"
#include "tests/application/views/PreviewFixture.h"
#include "tests/support/Screenshot.h"

#include <SDL.h>
#include <cstdio>
#include <vector>

namespace {

constexpr int32_t kWidth = 256;
constexpr int32_t kHeight = 192;
constexpr int32_t kLeft = 40;
constexpr int32_t kTop = 40;

// 50 ms a reading, so every display is due; the render stops once it traced kStopAt positions.
CPreviewObject* g_preview = nullptr;
uint32_t g_now = 0;
uint32_t g_stopAt = 0;

uint32_t StepClock()
{
    if (g_preview != nullptr && g_stopAt != 0 && g_preview->m_parm.m_stats.m_nPixels >= g_stopAt) {
        g_preview->m_preview.m_fInterruptRequest = 1;
        g_stopAt = 0;
    }
    return g_now += 50;
}

class PreviewScreenshot : public previewtest::PreviewStage {
protected:
    void Capture(const char* name)
    {
        SDL_PumpEvents();
        const shottest::CCapture shot(std::string(T55_BINARY_DIR) + "/screenshots",
            std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + name);
        ASSERT_TRUE(shot.Ok()) << shot.Why();
        std::printf("screenshot: %s\n", shot.Path().c_str());
    }
    std::vector<uint32_t> Window(CImCanvas& canvas) const
    {
        std::vector<uint32_t> out;
        CArgbSurface* window = px::WinSurface(canvas.DestWindow());
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
                out.push_back(window->Pixel(x, y) & 0xFFFFFF);
        return out;
    }
};

TEST_F(PreviewScreenshot, RendersTheStageThenShowsItsWireframe)
{
    if (!shottest::Available())
        GTEST_SKIP() << "no X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
    CPreviewObject& p = Preview(C2iVector(kWidth, kHeight));
    // The preset library's settings.
    p.m_preview.m_fAntialias = 1;
    p.m_preview.m_fShowScanLine = 1;
    p.m_preview.m_nBlockSize = 1;
    p.m_preview.m_nStartStep = 4;
    p.m_preview.Restart(1);
    const CImVector paper(0xFFFFFFFFu);
    CImCanvas canvas(
        CiRect(kTop, kLeft, kTop + kHeight, kLeft + kWidth), 1, CCanvas::kStylePopup, &paper, 100);
    ASSERT_TRUE(canvas.IsValid());
    const CiRect dest(0, 0, kHeight, kWidth);

    g_preview = &p;
    g_stopAt = (kWidth / 4) * (kHeight / 4) * 2 / 3;
    CTimer::SetClock(&StepClock);
    ASSERT_EQ(p.DrawPreview(&canvas, dest, 0), kErrCancelled);
    {
        // Mid-render: the first pass paints 4 x 4 blocks, and one row is shown inverted.
        const std::vector<uint32_t> shown = Window(canvas);
        int32_t blocky = 0;
        int32_t inverted = 0;
        for (int32_t y = 0; y < kHeight / 3; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
                blocky
                    += shown[size_t(y * kWidth + x)] == shown[size_t((y & ~3) * kWidth + (x & ~3))] ? 1 : 0;
        EXPECT_GT(blocky, kWidth * (kHeight / 3) * 9 / 10);
        // The scan line is the last row of the band worked on next, inverted while it was shown: the
        // image's rows below the traced band were still black then.
        for (int32_t y = 0; y < kHeight; ++y) {
            int32_t white = 0;
            for (int32_t x = 0; x < kWidth; ++x)
                white += shown[size_t(y * kWidth + x)] == 0xFFFFFF ? 1 : 0;
            inverted += white == kWidth ? 1 : 0;
        }
        EXPECT_EQ(inverted, 1);
    }
    Capture("MidRender");

    ASSERT_EQ(p.DrawPreview(&canvas, dest, 0), kErrNone);
    EXPECT_EQ(p.m_preview.m_fPending, 0);
    EXPECT_GT(p.m_parm.m_stats.m_nAntiAliased, 0u);
    const std::vector<uint32_t> finished = Window(canvas);
    {
        // The sphere in the middle stands out against the sky above and the ground below.
        const uint32_t sphere = finished[size_t(kHeight / 2 * kWidth + kWidth / 2)];
        EXPECT_NE(sphere, finished[size_t(2 * kWidth + 2)]);
        EXPECT_NE(sphere, finished[size_t((kHeight - 3) * kWidth + 2)]);
        CHolder hold(p.m_pImage);
        for (int32_t y = 0; y < kHeight; y += 5)
            for (int32_t x = 0; x < kWidth; x += 7)
                ASSERT_EQ(finished[size_t(y * kWidth + x)],
                    uint32_t(*p.m_pImage->At(uint32_t(x), uint32_t(y))) & 0xFFFFFF)
                    << x << ", " << y;
    }
    Capture("Finished");
    CTimer::SetClock(nullptr);
    g_preview = nullptr;

    {
        const previewtest::CMenuScript script;
        script.ChooseRow(previewtest::kWireframeRow);
        ASSERT_EQ(p.RunPreviewMenu(m_menus.get(), previewtest::kMenuNumber, m_window, C2iVector(150, 120)),
            kErrNone);
    }
    ASSERT_EQ(p.m_fRayTraced, 0);
    ASSERT_EQ(p.DrawWireframe(&canvas, dest), kErrNone);
    const std::vector<uint32_t> wire = Window(canvas);
    int32_t background = 0;
    int32_t lines = 0;
    for (const uint32_t pixel : wire) {
        background += pixel == 0xCACACA ? 1 : 0;
        lines += pixel != 0xCACACA ? 1 : 0;
    }
    EXPECT_GT(background, kWidth * kHeight / 3);
    EXPECT_GT(lines, 200);
    Capture("Wireframe");
}

} // namespace
