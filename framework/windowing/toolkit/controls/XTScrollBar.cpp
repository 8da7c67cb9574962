/*
 * Runs a scroll bar from creation through pointer input to painting. Creation takes the
 * orientation style first, then lays out three regions and loads the bitmaps the property names.
 * Pointer messages all go through Track_, which finds the region under the point, sets the state
 * and steps the position. Painting picks each arrow's bitmap by that state and stretches it over
 * its region, so regions, state and bitmaps are what the two halves share.
 */
#include "framework/windowing/toolkit/controls/XTScrollBar.h"

#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/graphics/GfxBitmaps.h"
#include "framework/windowing/graphics/GfxContext.h"
#include "framework/windowing/messages/XTMsg.h"
#include "framework/windowing/toolkit/XTCanvas.h"
#include "framework/windowing/toolkit/controls/CtrlStyle.h"
#include "framework/windowing/toolkit/controls/XTScrollBarProp.h"

#include <algorithm>
#include <exception>

CXTScrollBar& CXTScrollBar::operator=(const CXTScrollBar& other)
{
    // Arrays cannot be assigned whole, hence the loops below; assigning a bar to itself is left
    // out before anything is touched.
    if (this == &other)
        return *this;
    CXTControl::operator=(other);
    for (uint32_t i = 0; i < 3; ++i)
        m_rgn[i] = other.m_rgn[i];
    for (uint32_t i = 0; i < 4; ++i) {
        m_incr[i] = other.m_incr[i];
        m_decr[i] = other.m_decr[i];
        m_track[i] = other.m_track[i];
    }
    m_state = other.m_state;
    m_min = other.m_min;
    m_max = other.m_max;
    m_pos = other.m_pos;
    m_barStyle = other.m_barStyle;
    return *this;
}

CXTScrollBar::~CXTScrollBar()
{
    // Virtual calls made while this body runs still reach this class's overrides, such as
    // OnDestroy; from the base destructor they would not.
    DestroyFromDestructor_();
}

int32_t CXTScrollBar::Create(const CCreateParms& parms)
{
    try {
        uint32_t bits = 0;
        // The style goes in before the control is created because OnCreate lays out the regions by
        // IsHorz().
        if (parms.Style() && parms.Style()->GetStyle(kBarStyleGroup, bits) == kErrNone)
            static_cast<void>(SetStyle(kBarStyleGroup, bits));
        return CXTControl::Create(parms);
    } catch (const std::exception&) {
        return kErrParam;
    }
}

int32_t CXTScrollBar::SetStyle(uint16_t group, uint32_t bits)
{
    if (group != kBarStyleGroup)
        return CXTControl::SetStyle(group, bits);
    // Bits are added, never cleared: passing 0 changes nothing. The regions are not laid out again
    // here, so a bar that changes orientation later needs InitCtrlRgns.
    m_barStyle |= bits;
    return kErrNone;
}

bool CXTScrollBar::HasStyle(uint16_t group, uint32_t bits) const
{
    if (group != kBarStyleGroup)
        return CXTControl::HasStyle(group, bits);
    // All the bits asked for must be set; asking for 0 answers true.
    return (m_barStyle & bits) == bits;
}

int32_t CXTScrollBar::RemoveStyle(uint16_t group, uint32_t bits)
{
    if (group == kBarStyleGroup)
        m_barStyle &= ~bits;
    return CXTControl::RemoveStyle(group, bits);
}

int32_t CXTScrollBar::SetRange(const int32_t& minimum, const int32_t& maximum)
{
    // This must come before the clamp, since std::clamp is undefined when its lower bound exceeds
    // the upper.
    if (minimum > maximum)
        return kErrParam;
    if (minimum == m_min && maximum == m_max)
        return kErrNone;
    m_min = minimum;
    m_max = maximum;
    // A position of 8 becomes 5 when the range shrinks to 0..5.
    m_pos = std::clamp(m_pos, m_min, m_max);
    Invalidate();
    return kErrNone;
}

int32_t CXTScrollBar::GetRange(int32_t& minimum, int32_t& maximum) const
{
    minimum = m_min;
    maximum = m_max;
    return kErrNone;
}

int32_t CXTScrollBar::SetPos(const int32_t& pos)
{
    if (pos < m_min || pos > m_max)
        return kErrParam;
    if (pos == m_pos)
        return kErrNone;
    m_pos = pos;
    Invalidate();
    return kErrNone;
}

void CXTScrollBar::IncrPosition()
{
    // Testing before stepping also keeps the position from overflowing when the maximum is the
    // largest integer.
    if (m_pos >= m_max)
        return;
    ++m_pos;
    // The position has already moved, so a parent that asks for Pos() on this message gets the new
    // value.
    CXTScrollBarNotifyMsg changed(CtrlID(), kPosChanged);
    static_cast<void>(NotifyParent(changed));
}

void CXTScrollBar::DecrPosition()
{
    // As in IncrPosition, nothing is sent at the limit: with a range of 0..3, a press at 0 leaves
    // the parent uninformed.
    if (m_pos <= m_min)
        return;
    --m_pos;
    CXTScrollBarNotifyMsg changed(CtrlID(), kPosChanged);
    static_cast<void>(NotifyParent(changed));
}

// Rectangles are given as top, left, bottom, right. A long bar gets square arrows as wide as the
// bar is thick; one no longer than three times its thickness is cut into thirds. The track starts
// and ends one unit clear of the arrows, because edges belong to a region.
int32_t CXTScrollBar::InitCtrlRgns()
{
    CRect client;
    if (GetClientRect(client) != kErrNone)
        return kErrGeneric;
    const float w = client.right - client.left;
    const float h = client.bottom - client.top;
    constexpr float kThird = 1.0f / 3.0f;
    constexpr float kTwoThirds = 2.0f / 3.0f;
    if (IsHorz()) {
        if (h < w * kThird) {
            m_rgn[kDecrRgn] = CRect(0, w - h, h, w);
            m_rgn[kIncrRgn] = CRect(0, 0, h, h);
            m_rgn[kScrubberRgn] = CRect(0, h + 1, h, w - h - 1);
        } else {
            m_rgn[kDecrRgn] = CRect(0, w * kTwoThirds, h, w);
            m_rgn[kIncrRgn] = CRect(0, 0, h, w * kThird);
            m_rgn[kScrubberRgn] = CRect(0, w * kThird + 1, h, w * kTwoThirds - 1);
        }
    } else if (w < h * kThird) {
        m_rgn[kDecrRgn] = CRect(0, 0, w, w);
        m_rgn[kIncrRgn] = CRect(h - w, 0, h, w);
        m_rgn[kScrubberRgn] = CRect(w + 1, 0, h - w - 1, w);
    } else {
        m_rgn[kDecrRgn] = CRect(0, 0, h * kThird, w);
        m_rgn[kIncrRgn] = CRect(h * kTwoThirds, 0, h, w);
        m_rgn[kScrubberRgn] = CRect(h * kThird + 1, 0, h * kTwoThirds - 1, w);
    }
    return kErrNone;
}

int32_t CXTScrollBar::SetCtrlRgnRect(uint32_t region, const CRect& rect)
{
    if (region > kScrubberRgn)
        return kErrGeneric;
    // Nothing is repainted here, and the next InitCtrlRgns overwrites the rectangle.
    m_rgn[region] = rect;
    return kErrNone;
}

int32_t CXTScrollBar::GetCtrlRgnRect(uint32_t region, CRect& out) const
{
    if (region > kScrubberRgn)
        return kErrGeneric;
    out = m_rgn[region];
    return kErrNone;
}

uint32_t CXTScrollBar::RgnFromPt(const C2Vector& p) const
{
    // Where regions overlap the lower number wins, so an arrow goes before the track.
    for (uint32_t region = 0; region <= kScrubberRgn; ++region)
        if (m_rgn[region].Encloses(p))
            return region;
    return kNoRgn;
}

int32_t CXTScrollBar::OnCreate(CXTCreateCtrlMsg& msg)
{
    static_cast<void>(InitCtrlRgns());
    // The type test guards the cast. Without a scroll-bar property the bitmaps stay null, and the
    // bar still takes clicks but draws nothing.
    if (CXTPropBase* prop = msg.Property(); prop && prop->IsOfType(CXTScrollBarProp::kScrollBarPropType)) {
        const auto& bar = static_cast<const CXTScrollBarProp&>(*prop);
        LoadIncrArrowBitmaps(bar);
        LoadDecrArrowBitmaps(bar);
        LoadScrubberBitmaps(bar);
    }
    return kErrNone;
}

int32_t CXTScrollBar::OnDestroy(CXTDestroyCtrlMsg&)
{
    DestroyIncrArrowBitmaps();
    DestroyDecrArrowBitmaps();
    DestroyScrubberBitmaps();
    return kErrNone;
}

void CXTScrollBar::LoadArrow_(const CXTScrollBarProp& prop, uint32_t propRegion, CBitmaps& bitmaps)
{
    const uint32_t gfx = OwnerCanvas() ? OwnerCanvas()->GfxInterface() : 0;
    const auto region = CXTScrollBarProp::ERgn(propRegion);
    static_cast<void>(
        XTLoadGfxBitmap(gfx, prop.ResEnv(), prop.GetBmp(region, CXTScrollBarProp::kNormal), bitmaps[0]));
    static_cast<void>(
        XTLoadGfxBitmap(gfx, prop.ResEnv(), prop.GetBmp(region, CXTScrollBarProp::kPressed), bitmaps[1]));
    // A bar without a pressed picture shows the normal one in both states; if that failed to load
    // too, the arrow is not drawn.
    if (!bitmaps[1])
        bitmaps[1] = bitmaps[0].Get();
}

void CXTScrollBar::LoadIncrArrowBitmaps(const CXTScrollBarProp& prop)
{
    LoadArrow_(prop, CXTScrollBarProp::kIncrArrow, m_incr);
}

void CXTScrollBar::LoadDecrArrowBitmaps(const CXTScrollBarProp& prop)
{
    LoadArrow_(prop, CXTScrollBarProp::kDecrArrow, m_decr);
}

void CXTScrollBar::LoadScrubberBitmaps(const CXTScrollBarProp& prop)
{
    // The track has one picture, kept in slot 3, which is the slot DrawScrubber reads.
    const uint32_t gfx = OwnerCanvas() ? OwnerCanvas()->GfxInterface() : 0;
    static_cast<void>(XTLoadGfxBitmap(
        gfx, prop.ResEnv(), prop.GetBmp(CXTScrollBarProp::kScrubber, CXTScrollBarProp::kFourth), m_track[3]));
}

void CXTScrollBar::DestroyIncrArrowBitmaps()
{
    for (auto& bitmap : m_incr)
        static_cast<void>(XTDestroyGfxBitmap(bitmap));
}

void CXTScrollBar::DestroyDecrArrowBitmaps()
{
    for (auto& bitmap : m_decr)
        static_cast<void>(XTDestroyGfxBitmap(bitmap));
}

void CXTScrollBar::DestroyScrubberBitmaps()
{
    for (auto& bitmap : m_track)
        static_cast<void>(XTDestroyGfxBitmap(bitmap));
}

// The point arrives in canvas coordinates while the regions are control-local, so it is converted
// before the lookup. Only a button press can move the position.
int32_t CXTScrollBar::Track_(int32_t x, int32_t y, uint32_t message)
{
    C2Vector local {float(x), float(y)};
    static_cast<void>(CanvasToLocal(local));
    const uint32_t region = RgnFromPt(local);
    const EState before = m_state;
    const bool onArrow = region == kDecrRgn || region == kIncrRgn;
    if (message == kXTLButtonDownMsg) {
        if (region == kDecrRgn) {
            // The pressed state is set before the step, so it is in place when the parent is
            // notified. At the limit the arrow still shows pressed, though the position stays.
            m_state = kDecrPressed;
            DecrPosition();
        } else if (region == kIncrRgn) {
            m_state = kIncrPressed;
            IncrPosition();
        } else {
            m_state = kNormal;
        }
    } else if (onArrow) {
        m_state = kNormal;
    }
    if (m_state != before)
        Invalidate();
    return kErrNone;
}

int32_t CXTScrollBar::OnLButtonDown(CXTLButtonDownMsg& msg)
{
    if (!CanProcessMsg())
        return kNotHandled;
    return Track_(msg.x(), msg.y(), kXTLButtonDownMsg);
}

int32_t CXTScrollBar::OnLButtonUp(CXTLButtonUpMsg& msg)
{
    if (!CanProcessMsg())
        return kNotHandled;
    return Track_(msg.x(), msg.y(), kXTLButtonUpMsg);
}

int32_t CXTScrollBar::OnMouseMove(CXTMouseMoveMsg& msg)
{
    if (!CanProcessMsg())
        return kNotHandled;
    return Track_(msg.x(), msg.y(), kXTMouseMoveMsg);
}

int32_t CXTScrollBar::OnPaint(CXTPaintMsg& msg)
{
    if (!IsValid() || !IsVisible())
        return kNotHandled;
    CGfxContext& gc = msg.Context();
    // A failed BeginPaint returns without EndPaint; past this point the two are paired.
    if (BeginPaint(gc) != kErrNone)
        return kNotHandled;
    // The arrows are drawn after the track and so cover it where regions overlap.
    DrawScrubber(gc);
    DrawIncrArrow(gc);
    DrawDecrArrow(gc);
    static_cast<void>(EndPaint(gc));
    // Painting answers as not handled even when it drew, so a sender that stops at the first taker
    // goes on to the other controls.
    return kNotHandled;
}

void CXTScrollBar::Draw_(CGfxContext& gc, CGfxBitmap* bitmap, uint32_t region)
{
    if (!bitmap)
        return;
    const CRect& r = m_rgn[region];
    // The source is the whole bitmap, which is scaled to the region whatever its own size.
    const CRect source(0, 0, float(bitmap->Height()), float(bitmap->Width()));
    // The region's bottom and right are its last pixels, so the picture covers one more.
    static_cast<void>(gc.DrawBitmap(*bitmap, source, CRect(r.top, r.left, r.bottom + 1, r.right + 1)));
}

void CXTScrollBar::DrawIncrArrow(CGfxContext& gc)
{
    // Only this arrow's own states choose another picture; while the other arrow is pressed, this
    // one uses slot 0.
    const uint32_t which = m_state == kIncrPressed ? 1 : m_state == kIncrThird ? 2 : 0;
    Draw_(gc, m_incr[which].Get(), kIncrRgn);
}

void CXTScrollBar::DrawDecrArrow(CGfxContext& gc)
{
    const uint32_t which = m_state == kDecrPressed ? 1 : m_state == kDecrThird ? 2 : 0;
    Draw_(gc, m_decr[which].Get(), kDecrRgn);
}

void CXTScrollBar::DrawScrubber(CGfxContext& gc)
{
    Draw_(gc, m_track[3].Get(), kScrubberRgn);
}
