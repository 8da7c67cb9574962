/*
 * Renders a region by walking its pixels in passes, keeping the marks of finished pixels in the
 * image words themselves, so that a call can stop at almost any pixel and a later one can go on.
 * RenderImagePass gathers the working state in one SPassState and hands it to RunPasses, which
 * traces pixels through RenderPixel, spreads coarse colours with FillBlock and lets ShowBand
 * display bands and sense a stop. TracePixel and the functions under it turn camera samples into
 * one pixel word and touch no SPassState. Set-up must succeed before the start notification goes
 * out, and every exit after that sends the end notification exactly once.
 */
#include "application/render/passes/RenderPass.h"

#include "application/math/GammaDitherTable.h"
#include "application/render/3dEnv.h"
#include "application/render/3dEnvParm.h"
#include "application/render/3dRasterParm.h"
#include "application/render/3dRay.h"
#include "application/render/3dRaytraceParm.h"
#include "application/render/3dViewgrid.h"
#include "application/render/CountersHandIn.h"
#include "application/render/RenderStats.h"
#include "application/render/RenderWorker.h"
#include "application/render/passes/AntiAlias.h"
#include "application/render/passes/RenderCall.h"
#include "application/render/passes/RenderDisplay.h"
#include "application/render/passes/RenderHooks.h"
#include "application/render/threads/RenderImageThreaded.h"
#include "application/render/threads/RenderPause.h"
#include "application/scene/elements/3dBaseSpoolTable.h"
#include "application/scene/objects/3dObject.h"
#include "framework/foundation/PollTimer.h"
#include "framework/foundation/Progress.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Ticks between two abort polls inside a row; a poll comes after a pixel is stored and its block
// filled.
constexpr uint32_t kPollTicks = 30;
// A band is shown when more than this many ticks have passed since the last display; the last two
// bands of a pass ignore the limit.
constexpr uint32_t kDisplayTicks = 20;

float Clamp01(float v)
{
    // NaN fails the first comparison and becomes 0, so later conversions to integer stay defined.
    return v > 0 ? (v < 1 ? v : 1) : 0;
}

// The block sizes a stored render state may name, and the masks of the passes before them.
bool IsRenderState(int32_t s)
{
    // 0 is what RenderImagePass stores once the pixel passes are done but anti-aliasing may still
    // be outstanding.
    return s == C3dRaytraceParm::kStateFinished || s == 0 || s == 1 || s == 2 || s == 4 || s == 8 || s == 16;
}

bool IsPassMask(int32_t m)
{
    // Each non-zero mask is the block size of the pass before, minus one: 2, 4, 8 and 16 give 1,
    // 3, 7 and 15.
    return m == 0 || m == 1 || m == 3 || m == 7 || m == 15;
}

// The remaining time as a progress text: prefix and the time in the elapsed form.
void FormatSeconds(char* text, size_t size, const char* prefix, int64_t seconds)
{
    CRenderStats t;
    // The clamp comes before the narrowing, which would otherwise turn a negative time into a huge
    // one.
    t.SetElapsed(uint32_t(std::clamp<int64_t>(seconds, 0, std::numeric_limits<uint32_t>::max())));
    std::snprintf(text, size, "%s", prefix);
    t.FormatElapsed(text, size);
}

// What one call of RenderImagePass works with.
struct SPassState {
    // Holds references only, so everything passed in must outlive the state.
    SPassState(C3dRaytraceParm& p, CRenderWorker& w, CImNavigator& n, CRenderDisplay& d, const CiRect& r)
        : parm(p)
        , worker(w)
        , nav(n)
        , display(d)
        , region(r)
    {
    }

    C3dRaytraceParm& parm;
    CRenderWorker& worker;
    CImNavigator& nav;
    CRenderDisplay& display;
    const CiRect& region;
    C3dVector eye;
    // Size of the whole image, not of the region: view positions are computed relative to the full
    // picture.
    int32_t width = 0;
    int32_t height = 0;
    uint32_t flags = 0;
    bool progressive = false;
    bool inlineAntiAlias = false;
    CProgress* progress = nullptr;
    uint32_t total = 0; // T: the region's area
    uint32_t unrendered = 0; // N: unrendered pixels at the start of the call
    CTimer displayTimer;
    CPollTimer pollTimer;
    CTimer passTimer;
};

uint32_t& Word(const CImNavigator& nav, int32_t x, int32_t y)
{
    // Coordinates are those of the whole image and are not checked here; callers clip first. The
    // reference aliases the image, so a write takes effect at once.
    return *reinterpret_cast<uint32_t*>(nav.AtAbs(uint32_t(x), uint32_t(y)));
}

// The whole image as a rectangle.
CiRect ImageRect(const CImNavigator& nav)
{
    // CiRect takes top, left, bottom, right.
    return CiRect(0, 0, int32_t(nav.TotalRows()), int32_t(nav.TotalX()));
}

// Traces (x, y) when it is unrendered and stores its word.
void RenderPixel(SPassState& s, int32_t x, int32_t y)
{
    uint32_t& word = Word(s.nav, x, y);
    // The mark makes repeated visits harmless, which overlapping passes and resumed calls rely on.
    if ((word & kPixelRendered) != 0)
        return;
    C3dObject* object = nullptr;
    const uint32_t traced
        = TracePixel(s.parm, s.worker, s.parm.m_stats, s.eye, s.width, s.height, x, y, object);
    // TracePixel leaves bits 24-30 clear, so the id can simply be or-ed in.
    word = traced | PixelObjectBits(s.parm, object);
}

// Inline anti-aliasing at (x, y) of the full pass: the pixels whose right, lower and lower-right
// neighbours are final now.
void InlineAntiAlias(SPassState& s, int32_t x, int32_t y)
{
    const bool dithered = (s.flags & C3dEnvParm::kDithered) != 0;
    const bool gamma = (s.flags & C3dEnvParm::kRenderGamma) != 0;
    const auto test = [&](int32_t cx, int32_t cy) {
        // The row goes before the column in this call.
        AntiAliasPixel(s.parm, s.worker, s.parm.m_stats, s.nav, s.nav, s.eye, cy, cx, dithered, gamma);
    };
    // Testing lags one row and one column behind tracing, so pixels on the lower and right edges
    // need calls of their own. In a region 3 wide and 2 high, visiting (1, 1) tests (0, 0) and (0,
    // 1), and visiting (2, 1) tests the other four; each pixel is tested once.
    const bool lastRow = y == s.region.bottom - 1;
    const bool lastColumn = x == s.region.right - 1;
    if (x > s.region.left && y > s.region.top)
        test(x - 1, y - 1);
    if (lastRow && x > s.region.left)
        test(x - 1, y);
    if (lastColumn && y > s.region.top)
        test(x, y - 1);
    if (lastRow && lastColumn)
        test(x, y);
}

// The display after the band of rows y .. y + size - 1 of a pass that began at passTop. True when
// the user asked to stop.
bool ShowBand(SPassState& s, int32_t y, int32_t size, int32_t passTop)
{
    const CiRect& r = s.region;
    // With bottom 100 and size 16 from row 0, the bands at 80 and 96 qualify, since 80 + 32
    // reaches 100 and 64 + 32 does not. The 64-bit sum cannot overflow.
    const bool lastTwo = int64_t(y) + 2 * int64_t(size) >= r.bottom;
    if (!lastTwo && s.displayTimer.DeltaTicks() <= kDisplayTicks)
        return false;
    const bool reachedBottom = int64_t(y) + size >= r.bottom;
    const int32_t markerRow = y + size - 1;
    const CiRect marker(markerRow, r.left, markerRow + 1, r.right);
    // The inverted row marks how far the pass has come. Inverting flips the rendered marks too, so
    // no pixel may be traced until the second call restores the row.
    if (!reachedBottom)
        InvertRect(s.nav, marker);
    s.display.Show(CiRect(passTop, r.left, std::min(y + size, r.bottom), r.right));
    if (!reachedBottom)
        InvertRect(s.nav, marker);
    const bool stop = RenderAbortRequested();

    const uint32_t traced = s.parm.m_stats.m_nPixels;
    // Pixels finished by earlier calls count as well: of 1000 pixels with 400 unrendered at the
    // start, 100 traced now give 700 done, or 70 percent.
    const double done = double(s.total - s.unrendered) + traced;
    const int32_t percent = s.total == 0 ? 100 : int32_t(std::clamp(done / s.total * 100.0, 0.0, 100.0));
    // Notifies on a change of the whole percentage only, not for each band shown.
    if (percent != RenderPercent) {
        RenderPercent = percent;
        RenderNotifyProgress(false);
    }
    if (s.progress != nullptr) {
        if (!lastTwo)
            SetProgressTexts(s.progress, "", nullptr);
        else if (traced != 0) {
            const uint32_t elapsed = s.progress->ElapsedSeconds();
            const int64_t remaining
                = RemainingRenderSeconds(s.passTimer.DeltaSeconds(), s.unrendered, traced);
            if (remaining > 0) {
                char message[64];
                char detail[64];
                message[0] = '\0';
                if (size > 1)
                    FormatSeconds(message, sizeof message, "20", remaining);
                FormatSeconds(detail, sizeof detail, "14", elapsed);
                SetProgressTexts(s.progress, message, detail);
            }
        }
    }
    // Remembered only after a real display, so skipped bands add up towards the next one.
    s.displayTimer.RememberTicks();
    return stop;
}

// The stored state of an interrupted pass.
int32_t Interrupt(SPassState& s, int32_t size, int32_t mask, int32_t column, int32_t row)
{
    // Column and row are offsets from the region's corner, not image coordinates. The end
    // notification is sent here, so a caller receiving this code must not send another.
    s.parm.m_nRenderState = size;
    s.parm.m_resume[0] = mask;
    s.parm.m_resume[1] = column;
    s.parm.m_resume[2] = row;
    RenderNotifyEnd();
    return kErrCancelled;
}

// The pixel passes from block size size on. 0 when they are done, 24 when interrupted.
int32_t RunPasses(SPassState& s, int32_t size, int32_t mask, int32_t c0, int32_t r0)
{
    const CiRect& r = s.region;
    const int32_t width = r.Width();
    bool firstPass = true;
    // Size 1 is run twice, half pass then full pass, and the stored state does not tell them
    // apart. A call resumed at size 1 therefore repeats the half pass from the stored row; the
    // full pass then starts at the top and picks up whatever is left.
    bool halfPass = true;
    while (size > 0) {
        const bool full = size == 1 && !halfPass;
        const bool inlineTest = s.inlineAntiAlias && full;
        // The skip only saves visits: rendered pixels are never traced again. With the inline test
        // every pixel is visited, so that every pixel is tested.
        const bool skip = !firstPass && mask != 0 && !inlineTest;
        const int32_t passTop = r.top + (firstPass ? r0 : 0);
        s.passTimer.RememberSeconds();
        for (int32_t y = passTop; y < r.bottom; y += size) {
            const bool firstRow = y == passTop;
            // The stored column applies to the first row of the first pass only; later rows start
            // at the left edge.
            int32_t x = r.left + (firstRow && firstPass ? c0 : 0);
            int32_t step = size;
            // Checkerboard: columns 0, 2, 4 on even rows and 1, 3, 5 on odd ones, counted from the
            // pass's first row.
            if (size == 1 && halfPass) {
                step = 2;
                if (((y - passTop) & 1) != 0)
                    ++x;
            }
            const bool skipRow = skip && ((y - r.top) & mask) == 0;
            for (; x < r.right; x += step) {
                if (skipRow && ((x - r.left) & mask) == 0)
                    continue;
                RenderPixel(s, x, y);
                if (size > 1) {
                    // Read back from the image because RenderPixel may have found the pixel
                    // already rendered. The fill carries no rendered mark, so finer passes still
                    // trace the rest of the block.
                    const uint32_t word = Word(s.nav, x, y);
                    FillBlock(
                        s.nav, CiRect(y, x, std::min(y + size, r.bottom), std::min(x + size, r.right)), word);
                }
                if (s.pollTimer.Over(kPollTicks)) {
                    // The pixel at x is already stored, so the resumed call merely passes over it.
                    // Its inline test has not run yet; the next full pass makes up for that by
                    // visiting every pixel again.
                    if (RenderAbortRequested())
                        return Interrupt(s, size, mask, x - r.left, y - r.top);
                    s.pollTimer.Restart();
                }
                if (inlineTest)
                    InlineAntiAlias(s, x, y);
                RenderPausePoint();
            }
            // Storing the width as the column makes the resumed first row empty, so work goes on
            // with the next band.
            if (s.progressive && ShowBand(s, y, size, passTop))
                return Interrupt(s, size, mask, width, y - r.top);
        }
        // The mask must be taken before halving: 16 becomes mask 15 and size 8, 2 becomes mask 1
        // and size 1.
        if (size >= 2) {
            mask = size - 1;
            size /= 2;
        } else if (halfPass) {
            halfPass = false;
        } else {
            size = 0;
        }
        firstPass = false;
    }
    return kErrNone;
}

} // namespace

int32_t RenderPass(bool progressive, C3dRaytraceParm& parm, const CiRect& region, const CiRect& source,
    const CiRect& destination, CProgress* progress)
{
    if (C3dEnv::ProcessorCount() > 1)
        return RenderImageThreaded(progressive, parm, region, source, destination, progress);
    // A named local, so that it lasts until the render below has returned.
    const CRenderRunningMark running;
    return RenderImagePass(progressive, parm, region, source, destination, progress);
}

bool RestartDamagedRenderState(C3dRaytraceParm& parm, const CiRect& region)
{
    const int32_t width = std::max(region.Width(), 0);
    const int32_t lastRow = std::max(region.Height() - 1, 0);
    const int32_t* w = parm.m_resume;
    // A column equal to the width is valid, because a stop after a whole band stores it; a row
    // must lie inside. For 640 by 480, column 640 passes and row 480 does not.
    const bool sound = IsRenderState(parm.m_nRenderState) && IsPassMask(w[0]) && w[1] >= 0 && w[1] <= width
        && w[2] >= 0 && w[2] <= lastRow && w[3] >= 0 && w[3] <= width && w[4] >= 0 && w[4] <= lastRow;
    if (sound)
        return false;
    parm.MarkChanged();
    return true;
}

int32_t RenderImagePass(bool progressive, C3dRaytraceParm& parm, const CiRect& region, const CiRect& source,
    const CiRect& destination, CProgress* progress)
{
    CRenderCall call(parm, region, progress);
    if (call.Result() != 0)
        return call.Result();
    C3dRasterParm* raster = parm.m_pRaster;
    const CiRect& clipped = call.Area();
    CImNavigator& nav = call.Nav();
    CRenderWorker worker;
    // Declared after the worker and so destroyed before it, while the worker's counters still
    // exist.
    const CCountersHandIn counted(worker.m_counters, parm.m_counters);

    CRenderDisplay display(*raster, source, destination, progressive);
    SPassState s(parm, worker, nav, display, clipped);
    s.eye = call.Eye();
    s.width = int32_t(nav.TotalX());
    s.height = int32_t(nav.TotalRows());
    s.flags = parm.m_pEnv != nullptr ? parm.m_pEnv->m_nFlags : 0;
    s.progressive = progressive;
    s.progress = progress;
    s.displayTimer.RememberTicks();
    s.pollTimer.Restart();
    s.passTimer.RememberSeconds();
    s.total = uint32_t(clipped.Width()) * uint32_t(clipped.Height());
    const int32_t unmarked = raster->CountUnmarkedPixels(clipped);
    // A negative count means none is available, and the whole area is then taken as unrendered.
    s.unrendered = unmarked < 0 ? s.total : uint32_t(unmarked);

    // Comes before the start notification, so this failure needs no matching end.
    if (!call.Setup().Prepare(worker))
        return kErrMemory;
    RenderNotifyStart();

    const bool antiAlias = (s.flags & C3dEnvParm::kAntiAlias) != 0;
    int32_t size = 1;
    if (progressive) {
        size = parm.m_nRenderState;
        // Inline testing needs a call that begins with single pixels. Coarser starts, and state 0,
        // leave the tests to the separate pass below.
        s.inlineAntiAlias = size == 1 && antiAlias;
    } else {
        s.inlineAntiAlias = antiAlias;
    }
    if (const int32_t code = RunPasses(s, size, parm.m_resume[0], parm.m_resume[1], parm.m_resume[2]);
        code != kErrNone)
        return code;
    // Cleared before anti-aliasing, so that a progressive call following an interruption there
    // finds size 0, runs no pixel pass and goes straight to the tests.
    parm.m_nRenderState = 0;
    parm.m_resume[0] = parm.m_resume[1] = parm.m_resume[2] = 0;

    if (!s.inlineAntiAlias && antiAlias) {
        const int32_t code
            = AntiAliasPass(parm, worker, nav, call.Eye(), clipped, source, destination, progress,
                {.display = progressive,
                    .dithered = (s.flags & C3dEnvParm::kDithered) != 0,
                    .gamma = (s.flags & C3dEnvParm::kRenderGamma) != 0});
        if (code != kErrNone) {
            RenderNotifyEnd();
            return code;
        }
    }
    parm.MarkFinished();
    RenderNotifyEnd();
    return kErrNone;
}

SCameraSample TraceCameraSample(C3dRaytraceParm& parm, CRenderWorker& worker, CRenderStats& stats,
    const C3dVector& eye, double u, double v, int32_t sample)
{
    SCameraSample out;
    // The view grid must exist; RenderPixelSamples checks it before calling.
    const C3dViewgrid& view = *parm.m_pViewgrid;
    C3dVector origin = eye;
    C3dVector direction;
    view.PixelRay(u, v, origin, direction);
    // Nothing nearer than the image plane is seen.
    const double near = view.IsPanoramic() ? 0.0 : std::sqrt(direction.SquaredLength());
    direction.Normalize();
    uint32_t budget = 0;
    C3dRay ray(worker, origin, direction, {1, 1, 1}, {1, 1, 1}, near, std::numeric_limits<double>::infinity(),
        sample);
    ray.m_pStats = &stats;
    ray.m_pParm = &parm;
    ray.m_pShadowNode = &worker.m_shadowCache;
    ray.m_pRayBudget = &budget;
    const uint32_t flags = parm.m_pEnv != nullptr ? parm.m_pEnv->m_nFlags : 0;
    if ((flags & C3dEnvParm::kDepthOfField) != 0 && sample >= 0)
        ray.ApplyLens();
    // Compared after ApplyLens, which can move the origin away from the eye.
    ray.m_bFromEye = ray.m_origin == eye ? 1 : 0;
    ray.FindHits();
    ray.Trace(0, nullptr);
    // Clamping each sample before averaging limits the pull of a bright one: 3.0 and 0.0 average
    // to 0.5, not 1.5.
    out.colour = {Clamp01(ray.m_color.x * ray.m_weight.x), Clamp01(ray.m_color.y * ray.m_weight.y),
        Clamp01(ray.m_color.z * ray.m_weight.z)};
    out.object = ray.m_pHitObject;
    out.member = ray.m_pHitMember;
    return out;
}

uint32_t RenderPixelSamples(C3dColor& colour, C3dObject** object, C3dRaytraceParm& parm,
    CRenderWorker& worker, CRenderStats& stats, const C3dVector& eye, int32_t width, int32_t height,
    int32_t column, int32_t row, uint32_t samples)
{
    // Outputs are reset first, so the early return leaves black and no object.
    colour = {};
    if (object != nullptr)
        *object = nullptr;
    if (parm.m_pViewgrid == nullptr || width <= 0 || height <= 0)
        return 0;
    // Once per pixel, before the loop, so that successive samples draw on from one stream instead
    // of repeating it.
    worker.BeginPixel(parm, column, row, uint32_t(EPixelSampleKind::kPixel));
    C3dColor sum;
    for (uint32_t i = 0; i < samples; ++i) {
        double dx = 0;
        double dy = 0;
        int32_t index = -1;
        parm.SampleOffset(worker, dx, dy, index, int32_t(i));
        // At width 640, column 320 without offset gives u = 0. Rows count downwards while v points
        // up, so row 0 gives v = 0.5.
        const double u = (column + dx) / width - 0.5;
        const double v = -((row + dy) / height - 0.5);
        const SCameraSample sample = TraceCameraSample(parm, worker, stats, eye, u, v, index);
        sum = AddFloat3(sum, sample.colour);
        if (i == 0 && object != nullptr && sample.object != nullptr) {
            C3dObject* seen = sample.member != nullptr ? sample.member : sample.object;
            C3dObject* group = nullptr;
            if (seen->IsSelected())
                *object = seen;
            else if (seen->FindSelectedGroup(group))
                *object = group;
        }
    }
    // Zero samples leave the colour black and avoid the division.
    if (samples != 0)
        colour = MulFloat3Scalar(sum, float(1.0 / samples));
    return samples;
}

uint32_t PixelWord(const C3dColor& colour, bool dithered, int32_t column, int32_t row)
{
    uint32_t word = 0;
    if (dithered) {
        colour.ToImVector64(word, column, row);
    } else {
        // Truncates: (1, 0.5, 0) gives 255, 127 and 0, so the finished word is 0x80ff7f00.
        const auto channel = [](float c) { return uint32_t(int32_t(c * 255.0f)) & 0xffu; };
        word = channel(colour.x) << 16 | channel(colour.y) << 8 | channel(colour.z);
    }
    return (word & kPixelColorMask) | kPixelRendered;
}

uint32_t TracePixel(C3dRaytraceParm& parm, CRenderWorker& worker, CRenderStats& stats, const C3dVector& eye,
    int32_t width, int32_t height, int32_t column, int32_t row, C3dObject*& object)
{
    const uint32_t flags = parm.m_pEnv != nullptr ? parm.m_pEnv->m_nFlags : 0;
    C3dColor colour;
    object = nullptr;
    RenderPixelSamples(
        colour, &object, parm, worker, stats, eye, width, height, column, row, parm.SamplesPerPixel());
    constexpr uint32_t kByTable = C3dEnvParm::kRenderGamma | C3dEnvParm::kDithered;
    // The shortcut is barred when accumulating, because the grid needs the gamma-corrected float
    // colour and not just its bytes.
    if ((flags & (kByTable | C3dEnvParm::kAccumulate)) == kByTable) {
        // Only the bytes are kept: the table's, equal to the gamma's and the dither's own.
        uint32_t word = 0;
        CGammaDitherTable::Shared().ToImVector64(colour, word, column, row);
        ++stats.m_nPixels;
        return (word & kPixelColorMask) | kPixelRendered;
    }
    if ((flags & C3dEnvParm::kRenderGamma) != 0)
        colour.ApplyRenderGamma();
    const uint32_t word = PixelWord(colour, (flags & C3dEnvParm::kDithered) != 0, column, row);
    if ((flags & C3dEnvParm::kAccumulate) != 0)
        AccumulateSample(parm, column, row, MulFloat3Scalar(colour, 255.0f));
    ++stats.m_nPixels;
    return word;
}

uint32_t PixelObjectBits(C3dRaytraceParm& parm, C3dObject* object)
{
    bool lasting = false;
    return PixelObjectBits(parm, object, lasting);
}

uint32_t PixelObjectBits(C3dRaytraceParm& parm, C3dObject* object, bool& lasting)
{
    lasting = true;
    int32_t id = 0;
    // A null object yields no bits but counts as lasting; only running out of memory clears that
    // flag.
    const int32_t code = object != nullptr ? parm.ObjectId(object, id) : kErrParam;
    if (code == kErrMemory)
        lasting = false;
    // An id must fit the six id bits; a larger one would spill into the tested and rendered marks.
    if (code != kErrNone || id < 1 || id > C3dRaytraceParm::kMaxObjectIds)
        return 0;
    return uint32_t(id) << kPixelIdShift;
}

void AccumulateSample(C3dRaytraceParm& parm, int32_t column, int32_t row, const C3dColor& colour)
{
    CSgNavigatorT<C3dColor>* grid = parm.m_pAccumNav;
    // Negative positions are rejected before the unsigned casts, and a part count of 0 before the
    // division.
    if (grid == nullptr || !grid->IsValid() || column < 0 || row < 0 || uint32_t(column) >= grid->TotalX()
        || uint32_t(row) >= grid->TotalRows() || parm.m_nPartCount <= 0)
        return;
    const C3dColor weighted = MulFloat3Scalar(colour, float(1.0 / parm.m_nPartCount));
    C3dColor& cell = *grid->AtAbs(uint32_t(column), uint32_t(row));
    // Part 0 overwrites what an earlier render left in the cell, so it has to come before the
    // other parts. With four parts, a steady 255 adds 63.75 each time.
    cell = parm.m_nPartIndex == 0 ? weighted : AddFloat3(cell, weighted);
}

void FillBlock(CImNavigator& nav, const CiRect& rect, uint32_t value)
{
    const CiRect r = CiRect::Intersection(rect, ImageRect(nav));
    if (r.Empty())
        return;
    // The object id bits stay in the fill; only the two marks are removed.
    const uint32_t fill = value & ~(kPixelRendered | kPixelTested);
    for (int32_t y = r.top; y < r.bottom; ++y) {
        uint32_t* p = &Word(nav, r.left, y);
        for (int32_t x = 0; x < r.Width(); ++x)
            if ((p[x] & kPixelRendered) == 0)
                p[x] = fill;
    }
}

void InvertRect(CImNavigator& nav, const CiRect& rect)
{
    const CiRect r = CiRect::Intersection(rect, ImageRect(nav));
    if (r.Empty())
        return;
    for (int32_t y = r.top; y < r.bottom; ++y) {
        uint32_t* p = &Word(nav, r.left, y);
        for (int32_t x = 0; x < r.Width(); ++x)
            p[x] = ~p[x];
    }
}

int64_t RemainingRenderSeconds(uint32_t passSeconds, uint32_t unrendered, uint32_t traced)
{
    if (traced == 0)
        return 0;
    // The product of two 32-bit counts fits 64 unsigned bits; the quotient is capped to the signed range.
    const uint64_t projected = uint64_t(passSeconds) * unrendered / traced;
    const uint64_t cap = uint64_t(std::numeric_limits<int64_t>::max());
    return int64_t(std::min(projected, cap)) - int64_t(passSeconds);
}
