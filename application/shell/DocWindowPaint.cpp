// The document window's painting: the margins, the 3D view or the shown part of the rendered image
// in "doc image", the background around it and the patch frame; the switch between view and image,
// the zoom of either, the background picture, the image menu and the redraw of the 3D view.
#include "application/editing/BoundsManipObj.h"
#include "application/editing/CameraAction.h"
#include "application/objects/camera/3dCamera.h"
#include "application/scene/geometry/ObjectGeometry.h"
#include "application/shell/DocWindow.h"
#include "application/shell/NanoEditor.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/Menu.h"
#include "application/ui/PaletteShadows.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "application/views/preview/PreviewScreen.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/ImAcSaver.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/ImStSaver.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/IxImage.h"
#include "framework/imaging/SharedImages.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/ArgbSurface.h"
#include "platform/WindowSystem.h"

#include <algorithm>
#include <memory>

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
// The menu items of the image menu.
constexpr int32_t kItemZoomToSelection = 1;
constexpr int32_t kItemHidePatch = 2;
constexpr int32_t kItemWholeImage = 3;
constexpr int32_t kBusyPointer = 1;
// Views at most this large are never drawn into.
constexpr int32_t kSmallestView = 8;

// The area last covered by the patch frame's tab, in the picture's coordinates.
CiRect s_patchArea;

void FillRect(CArgbSurface* dc, const CiRect& rect, uint32_t colour)
{
    if (dc != nullptr && !rect.Empty())
        dc->Fill(tagRECT(rect), kOpaque | colour);
}

// The one-pixel frame one pixel outside rect.
void FrameOutside(CArgbSurface* dc, const CiRect& rect, uint32_t colour)
{
    // CiRect takes top, left, bottom, right. A rect of (10, 20, 30, 40) gives outer (9, 19, 31,
    // 41); the top and bottom lines include the corners and the side lines run from 10 to 30, so
    // no pixel is filled twice.
    const CiRect outer(rect.top - 1, rect.left - 1, rect.bottom + 1, rect.right + 1);
    FillRect(dc, CiRect(outer.top, outer.left, outer.top + 1, outer.right), colour);
    FillRect(dc, CiRect(outer.bottom - 1, outer.left, outer.bottom, outer.right), colour);
    FillRect(dc, CiRect(rect.top, outer.left, rect.bottom, outer.left + 1), colour);
    FillRect(dc, CiRect(rect.top, outer.right - 1, rect.bottom, outer.right), colour);
}

C2iVector FarCorner(const CImage* image)
{
    return image != nullptr ? image->TotalArea().BottomRight() : C2iVector(0, 0);
}

// The window's pixels under rect with the shadow mask blended over them, drawn back.
void ShadowStrip(CArgbSurface* dc, const CiRect& rect, CImage* mask)
{
    if (dc == nullptr || mask == nullptr || rect.Empty())
        return;
    const std::unique_ptr<CImage> under(CDocWindow::NewSpoolImage(C2iVector(rect.Width(), rect.Height())));
    if (!under || !CopyDCToImage(dc, under.get(), rect.TopLeft()))
        return;
    BlendPaletteShadow(under.get(), mask, 0, 0, rect.Width(), rect.Height());
    under->Blit(dc, under->TotalArea(), rect);
}

} // namespace

// A single area shared by all document windows: it is the one the latest DrawPatchFrame call
// worked out, in picture coordinates and not in window coordinates.
CiRect CDocWindow::PatchArea()
{
    return s_patchArea;
}

C2iVector CDocWindow::ImageSize() const
{
    return FarCorner(m_pViewImage);
}

C2iVector CDocWindow::DocumentImageSize() const
{
    return FarCorner(const_cast<CTelmo3dDocument&>(m_document).RenderImage());
}

// Fills the margins around m_viewRect; in full-window mode it fills nothing. It answers the window
// system's erase message with 1, and Repaint calls it with null data to get the same fill.
int32_t CDocWindow::HandleEraseBkgnd(CPlatformData* data)
{
    if ((m_flags & kFlagFullWindow) == 0)
        if (CArgbSurface* dc = px::WinSurface(DestWindow())) {
            // The clip is lifted so that the whole margin is filled and not just the part being
            // painted, then put back for the caller.
            const tagRECT saved = dc->Clip();
            dc->SetClip(nullptr);
            const CiRect local = Local();
            const uint32_t colour = BkColor().Get() & 0xFFFFFFu;
            // The top and bottom strips run the full width and the side strips fit between them.
            // With a window of (0, 0, 100, 200) and a view of (10, 20, 90, 180) the side strips
            // cover rows 10 to 90.
            FillRect(dc, CiRect(local.top, local.left, m_viewRect.top, local.right), colour);
            FillRect(dc, CiRect(m_viewRect.bottom, local.left, local.bottom, local.right), colour);
            FillRect(dc, CiRect(m_viewRect.top, local.left, m_viewRect.bottom, m_viewRect.left), colour);
            FillRect(dc, CiRect(m_viewRect.top, m_viewRect.right, m_viewRect.bottom, local.right), colour);
            dc->SetClip(&saved);
            px::Present(DestWindow());
        }
    if (data != nullptr)
        data->SetResult(1);
    return 1;
}

// Fills frame except for element, which the picture covers afterwards, so the element is not
// painted twice. The background picture is tiled unless there is none or the plain colour is
// chosen.
void CDocWindow::FillAround_(CArgbSurface* dc, const CiRect& frame, const CiRect& element)
{
    CImage* picture = m_draw.BackgroundPicture();
    if (picture == nullptr || m_draw.m_bPlainBackground) {
        const uint32_t colour = m_draw.m_colorBackground & 0xFFFFFFu;
        FillRect(dc, CiRect(frame.top, frame.left, element.top, frame.right), colour);
        FillRect(dc, CiRect(element.bottom, frame.left, frame.bottom, frame.right), colour);
        FillRect(dc, CiRect(element.top, frame.left, element.bottom, element.left), colour);
        FillRect(dc, CiRect(element.top, element.right, element.bottom, frame.right), colour);
    } else {
        static_cast<void>(TileBackground(picture, &frame, &element));
    }
}

bool CDocWindow::Repaint(const CiRect*)
{
    if (!Visible() || m_pDocImage == nullptr)
        return true;
    // The window system here sends no erase before a paint: the margins are erased with it.
    static_cast<void>(HandleEraseBkgnd(nullptr));
    CArgbSurface* dc = DrawingDest();
    if (dc == nullptr)
        return true;
    // 1. What is shown where.
    const CiRect target = InWindow(*m_pDocImage);
    // The view shows m_pViewImage pixel for pixel from its top left corner. The rendered image
    // shows m_imageSourceRect, the part chosen by FitSourceRect_, stretched to the element.
    const bool view = (m_viewState & kViewShown) != 0;
    // During a render only what the render handed over is painted.
    CImage* picture = view  ? m_pViewImage
        : m_bRendering != 0 ? m_pShownImage.get()
                            : m_document.RenderImage();
    const CiRect source = view ? CiRect(0, 0, target.Height(), target.Width()) : m_imageSourceRect;

    // 2. The background between the view's frame and the element, and the grey frame.
    const CiRect frame
        = (m_flags & kFlagFullWindow) != 0 && (m_flags & kFlagKeepMargins) == 0 ? Local() : m_viewRect;
    // LayoutImageElement places an element smaller than the view away from the top or left edge;
    // an element that starts at the view's corner gets no fill and no frame.
    if (m_viewRect.left < target.left || m_viewRect.top < target.top) {
        FillAround_(dc, frame, target);
        FrameOutside(dc, target, kFrameGrey);
    }

    // 3. The picture: scaled down through a resampled copy, else the stretching blit.
    if (picture != nullptr) {
        bool drawn = false;
        // Reducing goes through a resampled copy. If the copy cannot be made, resampled or
        // blitted, drawn stays false and the plain blit below takes over.
        if (!view && (target.Width() < source.Width() || target.Height() < source.Height())) {
            const std::unique_ptr<CImage> small(NewSpoolImage(C2iVector(target.Width(), target.Height())));
            if (small) {
                const CImAcSaver area(picture, source);
                drawn = small->Resample(picture, CImage::kBilinear)
                    && small->Blit(dc, small->TotalArea(), target);
            }
        }
        if (!drawn)
            picture->Blit(dc, source, target);
    }
    // Released before the patch frame is drawn, because DrawPatchFrame takes the drawing surface
    // itself and reads back the picture just drawn.
    ReleaseDrawingDest(dc);

    // 4. The patch frame on the rendered image.
    if (!view && m_pPatchFrame != nullptr && m_pPatchFrame->Visible() != 0)
        DrawPatchFrame(m_pPatchImages != nullptr && m_pPatchImages->Index() != CIxImage::kNoIndex
                ? int32_t(m_pPatchImages->Index())
                : 0);
    return true;
}

// Tiles outer, leaving out inner when it is given. The tiles start at outer's top left corner for
// each band, so the pattern runs on unbroken from one band to the next.
int32_t CDocWindow::TileBackground(CImage* picture, const CiRect* outer, const CiRect* inner)
{
    CArgbSurface* dc = picture != nullptr && outer != nullptr ? DrawingDest() : nullptr;
    if (dc == nullptr)
        return kErrNone;
    const CiRect tile = picture->TotalArea();
    // An empty tile would keep both loops below from advancing.
    if (!tile.Empty()) {
        // The difference is at most four bands; each is its own clip.
        CiRect bands[4];
        const int32_t n = inner != nullptr ? CiRect::Difference(*outer, *inner, bands) : 1;
        if (inner == nullptr)
            bands[0] = *outer;
        const tagRECT saved = dc->Clip();
        for (int32_t i = 0; i < n; ++i) {
            const tagRECT clip(bands[i]);
            dc->SetClip(&clip);
            // Tiles may reach past the band, and the clip cuts them off: with outer 250 wide and
            // tiles 100 wide, x takes 0, 100 and 200 and the last tile loses 50 columns.
            for (int32_t y = outer->top; y < outer->bottom; y += tile.Height())
                for (int32_t x = outer->left; x < outer->right; x += tile.Width())
                    if (!CiRect::Intersection(bands[i], CiRect(y, x, y + tile.Height(), x + tile.Width()))
                             .Empty())
                        picture->Blit(dc, C2iVector(x, y));
        }
        dc->SetClip(&saved);
    }
    ReleaseDrawingDest(dc);
    return kErrNone;
}

// Works out where the patch frame's tab goes, records it for PatchArea and draws tab, frame and
// shadow. A missing frame, a missing tab image or a negative index leaves the recorded area
// unchanged.
void CDocWindow::DrawPatchFrame(int32_t imageIndex)
{
    if (m_pPatchFrame == nullptr || m_pPatchImages == nullptr || imageIndex < 0)
        return;
    CImage* tab = m_pPatchImages->Image(uint32_t(imageIndex));
    if (tab == nullptr)
        return;
    // The tab beside the area, on the side and at the height where it fits the image.
    const CiRect area = m_pPatchFrame->Location();
    const C2iVector image = m_imageShownSize;
    const int32_t w = tab->TotalArea().Width();
    const int32_t h = tab->TotalArea().Height();
    int32_t left = area.left - w;
    int32_t top = area.top;
    // The left side comes first, then the right, then a place above, below or inside the area.
    // With an image 640 wide and a tab 20 wide and 40 high, an area from x 100 puts the tab at 80;
    // from 10 to 300 at 300; from 10 to 630 it would end at 650, so it goes to 12, above the area
    // if that starts lower than 40.
    if (area.left < w) {
        left = area.right;
        if (area.right + w > image.x) {
            left = area.left + 2;
            if (h < area.top)
                top = area.top - h;
            else if (area.bottom + h < image.y)
                top = area.bottom;
            else
                top = area.top + 2 > image.y ? 0 : area.top + 2;
        }
    }
    // A tab beside the area is pulled up until it ends at the image's lower edge: height 480, tab
    // 40 and top 460 give 440. The places chosen above or below keep their own top.
    if (top == area.top && top + h > image.y)
        top = image.y - h;
    // Recorded before the surface is fetched, so PatchArea is up to date even when nothing can be
    // drawn.
    s_patchArea = CiRect(top, left, top + h, left + w);

    CArgbSurface* dc = DrawingDest();
    if (dc == nullptr)
        return;
    CiRect onWindow = s_patchArea;
    if (m_pDocImage != nullptr) {
        const CiRect origin = InWindow(*m_pDocImage);
        onWindow.Offset(origin.left, origin.top);
    }
    // The tab blended over what the window shows under it.
    if (const std::unique_ptr<CImage> under(NewSpoolImage(C2iVector(w, h)));
        under && CopyDCToImage(dc, under.get(), onWindow.TopLeft()) && under->BlendIVs(tab))
        under->Blit(dc, under->TotalArea(), onWindow);
    const CiRect element = InWindow(*m_pPatchFrame);
    FrameOutside(dc, element, kFrameGrey);
    // The drop shadow of the palettes along the right and bottom edges.
    CImage* right = PaletteShadow(kShadowRight);
    CImage* bottom = PaletteShadow(kShadowBottom);
    if (right != nullptr && bottom != nullptr) {
        const int32_t sw = right->TotalArea().Width();
        const int32_t sh = bottom->TotalArea().Height();
        if (element.Width() + 2 >= sw && element.Height() + 2 >= sh) {
            // The frame line takes the column at element.right, so the shadow starts one further
            // out. The right strip ends at element.bottom + 1, where the bottom strip starts; the
            // bottom strip takes the corner, and no pixel is darkened twice.
            ShadowStrip(dc,
                CiRect(element.top + sh, element.right + 1, element.bottom + 1, element.right + 1 + sw),
                right);
            ShadowStrip(dc,
                CiRect(
                    element.bottom + 1, element.left + sw, element.bottom + 1 + sh, element.right + 1 + sw),
                bottom);
        }
    }
    ReleaseDrawingDest(dc);
}

// Places the image element in the view rectangle. In the image view its size is the shown size cut
// to the view; in the 3D view it is the view image's size. m_imageShownSize must be up to date,
// which is why the zoom methods set it first.
int32_t CDocWindow::LayoutImageElement(bool reset)
{
    if (m_pDocImage == nullptr)
        return kErrNone;
    const C2iVector view(m_viewRect.Width(), m_viewRect.Height());
    C2iVector size = ImageSize();
    bool larger[2] = {false, false};
    if ((m_viewState & kViewImage) != 0) {
        const C2iVector document = DocumentImageSize();
        if (reset && (m_flags & kFlagFullWindow) != 0) {
            if (m_imageShownSize.x < view.x) {
                m_imageSourceRect.left = 0;
                m_imageSourceRect.right = document.x;
            }
            if (m_imageShownSize.y < view.y) {
                m_imageSourceRect.top = 0;
                m_imageSourceRect.bottom = document.y;
            }
        }
        larger[0] = m_imageShownSize.x > view.x;
        larger[1] = m_imageShownSize.y > view.y;
        size = C2iVector(std::min(m_imageShownSize.x, view.x), std::min(m_imageShownSize.y, view.y));
    }
    const auto place = [](int32_t near, int32_t viewSize, int32_t elementSize, bool shownLarger) {
        // An element that fills the view starts at its edge, a smaller one is centred: near 100,
        // view 800 and element 600 give 100 + (400 - 300) = 200.
        return elementSize >= viewSize || shownLarger ? near : near + (viewSize / 2 - elementSize / 2);
    };
    const int32_t left = place(m_viewRect.left, view.x, size.x, larger[0]);
    const int32_t top = place(m_viewRect.top, view.y, size.y, larger[1]);
    const int32_t result = m_pDocImage->SetLocation(CiRect(top, left, top + size.y, left + size.x), 0);
    if (IsPreviewScreenVisible())
        static_cast<void>(UpdatePreviewScreenFrustum());
    return result;
}

// Chooses which part of the rendered image the view shows at the given size and stores it in
// m_imageSourceRect, in pixels of the unscaled image. keepCentre holds the middle of the old part;
// otherwise its top left corner stays, as far as the image's edges allow.
void CDocWindow::FitSourceRect_(const C2iVector& shown, bool keepCentre)
{
    const C2iVector image = DocumentImageSize();
    const C2iVector view(m_viewRect.Width(), m_viewRect.Height());
    // The part of the image that fills the view at the shown size; the whole image where it fits
    // and while the view is not laid out.
    const auto part = [](int32_t imageSize, int32_t shownSize, int32_t viewSize) {
        if (shownSize <= viewSize || shownSize <= 0 || viewSize < kSmallestView)
            return imageSize;
        // The product is formed in 64 bits so that large images do not overflow. An image 1000
        // wide shown at 2000 in a view of 800 gives 800 * 1000 / 2000 = 400 source pixels; the
        // clamp keeps at least one.
        return std::clamp(int32_t(int64_t(viewSize) * imageSize / shownSize), 1, imageSize);
    };
    const int32_t w = part(image.x, shown.x, view.x);
    const int32_t h = part(image.y, shown.y, view.y);
    const CiRect old = m_imageSourceRect;
    int32_t left = keepCentre ? old.left + old.Width() / 2 - w / 2 : old.left;
    int32_t top = keepCentre ? old.top + old.Height() / 2 - h / 2 : old.top;
    left = std::max(0, std::min(left, image.x - w));
    top = std::max(0, std::min(top, image.y - h));
    m_imageSourceRect = CiRect(top, left, top + h, left + w);
}

namespace {

// The size of the image shown at the zoom step; false when a side would be narrower than the
// smallest shown size.
bool ShownSizeAt(const C2iVector& image, int32_t step, C2iVector& shown)
{
    // Negative steps enlarge and positive steps reduce, by twice the step: 1200 pixels become 2400
    // at -1, 4800 at -2, 600 at 1, 300 at 2 and 200 at 3.
    if (step < 0)
        shown = C2iVector(image.x * 2 * -step, image.y * 2 * -step);
    else if (step > 0)
        shown = C2iVector(image.x / (2 * step), image.y / (2 * step));
    else
        shown = image;
    // Step 0 is accepted for an image of any size, so callers have a step to fall back on.
    return step == 0 || (shown.x >= CDocWindow::kMinShownSize && shown.y >= CDocWindow::kMinShownSize);
}

// The first step out from actual size at which the whole image fits the view, or the farthest
// step allowed when none does; actual size while the view is not laid out yet.
int32_t FittingStep(const C2iVector& image, const C2iVector& view)
{
    if (view.x < kSmallestView || view.y < kSmallestView)
        return 0;
    int32_t fitting = 0;
    C2iVector shown;
    // The loop also ends at the first size ShownSizeAt refuses, and fitting keeps the last step
    // allowed. An image of 3000 x 2000 in a view of 800 x 600 is tried at 3000, 1500 and 750 wide
    // and settles on step 2, if those sizes are allowed.
    for (int32_t step = 0; step <= CDocWindow::kImageZoomOut && ShownSizeAt(image, step, shown); ++step) {
        fitting = step;
        if (shown.x <= view.x && shown.y <= view.y)
            break;
    }
    return fitting;
}

} // namespace

void CDocWindow::FitShownImage_()
{
    const C2iVector image = DocumentImageSize();
    // The step follows the view size until the user zooms: Zoom clears m_bImageFitted when it
    // changes the step, and from then on the chosen step is kept through a resize.
    if (m_bImageFitted != 0)
        m_imageZoom = FittingStep(image, C2iVector(m_viewRect.Width(), m_viewRect.Height()));
    C2iVector shown;
    // A step kept from a larger image can make this one too small, so it falls back to actual
    // size.
    if (!ShownSizeAt(image, m_imageZoom, shown)) {
        m_imageZoom = 0;
        shown = image;
    }
    m_imageShownSize = shown;
    FitSourceRect_(shown, true);
}

// The sizes come first because LayoutImageElement reads them. The patch frame is hidden on the
// way; a caller that wants it back must show it again, as ToggleImageView does.
void CDocWindow::RefitImage_()
{
    FitShownImage_();
    if (m_pPatchFrame != nullptr)
        static_cast<void>(m_pPatchFrame->Hide(0));
    Invalidate(nullptr);
    static_cast<void>(LayoutImageElement(false));
}

int32_t CDocWindow::Zoom(const SZoom& zoom)
{
    const bool in = zoom.in;
    const bool reset = zoom.reset;
    if ((m_viewState & kViewImage) == 0)
        return ZoomCamera_(in, reset);
    // Zooming in lowers the step. The clamp makes a request at either end come out as the current
    // step, which the test below treats as handled without any change.
    const int32_t step = reset ? 0 : std::clamp(m_imageZoom + (in ? -1 : 1), kImageZoomIn, kImageZoomOut);
    C2iVector shown;
    if (step == m_imageZoom || !ShownSizeAt(DocumentImageSize(), step, shown))
        return kUITaken;
    m_imageShownSize = shown;
    FitSourceRect_(shown, zoom.keepCentre);
    m_imageZoom = step;
    m_bImageFitted = 0;
    if (m_pPatchFrame != nullptr)
        static_cast<void>(m_pPatchFrame->Hide(0));
    Invalidate(nullptr);
    static_cast<void>(LayoutImageElement(false));
    return kUITaken;
}

// Zooms the active camera, by dragging or by a click. A smaller camera zoom value means a closer
// view, so a click inwards is limited by kMinCameraZoom and a click outwards by kMaxCameraZoom.
int32_t CDocWindow::ZoomCamera_(bool in, bool reset)
{
    C3dCamera* camera = m_document.ActiveCamera();
    if (camera == nullptr)
        return kUITaken;
    C3dCamera* director = m_document.StandardCamera(C3dDocument::kDirector);
    C3dCamera* scene = m_document.StandardCamera(C3dDocument::kPerspective);
    std::unique_ptr<CCameraAction> action;
    // The undo step is created before the zoom changes and saved once the zoom is done. The
    // director camera gets no undo step.
    if (camera != director) {
        action.reset();
        if (PoolCreateOwned(action, camera) != kErrNone || !action->IsValid())
            return kErrMemory;
    }
    SetChanged(kRedoViewAndScene);
    if (camera != director && camera != scene && m_draw.m_bSelectionValid)
        static_cast<void>(CentreOnSelection(camera, false));

    // Read after CentreOnSelection, so the click below starts from the camera as that call left
    // it.
    const double oldX = camera->ZoomX();
    const double oldY = camera->ZoomY();
    if (reset) {
        camera->SetZoom(1, 1);
    } else {
        CAppl* appl = CAppl::Appl();
        C2iVector start;
        bool held = appl != nullptr && appl->TrackMouseDown(start) != 0;
        // A press held for half a second becomes a drag; a click zooms by one step.
        const uint32_t begin = CTimer::Ticks();
        C2iVector at = start;
        while (held && CTimer::Ticks() - begin < kZoomDragDelay) {
            held = appl->TrackMouseDown(at) != 0;
            MovePointerTo(start.x, start.y);
        }
        bool dragged = false;
        if (held) {
            // After each step the pointer returns to where it started, so d is the movement since
            // the last pass and the drag does not stop at the edge of the screen.
            while (appl->TrackMouseDown(at) != 0) {
                const int32_t d = at.x - start.x;
                if (d == 0)
                    continue;
                dragged = true;
                // Dragging right, with d above 0, lowers the value when zooming in and raises it
                // when zooming out. Both axes get the value worked out from ZoomX.
                const double factor = in ? 1 - kDragZoomPerPixel * d : 1 + kDragZoomPerPixel * d;
                const double zoom = std::clamp(camera->ZoomX() * factor, kMinCameraZoom, kMaxCameraZoom);
                camera->SetZoom(zoom, zoom);
                static_cast<void>(UpdateCameraView());
                SetChanged(kRedoViewAndScene);
                static_cast<void>(RedrawView(false));
                MovePointerTo(start.x, start.y);
            }
        }
        // A press held past the delay but not moved ends here too and zooms by one click step.
        if (!dragged) {
            const double factor = in ? kClickZoomIn : kClickZoomOut;
            const double x = oldX * factor;
            const double y = oldY * factor;
            if (in && (x < kMinCameraZoom || y < kMinCameraZoom)) {
                // Refused: both keep their values.
            } else if (!in && (x > kMaxCameraZoom || y > kMaxCameraZoom)) {
                // Refused: the pan stays too.
            } else {
                if (!in) {
                    // Zooming out shrinks the pan in step with the zoom: from 0.4 to 0.8 a pan of
                    // 0.2 becomes 0.1. Above 1 the pan is dropped.
                    const double panX = x > 1 ? 0 : camera->PanX() * (oldX / x);
                    const double panY = y > 1 ? 0 : camera->PanY() * (oldY / y);
                    camera->SetPan(panX, panY);
                    camera->MarkChanged(C3dCamera::ChannelChangedBit(C3dCamera::kTrackPanX)
                        | C3dCamera::ChannelChangedBit(C3dCamera::kTrackPanY));
                }
                camera->SetZoom(x, y);
            }
        }
    }
    camera->MarkChanged(C3dCamera::ChannelChangedBit(C3dCamera::kTrackZoomX)
        | C3dCamera::ChannelChangedBit(C3dCamera::kTrackZoomY));
    if (action) {
        static_cast<void>(action->Save());
        if (const int32_t code = m_document.UndoRing().Push(action.release()); code != kErrNone)
            return code;
    }
    SetChanged(kRedoViewAndScene);
    static_cast<void>(UpdateCameraView());
    if (IsPreviewScreenVisible())
        static_cast<void>(UpdatePreviewScreenFrustum());
    if (camera == scene)
        if (const int32_t code = AddCameraKey(true); code != kErrNone)
            return code;
    PostObjInfoChanged(kInfoCamera, true);
    static_cast<void>(PostCancelSelectedViewDot());
    return kUITaken;
}

void CDocWindow::SetImageRect(const CiRect& viewRect)
{
    m_viewRect = viewRect;
    if ((m_viewState & kViewImage) != 0)
        RefitImage_();
}

// A picture that cannot be loaded or held leaves the background as it was and still gives
// kErrNone.
int32_t CDocWindow::SetBackgroundPicture(int32_t number)
{
    CResourceEnv* env = ResEnv();
    if (env == nullptr)
        return kErrNone;
    CImage* picture = nullptr;
    if (CreateImageResource(picture, CImCreation(env), CImParms(true, CImResRef(number, true))) != kErrNone)
        return kErrNone;
    const std::unique_ptr<CImage> owned(picture);
    // Declared after owned, so the hold ends before the picture is deleted.
    CHolder hold(picture);
    if (hold.IsHeld())
        m_draw.SetBackground(*picture);
    return kErrNone;
}

int32_t CDocWindow::ShowImageMenu()
{
    CMenu* menu = nullptr;
    if (const int32_t code = CMenu::CreateMenuFromRes(ResEnv(), kImageMenu, menu, DestWindow());
        code != kErrNone)
        return code;
    const std::unique_ptr<CMenu> owned(menu);
    CAppl* appl = CAppl::Appl();
    C2iVector at;
    if (appl != nullptr)
        appl->TrackMouseDown(at);
    const C2iVector onDesktop = LocalToPelixDesktop(at);
    uintptr_t command = 0;
    int32_t item = 0;
    bool fromSubmenu = false;
    if (!menu->TrackAt(tagPOINT {onDesktop.x, onDesktop.y}, DestWindow(), command, item, fromSubmenu))
        return kErrNone;
    switch (item) {
    case kItemZoomToSelection:
        if (HoElement() != nullptr)
            static_cast<void>(HoElement()->Notification(
                CUIMessage(CUIMessage::kCommand, "zoom to selection", "", "doc window", 0), nullptr));
        break;
    case kItemHidePatch:
        if (m_pPatchFrame != nullptr)
            static_cast<void>(m_pPatchFrame->Hide(0));
        Invalidate(nullptr);
        break;
    case kItemWholeImage: {
        const C2iVector image = DocumentImageSize();
        // The order is top, left, bottom, right, so the image's height goes before its width.
        int32_t* region = m_document.DocSettings()->Data().renderRegion;
        region[0] = 0;
        region[1] = 0;
        region[2] = image.y;
        region[3] = image.x;
        if (m_pPatchFrame != nullptr) {
            static_cast<void>(m_pPatchFrame->Hide(0));
            Invalidate(nullptr);
            static_cast<void>(
                m_pPatchFrame->SetLocation(CiRect(0, 0, kPatchResetHeight, kPatchResetWidth), 0));
        } else {
            Invalidate(nullptr);
        }
        m_document.RaytraceParms()->MarkChanged();
        break;
    }
    default:
        break;
    }
    return kErrNone;
}

// Moves between three states: 3D view (kViewShown), 3D scene over the rendered image
// (kViewPictureBehind) and rendered image (kViewImage). A plain toggle goes round all three in
// that order. A forced one, or one in mode 1 or 2, switches between the image and the 3D state it
// came from, which kViewBackAfterRender remembers. With none of these bits set the 3D view comes
// up.
int32_t CDocWindow::ToggleImageView(bool force)
{
    const uint32_t mode = m_viewState >> 16;
    const bool plain = !force && mode != 1 && mode != 2;
    const auto lowBits = [this](uint32_t bits) { m_viewState = (m_viewState & ~kViewLowBits) | bits; };
    bool toImage = false;
    if ((m_viewState & kViewImage) != 0) {
        if ((m_viewState & kViewBackAfterRender) != 0 && !plain) {
            lowBits(kViewBackAfterRender | kViewPictureBehind);
            m_redrawFlags |= kRedrawScene | kRedrawCopy;
            SetChanged(kRedoScene);
        } else {
            // Noted before the bits are cleared: the scene was drawn over the picture and has to
            // be drawn again on the normal background.
            const bool behind = (m_viewState & kViewPictureBehind) != 0;
            m_viewState = (m_viewState & ~(kViewImage | kViewPictureBehind)) | kViewShown;
            for (CElement* chiclet : m_chiclets)
                if (chiclet != nullptr && chiclet->UserData1() != 0)
                    static_cast<void>(chiclet->Show(0));
            if (behind)
                m_redrawFlags |= kRedrawScene;
            m_redrawFlags |= kRedrawCopy;
            Invalidate(nullptr);
            // The preview screen was hidden on the way to the image, and the active mark was set
            // then to bring it back here.
            if (IsPreviewScreenActive()) {
                static_cast<void>(ShowPreviewScreen());
                SetPreviewScreenActive(false);
            }
        }
    } else if ((m_viewState & kViewShown) != 0) {
        if (plain) {
            lowBits(kViewBackAfterRender | kViewPictureBehind);
            SetChanged(kRedoScene);
        } else {
            lowBits(kViewImage);
            toImage = true;
            HideChiclets();
            if (IsPreviewScreenVisible()) {
                static_cast<void>(HidePreviewScreen());
                SetPreviewScreenActive(true);
            }
            // RefitImage_ hides the patch frame, so its state is noted first and restored
            // afterwards.
            const bool patchShown = m_pPatchFrame != nullptr && m_pPatchFrame->Visible() != 0;
            RefitImage_();
            if (patchShown)
                static_cast<void>(m_pPatchFrame->Show(0));
            Invalidate(nullptr);
        }
    } else if ((m_viewState & kViewPictureBehind) != 0) {
        m_redrawFlags |= kRedrawScene;
        m_viewState &= ~(plain ? kViewLowBits : kViewShown | kViewPictureBehind | kViewImage);
        m_viewState |= kViewImage;
        HideChiclets();
        Invalidate(nullptr);
    } else {
        lowBits(kViewShown);
        SetChanged(kRedoScene);
    }
    // RefitImage_ has already laid the element out on the way from the 3D view to the image.
    if (!toImage)
        static_cast<void>(LayoutImageElement(false));
    m_bImageInfoShown = 0;
    return kUITaken;
}

bool CDocWindow::NanoLivePreview() const
{
    return (m_flags & kFlagNanoShown) != 0 && m_pNanoEditor != nullptr && m_pNanoEditor->Image() != nullptr
        && m_pNanoEditor->ImageElement() != nullptr;
}

// The pop-up runs through BeginNanoPopup, RaiseNanoPopup and EndNanoPopup; kFlagNanoPopped marks
// that it is under way, so a second begin does nothing.
void CDocWindow::BeginNanoPopup()
{
    if (!NanoLivePreview() || NanoPopped())
        return;
    m_flags |= kFlagNanoPopped;
    m_pNanoEditor->ShowAtPointer(false);
}

int32_t CDocWindow::RaiseNanoPopup()
{
    if (!NanoPopped() || !NanoLivePreview())
        return kErrNone;
    // Drawn before it shows, so that it never shows an older view.
    const int32_t drawn = RedrawView(true);
    m_pNanoEditor->EnterModality(0);
    return drawn;
}

// Does not ask NanoLivePreview, so the flag is cleared even when the editor is gone or has lost
// its image. The view is marked for redrawing because RedrawView was drawing into the editor
// meanwhile.
void CDocWindow::EndNanoPopup()
{
    if (!NanoPopped())
        return;
    m_flags &= ~kFlagNanoPopped;
    if (m_pNanoEditor != nullptr && m_pNanoEditor->Visible()) {
        static_cast<void>(m_pNanoEditor->LeaveModality());
        m_pNanoEditor->Hide();
    }
    SetChanged(kRedoViewAndScene);
}

int32_t CDocWindow::DrawIntoImage_(CImage* image, const std::function<int32_t(const CiRect&)>& draw)
{
    CHolder hold(image, true);
    if (!hold.IsHeld())
        return kErrMemory;
    const CiRect all = image->TotalArea();
    CImNavigator navigator(image, &all, {.changed = true, .write = true});
    if (!navigator.IsValid())
        return kErrMemory;
    m_draw.m_pObjects = &m_document.ObjectTable();
    m_draw.m_pCamera = m_document.ActiveCamera();
    m_draw.SetTarget(&navigator);
    const int32_t code = draw(all);
    // The navigator is a local, so m_draw must not keep its address after this method returns;
    // this also runs when draw reports an error.
    m_draw.m_pNavigator = nullptr;
    return code;
}

int32_t CDocWindow::BuildMarkedGeometry_()
{
    if ((m_redrawFlags & kRedrawGeometry) == 0)
        return kErrNone;
    // Cleared before the build, so a failed build is not repeated until the geometry is marked
    // again.
    m_redrawFlags &= ~kRedrawGeometry;
    return BuildObjectGeometry(m_draw.m_nSegments, m_draw.m_nDragSegments, m_draw.m_nSelectedSegments);
}

int32_t CDocWindow::WhileBusy_(bool fast, const std::function<int32_t()>& work)
{
    if (!fast)
        SetPointerKind(kBusyPointer, 1);
    const int32_t code = work();
    if (!fast)
        SetPointerKind(0, 1);
    return code;
}

// The editor is used without a test, so NanoLivePreview must have been true, as RedrawView checks.
int32_t CDocWindow::RedrawIntoNano_()
{
    static_cast<void>(EndMoviePreview());
    CImage* image = m_pNanoEditor->Image();
    return DrawIntoImage_(image, [this, image](const CiRect& all) {
        // The projection is the editor's from here on.
        m_bViewBehindNano = 1;
        if (const int32_t code = m_draw.SetupView(); code != kErrNone)
            return code;
        if (const int32_t code = BuildMarkedGeometry_(); code != kErrNone)
            return code;
        if (all.Width() <= kSmallestView || all.Height() <= kSmallestView)
            return kErrNone;
        CHolder objects(&m_document.ObjectTable());
        if (!objects.IsHeld())
            return kErrMemory;
        m_draw.ClearBackground();
        const bool fast = m_bFastDrawing != 0;
        if (const int32_t code = WhileBusy_(fast, [this, fast] { return m_draw.DrawScene(fast); });
            code != kErrNone)
            return code;
        // DrawScene comes first because the manipulator's box is taken from the selection bounds
        // it finds.
        if (!fast && m_pCurrentManip != nullptr && m_document.ObjectTable().Count() != 0) {
            m_pCurrentManip->m_box = m_document.m_selectionBounds;
            if (const int32_t drawn = m_pCurrentManip->Draw(m_draw); drawn != kErrNone)
                return drawn;
        }
        m_redrawFlags &= ~(kRedrawScene | kRedrawCopy);
        // Into the editor's window at once, shown or not, so that it shows this view when it comes.
        CImElement* element = m_pNanoEditor->ImageElement();
        if (CArgbSurface* dc = m_pNanoEditor->DrawingDest()) {
            const CiRect target = InWindow(*element);
            image->Blit(dc, CiRect(0, 0, target.Height(), target.Width()), target);
            m_pNanoEditor->ReleaseDrawingDest(dc);
        }
        m_bDragging = 0;
        return kErrNone;
    });
}

int32_t CDocWindow::RedrawView(bool forced)
{
    // The nano editor takes the drawing when it is popped up or the caller forces it; without a
    // live preview the request falls through to the document's view.
    if ((forced || NanoPopped()) && NanoLivePreview())
        return RedrawIntoNano_();
    static_cast<void>(EndMoviePreview());
    CImage* image = m_pViewImage;
    if (image == nullptr || image->TotalArea().Width() == 0)
        return kErrNone;
    return DrawIntoImage_(image, [this, image](const CiRect& all) {
        // The last drawing set m_draw up for the editor, so the view's own set-up, scene and copy
        // are all due again.
        if (m_bViewBehindNano != 0) {
            m_redrawFlags |= kRedrawViewSetup | kRedrawScene | kRedrawCopy;
            m_bViewBehindNano = 0;
        }
        if ((m_redrawFlags & kRedrawViewSetup) != 0) {
            if (const int32_t code = m_draw.SetupView(); code != kErrNone)
                return code;
            // Cleared after success, so a failed set-up is tried again at the next redraw.
            m_redrawFlags &= ~kRedrawViewSetup;
        }
        if (const int32_t code = BuildMarkedGeometry_(); code != kErrNone)
            return code;
        if (all.Width() <= kSmallestView || all.Height() <= kSmallestView)
            return kErrNone;
        // While the view moves fast the pointer stays ready and the manipulator is left out.
        const bool fast = m_bFastDrawing != 0;
        if ((m_redrawFlags & kRedrawScene) != 0) {
            if (IsPreviewScreenVisible() && m_bMovieOnPreview == 0) {
                static_cast<void>(WhileBusy_(fast, [fast] { return RenderPreviewScreen(fast); }));
                m_redrawFlags &= ~(kRedrawScene | kRedrawCopy);
                return kErrNone;
            }
            CHolder objects(&m_document.ObjectTable());
            if (!objects.IsHeld())
                return kErrMemory;
            if ((m_viewState & kViewPictureBehind) != 0 && m_document.RenderImage() != nullptr) {
                // The rendered image is scaled to the view and used as the background; if that
                // fails the scene gets the ordinary one.
                if (const std::unique_ptr<CImage> behind(NewSpoolImage(C2iVector(all.Width(), all.Height())));
                    behind && behind->Resample(m_document.RenderImage(), CImage::kBilinear))
                    m_draw.CopyBackground(*behind);
                else
                    m_draw.ClearBackground();
            } else {
                m_draw.ClearBackground();
            }
            if (const int32_t code = WhileBusy_(fast, [this, fast] { return m_draw.DrawScene(fast); });
                code != kErrNone)
                return code;
            m_redrawFlags &= ~kRedrawScene;
            if (!fast && m_document.ObjectTable().Count() == 0) {
                HideChiclets();
            } else if (!fast) {
                // The manipulator lies on top of the scene, its icons on top of it; it starts from
                // the selection's bounds the drawing found.
                if (m_pCurrentManip != nullptr) {
                    m_pCurrentManip->m_box = m_document.m_selectionBounds;
                    if (const int32_t code = m_pCurrentManip->Draw(m_draw); code != kErrNone)
                        return code;
                }
                CompositeChiclets();
            }
        }
        // The copy mark stays set while the window is hidden or kViewShown is off, so the copy is
        // made up for by a later redraw. With the scene mark clear this just copies the image
        // drawn earlier.
        if ((m_redrawFlags & kRedrawCopy) != 0 && Visible() && m_pDocImage != nullptr
            && (m_viewState & kViewShown) != 0) {
            if (CArgbSurface* dc = DrawingDest()) {
                const CiRect target = InWindow(*m_pDocImage);
                image->Blit(dc, CiRect(0, 0, target.Height(), target.Width()), target);
                ReleaseDrawingDest(dc);
            }
            m_redrawFlags &= ~kRedrawCopy;
        }
        if (m_pBoundsManip != nullptr)
            m_pBoundsManip->ForgetIconFrame();
        m_bDragging = 0;
        return kErrNone;
    });
}

CiRect CDocWindow::PreviewViewRect()
{
    return m_pDocImage != nullptr && (m_viewState & kViewShown) != 0 ? InWindow(*m_pDocImage) : CiRect();
}

C3dCamera* CDocWindow::PreviewCamera()
{
    return m_document.ActiveCamera();
}

bool CDocWindow::PreviewAtModality()
{
    // Without a command function there is no modality to compare, so the answer is true.
    return CmdFunction() == nullptr || CmdFunction()->ModalityLevel() == Level();
}

int32_t CDocWindow::PreviewButtonDown(CPlatformData* data, const C2iVector&)
{
    return HandleButtonDown(data);
}

CiRect CDocWindow::ViewRectOnDesktop() const
{
    return LocalToPelixDesktop(m_viewRect);
}

bool CDocWindow::DrawImageAt(CImage* image, const C2iVector& point)
{
    if (image == nullptr)
        return false;
    CArgbSurface* dc = DrawingDest();
    if (dc == nullptr)
        return false;
    const bool drawn = image->Blit(dc, point);
    ReleaseDrawingDest(dc);
    return drawn;
}
