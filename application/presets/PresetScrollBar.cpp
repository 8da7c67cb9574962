/*
 * Turns a preset count and the index of the first visible preset into the thumb's size and place,
 * and turns presses on the arrows, track and thumb back into row steps of the grid. Bind comes
 * first: it finds the children and installs static callbacks, which only change an arrow's look
 * and send a command message. The scroll methods then ask the shift function for one row at a time
 * and re-read firstVisible through its reference, so the caller must pass the very variable that
 * the shift updates. Neither the count nor the position is stored here.
 */
#include "application/presets/PresetScrollBar.h"

#include "application/ui/ElementHelpers.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/CoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/IxImage.h"
#include "framework/windowing/application/Appl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr const char* kUpName = "scrollUp";
constexpr const char* kDownName = "scrollDown";
constexpr const char* kThumbName = "scrollerParent";
constexpr float kHoverOpacity = 0.5f;
constexpr int32_t kOutsideStep = 5;

bool ButtonHeld()
{
    return CAppl::Appl() && CAppl::Appl()->ButtonStillDown();
}

// The point is already local to the element, so only the size of Location matters; the right and
// bottom edges count as outside.
bool Inside(const CElement* element, const C2iVector& local)
{
    const CiRect at = element->Location();
    return local.x >= 0 && local.y >= 0 && local.x < at.Width() && local.y < at.Height();
}

// Must read the look from the same place SetLook writes it, the image index or the state flag, or
// HoverLook_ would misjudge what is showing.
uint32_t LookOf(const CElement* element)
{
    if (const auto* image = dynamic_cast<const CImElement*>(element); image && image->IxImage())
        return image->IxImage()->Index();
    return element->State0() != 0 ? 1 : 0;
}

float OpacityOf(const CElement* element)
{
    if (const auto* image = dynamic_cast<const CImElement*>(element))
        return image->ImOpacity();
    if (const auto* colour = dynamic_cast<const CCoElement*>(element))
        return colour->Opacity();
    return 1.0f;
}

void SetLook(CElement* element, uint32_t look, float opacity)
{
    if (auto* image = dynamic_cast<CImElement*>(element); image && image->IxImage()) {
        static_cast<void>(SetElementImageIndex(image, look, 0));
        static_cast<void>(image->SetImOpacity(opacity, 1));
        return;
    }
    static_cast<void>(element->SetState0(int8_t(look), 0));
    // An image element without an image list also gets here: its look went into the state flag,
    // but its opacity can still be set.
    if (auto* image = dynamic_cast<CImElement*>(element))
        static_cast<void>(image->SetImOpacity(opacity, 1));
    else if (auto* colour = dynamic_cast<CCoElement*>(element))
        static_cast<void>(colour->SetOpacity(opacity, 1));
}

} // namespace

int32_t CPresetScrollBar::Bind(CElement* bar)
{
    m_bar = bar;
    if (!bar)
        return kErrType;
    m_up = FindChildElement(bar, kUpName);
    m_down = FindChildElement(bar, kDownName);
    m_thumb = FindChildElement(bar, kThumbName);
    // Callbacks are installed only once all three children are found, so a bar with a missing
    // child gets none of them.
    if (!m_up || !m_down || !m_thumb)
        return kErrType;
    bar->SetButton(&CPresetScrollBar::ScrollBarCallback);
    bar->SetHeartbeat(nullptr);
    m_thumb->SetButton(&CPresetScrollBar::ScrollBarCallback);
    m_thumb->SetHeartbeat(nullptr);
    m_up->SetButton(&CPresetScrollBar::ScrollUpCallback);
    m_down->SetButton(&CPresetScrollBar::ScrollDownCallback);
    for (CElement* arrow : {m_up, m_down}) {
        arrow->SetHeartbeat(&CPresetScrollBar::ButtonHoverCallback);
        arrow->SetUserData(CExObject::kUser2, 1);
    }
    return kErrNone;
}

uint32_t CPresetScrollBar::RowRange(uint32_t n)
{
    if (n <= kColumns * kRows)
        return 1;
    // Rounds the row count up and takes off the five visible rows: 37 presets give 6 - 4 = 2. A
    // full last row would count one too many, so 42 gives 7 - 4 = 3, less one, again 2.
    uint32_t rows = n / kColumns - (kRows - 1);
    if (n % kColumns == 0)
        --rows;
    return rows;
}

int32_t CPresetScrollBar::ThumbHeight(uint32_t n)
{
    // Each row of range takes 10 pixels off the thumb: 60 presets have range 5 and a height of
    // 164. From range 18 on, the minimum of 40 holds.
    return std::max(kMinThumb, kTrackLength - 10 * int32_t(RowRange(n)));
}

int32_t CPresetScrollBar::ThumbTop(uint32_t n, uint32_t firstVisible)
{
    // A count that fits the grid uses fraction 1, which puts the 204-pixel thumb at top 20.
    // Otherwise whole rows count: 60 presets with firstVisible 12 give 2/5 of the 50 free pixels,
    // so top 30.
    const double fraction
        = n <= kColumns * kRows ? 1.0 : double(firstVisible / kColumns) / double(RowRange(n));
    return int32_t(double(kTrackLength - ThumbHeight(n)) * fraction + kTrackTop);
}

int32_t CPresetScrollBar::TargetAt(uint32_t n, int32_t top, int32_t height)
{
    const int32_t travel = kTrackLength - height;
    if (travel <= 0)
        return 0;
    // The inverse of ThumbTop: for 60 presets, top 30 and height 164 give 20/50 * 5 * 6 = 12. The
    // result need not be a multiple of six; top 25 gives 9, and callers divide by the columns to
    // get whole rows.
    return int32_t(std::trunc(double(top - kTrackTop) / double(travel) * double(RowRange(n)) * kColumns));
}

void CPresetScrollBar::PlaceThumb(uint32_t n, uint32_t firstVisible, bool redraw)
{
    if (!m_thumb)
        return;
    const int32_t height = ThumbHeight(n);
    const int32_t top = ThumbTop(n, firstVisible);
    const CiRect at = m_thumb->Location();
    // The rectangle takes top, left, bottom, right; the left and right edges are carried over.
    static_cast<void>(m_thumb->SetLocation(CiRect(top, at.left, top + height, at.right), redraw ? 1 : 0));
}

bool CPresetScrollBar::Shown() const
{
    return m_bar && m_bar->Visible();
}

int32_t CPresetScrollBar::ScrollRows(
    uint32_t n, const uint32_t& firstVisible, bool down, bool repeat, const FShiftRow& shift)
{
    if (!Shown())
        return kErrNone;
    for (;;) {
        CTimer timer;
        timer.RememberTicks();
        const uint32_t range = kColumns * RowRange(n);
        // firstVisible is read afresh on each pass, after the shift has changed it. With 60
        // presets the range is 30, so a step down is made from 24 but not from 30.
        if (down ? range >= firstVisible + kColumns : firstVisible >= kColumns) {
            if (const int32_t r = shift(down); r != kErrNone)
                return r;
            // Placed after the shift, so that firstVisible already names the new top row.
            PlaceThumb(n, firstVisible, true);
        }
        if (!repeat || !ButtonHeld())
            break;
        // Spins until the interval is over or the button is released. The timer started before the
        // shift, so the time spent redrawing counts towards the 20 ticks.
        while (timer.DeltaTicks() < kRepeatTicks && ButtonHeld()) { }
        if (!ButtonHeld())
            break;
        if (!Shown())
            return kErrNone;
    }
    ArrowsNormal();
    return kErrNone;
}

int32_t CPresetScrollBar::DragThumb(uint32_t n, const uint32_t& firstVisible, const FShiftRow& shift)
{
    CAppl* appl = CAppl::Appl();
    if (!appl || !m_bar || !m_thumb)
        return kErrNone;
    const int32_t barHeight = m_bar->Location().Height();
    int32_t previous = m_bar->PelixDesktopToLocal(appl->PointerLoc()).y;
    C2iVector point;
    while (appl->TrackMouseDown(point)) {
        const int32_t y = m_bar->PelixDesktopToLocal(point).y;
        const bool inside = y >= 0 && y < barHeight;
        // Outside the bar the position is made up from the last one inside, and previous is not
        // updated below, so each pass moves the thumb 5 pixels more, even with the pointer at
        // rest.
        const int32_t at = y < 0 ? previous - kOutsideStep : (inside ? y : previous + kOutsideStep);
        const int32_t movement = at - previous;
        if (movement == 0)
            continue;
        const CiRect thumb = m_thumb->Location();
        const int32_t height = thumb.Height();
        // Keeps the whole thumb on the track, which also keeps TargetAt from going negative.
        const int32_t top = std::clamp(thumb.top + movement, kTrackTop, kTrackTop + kTrackLength - height);
        static_cast<void>(m_thumb->SetLocation(CiRect(top, thumb.left, top + height, thumb.right), 1));
        // The thumb stays where the pointer put it and only the grid moves in whole rows: a target
        // of 9 with firstVisible 0 shifts one row, and the remaining 3 wait for further movement.
        const int32_t difference = TargetAt(n, top, height) - int32_t(firstVisible);
        for (int32_t rows = std::abs(difference) / int32_t(kColumns); rows > 0; --rows)
            if (const int32_t r = shift(difference >= 0); r != kErrNone)
                return r;
        if (inside)
            previous = y;
    }
    return kErrNone;
}

int32_t CPresetScrollBar::PageScroll(
    uint32_t n, const uint32_t& firstVisible, bool repeat, const FShiftRow& shift)
{
    CAppl* appl = CAppl::Appl();
    if (!appl || !m_bar || !m_thumb)
        return kErrNone;
    const C2iVector local = m_bar->PelixDesktopToLocal(appl->PointerLoc());
    const CiRect bar = m_bar->Location();
    // Presses in the margins around the track are ignored. The lower limit of 14 also keeps the
    // aim at 11 or more, so the fraction below cannot be negative.
    if (local.x < 7 || local.y < 14 || local.x >= bar.Width() - 7 || local.y >= bar.Height() - 13)
        return kErrNone;
    const int32_t y = std::min(local.y, kTrackTop + kTrackLength);
    const CiRect thumb = m_thumb->Location();
    const int32_t height = thumb.Height();
    int32_t aim = thumb.top;
    // Below the thumb, the aim is the top that brings its bottom edge 5 pixels past the press;
    // above it, the top goes 3 pixels past. A press on the thumb aims at its present top.
    if (y > thumb.bottom)
        aim = y + thumb.top - thumb.bottom + 5;
    else if (y < thumb.top)
        aim = y - 3;
    // The 5 extra pixels can overshoot the track: with height 164 and y 224 the aim is 65, and
    // 55/50 is cut to 1. The divisor is at least 1 in case the thumb fills the track.
    const double fraction
        = std::min(1.0, double(aim - kTrackTop) / double(std::max(1, kTrackLength - height)));
    const int32_t target = int32_t(std::trunc(fraction * double(RowRange(n)) * kColumns));
    const int32_t difference = target - int32_t(firstVisible);
    // The target decides only the direction and whether to scroll at all. A difference of 18 still
    // asks for five single rows, and each ScrollRows call checks the range again.
    if (std::abs(difference) / int32_t(kColumns) < 1)
        return kErrNone;
    for (int32_t i = 0; i < kPageRows; ++i)
        if (const int32_t r = ScrollRows(n, firstVisible, difference >= 0, repeat, shift); r != kErrNone)
            return r;
    return kErrNone;
}

void CPresetScrollBar::Hover(const C2iVector& desktop)
{
    const bool down = CAppl::Appl() && CAppl::Appl()->ButtonDown();
    for (CElement* arrow : {m_up, m_down})
        if (arrow)
            HoverLook_(arrow, arrow->PelixDesktopToLocal(desktop), down);
}

void CPresetScrollBar::ArrowsNormal()
{
    for (CElement* arrow : {m_up, m_down})
        if (arrow)
            SetLook(arrow, 0, 1.0f);
}

int32_t CPresetScrollBar::ButtonHoverCallback(CElement* self, const C2iVector& point)
{
    if (self)
        HoverLook_(self, point, CAppl::Appl() && CAppl::Appl()->ButtonDown());
    return kErrNone;
}

void CPresetScrollBar::HoverLook_(CElement* self, const C2iVector& point, bool down)
{
    const uint32_t look = LookOf(self);
    if (Inside(self, point) && !down) {
        // This runs on each heartbeat, so the look is set only when it differs from the hover
        // look.
        if (OpacityOf(self) != kHoverOpacity || look == 0)
            SetLook(self, look == 0 ? 1 : look, kHoverOpacity);
    } else if (Inside(self, point)) {
        // Only an arrow in its normal look changes here; one already showing the hover look gets
        // its pressed look from Arrow_.
        if (look == 0 && OpacityOf(self) >= 0.99f)
            SetLook(self, 1, 1.0f);
    } else if (look != 0) {
        SetLook(self, 0, 1.0f);
    }
}

int32_t CPresetScrollBar::Arrow_(CElement* self, CElement*& hit, const C2iVector& point, int32_t step)
{
    if (!self)
        return kErrNone;
    // Shown before the message goes out, because the receiver may run a whole scroll before
    // Notification returns.
    if (Inside(self, point))
        SetLook(self, 1, 1.0f);
    hit = self;
    // The step travels in both coordinates of the message's point, -1 for up and 1 for down.
    return self->Notification(
        CUIMessage(CUIMessage::kCommand, self, C2iVector(step, step), C2iVector(0, 0), 0), self);
}

int32_t CPresetScrollBar::ScrollUpCallback(
    CElement* self, CElement*& hit, const C2iVector& point, CPlatformData&)
{
    return Arrow_(self, hit, point, -1);
}

int32_t CPresetScrollBar::ScrollDownCallback(
    CElement* self, CElement*& hit, const C2iVector& point, CPlatformData&)
{
    return Arrow_(self, hit, point, 1);
}

int32_t CPresetScrollBar::ScrollBarCallback(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    if (!self)
        return kErrNone;
    hit = self;
    // The bar and the thumb share this callback; the receiver tells a track press from a drag by
    // the element in the message.
    return self->Notification(CUIMessage(CUIMessage::kCommand, self, 0), self);
}
