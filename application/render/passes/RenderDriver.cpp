/*
 * Renders a region coarse to fine, tracing few pixels where the picture is smooth. RenderDriver
 * walks the blocks and hands each to RefineBlock, which gets corner words from Corner and either
 * fills the block through InterpolateBlock or calls itself on the quadrants. The rendered mark in
 * each pixel word ties these together: a marked pixel is neither traced nor overwritten again,
 * also after an interruption. A stop request travels up as 1 to the walk, which stores its place
 * in the resume words. Anti-aliasing follows once the walk is complete.
 */
#include "application/render/passes/RenderDriver.h"

#include "application/math/3dColor.h"
#include "application/render/3dEnvParm.h"
#include "application/render/3dRasterParm.h"
#include "application/render/3dRaytraceParm.h"
#include "application/render/CountersHandIn.h"
#include "application/render/RenderWorker.h"
#include "application/render/passes/AntiAlias.h"
#include "application/render/passes/RenderDisplay.h"
#include "application/render/passes/RenderHooks.h"
#include "application/render/passes/RenderPass.h"
#include "application/render/passes/TraceSetup.h"
#include "application/render/threads/RenderPause.h"
#include "framework/foundation/Progress.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImNavigator.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

// Must stay a power of two, because RefineBlock halves it down to 1. Stored block offsets are
// multiples of it.
constexpr int32_t kBlock = 4;
// Corners that differ by more than this in a channel split their block.
constexpr int32_t kSplitThreshold = 20;
// Ticks of 1/60 s between abort polls between blocks and on entry to a refinement, and between
// displays.
constexpr uint32_t kWalkPollTicks = 2;
constexpr uint32_t kRefinePollTicks = 5;
constexpr uint32_t kDisplayTicks = 10;

constexpr const char kProgressStart[] = "20-";
constexpr const char kElapsedStart[] = "14-";

// The message of the progress object for the length of the call.
class CProgressTexts {
public:
    explicit CProgressTexts(CProgress* progress)
        : m_progress(progress)
    {
        if (m_progress != nullptr) {
            static_cast<void>(m_progress->SetMessage(kProgressStart));
            m_progress->SetUserData0(reinterpret_cast<intptr_t>(kElapsedStart));
        }
    }
    ~CProgressTexts()
    {
        // Only the user data is taken back; the message stays set.
        if (m_progress != nullptr)
            m_progress->SetUserData0(0);
    }
    CProgressTexts(const CProgressTexts&) = delete;
    CProgressTexts& operator=(const CProgressTexts&) = delete;

private:
    CProgress* m_progress;
};

uint32_t EnvFlags(const C3dRaytraceParm& parm)
{
    // Without an environment every optional step is off.
    return parm.m_pEnv != nullptr ? parm.m_pEnv->m_nFlags : 0;
}

bool Inside(const CiRect& region, int32_t x, int32_t y)
{
    // Right and bottom are exclusive, so a corner at x == region.right counts as outside.
    return x >= region.left && x < region.right && y >= region.top && y < region.bottom;
}

// The corner's word: its pixel's when it is rendered, else traced (and stored when inside the region).
uint32_t Corner(CImNavigator& nav, int32_t x, int32_t y, C3dRaytraceParm& parm, CRenderWorker& worker,
    const C3dVector& eye, const CiRect& region)
{
    const bool inside = Inside(region, x, y);
    // An outside corner gets no pixel pointer, since it may lie off the image. Nothing remembers
    // its word, so it is traced each time it is asked for.
    uint32_t* pixel = inside ? nav.AtAbs(uint32_t(x), uint32_t(y))->IV_() : nullptr;
    if (pixel != nullptr && (*pixel & kPixelRendered) != 0)
        return *pixel;
    const uint32_t flags = EnvFlags(parm);
    C3dColor colour;
    C3dObject* object = nullptr;
    RenderPixelSamples(colour, &object, parm, worker, parm.m_stats, eye, int32_t(nav.TotalX()),
        int32_t(nav.TotalY()), x, y, parm.SamplesPerPixel());
    if ((flags & C3dEnvParm::kRenderGamma) != 0)
        colour.ApplyRenderGamma();
    const uint32_t word = PixelWord(colour, false, x, y) | PixelObjectBits(parm, object);
    if (pixel != nullptr) {
        *pixel = word;
        // Scaled by 255 to match the byte values that InterpolateBlock accumulates.
        if ((flags & C3dEnvParm::kAccumulate) != 0)
            AccumulateSample(parm, x, y, C3dColor {colour.x * 255, colour.y * 255, colour.z * 255});
    }
    ++parm.m_stats.m_nPixels;
    return word;
}

// Whether the walk should stop: asked once the poll timer reached ticks; the timer restarts when not.
bool PollAbort(CTimer& poll, uint32_t ticks)
{
    // One timer serves both intervals, so a poll made in a refinement also puts off the next one
    // in the walk.
    if (poll.DeltaTicks() < ticks)
        return false;
    if (RenderAbortRequested())
        return true;
    poll.RememberTicks();
    return false;
}

// Resume words no walk of the region can have stored (from a damaged document) restart the render.
void RestartDamagedWalk(C3dRaytraceParm& parm, const CiRect& area)
{
    // Words 1 and 2 are offsets from the area's corner, while word 5 is an image row. The walk
    // steps past the edge before it stores, so a width of 10 can leave 12 in word 1; the bounds
    // therefore reach one block further.
    const int32_t width = area.right - area.left;
    const int32_t height = area.bottom - area.top;
    const int32_t* w = parm.m_resume;
    const bool sound = w[1] >= 0 && w[1] <= width + kBlock && w[1] % kBlock == 0 && w[2] >= 0
        && w[2] <= height + kBlock && w[2] % kBlock == 0 && w[3] >= 0 && w[3] <= width && w[4] >= 0
        && w[4] < height && w[5] >= 0 && w[5] <= area.bottom + kBlock;
    if (!sound)
        parm.MarkChanged();
}

} // namespace

void LerpPixel(uint32_t a, uint32_t b, int32_t t, uint32_t& out)
{
    if (t == 0) {
        out = a;
        return;
    }
    if (t >= 255) {
        out = b;
        return;
    }
    uint32_t mixed = out & 0xFF000000u;
    // Bytes are mixed one by one so that no channel borrows from the next. From 100 to 50 with t
    // 64 the step is -3200 >> 8 = -13, which gives 87.
    for (int32_t shift = 0; shift < 24; shift += 8) {
        const int32_t ca = int32_t((a >> shift) & 0xFF);
        const int32_t cb = int32_t((b >> shift) & 0xFF);
        // An arithmetic shift floors the negative steps too.
        const int32_t c = ca + (((cb - ca) * t) >> 8);
        mixed |= uint32_t(c & 0xFF) << shift;
    }
    out = mixed;
}

void InterpolateBlock(C3dRaytraceParm& parm, CImNavigator& nav, int32_t x, int32_t y, int32_t s, uint32_t c1,
    uint32_t c2, uint32_t c3, uint32_t c4, const CiRect& region)
{
    // The weights spread over the clipped size: three remaining columns get 0, 85 and 170, so the
    // right corners count as lying just past the last column.
    const int32_t columns = std::min(x + s, region.right) - x;
    const int32_t rows = std::min(y + s, region.bottom) - y;
    if (columns <= 0 || rows <= 0)
        return;
    const bool accumulate = (EnvFlags(parm) & C3dEnvParm::kAccumulate) != 0;
    // Each mix starts from the top-left corner, so every word takes its top byte.
    uint32_t top = c1;
    uint32_t bottom = c1;
    for (int32_t i = 0; i < columns; ++i) {
        const int32_t t = i * 256 / columns;
        LerpPixel(c1, c2, t, top);
        LerpPixel(c4, c3, t, bottom);
        // At t 0 bottom took the whole of c4, top byte included; starting v from top keeps that
        // byte out of the pixels.
        uint32_t v = top;
        for (int32_t j = 0; j < rows; ++j) {
            LerpPixel(top, bottom, j * 256 / rows, v);
            uint32_t* pixel = nav.AtAbs(uint32_t(x + i), uint32_t(y + j))->IV_();
            // Traced corners keep their exact colour and are not accumulated a second time.
            if ((*pixel & kPixelRendered) != 0)
                continue;
            *pixel = v;
            if (accumulate)
                AccumulateSample(parm, x + i, y + j,
                    C3dColor {float((v >> 16) & 0xFF), float((v >> 8) & 0xFF), float(v & 0xFF)});
        }
    }
}

int32_t RefineBlock(CImNavigator& nav, int32_t x, int32_t y, int32_t s, C3dRaytraceParm& parm,
    CRenderWorker& worker, const C3dVector& eye, const CiRect& region, CTimer& poll)
{
    // Polled before any tracing, so a stop leaves only finished, marked pixels, and the block can
    // simply be entered again.
    if (PollAbort(poll, kRefinePollTicks))
        return 1;
    const uint32_t c1 = Corner(nav, x, y, parm, worker, eye, region);
    // A block of size 1 is its own top-left corner, which ends the recursion.
    if (s == 1)
        return 0;
    const uint32_t c2 = Corner(nav, x + s, y, parm, worker, eye, region);
    const uint32_t c3 = Corner(nav, x + s, y + s, parm, worker, eye, region);
    const uint32_t c4 = Corner(nav, x, y + s, parm, worker, eye, region);
    if (!C3dRaytraceParm::NeedsSupersampling(c1, c2, c3, c4, kSplitThreshold)) {
        InterpolateBlock(parm, nav, x, y, s, c1, c2, c3, c4, region);
        return 0;
    }
    // Quadrants that start past the region's edge are not refined.
    const int32_t h = s / 2;
    // These tests also keep every block's top-left corner inside the region, so its word is
    // stored. With a region 5 wide, the block at 4 has its right half at 6 and skips it.
    const bool right = x + h < region.right;
    const bool below = y + h < region.bottom;
    // The quadrants ask again for the corners traced above and get the stored words back, except
    // for those outside the region.
    if (RefineBlock(nav, x, y, h, parm, worker, eye, region, poll) != 0)
        return 1;
    if (right) {
        if (RefineBlock(nav, x + h, y, h, parm, worker, eye, region, poll) != 0)
            return 1;
        if (below && RefineBlock(nav, x + h, y + h, h, parm, worker, eye, region, poll) != 0)
            return 1;
    }
    if (below && RefineBlock(nav, x, y + h, h, parm, worker, eye, region, poll) != 0)
        return 1;
    return 0;
}

int32_t RenderDriver(bool, C3dRaytraceParm& parm, const CiRect& region, const CiRect& source,
    const CiRect& destination, CProgress* progress)
{
    C3dRasterParm* raster = parm.m_pRaster;
    CImage* image = raster != nullptr ? raster->m_pImage : nullptr;
    CImNavigator nav(image, {.changed = true});
    if (parm.m_nRenderState == C3dRaytraceParm::kStateFinished)
        return C3dRaytraceParm::kAlreadyFinished;
    if (raster == nullptr || !nav.IsValid())
        return kErrMemory;
    // The arguments run top, left, bottom, right. Later pixel access relies on this clipping.
    const CiRect area(std::max(region.top, 0), std::max(region.left, 0),
        std::min(region.bottom, int32_t(nav.TotalY())), std::min(region.right, int32_t(nav.TotalX())));
    // Also keeps total, the divisor of the percentage, above zero.
    if (area.top >= area.bottom || area.left >= area.right)
        return kErrParam;
    // Needs the clipped area, because the offsets are measured against it.
    RestartDamagedWalk(parm, area);
    const CProgressTexts texts(progress);
    RenderPercent = 0;
    const CTraceSetup setup(parm);
    if (setup.Result() != kErrNone)
        return setup.Result();
    const C3dVector& eye = setup.Eye();
    std::unique_ptr<CRenderWorker> worker(new (std::nothrow) CRenderWorker(0));
    if (!worker || !setup.Prepare(*worker))
        return kErrMemory;
    const CCountersHandIn counted(worker->m_counters, parm.m_counters);
    const CRenderDisplay display(*raster, source, destination, true);
    CTimer displayTimer;
    CTimer poll;
    displayTimer.RememberTicks();
    poll.RememberTicks();
    const int64_t total = int64_t(area.right - area.left) * (area.bottom - area.top);
    const CRenderRunningMark running;
    // Told only after the last error return above. Every exit from here on must call
    // RenderNotifyEnd, or the next render's start would not be told.
    RenderNotifyStart();

    int32_t* resume = parm.m_resume;
    // Only a walk at its very beginning clears the marks; a resumed one needs them to recognise
    // its finished pixels.
    if (resume[1] == 0 && resume[2] == 0)
        raster->ClearAlphaBits(area, 0xFF);
    int32_t shown = resume[5];
    int32_t x = area.left + resume[1];
    int32_t y = area.top + resume[2];
    // Captures by reference, so it stores the position at the moment of the stop: the same block
    // when RefineBlock was stopped, the next one when the poll after it was.
    const auto interrupted = [&]() {
        resume[1] = x - area.left;
        resume[2] = y - area.top;
        resume[5] = shown;
        RenderNotifyEnd();
        return kErrCancelled;
    };
    int32_t lastPercent = 0;
    while (y < area.bottom) {
        while (x < area.right) {
            if (RefineBlock(nav, x, y, kBlock, parm, *worker, eye, area, poll) != 0)
                return interrupted();
            x += kBlock;
            RenderPausePoint();
            if (PollAbort(poll, kWalkPollTicks))
                return interrupted();
        }
        x = area.left;
        y += kBlock;
        if (PollAbort(poll, kWalkPollTicks))
            return interrupted();
        // The last band is shown whatever the timer says.
        if (y >= area.bottom || displayTimer.DeltaTicks() >= kDisplayTicks) {
            display.Show(CiRect(shown, 0, std::min(y, area.bottom), area.right));
            shown = y;
            displayTimer.RememberTicks();
            // The product is 64-bit so that large images do not overflow it. In a region 10 rows
            // high the first band gives 40, and the clipped last one 100.
            RenderPercent = int32_t(
                int64_t(area.right - area.left) * (std::min(y, area.bottom) - area.top) * 100 / total);
            if (RenderPercent != lastPercent) {
                lastPercent = RenderPercent;
                RenderNotifyProgress(false);
            }
        }
    }
    // Leaves word 2 at or past the bottom, so a call after an interrupted anti-aliasing pass skips
    // both the clearing and the walk and goes on with that pass.
    resume[1] = 0;
    resume[2] = y - area.top;
    resume[5] = shown;

    const uint32_t flags = EnvFlags(parm);
    if ((flags & C3dEnvParm::kAntiAlias) != 0) {
        const int32_t result = AntiAliasPass(parm, *worker, nav, eye, area, source, destination, progress,
            {.display = true, .gamma = (flags & C3dEnvParm::kRenderGamma) != 0});
        // Returns before MarkFinished, so the render stays open for another call.
        if (result != 0) {
            RenderNotifyEnd();
            return result;
        }
    }
    parm.MarkFinished();
    RenderNotifyEnd();
    return 0;
}
