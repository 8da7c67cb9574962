/*
 * Serves as the top of an element tree, with the canvas standing in for the missing parent, and
 * turns an area of that canvas into blits. RenderSetup lists the elements meeting the area;
 * RenderDirect and RenderProcess then split it into rectangles, each served by one image or by the
 * canvas itself, and queue them in m_blitList. Images are drawn by RenderRasterizeAnalysis, and
 * RenderBlitEntries sends the queue to the window or a destination image. The render list must be
 * set up before the other steps use it, and callers must reset the blit list, which rendering only
 * appends to.
 */
#include "framework/elements/HoElement.h"

#include "framework/elements/ElSystem.h"
#include "framework/elements/HoCanvas.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImAcSaver.h"
#include "framework/imaging/ImStSaver.h"
#include "framework/spool/Holder.h"
#include "platform/ArgbSurface.h"

#include <algorithm>
#include <memory>

namespace {

CiRect Shifted(CiRect rect, const C2iVector& by)
{
    rect.Offset(by);
    return rect;
}

// Half-open: top and left inside, bottom and right outside.
bool Inside(const CiRect& rect, const C2iVector& p)
{
    return rect.left <= p.x && p.x < rect.right && rect.top <= p.y && p.y < rect.bottom;
}

// An image can fail without leaving a code; the generic one keeps that from being passed on as
// kErrNone.
int32_t ImageError(const CImage* image)
{
    const int32_t code = image->SmResult();
    return PelixError_(code != kErrNone ? code : kErrGeneric);
}

} // namespace

CHoElement::CHoElement(CHoCanvas* canvas, const CElemCreate& create)
    : CElement(create)
    , m_canvas(canvas)
    , m_renderList(CDynParms(kRenderRoom, kListGrowth))
    , m_blitList(CDynParms(kBlitRoom, kListGrowth))
{
    // Button and pointer events are not requested here, and the canvas's handlers skip a root that
    // does not want them.
    if (CElement::IsValid())
        static_cast<void>(SetWanted(kWantsKey | kWantsHeartbeat | kWantsCustom | kWantsRendering, 1));
}

CHoElement::~CHoElement() = default;

bool CHoElement::IsValid() const
{
    // A root must have no parent, because its coordinates are mapped straight to the canvas.
    return CElement::IsValid() && m_canvas && !Parent() && m_renderList.IsValid() && m_blitList.IsValid();
}

int32_t CHoElement::SetLayers(uint32_t layers, uint8_t update)
{
    // An unchanged count costs no repaint. The count bounds the passes in RenderRasterizeRange: 3
    // gives layers 0, 1 and 2, while 0 draws nothing.
    if (layers == m_layers)
        return kErrNone;
    m_layers = layers;
    if (update && Visible())
        return Invalidated_(1);
    return kErrNone;
}

CiRect CHoElement::EvaluateLocation(const CiRect& location)
{
    // The canvas's rectangle takes the place of a parent's; with no canvas the location is
    // evaluated against itself.
    return EvaluateLocation(location, m_canvas ? m_canvas->Local() : location);
}

CiRect CHoElement::EvaluateLocation(const CiRect& location, const CiRect& parent)
{
    return CElement::EvaluateLocation(location, parent);
}

C2iVector CHoElement::PelixDesktopToLocal(const C2iVector& point) const
{
    // Two steps, desktop to canvas and canvas to root. Without a canvas the point is taken to be
    // in canvas coordinates already.
    return ParentToLocal(m_canvas ? m_canvas->PelixDesktopToLocal(point) : point);
}

CiRect CHoElement::PelixDesktopToLocal(const CiRect& rect) const
{
    return ParentToLocal(m_canvas ? m_canvas->PelixDesktopToLocal(rect) : rect);
}

C2iVector CHoElement::LocalToPelixDesktop(const C2iVector& point) const
{
    const C2iVector p = LocalToParent(point);
    return m_canvas ? m_canvas->LocalToPelixDesktop(p) : p;
}

CiRect CHoElement::LocalToPelixDesktop(const CiRect& rect) const
{
    const CiRect r = LocalToParent(rect);
    return m_canvas ? m_canvas->LocalToPelixDesktop(r) : r;
}

bool CHoElement::Clip(const C2iVector& point, const CElement*) const
{
    // The test is made in canvas coordinates, where both the root's location and the canvas's
    // rectangle are expressed.
    const C2iVector p = LocalToParent(point);
    return Inside(Location(), p) && (!m_canvas || Inside(m_canvas->Local(), p));
}

CiRect CHoElement::Clip(const CiRect& rect, const CElement*) const
{
    if (rect.Empty())
        return rect;
    CiRect r = CiRect::Intersection(LocalToParent(rect), Location());
    if (m_canvas)
        r = CiRect::Intersection(r, m_canvas->Local());
    // The result returns to local coordinates. If the root spans 10 to 110 with its local origin
    // at 10 and the canvas is 100 wide, a local 0 to 100 becomes 0 to 90.
    return ParentToLocal(r);
}

bool CHoElement::ClipPh(const C2iVector& point, const CElement*) const
{
    const C2iVector p = LocalToParent(point);
    return Inside(PhLocation(), p) && (!m_canvas || Inside(m_canvas->Local(), p));
}

CiRect CHoElement::ClipPh(const CiRect& rect, const CElement*) const
{
    if (rect.Empty())
        return rect;
    // Differs from Clip only in using the physical location as the root's bound.
    CiRect r = CiRect::Intersection(LocalToParent(rect), PhLocation());
    if (m_canvas)
        r = CiRect::Intersection(r, m_canvas->Local());
    return ParentToLocal(r);
}

// The rectangle is in canvas coordinates. In container mode the request goes to the children, and
// the root itself is not marked.
int32_t CHoElement::InvalidatedPr(const CiRect& rect, uint8_t throughContainers)
{
    if (rect.Empty())
        return kErrNone;
    if (throughContainers && ContainerMode())
        return InvalidatedDePr(rect, 0);
    // Set before Repaint, which renders at once and reads the flag; the other way round, old
    // buffer contents would be shown.
    m_mustRender = 1;
    if (m_canvas)
        m_canvas->Repaint(&rect);
    return kErrNone;
}

// Passes the rectangle on to each visible child that wants rendering and meets it, cut to that
// child. The first error ends the walk.
int32_t CHoElement::InvalidatedDePr(const CiRect& rect, uint8_t fromFirst)
{
    CElSystem* system = Descendency();
    if (!system)
        return kErrNone;
    if (const int32_t r = system->SortByPriority(); r != kErrNone)
        return r;
    const uint32_t count = system->Count();
    for (uint32_t k = 0; k < count; ++k) {
        CElement* child = nullptr;
        // Three children are visited as 0, 1, 2 with fromFirst set, otherwise as 2, 1, 0; the sort
        // above gives that order its meaning.
        if (const int32_t r = system->Element(fromFirst ? k : count - 1 - k, child); r != kErrNone)
            return r;
        if (!child || !child->Visible() || !child->Wanted(kWantsRendering))
            continue;
        const CiRect x = CiRect::Intersection(LocalToParent(child->PhLocation()), rect);
        if (x.Empty())
            continue;
        if (const int32_t r = child->InvalidatedPr(ParentToLocal(x), 1); r != kErrNone)
            return r;
    }
    return kErrNone;
}

int32_t CHoElement::Notification(const CCFEntryParms& parms, CElement* element)
{
    return m_canvas ? m_canvas->Notification(parms, element) : kErrNone;
}

int32_t CHoElement::Render(uint32_t layer, CImage* image)
{
    // The canvas's own picture is the backdrop, so it goes into the lowest layer only, before the
    // element's drawing.
    if (layer == 0 && image && m_canvas) {
        // The canvas draws in its own coordinates: the image's origin and area go to the parent's.
        const CiRect area = LocalToParent(image->LogicalActiveArea());
        const CImStSaver saver(image, LocalToParent(image->LogicalOrigin()), false);
        image->SetLogicalActiveArea(area);
        // The call names the base class on purpose: the canvas's override renders this root again
        // and would recurse without end.
        if (const int32_t r = m_canvas->CImCanvas::RasterizeOnto(image); r != kErrNone)
            return r;
    }
    return CElement::Render(layer, image);
}

int32_t CHoElement::Append_(const CBlitEntry& entry)
{
    return m_blitList.Append(&entry) ? kErrNone : kErrMemory;
}

int32_t CHoElement::RenderArea(const CiRect& area, uint8_t mustRender)
{
    if (const int32_t r = RenderSetup(area); r != kErrNone)
        return r;
    // RenderDirect falls back to RenderProcess where no element has a direct image, so the switch
    // merely skips that search.
    const int32_t r = m_processSwitch ? RenderProcess(area, 0, mustRender)
                                      : RenderDirect(area, m_renderList.Count(), mustRender);
    // Kept set after a failure, so that the next attempt draws again.
    if (r == kErrNone)
        m_mustRender = 0;
    return r;
}

int32_t CHoElement::RenderBlit(const CiRect&, CImage* destination)
{
    return RenderBlitEntries(destination);
}

// Success with an empty list is normal for a hidden root or an area outside it; RenderProcess then
// hands the area to the canvas.
int32_t CHoElement::RenderSetup(const CiRect& area)
{
    m_renderList.RemoveAll();
    if (!Visible() || !Wanted(kWantsRendering))
        return kErrNone;
    const CiRect r = CiRect::Intersection(area, PhLocation());
    if (r.Empty())
        return kErrNone;
    // The last argument is the canvas origin in root coordinates. Subtracting an entry's map
    // vector from a rectangle of the element leads back to canvas coordinates.
    return RenderAnalysis(m_renderList, ParentToLocal(r), ParentToLocal(C2iVector(0, 0)));
}

// Searches the first n entries from the top down for an element that offers a ready image, queues
// the part it covers, and repeats for the rest with the entries below it. n shrinks at each level,
// which ends the recursion.
int32_t CHoElement::RenderDirect(const CiRect& area, uint32_t n, uint8_t mustRender)
{
    CImage* image = nullptr;
    C2iVector origin;
    CiRect x;
    uint32_t i = std::min(n, m_renderList.Count());
    while (i > 0 && !image) {
        --i;
        const CRendEntry entry = m_renderList[i];
        CElement* element = entry.Element();
        if (!element || !element->BlitterDirect())
            continue;
        x = CiRect::Intersection(Shifted(entry.Area(), -entry.MapVector()), area);
        if (x.Empty())
            continue;
        // May leave image null although the element is a direct blitter; the loop then goes on to
        // the next lower entry.
        if (const int32_t r = RenderSetupDirectBlitIm(image, element, origin, x, entry.MapVector());
            r != kErrNone)
            return r;
    }
    if (!image)
        return RenderProcess(area, 0, mustRender);
    if (const int32_t r = Append_(CBlitEntry(image, origin, x)); r != kErrNone)
        return r;
    CiRect pieces[4];
    // If the area spans 0 to 100 across and the image covers 0 to 60 at full height, one piece
    // from 60 to 100 remains.
    const int32_t k = CiRect::Difference(area, x, pieces);
    for (int32_t j = 0; j < k; ++j)
        if (const int32_t r = RenderDirect(pieces[j], i, mustRender); r != kErrNone)
            return r;
    return kErrNone;
}

int32_t CHoElement::RenderSetupDirectBlitIm(
    CImage*& image, CElement* element, C2iVector& origin, CiRect& rect, const C2iVector& map)
{
    image = nullptr;
    C2iVector logical;
    CiRect covered;
    if (const int32_t r = element->DirectBlitImage(image, logical, covered); r != kErrNone) {
        image = nullptr;
        return r;
    }
    if (!image)
        return kErrNone;
    // A logical origin of (30, 20) with a map vector of (10, 5) puts the image at (20, 15) on the
    // canvas.
    origin = logical - map;
    rect = CiRect::Intersection(rect, Shifted(covered, -map));
    // An image that misses the wanted part is reported as none, so the caller keeps searching.
    if (rect.Empty())
        image = nullptr;
    return kErrNone;
}

// Goes upward from first to find an element with a buffer image for part of the area, fills that
// buffer if needed, and repeats for what is left.
int32_t CHoElement::RenderProcess(const CiRect& area, uint32_t first, uint8_t mustRender)
{
    CImage* image = nullptr;
    C2iVector origin;
    CiRect x;
    uint32_t i = first;
    for (; i < m_renderList.Count(); ++i) {
        const CRendEntry entry = m_renderList[i];
        CElement* element = entry.Element();
        if (!element || !element->Blitter())
            continue;
        x = CiRect::Intersection(Shifted(entry.Area(), -entry.MapVector()), area);
        if (x.Empty())
            continue;
        if (const int32_t r = RenderSetupBlitIm(image, element, origin, x, entry.MapVector()); r != kErrNone)
            return r;
        if (image)
            break;
    }
    // A null image marks a rectangle that the canvas paints directly, without a buffer.
    if (!image)
        return Append_(CBlitEntry(nullptr, C2iVector(0, 0), area));
    // Without mustRender the buffer is queued with the contents it already has.
    if (mustRender) {
        const CImStSaver saver(image, origin, false);
        image->SetLogicalActiveArea(x);
        // The whole render list is drawn, not just the buffer's owner, because the blit replaces
        // everything in this rectangle.
        if (const int32_t r = RenderRasterizeAnalysis(image, origin, x, m_renderList.Count()); r != kErrNone)
            return r;
    }
    if (!m_blitDisabled)
        if (const int32_t r = Append_(CBlitEntry(image, origin, x)); r != kErrNone)
            return r;
    // A hole in the middle leaves at most four rectangles: above, below, left and right.
    CiRect pieces[4];
    const int32_t k = CiRect::Difference(area, x, pieces);
    // Entries up to i had no image for the larger area, or have been used, so the pieces start
    // after them.
    for (int32_t j = 0; j < k; ++j)
        if (const int32_t r = RenderProcess(pieces[j], i + 1, mustRender); r != kErrNone)
            return r;
    return kErrNone;
}

int32_t CHoElement::RenderSetupBlitIm(
    CImage*& image, CElement* element, C2iVector& origin, CiRect& rect, const C2iVector& map)
{
    image = nullptr;
    if (const int32_t r = element->BlitImage(image); r != kErrNone) {
        image = nullptr;
        return r;
    }
    if (!image)
        return kErrNone;
    origin = image->LogicalOrigin() - map;
    // The active area is in the image's coordinates: 0 to 64 with an origin at 20 covers 20 to 84
    // on the canvas.
    rect = CiRect::Intersection(rect, Shifted(image->ActiveArea(), origin));
    if (rect.Empty())
        image = nullptr;
    return kErrNone;
}

int32_t CHoElement::RenderRasterize(CImage* image)
{
    if (!image)
        return kErrParam;
    // Drawing moves the image's origin and active area; the saver puts them back on return.
    const CImStSaver saver(image, image->LogicalOrigin(), false);
    return RenderRasterizeAnalysis(
        image, image->LogicalOrigin(), image->LogicalActiveArea(), m_renderList.Count());
}

// Avoids drawing what would be covered. The topmost opaque rectangle among the first n entries
// starts the drawing there, and the remaining pieces look for one further down. With entry 1 of
// three opaque on the left half, that half draws entries 1 and 2, the right half 0, 1 and 2.
int32_t CHoElement::RenderRasterizeAnalysis(
    CImage* image, const C2iVector& originRef, const CiRect& area, uint32_t n)
{
    // Callers pass the image's own origin, which drawing moves: keep its value.
    const C2iVector origin = originRef;
    n = std::min(n, m_renderList.Count());
    if (m_disabledOpaqOpt || n == 0)
        return RenderRasterizeRange(image, 0, origin, area);
    uint32_t i = n;
    CiRect x;
    bool found = false;
    while (i > 0 && !found) {
        --i;
        const CRendEntry entry = m_renderList[i];
        CiRect opaque;
        if (entry.Element())
            entry.Element()->Transparent(opaque);
        if (opaque.Empty())
            continue;
        x = CiRect::Intersection(area, Shifted(opaque, -entry.MapVector()));
        found = x.NotEmpty();
    }
    if (!found)
        return RenderRasterizeRange(image, 0, origin, area);
    if (const int32_t r = RenderRasterizeRange(image, i, origin, x); r != kErrNone)
        return r;
    CiRect pieces[4];
    const int32_t k = CiRect::Difference(area, x, pieces);
    // i limits only the search for opaque elements; the drawing still runs to the end of the list,
    // so upper elements are not lost.
    for (int32_t j = 0; j < k; ++j)
        if (const int32_t r = RenderRasterizeAnalysis(image, origin, pieces[j], i); r != kErrNone)
            return r;
    return kErrNone;
}

int32_t CHoElement::RenderRasterizeRange(
    CImage* image, uint32_t first, const C2iVector& originRef, const CiRect& area)
{
    // The origin may be the image's own, which each element's drawing below moves.
    const C2iVector origin = originRef;
    // Layers form the outer loop, so a higher layer of a lower element lies over the lower layers
    // of all. Two elements A and B with two layers are drawn A0, B0, A1, B1.
    for (uint32_t layer = 0; layer < m_layers; ++layer)
        for (uint32_t e = first; e < m_renderList.Count(); ++e) {
            const CRendEntry entry = m_renderList[e];
            const CiRect r = CiRect::Intersection(entry.Area(), Shifted(area, entry.MapVector()));
            if (r.Empty() || !entry.Element())
                continue;
            // Adding the map vector turns the canvas-based origin into one for this element's
            // coordinates, reversing the subtraction made when the image was set up.
            image->SetLogicalOrigin(origin + entry.MapVector());
            image->SetLogicalActiveArea(r);
            if (const int32_t result = entry.Element()->Render(layer, image); result != kErrNone)
                return result;
        }
    return kErrNone;
}

int32_t CHoElement::RenderBlitEntries(CImage* destination)
{
    if (m_blitDisabled || !m_canvas)
        return kErrNone;
    std::unique_ptr<CHolder> hold;
    // The destination is held for the whole list and released when this method returns.
    if (destination) {
        if (PoolCreateOwned(hold, destination) != kErrNone)
            return kErrMemory;
        if (!hold->IsHeld())
            return ImageError(destination);
    }
    // One hold of the window's surface for the whole list, so that it is shown once at the end.
    CArgbSurface* dc = destination ? nullptr : m_canvas->DrawingDest();
    // An error does not end the loop: the other rectangles are still shown, the surface is still
    // given back below, and the first code is returned.
    int32_t first = kErrNone;
    for (uint32_t e = 0; e < m_blitList.Count(); ++e) {
        const CBlitEntry entry = m_blitList[e];
        int32_t r = kErrNone;
        if (!entry.BlitIm()) {
            if (entry.BlitLoc().Empty())
                continue;
            if (!destination) {
                // The base's Repaint is named because the override would see m_rendering set,
                // report nesting and paint nothing.
                if (!m_canvas->CImCanvas::Repaint(&entry.BlitLoc()))
                    r = kErrCanvasUpdate;
            } else {
                const CImAcSaver area(destination, entry.BlitLoc());
                r = m_canvas->CImCanvas::RasterizeOnto(destination);
            }
        } else {
            CImage* image = entry.BlitIm();
            // The image shows only this entry's rectangle at its place, and gets its own state
            // back before the next entry.
            const CImStSaver saver(image, entry.BlitOrg(), false);
            image->SetLogicalActiveArea(entry.BlitLoc());
            const bool copied = destination ? destination->CopyIVs(image) : image->Blit(dc);
            if (!copied)
                r = ImageError(image);
        }
        if (first == kErrNone)
            first = r;
    }
    // Balances DrawingDest on both outcomes: a surface is released, and with none only the count
    // is taken down.
    if (!destination) {
        if (dc)
            m_canvas->ReleaseDrawingDest(dc);
        else
            m_canvas->DecrDCCount();
    }
    return first;
}
