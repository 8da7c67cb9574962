// The strip's time line: times to pixels, scrolling, the tick marks, the bars of the animation and
// of the working range, and the line's four gestures: scrubbing the current time, dragging the
// duration handle, dragging the time-scale handle and setting the working range.
#include "application/labs/TimeControls.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/labs/WorkingAreaMonitor.h"
#include "application/math/SnapToMultiple.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/NameIs.h"
#include "application/ui/UIHostCanvas.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTiny = 1e-10;
// The scrubber's pictures draw their needle this far left of their centre.
constexpr int32_t kNeedleShift = 4;
// A drag snaps to the step grid within this many steps per second-per-pixel of scale: the closer
// the line is zoomed in, the nearer the pointer must come.
constexpr double kSnapReach = 80;

struct SModifiers {
    bool shift = false;
    bool option = false;
    bool command = false;
};

SModifiers Modifiers()
{
    SModifiers keys;
    if (CAppl* appl = CAppl::Appl()) {
        keys.shift = appl->ShiftDown() != 0;
        keys.option = appl->OptionDown() != 0;
        keys.command = appl->CommandDown() != 0;
    }
    return keys;
}

void SetMoviePreviewStale()
{
    if (CDocWindow* window = CurrentDocWindow())
        window->SetMoviePreview(false);
}

} // namespace

// ---- Geometry and drawing ----

int32_t CTimeControls::ScrollToTime(double seconds, uint8_t force)
{
    const double end = m_viewStart + m_viewSpan;
    double shift = 0;
    if (seconds > end)
        shift = seconds - end;
    else if (seconds < m_viewStart)
        shift = seconds - m_viewStart;
    m_viewStart += shift;
    if (m_viewStart < 0)
        m_viewStart = 0;
    if (std::fabs(shift) < kTiny && force == 0)
        return kErrNone;
    static_cast<void>(DrawTicks(0));
    return UpdateRange();
}

int32_t CTimeControls::PlaceScrubber(CElement* element, double seconds, double fraction)
{
    if (element == nullptr)
        return kErrNone;
    const CiRect at = element->Location();
    const int32_t width = at.Width();
    double x = std::trunc(Pixel_(seconds) + m_guideRect.left);
    x = std::clamp(x, double(m_guideRect.left), double(m_guideRect.right));
    const int32_t left = int32_t(x) - int32_t(width * fraction) + kNeedleShift;
    return element->SetLocation(CiRect(at.top, left, at.bottom, left + width), 1);
}

int32_t CTimeControls::DrawTicks(uint8_t redraw)
{
    z3dCAnimManager* clock = Clock_();
    CImage* image = m_pTickerArea != nullptr ? m_pTickerArea->Image() : nullptr;
    if (clock == nullptr || image == nullptr)
        return kErrNone;
    const double spacing = clock->TimeStep(0) / double(m_secondsPerPixel);
    if (!image->SetIVs(kClearedTicks))
        return kErrMemory;
    if (spacing < kMinTickSpacing) {
        static_cast<void>(m_pTickerArea->ImChanged(1, 1, 0));
        static_cast<void>(m_pTickerArea->Invalidated(1));
        return kErrNone;
    }
    // The first mark lies one spacing in when the view starts on a tick. Only each column is
    // truncated, so that no mark drifts more than a pixel off its time.
    const double x0 = spacing - std::fmod(m_viewStart / double(m_secondsPerPixel), spacing);
    const CiRect all = image->TotalArea();
    int32_t result = kErrNone;
    CImNavigator nav(image, &all, {.changed = true});
    if (!nav.IsValid()) {
        result = kErrMemory;
    } else {
        for (uint32_t k = 0;; ++k) {
            const double x = x0 + k * spacing;
            if (x >= double(all.Width()))
                break;
            const uint32_t column = uint32_t(std::trunc(x));
            for (int32_t y = 0; y < all.Height(); ++y)
                nav.Row(uint32_t(y))[column] = CImVector(kTickColour);
        }
    }
    static_cast<void>(m_pTickerArea->ImChanged(1, 1, 0));
    if (redraw != 0)
        static_cast<void>(m_pTickerArea->Invalidated(1));
    return result;
}

int32_t CTimeControls::FitTimeScale()
{
    if (m_pGuideline != nullptr)
        m_viewSpan = double(m_pGuideline->Location().Width()) * double(m_secondsPerPixel);
    return DrawTicks(1);
}

int32_t CTimeControls::UpdateRange()
{
    z3dCAnimManager* clock = Clock_();
    if (clock == nullptr)
        return kErrNone;
    // 2. The working range inside the animation, also for a strip without bars.
    if (clock->FitRangeToDuration())
        m_bMovieValid = 0;
    if (m_pGuideline == nullptr || m_pRecordedBar == nullptr || m_pWorkingBar == nullptr)
        return kErrNone;
    // 1.
    CiRect recorded = m_pRecordedBar->Location();
    const CiRect line = m_pGuideline->Location();
    const CiRect guide(0, 0, line.Height(), line.Width());
    CElement* cap = m_pDurationCap;
    const CiRect capAt = cap != nullptr ? cap->Location() : CiRect();
    const int32_t capHalf = int32_t(capAt.Width() * 0.5);
    if (clock->Duration() > 0) {
        // 3.
        const int32_t xd = std::max(int32_t(Pixel_(clock->Duration())), 0);
        recorded.left = 0;
        recorded.right = xd;
        recorded = CiRect::Intersection(recorded, guide);
        static_cast<void>(m_pRecordedBar->SetLocation(recorded, 0));
        if (recorded.Width() < 0) {
            static_cast<void>(m_pWorkingBar->SetLocation(recorded, 0));
            if (cap != nullptr)
                static_cast<void>(cap->Hide(0));
            static_cast<void>(m_pRecordedBar->Hide(0));
            static_cast<void>(m_pWorkingBar->Hide(0));
        } else {
            CiRect working = m_pWorkingBar->Location();
            working.left = std::max(int32_t(Pixel_(clock->RangeStartTime())), 0);
            working.right = std::max(int32_t(Pixel_(clock->RangeEndTime())), 0);
            working = CiRect::Intersection(working, guide);
            static_cast<void>(m_pWorkingBar->SetLocation(working, 0));
            if (cap != nullptr) {
                // The handle shows only while the animation ends on the visible line.
                if (xd > recorded.Width()) {
                    static_cast<void>(cap->Hide(0));
                } else {
                    const int32_t left = recorded.right - capHalf;
                    static_cast<void>(
                        cap->SetLocation(CiRect(capAt.top, left, capAt.bottom, left + capAt.Width()), 0));
                    static_cast<void>(cap->Show(0));
                }
            }
            static_cast<void>(m_pRecordedBar->Show(0));
            static_cast<void>(m_pWorkingBar->Show(0));
        }
    } else {
        // 4. No animation: the handle centred on the line's left edge.
        if (cap != nullptr)
            static_cast<void>(
                cap->SetLocation(CiRect(capAt.top, -capHalf, capAt.bottom, capAt.Width() - capHalf), 0));
        static_cast<void>(m_pRecordedBar->Hide(1));
        static_cast<void>(m_pWorkingBar->Hide(1));
    }
    // 5.
    if (CElement* parent = m_pRecordedBar->Parent())
        static_cast<void>(parent->Invalidated(1));
    if (m_pScrubber != nullptr)
        static_cast<void>(m_pScrubber->Invalidated(1));
    return kErrNone;
}

int32_t CTimeControls::ShowCurrentTime()
{
    z3dCAnimManager* clock = Clock_();
    if (clock == nullptr)
        return kErrNone;
    static_cast<void>(ScrollToTime(clock->CurrentTime(), 0));
    static_cast<void>(PlaceScrubber(m_pScrubber, clock->CurrentTime(), 0.5));
    return m_pTimeText != nullptr ? SetElementLocalText(m_pTimeText, clock->CurrentTimeText(), 1, -1)
                                  : kErrNone;
}

int32_t CTimeControls::SnapCurrentTime(double tolerance)
{
    z3dCAnimManager* clock = Clock_();
    if (clock == nullptr)
        return kErrNone;
    const double step = clock->TimeStep(0);
    if (tolerance < 0)
        tolerance = step;
    double snapped = std::max(clock->CurrentTime(), 0.0);
    if (SnapToMultiple(snapped, step) < tolerance)
        clock->SetCurrentTime(&snapped, false);
    return kErrNone;
}

// ---- The time-scale handle ----

int32_t CTimeControls::BeginScaleDrag_()
{
    m_dragPixels = 0;
    if (const CImElement* handle = m_pScaleHandle)
        g_stripSavedScaleOpacity = handle->ImOpacity();
    SetOpacity_(m_pScaleHandle, 1, true);
    return kUITaken;
}

int32_t CTimeControls::DragTimeScale(int32_t dx)
{
    z3dCAnimManager* clock = Clock_();
    if (dx == 0 || clock == nullptr)
        return kUITaken;
    // 1. One step per message, however far the pointer moved.
    const double seconds = double(m_secondsPerPixel) + (dx < 0 ? -kScaleStep : kScaleStep);
    m_secondsPerPixel = std::clamp(float(seconds), kMinSecondsPerPixel, kMaxSecondsPerPixel);
    // 2.
    static_cast<void>(FitTimeScale());
    if (m_pScrubber != nullptr)
        static_cast<void>(m_pScrubber->Show(0));
    // 3. The current time in view stays.
    const double now = clock->CurrentTime();
    const double end = m_viewStart + m_viewSpan;
    if (now >= m_viewStart && now <= end) {
        static_cast<void>(ScrollToTime(now, 0));
        static_cast<void>(PlaceScrubber(m_pScrubber, now, 0.5));
        static_cast<void>(UpdateRange());
        SetMoviePreviewStale();
        return kUITaken;
    }
    // 4. Otherwise it moves to the nearer edge of the view.
    const double edge = now < m_viewStart ? m_viewStart : end;
    clock->SetCurrentTime(&edge, false);
    static_cast<void>(ScrollToTime(edge, 0));
    static_cast<void>(PlaceScrubber(m_pScrubber, clock->CurrentTime(), 0.5));
    const int32_t result = ShowLabTime(clock->CurrentScaledTime(), 0);
    static_cast<void>(UpdateRange());
    SetMoviePreviewStale();
    return result != kErrNone ? result : kUITaken;
}

int32_t CTimeControls::EndScaleDrag_()
{
    if (m_pScrubber != nullptr)
        static_cast<void>(m_pScrubber->Show(0));
    if (const z3dCAnimManager* clock = Clock_()) {
        static_cast<void>(ScrollToTime(clock->CurrentTime(), 0));
        static_cast<void>(PlaceScrubber(m_pScrubber, clock->CurrentTime(), 0.5));
    }
    SetOpacity_(m_pScaleHandle, g_stripSavedScaleOpacity, true);
    g_stripSavedScaleOpacity = 0;
    return kUITaken;
}

// ---- Scrubbing ----

int32_t CTimeControls::BeginScrub_()
{
    z3dCAnimManager* clock = Clock_();
    if (clock == nullptr)
        return kUITaken;
    // 1. Automatic key-framing is on until the release; the user's setting is kept.
    g_stripSavedAutoKey = clock->AutoKey() ? 1 : 0;
    clock->SetAutoKey(true);
    // 2 to 4.
    m_dragValue = clock->CurrentTime();
    m_dragPixels = 0;
    static_cast<void>(UpdateRange());
    DeselectMemoryDot();
    ShowImage_(m_pScrubber, 1, true);
    static_cast<void>(Query_(kQueryStopPreview));
    return kUITaken;
}

int32_t CTimeControls::ScrubStep_(int32_t dx)
{
    z3dCAnimManager* clock = Clock_();
    if (dx == 0 || clock == nullptr)
        return kUITaken;
    const SModifiers keys = Modifiers();
    // 2.
    m_dragValue = std::max(m_dragValue + dx * double(m_secondsPerPixel), 0.0);
    bool changed = true;
    if (keys.shift) {
        // 3. Free time.
        clock->SetCurrentTime(&m_dragValue, false);
    } else {
        // 4. Onto the step grid when the pointer comes near it.
        const double step = clock->TimeStep(0);
        double tolerance = step * double(m_secondsPerPixel) * kSnapReach;
        if (tolerance < 0)
            tolerance = step;
        const double before = clock->CurrentTime();
        clock->SetCurrentTime(&m_dragValue, false);
        double snapped = std::max(clock->CurrentTime(), 0.0);
        if (SnapToMultiple(snapped, step) < tolerance - kTiny)
            clock->SetCurrentTime(&snapped, false);
        changed = std::fabs(clock->CurrentTime() - before) >= kTiny;
    }
    // 5. The lab is told only of a new time.
    if (!changed)
        return kUITaken;
    ShowTime_();
    // 6. An Option scrub shows the time alone.
    if (keys.option)
        return kUITaken;
    // 7.
    if (const int32_t code = ShowLabTime(clock->CurrentScaledTime(), 0); code != kErrNone)
        return code;
    UpdateKeyLight_();
    return kUITaken;
}

int32_t CTimeControls::EndScrub_()
{
    z3dCAnimManager* clock = Clock_();
    if (clock == nullptr)
        return kUITaken;
    // 1. The release always lands on the step grid: it is at most half a step away.
    if (!Modifiers().shift)
        static_cast<void>(SnapCurrentTime(-1));
    // 2, 3.
    ShowTime_();
    ShowImage_(m_pScrubber, 0, true);
    UpdateKeyLight_();
    static_cast<void>(Query_(kQueryRestartPreview));
    clock->SetAutoKey(g_stripSavedAutoKey != 0);
    return kUITaken;
}

int32_t CTimeControls::ScrubberProc(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData&)
{
    hit = self;
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr)
        return kErrNone;
    const C2iVector press = appl->PointerLoc();
    const auto send = [self](int32_t kind, const C2iVector& p1, const C2iVector& p2) {
        return self->Notification(CUIMessage(kind, self, p1, p2, 0), self);
    };
    // A double click opens the time editor.
    if (g_pStripHost != nullptr && IsDoubleClick(self)) {
        const CUIMessage edit(
            CUIMessage::kCommand, "edit time", nullptr, "time controls", CUIMessage::kBroadcast);
        static_cast<void>(self->Notification(edit, self));
        send(CUIMessage::kDragEnd, press, point);
        return kErrNone;
    }
    send(CUIMessage::kDragBegin, press, point);
    const bool hidden = appl->PointerHidden();
    if (!hidden)
        appl->HidePointer();
    // The pointer goes back to the press after each reading, so each step holds the movement since
    // the one before.
    C2iVector at = press;
    while (appl->TrackMouseDown(at) != 0) {
        if (at.x == press.x)
            send(CUIMessage::kDragStep, C2iVector(), C2iVector());
        else
            send(CUIMessage::kDragStep, C2iVector(), C2iVector(at.x - press.x, 0));
        MovePointerTo(press.x, press.y);
    }
    send(CUIMessage::kDragEnd, press, point);
    const C2iVector given = self->LocalToPelixDesktop(point);
    MovePointerTo(given.x, given.y);
    if (!hidden)
        appl->ShowPointer();
    return kErrNone;
}

// ---- The duration handle ----

template<typename Gesture> int32_t CTimeControls::UnderRangeMonitors_(Gesture gesture)
{
    z3dCAnimManager* clock = Clock_();
    CDocWindow* window = CurrentDocWindow();
    if (clock == nullptr)
        return gesture();
    uint8_t preview = window != nullptr && window->MoviePreview() ? 1 : 0;
    int32_t result = kErrNone;
    {
        const CWorkingAreaMonitor previewMonitor(*clock, &preview);
        const CWorkingAreaMonitor movieMonitor(*clock, &m_bMovieValid);
        result = gesture();
    }
    // The monitor only ever clears the window's flag.
    if (window != nullptr && preview == 0)
        window->SetMoviePreview(false);
    return result;
}

int32_t CTimeControls::BeginDurationDrag_(const CUIMessage& message)
{
    z3dCAnimManager* clock = Clock_();
    if (clock == nullptr)
        return kUITaken;
    m_dragPixels = 0;
    m_dragValue = clock->Duration();
    if (m_pScrubber != nullptr)
        static_cast<void>(m_pScrubber->Hide(1));
    m_pressPoint = message.m_point1;
    const double duration = clock->Duration();
    ShowText_(clock->TimeText(&duration));
    // Command at the press stretches the animation to the new length.
    clock->SetSecondSwitch(Modifiers().command);
    return kUITaken;
}

int32_t CTimeControls::DurationStep_(int32_t dx)
{
    z3dCAnimManager* clock = Clock_();
    if (dx == 0 || clock == nullptr)
        return kUITaken;
    return UnderRangeMonitors_([&] {
        const SModifiers keys = Modifiers();
        const bool stretch = clock->SecondSwitch();
        const double rate = FrameRate_();
        if (!keys.shift) {
            // Whole frames, once the pixels of the drag add up to one.
            m_dragPixels += dx;
            const double pixelsPerFrame = (1 / rate) / double(m_secondsPerPixel);
            if (std::fabs(m_dragPixels) < pixelsPerFrame)
                return kUITaken;
            const int32_t frames = int32_t(m_dragPixels / pixelsPerFrame);
            // From a length between two frames a move left first reaches the frame above it.
            const double exact = clock->Duration() * rate;
            int64_t count = int64_t(exact);
            if (frames < 0 && std::fabs(exact - std::round(exact)) > kTiny)
                ++count;
            const double seconds = double(std::max<int64_t>(count + frames, 0)) / rate;
            clock->ChangeDuration(&seconds, stretch);
            m_dragValue = clock->Duration();
            m_dragPixels -= frames * pixelsPerFrame;
        } else {
            // Free time, snapped to the step grid near it unless Option is held.
            m_dragValue = std::max(m_dragValue + dx * double(m_secondsPerPixel), 0.0);
            const double step = clock->TimeStep(0);
            double snapped = m_dragValue;
            const double change = SnapToMultiple(snapped, step);
            const double tolerance = step * double(m_secondsPerPixel) * kSnapReach;
            const double seconds = !keys.option && change < tolerance - kTiny ? snapped : m_dragValue;
            clock->ChangeDuration(&seconds, stretch);
        }
        static_cast<void>(ScrollToTime(clock->Duration(), 1));
        const double duration = clock->Duration();
        ShowText_(clock->TimeText(&duration));
        return kUITaken;
    });
}

int32_t CTimeControls::EndDurationDrag_()
{
    z3dCAnimManager* clock = Clock_();
    if (clock == nullptr)
        return kUITaken;
    static_cast<void>(ScrollToTime(clock->CurrentTime(), 0));
    static_cast<void>(PlaceScrubber(m_pScrubber, clock->CurrentTime(), 0.5));
    ShowText_(clock->CurrentTimeText());
    if (m_pScrubber != nullptr)
        static_cast<void>(m_pScrubber->Show(1));
    clock->SetSecondSwitch(false);
    return kUITaken;
}

int32_t CTimeControls::HandleDrag(const CUIMessage& message)
{
    const char* name = message.m_name;
    const int32_t dx = message.m_point2.x;
    if (NameIs(name, "scale right") || NameIs(name, "scale right te")
        || NameIs(name, "panel time scale icon"))
        return DragTimeScale(dx);
    if (NameIs(name, "scrubber"))
        return ScrubStep_(dx);
    if (NameIs(name, "guide working cap right"))
        return DurationStep_(dx);
    return kErrNone;
}

// ---- The working range ----

int32_t CTimeControls::EditWorkingRange(const C2iVector& point)
{
    z3dCAnimManager* clock = Clock_();
    if (clock == nullptr || m_pGuideline == nullptr)
        return kErrNone;
    // The working range is kept in the scene: a range moved here is a change of the document.
    const double wasStart = clock->RangeStartTime();
    const double wasEnd = clock->RangeEndTime();
    const int32_t result = UnderRangeMonitors_([&] {
        const SModifiers keys = Modifiers();
        // 1. Option: the whole animation, through the lab, which hands the message back.
        if (keys.option) {
            clock->SetRangeSet(false);
            const CUIMessage reset(CUIMessage::kCommand, "reset guide working", nullptr, "time controls", 0);
            CElement* root = g_pStripHost != nullptr ? g_pStripHost->HoElement() : nullptr;
            return root != nullptr ? root->Notification(reset, root) : HandleClick(reset);
        }
        // 2, 3. The pressed time, on a whole frame unless Shift is held.
        const C2iVector local = m_pGuideline->PelixDesktopToLocal(point);
        double t = local.x * double(m_secondsPerPixel) + m_viewStart;
        if (!keys.shift) {
            const double rate = FrameRate_();
            t = (1 / rate) * std::trunc(t * rate + 0.5);
        }
        const bool movesStart = t < (clock->RangeStartTime() + clock->RangeEndTime()) / 2;
        // 4.
        clock->SetRangeSet(true);
        // 5. Command: the nearer end takes the current time.
        if (keys.command) {
            if (movesStart)
                clock->SetRangeStartTime(clock->CurrentTime());
            else
                clock->SetRangeEndTime(clock->CurrentTime());
            static_cast<void>(UpdateRange());
            return kErrNone;
        }
        // 6 to 8. The nearer end takes the pressed time and follows the pointer.
        if (movesStart)
            clock->SetRangeStartTime(t);
        else
            clock->SetRangeEndTime(t);
        static_cast<void>(UpdateRange());
        return DragWorkingRange_(movesStart, point);
    });
    if (clock->RangeStartTime() != wasStart || clock->RangeEndTime() != wasEnd)
        if (CDocWindow* window = CurrentDocWindow())
            window->MarkDocumentChanged();
    return result;
}

int32_t CTimeControls::DragWorkingRange_(bool movesStart, const C2iVector& press)
{
    z3dCAnimManager* clock = Clock_();
    CAppl* appl = CAppl::Appl();
    if (clock == nullptr || appl == nullptr)
        return kErrNone;
    const bool hidden = appl->PointerHidden();
    if (!hidden)
        appl->HidePointer();
    m_dragPixels = 0;
    const double rate = FrameRate_();
    // Movement since the press counts, also what came before the first poll.
    C2iVector at = press;
    C2iVector last = press;
    // The place of the release is the drag's last step.
    for (bool down = true; down;) {
        down = appl->TrackMouseDown(at) != 0;
        const int32_t dx = at.x - last.x;
        last = at;
        if (dx == 0)
            continue;
        if (!Modifiers().shift) {
            // Whole frames, once the pixels add up to one.
            m_dragPixels += dx;
            const int64_t frames = int64_t(double(m_secondsPerPixel) * rate * m_dragPixels);
            if (frames == 0)
                continue;
            const int64_t start = clock->RangeStartFrame();
            const int64_t end = clock->RangeEndFrame();
            if (movesStart)
                clock->SetRangeStartFrame(uint32_t(std::clamp<int64_t>(start + frames, 0, end)));
            else
                clock->SetRangeEndFrame(uint32_t(std::clamp<int64_t>(
                    end + frames, start, std::max<int64_t>(clock->DurationFrame(), start))));
            // What was left over counts toward the next frame, so the range follows the pointer.
            m_dragPixels -= double(frames) / rate / double(m_secondsPerPixel);
        } else {
            const double delta = dx * double(m_secondsPerPixel);
            if (movesStart)
                clock->SetRangeStartTime(
                    std::clamp(clock->RangeStartTime() + delta, 0.0, std::max(clock->RangeEndTime(), 0.0)));
            else
                clock->SetRangeEndTime(std::clamp(clock->RangeEndTime() + delta, clock->RangeStartTime(),
                    std::max(clock->Duration(), clock->RangeStartTime())));
        }
        static_cast<void>(UpdateRange());
        const double moved = movesStart ? clock->RangeStartTime() : clock->RangeEndTime();
        ShowText_(clock->TimeText(&moved));
    }
    // 8.
    ShowText_(clock->CurrentTimeText());
    if (clock->RangeStartTime() == 0 && clock->RangeEndTime() == clock->Duration())
        clock->SetRangeSet(false);
    if (!hidden)
        appl->ShowPointer();
    return kErrNone;
}
