// The time palette kept in step with the clock: the guide's bars, scrolling, the tick image, the key
// indicator, the refresh after a time change, the pages and the progress mode, solo mode, the
// remembered settings and the element routines that give the buttons their looks.
#include "application/palettes/TimePalette.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/lights/3dLight.h"
#include "application/palettes/ControlPalette.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/storage/SceneFactories.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PrefsBlock.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/IxImage.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"

#include <cmath>
#include <cstring>

namespace {

// Tolerance for comparing times held as doubles: ScrollToTime takes a smaller shift as no move,
// and UpdateKeyIndicator takes a smaller gap as already standing on the key.
constexpr double kTiny = 1e-10;
constexpr uint32_t kRefreshAll = 0xffff;

// Not owned, and shared by the hover routines of every element. Hover redraws through this
// pointer, so it has to be null or point to a live element.
CElement* gHovered = nullptr;
CElement* gLitMemoryDot = nullptr;

// The point is relative to the element's own top left corner, so only the size of the rectangle
// counts. Right and bottom edges are outside: a width of 20 accepts x from 0 to 19.
bool Inside(const CElement* element, const C2iVector& point)
{
    const CiRect r = element->LocalLocation();
    return point.x >= 0 && point.x < r.Width() && point.y >= 0 && point.y < r.Height();
}

void Redraw(CElement* element)
{
    if (element != nullptr)
        static_cast<void>(element->Invalidated(1));
}

// The hover routines that defer to HoverTrack while user word 3 keeps an element's lit look.
bool Deferred(CElement* self)
{
    // SetSoloMode sets this word while solo is on, which keeps the hover routines from overwriting
    // the button's lit overlay.
    return self->UserData(CExObject::kUser3) != 0;
}

// Makes self the hovered element (the previous one drawn plain).
void Hover(CElement* self)
{
    if (gHovered != nullptr && gHovered != self)
        Redraw(gHovered);
    gHovered = self;
}

// The hover routines with their own entering and leaving looks: user word 3 defers to HoverTrack;
// inside, the element becomes the hovered one (26); leaving it, the hovered one is cleared.
template<typename Enter, typename Leave>
int32_t HoverWith(CElement* self, const C2iVector& point, Enter enter, Leave leave)
{
    if (Deferred(self))
        return CTimePalette::HoverTrack(self, point);
    if (Inside(self, point)) {
        if (gHovered != self) {
            Hover(self);
            enter();
        }
        return kUITaken;
    }
    if (gHovered == self) {
        leave();
        gHovered = nullptr;
    }
    return kErrNone;
}

} // namespace

CElement* HoveredTimeElement()
{
    return gHovered;
}

// Only records the element: unlike Hover, it does not redraw the one it replaces.
void SetHoveredTimeElement(CElement* element)
{
    gHovered = element;
}

CElement* LitMemoryDot()
{
    return gLitMemoryDot;
}

// Only records the dot; Refresh gives the dots their images and overlays.
void SetLitMemoryDot(CElement* element)
{
    gLitMemoryDot = element;
}

// The const_cast is there for Cast alone; the element is only read. An element that is not an
// image reads as 0, the same as an invisible overlay.
float CTimePalette::Overlay(const CElement* element)
{
    const CImElement* image = CImElement::Cast(const_cast<CElement*>(element));
    return image != nullptr ? image->ImOpacity() : 0.0f;
}

// With redraw false the new opacity is stored without invalidating. The hover routines use this to
// leave a plain state behind a lit look.
void CTimePalette::SetOverlay(CElement* element, float opacity, bool redraw)
{
    if (CImElement* image = CImElement::Cast(element)) {
        static_cast<void>(image->SetImOpacity(opacity, 0));
        if (redraw)
            Redraw(image);
    }
}

// No image, no list and no chosen index all read as 0, so a caller cannot tell them from the first
// entry.
uint32_t CTimePalette::ImageIndex(const CElement* element)
{
    const CImElement* image = CImElement::Cast(const_cast<CElement*>(element));
    const CIxImage* list = image != nullptr ? image->IxImage() : nullptr;
    return list != nullptr && list->Index() != CIxImage::kNoIndex ? list->Index() : 0;
}

// An index past the end of the list, or one the list refuses, leaves the element as it was and
// reports nothing.
void CTimePalette::ShowImage(CElement* element, uint32_t index, bool redraw)
{
    CImElement* image = CImElement::Cast(element);
    CIxImage* list = image != nullptr ? image->IxImage() : nullptr;
    if (list == nullptr || index >= list->Entries() || list->SetIndex(index) != kErrNone)
        return;
    static_cast<void>(SetElementImageIndex(image, index, redraw ? 1 : 0));
}

// Places the recorded bar, the working bar and the end cap from the clock's times, without
// redrawing each one. With any of the bars, the cap or the clock missing it does nothing and still
// returns kErrNone.
int32_t CTimePalette::ArrangeElements(bool redraw)
{
    z3dCAnimManager* clock = Clock_();
    CDocWindow* window = Window_();
    if (clock == nullptr || m_pGuideLine == nullptr || m_pGuideRecorded == nullptr
        || m_pGuideWorking == nullptr || m_pGuideWorkingCapRight == nullptr)
        return kErrNone;
    // 1.
    CiRect recorded = m_pGuideRecorded->Location();
    const CiRect line = m_pGuideLine->Location();
    // CiRect takes top, left, bottom, right. The guide is rebuilt from 0, 0 because the bars are
    // clipped in its own coordinates, not in those of its parent.
    const CiRect guide(0, 0, line.Height(), line.Width());
    // 2. The working range inside the animation.
    if (clock->FitRangeToDuration() && window != nullptr) {
        window->SetMoviePreview(false);
        if (window->MoviePreviewShown())
            window->SetChanged(CDocWindow::kRedoViewAndScene);
    }
    CElement* cap = m_pGuideWorkingCapRight;
    const CiRect capAt = cap->Location();
    const int32_t capHalf = int32_t(capAt.Width() * 0.5);
    if (clock->Duration() > 0) {
        // 3.
        const int32_t w = int32_t(Pixel_(clock->Duration()));
        recorded.left = 0;
        recorded.right = std::max(w, 0);
        recorded = recorded.Intersect(guide);
        static_cast<void>(m_pGuideRecorded->SetLocation(recorded, 0));
        if (recorded.Width() < 0) {
            static_cast<void>(m_pGuideWorking->SetLocation(recorded, 0));
            static_cast<void>(m_pGuideRecorded->Hide(0));
            static_cast<void>(m_pGuideWorking->Hide(0));
            static_cast<void>(cap->Hide(0));
        } else {
            CiRect working = m_pGuideWorking->Location();
            // Both ends are held at 0 on the left here, and the intersection cuts them at the
            // guide's right edge.
            working.left = std::max(int32_t(Pixel_(clock->RangeStartTime())), 0);
            working.right = std::max(int32_t(Pixel_(clock->RangeEndTime())), 0);
            working = working.Intersect(guide);
            static_cast<void>(m_pGuideWorking->SetLocation(working, 0));
            if (w > recorded.Width()) {
                static_cast<void>(cap->Hide(0));
            } else {
                // Centres the cap on the end of the bar: a cap 11 wide has a half of 5, so a bar
                // ending at 400 puts it from 395 to 406.
                const int32_t left = recorded.right - capHalf;
                static_cast<void>(
                    cap->SetLocation(CiRect(capAt.top, left, capAt.bottom, left + capAt.Width()), 0));
                static_cast<void>(cap->Show(0));
            }
            static_cast<void>(m_pGuideRecorded->Show(0));
            static_cast<void>(m_pGuideWorking->Show(0));
        }
    } else {
        // 4. No animation: the cap on the guide's left edge.
        static_cast<void>(
            cap->SetLocation(CiRect(capAt.top, -capHalf, capAt.bottom, capAt.Width() - capHalf), 0));
        static_cast<void>(m_pGuideRecorded->Hide(0));
        static_cast<void>(m_pGuideWorking->Hide(0));
    }
    // 5.
    if (redraw && m_pTimeGuide != nullptr && m_pTimeGuide->Parent() != nullptr)
        static_cast<void>(m_pTimeGuide->Parent()->Invalidated(1));
    return kErrNone;
}

// Seconds covered by the guide: 600 pixels at 0.02 seconds each give 12. ScrollToTime measures
// against this span, so it has to be worked out again whenever the guide's width or the scale
// changes.
void CTimePalette::UpdateVisibleSpan()
{
    if (m_pGuideLine != nullptr)
        m_dVisibleSpan = double(m_pGuideLine->Location().Width()) * m_fSecondsPerPixel;
    static_cast<void>(DrawTickMarks(true));
}

// Scrolls by the least amount that brings time into view. Showing 10 to 22, a time of 25 moves the
// start to 13 and a time of 4 moves it to 4; a time already in view moves nothing.
int32_t CTimePalette::ScrollToTime(double time, const SGuideScroll& scroll)
{
    const bool redraw = scroll.redraw;
    const bool force = scroll.force;
    const double right = m_dScrollTime + m_dVisibleSpan;
    double delta = 0;
    if (time > right)
        delta = time - right;
    else if (time < m_dScrollTime)
        delta = time - m_dScrollTime;
    m_dScrollTime += delta;
    if (m_dScrollTime < 0)
        m_dScrollTime = 0;
    // Without a shift the ticks and bars are not redone, even when redraw is set; force is what
    // gets past this.
    if (delta > -kTiny && delta < kTiny && !force)
        return kErrNone;
    static_cast<void>(DrawTickMarks(false));
    return ArrangeElements(redraw);
}

int32_t CTimePalette::DrawTickMarks(bool invalidate)
{
    z3dCAnimManager* clock = Clock_();
    CImage* image = m_pTickerMark != nullptr ? m_pTickerMark->Image() : nullptr;
    // The image is made when the guide is laid out.
    if (clock == nullptr || image == nullptr)
        return kErrNone;
    // Pixels between two ticks: a step of 0.1 seconds at 0.02 seconds per pixel gives 5.
    const float step = float(clock->TimeStep(0) / double(m_fSecondsPerPixel));
    // Cleared before the spacing is tested, so the ticks of an earlier scale disappear even when
    // the new ones are too close to draw.
    image->SetIVs(kClearedTicks);
    int32_t result = kErrNone;
    // Under 3 pixels no ticks are drawn. The limit also keeps a zero step out of the loop below,
    // which would never end with it.
    if (step >= 3) {
        // The offset is how far the left edge lies past the last tick. Scrolled by 100 pixels with
        // a step of 30, it is 10, so ticks fall at 20, 50 and 80. Unscrolled, the first tick is
        // one full step in, and time 0 gets none.
        const float offset = float(std::fmod(m_dScrollTime / double(m_fSecondsPerPixel), double(step)));
        const float x0 = std::trunc(step - offset);
        const CiRect all = image->TotalArea();
        CImNavigator nav(image, &all, {.changed = true});
        if (!nav.IsValid()) {
            result = kErrMemory;
        } else {
            const float width = float(all.Width());
            for (float x = x0; x < width; x += step) {
                // Only the column is truncated; x keeps its fraction, so rounding does not build
                // up. From 6 with a step of 6.5 the columns are 6, 12, 19 and 25.
                const uint32_t column = uint32_t(std::trunc(x));
                for (uint32_t y = 0; y < uint32_t(all.Height()); ++y)
                    nav.Row(y)[column] = CImVector(kTickColour);
            }
        }
    }
    // Reported even when the navigator failed, because the image has been cleared by then.
    static_cast<void>(m_pTickerMark->ImChanged(1, 1, 0));
    if (invalidate)
        Redraw(m_pTickerMark);
    return result;
}

// Lights the key mark when the selected objects, or the camera, sky or sun when nothing is
// selected, have a key at the current scaled time. With snap it also moves the clock onto that
// key.
int32_t CTimePalette::UpdateKeyIndicator(const SKeyIndicator& indicator)
{
    const bool snap = indicator.snap;
    CDocWindow* window = Window_();
    z3dCAnimManager* clock = Clock_();
    if (window == nullptr || clock == nullptr)
        return kErrNone;
    C3dDocument& document = window->Document();
    const double t = clock->CurrentScaledTime();
    // Stands for no key time found; the test for k > 0 before the snap rejects it.
    double k = -1;
    bool found = false;
    // Tracks first to last of an item: found, and with snap the nearest key time.
    const auto test = [&](const C3dAnimBase* item, int32_t first, int32_t last) {
        const z3dCTimelineList& tracks = item->Timelines();
        if (!tracks.HasKeyAtInRange(t, first, last))
            return false;
        found = true;
        if (snap)
            tracks.NearestKeyTimeInRange(t, first, last, k);
        return true;
    };
    C3dObjectTable& selected = document.SelectedList();
    if (selected.Count() > 0) {
        for (uint32_t i = 0; i < selected.Count(); ++i) {
            const C3dObject* object = selected[i];
            if (object == nullptr)
                continue;
            test(object, 0, 6);
            // found stays set for the whole loop. After the first hit, later objects are tested on
            // tracks 0 to 6 only, and with snap their hits pass k on again, so a later key time
            // can replace an earlier one.
            if (found)
                continue;
            const uint32_t kind = object->ClassTag();
            if (object->IsCamera() && object == MainCamera_()) {
                test(object, 7, 7);
            } else if (kind == kClassTorus) {
                test(object, 7, 8);
            } else if (kind == kClassHeightField) {
                // Tracks 10 and 11 are tried only when track 8 has no key here; track 9 is not
                // looked at.
                if (!test(object, 8, 8))
                    test(object, 10, 11);
            } else if (kind == C3dObject::kClassPath) {
                test(object, 7, 7);
            }
        }
    } else {
        // The camera counts only when the view looks through it; then the sky, else the sun.
        bool fromCamera = false;
        C3dCamera* camera = MainCamera_();
        // The camera is used without a null test, so ThroughMainCamera_ may be true only while
        // MainCamera_ returns a camera.
        if (ThroughMainCamera_() && camera->Timelines().HasKeyAt(t)) {
            found = true;
            fromCamera = true;
            if (snap)
                camera->Timelines().NearestKeyTime(t, k);
        }
        const C3dAnimBase* sky = document.Sky();
        const C3dAnimBase* sun = document.Sun();
        // The sun is asked only when there is no sky or the sky has no key at this time.
        const C3dAnimBase* second = sky != nullptr && sky->Timelines().HasKeyAt(t) ? sky
            : sun != nullptr && sun->Timelines().HasKeyAt(t)                       ? sun
                                                                                   : nullptr;
        if (second != nullptr) {
            found = true;
            // A key of the camera decides the snap time; the sky or sun may then light the mark
            // but not replace k.
            if (snap && !fromCamera)
                second->Timelines().NearestKeyTime(t, k);
        }
    }
    if (!found) {
        SetOverlay(m_pKey, 0, indicator.redraw);
        return kErrNone;
    }
    SetOverlay(m_pKey, 1, indicator.redraw);
    // A key at time 0 is never snapped to.
    if (std::fabs(t - k) >= kTiny && k > 0 && snap) {
        // Reached only when the nearest key is not where the clock stands: at 2.004 with a key at
        // 2, the clock goes to 2. The window is told only when no movie preview is shown.
        clock->SetCurrentScaledTime(&k, false);
        if (!window->MoviePreviewShown())
            window->PostObjInfoChanged(int32_t(kRefreshAll), true);
    }
    return kErrNone;
}

// Brings the whole palette in line with the clock. Scrolling comes first, so that m_dScrollTime is
// settled before the scrubber is placed.
int32_t CTimePalette::Refresh(const STimeRefresh& refresh)
{
    const bool redraw = refresh.redraw;
    z3dCAnimManager* clock = Clock_();
    if (clock == nullptr)
        return kErrNone;
    // 1 to 3.
    static_cast<void>(ScrollToTime(clock->CurrentTime(), {.redraw = redraw, .force = redraw}));
    static_cast<void>(PlaceAtTime(m_pScrubber, clock->CurrentTime(), 0.5, false));
    SetTimecodeText(clock->CurrentTimeText(), redraw);
    // 4.
    if (clock->AutoKey() || refresh.force)
        if (const int32_t code
            = ShowCurrentTime({.redrawWindow = refresh.redrawWindow, .redrawView = refresh.redrawView});
            code != kErrNone)
            return code;
    // 5.
    static_cast<void>(UpdateKeyIndicator({.redraw = false}));
    // 6. The memory dots: the lit one, the stored ones, the empty ones.
    SetLitMemoryDot(nullptr);
    for (uint32_t i = 0; i < kMemoryDots; ++i) {
        CImElement* dot = m_apMemoryDots[i];
        if (dot == nullptr)
            continue;
        if (int32_t(i) == clock->MarkIndex()) {
            ShowImage(dot, 1, false);
            SetOverlay(dot, 1, true);
            SetLitMemoryDot(dot);
        } else {
            ShowImage(dot, 0, false);
            SetOverlay(dot, clock->Mark(i) != z3dCAnimManager::kUnsetMark ? 1.0f : 0.0f, true);
        }
    }
    // 7.
    if (CHoElement* root = HoElement()) {
        if (redraw) {
            static_cast<void>(root->Invalidated(1));
        } else {
            // Without redraw, the root is marked for rendering and repainted from here instead of
            // being invalidated.
            root->SetMustRender(1);
            Repaint(nullptr);
        }
    }
    return kErrNone;
}

// A lighter path than Refresh: it moves the clock and the time display but leaves the memory dots
// alone and does not call ShowCurrentTime. The time is read back from the clock after the frame is
// set.
int32_t CTimePalette::GoToTime(int32_t frame, bool showKey)
{
    z3dCAnimManager* clock = Clock_();
    if (clock == nullptr)
        return kErrNone;
    clock->SetCurrentFrame(frame);
    static_cast<void>(ScrollToTime(clock->CurrentTime(), {.redraw = true}));
    static_cast<void>(PlaceAtTime(m_pScrubber, clock->CurrentTime(), 0.5, true));
    SetTimecodeText(clock->CurrentTimeText(), true);
    if (showKey)
        static_cast<void>(UpdateKeyIndicator());
    else
        SetOverlay(m_pKey, 0, true);
    // With showKey false the mark has been put out without looking for keys, so it can be dark on
    // a frame that has one.
    return kErrNone;
}

int32_t CTimePalette::TogglePage()
{
    m_bSelectionPage = m_bSelectionPage != 0 ? 0 : 1;
    ShowPages_();
    return kErrNone;
}

// The step unit is set before the ticks are drawn because their spacing comes from it. The ticks
// are drawn without invalidating, as the whole palette is invalidated at the end.
int32_t CTimePalette::ResetPages()
{
    m_bSelectionPage = 1;
    m_bObjectStepping = 0;
    if (z3dCAnimManager* clock = Clock_()) {
        clock->SetAutoKey(false);
        clock->SetDefaultStepUnit(1);
    }
    ShowPages_();
    static_cast<void>(DrawTickMarks(false));
    if (HoElement() != nullptr)
        static_cast<void>(HoElement()->Invalidated(1));
    return kErrNone;
}

int32_t CTimePalette::BeginProgress()
{
    for (CElement* element : {m_pPaletteContainer, m_pTimeGuide, m_pSelectionContainer, m_pVcrContainer,
             m_pTimeControls, m_pKeyControls})
        if (element != nullptr)
            static_cast<void>(element->Hide(0));
    // The cast gives both list entries one type, without which the braced list could not be
    // deduced.
    for (CElement* element : {m_pProgressContainer, static_cast<CElement*>(m_pProgress)})
        if (element != nullptr)
            static_cast<void>(element->Show(0));
    if (HoElement() != nullptr)
        static_cast<void>(HoElement()->Invalidated_(1));
    return kErrNone;
}

// BeginProgress does not touch m_bSelectionPage, so ShowPages_ still has the former page to go by.
int32_t CTimePalette::EndProgress()
{
    ShowPages_();
    return kErrNone;
}

void CTimePalette::SetProgressText(const char* text)
{
    if (m_pProgress != nullptr)
        static_cast<void>(SetElementLocalText(m_pProgress, text != nullptr ? text : "", 1, -1));
}

// The overlay, m_bSolo and user word 3 change together and before the window is asked, so they
// hold the new mode even without a window or when the window returns an error.
int32_t CTimePalette::SetSoloMode(const SSoloMode& solo)
{
    const bool on = solo.on;
    const bool redraw = solo.redraw;
    SetOverlay(m_pSoloMode, on ? 1.0f : 0.0f, true);
    m_bSolo = on ? 1 : 0;
    if (m_pSoloMode != nullptr)
        m_pSoloMode->SetUserData(CExObject::kUser3, on ? 1 : 0);
    CDocWindow* window = Window_();
    if (window == nullptr)
        return kErrNone;
    return on ? window->EnterSolo(redraw) : window->LeaveSolo(redraw);
}

// Works in both directions. It reads the block only when restore is set and restoreState is 1; in
// every other case, a refused restore included, it writes the present settings into the block.
int32_t CTimePalette::ExchangePreferences(bool restore)
{
    CPrefsBlock& block = PrefsBlock();
    z3dCAnimManager* clock = Clock_();
    CDocWindow* window = Window_();
    if (restore && block.restoreState == 1) {
        m_bObjectStepping = block.stepObjects != 0 ? 1 : 0;
        m_bSelectionPage = block.timeSelectionPage != 0 ? 1 : 0;
        if (clock != nullptr)
            clock->SetAutoKey(block.autoKey != 0);
        // The step unit drives the tick spacing: only the six units are taken.
        if (clock != nullptr && block.clockStep >= 1 && block.clockStep <= 6) {
            clock->SetDefaultStepUnit(block.clockStep);
            static_cast<void>(DrawTickMarks(false));
        }
        // A stored 0 is not applied: the window then keeps the preview flags it has.
        if (window != nullptr && block.moviePreview != 0)
            window->SetMoviePreviewFlags(uint32_t(block.moviePreview));
        return kErrNone;
    }
    block.stepObjects = m_bObjectStepping;
    block.timeSelectionPage = m_bSelectionPage;
    // Without a clock or a window, the block keeps its earlier values for the fields they supply.
    if (clock != nullptr) {
        block.autoKey = clock->AutoKey() ? 1 : 0;
        block.clockStep = clock->DefaultStepUnit();
    }
    if (window != nullptr)
        block.moviePreview = int32_t(window->MoviePreviewFlags());
    return kErrNone;
}

// ---- Element routines ----

int32_t CTimePalette::TrackTimeButton(CElement* self, CElement*& hit, const C2iVector&, CPlatformData&)
{
    hit = self;
    CAppl* appl = CAppl::Appl();
    SetOverlay(self, 0, true);
    CTimer wait;
    // Holds the pressed look for a moment, so that even a very short click shows it.
    wait.DelayTicks(2);
    C2iVector at = appl != nullptr ? appl->PointerLoc() : C2iVector();
    bool inside = true;
    while (appl != nullptr && appl->TrackMouseDown(at) != 0) {
        // Stricter than Inside alone: the element's first column and first row count as outside.
        const bool now = Inside(self, self->PelixDesktopToLocal(at)) && self->PelixDesktopToLocal(at).x > 0
            && self->PelixDesktopToLocal(at).y > 0;
        // The overlay is changed only when the pointer crosses the edge, not on every pass.
        if (now != inside) {
            inside = now;
            SetOverlay(self, inside ? 1.0f : 0.0f, true);
        }
    }
    const C2iVector local = self->PelixDesktopToLocal(at);
    inside = Inside(self, local) && local.x > 0 && local.y > 0;
    SetOverlay(self, 0, true);
    // Recorded as hovered even after a release outside, so the next hover call with a point
    // outside clears it.
    gHovered = self;
    if (!inside)
        return kErrNone;
    // This one button sends its command by name as a broadcast; the others send themselves as the
    // source, with the release point.
    if (std::strcmp(self->Name(), "time room button") == 0) {
        SetOverlay(self, 0, false);
        return self->Notification(CUIMessage(CUIMessage::kCommand, "time room button", nullptr,
                                      "time palette", CUIMessage::kBroadcast),
            self);
    }
    return self->Notification(CUIMessage(CUIMessage::kCommand, self, at, at, 0), self);
}

// Lights the button while it is held, then restores the overlay it had. The command goes out
// wherever the button is released, and it carries the press point.
int32_t CTimePalette::TrackFlashButton(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData&)
{
    hit = self;
    const float former = Overlay(self);
    SetOverlay(self, 1, true);
    CTimer wait;
    wait.DelayTicks(2);
    CAppl* appl = CAppl::Appl();
    while (appl != nullptr && appl->ButtonStillDown() != 0) { }
    SetOverlay(self, former, true);
    return self->Notification(
        CUIMessage(CUIMessage::kCommand, self, self->LocalToPelixDesktop(point), point, 0), self);
}

int32_t CTimePalette::ScrubberPress(
    CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data)
{
    hit = self;
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr)
        return kErrNone;
    const C2iVector press = data.PointerLoc();
    // Remembered so that a pointer already hidden on entry stays hidden. Each way out after this
    // point has to show it again if it was hidden here.
    const bool hidden = appl->PointerHidden();
    if (!hidden)
        appl->HidePointer();
    appl->PointerHeart(false);
    const auto send = [&](int32_t kind, const C2iVector& p1, const C2iVector& p2, int32_t value) {
        CUIMessage message(kind, self, p1, p2, 0);
        message.m_data[0] = value;
        return self->Notification(message, self);
    };
    // A double click opens the time editor.
    if (IsDoubleClick(self)) {
        CUIMessage edit(CUIMessage::kCommand, "edit time", nullptr, "time palette", CUIMessage::kBroadcast);
        static_cast<void>(self->Notification(edit, self));
        if (!hidden)
            appl->ShowPointer();
        return kUITaken;
    }
    // Waits a moment, or until the pointer moves with the button held.
    appl->FlushQueue();
    const uint32_t start = CTimer::Ticks();
    // Comes to half of kDoubleClickTicks: a value of 30 would give 500, then 15 ticks.
    const uint32_t wait = uint32_t(0.03 * (kDoubleClickTicks * 50 / 3));
    C2iVector at = press;
    while (CTimer::Ticks() - start < wait && appl->ButtonStillDown() != 0) {
        at = appl->PointerLoc();
        if (at != press)
            break;
    }
    // Each step is the pointer's move since it was last seen. Putting the pointer back at the press
    // point after each step would count twice what a pointer that reports where it is (a tablet, a
    // remote desktop, synthetic input) moved, and the marker would run ahead of it.
    bool first = true;
    C2iVector last = press;
    while (appl->TrackMouseDown(at) != 0) {
        // The begin message waits for the first pass with the button down. A click released during
        // the wait above therefore sends only the end message.
        if (first) {
            send(CUIMessage::kDragBegin, press, point, 0);
            first = false;
        }
        // Only sideways movement is passed on. Pointer positions 100, 104 and 101 give steps of 4
        // and -3; an unchanged x still sends a step, of 0.
        if (at.x == last.x)
            send(CUIMessage::kDragStep, C2iVector(), C2iVector(), 0);
        else
            send(CUIMessage::kDragStep, C2iVector(), C2iVector(at.x - last.x, 0), 0);
        last = at;
    }
    send(CUIMessage::kDragEnd, press, point, 1);
    // The press point is converted again after the drag, so the pointer reappears at the same spot
    // on the scrubber wherever that now is. It is moved before it is shown.
    const C2iVector placed = self->LocalToPelixDesktop(point);
    MovePointerTo(placed.x, placed.y);
    if (!hidden)
        appl->ShowPointer();
    return kErrNone;
}

// Keeps track of the hovered element without touching its image or overlay, which is why a lit
// button stays lit under it.
int32_t CTimePalette::HoverTrack(CElement* self, const C2iVector& point)
{
    if (Inside(self, point)) {
        if (gHovered != self)
            Hover(self);
        return kUITaken;
    }
    if (gHovered == self) {
        Redraw(self);
        gHovered = nullptr;
    }
    return kErrNone;
}

int32_t CTimePalette::HoverRollOver(CElement* self, const C2iVector& point)
{
    CImElement* image = CImElement::Cast(self);
    // A point inside the rectangle that fails the opacity test is treated as outside, and clears
    // the hover.
    if (image != nullptr && Inside(self, point) && image->TestOpacity(point, 250)) {
        if (gHovered != self) {
            Hover(self);
            // Image 2 is set with a redraw, then image 0 is stored without one. The element is
            // thus already back to plain, and a bare Redraw on leaving is enough. Reversing the
            // two calls would leave image 2 as the state.
            static_cast<void>(SetElementImageIndex(image, 2, 1));
            static_cast<void>(SetElementImageIndex(image, 0, 0));
        }
        return kUITaken;
    }
    if (gHovered == self) {
        Redraw(self);
        gHovered = nullptr;
    }
    return kErrNone;
}

int32_t CTimePalette::HoverFade(CElement* self, const C2iVector& point)
{
    return HoverWith(
        self, point,
        [self] {
            // Asks for the half overlay to be drawn, then stores 0, so leaving needs only a
            // Redraw.
            SetOverlay(self, 0.5f, true);
            SetOverlay(self, 0, false);
        },
        [self] { Redraw(self); });
}

int32_t CTimePalette::HoverOverlay(CElement* self, const C2iVector& point)
{
    return HoverWith(
        self, point,
        [self] {
            // Asks for image 0 to be drawn at full overlay, then quietly stores image 1 with no
            // overlay, the plain state that Redraw returns to.
            ShowImage(self, 0, false);
            SetOverlay(self, 1, true);
            ShowImage(self, 1, false);
            SetOverlay(self, 0, false);
        },
        [self] { Redraw(self); });
}

int32_t CTimePalette::HoverSwap(CElement* self, const C2iVector& point)
{
    return HoverWith(
        self, point,
        [self] {
            // Unlike HoverOverlay, the lit image and overlay stay in the element, so leaving has
            // to set image 1 and overlay 0 itself.
            ShowImage(self, 0, false);
            SetOverlay(self, 1, true);
        },
        [self] {
            ShowImage(self, 1, false);
            SetOverlay(self, 0, true);
        });
}
