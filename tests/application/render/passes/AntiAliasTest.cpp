/*
 * Tests AntiAliasPass and AntiAliasPixel on a small image, both as part of a whole render and
 * called directly. Pass and Pixel build a new worker and navigator on each call, so what carries
 * over between calls is the marks in the image and the statistics and resume words in m_parm. The
 * direct route needs finished pixel passes first, because the pass compares colours already in the
 * image. The outcome is read from the rendered and tested marks, the counters and the returned
 * code.
 */
#include "application/render/passes/AntiAlias.h"

#include "application/render/3dRaytraceParm.h"
#include "application/render/RenderWorker.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImNavigator.h"
#include "tests/application/render/passes/RenderPassFixture.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class AntiAliasTest : public RenderPassTest {
protected:
    // The pixel passes only, then the pass on its own with statistics of its own.
    int32_t PixelsThenPass()
    {
        // With the flag off, Render ends after the pixel passes. Pass then calls AntiAliasPass
        // directly, which does its work whatever the flag says.
        SetAntiAlias(false);
        Fresh();
        if (const int32_t code = Render(true, Whole()); code != kErrNone)
            return code;
        m_parm.m_stats.Clear();
        return Pass();
    }
    // Clears neither the resume words nor the statistics, so a call after a cancelled one goes on
    // from the stored pixel and adds to the same counts. The worker check is an EXPECT because
    // gtest's fatal ASSERT macros return without a value and fit void functions only.
    int32_t Pass()
    {
        CRenderWorker worker;
        EXPECT_TRUE(worker.Prepare(m_parm, uint32_t(m_parm.m_lights.size())));
        CImNavigator nav(m_image.get(), {.changed = true, .write = true});
        C3dVector corner;
        C3dVector eye;
        m_parm.ComputeScreenPlane(corner, eye);
        return AntiAliasPass(m_parm, worker, nav, eye, Whole(), Whole(), Whole(), nullptr, {.display = true});
    }
    // AntiAliasPixel takes the row before the column, the reverse of this helper's order. A failed
    // ASSERT_TRUE leaves this helper only, not the test that called it.
    void Pixel(int32_t x, int32_t y)
    {
        CRenderWorker worker;
        ASSERT_TRUE(worker.Prepare(m_parm, uint32_t(m_parm.m_lights.size())));
        CImNavigator nav(m_image.get(), {.changed = true, .write = true});
        C3dVector corner;
        C3dVector eye;
        m_parm.ComputeScreenPlane(corner, eye);
        AntiAliasPixel(m_parm, worker, m_parm.m_stats, nav, nav, eye, y, x, false, false);
    }
    void Put(int32_t x, int32_t y, uint32_t word)
    {
        CImNavigator nav(m_image.get(), {.changed = true, .write = true});
        *reinterpret_cast<uint32_t*>(nav.AtAbs(uint32_t(x), uint32_t(y))) = word;
    }
};

} // namespace

TEST_F(AntiAliasTest, OnlyPixelsThatDifferFromTheirNeighboursAreSupersampledAndASecondPassChangesNothing)
{
    // The empty picture comes first, because Scene adds its objects to the same fixture that the
    // sky case needs without them.
    for (const bool uniform : {true, false}) {
        SCOPED_TRACE(uniform ? "sky only" : "sphere and floor");
        if (!uniform)
            Scene();
        else
            Build();
        ASSERT_EQ(PixelsThenPass(), kErrNone);
        const std::vector<uint32_t> once = Pixels();
        for (const uint32_t word : once)
            ASSERT_EQ(word & (kPixelRendered | kPixelTested), kPixelRendered | kPixelTested);
        // In an even sky no neighbour differs, so each pixel gets its tested mark without a single
        // ray. With edges in view some pixels are supersampled, but fewer than all of them.
        if (uniform) {
            EXPECT_EQ(m_parm.m_stats.m_nAntiAliased, 0u);
            EXPECT_EQ(m_parm.m_stats.m_nPrimaryRays, 0u);
        } else {
            EXPECT_GT(m_parm.m_stats.m_nAntiAliased, 0u);
            EXPECT_LT(m_parm.m_stats.m_nAntiAliased, uint32_t(kWidth * kHeight));
        }
        // Pixels already marked as tested cost nothing more: from cleared statistics, the second
        // pass must leave them equal to a default CRenderStats.
        m_parm.m_stats.Clear();
        ASSERT_EQ(Pass(), kErrNone);
        EXPECT_EQ(Pixels(), once);
        EXPECT_EQ(m_parm.m_stats, CRenderStats());
    }
}

TEST_F(AntiAliasTest, TheImageEdgeComparesWithItselfAndMarkedObjectsKeepTheColour)
{
    // A sphere that fills the whole view.
    C3dObject& wall = Add<C3dSphere>(ScaledAt(0, 0, 50, 45, 45, 45));
    Paint(wall);
    Build();
    // Both words have 0x81 in the top byte, so only the colours differ: 0xF0E0D0 in the last
    // column, 0x102030 elsewhere.
    const uint32_t a = kPixelRendered | 0x01102030;
    const uint32_t b = kPixelRendered | 0x01F0E0D0;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            Put(x, y, x == kWidth - 1 ? b : a);
    // The last column differs only from the column before it.
    for (int32_t y = 0; y < kHeight; ++y)
        Pixel(kWidth - 1, y);
    EXPECT_EQ(m_parm.m_stats.m_nAntiAliased, 0u);
    EXPECT_EQ(m_parm.m_stats.m_nPrimaryRays, 0u);
    const std::vector<uint32_t> edge = Pixels();
    for (int32_t y = 0; y < kHeight; ++y)
        EXPECT_EQ(At(edge, kWidth - 1, y), b | kPixelTested) << y;

    struct Case {
        bool marked;
        bool changes;
    };
    int32_t row = 0;
    for (const Case c : {Case {true, false}, Case {false, true}}) {
        SCOPED_TRACE(c.marked ? "marked" : "unmarked");
        wall.SetFlags3(0x1, c.marked);
        m_parm.m_stats.Clear();
        // The right neighbour holds b, so rays are traced in both cases. With the flag set the old
        // colour stays and the count is 0; without it the supersampled colour replaces 0x102030
        // and the count is 1.
        Pixel(kWidth - 2, row);
        EXPECT_GT(m_parm.m_stats.m_nPrimaryRays, 0u);
        EXPECT_EQ(m_parm.m_stats.m_nAntiAliased, c.changes ? 1u : 0u);
        const uint32_t word = At(Pixels(), kWidth - 2, row);
        EXPECT_EQ(word & 0xFF000000u, (a & 0xFF000000u) | kPixelTested);
        EXPECT_EQ((word & kPixelColorMask) != (a & kPixelColorMask), c.changes);
        // The pixel just handled now has its tested mark, so the next case takes an untested one a
        // row further down.
        ++row;
    }
}

TEST_F(AntiAliasTest, TheProgressListDecidesWhetherThePassRuns)
{
    Scene();
    SetAntiAlias(true);
    // A file without the list stops the pass with an error, while a list that is there but
    // unreadable lets it run with a substitute text instead of "Smoothing...".
    CResFile empty;
    CResFile damaged;
    ASSERT_TRUE(empty.IsValid() && damaged.IsValid());
    // A length word that runs past the end of the list.
    std::string broken = IxTextList({"Smoothing..."});
    broken[24] = char(0x7F);
    ASSERT_EQ(damaged.Add("ixtx", 1301, broken, "progress antialias"), 0);
    struct Case {
        const char* name;
        CResourceEnv* env;
        bool runs;
        const char* message;
    };
    for (const Case& c : {Case {"missing", &empty.Env(), false, nullptr},
             Case {"damaged", &damaged.Env(), true, "Anti-aliasing..."},
             Case {"system", m_system.get(), true, "Anti-aliasing the picture..."}}) {
        SCOPED_TRACE(c.name);
        const CApplResEnv scope(c.env);
        char message[64] = "unset";
        const int32_t found = AntiAliasMessage(message, sizeof message);
        Fresh();
        const int32_t result = Render(true, Whole());
        const std::vector<uint32_t> pixels = Pixels();
        if (c.runs) {
            EXPECT_EQ(found, kErrNone);
            EXPECT_STREQ(message, c.message);
            EXPECT_EQ(result, kErrNone);
            EXPECT_EQ(m_parm.m_nRenderState, C3dRaytraceParm::kStateFinished);
            for (const uint32_t word : pixels)
                ASSERT_NE(word & kPixelTested, 0u);
        } else {
            EXPECT_NE(found, kErrNone);
            // The lookup's error becomes the render's result.
            EXPECT_EQ(result, found);
            // The pixel passes are done and only the anti-aliasing remains.
            EXPECT_EQ(m_parm.m_nRenderState, 0);
            EXPECT_EQ(m_parm.m_stats.m_nPixels, uint32_t(kWidth * kHeight));
            for (const uint32_t word : pixels)
                ASSERT_EQ(word & (kPixelRendered | kPixelTested), kPixelRendered);
        }
    }
}

TEST_F(AntiAliasTest, AnInterruptedPassResumesAtTheStoredPixel)
{
    Scene();
    ASSERT_EQ(PixelsThenPass(), kErrNone);
    const std::vector<uint32_t> whole = Pixels();
    const uint32_t antiAliased = m_parm.m_stats.m_nAntiAliased;
    const int32_t polls = s_polls;
    for (const int32_t k : {0, 1, 7, 30}) {
        SCOPED_TRACE(k);
        SetAntiAlias(false);
        Fresh();
        ASSERT_EQ(Render(true, Whole()), kErrNone);
        m_parm.m_stats.Clear();
        s_polls = 0;
        // Poll lets k polls go by and answers true at the next: k = 7 cancels at the eighth, so
        // s_polls ends at 8.
        s_pollsLeft = k;
        ASSERT_EQ(Pass(), kErrCancelled);
        EXPECT_EQ(s_polls, k + 1);
        // Between pixels the stored pixel is the one just tested; after a display, past the row.
        EXPECT_LE(m_parm.m_resume[3], kWidth);
        EXPECT_LT(m_parm.m_resume[4], kHeight);
        s_pollsLeft = -1;
        ASSERT_EQ(Pass(), kErrNone);
        EXPECT_EQ(Pixels(), whole);
        // The statistics were not cleared between the cancelled call and its continuation, so the
        // two parts together must reach the uninterrupted count.
        EXPECT_EQ(m_parm.m_stats.m_nAntiAliased, antiAliased);
        // Makes the next k start at the first pixel, whatever position this run left stored.
        m_parm.m_resume[3] = m_parm.m_resume[4] = 0;
    }
    EXPECT_GT(polls, 30);
}
