/*
 * Renders a small ray-traced scene into an image in memory and checks that stopping, slicing and
 * resuming a render leaves the same bytes as one run. Stage builds scene, image and view and
 * restarts the preview; a test then drives RenderPass, RenderSlice or RenderBlock and reads the
 * result through Pixels. A pass returns 24 when it stopped early and 0 when it is complete, and
 * the next call goes on from state kept in the preview until Restart. Interruptions are scripted:
 * Clock compares the sample counters with s_stops and raises the preview's request flag.
 */
#include "application/views/3dRaytracePreview.h"

#include "application/render/3dRasterParm.h"
#include "application/ui/UICmFunction.h"
#include "framework/foundation/Timer.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "platform/WindowSystem.h"
#include "tests/application/render/ShadingFixture.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// A lab-sized stage: a sphere over a ground plane in the light of a sun under a sky of one colour,
// seen along +z from the origin. The clock moves 100 ms at every reading, so every interruption test
// is due; the scripted interrupter asks to stop once the traced samples reach its next position.
class RaytracePreviewTest : public ShadingTest {
protected:
    // Static because the timer takes a plain function, which has no fixture object to work with.
    // SetUp and TearDown set and clear the pointer.
    static inline C3dRaytracePreview* s_preview = nullptr;
    // Sample counts in ascending order. Clock looks just at the entry s_next points to, so a
    // smaller one behind a larger one would come too late.
    static inline std::vector<uint32_t> s_stops;
    static inline size_t s_next = 0;
    static inline uint32_t s_clock = 0;

    static uint32_t Samples()
    {
        const CRenderStats& stats = s_preview->m_pParm->m_stats;
        return stats.m_nPixels + stats.m_nAntiAliased;
    }
    static uint32_t Clock()
    {
        // Compares with >= because the count can pass a position between two readings. One reading
        // uses up one stop at most.
        if (s_preview != nullptr && s_next < s_stops.size() && Samples() >= s_stops[s_next]) {
            s_preview->m_fInterruptRequest = 1;
            ++s_next;
        }
        // The time runs on from test to test. That does no harm, since durations are differences
        // between readings.
        return s_clock += 100;
    }

    void SetUp() override
    {
        ShadingTest::SetUp();
        auto* sun = static_cast<C3dSunLight*>(C3dSunLight::New());
        m_lights.emplace_back(sun);
        sun->SetDefaults();
        sun->m_SunDirection = {0.3, 1, -0.4};
        sun->SetFlags2(kLightShades | C3dLight::kFalloffNone, true);
        m_lightTable = std::make_unique<C3dLightSpoolTable>();
        ASSERT_TRUE(m_lightTable->Hold());
        C3dBase* element = sun;
        ASSERT_TRUE(m_lightTable->Append(&element));
        m_lightTable->Release(true);
        m_parm.m_pLights = m_lightTable.get();
        m_preview.SetRaytraceParm(&m_parm);
        m_preview.m_env.m_pSky = &m_sky;
        m_parm.m_pRaster = &m_raster;
        s_preview = &m_preview;
        s_stops.clear();
        s_next = 0;
        // Installed after s_preview and the stops are in place, because Clock reads them.
        CTimer::SetClock(&Clock);
    }
    void TearDown() override
    {
        CTimer::SetClock(nullptr);
        s_preview = nullptr;
        // The raster and the parameters hold plain pointers, which are cleared before the image
        // and the light table they point to are freed.
        m_raster.m_pImage = nullptr;
        m_image.reset();
        m_parm.m_pLights = nullptr;
        m_lightTable.reset();
        ShadingTest::TearDown();
    }

    // An image of width x height that starts in one colour, the view fitted to it, the preview
    // prepared and restarted.
    void Stage(int32_t width, int32_t height, bool objects = true)
    {
        // A second Stage in one test keeps the objects of the first and changes just the image and
        // the view.
        if (objects && m_objects.empty()) {
            Paint(Add<C3dPlane>(ScaledAt(0, -1, 0, 1, 1, 1)));
            Paint(Add<C3dSphere>(ScaledAt(0.3, 0, 4, 1, 1, 1)));
        }
        m_width = width;
        m_height = height;
        m_image = std::make_unique<CImage>(CImCreation(&Spool(), width, height), CImParms());
        ASSERT_TRUE(m_image->IsValid());
        ASSERT_TRUE(m_image->SetIVs(kOld));
        m_raster.m_pImage = m_image.get();
        // Three rows for the axes, x, y and z, and a last one for the origin at (0, 0, 1), which
        // fits the plane distance of 1.
        const double frame[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1};
        for (int i = 0; i < 12; ++i)
            m_preview.m_viewgrid.m_planeFrame.m[i] = frame[i];
        m_preview.m_viewgrid.m_ePlaneDistance = 1;
        m_preview.m_viewgrid.m_fScaleX = 1.2f;
        // Scaled by the side ratio so that pixels stay square: 48 x 36 gives 1.2 * 36 / 48 = 0.9.
        m_preview.m_viewgrid.m_fScaleY = float(1.2 * height / width);
        ASSERT_EQ(m_preview.Prepare(C2iVector(width, height)), 0);
        ASSERT_TRUE(m_preview.ResetShadowCache());
        Restart();
    }
    void Restart()
    {
        // Restarts the preview, the counters and the position in s_stops together, because the
        // stops are counted from the start of a render. The list itself stays, so the same script
        // can run again.
        m_preview.Restart(1);
        m_parm.m_stats.Clear();
        s_next = 0;
    }
    // The rectangle takes the bottom before the right edge, hence height before width.
    CiRect Dest() const { return CiRect(0, 0, m_height, m_width); }
    std::vector<uint32_t> Pixels() const
    {
        std::vector<uint32_t> out;
        // Keeps the image's memory in place while the pixels are read through At.
        CHolder hold(m_image.get());
        for (int32_t y = 0; y < m_height; ++y)
            for (int32_t x = 0; x < m_width; ++x)
                out.push_back(uint32_t(*m_image->At(uint32_t(x), uint32_t(y))));
        return out;
    }
    uint32_t Pixel(int32_t x, int32_t y) const { return Pixels()[size_t(y * m_width + x)]; }
    // Interruptible passes until the render completes; the number of interruptions.
    int32_t RenderToEnd()
    {
        int32_t interruptions = 0;
        // The limit turns a render that makes no progress into a failed test and not an endless
        // loop. A render that completes in its first pass returns 0 interruptions.
        for (int32_t result = 24; result == 24 && interruptions < 100000; ++interruptions) {
            result = m_preview.RenderPass(Dest(), true);
            if (result == 0)
                return interruptions;
            EXPECT_EQ(result, 24);
        }
        ADD_FAILURE() << "the render never completed";
        return interruptions;
    }

    // The top byte is 0, so a mark found there after a render was set by the render.
    static constexpr uint32_t kOld = 0x00203040;
    C3dRaytracePreview m_preview;
    C3dRasterParm m_raster;
    std::unique_ptr<CImage> m_image;
    std::unique_ptr<C3dLightSpoolTable> m_lightTable;
    int32_t m_width = 0;
    int32_t m_height = 0;
};

struct SSettings {
    int32_t blockSize;
    int32_t startStep;
    uint8_t antialias;
};

TEST_F(RaytracePreviewTest, InterruptedRendersGiveTheUninterruptedBytes)
{
    Stage(48, 36);
    const SSettings table[] = {{1, 1, 1}, {1, 4, 1}, {4, 1, 1}, {4, 4, 0}, {8, 1, 1}, {8, 4, 0}};
    for (const SSettings& s : table) {
        SCOPED_TRACE(testing::Message() << "block " << s.blockSize << " step " << s.startStep);
        m_preview.m_nBlockSize = s.blockSize;
        m_preview.m_nStartStep = s.startStep;
        m_preview.m_fAntialias = s.antialias;
        ASSERT_EQ(m_preview.Prepare(C2iVector(m_width, m_height)), 0);
        Restart();
        // The reference: one pass that may not be interrupted.
        ASSERT_EQ(m_preview.RenderPass(Dest(), false), 0);
        const std::vector<uint32_t> whole = Pixels();
        EXPECT_EQ(m_preview.m_fPending, 0);
        if (s.antialias != 0) {
            EXPECT_GT(m_parm.m_stats.m_nAntiAliased, 0u);
        }

        // Another start colour than the reference had, so that a pixel the interrupted render
        // forgets cannot agree by chance.
        ASSERT_TRUE(m_image->SetIVs(0x00FF00FF));
        Restart();
        s_stops.clear();
        // Stops at 7, 14, 22, 31 and so on with growing gaps, so that the interruptions fall on
        // many different places within blocks and passes.
        for (uint32_t p = 7; p < 4000; p += 7 + p / 9)
            s_stops.push_back(p);
        const int32_t interruptions = RenderToEnd();
        // Guards against a test that passes because the render was hardly interrupted.
        EXPECT_GT(interruptions, 10);
        EXPECT_EQ(Pixels(), whole);
    }
}

TEST_F(RaytracePreviewTest, SlicesWithSmallBudgetsGiveTheUnlimitedBytes)
{
    Stage(40, 30);
    for (const int32_t block : {1, 4, 8}) {
        SCOPED_TRACE(block);
        m_preview.m_nBlockSize = block;
        Restart();
        ASSERT_EQ(m_preview.RenderSlice(Dest(), UINT32_MAX), 0);
        const std::vector<uint32_t> whole = Pixels();
        ASSERT_TRUE(m_image->SetIVs(kOld));
        Restart();
        int32_t slices = 0;
        int32_t result = 24;
        while (result == 24 && slices < 100000) {
            // The budget goes round through 6, 12 and 18, all below the 100 the clock adds at a
            // reading.
            result = m_preview.RenderSlice(Dest(), uint32_t(6 + slices % 3 * 6));
            ++slices;
        }
        EXPECT_EQ(result, 0);
        EXPECT_GT(slices, 3);
        EXPECT_EQ(Pixels(), whole);
    }
}

TEST_F(RaytracePreviewTest, ProgressivePassesTraceEachStepOnce)
{
    // Neither side is a multiple of 4, so the blocks at the right and bottom edges are cut off and
    // are tested too.
    Stage(18, 14);
    m_preview.m_nBlockSize = 1;
    m_preview.m_nStartStep = 4;
    Restart();
    const auto marked
        = [this](int32_t x, int32_t y) { return (Pixel(x, y) & C3dRaytracePreview::kTraced) != 0; };
    // Pass 1: 5 x 4 positions, stopped at its last one.
    const uint32_t first = 5 * 4;
    s_stops = {first};
    ASSERT_EQ(m_preview.RenderPass(Dest(), true), 24);
    EXPECT_EQ(m_parm.m_stats.m_nPixels, first);
    EXPECT_EQ(m_preview.m_nStep, 4u);
    for (int32_t y = 0; y < m_height; ++y)
        for (int32_t x = 0; x < m_width; ++x) {
            EXPECT_EQ(marked(x, y), x % 4 == 0 && y % 4 == 0) << x << ", " << y;
            // The 4 x 4 block of the traced position has its colour.
            const uint32_t traced = Pixel(x & ~3, y & ~3);
            // Clearing the two low bits leads to the block's traced corner: x = 7 gives 4. The top
            // byte is masked out because just the corner carries the mark.
            EXPECT_EQ(Pixel(x, y) & 0xFFFFFF, traced & 0xFFFFFF) << x << ", " << y;
        }
    // Pass 2: the step-2 positions not traced before (9 x 7 in all), after the stopped one again.
    const uint32_t second = 9 * 7 - first;
    // Step 2 has 9 * 7 = 63 positions, 20 of them done, so 43 are new. The stopped sample is
    // traced once more, which puts the stop at 20 + 1 + 43 = 64.
    s_stops = {first + 1 + second};
    s_next = 0;
    ASSERT_EQ(m_preview.RenderPass(Dest(), true), 24);
    EXPECT_EQ(m_parm.m_stats.m_nPixels, first + 1 + second);
    EXPECT_EQ(m_preview.m_nStep, 2u);
    for (int32_t y = 0; y < m_height; ++y)
        for (int32_t x = 0; x < m_width; ++x)
            EXPECT_EQ(marked(x, y), x % 2 == 0 && y % 2 == 0) << x << ", " << y;
    // The last pass traces the rest.
    s_stops.clear();
    ASSERT_EQ(m_preview.RenderPass(Dest(), true), 0);
    // 18 * 14 = 252 pixels and one repeated sample for each of the two interruptions: 254.
    EXPECT_EQ(m_parm.m_stats.m_nPixels, uint32_t(m_width * m_height) + 2);
    for (const uint32_t pixel : Pixels())
        EXPECT_NE(pixel & C3dRaytracePreview::kTraced, 0u);
}

TEST_F(RaytracePreviewTest, AgreeingCornersFillTheBlockWithoutTracing)
{
    // Nothing in view: every ray sees the sky.
    Stage(10, 10, false);
    // Stands for a pixel that was finished before. Its colour differs from the sky, so the fill
    // would be seen if it wrote over it. It is stored after the alpha bits are cleared, which
    // would otherwise remove its top bit.
    const uint32_t kept = 0x80123456;
    {
        CImNavigator nav(m_image.get(), {.changed = true, .write = true});
        ASSERT_TRUE(nav.IsValid());
        m_raster.ClearAlphaBits(CiRect(0, 0, 10, 10), 0xFF);
        *nav.AtAbs(2, 3)->IV_() = kept;
        EXPECT_EQ(m_preview.RenderBlock(nav, 0, 0, 8), 0);
        // The corners (0, 0), (8, 0), (0, 8) and (8, 8). They agree, so the rest of the block is
        // filled without a ray.
        EXPECT_EQ(m_parm.m_stats.m_nPixels, 4u);
        // An edge block: its top-left corner is reused, the other three lie outside and are traced
        // but never stored.
        EXPECT_EQ(m_preview.RenderBlock(nav, 8, 8, 4), 0);
        // Of the corners (8, 8), (12, 8), (8, 12) and (12, 12) the first is known already, so
        // three more rays make 7.
        EXPECT_EQ(m_parm.m_stats.m_nPixels, 7u);
    }
    const uint32_t sky = Pixel(0, 0);
    EXPECT_NE(sky & C3dRaytracePreview::kTraced, 0u);
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 10; ++x) {
            // The first block's right and bottom corners are traced; its edges belong to the neighbours.
            const bool filled
                = (x < 8 && y < 8) || (x >= 8 && y >= 8) || (x == 8 && y == 0) || (x == 0 && y == 8);
            const uint32_t expected = x == 2 && y == 3 ? kept : (filled ? sky : kOld);
            EXPECT_EQ(Pixel(x, y), expected) << x << ", " << y;
        }
}

TEST_F(RaytracePreviewTest, LerpColorMixesTheColourBytes)
{
    struct SRow {
        uint32_t a, b;
        int32_t t;
        uint32_t dest, expected;
    };
    // Between the ends a channel moves by difference * t / 256, rounded down: 255 * 128 / 256
    // gives 127 = 0x7F, and -255 / 256 gives -1, so 0xFF becomes 0xFE. From 255 on the second
    // colour is taken whole, because the formula would take 0x10 to 0xEF and not to 0xF0. At both
    // ends the top byte comes from the chosen colour, in between from dest.
    const SRow rows[] = {
        {0x80102030, 0x40F0E0D0, 0, 0x11000000, 0x80102030},
        {0x80102030, 0x40F0E0D0, 255, 0x11000000, 0x40F0E0D0},
        {0x80102030, 0x40F0E0D0, 300, 0x11000000, 0x40F0E0D0},
        {0x80000000, 0x80FF00FF, 128, 0x11000000, 0x117F007F},
        // Falling channels round toward minus infinity.
        {0x80FF0010, 0x80000010, 1, 0x22000000, 0x22FE0010},
    };
    for (const SRow& row : rows) {
        uint32_t dest = row.dest;
        C3dRaytracePreview::LerpColor(row.a, row.b, row.t, dest);
        EXPECT_EQ(dest, row.expected) << std::hex << row.a << " " << row.b << " " << std::dec << row.t;
    }
}

TEST_F(RaytracePreviewTest, ThinImagesRunNoAntiAliasing)
{
    m_preview.m_fAntialias = 1;
    // One column and one row: a pixel there lacks neighbours in one direction.
    for (const auto& size : {C2iVector(1, 20), C2iVector(20, 1)}) {
        Stage(size.x, size.y);
        ASSERT_EQ(m_preview.RenderPass(Dest(), false), 0);
        EXPECT_EQ(m_parm.m_stats.m_nAntiAliased, 0u);
        for (const uint32_t pixel : Pixels())
            EXPECT_EQ(pixel & C3dRaytracePreview::kExamined, 0u);
    }
}

TEST_F(RaytracePreviewTest, OnlyACompletedPassWithFunctionAndGroupPosts)
{
    Stage(16, 12);
    CUICmFunction function;
    m_preview.m_pNotifyFunction = &function;
    // A function without a group is not enough for a post.
    ASSERT_EQ(m_preview.RenderPass(Dest(), false), 0);
    EXPECT_EQ(function.PostedCount(), 0u);
    m_preview.m_pszNotifyGroup = "material lab";
    Restart();
    // A finished slice posts nothing, although function and group are both set.
    ASSERT_EQ(m_preview.RenderSlice(Dest(), UINT32_MAX), 0);
    EXPECT_EQ(function.PostedCount(), 0u);
    Restart();
    s_stops = {5};
    // The interrupted pass stays silent. The one that completes the render posts, and does so
    // once.
    ASSERT_EQ(m_preview.RenderPass(Dest(), true), 24);
    EXPECT_EQ(function.PostedCount(), 0u);
    ASSERT_EQ(m_preview.RenderPass(Dest(), true), 0);
    ASSERT_EQ(function.PostedCount(), 1u);
    const auto& posted = function.Posted(0);
    EXPECT_EQ(posted.kind, 1);
    EXPECT_STREQ(posted.name, "RayTracePreviewFinished");
    EXPECT_STREQ(posted.cls, "");
    EXPECT_STREQ(posted.group, "material lab");
    EXPECT_EQ(posted.flags, 1);
    EXPECT_EQ(m_preview.m_fPending, 0);
    // Tests the group without a function, and also takes the pointer to the local variable out of
    // the preview, which outlives it.
    m_preview.m_pNotifyFunction = nullptr;
    Restart();
    ASSERT_EQ(m_preview.RenderPass(Dest(), false), 0);
    EXPECT_EQ(function.PostedCount(), 1u);
}

TEST_F(RaytracePreviewTest, PressesInterruptAndStayQueued)
{
    Stage(16, 12);
    struct SRow {
        uint32_t message;
        uint32_t wParam;
        bool interrupts;
    };
    const SRow rows[] = {
        {px::kWmKeyDown, 'A', true},
        {px::kWmLButtonDown, 0, true},
        {px::kWmRButtonDown, 0, true},
        {0x00A1, 2, true}, // a press on the caption
        {0x00A1, 8, false}, // the minimise box
        {0x00A1, 9, false}, // the maximise box
        {px::kWmLButtonUp, 0, false},
        {px::kWmKeyUp, 'A', false},
        {px::kWmChar, 'a', false},
    };
    ASSERT_TRUE(px::RegisterWindowClass("PreviewInterrupts", &px::DefWindowProc));
    const px::Window window
        = px::CreateWin("PreviewInterrupts", "", 0, 0, 20, 20, false, false, px::kNoWindow);
    ASSERT_NE(window, px::kNoWindow);
    // Empties the queue, so that messages from creating the window are not taken for those of the
    // first row.
    px::RemoveMsgs(px::kNoWindow, 0, 0);
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.message);
        px::PostMsg(window, row.message, row.wParam, 0);
        EXPECT_EQ(m_preview.UserInterrupts(), row.interrupts);
        px::Msg msg;
        // Takes the message out, which proves that UserInterrupts just looked at it, and leaves
        // the queue empty for the next row.
        ASSERT_TRUE(px::PeekMsg(msg, px::kNoWindow, 0, 0, true));
        EXPECT_EQ(msg.message, row.message);
        EXPECT_EQ(msg.wParam, row.wParam);
    }
    m_preview.m_fInterruptRequest = 1;
    // A request counts once: the first question returns true and clears it, the second finds
    // nothing.
    EXPECT_TRUE(m_preview.UserInterrupts());
    EXPECT_FALSE(m_preview.UserInterrupts());
    px::DestroyWin(window);
    px::UnregisterWindowClass("PreviewInterrupts");
}

} // namespace
