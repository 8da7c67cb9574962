/*
 * Carries redraw requests through the element tree, lists the elements to be drawn and looks after
 * the image an element may be buffered in. A changed area normally climbs from parent to parent,
 * cut to each one's bounds on the way; an element in container mode sends it down to its children
 * first. RememberPhLocations and UpdatePhDifference form a pair around a layout change: the first
 * notes where the children are, the second redraws what they left and what they now cover.
 * Rectangles are mostly in the parent's coordinates, so each step between levels converts them.
 */
#include "framework/elements/Element.h"

#include "framework/elements/ElChildren.h"
#include "framework/elements/ElSystem.h"
#include "framework/foundation/DynParms.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Appl.h"

#include <cstdint>

namespace {

bool Drawn_(const CElement* e)
{
    return e->Visible() && e->Wanted(CElement::kWantsRendering);
}

// Redraws between two rectangles (parent coordinates): their union when they meet, else each.
int32_t Between_(CElement* e, const CiRect& a, const CiRect& b, uint8_t detail)
{
    // Areas that meet cost one request: 0 to 10 and 5 to 15 on both axes become 0 to 15. Distant
    // ones stay apart, so the gap between them is not redrawn.
    if (CiRect::Intersection(a, b).NotEmpty())
        return e->InvalidatedPr(CiRect::Union(a, b), detail);
    const int32_t result = e->InvalidatedPr(a, detail);
    return result != kErrNone ? result : e->InvalidatedPr(b, detail);
}

} // namespace

int32_t CElement::Invalidated(uint8_t detail)
{
    return InvalidatedPr(Location(), detail);
}

int32_t CElement::Invalidated(const CiRect& rect, uint8_t detail)
{
    // rect is in the element's own coordinates; it is converted to the parent's and cut to the
    // element's location, so a request cannot spread beyond it.
    return InvalidatedPr(CiRect::Intersection(Location(), LocalToParent(rect)), detail);
}

int32_t CElement::Invalidated_(uint8_t detail)
{
    return InvalidatedPr(PhLocation(), detail);
}

int32_t CElement::Invalidated_(const CiRect& rect, uint8_t detail)
{
    return InvalidatedPr(CiRect::Intersection(PhLocation(), LocalToParent(rect)), detail);
}

int32_t CElement::InvalidatedPr(const CiRect& rect, uint8_t detail)
{
    if (rect.Empty())
        return kErrNone;
    // Only a request with detail set is turned down to the children. They are walked in the
    // opposite direction to that of the InvalidatedDe calls.
    if (detail && m_containerMode)
        return InvalidatedDePr(rect, 0);
    if (!ProInvalid())
        return kErrNone;
    // Detail is 0 from here up. With 1, a parent in container mode would send the area back down
    // to the child it came from, and the two would call each other without end.
    return m_parent->Invalidated_(rect, 0);
}

int32_t CElement::InvalidatedDe(uint8_t)
{
    return InvalidatedDePr(Location(), 1);
}

int32_t CElement::InvalidatedDe(const CiRect& rect, uint8_t)
{
    return InvalidatedDePr(CiRect::Intersection(Location(), LocalToParent(rect)), 1);
}

int32_t CElement::InvalidatedDe_(uint8_t)
{
    return InvalidatedDePr(PhLocation(), 1);
}

int32_t CElement::InvalidatedDe_(const CiRect& rect, uint8_t)
{
    return InvalidatedDePr(CiRect::Intersection(PhLocation(), LocalToParent(rect)), 1);
}

int32_t CElement::InvalidatedDePr(const CiRect& rect, uint8_t forward)
{
    CElSystem* system = Descendency();
    if (!system || !ProInvalid())
        return kErrNone;
    // m_parent is used without a check, so ProInvalid has to have answered true before this point.
    const CiRect c = CiRect::Intersection(m_parent->LocalPhLocation(), rect);
    if (c.Empty())
        return kErrNone;
    int32_t result = kErrNone;
    const int32_t walked = ElWalkChildren_(system, !forward, [&](CElement* child, int32_t) {
        if (!Drawn_(child))
            return false;
        // The child's location is in this element's coordinates while c is in the parent's, so it
        // is converted for the cut. The result goes back through ParentToLocal, because the child
        // expects its own parent's coordinates, which are this element's.
        const CiRect d = CiRect::Intersection(LocalToParent(child->PhLocation()), c);
        if (d.Empty())
            return false;
        result = child->InvalidatedPr(ParentToLocal(d), 1);
        return result != kErrNone;
    });
    return walked != kErrNone ? walked : result;
}

int32_t CElement::UpdateAfterChange(const CiRect& oldPhLocation)
{
    return err_ = Between_(this, oldPhLocation, PhLocation(), 1);
}

// Notes one rectangle per child in walking order, hidden children included. Nothing here frees the
// table once it is made, so the caller holds it even when an error is returned.
int32_t CElement::RememberPhLocations(CDynTable<CiRect>*& table, uint8_t inParent)
{
    CElSystem* system = Descendency();
    const uint32_t n = system ? system->Count() : 0;
    table = nullptr;
    if (PoolCreate(table, CDynParms(n, 0), CMemPool::Objects()) != kErrNone)
        return kErrMemory;
    if (!table->IsValid())
        return kErrCreation;
    bool grown = true;
    const int32_t walked = ElWalkChildren_(system, false, [&](CElement* child, int32_t) {
        const CiRect ph = inParent ? LocalToParent(child->PhLocation()) : child->PhLocation();
        grown = table->Append(&ph);
        return !grown;
    });
    if (walked != kErrNone)
        return walked;
    return grown ? kErrNone : kErrExpansion;
}

// Pairs children with remembered rectangles purely by position. The children must therefore be the
// same and in the same order as when the table was filled, and inParent must have the same value
// as then.
int32_t CElement::UpdatePhDifference(const CDynTable<CiRect>* table, uint8_t inParent, uint8_t clipOld)
{
    if (!table || table->Count() == 0)
        return kErrNone;
    const CiRect ph = PhLocation();
    uint32_t i = 0;
    int32_t result = kErrNone;
    const int32_t walked = ElWalkChildren_(Descendency(), false, [&](CElement* child, int32_t) {
        if (i >= table->Count())
            return true;
        // The index moves on before the visibility test; otherwise a hidden child would shift
        // every later child onto its neighbour's rectangle.
        const CiRect old = (*table)[i++];
        if (!Drawn_(child))
            return false;
        if (!inParent) {
            result = child->UpdateAfterChange(old);
        } else {
            const CiRect now = CiRect::Intersection(ph, LocalToParent(child->PhLocation()));
            // With clipOld the old area is cut to the element's present bounds; without it, what a
            // child left outside them is redrawn too.
            const CiRect o = clipOld ? CiRect::Intersection(ph, old) : old;
            // A container draws nothing itself: what a child left must come from beneath the
            // container, so the areas climb as they are instead of being cut to the children.
            result = Between_(this, o, now, 0);
        }
        return result != kErrNone;
    });
    return walked != kErrNone ? walked : result;
}

// Appends this element and its drawn descendants to list, with area and map in this element's
// coordinates.
int32_t CElement::RenderAnalysis(CDynTable<CRendEntry>& list, const CiRect& area, const C2iVector& map)
{
    const CRendEntry self(this, area, map);
    CElSystem* system = Descendency();
    if (!system)
        return list.Append(&self) ? kErrNone : kErrMemory;
    int32_t result = kErrNone;
    bool selfListed = false;
    const int32_t walked = ElWalkChildren_(system, false, [&](CElement* child, int32_t priority) {
        // The element takes its place among its children by priority. With a relative priority of
        // 0 and children visited at -5, 0 and 3, the list gets the child at -5, the element, then
        // the children at 0 and 3.
        if (!selfListed && priority >= m_relativePriority) {
            selfListed = true;
            if (!list.Append(&self)) {
                result = kErrMemory;
                return true;
            }
        }
        if (!Drawn_(child))
            return false;
        const CiRect c = CiRect::Intersection(area, child->PhLocation());
        if (c.Empty())
            return false;
        result = child->RenderAnalysis(list, child->ParentToLocal(c), child->ParentToLocal(map));
        return result != kErrNone;
    });
    if (walked != kErrNone)
        return walked;
    // Reached without an entry when there are no children or all have a lower priority; the
    // element then comes last.
    if (result == kErrNone && !selfListed && !list.Append(&self))
        result = kErrMemory;
    return result;
}

int32_t CElement::Render(uint32_t layer, CImage* image)
{
    return Render_(layer, image);
}

int32_t CElement::Render_(uint32_t layer, CImage* image)
{
    return m_render ? m_render(this, layer, image) : kErrNone;
}

bool CElement::Transparent(CiRect& opaque)
{
    // The plain element vouches for no opaque area, so whatever lies beneath it has to be drawn.
    opaque = CiRect(0, 0, 0, 0);
    return true;
}

int32_t CElement::EnableBlitter(uint8_t update)
{
    if (m_blitter)
        return kErrNone;
    // Only the flag is set here; the image is made by ValidateBlitImage when it is first asked
    // for.
    m_blitter = 1;
    return update && m_visible ? Invalidated_(0) : kErrNone;
}

int32_t CElement::DisableBlitter(uint8_t update)
{
    if (!m_blitter)
        return kErrNone;
    m_blitter = 0;
    static_cast<void>(ResetBlitImage());
    return update && m_visible ? Invalidated_(0) : kErrNone;
}

int32_t CElement::SetBlitterOpt(uint8_t on, uint8_t update)
{
    if (on == m_blitterOpt)
        return kErrNone;
    m_blitterOpt = on;
    // The option decides whether the image covers the whole element or only a clipped part, so the
    // old image is dropped.
    static_cast<void>(ResetBlitImage());
    return update && m_visible ? Invalidated_(1) : kErrNone;
}

int32_t CElement::SetBlitterDirect(uint8_t on, uint8_t update)
{
    if (on == m_blitterDirect)
        return kErrNone;
    m_blitterDirect = on;
    return update && m_visible ? Invalidated_(1) : kErrNone;
}

// The element keeps ownership of the image, which lasts until the next reset. Null together with
// kErrNone is a normal answer: the blitter is off or the area is empty.
int32_t CElement::BlitImage(CImage*& image)
{
    const int32_t result = ValidateBlitImage();
    image = m_blitImage;
    return result;
}

int32_t CElement::DirectBlitImage(CImage*& image, C2iVector&, CiRect&)
{
    image = nullptr;
    return kErrType;
}

int32_t CElement::ResetBlitImage()
{
    delete m_blitImage;
    m_blitImage = nullptr;
    return kErrNone;
}

int32_t CElement::ValidateBlitImage()
{
    if (!m_blitter)
        return ResetBlitImage();
    const CiRect w = m_parent && m_blitterOpt ? m_parent->ClipPh(PhLocation(), nullptr) : PhLocation();
    // Only the size decides. A 100 by 50 image is kept when the area moves but stays 100 by 50,
    // and is replaced when it becomes 100 by 40.
    if (!m_blitImage || m_blitImage->TotalArea().Empty() || m_blitImage->TotalArea().Width() != w.Width()
        || m_blitImage->TotalArea().Height() != w.Height()) {
        static_cast<void>(ResetBlitImage());
        if (w.Empty())
            return kErrNone;
        CAppl* appl = CAppl::Appl();
        CSpoolSys* spool = appl ? appl->SpoolEnv() : nullptr;
        m_blitImage = nullptr;
        if (PoolCreate(m_blitImage, CImCreation(spool, uint32_t(w.Width()), uint32_t(w.Height())), CImParms())
            != kErrNone)
            return kErrMemory;
        if (!m_blitImage->IsValid()) {
            static_cast<void>(ResetBlitImage());
            return kErrCreation;
        }
    }
    // Done for a kept image as well, since the clipped part may have moved within the element
    // without changing size. The origin lets drawing in the element's own coordinates land at the
    // right place in the image.
    m_blitImage->SetLogicalOrigin(ParentToLocal(w.TopLeft()));
    m_blitImage->ResetActiveArea();
    return kErrNone;
}
