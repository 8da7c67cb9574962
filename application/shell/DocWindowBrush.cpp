// The render brush: a modal loop that traces single pixels at random places under the pointer while
// the button is held over the window's image, each pixel once, and shows each one at once.
#include "application/shell/DocWindow.h"

#include "application/render/3dRasterParm.h"
#include "application/render/3dRaytraceParm.h"
#include "application/render/RenderWorker.h"
#include "application/render/passes/RenderPass.h"
#include "application/render/passes/TraceSetup.h"
#include "application/shell/PaletteManager.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/ProgramCursors.h"
#include "application/views/preview/PreviewScreen.h"
#include "framework/foundation/Random.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/windowing/application/Appl.h"
#include "platform/WindowSystem.h"

#include <algorithm>
#include <optional>

namespace {

constexpr uint32_t kEscapeKey = 0x1B;
// Mouse and key messages the brush drops while it runs.
constexpr uint32_t kFirstMouse = 512;
// Both ends of each range are inclusive in TakeMessages.
constexpr uint32_t kLastMouse = 522;
constexpr uint32_t kFirstKey = 256;
constexpr uint32_t kLastKey = 264;

// Kept between runs: RenderBrush works on this object by reference, so a size or shape picked in
// one run is still set in the next.
CDocWindow::SBrush gLastBrush;
// Set back to 0 when a run begins. A call that fails on a null application or m_pDocImage leaves
// the previous count standing.
uint32_t gBrushed = 0;

// Right and bottom edges are excluded, so a rectangle from 0 to 10 holds x = 9 but not x = 10.
bool Contains(const CiRect& rect, const C2iVector& point)
{
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// Every pending window message: mouse and key messages dropped, the others dispatched.
void TakeMessages()
{
    px::Msg msg;
    // The true argument takes each message off the queue, so the loop ends once the queue is
    // empty.
    while (px::PeekMsg(msg, px::kNoWindow, 0, 0, true)) {
        if ((msg.message >= kFirstMouse && msg.message <= kLastMouse)
            || (msg.message >= kFirstKey && msg.message <= kLastKey))
            continue;
        px::TranslateMsg(msg);
        px::DispatchMsg(msg);
    }
}

// A uniformly random value below n (n > 0).
int32_t RandomBelow(int32_t n)
{
    // Scales a 32-bit value by n and keeps the upper half: with n = 11, 0x80000000 gives 5 and
    // 0xFFFFFFFF gives 10, so n itself is never reached. The product needs 64 bits.
    return int32_t((uint64_t(CRandom::uint32_(CRandom::gs)) * uint64_t(n)) >> 32);
}

// The brush keys held now: 1 to 5 circular, 6 to 9 and 0 square, radius 5 to 25.
void ReadBrushKeys(CAppl& appl, CDocWindow::SBrush& brush)
{
    static constexpr char kKeys[10] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0'};
    // Key '3' (i = 2) gives a circle of radius 15, '8' (i = 7) a square of radius 15. With several
    // keys held the last in table order wins; with none the brush stays as it was.
    for (int32_t i = 0; i < 10; ++i)
        if (appl.IsKeyDown(uint32_t(kKeys[i])) != 0) {
            brush.square = i >= 5;
            brush.radius = 5 * (i % 5 + 1);
        }
}

} // namespace

CDocWindow::SBrush CDocWindow::LastBrush()
{
    return gLastBrush;
}

uint32_t CDocWindow::BrushedPixels()
{
    return gBrushed;
}

// Runs until Escape is seen between holds, a hold leaves the image without having touched the
// button, or a hold that touched the button is released over it. Returns kErrNone for all of
// these, even if no pixel was traced, and kErrMemory if the images or the trace set-up can't be
// had.
int32_t CDocWindow::RenderBrush(const CiRect& button)
{
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr || m_pDocImage == nullptr)
        return kErrMemory;
    gBrushed = 0;
    if (m_bMoviePreviewShown != 0) {
        SetChanged(kRedoViewAndScene);
        static_cast<void>(RedrawView(false));
    }
    const bool imageShown = (m_viewState & kViewImage) != 0;
    CImage* image = imageShown ? m_document.RenderImage() : m_pViewImage;
    if (image == nullptr || !image->IsValid())
        return kErrMemory;
    // Held in an optional so that it can be released explicitly before finish runs, on both the
    // failure and the normal path.
    std::optional<CImNavigator> nav(std::in_place, image, SReleasing {.changed = true, .write = true});
    if (!nav->IsValid())
        return kErrMemory;
    const int32_t width = int32_t(nav->TotalX());
    const int32_t height = int32_t(nav->TotalRows());
    const CiRect place = m_pDocImage->Location();
    // CiRect takes top, left, bottom, right. This area is in element coordinates: a 640 by 480
    // image in an element 500 wide and 600 high gives 500 by 480.
    const CiRect area(0, 0, std::min(height, place.Height()), std::min(width, place.Width()));
    const C2iVector origin = imageShown ? m_imageSourceRect.TopLeft() : C2iVector(0, 0);
    const bool hidePreview = IsPreviewScreenVisible();
    if (hidePreview)
        static_cast<void>(HidePreviewScreen());
    Invalidate(nullptr);
    UpdateNow();

    const CiRect whole(0, 0, height, width);
    C3dRasterParm raster(image, whole);
    // The view image starts each run with its alpha bits cleared. The render image keeps them
    // unless the scene changed, so pixels still marked as rendered there are not traced again.
    if (!imageShown) {
        raster.ClearAlphaBits(whole, 0xFF);
    } else if ((m_renderFlags & kRenderSceneChanged) != 0) {
        raster.ClearAlphaBits(whole, 0xFF);
        m_renderFlags &= ~(kRenderStartOver | kRenderSceneChanged);
    }
    const bool patchHidden = m_pPatchFrame != nullptr && m_pPatchFrame->Visible() != 0;
    if (patchHidden)
        static_cast<void>(m_pPatchFrame->Hide(0));

    static_cast<void>(BeginRender());
    C3dRaytraceParm& parm = *m_document.RaytraceParms();
    C3dRasterParm* const previousRaster = parm.m_pRaster;
    // The parameters now point to a local raster, so every exit from here on must go through
    // finish, which puts the previous pointer back.
    parm.m_pRaster = &raster;
    const auto finish = [&](bool rendered) {
        parm.m_pRaster = previousRaster;
        static_cast<void>(EndRender());
        if ((m_viewState >> 16) != 0 || hidePreview) {
            static_cast<void>(ShowPreviewScreen());
            CPaletteManager::ShowTimePalette();
            CPaletteManager::ShowDisplayPalette();
        }
        if (patchHidden)
            static_cast<void>(m_pPatchFrame->Show(0));
        if (rendered) {
            if (imageShown)
                m_flags |= kFlagChanged;
            else
                SetChanged(kRedoViewAndScene);
        }
        appl->FlushQueue();
        SetPointerByName(nullptr, 1);
    };
    {
        const CTraceSetup setup(parm);
        const C3dVector& eye = setup.Eye();
        CRenderWorker worker;
        // A set-up that could not be made readies no worker.
        if (!setup.Prepare(worker)) {
            nav.reset();
            finish(false);
            return kErrMemory;
        }
        SetPointerKind(kRenderBrushCursor, 1);
        const int32_t zoom = m_imageZoom;
        // Maps an element position to an image pixel. With zoom -2 and origin (40, 10), local
        // (101, 50) is divided by 4 to (25, 12) and becomes (65, 22); a positive zoom multiplies
        // instead.
        const auto toImage = [&](const C2iVector& local) {
            C2iVector at = local;
            if (imageShown && zoom < 0) {
                at.x /= 2 * -zoom;
                at.y /= 2 * -zoom;
            } else if (imageShown && zoom > 0) {
                at.x *= 2 * zoom;
                at.y *= 2 * zoom;
            }
            return C2iVector(at.x + origin.x, at.y + origin.y);
        };
        const auto show = [&](const CiRect& rect) {
            CArgbSurface* dc = DrawingDest();
            if (dc == nullptr)
                return;
            const CiRect element = InWindow(*m_pDocImage);
            // With a zoom the whole visible part is drawn again, scaled; without one only the
            // given rectangle is copied, moved from image to window coordinates.
            if (imageShown && zoom != 0) {
                CiRect to = element;
                to.bottom = to.top + m_imageShownSize.y;
                to.right = to.left + m_imageShownSize.x;
                image->Blit(dc, m_imageSourceRect, to);
            } else {
                CiRect to = rect;
                to.Offset(element.left - origin.x, element.top - origin.y);
                image->Blit(dc, rect, to);
            }
            ReleaseDrawingDest(dc);
        };
        SBrush& brush = gLastBrush;
        bool ended = false;
        bool rendered = false;
        while (!ended) {
            // Keys are polled only between holds, so the brush keeps its size and shape, and
            // Escape has no effect, until the button comes up.
            ReadBrushKeys(*appl, brush);
            if (appl->IsKeyDown(kEscapeKey) != 0)
                break;
            bool pressedAgain = false;
            uint32_t lastTake = CTimer::Ticks();
            const auto takeIfDue = [&](uint32_t every) {
                if (CTimer::Ticks() - lastTake > every) {
                    SetPointerKind(kRenderBrushCursor, 1);
                    TakeMessages();
                    lastTake = CTimer::Ticks();
                }
            };
            while (!ended && appl->ButtonStillDown() != 0) {
                takeIfDue(1);
                const C2iVector at = appl->PointerLoc();
                // Stays set for the rest of the hold, so a drag that has crossed the button may
                // pass outside the image without ending the brush.
                if (Contains(button, at))
                    pressedAgain = true;
                const C2iVector local = m_pDocImage->PelixDesktopToLocal(at);
                const C2iVector inElement(
                    local.x - m_pDocImage->LocalLocation().left, local.y - m_pDocImage->LocalLocation().top);
                if (!Contains(area, inElement)) {
                    if (!pressedAgain)
                        ended = true;
                    continue;
                }
                const C2iVector point = toImage(inElement);
                const int32_t r = brush.radius;
                // The + 1 makes the excluded edges cover the full radius: radius 5 spans 11
                // pixels. Clipping to the image keeps each pick a valid index into the rows.
                const CiRect rect = CiRect::Intersection(
                    CiRect(point.y - r, point.x - r, point.y + r + 1, point.x + r + 1), whole);
                if (rect.Empty())
                    continue;
                // Random picks, bounded: a still pointer over a fully rendered area then waits for
                // the pointer to move or the button to come up.
                bool accepted = false;
                C2iVector pick;
                for (uint32_t attempt = 0; attempt < kBrushAttempts && !accepted; ++attempt) {
                    pick = C2iVector(
                        rect.left + RandomBelow(rect.Width()), rect.top + RandomBelow(rect.Height()));
                    const int32_t dx = pick.x - point.x;
                    const int32_t dy = pick.y - point.y;
                    // For radius 5, offset (3, 4) passes with 25 and (4, 4) fails with 32. A
                    // rejected corner still uses up an attempt.
                    if (!brush.square && dx * dx + dy * dy > r * r)
                        continue;
                    accepted = (uint32_t(nav->Row(uint32_t(pick.y))[pick.x]) & kPixelRendered) == 0;
                }
                if (!accepted) {
                    // Messages are still taken while waiting, so the window goes on repainting.
                    while (appl->ButtonStillDown() != 0 && appl->PointerLoc() == at)
                        takeIfDue(2);
                    continue;
                }
                C3dObject* object = nullptr;
                uint32_t word
                    = TracePixel(parm, worker, parm.m_stats, eye, width, height, pick.x, pick.y, object);
                if (object != nullptr)
                    word |= PixelObjectBits(parm, object);
                // The mark makes later picks pass over this pixel.
                nav->Row(uint32_t(pick.y))[pick.x] = word | kPixelRendered;
                rendered = true;
                ++gBrushed;
                show(CiRect(pick.y, pick.x, pick.y + 1, pick.x + 1));
            }
            TakeMessages();
            if (pressedAgain && Contains(button, appl->PointerLoc()))
                ended = true;
        }
        nav.reset();
        finish(rendered);
    }
    return kErrNone;
}
