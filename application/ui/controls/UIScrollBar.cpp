/*
 * Turns presses on a scroll bar's parts into a line position and a thumb place. Attach finds the
 * element, binds the part procedures and lets Layout measure the parts; UpdateThumb then derives
 * the thumb from range, page size and position. The procedures fetch the bar from the pressed part
 * and run StepArrow, PageTrack or DragThumb, which loop until the button is released and fire as
 * they go. The thumb arithmetic rests on heights cached by Layout, so resizing has to go through
 * it.
 */
#include "application/ui/controls/UIScrollBar.h"

#include "application/ui/ElementHelpers.h"
#include "application/ui/UIHostCanvas.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/windowing/application/Appl.h"

#include <algorithm>
#include <cmath>

namespace {

// The width is passed as the right edge and the left edge is kept: a part at left 2 with width 16
// spans 2 to 16.
void SetTopAndHeight(CElement* part, int32_t top, int32_t height, int32_t width, uint8_t update)
{
    if (part) {
        const CiRect at = part->Location();
        static_cast<void>(part->SetLocation(CiRect(top, at.left, top + height, width), update));
    }
}

int32_t HeightOf(const CElement* part)
{
    return part ? part->Location().Height() : 0;
}

// The fallback lets the stacking in Layout carry on past a missing part.
int32_t BottomOf(const CElement* part, int32_t otherwise)
{
    return part ? part->Location().bottom : otherwise;
}

// Datum 0 is a raw pointer stored by Attach and BindParts, so the bar has to outlive any use of
// these procedures.
CUIScrollBar* BarOf(CElement* self)
{
    if (!self->Active())
        return nullptr;
    return reinterpret_cast<CUIScrollBar*>(self->UserData(CExObject::kUser0));
}

} // namespace

// ---- Set-up ----

int32_t CUIScrollBar::Attach(
    CUIHostCanvas* canvas, CElement* parent, const char* name, ChangeFunction function)
{
    AddStyle(kStyleParts);
    // Defaults fill only the names not set yet, so an owner who wants other part names sets them
    // before Attach.
    if (!m_barName.IsSet())
        SetBarName(kBarName);
    if (!m_incArrowName.IsSet())
        SetIncArrowName(kIncArrowName);
    if (!m_decArrowName.IsSet())
        SetDecArrowName(kDecArrowName);
    CElement* within = parent ? parent : (canvas ? canvas->HoElement() : nullptr);
    m_element = FindChildElement(within, name);
    if (m_element)
        m_element->SetUserData(CExObject::kUser0, intptr_t(this));
    UpdateState(0.0f, false);
    Record(canvas, parent, function);
    SetElementName(name);
    BindParts();
    // Laying the element out at its own rectangle moves nothing but measures the parts; until then
    // the cached heights are 0 and the thumb cannot be sized.
    if (m_element) {
        const CiRect at = m_element->Location();
        Layout(at.left, at.top, at.right, at.bottom);
    }
    ShowIfNeeded(false);
    return 0;
}

void CUIScrollBar::SetBarName(const char* name)
{
    m_barName.Set(name);
}

void CUIScrollBar::SetIncArrowName(const char* name)
{
    m_incArrowName.Set(name);
}

void CUIScrollBar::SetDecArrowName(const char* name)
{
    m_decArrowName.Set(name);
}

CImElement* CUIScrollBar::Find_(const char* name) const
{
    return dynamic_cast<CImElement*>(FindChildElement(m_element, name));
}

void CUIScrollBar::BindParts()
{
    if (m_element == nullptr)
        return;
    // The table holds references to the members, so the loop below fills the fields themselves. A
    // part that is not found becomes null, and the layout code skips it. Binding can be repeated,
    // as Refresh does, to pick up changed children.
    const struct {
        CImElement*& part;
        const char* name;
        CElement::FButton procedure;
    } parts[] = {
        {m_incArrow, m_incArrowName.Get(), ScrollIncArrowProc},
        {m_decArrow, m_decArrowName.Get(), ScrollDecArrowProc},
        {m_incTip, kIncTipName, ScrollThumbProc},
        {m_mid, kMidName, ScrollThumbProc},
        {m_decTip, kDecTipName, ScrollThumbProc},
        {m_incTipBack, kIncTipBackName, ScrollTrackProc},
        {m_midBack, kMidBackName, ScrollTrackProc},
        {m_decTipBack, kDecTipBackName, ScrollTrackProc},
    };
    for (const auto& p : parts) {
        p.part = Find_(p.name);
        if (p.part) {
            p.part->CElement::SetButton(p.procedure);
            p.part->SetUserData(CExObject::kUser0, intptr_t(this));
        }
    }
}

int32_t CUIScrollBar::OnMessage(const CUIMessage&)
{
    return 1;
}

void CUIScrollBar::Refresh()
{
    BindParts();
    if (m_element)
        static_cast<void>(m_element->Invalidated(1));
}

void CUIScrollBar::UpdateState(float, bool invalidate)
{
    if (m_element == nullptr || m_element->Descendency() == nullptr)
        return;
    if (!m_element->Active())
        ShowEnabled(false);
    if (invalidate)
        static_cast<void>(m_element->Invalidated(1));
}

// An element with children has its three named parts shown, one without is shown itself; either
// way it is activated afterwards.
void CUIScrollBar::ShowEnabled(bool invalidate)
{
    if (m_element == nullptr)
        return;
    if (m_element->Descendency()) {
        for (const char* name : {m_barName.Get(), m_incArrowName.Get(), m_decArrowName.Get()})
            if (CElement* part = FindChildElement(m_element, name))
                static_cast<void>(part->Show(0));
    } else {
        static_cast<void>(m_element->Show(0));
    }
    static_cast<void>(m_element->Activate(0));
    if (invalidate)
        static_cast<void>(m_element->Invalidated(1));
}

// ---- Layout ----

void CUIScrollBar::Layout(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (m_element == nullptr)
        return;
    static_cast<void>(m_element->SetLocation(CiRect(top, left, bottom, right), 0));
    const int32_t w = right - left;
    const int32_t h = bottom - top;
    for (CImElement* part :
        {m_incArrow, m_decArrow, m_incTip, m_mid, m_decTip, m_incTipBack, m_midBack, m_decTipBack})
        if (part) {
            static_cast<void>(part->SetImFitH(1, 1));
            static_cast<void>(part->SetImFitV(1, 1));
        }
    if (m_incArrow) {
        const CiRect at = m_incArrow->Location();
        static_cast<void>(m_incArrow->SetLocation(CiRect(at.top, at.left, at.bottom, w), 1));
    }
    m_incArrowHeight = HeightOf(m_incArrow);
    const int32_t decHeight = HeightOf(m_decArrow);
    SetTopAndHeight(m_decArrow, h - decHeight, decHeight, w, 1);
    // For a height of 200, arrows of 16 and tips of 4, the track is 168 and m_space, the room for
    // the middle piece, is 160.
    m_trackLength = h - m_incArrowHeight - decHeight;
    m_incTipHeight = HeightOf(m_incTip);
    m_decTipHeight = HeightOf(m_decTip);
    m_space = m_trackLength - m_decTipHeight - m_incTipHeight;
    // The thumb is first stacked where it already lies; the UpdateThumb at the end gives it the
    // place and size that fit the position.
    const int32_t tipTop = m_incTip ? m_incTip->Location().top : m_incArrowHeight;
    SetTopAndHeight(m_incTip, tipTop, m_incTipHeight, w, 1);
    SetTopAndHeight(m_mid, tipTop + m_incTipHeight, HeightOf(m_mid), w, 1);
    // Reads the bottom of the middle piece after that piece has been moved, so the order of these
    // calls matters.
    SetTopAndHeight(m_decTip, BottomOf(m_mid, tipTop + m_incTipHeight), m_decTipHeight, w, 1);
    SetTopAndHeight(m_incTipBack, m_incArrowHeight, HeightOf(m_incTipBack), w, 1);
    SetTopAndHeight(m_midBack, BottomOf(m_incTipBack, m_incArrowHeight), m_space, w, 1);
    const int32_t backHeight = HeightOf(m_decTipBack);
    SetTopAndHeight(m_decTipBack, h - decHeight - backHeight, backHeight, w, 1);
    UpdateThumb();
}

void CUIScrollBar::GetBounds(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const
{
    const CiRect at = m_element ? m_element->Location() : CiRect();
    left = at.left;
    top = at.top;
    right = at.right;
    bottom = at.bottom;
}

// Thumb moves go through here because PageTrack and DragThumb compare the pointer with m_thumbTop,
// which has to agree with the pieces on screen.
void CUIScrollBar::StackThumb_(int32_t top)
{
    const int32_t w = m_element ? m_element->Location().Width() : 0;
    m_thumbTop = top;
    SetTopAndHeight(m_incTip, top, m_incTipHeight, w, 1);
    SetTopAndHeight(m_mid, top + m_incTipHeight, m_middleHeight, w, 1);
    SetTopAndHeight(m_decTip, top + m_incTipHeight + m_middleHeight, m_decTipHeight, w, 1);
}

void CUIScrollBar::UpdateThumb()
{
    if (m_element == nullptr)
        return;
    // The middle piece shows the page's share of the track, at least a tip's height and never
    // more than the room for it.
    const float share = m_range > 0.0f ? std::ceil(float(m_space) / m_range * m_pageSize) : float(m_space);
    // With m_space 160 and a page of 5, a range of 10 gives 80; a range of 1000 gives 1, which is
    // raised to the tip's height. The inner max keeps the upper bound of clamp from falling below
    // its lower one.
    m_middleHeight = std::max(int32_t(std::clamp(share, 0.0f, float(std::max(m_space, 0)))), m_incTipHeight);
    int32_t top = m_incArrowHeight;
    // Guards both divisions: the page size is above 0 and the range exceeds it. Otherwise the
    // thumb rests at the top of the track.
    if (m_pageSize > 0.0f && std::ceil(m_range / m_pageSize) * m_pageSize != 0.0f && m_range > m_pageSize) {
        // With track 168, tips 4 and middle 80, 80 pixels are left to travel. For range 10 and
        // page 5, position 3 gives 80 * 2 / 5 + 16 = 48, and the last position, 6, gives 96, where
        // the thumb's bottom meets the lower arrow at 184.
        const int32_t freeTravel = m_trackLength - m_decTipHeight - m_middleHeight - m_incTipHeight;
        top = int32_t(
            float(freeTravel) * ((m_position - 1.0f) / (m_range - m_pageSize)) + float(m_incArrowHeight));
    }
    StackThumb_(top);
}

// ---- Range, page and position ----

float CUIScrollBar::Clamped_(float position) const
{
    // The lower bound is applied last, so it wins when the page exceeds the range: range 3 and
    // page 5 give a last position of -1, and the result is 1.
    return std::max(std::min(position, LastPosition_()), 1.0f);
}

void CUIScrollBar::SetRange(const float& range)
{
    if (range != m_range) {
        m_range = range;
        m_position = Clamped_(m_position);
        UpdateThumb();
    }
    // Runs even when the value is unchanged, since Attach leaves the bar hidden: setting the
    // default range of 10 still has to show it.
    ShowIfNeeded(m_range > m_pageSize);
}

void CUIScrollBar::SetPageSize(const float& pageSize)
{
    if (pageSize != m_pageSize) {
        m_pageSize = pageSize;
        // A larger page leaves fewer first lines: the position stays on a valid one.
        m_position = Clamped_(m_position);
        UpdateThumb();
    }
    ShowIfNeeded(m_range > m_pageSize);
}

void CUIScrollBar::SetPosition(const float& position)
{
    m_position = Clamped_(position);
    UpdateThumb();
}

void CUIScrollBar::ShowIfNeeded(bool show)
{
    if (m_element == nullptr)
        return;
    if (!show) {
        static_cast<void>(m_element->Hide(1));
        return;
    }
    static_cast<void>(m_element->Show(1));
    // Arrows appear only with the kStyleParts style, which Attach adds; removing it takes effect
    // at the next call that shows the bar.
    const bool arrows = HasStyle(kStyleParts);
    for (CImElement* arrow : {m_incArrow, m_decArrow}) {
        if (arrow == nullptr)
            continue;
        if (arrows && !arrow->Visible())
            static_cast<void>(arrow->Show(1));
        else if (!arrows && arrow->Visible())
            static_cast<void>(arrow->Hide(1));
    }
}

// ---- Pressing ----

namespace {

// Runs step at once, then again each time the repeat time has passed, while the button is held.
template<typename F> void Repeat(F step)
{
    CAppl* appl = CAppl::Appl();
    CTimer timer;
    // Makes even a click released before the loop begins count as one step.
    bool first = true;
    do {
        if (first || timer.DeltaTicks() >= CUIScrollBar::kRepeatTicks) {
            first = false;
            step();
            // Taken after the step, so the pause is measured from its end and a slow change
            // function does not cause a burst of steps.
            timer.RememberTicks();
        }
    } while (appl && appl->ButtonStillDown());
}

} // namespace

// Image 1 marks the arrow as pressed for as long as the loop holds. At either end of the range the
// position stays put, but the change still fires on every repeat.
int32_t CUIScrollBar::StepArrow(CImElement* arrow, int32_t direction)
{
    static_cast<void>(SetElementImageIndex(arrow, 1, 1));
    Repeat([&] {
        m_position = Clamped_(m_position + float(direction));
        UpdateThumb();
        static_cast<void>(Fire(kScrolled));
    });
    static_cast<void>(SetElementImageIndex(arrow, 0, 1));
    return kUITaken;
}

int32_t CUIScrollBar::PageTrack()
{
    CAppl* appl = CAppl::Appl();
    Repeat([&] {
        if (appl == nullptr || m_element == nullptr)
            return;
        // The pointer is read afresh on each repeat, so paging stops once the thumb has come under
        // it and resumes if it moves off again.
        const C2iVector at = m_element->PelixDesktopToLocal(appl->PointerLoc());
        const int32_t width = m_incTip ? m_incTip->Location().Width() : 0;
        if (at.x < 0 || at.x > width)
            return;
        // y counts from the top of the track, while at.y and m_thumbTop count from the top of the
        // element; the tests below use each for its own limit.
        const int32_t y = at.y - m_incArrowHeight;
        const int32_t thumbBottom = m_thumbTop + m_incTipHeight + m_middleHeight + m_decTipHeight;
        if (y >= 0 && at.y < m_thumbTop)
            m_position = Clamped_(m_position - m_pageSize);
        else if (y <= m_trackLength && at.y > thumbBottom)
            m_position = Clamped_(m_position + m_pageSize);
        else
            return;
        UpdateThumb();
        static_cast<void>(Fire(kScrolled));
    });
    return kUITaken;
}

void CUIScrollBar::ShowPieces_(uint32_t image)
{
    for (CImElement* piece : {m_incTip, m_mid, m_decTip})
        static_cast<void>(SetElementImageIndex(piece, image, 1));
}

int32_t CUIScrollBar::DragThumb(CImElement*, const C2iVector& press)
{
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr || m_element == nullptr)
        return 0;
    ShowPieces_(1);
    bool grabbed = false;
    int32_t grab = 0;
    while (appl->ButtonStillDown()) {
        const C2iVector pointer = appl->PointerLoc();
        const C2iVector at = m_element->PelixDesktopToLocal(pointer);
        const int32_t y = at.y - m_incArrowHeight;
        // Ignoring samples at the height of the press means a click without vertical movement
        // neither moves the thumb nor fires.
        if (y < 0 || y >= m_trackLength || pointer.y == press.y)
            continue;
        if (!grabbed) {
            // Keeps the pointer's distance from the thumb's top so the thumb does not jump. With
            // the thumb at 48, an arrow of 16 and the pointer at 60, y is 44 and grab 12, so t is
            // 32, which is again a top of 48.
            grab = y + m_incArrowHeight - m_thumbTop;
            grabbed = true;
        }
        int32_t t = y - grab;
        const int32_t freeTravel = m_space - m_middleHeight;
        // The two end cases come first, so the division below runs only with t strictly between 0
        // and freeTravel and never divides by 0.
        if (t <= 0) {
            t = 0;
            m_position = 1.0f;
        } else if (t >= freeTravel) {
            t = freeTravel;
            m_position = LastPosition_();
        } else {
            // The nearest line to the thumb's place, so that the thumb maps back where it lies.
            m_position = 1.0f + std::round((m_range - m_pageSize) * float(t) / float(freeTravel));
        }
        StackThumb_(t + m_incArrowHeight);
        static_cast<void>(Fire(kScrolled));
    }
    // On release the thumb settles on the place of its line, in that example 64.
    UpdateThumb();
    ShowPieces_(0);
    return 0;
}

int32_t ScrollIncArrowProc(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    CUIScrollBar* bar = BarOf(self);
    return bar ? bar->StepArrow(dynamic_cast<CImElement*>(self), -1) : 0;
}

int32_t ScrollDecArrowProc(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    CUIScrollBar* bar = BarOf(self);
    return bar ? bar->StepArrow(dynamic_cast<CImElement*>(self), 1) : 0;
}

int32_t ScrollThumbProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData&)
{
    hit = self;
    CUIScrollBar* bar = BarOf(self);
    // The press is converted to desktop coordinates because DragThumb compares it with the
    // application's pointer location.
    return bar ? bar->DragThumb(dynamic_cast<CImElement*>(self), self->LocalToPelixDesktop(point)) : 0;
}

int32_t ScrollTrackProc(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    CUIScrollBar* bar = BarOf(self);
    return bar ? bar->PageTrack() : 0;
}
