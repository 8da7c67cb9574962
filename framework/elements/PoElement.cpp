/*
 * Shows the mouse pointer in a repaint without leaving it in the element buffers. RenderPointer
 * sizes the cache, has PointerComposite draw the pointer over the blit entries that meet the area,
 * lets the root copy its entries out, and then has PointerRestore write the saved pixels back. The
 * cache holds saved pixels for entries with an image and the composed picture for entries without
 * one; one cache serves both because the parts handled are disjoint. The root's list says what to
 * show, this element's own list what to restore.
 */
#include "framework/elements/PoElement.h"

#include "framework/elements/HoCanvas.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/ImStSaver.h"
#include "framework/imaging/Image.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Appl.h"

#include <algorithm>

CPoElement::CPoElement(CHoCanvas* canvas, const CElemCreate& create)
    : CHoElement(canvas, create)
{
}

CPoElement::~CPoElement()
{
    ResetPCache();
}

void CPoElement::ResetPCache()
{
    // Null is left behind so that the destructor or a second call deletes nothing twice, and so
    // that PoValidateCache builds a new cache.
    delete m_cache;
    m_cache = nullptr;
}

int32_t CPoElement::Render(uint32_t layer, CImage* image)
{
    return CElement::Render(layer, image);
}

int32_t CPoElement::PoValidateCache()
{
    CElement* pointer = Canvas() ? Canvas()->PelixPointer() : nullptr;
    // No current pointer counts as success and leaves the cache as it is.
    if (!pointer)
        return kErrNone;
    const CiRect ph = pointer->PhLocation();
    const int32_t width = std::max(ph.right - ph.left, 0);
    const int32_t height = std::max(ph.bottom - ph.top, 0);
    if (m_cache) {
        const CiRect total = m_cache->TotalArea();
        if (total.right == width && total.bottom == height)
            return kErrNone;
    }
    // The old cache goes before the new one is made, so after either failure below m_cache is null
    // and the next call tries again.
    ResetPCache();
    SetMustRender(1);
    CAppl* appl = CAppl::Appl();
    CSpoolEnv* spool = appl ? appl->SpoolEnv() : nullptr;
    CImage* cache = nullptr;
    if (PoolCreate(cache, CImCreation(spool, uint32_t(width), uint32_t(height)), CImParms()) != kErrNone)
        return kErrMemory;
    // The object can exist and still be unusable, so it is checked before m_cache takes ownership.
    if (!cache->IsValid()) {
        delete cache;
        return kErrCreation;
    }
    m_cache = cache;
    return kErrNone;
}

int32_t CPoElement::RenderPointer(const CiRect& area, const C2iVector& pointerTopLeft)
{
    if (const int32_t r = PoValidateCache(); r != kErrNone)
        return r;
    CHoElement* root = Canvas() ? Canvas()->HoElement() : nullptr;
    if (!m_cache || !root)
        return kErrNone;
    if (const int32_t r = RenderSetup(area); r != kErrNone)
        return r;
    m_cache->SetLogicalOrigin(pointerTopLeft);
    CDynTable<CBlitEntry>& list = root->BlittingList();
    // The count is taken before the call and serves as the end, so entries that composing appends
    // to this list are not composed again.
    int32_t r = PointerComposite(list, area, 0, list.Count());
    if (r == kErrNone)
        r = root->RenderBlitEntries(nullptr);
    // The restore has to read the cache in the same coordinates in which the pixels were saved,
    // and it runs even when composing or copying failed.
    m_cache->SetLogicalOrigin(pointerTopLeft);
    const int32_t restored = PointerRestore();
    if (r != kErrNone) {
        // The buffers got their pixels back but show the tree only once they are composed again.
        root->SetMustRender(1);
        return r;
    }
    return restored;
}

int32_t CPoElement::PointerComposite(
    CDynTable<CBlitEntry>& list, const CiRect& area, uint32_t first, uint32_t end)
{
    uint32_t i = first;
    CiRect x;
    for (; i < end && i < list.Count(); ++i) {
        x = CiRect::Intersection(list[i].BlitLoc(), area);
        if (x.NotEmpty())
            break;
    }
    if (i >= end || i >= list.Count())
        return kErrNone;
    // Taken by value, because the branch without an image appends to this same list and changes
    // the entry in place.
    const CBlitEntry entry = list[i];
    m_cache->SetLogicalActiveArea(x);
    if (CImage* image = entry.BlitIm()) {
        const CImStSaver saver(image, entry.BlitOrg(), false);
        image->SetLogicalActiveArea(x);
        if (!m_cache->CopyIVs(image))
            return kErrVirtualMemory;
        // Recorded after the pixels are saved but before the pointer is drawn, so a drawing that
        // fails halfway is still undone by PointerRestore.
        const CBlitEntry saved(image, image->LogicalOrigin(), image->LogicalActiveArea());
        if (!BlittingList().Append(&saved))
            return kErrMemory;
        if (const int32_t r
            = RenderRasterizeAnalysis(image, image->LogicalOrigin(), x, RenderingList().Count());
            r != kErrNone)
            return r;
    } else {
        // No buffer lies behind this entry: the canvas draws its background into the cache, and
        // the cache itself is appended as the entry to show. No buffer changes, so nothing is
        // recorded for the restore.
        if (const int32_t r = Canvas()->CImCanvas::RasterizeOnto(m_cache); r != kErrNone)
            return r;
        const CBlitEntry cached(m_cache, m_cache->LogicalOrigin(), m_cache->LogicalActiveArea());
        if (!list.Append(&cached))
            return kErrMemory;
        // What the pointer leaves uncovered stays plain background. An entry of 0 to 100 both ways
        // with the pointer part at 40 to 60 leaves four pieces around it.
        CiRect pieces[4];
        const int32_t k = CiRect::Difference(entry.BlitLoc(), x, pieces);
        for (int32_t j = 0; j < k; ++j) {
            const CBlitEntry background(nullptr, C2iVector(0, 0), pieces[j]);
            if (!list.Append(&background))
                return kErrMemory;
        }
        // The pieces and the cache entry replace the original, which would otherwise still claim
        // the pointer's part.
        list[i].SetBlitLoc(CiRect(0, 0, 0, 0));
        const CImStSaver saver(m_cache, m_cache->LogicalOrigin(), false);
        if (const int32_t r
            = RenderRasterizeAnalysis(m_cache, m_cache->LogicalOrigin(), x, RenderingList().Count());
            r != kErrNone)
            return r;
    }
    // The rest of the area may meet later entries. Entries before i do not meet the area and entry
    // i has given all it shares with it, so the search goes on at i + 1.
    CiRect pieces[4];
    const int32_t k = CiRect::Difference(area, x, pieces);
    for (int32_t j = 0; j < k; ++j)
        if (const int32_t r = PointerComposite(list, pieces[j], i + 1, end); r != kErrNone)
            return r;
    return kErrNone;
}

int32_t CPoElement::PointerRestore()
{
    CDynTable<CBlitEntry>& saved = BlittingList();
    for (uint32_t e = 0; e < saved.Count(); ++e) {
        const CBlitEntry entry = saved[e];
        CImage* image = entry.BlitIm();
        if (!image)
            continue;
        const CImStSaver saver(image, entry.BlitOrg(), false);
        image->SetLogicalActiveArea(entry.BlitLoc());
        m_cache->SetLogicalActiveArea(entry.BlitLoc());
        if (!image->CopyIVs(m_cache))
            return kErrVirtualMemory;
    }
    return kErrNone;
}
