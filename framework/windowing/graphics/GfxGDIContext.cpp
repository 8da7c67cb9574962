/*
 * Draws pens, brushes, bitmaps and text through one device context. Both Create overloads end in
 * Adopt_, which remembers the device's own pen and brush, builds device objects for those already
 * selected and marks the context valid. Drawing calls then check validity, refresh a changed pen
 * or brush where they use the device object, and truncate float coordinates to pixels. Text takes
 * a longer path: it is rendered into the cached image, converted to a bitmap and passed to
 * DrawBitmap. Destroy and the destructor share ReleaseDevice_, which undoes the selections before
 * deleting anything.
 */
#include "framework/windowing/graphics/GfxGDIContext.h"

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/ImPlatformData.h"
#include "framework/imaging/Image.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/canvas/Canvas.h"
#include "framework/windowing/graphics/GfxBitmaps.h"
#include "framework/windowing/graphics/GfxGDIBitmap.h"
#include "platform/ArgbSurface.h"
#include "platform/GdiDC.h"

#include <algorithm>
#include <cmath>
#include <new>

int32_t CGfxGDIContext::Trunc_(float v)
{
    // The negated comparison also catches NaN, which fails every ordering test. Converting an
    // out-of-range float to int32_t is undefined in C++, so both ends are handled before the cast;
    // -1.7 then gives -1.
    if (!(v > -2147483648.0f))
        return v != v ? 0 : INT32_MIN;
    if (v >= 2147483648.0f)
        return INT32_MAX;
    return int32_t(v);
}

uint32_t CGfxGDIContext::Channel_(float c)
{
    const float v = c * 255.0f;
    // False for NaN and infinity as well, and the bound lies just under 2^63, so the cast to
    // int64_t below is defined.
    if (!(std::fabs(v) < 9.2e18f))
        return 0;
    // Values outside 0 to 1 wrap instead of clamping: 0.5 gives 127, 1.0 gives 255, but 2.0 gives
    // 510 & 0xFF = 254.
    return uint32_t(int64_t(v) & 0xFF);
}

CGfxGDIContext::~CGfxGDIContext()
{
    CGfxGDIContext::ReleaseTxCache();
    ReleaseDevice_();
}

int32_t CGfxGDIContext::GfxColorToCOLORREF(const CGfxColor& color, px::COLORREF& out)
{
    out = px::Rgb(Channel_(color.Red()), Channel_(color.Green()), Channel_(color.Blue()));
    return kErrNone;
}

int32_t CGfxGDIContext::GfxBrushToGDIBrush(const CGfxBrush* brush, CGdiBrush*& out)
{
    // SelectBrush passes m_createdBrush here, so clearing it first leaves that member null, not
    // dangling, when the brush is refused.
    out = nullptr;
    if (!brush || !brush->IsOfType(CGfxObject::kTypeSolidBrush))
        return kErrGeneric;
    out = new (std::nothrow) CGdiBrush;
    if (!out)
        return kErrGeneric;
    static_cast<void>(GfxColorToCOLORREF(static_cast<const CGfxSolidBrush*>(brush)->Color(), out->color));
    return kErrNone;
}

int32_t CGfxGDIContext::GfxCRectToRECT(const CRect& rect, tagRECT& out)
{
    // Sides are put in order before truncation, so a rectangle with left 10 and right 4 comes out
    // as 4 to 10.
    out.left = Trunc_(std::min(rect.left, rect.right));
    out.right = Trunc_(std::max(rect.left, rect.right));
    out.top = Trunc_(std::min(rect.top, rect.bottom));
    out.bottom = Trunc_(std::max(rect.top, rect.bottom));
    return kErrNone;
}

int32_t CGfxGDIContext::Create(CCanvas* canvas)
{
    if (!canvas)
        return kErrParam;
    static_cast<void>(CGfxContext::Create(canvas));
    // The context stays invalid until Adopt_ has finished, so an early return below leaves drawing
    // calls answering kErrGeneric.
    static_cast<void>(SetValid(0));
    CArgbSurface* surface = canvas->DrawingDest();
    if (!surface)
        return kErrGeneric;
    m_canvasDC = new (std::nothrow) CGdiDC(surface);
    if (!m_canvasDC) {
        // No device context exists to remember the surface, so ReleaseDevice_ could not hand it
        // back later; it has to be returned here.
        canvas->ReleaseDrawingDest(surface);
        return kErrGeneric;
    }
    m_dc = m_canvasDC;
    // Zero means the surface is owed to the canvas; ReleaseDevice_ returns it and sets the flag to
    // 1 again.
    m_notOwed = 0;
    Adopt_();
    return kErrNone;
}

int32_t CGfxGDIContext::Create(CGdiDC* dc, CCanvas* canvas)
{
    if (!dc)
        return kErrParam;
    if (CGfxContext::Create(canvas) != kErrNone)
        return kErrParam;
    static_cast<void>(SetValid(0));
    m_dc = dc;
    m_notOwed = 1;
    Adopt_();
    return kErrNone;
}

void CGfxGDIContext::Adopt_()
{
    // Read before the selections below replace them. Every later deselection puts these two back,
    // so m_dc must already be set when this runs.
    m_initialPen = m_dc->Pen();
    m_initialBrush = m_dc->Brush();
    // What was selected before the device existed gets its device pen and brush now.
    if (Pen())
        static_cast<void>(SelectPen(Pen()));
    if (Brush())
        static_cast<void>(SelectBrush(Brush()));
    static_cast<void>(SetValid(1));
}

void CGfxGDIContext::ReleaseDevice_()
{
    // The device context must let go of the created pen and brush before they are deleted, or it
    // would keep pointers to freed objects. This matters most for a caller's device context, which
    // lives on afterwards.
    if (m_dc) {
        m_dc->SelectPen(m_initialPen);
        m_dc->SelectBrush(m_initialBrush);
    }
    delete m_createdPen;
    delete m_createdBrush;
    m_createdPen = nullptr;
    m_createdBrush = nullptr;
    if (!m_notOwed && m_canvasDC) {
        // The surface is reached through the device context, so it is returned before that context
        // is deleted.
        if (Canvas())
            Canvas()->ReleaseDrawingDest(m_canvasDC->Surface());
        delete m_canvasDC;
        m_canvasDC = nullptr;
        m_notOwed = 1;
    }
    // With every pointer cleared, a second call does nothing, which lets the destructor run after
    // Destroy.
    m_dc = nullptr;
}

int32_t CGfxGDIContext::Destroy()
{
    // Must come before the base Destroy, because returning the surface needs the canvas to be
    // still bound.
    ReleaseDevice_();
    return CGfxContext::Destroy();
}

int32_t CGfxGDIContext::SelectPen(CGfxPen* pen)
{
    // The old device pen is replaced by the device's own before deletion, so the device context
    // never refers to a freed pen.
    if (m_createdPen) {
        if (m_dc)
            m_dc->SelectPen(m_initialPen);
        delete m_createdPen;
        m_createdPen = nullptr;
    }
    // The selection is recorded even without a device context; Adopt_ builds the device pen for it
    // once there is one.
    static_cast<void>(CGfxContext::SelectPen(pen));
    if (!pen || !m_dc)
        return kErrNone;
    m_createdPen = new (std::nothrow) CGdiPen;
    if (!m_createdPen)
        return kErrGeneric;
    static_cast<void>(GfxColorToCOLORREF(pen->Color(), m_createdPen->color));
    m_dc->SelectPen(m_createdPen);
    return kErrNone;
}

int32_t CGfxGDIContext::SelectBrush(CGfxBrush* brush)
{
    if (m_createdBrush) {
        if (m_dc)
            m_dc->SelectBrush(m_initialBrush);
        delete m_createdBrush;
        m_createdBrush = nullptr;
    }
    // As with pens, the selection is kept without a device and turned into a device brush by
    // Adopt_.
    static_cast<void>(CGfxContext::SelectBrush(brush));
    if (!brush || !m_dc)
        return kErrNone;
    if (GfxBrushToGDIBrush(brush, m_createdBrush) != kErrNone)
        return kErrGeneric;
    m_dc->SelectBrush(m_createdBrush);
    return kErrNone;
}

void CGfxGDIContext::FreshenPen_()
{
    // The device pen holds a copy of the colour taken at selection. A changed version means that
    // copy may be out of date, so the pen is selected again to rebuild it.
    if (Pen() && Pen()->Version() != PenVersion())
        static_cast<void>(SelectObject(Pen()));
}

void CGfxGDIContext::FreshenBrush_()
{
    if (Brush() && Brush()->Version() != BrushVersion())
        static_cast<void>(SelectObject(Brush()));
}

int32_t CGfxGDIContext::SetPixel(const C2Vector& point)
{
    if (!IsValid())
        return kErrGeneric;
    px::COLORREF color = 0;
    // The colour is read straight from the pen, so no refresh of the device pen is needed here.
    static_cast<void>(GfxColorToCOLORREF(Pen() ? Pen()->Color() : DefaultPen().Color(), color));
    return m_dc->SetPixelV(Trunc_(point.x), Trunc_(point.y), color) ? kErrNone : kErrGeneric;
}

int32_t CGfxGDIContext::Line(const C2Vector& from, const C2Vector& to)
{
    if (!IsValid())
        return kErrGeneric;
    FreshenPen_();
    if (!m_dc->MoveToEx(Trunc_(from.x), Trunc_(from.y), nullptr))
        return kErrGeneric;
    return m_dc->LineTo(Trunc_(to.x), Trunc_(to.y)) ? kErrNone : kErrGeneric;
}

int32_t CGfxGDIContext::FrameRect(const CRect& rect)
{
    if (!IsValid())
        return kErrGeneric;
    FreshenPen_();
    // The frame is painted with a brush in the pen's colour, not with the selected brush. It lives
    // on the stack because it is passed for this one call and never selected.
    CGdiBrush brush;
    static_cast<void>(GfxColorToCOLORREF(Pen() ? Pen()->Color() : DefaultPen().Color(), brush.color));
    tagRECT r;
    static_cast<void>(GfxCRectToRECT(rect, r));
    return m_dc->FrameRect(r, &brush) ? kErrNone : kErrGeneric;
}

int32_t CGfxGDIContext::FillRect(const CRect& rect)
{
    if (!IsValid() || !Brush())
        return kErrGeneric;
    // May replace m_createdBrush, so it has to run before that pointer is passed on below.
    FreshenBrush_();
    tagRECT r;
    static_cast<void>(GfxCRectToRECT(rect, r));
    return m_dc->FillRect(r, m_createdBrush) ? kErrNone : kErrGeneric;
}

int32_t CGfxGDIContext::FrameEllipse(const CRect& rect)
{
    if (!IsValid())
        return kErrGeneric;
    FreshenPen_();
    // An ellipse is filled with the selected brush, so the null brush is selected to leave the
    // inside untouched; the previous one goes back whether or not drawing worked.
    CGdiBrush* previous = m_dc->SelectBrush(CGdiDC::NullBrush());
    const bool drawn
        = m_dc->Ellipse(Trunc_(rect.left), Trunc_(rect.top), Trunc_(rect.right), Trunc_(rect.bottom));
    m_dc->SelectBrush(previous);
    return drawn ? kErrNone : kErrGeneric;
}

int32_t CGfxGDIContext::BlitAttached_(const CGfxBitmap& bitmap, const CRect& source, const CRect& destination)
{
    CImage* image = bitmap.AttachedCImage();
    CArgbSurface* surface = m_dc->Surface();
    if (!image || !surface)
        return kErrGeneric;
    // The old mode is kept and put back at the end, on failure too.
    const int32_t mode = m_dc->SetStretchBltMode(px::kColorOnColor);
    CImPlatformData data(image);
    int32_t result = kErrGeneric;
    if (data.IsValid()) {
        // The image goes straight onto the surface: the device's origin and clip apply by hand.
        const tagPOINT o = m_dc->ViewportOrg();
        const CiRect from(
            Trunc_(source.top), Trunc_(source.left), Trunc_(source.bottom), Trunc_(source.right));
        // The rectangle order is top, left, bottom, right. With the origin at x 5, y 20, a
        // destination left of 10 lands on surface column 15.
        const CiRect to(Trunc_(destination.top) + o.y, Trunc_(destination.left) + o.x,
            Trunc_(destination.bottom) + o.y, Trunc_(destination.right) + o.x);
        // The surface's own clip is saved by value and put back after the blit, so the device's
        // clip applies to this one transfer only.
        const tagRECT saved = surface->Clip();
        const tagRECT clip = m_dc->DeviceClip();
        surface->SetClip(&clip);
        image->BlitRect(data, surface, from, to);
        surface->SetClip(&saved);
        result = kErrNone;
    }
    m_dc->SetStretchBltMode(mode);
    return result;
}

CGdiDC* CGfxGDIContext::SectionDC_(const CGfxGDIBitmap& bitmap) const
{
    if (!bitmap.BitmapHandle())
        return nullptr;
    // The caller owns the returned memory context and deletes it after the transfer; the section
    // itself stays with the bitmap.
    CGdiDC* memory = CGdiDC::CreateCompatible(m_dc);
    if (memory)
        memory->SelectBitmap(bitmap.BitmapHandle());
    return memory;
}

int32_t CGfxGDIContext::DrawBitmap(const CGfxBitmap& bitmap, const CRect& source, const CRect& destination)
{
    if (!IsValid())
        return kErrGeneric;
    // This check is also what makes the cast to CGfxGDIBitmap below valid.
    if (bitmap.TargetGfxInterface() != CGfxBitmap::kGfxGDI)
        return kErrParam;
    // An attached image wins over a section the bitmap may also hold.
    if (bitmap.IsAttachedToCImage())
        return BlitAttached_(bitmap, source, destination);
    CGdiDC* memory = SectionDC_(static_cast<const CGfxGDIBitmap&>(bitmap));
    if (!memory)
        return kErrGeneric;
    // Width and height are truncated from the float difference, not from the truncated edges: left
    // 0.5 and right 2.4 give a width of 1, although the edges truncate to 0 and 2.
    const bool drawn = m_dc->StretchBlt(Trunc_(destination.left), Trunc_(destination.top),
        Trunc_(destination.right - destination.left), Trunc_(destination.bottom - destination.top), *memory,
        Trunc_(source.left), Trunc_(source.top), Trunc_(source.right - source.left),
        Trunc_(source.bottom - source.top));
    delete memory;
    return drawn ? kErrNone : kErrGeneric;
}

int32_t CGfxGDIContext::DrawText_(
    const C2Vector& position, const char* text, uint32_t gfxInterface, bool boxAtZero, uint32_t fill)
{
    if (!text)
        return kErrParam;
    if (!IsValid() || !Font())
        return kErrGeneric;
    // Empty text succeeds without drawing, but only after the context and font have been checked.
    if (!*text)
        return kErrNone;
    CFoStyle& style = Font()->FoStyle();
    CiRect bounds = style.Bounds(text, C2Vector(0.0f, 0.0f), CIntlSupport::EEncoding(0));
    // Shifts the box without resizing it: left -3 and right 20 become 0 and 23.
    if (boxAtZero) {
        if (bounds.left < 0) {
            bounds.right -= bounds.left;
            bounds.left = 0;
        }
        if (bounds.top < 0) {
            bounds.bottom -= bounds.top;
            bounds.top = 0;
        }
    }
    CImage* cache = nullptr;
    if (GetTxCache(bounds, cache) != kErrNone || !cache)
        return kErrGeneric;
    // The cache may still hold an earlier text, so every draw starts by filling it.
    if (!cache->SetIVs(fill))
        return kErrGeneric;
    CGfxBitmap* bitmap = nullptr;
    if (XTCreateGfxBitmap(gfxInterface, bitmap) != kErrNone)
        return kErrGeneric;
    style.SetAlpha(1);
    int32_t result = kErrGeneric;
    if (style.Draw(text, C2Vector(0.0f, 0.0f), cache, CIntlSupport::EEncoding(0)) == kErrNone
        && bitmap->InitFromCImage(*cache) == kErrNone) {
        const CRect from(float(bounds.top), float(bounds.left), float(bounds.bottom), float(bounds.right));
        // The position is truncated before it is added, so source and destination have the same
        // size and the text is not scaled. At x 10.7, a box from 0 to 23 goes to 10 to 33.
        const float dx = float(Trunc_(position.x));
        const float dy = float(Trunc_(position.y));
        const CRect to(from.top + dy, from.left + dx, from.bottom + dy, from.right + dx);
        // A virtual call: the alpha-blending context's override blends here where this class
        // copies.
        result = DrawBitmap(*bitmap, from, to);
    }
    // The bitmap lasts for one draw, successful or not, while the cache image is kept for the next
    // text.
    static_cast<void>(XTDestroyGfxBitmap(bitmap));
    return result;
}

int32_t CGfxGDIContext::DrawTextA(const C2Vector& position, const char* text)
{
    // Pure green with alpha 0, so no coverage of an earlier text stays in a reused cache.
    return DrawText_(position, text, CGfxBitmap::kGfxGDI, false, 0x0000FF00u);
}

int32_t CGfxGDIContext::GetTxCache(const CiRect& rect, CImage*& out)
{
    out = nullptr;
    const int32_t width = rect.right - rect.left;
    const int32_t height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0)
        return kErrGeneric;
    // Both dimensions must suffice. A 100 by 20 cache serves a 60 by 20 text, but a 60 by 30 one
    // replaces it with an image of exactly 60 by 30.
    if (m_txCache && m_txCache->UnitsPerRow() >= uint32_t(width)
        && m_txCache->TotalRows() >= uint32_t(height)) {
        out = m_txCache;
        return kErrNone;
    }
    // The old image goes before the new one is made, so a failure below leaves no cache and the
    // next call tries again.
    ReleaseTxCache();
    CSpoolEnv* spool = CApplCore::appl_ ? CApplCore::appl_->SpoolEnv() : nullptr;
    CImage* image = nullptr;
    if (PoolCreate(image, CImCreation(spool, uint32_t(width), uint32_t(height)), CImParms()) != kErrNone)
        return kErrGeneric;
    if (!image->IsValid() || image->UnitsPerRow() != uint32_t(width)) {
        delete image;
        return kErrGeneric;
    }
    m_txCache = image;
    // The context keeps ownership; the pointer holds only until the cache is replaced or released.
    out = image;
    return kErrNone;
}

void CGfxGDIContext::ReleaseTxCache()
{
    delete m_txCache;
    m_txCache = nullptr;
}

int32_t CGfxGDIContext::GetClippingRect(CRect& out)
{
    if (!m_dc)
        return kErrGeneric;
    tagRECT clip;
    if (m_dc->GetClipRect(clip) == px::kHasClip) {
        out = CRect(float(clip.top), float(clip.left), float(clip.bottom), float(clip.right));
        return kErrNone;
    }
    if (!Canvas())
        return kErrGeneric;
    const CiRect local = Canvas()->Local();
    // Only the size of the local rectangle is used: one from (10, 10) to (110, 60) is reported as
    // 100 wide and 50 high at (0, 0).
    out = CRect(0.0f, 0.0f, float(local.bottom - local.top), float(local.right - local.left));
    return kErrNone;
}

int32_t CGfxGDIContext::SetClippingRect(const CRect& rect)
{
    if (!m_dc || !Canvas())
        return kErrGeneric;
    const CiRect local = Canvas()->Local();
    const CRect own(float(local.top), float(local.left), float(local.bottom), float(local.right));
    // Only an exact match on all four sides removes the clip; even a larger rectangle is set as
    // one.
    if (rect.top == own.top && rect.left == own.left && rect.bottom == own.bottom
        && rect.right == own.right) {
        m_dc->SelectClipRect(nullptr);
        return kErrNone;
    }
    const tagRECT clip {Trunc_(rect.left), Trunc_(rect.top), Trunc_(rect.right), Trunc_(rect.bottom)};
    m_dc->SelectClipRect(&clip);
    return kErrNone;
}

int32_t CGfxGDIContext::GetOrigin(C2Vector& out)
{
    if (!m_dc)
        return kErrGeneric;
    const tagPOINT o = m_dc->ViewportOrg();
    out = C2Vector(float(o.x), float(o.y));
    return kErrNone;
}

int32_t CGfxGDIContext::SetOrigin(const C2Vector& point)
{
    if (!m_dc)
        return kErrGeneric;
    // Fractions are dropped, so setting x to 3.9 makes GetOrigin answer 3.
    m_dc->SetViewportOrg(Trunc_(point.x), Trunc_(point.y), nullptr);
    return kErrNone;
}
