/*
 * Smooths a rendered image in place by tracing seven more samples for pixels that differ enough
 * from their neighbours. AntiAliasPass walks the region row by row, and AntiAliasPixel decides for
 * each pixel whether SupersamplePixel has to replace its colour. Each visited pixel is marked with
 * kPixelTested in the image itself, which together with the position in m_resume lets a cancelled
 * pass be continued. Between rows the pass also refreshes the display, reports progress and looks
 * for an abort request.
 */
#include "application/render/passes/AntiAlias.h"

#include "application/render/3dRaytraceParm.h"
#include "application/render/RenderStats.h"
#include "application/render/RenderWorker.h"
#include "application/render/passes/RenderDisplay.h"
#include "application/render/passes/RenderHooks.h"
#include "application/render/passes/RenderPass.h"
#include "application/scene/objects/3dObject.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/PollTimer.h"
#include "framework/foundation/Progress.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResourceEnv.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kMessageList = "progress antialias";
// The message when the list is there but cannot be read.
constexpr const char* kBuiltInMessage = "Anti-aliasing...";
constexpr uint32_t kPollTicks = 30;
constexpr uint32_t kDisplayTicks = 20;
// Objects whose third flag word has this bit do not count as a reason to supersample.
constexpr uint32_t kNoAntiAliasing = 0x1;

// The sub-pixel positions of the seven extra samples, in tracing order.
constexpr double kOffsets[7][2]
    = {{0.5, 0.0}, {0.25, 0.25}, {0.75, 0.25}, {0.0, 0.5}, {0.5, 0.5}, {0.25, 0.75}, {0.75, 0.75}};

// The pixel as a 32-bit word, colour and flag bits together; the caller has to keep x and y inside
// the image.
uint32_t& Word(const CImNavigator& nav, int32_t x, int32_t y)
{
    return *reinterpret_cast<uint32_t*>(nav.AtAbs(uint32_t(x), uint32_t(y)));
}

void CopyText(char* text, size_t size, const char* from)
{
    if (size == 0)
        return;
    // Cuts a text that is too long and still terminates it; the fixed format keeps percent signs
    // in the text from being interpreted.
    std::snprintf(text, size, "%s", from);
}

} // namespace

// Averages the pixel's own colour with the seven samples. False leaves colour to be ignored and
// the pixel as it was.
bool SupersamplePixel(C3dRaytraceParm& parm, CRenderWorker& worker, CRenderStats& stats, const C3dVector& eye,
    int32_t width, int32_t height, int32_t column, int32_t row, uint32_t own, bool dithered, bool gamma,
    uint32_t& colour)
{
    if (parm.m_pViewgrid == nullptr)
        return false;
    // The colour already rendered serves as the eighth sample, at offset (0, 0), and is used as
    // stored; only the new samples go through the gamma.
    C3dColor sum {
        float(((own >> 16) & 0xff) / 255.0), float(((own >> 8) & 0xff) / 255.0), float((own & 0xff) / 255.0)};
    worker.BeginPixel(parm, column, row, uint32_t(EPixelSampleKind::kAntiAlias));
    int32_t counted = 0;
    for (const auto& offset : kOffsets) {
        // Maps the image to -0.5 up to 0.5, with v pointing up while rows count down. At width
        // 640, column 320 with offset 0.5 gives u = 0.00078125; row 0 with offset 0 gives v = 0.5.
        const double u = (column + offset[0]) / width - 0.5;
        const double v = -((row + offset[1]) / height - 0.5);
        SCameraSample sample = TraceCameraSample(parm, worker, stats, eye, u, v, -1);
        if (gamma)
            sample.colour.ApplyRenderGamma();
        sum = AddFloat3(sum, sample.colour);
        // A sample that meets no object counts too, so an excluded object is still smoothed where
        // the background shows beside it.
        if (sample.object == nullptr || (sample.object->Flags3() & kNoAntiAliasing) == 0)
            ++counted;
    }
    // All seven samples met excluded objects, so the traced colours are thrown away.
    if (counted == 0)
        return false;
    colour = 0;
    if (dithered) {
        MulFloat3Scalar(sum, 0.125f).ToImVector64(colour, column, row);
    } else {
        // 31.875 is 255 / 8, so averaging and scaling happen in one step: a sum of 4.0 gives
        // 127.5, cut to 127, and a sum of 8.0 gives 255.
        const auto channel = [](float c) { return uint32_t(int32_t(c * 31.875f)) & 0xffu; };
        colour = channel(sum.x) << 16 | channel(sum.y) << 8 | channel(sum.z);
    }
    colour &= kPixelColorMask;
    ++stats.m_nAntiAliased;
    return true;
}

// Source and target may be the same image, as in AntiAliasPass. That works because only the right,
// lower and lower right neighbours are compared, and a walk from left to right and top to bottom
// has not replaced those yet.
void AntiAliasPixel(C3dRaytraceParm& parm, CRenderWorker& worker, CRenderStats& stats, CImNavigator& source,
    CImNavigator& target, const C3dVector& eye, int32_t row, int32_t column, bool dithered, bool gamma)
{
    const int32_t width = int32_t(source.TotalX());
    const int32_t height = int32_t(source.TotalRows());
    if (column < 0 || row < 0 || column >= width || row >= height || uint32_t(column) >= target.TotalX()
        || uint32_t(row) >= target.TotalRows())
        return;
    uint32_t& out = Word(target, column, row);
    // Already handled, for example before a cancelled pass was resumed; averaging it again would
    // blur the result.
    if ((out & kPixelTested) != 0)
        return;
    // In the last column or row the pixel stands in for its missing neighbour and so adds no
    // contrast.
    const int32_t x1 = column + 1 < width ? column + 1 : column;
    const int32_t y1 = row + 1 < height ? row + 1 : row;
    const uint32_t own = Word(source, column, row);
    uint32_t colour = 0;
    if (!C3dRaytraceParm::NeedsSupersampling(
            own, Word(source, x1, row), Word(source, column, y1), Word(source, x1, y1), kAntiAliasThreshold)
        || !SupersamplePixel(
            parm, worker, stats, eye, width, height, column, row, own, dithered, gamma, colour)) {
        out = own | kPixelTested;
        return;
    }
    // Bits outside the colour mask keep the target's values.
    out = (out & ~kPixelColorMask) | kPixelTested | colour;
}

// Fetches the text shown during the pass. A list that is missing is an error, while one that is
// present but unreadable yields the built-in text.
int32_t AntiAliasMessage(char* text, size_t size)
{
    CResourceEnv* env = CApplCore::appl_ != nullptr ? CApplCore::appl_->ResEnv() : nullptr;
    if (env == nullptr)
        return kErrNotFound;
    CIxText texts(*env, kMessageList, CIxText::kNoIndex);
    const int32_t result = texts.Result();
    if (texts.Subscriber() == nullptr)
        return result != kErrNone ? result : kErrNotFound;
    // A damaged list, or one whose storage is not usable, is there but unreadable: the pass runs
    // with its own text.
    const bool unusable
        = result == kErrInvalidFormat || result == kErrNotEnough || !texts.Subscriber()->IsValid();
    if (result != kErrNone && !unusable)
        return result;
    const char* message = kBuiltInMessage;
    // Has to live until the text is copied, since message may point into the list.
    const CIxTxHolder hold(&texts, !unusable);
    if (!unusable) {
        if (hold.Result() != kErrNone)
            return hold.Result();
        if (texts.Entries() > 0 && texts.Encoding() == CIntlSupport::kSystem8Bit)
            message = texts.Text(0);
    }
    CopyText(text, size, message);
    return kErrNone;
}

// Runs the pass over the part of region that lies on the image. Once RenderNotifyStart has been
// called, every return is preceded by RenderNotifyEnd; a failure to get the message returns before
// either.
int32_t AntiAliasPass(C3dRaytraceParm& parm, CRenderWorker& worker, CImNavigator& nav, const C3dVector& eye,
    const CiRect& region, const CiRect& source, const CiRect& destination, CProgress* progress,
    const SAntiAliasing& how)
{
    const bool display = how.display;
    char message[64];
    if (const int32_t code = AntiAliasMessage(message, sizeof message); code != kErrNone)
        return code;
    // Only the part of the region on the image is tested.
    const CiRect r
        = CiRect::Intersection(region, CiRect(0, 0, int32_t(nav.TotalRows()), int32_t(nav.TotalX())));
    if (r.Empty()) {
        RenderNotifyStart();
        RenderNotifyEnd();
        return kErrNone;
    }
    const int64_t total = int64_t(r.Width()) * r.Height();
    CTimer displayTimer;
    CPollTimer pollTimer;
    displayTimer.RememberTicks();
    pollTimer.Restart();
    int32_t shownRow = r.top;
    CRenderDisplay show(*parm.m_pRaster, source, destination, display);
    RenderNotifyStart();
    int32_t lastPercent = 0;
    // The resume position counts from the corner of the clipped region, so a resumed call needs
    // the same region. Negative values mean the beginning.
    const int32_t firstRow = r.top + std::max(parm.m_resume[4], 0);
    for (int32_t y = firstRow; y < r.bottom; ++y) {
        // Only the first row starts at the saved column; the rows after it start at the left edge.
        const int32_t first = y == firstRow ? r.left + std::max(parm.m_resume[3], 0) : r.left;
        for (int32_t x = first; x < r.right; ++x) {
            AntiAliasPixel(parm, worker, parm.m_stats, nav, nav, eye, y, x, how.dithered, how.gamma);
            if (pollTimer.Over(kPollTicks)) {
                if (RenderAbortRequested()) {
                    // The pixel at x is already done; on resuming it is visited again and skipped
                    // by its tested bit.
                    parm.m_resume[3] = x - r.left;
                    parm.m_resume[4] = y - r.top;
                    RenderNotifyEnd();
                    return kErrCancelled;
                }
                pollTimer.Restart();
            }
        }
        if (displayTimer.DeltaTicks() <= kDisplayTicks)
            continue;
        if (display) {
            // Rectangles are given as top, left, bottom, right. The current row is inverted as a
            // marker for the display and inverted back right after.
            const CiRect marker(y, r.left, y + 1, r.right);
            InvertRect(nav, marker);
            show.Show(CiRect(shownRow, r.left, y + 1, r.right));
            InvertRect(nav, marker);
        }
        // Row y was shown with the marker, so the next display starts with it again and wipes the
        // marker out.
        shownRow = y;
        // Computed in 64 bits because rows times width times 100 outgrows 32 bits on large images:
        // 8000 by 8000 already makes 6.4 billion. With 50 of 200 rows done the result is 25.
        const int32_t percent = total == 0 ? 100 : int32_t(int64_t(y - r.top + 1) * r.Width() * 100 / total);
        RenderPercent = percent;
        if (percent != lastPercent) {
            lastPercent = percent;
            RenderNotifyProgress(true);
        }
        if (progress != nullptr) {
            char detail[32];
            std::snprintf(detail, sizeof detail, "12%ld%%", long(percent));
            progress->SetUserData0(reinterpret_cast<intptr_t>(detail));
            static_cast<void>(progress->SetMessage(message));
            // detail is a local buffer, so its address must not stay behind after this block.
            progress->SetUserData0(0);
        }
        if (RenderAbortRequested()) {
            // A column equal to the width makes the resumed call pass over this finished row and
            // go on with the next.
            parm.m_resume[3] = r.Width();
            parm.m_resume[4] = y - r.top;
            RenderNotifyEnd();
            return kErrCancelled;
        }
        displayTimer.RememberTicks();
    }
    // The rows after the last display, the one shown with the marker among them.
    if (display && shownRow < r.bottom)
        show.Show(CiRect(shownRow, r.left, r.bottom, r.right));
    RenderNotifyEnd();
    return kErrNone;
}
