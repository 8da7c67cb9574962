/*
 * Ray-traces a preview image in pieces, keeping its position in members so that a later call can
 * go on from there. Prepare readies the scene once the set-up is attached and the view grid
 * filled, and Restart rewinds the position. RenderPass and RenderSlice both run Render_, which
 * picks adaptive blocks or progressively finer passes and, in a full pass, adds the anti-aliasing
 * stage. All stages get their colours from TraceSample_ and keep their marks in the top byte of
 * the pixel words. A cancelled stage leaves its row and column behind, while a finished render
 * rewinds itself.
 */
#include "application/views/3dRaytracePreview.h"

#include "application/render/3dRasterParm.h"
#include "application/render/3dRay.h"
#include "application/render/3dRaytraceParm.h"
#include "application/render/passes/RenderDriver.h"
#include "application/render/passes/RenderPass.h"
#include "application/scene/elements/3dBaseSpoolTable.h"
#include "application/scene/objects/3dGroup.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "framework/windowing/canvas/Canvas.h"
#include "platform/WindowSystem.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

// A press on a window frame, and the frame's boxes whose presses do not stop a render.
constexpr uint32_t kWmNcLButtonDown = 0x00A1;
constexpr uint32_t kHitMinButton = 8;
constexpr uint32_t kHitMaxButton = 9;

// Sub-pixel offsets of the seven samples added to a pixel's own colour.
constexpr double kAaOffsets[7][2]
    = {{0.5, 0}, {0.25, 0.25}, {0.75, 0.25}, {0, 0.5}, {0.5, 0.5}, {0.25, 0.75}, {0.75, 0.75}};

uint32_t& PixelAt(CImNavigator& nav, int32_t x, int32_t y)
{
    return *nav.AtAbs(uint32_t(x), uint32_t(y))->IV_();
}

float Clamp01f(float v)
{
    return v < 0 ? 0.0f : (v > 1 ? 1.0f : v);
}

// Expects channels already clamped to 0..1 and truncates them: 0.5 becomes 127 and 1.0 becomes
// 255. The top byte stays zero, free for the marks.
uint32_t Pack(const C3dColor& c)
{
    const auto channel = [](float v) { return uint32_t(int32_t(double(v) * 255.0)) & 0xFFu; };
    return channel(c.x) << 16 | channel(c.y) << 8 | channel(c.z);
}

} // namespace

C3dRaytracePreview::C3dRaytracePreview()
{
    m_viewgrid.m_planeFrame.Clear();
}

void C3dRaytracePreview::SetRaytraceParm(C3dRaytraceParm* parm)
{
    m_pParm = parm;
    if (parm != nullptr) {
        // The set-up now points at members of this preview, which must therefore outlive the
        // set-up's use of them.
        parm->m_pEnv = &m_env;
        parm->m_pViewgrid = &m_viewgrid;
    }
}

int32_t C3dRaytracePreview::Prepare(const C2iVector& size)
{
    if (m_pParm == nullptr)
        return kErrMemory;
    C3dRaytraceParm& parm = *m_pParm;
    parm.ComputeScreenPlane(m_planeCorner, m_eye);
    parm.NoObjectAccepts(m_eye);
    // Size of one pixel on the image plane: a scale of 2 over 200 pixels gives 0.01. An empty size
    // gives 0 instead of a division by zero.
    m_ePixelWidth = size.x > 0 ? m_viewgrid.m_fScaleX / double(size.x) : 0.0;
    m_ePixelHeight = size.y > 0 ? m_viewgrid.m_fScaleY / double(size.y) : 0.0;
    const uint32_t lights = parm.m_pLights != nullptr ? parm.m_pLights->Count() : 0;
    if (!m_worker.m_shadowCache.Reset(0, lights))
        return kErrMemory;
    if (parm.m_pObjects != nullptr) {
        // The matrices are refreshed before the scene bounds and the accelerator are worked out
        // from the objects below.
        static_cast<void>(parm.m_pObjects->UpdateInverseMatrices());
        if (!MarkBooleanGroups(*parm.m_pObjects))
            return kErrMemory;
    }
    // The bounds come first, and the accelerator is not rebuilt when they fail.
    if (!parm.UpdateSceneBounds(true) || !parm.RebuildAccelerator())
        return kErrMemory;
    // The shading reads the prepared lights, the worker the eye's media and its ray caches.
    if (!parm.PrepareLights() || !m_worker.Prepare(parm, std::max(lights, uint32_t(parm.m_lights.size()))))
        return kErrMemory;
    return kErrNone;
}

bool C3dRaytracePreview::ResetShadowCache()
{
    uint32_t lights = 0;
    if (m_pParm != nullptr && m_pParm->m_pLights != nullptr)
        lights = std::max(m_pParm->m_pLights->Count(), uint32_t(m_pParm->m_lights.size()));
    return m_worker.m_shadowCache.Reset(0, lights);
}

void C3dRaytracePreview::Restart(int32_t pending)
{
    m_fPending = pending;
    // A step other than 0 tells Render_ that the base picture is still to be made; 0 means that
    // only anti-aliasing can remain.
    m_nStep = uint32_t(m_nStartStep);
    m_nSkipMask = 0;
    m_nShownRow = 0;
    m_nAaShownRow = 0;
    m_nRow = 0;
    m_nColumn = 0;
    m_nAaRow = 0;
    m_nAaColumn = 0;
    m_fInterruptRequest = 0;
}

bool C3dRaytracePreview::UserInterrupts()
{
    // The request is used up by the test that sees it, so it stops one render and not the next.
    if (m_fInterruptRequest != 0) {
        m_fInterruptRequest = 0;
        return true;
    }
    // Only presses stop a render; every record stays queued for its window, so releases, key-ups and
    // typed characters still reach it.
    static constexpr uint32_t kPresses[] = {px::kWmKeyDown, px::kWmLButtonDown, px::kWmRButtonDown};
    px::Msg msg;
    if (px::PeekMsgOf(msg, kPresses, uint32_t(std::size(kPresses)), false))
        return true;
    static constexpr uint32_t kFramePress[] = {kWmNcLButtonDown};
    if (px::PeekMsgOf(msg, kFramePress, 1, false))
        return msg.wParam != kHitMinButton && msg.wParam != kHitMaxButton;
    return false;
}

void C3dRaytracePreview::PrimaryRay(
    int32_t px, int32_t py, C3dVector& origin, C3dVector& direction, double& distance) const
{
    // Anti-aliased previews sample pixel corners, so the stage after can refine between them.
    const double o = m_fAntialias != 0 ? 0.0 : 0.5;
    // With a pixel width of 0.01 and an offset of 1, pixel 10 lands at -0.895 through its centre,
    // or at -0.9 through its corner when anti-aliasing is on.
    const double u = (px + o) * m_ePixelWidth - m_viewgrid.m_fOffsetX;
    const double v = (py + o) * m_ePixelHeight - m_viewgrid.m_fOffsetY;
    const C3dVector r = m_viewgrid.Row(0);
    const C3dVector up = m_viewgrid.Row(1);
    // Image rows count downwards while the grid's second row points up, hence the minus before v.
    const C3dVector p {m_planeCorner.x + u * r.x - v * up.x, m_planeCorner.y + u * r.y - v * up.y,
        m_planeCorner.z + u * r.z - v * up.z};
    origin = m_eye;
    direction = VectorDifference(p, m_eye);
    // The length has to be read before Normalize, which would make it 1.
    distance = std::sqrt(direction.SquaredLength());
    direction.Normalize();
}

// Callers run BeginPixel on the worker first, then pass a unit direction and the distance at which
// the ray starts to count hits. The anti-aliasing stage calls this seven times after a single
// BeginPixel.
C3dColor C3dRaytracePreview::TraceSample_(const C3dVector& direction, double distance)
{
    C3dRaytraceParm& parm = *m_pParm;
    uint32_t budget = 0;
    C3dRay ray(m_worker, m_eye, direction, {1, 1, 1}, {1, 1, 1}, distance,
        std::numeric_limits<double>::infinity(), -1);
    ray.m_pParm = &parm;
    ray.m_pStats = &parm.m_stats;
    ray.m_pRayBudget = &budget;
    ray.m_pShadowNode = &m_worker.m_shadowCache;
    ray.FindHits();
    ray.Trace(0, nullptr);
    // Clamping comes before the gamma step and keeps bright samples from wrapping round in the
    // 8-bit channels later.
    C3dColor colour {Clamp01f(ray.m_color.x * ray.m_weight.x), Clamp01f(ray.m_color.y * ray.m_weight.y),
        Clamp01f(ray.m_color.z * ray.m_weight.z)};
    if ((m_env.m_nFlags & C3dEnvParm::kRenderGamma) != 0)
        colour.ApplyRenderGamma();
    return colour;
}

uint32_t C3dRaytracePreview::TracePixel_(int32_t x, int32_t y)
{
    m_worker.BeginPixel(*m_pParm, x, y, uint32_t(EPixelSampleKind::kPixel));
    C3dVector origin;
    C3dVector direction;
    double distance = 0;
    PrimaryRay(x, y, origin, direction, distance);
    ++m_pParm->m_stats.m_nPixels;
    return Pack(TraceSample_(direction, distance)) | kTraced;
}

void C3dRaytracePreview::LerpColor(uint32_t a, uint32_t b, int32_t t, uint32_t& dest)
{
    LerpPixel(a, b, t, dest);
}

void C3dRaytracePreview::FillInterpolated(
    CImNavigator& nav, int32_t x, int32_t y, int32_t s, uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3)
{
    // CiRect takes top, left, bottom, right, so the height goes before the width.
    const CiRect image(0, 0, int32_t(nav.TotalY()), int32_t(nav.TotalX()));
    InterpolateBlock(*m_pParm, nav, x, y, s, c0, c1, c2, c3, image);
}

bool C3dRaytracePreview::InterruptDue_()
{
    // The queue is looked at only once kInterruptTicks have passed since the last look, which
    // keeps the test cheap enough to make after every pixel.
    if (!m_bInterruptible || m_interruptTimer.DeltaTicks() < kInterruptTicks)
        return false;
    if (UserInterrupts())
        return true;
    m_interruptTimer.RememberTicks();
    return false;
}

// Traces the four corners; if they are alike the inside is interpolated, otherwise the block is
// split into four halves of its size, down to single pixels. The size should be a power of two: a
// block of 3 would split into blocks of 1 at offsets 0 and 1 and never reach offset 2.
int32_t C3dRaytracePreview::RenderBlock(CImNavigator& nav, int32_t x, int32_t y, int32_t s)
{
    if (InterruptDue_())
        return 1;
    const int32_t width = int32_t(nav.TotalX());
    const int32_t height = int32_t(nav.TotalY());
    // A corner past the image is traced for the comparison but never stored.
    const auto corner = [&](int32_t cx, int32_t cy) {
        if (cx >= width || cy >= height)
            return TracePixel_(cx, cy);
        uint32_t& pixel = PixelAt(nav, cx, cy);
        // Neighbouring blocks share corners, and an interrupted block is entered again from its
        // start, so the mark saves tracing such a pixel a second time.
        if ((pixel & kTraced) == 0)
            pixel = TracePixel_(cx, cy);
        return pixel;
    };
    const uint32_t c0 = corner(x, y);
    if (s == 1)
        return 0;
    const uint32_t c1 = corner(x + s, y);
    const uint32_t c2 = corner(x + s, y + s);
    const uint32_t c3 = corner(x, y + s);
    if (!C3dRaytraceParm::NeedsSupersampling(c0, c1, c2, c3, kThreshold)) {
        FillInterpolated(nav, x, y, s, c0, c1, c2, c3);
        return 0;
    }
    const int32_t h = s / 2;
    if (RenderBlock(nav, x, y, h) != 0)
        return 1;
    // Quarters that start outside the image are skipped; with a width of 10, the block at 8 of
    // size 4 has no right half, since 8 + 2 is not below 10.
    if (x + h < width) {
        if (RenderBlock(nav, x + h, y, h) != 0)
            return 1;
        if (y + h < height && RenderBlock(nav, x + h, y + h, h) != 0)
            return 1;
    }
    if (y + h < height && RenderBlock(nav, x, y + h, h) != 0)
        return 1;
    return 0;
}

void C3dRaytracePreview::ShowRows_(const CiRect& dest, int32_t top, int32_t bottom) const
{
    CCanvas* canvas = m_pParm->m_pRaster->m_pCanvas;
    CImage* image = m_pParm->m_pRaster->m_pImage;
    const int32_t right = std::min(int32_t(image->TotalArea().Width()), dest.Width());
    bottom = std::min(bottom, dest.Height());
    if (canvas == nullptr || top >= bottom || right <= 0)
        return;
    CArgbSurface* dc = canvas->DrawingDest();
    if (dc == nullptr)
        return;
    const CiRect from(top, 0, bottom, right);
    CiRect to = from;
    // Offset takes x before y, unlike the constructor, which takes the top first.
    to.Offset(dest.left, dest.top);
    image->Blit(dc, from, to);
    // Each surface obtained from DrawingDest has to be given back here, so no return may come
    // between the two.
    canvas->ReleaseDrawingDest(dc);
}

int32_t C3dRaytracePreview::BlockStage_(CImNavigator& nav, const CiRect& dest)
{
    const int32_t width = int32_t(nav.TotalX());
    const int32_t height = int32_t(nav.TotalY());
    // A size of 0 or less would keep the loops from moving forward.
    const int32_t s = std::max(m_nBlockSize, 1);
    const bool canvas = m_pParm->m_pRaster->m_pCanvas != nullptr;
    int32_t y = int32_t(m_nRow);
    int32_t x = int32_t(m_nColumn);
    for (; y < height; y += s, x = 0) {
        for (; x < width; x += s) {
            if (RenderBlock(nav, x, y, s) != 0) {
                // The block is unfinished, so its own position is stored and the next call enters
                // it again.
                m_nColumn = uint32_t(x);
                m_nRow = uint32_t(y);
                return kErrCancelled;
            }
            // The test follows a finished block, so even the smallest slice moves on by one. In a
            // slice InterruptDue_ never stops RenderBlock, because m_bInterruptible is off.
            const bool stop = m_nBudget != 0 ? m_totalTimer.DeltaTicks() >= m_nBudget : InterruptDue_();
            if (stop) {
                // The position stored is that of the next block. With a width of 10 and size 4,
                // stopping after the block at 8 gives column 0 of the row 4 further down.
                const bool rowEnds = x + s >= width;
                m_nColumn = rowEnds ? 0 : uint32_t(x + s);
                m_nRow = uint32_t(rowEnds ? y + s : y);
                if (rowEnds && canvas)
                    ShowBand_(dest, y + s, height);
                return kErrCancelled;
            }
        }
        if (canvas && (y + s >= height || m_displayTimer.DeltaTicks() >= kDisplayTicks))
            ShowBand_(dest, y + s, height);
    }
    // A row past the end also keeps Render_ from taking a resumed anti-aliasing stage for a new
    // picture and clearing the marks.
    m_nRow = uint32_t(y);
    m_nColumn = 0;
    return kErrNone;
}

void C3dRaytracePreview::ShowBand_(const CiRect& dest, int32_t end, int32_t height)
{
    ShowRows_(dest, int32_t(m_nShownRow), std::min(end, height));
    // The end is stored unclipped: with a height of 10 an end of 12 shows rows up to 10, and a
    // further call with the same end finds nothing to show.
    m_nShownRow = uint32_t(end);
    m_displayTimer.RememberTicks();
}

// Traces a coarse grid first and halves its step each pass, so 8 goes on with 4, 2 and 1. The
// starting step must be a power of two, because the skip test uses the previous step minus one as
// a bit mask.
int32_t C3dRaytracePreview::ProgressivePasses_(CImNavigator& nav, const CiRect& dest)
{
    const int32_t width = int32_t(nav.TotalX());
    const int32_t height = int32_t(nav.TotalY());
    const bool canvas = m_pParm->m_pRaster->m_pCanvas != nullptr;
    for (uint32_t o = m_nStep; o >= 1; o /= 2) {
        const int32_t step = int32_t(o);
        const bool first = o == uint32_t(m_nStartStep);
        const uint32_t mask = m_nSkipMask;
        int32_t x = int32_t(m_nColumn);
        for (int32_t y = int32_t(m_nRow); y < height; y += step, x = 0) {
            // Skips points the coarser passes have done. After step 8 the mask is 7, so at step 4
            // pixel (8, 0) is skipped and (4, 0) is traced. The first pass needs its own test,
            // since a mask of 0 would match every pixel and skip them all.
            const bool mixed = !first && (uint32_t(y) & mask) == 0;
            for (; x < width; x += step) {
                if (mixed && (uint32_t(x) & mask) == 0)
                    continue;
                const uint32_t word = TracePixel_(x, y);
                uint32_t& pixel = PixelAt(nav, x, y);
                // The colour stands in for the whole square until finer passes replace it. The
                // square holds no other point of the current or a coarser grid, so no traced pixel
                // is overwritten.
                if (o > 1)
                    FillBlock(nav, CiRect(y, x, y + step, x + step), word);
                pixel = word;
                if (InterruptDue_()) {
                    m_nStep = o;
                    m_nColumn = uint32_t(x);
                    m_nRow = uint32_t(y);
                    return kErrCancelled;
                }
            }
            const bool last = y + step >= height;
            if (canvas && (last || m_displayTimer.DeltaTicks() > kDisplayTicks)) {
                // The scan line is the last row of the band worked on next.
                const int32_t scan = std::min(y + 2 * step, height) - 1;
                // The line is inverted in the image itself, shown, and inverted back, so the
                // stored pixels end up unchanged.
                const bool invert = m_fShowScanLine != 0 && !last;
                if (invert)
                    InvertRect(nav, CiRect(scan, 0, scan + 1, width));
                ShowRows_(dest, 0, height);
                if (invert)
                    InvertRect(nav, CiRect(scan, 0, scan + 1, width));
                if (last && m_fShowScanLine != 0)
                    ShowRows_(dest, 0, height);
                m_displayTimer.RememberTicks();
            }
        }
        m_nSkipMask = o - 1;
        m_nRow = 0;
        m_nColumn = 0;
    }
    // Step 0 lets a call that resumes in the anti-aliasing stage go past these passes.
    m_nStep = 0;
    m_nRow = uint32_t(height);
    return kErrNone;
}

int32_t C3dRaytracePreview::AntiAliasStage_(CImNavigator& nav, const CiRect& dest)
{
    const int32_t width = int32_t(nav.TotalX());
    const int32_t height = int32_t(nav.TotalY());
    const bool canvas = m_pParm->m_pRaster->m_pCanvas != nullptr;
    int32_t x = int32_t(m_nAaColumn);
    // Each pixel is compared with its right and lower neighbours, so the last row and column are
    // not refined. Those neighbours come later in the scan and still hold their base colour.
    for (int32_t y = int32_t(m_nAaRow); y < height - 1; ++y, x = 0) {
        for (; x < width - 1; ++x) {
            uint32_t& pixel = PixelAt(nav, x, y);
            if (!C3dRaytraceParm::NeedsSupersampling(pixel, PixelAt(nav, x + 1, y), PixelAt(nav, x, y + 1),
                    PixelAt(nav, x + 1, y + 1), kThreshold)) {
                pixel |= kExamined;
            } else {
                m_worker.BeginPixel(*m_pParm, x, y, uint32_t(EPixelSampleKind::kAntiAlias));
                // The pixel's existing colour counts as the first of eight samples, which spares
                // one ray.
                C3dColor sum {float(((pixel >> 16) & 0xFF) / 255.0), float(((pixel >> 8) & 0xFF) / 255.0),
                    float((pixel & 0xFF) / 255.0)};
                for (const auto& offset : kAaOffsets) {
                    C3dVector origin = m_eye;
                    C3dVector direction;
                    m_viewgrid.PixelRay(
                        (x + offset[0]) / width - 0.5, -((y + offset[1]) / height - 0.5), origin, direction);
                    const double distance = std::sqrt(direction.SquaredLength());
                    direction.Normalize();
                    sum = AddFloat3(sum, TraceSample_(direction, distance));
                }
                // 31.875 is 255 / 8, so averaging and scaling are one step: eight white samples
                // sum to 8 and give 255, a sum of 4 gives 127.
                const auto channel = [](float v) { return uint32_t(int32_t(double(v) * 31.875)) & 0xFFu; };
                pixel = (pixel & 0xFF000000u) | kExamined | channel(sum.x) << 16 | channel(sum.y) << 8
                    | channel(sum.z);
                ++m_pParm->m_stats.m_nAntiAliased;
            }
            if (InterruptDue_()) {
                // This pixel is done, so the next one is stored. If that is past the last column,
                // the resumed row runs no pixel but still reaches its display step.
                m_nAaColumn = uint32_t(x + 1);
                m_nAaRow = uint32_t(y);
                return kErrCancelled;
            }
        }
        const bool last = y == height - 2;
        if (canvas && (last || m_displayTimer.DeltaTicks() > kDisplayTicks)) {
            const bool invert = m_fShowScanLine != 0 && !last;
            if (invert)
                InvertRect(nav, CiRect(y, 0, y + 1, width));
            ShowRows_(dest, int32_t(m_nAaShownRow), last ? y + 2 : y + 1);
            if (invert)
                InvertRect(nav, CiRect(y, 0, y + 1, width));
            // Row y was shown inverted when the scan line is on, so the next refresh starts with
            // it again and puts its true colours on the canvas.
            m_nAaShownRow = uint32_t(last ? y + 1 : y);
            m_displayTimer.RememberTicks();
        }
    }
    m_nAaRow = uint32_t(std::max(height - 1, 0));
    m_nAaColumn = 0;
    return kErrNone;
}

int32_t C3dRaytracePreview::Render_(const CiRect& dest, bool interruptible, uint32_t budget)
{
    C3dRasterParm* raster = m_pParm != nullptr ? m_pParm->m_pRaster : nullptr;
    CImage* image = raster != nullptr ? raster->m_pImage : nullptr;
    if (image == nullptr || !image->IsValid())
        return kErrMemory;
    CImNavigator nav(image, {.changed = true, .write = true});
    CHolder lights(m_pParm->m_pLights, SReleasing {}, nullptr, m_pParm->m_pLights != nullptr);
    if (!nav.IsValid() || !lights.IsValid())
        return kErrMemory;
    const int32_t width = int32_t(nav.TotalX());
    const int32_t height = int32_t(nav.TotalY());
    // Position (0, 0) counts as a new picture. Marks left from the last one would make RenderBlock
    // keep its old colours, so the alpha bits are cleared before any tracing.
    if (m_nColumn == 0 && m_nRow == 0) {
        // The worker copies the sky's atmosphere as the owner last updated it.
        const uint32_t slots
            = std::max(lights.IsValid() && m_pParm->m_pLights != nullptr ? m_pParm->m_pLights->Count() : 0u,
                uint32_t(m_pParm->m_lights.size()));
        if (!m_worker.Prepare(*m_pParm, slots))
            return kErrMemory;
        raster->ClearAlphaBits(CiRect(0, 0, height, width), 0xFF);
    }
    m_interruptTimer.RememberTicks();
    m_displayTimer.RememberTicks();
    m_totalTimer.RememberTicks();
    m_nLastTicks = 0;
    // A slice is stopped by its budget alone, not by waiting input.
    m_bInterruptible = interruptible && budget == 0;
    m_nBudget = budget;
    int32_t result = kErrNone;
    if (budget != 0) {
        // The first band of a slice is always shown.
        m_displayTimer.SetSavedTicks(m_displayTimer.SavedTicks() - kDisplayTicks);
        result = BlockStage_(nav, dest);
    } else {
        if (m_nStep != 0)
            result = m_nBlockSize != 1 ? BlockStage_(nav, dest) : ProgressivePasses_(nav, dest);
        // BlockStage_ does not touch m_nStep, so the finished base picture is noted here; the
        // progressive passes do it themselves.
        if (result == kErrNone && m_nBlockSize != 1)
            m_nStep = 0;
        if (result == kErrNone && m_fAntialias != 0)
            result = AntiAliasStage_(nav, dest);
    }
    m_bInterruptible = false;
    m_nBudget = 0;
    // The stored position is left alone here, and the next call continues from it.
    if (result != kErrNone)
        return result;
    // The timer started with this call, so for a render done in several calls this is the time of
    // the last one only.
    const uint32_t ticks = m_totalTimer.DeltaTicks();
    Restart(0);
    if (budget != 0)
        return kErrNone;
    m_nLastTicks = ticks;
    if (m_pNotifyFunction != nullptr && m_pszNotifyGroup != nullptr)
        static_cast<void>(m_pNotifyFunction->Post(
            CUIMessage(CUIMessage::kCommand, "RayTracePreviewFinished", "", m_pszNotifyGroup, 1)));
    return kErrNone;
}

int32_t C3dRaytracePreview::RenderPass(const CiRect& dest, bool interruptible)
{
    return Render_(dest, interruptible, 0);
}

int32_t C3dRaytracePreview::RenderSlice(const CiRect& dest, uint32_t budget)
{
    // A budget of 0 ticks still renders one block.
    return Render_(dest, false, std::max(budget, 1u));
}
