// The selection marks of a preview frame: the box around the selected objects with its face-centre
// and corner markers, handed to the bounds manipulator, the selection tools' overlay images beside it,
// and on a kind-2 context the grab handles, key marks and origin handle painted onto the window.
#include "application/editing/BoundsManipObj.h"
#include "application/editing/ManipulatorHost.h"
#include "application/editing/handles/GrabHandle.h"
#include "application/math/34Matrix.h"
#include "application/objects/camera/3dCamera.h"
#include "application/scene/elements/3dBaseSpoolTable.h"
#include "application/scene/geometry/3dBox.h"
#include "application/scene/geometry/SelectedBoundsTraversal.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/scene/product/Telmo3dPathUI.h"
#include "application/views/3dDraw.h"
#include "application/views/preview/PreviewScreen.h"
#include "framework/elements/Element.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/DynTable.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "framework/spool/SpoolEnv.h"
#include "platform/ArgbSurface.h"
#include "platform/sable/ContextBase.h"
#include "platform/sable/Render.h"
#include "platform/sable/VertexArray.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Bit of an object's flags that PaintHandles tests before it paints the origin handle.
constexpr uint32_t kOriginShown = 0x1000;
// The overlay column, top down: attributes, family, link, target, material, edit, group, ungroup;
// then land down, or land up.
constexpr int32_t kOverlayOrder[] = {1, 5, 9, 8, 0, 2, 3, 4};
constexpr int32_t kLandUp = 6;
constexpr int32_t kLandDown = 7;
constexpr int32_t kSwatch = 5;
// Each overlay starts two pixels above the end of the one before, so one 24 pixels high moves the
// column down by 22.
constexpr int32_t kOverlayOverlap = 2;
// Rows and columns of the swatch's square.
constexpr int32_t kSwatchFirst = 3;
// Both ends are inclusive: 3 to 10 gives a square of 8 by 8 pixels.
constexpr int32_t kSwatchLast = 10;
constexpr uint32_t kMixedFamilies = 256;

// Null both for a null element and for one that is not an image element, so callers have a single
// case to test.
CImage* OverlayImage(const CElement* element)
{
    const auto* image = dynamic_cast<const CImElement*>(element);
    return image != nullptr ? image->Image() : nullptr;
}

// The rectangle one pixel wider to the right and down, filled on the surface.
void FillWidened(CArgbSurface* surface, const CiRect& rect, uint32_t colour)
{
    // A null surface is accepted, so PaintHandles can pass on what DrawingDest gives without a
    // test of its own.
    if (surface == nullptr)
        return;
    const int32_t top = std::max(rect.top, 0), left = std::max(rect.left, 0);
    // The loops stop before these bounds, so the added one takes in the rectangle's own bottom and
    // right: a top of 10 and a bottom of 16 fill rows 10 to 16. Clipping to the surface keeps the
    // writes inside its rows, and a rectangle wholly outside leaves the loops empty.
    const int32_t bottom = std::min(rect.bottom + 1, surface->Height());
    const int32_t right = std::min(rect.right + 1, surface->Width());
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x)
            surface->Row(y)[x] = colour;
}

} // namespace

// The array is scratch space used twice, for the six face centres and then for the eight corners,
// so each set must be drawn before the next is written. The caller sets up stack 2 beforehand;
// this function changes material and depth function but no matrix.
void DrawBoundsBox(C3dObject*, CContextBase* context, const C3dVector& min, const C3dVector& max,
    CVertexArray* array, bool markers)
{
    if (context == nullptr || array == nullptr || array->Count() < 8)
        return;
    // With the lit terms black, emission alone gives the colour, so edges and markers look the
    // same under any lights.
    context->SetAmbient(blackC);
    context->SetDiffuse(blackC);
    context->SetSpecular(blackC);
    context->SetEmission(blackC);
    context->SetShininess(0.0f);
    const auto f = [](double v) { return float(v); };
    const C3dVector mid((min.x + max.x) / 2, (min.y + max.y) / 2, (min.z + max.z) / 2);
    const CPosition faces[6]
        = {CPosition(f(min.x), f(mid.y), f(mid.z)), CPosition(f(max.x), f(mid.y), f(mid.z)),
            CPosition(f(mid.x), f(min.y), f(mid.z)), CPosition(f(mid.x), f(max.y), f(mid.z)),
            CPosition(f(mid.x), f(mid.y), f(min.z)), CPosition(f(mid.x), f(mid.y), f(max.z))};
    const CVector up(0.0f, 1.0f, 0.0f);
    for (int32_t i = 0; i < 6; ++i)
        array->SetVertex(i, faces[i], up);
    if (markers) {
        // Depth function 0x207 lets the markers show through the objects; 0x203 is set again
        // afterwards so that the edges do not inherit it.
        context->SetDepthFunction(0x207);
        context->SetEmission(CRGBAColor(0.3f, 0.3f, 0.3f, 1.0f));
        context->ApplyMaterial();
        for (int32_t i = 0; i < 6; ++i)
            context->DrawMarker((*array)[i].pos);
        context->SetDepthFunction(0x203);
        context->ApplyMaterial();
    }
    // The bits of the corner number choose the side: bit 0 for x, bit 1 for y, bit 2 for z. Corner
    // 5 (binary 101) is thus max x, min y, max z. The edge table below relies on this numbering.
    for (int32_t i = 0; i < 8; ++i)
        array->SetVertex(i,
            CPosition(f((i & 1) ? max.x : min.x), f((i & 2) ? max.y : min.y), f((i & 4) ? max.z : min.z)),
            up);
    context->SetEmission(redC);
    context->ApplyMaterial();
    // The ends of an edge differ in exactly one bit of the corner number. The first four edges go
    // round the min z face, the next four round the max z face, and the last four join the two.
    static constexpr int32_t kEdges[12][2]
        = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {4, 5}, {5, 7}, {7, 6}, {6, 4}, {0, 4}, {1, 5}, {3, 7}, {2, 6}};
    for (const auto& edge : kEdges)
        context->DrawLine((*array)[edge[0]].pos, (*array)[edge[1]].pos);
    if (markers) {
        // The corner markers come after the edges, so the black marks lie over the red line ends.
        context->SetDepthFunction(0x207);
        context->SetEmission(blackC);
        context->ApplyMaterial();
        for (int32_t i = 0; i < 8; ++i)
            context->DrawMarker((*array)[i].pos);
        context->SetDepthFunction(0x203);
        context->ApplyMaterial();
    }
    // Without markers the emission is still red here; black keeps it out of the next material
    // applied.
    context->SetEmission(blackC);
}

// The traversal's box and frame go into the draw record first, then are adapted to the editing
// space, drawn, and passed to the manipulator. From SaveStack on there is no early return, so the
// stack is always restored.
int32_t CPreviewScreen::DrawSelectionBounds(C3dDraw* draw, bool quick)
{
    if (quick || draw == nullptr || m_pContext == nullptr || m_pHost == nullptr)
        return kErrNone;
    // Only the valid flag is cleared; the corners and frame in the draw record keep their old
    // values and mean nothing while it is false.
    if (m_boundsCount == 0) {
        draw->m_bSelectionValid = false;
        return kErrNone;
    }
    CTelmo3dDocument* document = m_pHost->PreviewDocument();
    if (document == nullptr)
        return kErrNone;
    C3dObjectSpoolTable& table = document->ObjectTable();
    if (!table.Hold())
        return kErrMemory;
    // Releases the table on each return below, including a failed traversal and the playback exit.
    struct SRelease {
        C3dObjectSpoolTable& table;
        ~SRelease() { table.Release(false); }
    } release {table};
    // 3. The box of the selected objects other than cameras, in the frame of the editing space.
    const int32_t space = m_pHost->PreviewEditSpace();
    C3dObject* reference = draw->m_pCamera;
    // The reference frame needs a camera to refer to; without one the box is taken in world space.
    // Other values are forced into 0 to 2, so 5 becomes 2.
    const int32_t mode = space == CSelectedBoundsTraversal::kReferenceFrame && reference == nullptr
        ? CSelectedBoundsTraversal::kWorld
        : std::clamp(space, 0, 2);
    CDynTable<C34Matrix> stack {CDynParms(0, 8)};
    CSelectedBoundsTraversal traversal(stack, mode, reference);
    if (const int32_t code = traversal.Run(table); code != kErrNone)
        return code;
    draw->m_selectionMin = traversal.Box().min;
    draw->m_selectionMax = traversal.Box().max;
    draw->m_selectionFrame = traversal.Frame();
    draw->m_bSelectionValid = true;
    // During playback the draw record still gets the selection box, but nothing is drawn and the
    // manipulator is left alone.
    if (Playback())
        return kErrNone;
    // 4.
    CBoundsManipObj* manip = m_pHost->PreviewBoundsManip();
    if (manip != nullptr) {
        manip->m_bObjectBox = 0;
        manip->m_box = traversal.Box();
    }
    // In space 1 the box stays in its own frame and the frame goes onto the stack. Otherwise the
    // frame is worked into the corners and the matrix stays as constructed; doing both would apply
    // the placement twice.
    C34Matrix frame;
    if (space == 1) {
        frame = draw->m_selectionFrame;
    } else {
        C3dBox turned;
        TransformBox(turned, traversal.Box(), draw->m_selectionFrame);
        draw->m_selectionMin = turned.min;
        draw->m_selectionMax = turned.max;
    }
    m_pContext->SelectStack(2);
    m_pContext->SaveStack();
    m_pContext->LoadStack(CopyMatrixToKernel(frame));
    m_pContext->SetTextureMatrix(CMatrix());
    m_pContext->SetWorldMatrix(CMatrix());
    // The traversal leaves cameras out, so a camera selected alone has no box from it: none is
    // drawn, and its world bounds serve for the handles instead.
    const bool singleCamera = m_pLastSelected != nullptr && m_pLastSelected->IsCamera() && m_boundsCount == 1;
    // Kind 2 goes without markers because PaintHandles paints the handles onto the window after
    // the frame.
    if (!singleCamera)
        DrawBoundsBox(m_pLastSelected, m_pContext, draw->m_selectionMin, draw->m_selectionMax, m_pBoundsLines,
            m_kind != 2);
    if (singleCamera) {
        const C3dBox& bounds = m_pLastSelected->WorldBounds();
        draw->m_selectionMin = bounds.min;
        draw->m_selectionMax = bounds.max;
        frame = C34Matrix();
    }
    // The manipulator's handle manager draws the handles into the wireframe view's target: without
    // one (a frame outside the view's redraw) the handles keep their places.
    if (manip != nullptr && (manip->m_pHandleManager == nullptr || draw->m_pNavigator != nullptr)) {
        C3dBox box;
        box.min = draw->m_selectionMin;
        box.max = draw->m_selectionMax;
        // Replaces the traversal's box given to the manipulator above.
        if (singleCamera) {
            manip->m_bObjectBox = 1;
            manip->m_box = box;
        }
        static_cast<void>(manip->PlaceHandles(*draw, box, frame));
        manip->IconLayout(*draw, m_overlayOrigin, m_overlayCount, m_overlayFlags);
    }
    // Stack 2 is selected again so that the restore meets the save above, whatever stack the
    // manipulator calls left selected. The world matrix, reset for the box, is then reloaded from
    // the restored top.
    m_pContext->SelectStack(2);
    m_pContext->RestoreStack();
    m_pContext->SetWorldMatrix(m_pContext->StackTop());
    return kErrNone;
}

// DrawOverlays moves the stored origin down as it places the column, so a new column needs its
// origin set again.
void CPreviewScreen::SetOverlayLayout(const C2iVector& origin, int32_t count, uint32_t flags)
{
    m_overlayOrigin = origin;
    m_overlayCount = count;
    m_overlayFlags = flags;
}

int32_t CPreviewScreen::DrawOverlays()
{
    if (m_pContext == nullptr || m_pHost == nullptr)
        return kErrNone;
    const bool pixels = m_kind == 0 || m_kind == 7;
    // The mode is changed for both values of the second argument, and this one saved mode is put
    // back for both.
    const int32_t saved = m_pContext->DrawMode();
    if (pixels) {
        m_pContext->SetDrawMode(2, 1);
        m_pContext->SetDrawMode(2, 0);
        if (m_pRender != nullptr)
            m_pRender->SetPolyShading(1);
    }
    // The code is kept rather than returned at once, so the draw mode and shading are put back
    // after a failure too.
    const int32_t code = DrawOverlayElements(pixels);
    if (pixels) {
        m_pContext->SetDrawMode(saved, 1);
        m_pContext->SetDrawMode(saved, 0);
        // Saved modes 1 and 3 get polygon shading 0, the others 1.
        if (m_pRender != nullptr)
            m_pRender->SetPolyShading(saved == 1 || saved == 3 ? 0 : 1);
    }
    return code;
}

// The object table is released before the image is held. With no document the swatch stays as it
// was, and the result is still success.
int32_t CPreviewScreen::FamilySwatch(CElement& element)
{
    CTelmo3dDocument* document = m_pHost->PreviewDocument();
    if (document == nullptr)
        return kErrNone;
    C3dObjectSpoolTable& table = document->ObjectTable();
    if (!table.Hold())
        return kErrMemory;
    uint32_t colour = 0;
    bool first = true;
    for (uint32_t i = 0; i < table.Count(); ++i) {
        auto* object = static_cast<C3dObject*>(table.Entries()[i]);
        if (object == nullptr || !object->IsSelected())
            continue;
        // The top byte is ignored: 0xFF102030 and 0x00102030 count as one family colour.
        const uint32_t mine = object->FamilyColor() & 0xFFFFFFu;
        if (first) {
            colour = mine;
            first = false;
        } else if (mine != colour) {
            // One differing colour settles the matter, so the search stops. With nothing selected
            // the colour stays 0.
            colour = kMixedFamilies;
            break;
        }
    }
    table.Release(false);
    element.SetUserData0(intptr_t(colour));
    CImage* image = OverlayImage(&element);
    CHolder hold(image, true);
    if (image == nullptr || !hold.IsHeld())
        return kUITaken;
    const auto paint = uint32_t(element.UserData0()) & 0xFFFFFFu;
    const CiRect total = image->TotalArea();
    // The image's size also limits the square: in an image 8 pixels wide only columns 3 to 7 are
    // painted.
    for (int32_t y = kSwatchFirst; y <= kSwatchLast && y < total.Height(); ++y)
        for (int32_t x = kSwatchFirst; x <= kSwatchLast && x < total.Width(); ++x) {
            // The pixel's top byte is kept and only the lower 24 bits change, so 0x80FFFFFF
            // painted with 0x102030 becomes 0x80102030.
            CImVector* pixel = image->At(uint32_t(x), uint32_t(y));
            *pixel = CImVector((pixel->Get() & 0xFF000000u) | paint);
        }
    return kErrNone;
}

int32_t CPreviewScreen::DrawOverlayElements(bool pixels)
{
    // All overlays are hidden and their datum 1 cleared first, so one shown in the last frame but
    // not asked for now disappears. Datum 1 becomes 1 again only for those placed below.
    for (uint32_t k = 0; k < kOverlays; ++k)
        if (CElement* element = m_pHost->PreviewOverlay(k)) {
            static_cast<void>(element->Hide(0));
            element->SetUserData1(0);
        }
    const CElement* first = m_pHost->PreviewOverlay(1);
    const int32_t h = first != nullptr ? first->Location().Height() : 0;
    const int32_t bottom = m_pHost->PreviewViewHeight();
    // Overlay 1's height stands for all, and the overlap is not counted. With origin 500, six
    // overlays of 24 and a view height of 600, 500 + 144 passes 600, so the origin becomes 456 and
    // the column really ends at 590.
    if (m_overlayOrigin.y + m_overlayCount * h > bottom)
        m_overlayOrigin.y = bottom - m_overlayCount * h;
    std::vector<int32_t> order(std::begin(kOverlayOrder), std::end(kOverlayOrder));
    // The two land overlays share the last place: down wins if both bits are set, and with neither
    // set the up entry is skipped by the flag test.
    order.push_back((m_overlayFlags & (1u << kLandDown)) != 0 ? kLandDown : kLandUp);
    for (const int32_t k : order) {
        if ((m_overlayFlags & (1u << k)) == 0)
            continue;
        CElement* element = m_pHost->PreviewOverlay(uint32_t(k));
        if (element == nullptr)
            continue;
        // The swatch is painted before its image is read below, so the new colour shows in this
        // frame. A failure ends the column here, with the later overlays still hidden.
        if (k == kSwatch)
            if (const int32_t code = FamilySwatch(*element); code != kErrNone)
                return code;
        static_cast<void>(element->SetLocation(m_overlayOrigin, 0));
        static_cast<void>(element->Show(0));
        if (CImage* image = OverlayImage(element)) {
            if (pixels) {
                CHolder hold(image);
                if (hold.IsHeld()) {
                    const CiRect total = image->TotalArea();
                    // Rows are packed top first with no padding, pixel (x, y) lying at y * width +
                    // x.
                    std::vector<uint32_t> argb(size_t(total.Width()) * size_t(total.Height()));
                    for (int32_t y = 0; y < total.Height(); ++y)
                        for (int32_t x = 0; x < total.Width(); ++x)
                            argb[size_t(y) * size_t(total.Width()) + size_t(x)]
                                = image->At(uint32_t(x), uint32_t(y))->Get();
                    m_pContext->DrawPixels(
                        m_overlayOrigin.x, m_overlayOrigin.y, total.Width(), total.Height(), argb.data());
                }
            } else {
                BlendImageOver(image, m_overlayOrigin);
            }
        }
        // The column moves on even when the image could not be held; an overlay the host lacks
        // takes no room.
        m_overlayOrigin.y += element->Location().Height() - kOverlayOverlap;
        element->SetUserData1(1);
    }
    return kErrNone;
}

void CPreviewScreen::BlendImageOver(CImage* image, const C2iVector& point)
{
    CArgbSurface* surface = m_pContext != nullptr ? m_pContext->Surface() : nullptr;
    CSpoolSys* spool = CApplCore::appl_ != nullptr ? CApplCore::appl_->SpoolEnv() : nullptr;
    if (image == nullptr || surface == nullptr || spool == nullptr)
        return;
    CHolder source(image);
    if (!source.IsHeld())
        return;
    const CiRect total = image->TotalArea();
    std::unique_ptr<CImage> under;
    // The validity test runs only after a successful creation, so a null scratch image is not
    // dereferenced.
    if (PoolCreateOwned(
            under, CImCreation(spool, uint32_t(total.Width()), uint32_t(total.Height())), CImParms())
            != kErrNone
        || !under->IsValid())
        return;
    // Declared after the scratch image, so the hold ends before the image is destroyed.
    CHolder hold(under.get(), true);
    if (!hold.IsHeld())
        return;
    // What the window shows there, the overlay blended over it, and the result put back.
    for (int32_t y = 0; y < total.Height(); ++y)
        for (int32_t x = 0; x < total.Width(); ++x) {
            // Where the overlay hangs over the window's edge there is nothing to read, so opaque
            // black stands in: at x = -4 this covers columns 0 to 3.
            const int32_t sx = point.x + x, sy = point.y + y;
            const bool inside = sx >= 0 && sy >= 0 && sx < surface->Width() && sy < surface->Height();
            *under->At(uint32_t(x), uint32_t(y)) = CImVector(inside ? surface->Pixel(sx, sy) : 0xFF000000u);
        }
    // The active area is widened to the whole image for the blend and then put back, since the
    // image belongs to the overlay element and outlives this call.
    const CiRect area = image->ActiveArea();
    image->SetActiveArea(total);
    under->BlendIVs(image);
    image->SetActiveArea(area);
    // The rectangle takes top and left before bottom and right: a 20 by 16 image at x 30, y 10
    // goes to (10, 30, 26, 50).
    under->Blit(surface, total, CiRect(point.y, point.x, point.y + total.Height(), point.x + total.Width()));
}

// Each drawing destination is taken for one piece of painting and released straight after. Later
// marks cover earlier ones, so the green origin handle ends on top.
void CPreviewScreen::PaintHandles(bool quick)
{
    if (m_kind != 2 || Playback() || m_pHost == nullptr)
        return;
    CBoundsManipObj* manip = m_pHost->PreviewBoundsManip();
    C3dObject* last = m_pLastSelected;
    // Quick frames and cameras skip the black handles and path marks, but key marks are drawn for
    // both.
    if (!quick && last != nullptr && !last->IsCamera()) {
        if (manip != nullptr)
            for (uint32_t i = 0; i < CBoundsManipObj::kHandles; ++i) {
                CArgbSurface* dest = DrawingDest();
                FillWidened(dest, manip->Handle(i).m_rect, 0xFF000000u);
                ReleaseDrawingDest(dest);
            }
        if (auto* path = dynamic_cast<CTelmo3dPathUI*>(last->ObjectUI())) {
            if (CArgbSurface* dest = DrawingDest()) {
                path->DrawVertexMarks(*dest);
                ReleaseDrawingDest(dest);
            }
        }
    }
    if (last != nullptr) {
        if (CArgbSurface* dest = DrawingDest()) {
            last->DrawKeyMarks(*dest);
            ReleaseDrawingDest(dest);
        }
        // The handle must have been placed for this very object; after a change of selection its
        // rectangle would mark another object's origin.
        if (!quick && (last->Flags() & kOriginShown) != 0 && m_pOriginHandle != nullptr
            && m_pOriginObject == last) {
            CArgbSurface* dest = DrawingDest();
            FillWidened(dest, m_pOriginHandle->m_rect, 0xFF00FF00u);
            ReleaseDrawingDest(dest);
        }
    }
}
