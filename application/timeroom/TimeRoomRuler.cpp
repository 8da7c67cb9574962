// The time room's time scale: the zoom slider with its fourth-power response, the pan drag, the
// ruler's ticks and frame numbers, its three arrows and the scrubber line, and the hover looks of
// the room's buttons, arrows, slider, key marks and memory dots.
#include "application/animation/engine/z3dCAnimManager.h"
#include "application/objects/camera/3dCamera.h"
#include "application/timeroom/PointerDrag.h"
#include "application/timeroom/TimeRoom.h"
#include "application/ui/ElementHelpers.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImAcSaver.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/IxImage.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/HeldKeys.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The slider: seconds per pixel = kZoomRange t^4 + kZoomLeast over its positions t in [0, 1].
constexpr float kZoomRange = 0.2f;
// The smallest scale, at slider position 0. It keeps seconds per pixel above zero, so the
// divisions by it stay finite; the slider spans 0.002 to 0.202.
constexpr float kZoomLeast = 0.002f;
constexpr int32_t kTickHeight = 6;
constexpr int32_t kLabelTop = 2;
constexpr int32_t kKeyMarkPointer = 112;
constexpr uint8_t kOpaque = 255;

// The point is in the element's own coordinates. The right and bottom edges are outside: an
// element 10 wide from 0 takes x from 0 to 9.
bool InsideOf(const CElement* element, const C2iVector& point)
{
    const CiRect r = element->LocalLocation();
    return point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom;
}

// Null is accepted, so callers can pass g_pHotElement while nothing is hovered.
void Redraw(CElement* element)
{
    if (element != nullptr)
        static_cast<void>(element->Invalidated(0));
}

// The element made the hovered one: its pointer kind shown.
void EnterHot(CElement* element)
{
    SetPointerKind(int32_t(element->UserData2()), 1);
    g_pHotElement = element;
}

// The hovered element left: the arrow pointer back, the element redrawn.
void LeaveHot(CElement* element)
{
    // Hover procs come here on each move outside their element; only the one that is hot may reset
    // the pointer and clear the global.
    if (g_pHotElement != element)
        return;
    SetPointerKind(0, 1);
    Redraw(element);
    g_pHotElement = nullptr;
}

// One column of the ruler's colour, clipped.
void FillColumn(CImage* image, const CiRect& clip, int32_t x, int32_t top, int32_t bottom, uint32_t colour)
{
    // The rectangle takes top, left, bottom, right, so this is one pixel wide.
    const CiRect r = CiRect::Intersection(CiRect(top, x, bottom, x + 1), clip);
    if (r.Empty())
        return;
    const CImAcSaver keep(image, r);
    image->SetIVs(colour);
}

} // namespace

// ---- Zoom and pan ----

bool CTimeRoom::ShowsEntry(const CImElement* element, uint32_t index)
{
    // Compares image pointers, not pixels. The null checks keep an element without an image from
    // matching an entry that is missing too.
    return element != nullptr && element->IxImage() != nullptr && element->Image() != nullptr
        && element->Image() == element->IxImage()->Image(index);
}

int32_t CTimeRoom::ZoomRange_() const
{
    // At least 1, because SetZoomPosition divides by it even when the arrow is as wide as the
    // slider.
    return std::max(1, m_indicatorW - m_indicatorArrowW);
}

int32_t CTimeRoom::ZoomPositionOf(float secondsPerPixel) const
{
    // The slider's response inverted: t = ((s - least) / range)^(1/4), to the nearest pixel.
    const double t = std::pow(std::max(0.0, double(secondsPerPixel - kZoomLeast) / kZoomRange), 0.25);
    return std::clamp(int32_t(std::lround(t * ZoomRange_())), 0, ZoomRange_());
}

void CTimeRoom::ShowZoomPosition(uint8_t redraw)
{
    // Only the arrow moves here, to match the scale already in force; the scale, ruler and rows
    // stay as they are.
    if (g_pScaleIndicatorArrow != nullptr)
        static_cast<void>(g_pScaleIndicatorArrow->SetLocation(
            C2iVector(ZoomPositionOf(m_secondsPerPixel), g_pScaleIndicatorArrow->Location().top), redraw));
}

// Sets the scale from a slider position, clamped to the range. Without relayout only the two scale
// fields and the arrow change, and the ruler and rows are left to the caller.
int32_t CTimeRoom::SetZoomPosition(int32_t x, bool relayout)
{
    const int32_t range = ZoomRange_();
    x = std::clamp(x, 0, range);
    const float t = float(x) / float(range);
    // The fourth power gives fine control at the low end: the middle position, t = 0.5, adds only
    // 0.2 / 16 = 0.0125 and gives 0.0145 seconds per pixel.
    m_secondsPerPixel = t * t * t * t * kZoomRange + kZoomLeast;
    // Must change together with m_secondsPerPixel: DrawRuler spaces its ticks by one and numbers
    // them by the other.
    m_framesPerPixel = m_pAnim != nullptr ? float(m_secondsPerPixel * m_pAnim->FrameRate()) : 0;
    if (relayout) {
        // With 1 the current-time arrow is kept in view, which may change m_scrollX. It therefore
        // comes before the loop that hands m_scrollX to the tracks.
        UpdateTimeMarkers(1, {.place = true, .redraw = true});
        Redraw(m_pScaleImage);
        for (uint32_t k = 0; k < RowCount(); ++k) {
            CElement* row = Row(k);
            CImElement* track = nullptr;
            // The first missing or hidden row ends the pass, whereas a row without a track is only
            // skipped.
            if (row == nullptr || row->Visible() == 0)
                break;
            if (RowTrack(row, track) != kErrNone)
                continue;
            static_cast<void>(track->SetOrigin(C2iVector(m_scrollX, 0), 0));
            if (const int32_t r = UpdateRowExtent(row, {.redraw = true}); r != kErrNone)
                return r;
        }
    }
    // The arrow takes x itself, not a position worked back from the scale, so no rounding creeps
    // in while DragZoomSlider compares against it.
    if (g_pScaleIndicatorArrow != nullptr)
        static_cast<void>(
            g_pScaleIndicatorArrow->SetLocation(C2iVector(x, g_pScaleIndicatorArrow->Location().top), 1));
    return kErrNone;
}

int32_t CTimeRoom::DragZoomSlider(const C2iVector& pressed)
{
    auto* arrow = dynamic_cast<CImElement*>(g_pScaleIndicatorArrow);
    CAppl* appl = CAppl::Appl();
    if (arrow == nullptr || appl == nullptr)
        return kUITaken;
    static_cast<void>(SetElementImageIndex(arrow, 1, 1));
    // With Option held, the press returns the zoom to kStartSecondsPerPixel and no drag follows.
    if (CHeldKeys::Option()) {
        const int32_t r = SetZoomPosition(ZoomPositionOf(kStartSecondsPerPixel), true);
        static_cast<void>(SetElementImageIndex(arrow, 0, 1));
        return r != kErrNone ? r : kUITaken;
    }
    // The marks stay out of sight while the scale changes and are placed once, at the final scale,
    // after the drag.
    for (CDynTable<CElement*>* marks : {&m_keyMarks, &m_selKeyMarks})
        for (uint32_t i = 0; i < marks->Count(); ++i)
            static_cast<void>((*marks)[i]->Hide(0));
    // The arrow stays under the pointer: its place is where it was plus what the pointer went.
    const int32_t from = arrow->Location().left;
    CPointerDrag drag(pressed);
    for (C2iVector moved; drag.Step(moved);) {
        // Held at the ends when the pointer goes past them: from 40, an offset of -60 gives 0.
        const int32_t x = std::clamp(from + drag.Offset().x, 0, ZoomRange_());
        // Pointer moves that leave the arrow in place, such as vertical ones, skip the costly
        // relayout.
        if (x != arrow->Location().left)
            if (const int32_t r = SetZoomPosition(x, true); r != kErrNone)
                return r;
    }
    for (CDynTable<CElement*>* marks : {&m_keyMarks, &m_selKeyMarks})
        for (uint32_t i = 0; i < marks->Count(); ++i) {
            CElement* mark = (*marks)[i];
            // Placed before it is shown, so the mark never appears at its place from the old
            // scale.
            PlaceKeyMark(mark, KeyMarkTime(mark));
            static_cast<void>(mark->Show(0));
        }
    if (m_pTimelineArea != nullptr)
        Redraw(m_pTimelineArea);
    static_cast<void>(SetElementImageIndex(arrow, 0, 1));
    return kUITaken;
}

int32_t CTimeRoom::PanDrag(const C2iVector& pressed)
{
    // The ruler and the rows move with the hand, never before time 0.
    const int32_t from = m_scrollX;
    CPointerDrag drag(pressed);
    for (C2iVector moved; drag.Step(moved);) {
        // Counted from the scroll at the press, not from the last step, so the ruler meets the
        // hand again after hitting 0: from 50, an offset of 80 gives 0, and coming back to 40
        // gives 10.
        const int32_t scroll = std::max(0, from - drag.Offset().x);
        if (scroll == m_scrollX)
            continue;
        m_scrollX = scroll;
        Redraw(m_pScaleImage);
        // With 0 no arrow is followed; following one would change m_scrollX and pull against the
        // hand.
        UpdateTimeMarkers(0, {.place = true, .redraw = true});
        RepositionRows();
    }
    return kErrNone;
}

// ---- Arrows and the scrubber line ----

void CTimeRoom::PlaceRulerArrow(CImElement* arrow, double time, double fraction, const SArrowPlacing& placing)
{
    const bool redraw = placing.redraw;
    if (arrow == nullptr)
        return;
    const CiRect at = arrow->Location();
    const int32_t w = at.Width();
    // The arrow's hot column lies h pixels from its left edge. For width 11, fraction 0.5, time 2,
    // scale 0.02 and scroll 30: h = 5, l = 100, c = 75, and the left edge lands at 70.
    const auto h = int32_t(w * fraction);
    const double l = time / m_secondsPerPixel;
    auto c = int32_t(l + h - m_scrollX);
    if (placing.follow) {
        // Past the right end, the ruler scrolls by the excess and the arrow ends flush. With right
        // = 300, w = 11, h = 5 and c = 310, its right edge is 316: the scroll grows by 16 and c
        // becomes 294.
        if (w + c - h >= m_scaleRect.right) {
            m_scrollX += w + c - h - m_scaleRect.right;
            c = m_scaleRect.right + h - w;
        } else if (c - h <= m_scaleRect.left) {
            // The scroll stops at 0, so c is moved by what was really scrolled, which can be less
            // than the shortfall.
            const int32_t shortfall = m_scaleRect.left - (c - h);
            const int32_t scroll = std::max(0, m_scrollX - shortfall);
            c += m_scrollX - scroll;
            m_scrollX = scroll;
        }
    }
    const int32_t left = c - h;
    static_cast<void>(arrow->SetLocation(C2iVector(left, at.top), redraw ? 1 : 0));
    // A followed arrow is always shown, since the ruler was scrolled for it. Others show only when
    // they fit wholly within the scale.
    if (placing.follow || (left >= m_scaleRect.left && left + w <= m_scaleRect.right))
        static_cast<void>(arrow->Show(redraw ? 1 : 0));
    else
        static_cast<void>(arrow->Hide(redraw ? 1 : 0));
}

// which names the arrow that may scroll the ruler into view: 1 the current time, 2 the range
// start, 3 the range end, 0 none. Without update.place the arrows stay and only the scrubber line
// is realigned.
void CTimeRoom::UpdateTimeMarkers(int32_t which, const SMarkerUpdate& update)
{
    const bool redraw = update.redraw;
    if (m_pAnim == nullptr || m_pScaleSelArrow == nullptr)
        return;
    if (update.place) {
        // Placed first, so when it is the followed arrow, the two range arrows below are placed
        // with the scroll it leaves.
        PlaceRulerArrow(
            m_pScaleSelArrow, m_pAnim->CurrentTime(), 0.5, {.follow = which == 1, .redraw = redraw});
        PlaceRulerArrow(
            m_pScaleArrowLeft, m_pAnim->RangeStartTime(), 0.5, {.follow = which == 2, .redraw = redraw});
        PlaceRulerArrow(
            m_pScaleArrowRight, m_pAnim->RangeEndTime(), 0.5, {.follow = which == 3, .redraw = redraw});
        if (which == 1 && g_pCurTimeDot != nullptr) {
            auto* dot = dynamic_cast<CImElement*>(g_pCurTimeDot);
            static_cast<void>(SetElementImageIndex(dot, 0, 1));
            g_pCurTimeDot = nullptr;
        }
    }
    if (m_pScrubberLine == nullptr || m_pScrubberLine->Parent() == nullptr)
        return;
    // Reads the arrow's new place and visibility, so it must come after the placing. The centre is
    // translated because the line is positioned in its own parent's coordinates.
    const CiRect arrow = m_pScaleSelArrow->LocalLocation();
    const C2iVector centre = m_pScaleSelArrow->Translate(
        C2iVector((arrow.left + arrow.right) / 2, arrow.top), m_pScrubberLine->Parent());
    const CiRect line = m_pScrubberLine->Location();
    static_cast<void>(m_pScrubberLine->SetLocation(C2iVector(centre.x - line.Width() / 2, line.top), 1));
    if (m_pScaleSelArrow->Visible() != 0)
        static_cast<void>(m_pScrubberLine->Show(1));
    else
        static_cast<void>(m_pScrubberLine->Hide(1));
}

// ---- The ruler ----

int32_t CTimeRoom::RulerLabelTicks(double spacing, int32_t labelWidth)
{
    // Every other tick when the labels fit there, else every 4th, 10th, 20th, 40th, 100th ...
    // tick: the labelled frames stay round numbers and never touch.
    const double needed = double(labelWidth + kRulerLabelGap);
    // The candidates rise, so the first that fits is the densest. With 7 pixels per tick and 45
    // needed, 14 and 28 fail and 70 fits, giving every 10th tick. If none fits, the largest step
    // is used anyway.
    for (int32_t decade = 1; decade < kRulerLabelTicksMost; decade *= 10)
        for (const int32_t every : {2 * decade, 4 * decade, 10 * decade})
            if (every * spacing >= needed)
                return every;
    return kRulerLabelTicksMost;
}

int32_t CTimeRoom::DrawRuler(CElement* self, uint32_t layer, CImage* image)
{
    CTimeRoom* room = g_pTimeRoom;
    const auto* ruler = dynamic_cast<const CImElement*>(self);
    // Draws only in the ruler's own image layer; calls for other layers return without drawing.
    if (room == nullptr || room->m_pAnim == nullptr || image == nullptr || ruler == nullptr
        || layer != ruler->ImLayer())
        return kErrNone;
    const CiRect area = self->LocalLocation();
    const CiRect clip = CiRect::Intersection(area, image->LogicalActiveArea());
    if (clip.Empty())
        return kErrNone;
    const CFoStyle& font = room->m_scaleFont;
    const uint32_t colour = font.Color().Get();
    // The offset of time 0 from the left edge when nothing is scrolled.
    const int32_t origin = room->m_selArrowHalf - 1;
    const double step = room->m_pAnim->TimeStep(0) / double(room->m_secondsPerPixel);
    // Written as a negation so that NaN is turned away too; a step of zero would keep the tick
    // loop from ever moving along.
    if (!(step > 0))
        return kErrNone;
    // Pixels from the scrolled edge to the next whole step: step 10 and scroll 23 give 7. A scroll
    // of 20 gives a full 10, taken as 0 so that the tick on the edge is not lost.
    auto first = int32_t(step - std::fmod(double(room->m_scrollX), step));
    if (first == int32_t(step))
        first = 0;
    // The first tick lies on a whole step: its exact place, from which every label counts, so that
    // the labels of ticks a whole number of frames apart differ by that number.
    const double firstExact = first == 0 ? 0 : step - std::fmod(double(room->m_scrollX), step);
    // Ticks stand for 40, 10 or 1 steps so they don't crowd: a step of 0.5 pixels gives 20 between
    // ticks, 3 gives 30, and 8 stays 8.
    const double spacing = step < 1 ? step * 40 : step < 7 ? step * 10 : step;
    char text[16];
    const auto label = [&](double along) {
        std::snprintf(text, sizeof text, "%d",
            int32_t((along + room->m_scrollX) * double(room->m_framesPerPixel) + 0.5));
        return font.Bounds(text, C2Vector(0, 0), CIntlSupport::kSystem8Bit);
    };
    // The widest label is the last one's: the frame numbers grow along the ruler.
    const int32_t every = RulerLabelTicks(spacing, label(area.Width() - 1 - origin).Width());
    for (int32_t k = 0;; ++k) {
        // Multiplied out from k rather than summed, so cutting to whole pixels never builds up an
        // error along the ruler.
        const auto x = int32_t(origin + first + k * spacing);
        if (x > area.Width() - 1)
            break;
        FillColumn(image, clip, area.left + x, area.bottom - kTickHeight, area.bottom, colour);
        if (k % every != 0)
            continue;
        // Also fills text, which the Draw below uses, so no other label may be measured in
        // between.
        const CiRect bounds = label(firstExact + k * spacing);
        // Centres the label on its tick: 12 wide at x = 50 starts at 45. Subtracting bounds.left
        // and bounds.top when drawing puts the text's bounds, not its origin, there.
        const int32_t left = area.left + x - bounds.Width() / 2 + 1;
        const CImAcSaver keep(image, clip);
        static_cast<void>(
            font.Draw(text, C2Vector(float(left - bounds.left), float(area.top + kLabelTop - bounds.top)),
                image, CIntlSupport::kSystem8Bit));
    }
    return kErrNone;
}

// ---- Hover looks ----

int32_t CTimeRoom::ButtonHoverProc(CElement* self, const C2iVector& point)
{
    auto* button = dynamic_cast<CImElement*>(self);
    if (InsideOf(self, point)) {
        // Only the first move inside does the drawing. UserData1 chooses how strongly the button
        // is lit: half when set, full otherwise.
        if (g_pHotElement != self) {
            Redraw(g_pHotElement);
            if (button != nullptr) {
                // Drawn lit, then set back quietly: the lit look stays until the next redraw.
                static_cast<void>(button->SetImOpacity(self->UserData1() != 0 ? 0.5f : 1.0f, 1));
                static_cast<void>(button->SetImOpacity(0, 0));
            }
            EnterHot(self);
        }
    } else {
        LeaveHot(self);
    }
    return kErrNone;
}

int32_t CTimeRoom::ScaleButtonHoverProc(CElement* self, const C2iVector& point)
{
    auto* arrow = dynamic_cast<CImElement*>(self);
    // Only fully opaque pixels of the arrow count, so its transparent corners act as outside and
    // end the hover.
    if (arrow != nullptr && InsideOf(self, point) && arrow->TestOpacity(point, kOpaque)) {
        if (g_pHotElement != self) {
            Redraw(g_pHotElement);
            static_cast<void>(SetElementImageIndex(arrow, 1, 0));
            // With UserData1 set, the arrow is drawn at full strength and its resting half opacity
            // restored without a redraw, so LeaveHot needs only to invalidate it.
            if (self->UserData1() != 0) {
                static_cast<void>(arrow->SetImOpacity(1, 1));
                static_cast<void>(arrow->SetImOpacity(0.5f, 0));
            }
            static_cast<void>(SetElementImageIndex(arrow, 0, 0));
            EnterHot(self);
        }
        return kUITaken;
    }
    LeaveHot(self);
    return kErrNone;
}

int32_t CTimeRoom::ScaleIndicatorHoverProc(CElement* self, const C2iVector& point)
{
    auto* indicator = dynamic_cast<CImElement*>(self);
    auto* arrow = dynamic_cast<CImElement*>(g_pScaleIndicatorArrow);
    if (InsideOf(self, point)) {
        // Slider and arrow light up as one. EnterHot is not used, so the pointer kind stays as it
        // was and leaving has none to restore.
        if (g_pHotElement != self && indicator != nullptr && arrow != nullptr) {
            Redraw(g_pHotElement);
            static_cast<void>(SetElementImageIndex(indicator, 1, 1));
            static_cast<void>(SetElementImageIndex(arrow, 1, 0));
            // The one redraw for the arrow: its image was switched quietly just before, so both
            // changes appear together.
            static_cast<void>(arrow->SetImOpacity(0.5f, 1));
            static_cast<void>(SetElementImageIndex(indicator, 0, 0));
            static_cast<void>(SetElementImageIndex(arrow, 0, 0));
            static_cast<void>(arrow->SetImOpacity(1, 0));
            g_pHotElement = self;
        }
    } else if (g_pHotElement == self) {
        Redraw(self);
        Redraw(arrow);
        g_pHotElement = nullptr;
    }
    return kErrNone;
}

int32_t CTimeRoom::MemoryDotHoverProc(CElement* self, const C2iVector& point)
{
    CTimeRoom* room = g_pTimeRoom;
    auto* dot = dynamic_cast<CImElement*>(self);
    if (room == nullptr || dot == nullptr)
        return kErrNone;
    // A dot that keeps a camera shows its stored look whatever the pointer does.
    const auto keeps
        = [](const CImElement* element) { return element->UserData2() != 0 && ShowsEntry(element, 1); };
    // Dots respond only while the room looks through its own camera. Under another view, a dot
    // still hot is dropped here as if the pointer had left.
    const bool own = room->m_pOwnCamera != nullptr && room->m_pViewCamera == room->m_pOwnCamera;
    if (own && InsideOf(self, point)) {
        if (g_pHotCameraDot != self) {
            // The pointer can reach a new dot before the old one hears of it. The old one is faded
            // now, because once the global is overwritten its own leave branch no longer matches.
            if (auto* previous = dynamic_cast<CImElement*>(g_pHotCameraDot);
                previous != nullptr && !keeps(previous))
                static_cast<void>(previous->SetImOpacity(0, 1));
            static_cast<void>(dot->SetImOpacity(1, 1));
            g_pHotCameraDot = self;
        }
    } else if (g_pHotCameraDot == self) {
        if (!keeps(dot))
            static_cast<void>(dot->SetImOpacity(0, 1));
        g_pHotCameraDot = nullptr;
    }
    return kErrNone;
}

int32_t TimeRoomKeyMarkHover(CElement* self, const C2iVector& point)
{
    auto* mark = dynamic_cast<CImElement*>(self);
    const CElement* track = self->Parent();
    // Each track value owns two images, plain and lit: UserData2 of 3 gives 6 and 7. A mark with
    // UserData0 set keeps the lit one after the pointer leaves.
    const uint32_t pair = track != nullptr ? 2 * uint32_t(track->UserData2()) : 0;
    if (InsideOf(self, point)) {
        if (g_pHotMark != self) {
            Redraw(g_pHotElement);
            if (auto* previous = dynamic_cast<CImElement*>(g_pHotMark)) {
                // The previous mark may sit on another track, so its images are worked out from
                // its own parent.
                const CElement* previousTrack = previous->Parent();
                const uint32_t previousPair
                    = previousTrack != nullptr ? 2 * uint32_t(previousTrack->UserData2()) : 0;
                static_cast<void>(
                    SetElementImageIndex(previous, previousPair + (previous->UserData0() != 0 ? 1 : 0), 1));
            }
            static_cast<void>(SetElementImageIndex(mark, pair + 1, 1));
            SetPointerKind(kKeyMarkPointer, 1);
            g_pHotMark = self;
        }
        return kUITaken;
    }
    if (g_pHotMark == self) {
        static_cast<void>(SetElementImageIndex(mark, pair + (self->UserData0() != 0 ? 1 : 0), 1));
        SetPointerKind(0, 1);
        g_pHotMark = nullptr;
    }
    return kErrNone;
}
