// The time palette's current time and time guide: the time-to-pixel mapping, the begin-apply-end
// protocol of interactive time changes, scrubbing, zooming, the working range set on the guide and
// the duration changed with the end cap.
#include "application/palettes/TimePalette.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/editing/TimeChangeAction.h"
#include "application/palettes/ControlPalette.h"
#include "application/render/RenderMode.h"
#include "application/shell/DocWindow.h"
#include "application/ui/UIMessage.h"
#include "application/views/preview/PreviewScreen.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "framework/windowing/application/Appl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Held down, this key asks for full evaluation during a time change, just as the window's live
// notices flag does.
constexpr uint32_t kKeyF5 = 116;
// Below this size a step, remainder or correction counts as zero, so rounding noise in the seconds
// is not taken for a distance.
constexpr double kTiny = 1e-10;
constexpr uint32_t kRefreshAll = 0xffff;

// One reading of the keys. The drag handlers take a new one on each move, so a key pressed or let
// go midway acts from the next move on.
struct SModifiers {
    bool shift = false;
    bool control = false;
    bool option = false;
    bool fullEvaluation = false;
};

// The window may be null. Without an application object the keys read as up, yet a window with
// live notices still gets full evaluation.
SModifiers Modifiers(const CDocWindow* window)
{
    SModifiers m;
    if (CAppl* appl = CAppl::Appl()) {
        m.shift = appl->ShiftDown() != 0;
        m.control = appl->ControlDown() != 0;
        m.option = appl->OptionDown() != 0;
        m.fullEvaluation = appl->IsKeyDown(kKeyF5) != 0;
    }
    if (window != nullptr && (window->Flags() & CDocWindow::kFlagLiveNotices) != 0)
        m.fullEvaluation = true;
    return m;
}

// The nearest multiple of step; correction is the distance moved (0 when t already is one or the
// step is none).
double NearestStep(double t, double step, double& correction)
{
    // Set before the early returns, because callers read a correction of 0 as nothing to snap.
    correction = 0;
    if (std::fabs(step) < kTiny)
        return t;
    const double r = std::fmod(t, step);
    if (std::fabs(r) < kTiny)
        return t;
    // With a step of 0.25, 1.1 leaves 0.1 and goes down to 1.0, while 1.2 leaves 0.2 and goes up
    // by 0.05 to 1.25. Exactly half a step, as in 1.125, goes up.
    if (r >= 0) {
        if (r < step / 2) {
            correction = r;
            return t - r;
        }
        correction = step - std::fabs(r);
        return t + correction;
    }
    // A negative remainder: r + step is the distance below.
    if (r <= -step / 2) {
        // std::fmod keeps the sign of t: -1.2 leaves -0.2, so correction becomes 0.05 and the
        // result -1.25. The correction is positive either way and does not tell in which direction
        // t moved.
        correction = r + step;
        return t - correction;
    }
    correction = std::fabs(r);
    return t + correction;
}

} // namespace

// Changes one bit of the shared render mode word and leaves the others alone. BeginTimeChange sets
// it, ShowCurrentTime adjusts it while the time is changing, and EndTimeChange clears it.
void CTimePalette::SetSkipSky_(bool on)
{
    if (on)
        RenderModeWord |= kRenderModeMovie;
    else
        RenderModeWord &= ~kRenderModeMovie;
}

// Moves the element sideways so that the point at the fraction anchor of its width marks the time;
// 0.5 centres it. Top, bottom and width stay as they are, and a null element is accepted.
int32_t CTimePalette::PlaceAtTime(CElement* element, double time, double anchor, bool redraw)
{
    if (element == nullptr)
        return kErrNone;
    const CiRect at = element->Location();
    const int32_t width = at.right - at.left;
    const int32_t offset = int32_t(width * anchor);
    // A time outside the visible part is held at the nearer edge of m_rGuide, so the element rests
    // there instead of leaving the guide. LayoutGuide must have set m_rGuide before.
    double x = std::trunc(Pixel_(time) + m_rGuide.left);
    if (x > m_rGuide.right)
        x = m_rGuide.right;
    if (x < m_rGuide.left)
        x = m_rGuide.left;
    const int32_t left = int32_t(x) - offset + 4;
    return element->SetLocation(CiRect(at.top, left, at.bottom, left + width), redraw ? 1 : 0);
}

// Opens an interactive change: marks the window, prepares the undo action, lights the scrubber and
// makes drawing cheaper. ShowCurrentTime may then run any number of times until EndTimeChange
// pushes the action and takes the marks back.
int32_t CTimePalette::BeginTimeChange()
{
    m_dDragPixels = 0;
    if (CDocWindow* window = Window_())
        window->SetTimeChanging(true);
    // An action still pending from a change that was not ended belongs to the palette, so it is
    // deleted before a new one takes its place.
    delete m_pPendingTimeChange;
    m_pPendingTimeChange = nullptr;
    if (PoolCreate(m_pPendingTimeChange) != kErrNone)
        return kErrMemory;
    ShowImage(m_pScrubber, 1, true);
    SetSkipSky_(true);
    if (CElement* lit = LitMemoryDot()) {
        ShowImage(lit, 0, true);
        SetLitMemoryDot(nullptr);
    }
    return kErrNone;
}

// Brings the view to the clock's time. With the movie preview shown it picks a stored frame and
// returns before any evaluation; otherwise it evaluates and redraws the scene as far as the flags
// in shown ask, and stops at the first error.
int32_t CTimePalette::ShowCurrentTime(const STimeShown& shown)
{
    CDocWindow* window = Window_();
    if (window == nullptr)
        return kErrNone;
    if (window->MoviePreviewShown()) {
        z3dCAnimManager& clock = window->Document().Clock();
        CNanoMovie& movie = window->NanoMovie();
        // The movie starts at the working range, so with a range start of 10 the current frame 14
        // is movie frame 4. Times outside the movie show its first or last frame; an empty movie
        // gives -1 and nothing is blitted.
        int32_t frame = int32_t(clock.CurrentFrame()) - int32_t(clock.RangeStartFrame());
        frame = std::min(std::max(frame, 0), int32_t(movie.Count()) - 1);
        if (frame >= 0) {
            static_cast<void>(movie.BlitFrame(uint32_t(frame)));
            static_cast<void>(movie.MarkFrame(uint32_t(frame), {.cursor = true}));
            static_cast<void>(movie.ShowFrame(uint32_t(frame)));
        }
        // Left out during a drag. EndTimeChange clears the changing state before it calls here, so
        // the refresh comes with that last call.
        if (!window->TimeChanging())
            static_cast<void>(window->RefreshAfterPreviewFrame());
        static_cast<void>(UpdateKeyIndicator({.redraw = shown.redrawView, .snap = !shown.keepKey}));
        return kErrNone;
    }
    CImage* image = window->ViewImage();
    // Holds the view image until the function returns, across the evaluation and the redraw.
    const CHolder hold(image, SReleasing {}, nullptr, image != nullptr);
    if (!hold.IsValid())
        return kErrMemory;
    // Decided anew at each step, so pressing or releasing the full evaluation key in the middle of
    // a scrub brings the sky back or drops it.
    if (window->TimeChanging())
        SetSkipSky_(!Modifiers(window).fullEvaluation);
    if (shown.evaluate) {
        bool changed = false;
        if (const int32_t code = window->Document().EvaluateAt(changed); code != kErrNone)
            return code;
    }
    // Outside the movie preview, redrawView and keepKey count only together with redrawWindow:
    // without it neither the view nor the key indicator is touched.
    if (shown.redrawWindow) {
        window->SetChanged(CDocWindow::kRedoViewAndScene);
        if (const int32_t code = window->UpdateCameraView(); code != kErrNone)
            return code;
        if (shown.redrawView)
            static_cast<void>(window->RedrawView(false));
        static_cast<void>(UpdateKeyIndicator({.redraw = shown.redrawView, .snap = !shown.keepKey}));
    }
    return kErrNone;
}

// Closes what BeginTimeChange opened. The undo action goes first, then the changing state ends,
// and only then is the time shown once more, now at full quality. With no action pending the push
// is skipped and the rest still runs.
int32_t CTimePalette::EndTimeChange(const STimeChangeEnd& end)
{
    CDocWindow* window = Window_();
    SetSkipSky_(false);
    if (m_pPendingTimeChange != nullptr && window != nullptr) {
        CTimeChangeAction* action = m_pPendingTimeChange;
        // Cleared before the push: the action is handed over to the undo ring, and BeginTimeChange
        // would otherwise delete it at the next change.
        m_pPendingTimeChange = nullptr;
        if (const int32_t code = window->Document().UndoRing().Push(action); code != kErrNone)
            return code;
    }
    // Must come before ShowCurrentTime, which would switch the sky skipping on again while the
    // window still counts as changing.
    if (window != nullptr)
        window->SetTimeChanging(false);
    // Playback is on just for the one ShowCurrentTime below and goes off again before its result
    // is checked, so an error cannot leave it running.
    if (IsPreviewScreenVisible())
        static_cast<void>(SetPreviewScreenPlayback(true));
    const int32_t code = ShowCurrentTime(
        {.redrawWindow = end.redrawWindow, .evaluate = end.evaluate, .redrawView = end.redrawView});
    static_cast<void>(SetPreviewScreenPlayback(false));
    if (code != kErrNone)
        return code;
    ShowImage(m_pScrubber, 0, true);
    if (end.notify && window != nullptr && !window->MoviePreviewShown())
        window->PostObjInfoChanged(int32_t(kRefreshAll), true);
    return kErrNone;
}

void CTimePalette::ShowCurrentTimeText_(bool redraw)
{
    if (z3dCAnimManager* clock = Clock_())
        SetTimecodeText(clock->CurrentTimeText(), redraw);
}

void CTimePalette::ShowTimeText_(double time, bool redraw)
{
    if (z3dCAnimManager* clock = Clock_())
        SetTimecodeText(clock->TimeText(&time), redraw);
}

// Scrolls first and places the scrubber second, so that it is placed against the guide as
// scrolled. redraw concerns the scrubber; the scroll redraws in either case.
void CTimePalette::FollowCurrentTime_(bool redraw)
{
    z3dCAnimManager* clock = Clock_();
    if (clock == nullptr)
        return;
    static_cast<void>(ScrollToTime(clock->CurrentTime(), {.redraw = true}));
    static_cast<void>(PlaceAtTime(m_pScrubber, clock->CurrentTime(), 0.5, redraw));
}

// Moves the clock to the nearest time step if that is no farther than tolerance, then updates
// guide and text even when nothing moved. A negative tolerance stands for a whole step, which no
// correction exceeds, so the time then snaps from anywhere.
int32_t CTimePalette::SnapToStep(double tolerance)
{
    z3dCAnimManager* clock = Clock_();
    if (clock == nullptr)
        return kErrNone;
    const double step = clock->TimeStep(0);
    if (tolerance < 0)
        tolerance = step;
    const double t = std::max(clock->CurrentTime(), 0.0);
    double correction = 0;
    const double snapped = NearestStep(t, step, correction);
    if (correction != 0 && std::fabs(correction) - tolerance < kTiny)
        clock->SetCurrentTime(&snapped, false);
    FollowCurrentTime_(true);
    ShowCurrentTimeText_(true);
    return kErrNone;
}

// One move of the scrubber by dx pixels. The clock, guide and text follow first; evaluating and
// drawing the scene come last, so that Option can leave them out.
int32_t CTimePalette::ScrubMove_(int32_t dx)
{
    z3dCAnimManager* clock = Clock_();
    CDocWindow* window = Window_();
    if (dx == 0 || clock == nullptr || window == nullptr)
        return kUITaken;
    const SModifiers keys = Modifiers(window);
    // m_dDragTime keeps the time before snapping. Adding dx to the snapped clock time instead
    // would lose moves shorter than half a step, and a slow drag would stand still.
    m_dDragTime += dx * double(m_fSecondsPerPixel);
    if (m_dDragTime < 0)
        m_dDragTime = 0;
    // The tolerance shrinks as the guide is zoomed in. With a step of 0.04 s, 0.002 s per pixel
    // gives 0.0064 s, so times between steps can be reached; from 0.00625 s per pixel up it covers
    // half a step and each time snaps.
    const double tolerance = clock->TimeStep(0) * double(m_fSecondsPerPixel) * 80;
    clock->SetCurrentTime(&m_dDragTime, false);
    if (!keys.shift) {
        SnapToStep(tolerance);
    } else {
        FollowCurrentTime_(true);
        ShowCurrentTimeText_(true);
    }
    // Option scrubs fast: the scene is neither evaluated nor drawn.
    if (keys.option)
        return kUITaken;
    if (const int32_t code = ShowCurrentTime(); code != kErrNone)
        return code;
    if (keys.fullEvaluation)
        window->PostObjInfoChanged(CDocWindow::kInfoLive | CDocWindow::kInfoSelection, true);
    return kUITaken;
}

// Changes the scale by a fixed amount for each message: only the sign of dx counts. If the new
// span no longer holds the current time, the time is moved to the nearer edge of the span.
int32_t CTimePalette::ZoomGuide(int32_t dx)
{
    z3dCAnimManager* clock = Clock_();
    CDocWindow* window = Window_();
    if (dx == 0 || clock == nullptr || window == nullptr)
        return kUITaken;
    float seconds = m_fSecondsPerPixel + (dx < 0 ? -0.001f : 0.001f);
    seconds = std::min(std::max(seconds, kMinSecondsPerPixel), kMaxSecondsPerPixel);
    m_fSecondsPerPixel = seconds;
    // 400 pixels at 0.01 s per pixel show 4 s. This has to be renewed before the comparison with
    // the current time below.
    m_dVisibleSpan = double(m_pGuideLine->Location().Width()) * m_fSecondsPerPixel;
    static_cast<void>(DrawTickMarks(true));
    static_cast<void>(m_pScrubber->Show(1));
    // An evaluation error is kept rather than returned at once, so that the elements are still
    // arranged for the new scale.
    int32_t result = kUITaken;
    const double now = clock->CurrentTime();
    if (now < m_dScrollTime) {
        clock->SetCurrentTime(&m_dScrollTime, false);
        FollowCurrentTime_(false);
        bool changed = false;
        if (const int32_t code = window->Document().EvaluateAt(changed); code != kErrNone)
            result = code;
    } else if (now > m_dScrollTime + m_dVisibleSpan) {
        const double end = m_dScrollTime + m_dVisibleSpan;
        clock->SetCurrentTime(&end, false);
        FollowCurrentTime_(false);
        if (const int32_t code = ShowCurrentTime(); code != kErrNone)
            result = code;
    } else {
        FollowCurrentTime_(false);
    }
    static_cast<void>(ArrangeElements(true));
    MovieStale_();
    return result;
}

// Turns the movie preview off. The edits that would leave its stored frames out of date call this:
// zoom, duration, range and keys.
void CTimePalette::MovieStale_()
{
    if (CDocWindow* window = Window_())
        window->SetMoviePreview(false);
}

// One move of the end cap. Without Shift the duration changes by whole frames; with Shift it
// follows m_dDragTime and snaps to a time step when near one, unless Option is held.
int32_t CTimePalette::DurationMove_(int32_t dx)
{
    z3dCAnimManager* clock = Clock_();
    CDocWindow* window = Window_();
    if (dx == 0 || clock == nullptr || window == nullptr)
        return kUITaken;
    MovieStale_();
    const SModifiers keys = Modifiers(window);
    const bool stretch = clock->SecondSwitch();
    const double rate = clock->FrameRate();
    if (!keys.shift) {
        // Whole frames: the accumulated pixels make whole frames.
        m_dDragPixels += dx;
        // Pixels per frame: at 25 frames a second and 0.01 s per pixel it is 4. A drag of 10
        // pixels then makes 2 frames and leaves 2 pixels for later.
        const double perFrame = (1 / rate) / double(m_fSecondsPerPixel);
        if (std::fabs(double(m_dDragPixels)) < perFrame)
            return kUITaken;
        const int32_t n = int32_t(m_dDragPixels / perFrame);
        const double f = clock->Duration() * rate;
        int32_t frames = int32_t(f);
        // A duration between two frames is rounded up before shortening, so one frame less leads
        // to the next lower whole frame: 2.5 frames become 2, not 1. Lengthening starts from the
        // lower frame and gives 3.
        if (n < 0 && std::fabs(f - std::round(f)) > kTiny)
            ++frames;
        frames += n;
        if (frames <= 0)
            frames = 0;
        const double seconds = frames / rate;
        clock->ChangeDuration(&seconds, stretch);
        // Keeps the Shift branch in step, so that pressing Shift in the middle of the drag goes on
        // from the duration reached here.
        m_dDragTime = clock->Duration();
        // What was left over counts toward the next frame, so the frames follow the pointer.
        m_dDragPixels -= n * perFrame;
    } else {
        m_dDragTime += dx * double(m_fSecondsPerPixel);
        if (m_dDragTime < 0)
            m_dDragTime = 0;
        double correction = 0;
        const double snapped = NearestStep(m_dDragTime, clock->TimeStep(0), correction);
        const double tolerance = clock->TimeStep(0) * double(m_fSecondsPerPixel) * 80;
        // The unsnapped time is used with Option or when the step lies beyond the tolerance.
        // m_dDragTime itself stays unsnapped, so small moves still add up.
        const double seconds
            = keys.option || std::fabs(correction) - tolerance >= kTiny ? m_dDragTime : snapped;
        clock->ChangeDuration(&seconds, stretch);
    }
    static_cast<void>(ScrollToTime(clock->Duration(), {.redraw = true, .force = true}));
    ShowTimeText_(clock->Duration(), true);
    return kUITaken;
}

// The message's second point holds the distance moved, not a place, and the element is told by its
// name. An unknown name returns 0, so the drag does not count as taken.
int32_t CTimePalette::HandleDrag(const CUIMessage& message)
{
    const int32_t dx = message.m_point2.x;
    if (std::strcmp(message.m_name, "scale right") == 0)
        return ZoomGuide(dx);
    if (std::strcmp(message.m_name, "scrubber") == 0)
        return ScrubMove_(dx);
    if (std::strcmp(message.m_name, "guide working cap right") == 0)
        return DurationMove_(dx);
    return 0;
}

// Runs its own loop until the button is released, moving one side of the working range and
// redrawing after each change. The start is kept between 0 and the end, the end between the start
// and the duration.
void CTimePalette::DragRangeSide_(bool startSide, const C2iVector& pressed)
{
    z3dCAnimManager* clock = Clock_();
    CAppl* appl = CAppl::Appl();
    if (clock == nullptr || appl == nullptr)
        return;
    const double rate = clock->FrameRate();
    // Counted from the press: a pointer that moved on before the drag began still counts.
    C2iVector at = pressed;
    C2iVector last = at;
    m_dDragPixels = 0;
    // The place of the release is the drag's last step.
    for (bool down = true; down;) {
        // The button state is stored rather than used to leave at once, so the body runs one more
        // time with the place of the release.
        down = appl->TrackMouseDown(at) != 0;
        const int32_t dx = at.x - last.x;
        last = at;
        if (dx == 0)
            continue;
        if (appl->ShiftDown() == 0) {
            m_dDragPixels += dx;
            // Whole frames in the pixels gathered so far: 6 pixels at 0.01 s per pixel and 25
            // frames a second are 1.5 frames, so n is 1. With n at 0 the pixels wait for the next
            // move.
            const int32_t n = int32_t(m_dDragPixels * double(m_fSecondsPerPixel) / (1 / rate));
            if (n == 0)
                continue;
            const uint32_t start = clock->RangeStartFrame();
            const uint32_t end = clock->RangeEndFrame();
            if (startSide) {
                // Signed 64-bit, because the frame numbers are unsigned: start 2 with n at -5 must
                // give -3, which is then raised to 0, and not wrap to a huge frame.
                int64_t frame = int64_t(start) + n;
                if (frame < 0)
                    frame = 0;
                if (uint32_t(frame) > end)
                    frame = end;
                clock->SetRangeStartFrame(uint32_t(frame));
            } else {
                const int64_t frame = int64_t(end) + n;
                uint32_t to = uint32_t(std::max<int64_t>(frame, 0));
                if (frame < int64_t(start))
                    to = start;
                else if (uint32_t(frame - start) > clock->DurationFrame() - start)
                    to = clock->DurationFrame();
                clock->SetRangeEndFrame(to);
            }
            // Takes off the pixels that n used, even if the side was stopped by a limit. Pulling
            // back from a limit therefore moves the side without first undoing the excess.
            m_dDragPixels -= n / rate / double(m_fSecondsPerPixel);
        } else {
            const double dt = dx * double(m_fSecondsPerPixel);
            if (startSide) {
                double t = clock->RangeStartTime() + dt;
                if (t < 0)
                    t = 0;
                if (t > clock->RangeEndTime())
                    t = clock->RangeEndTime();
                clock->SetRangeStartTime(t);
            } else {
                double t = clock->RangeEndTime() + dt;
                if (t < clock->RangeStartTime())
                    t = clock->RangeStartTime();
                if (t > clock->Duration())
                    t = clock->Duration();
                clock->SetRangeEndTime(t);
            }
        }
        static_cast<void>(ArrangeElements(true));
        ShowTimeText_(startSide ? clock->RangeStartTime() : clock->RangeEndTime(), true);
    }
}

// Handles a press on the guide from start to release. Option resets the range, Control puts its
// nearer side at the current time, and a plain press puts that side at the pointer and lets it
// follow.
int32_t CTimePalette::TrackGuidePress(const C2iVector& point)
{
    z3dCAnimManager* clock = Clock_();
    CDocWindow* window = Window_();
    if (clock == nullptr || window == nullptr || m_pGuideLine == nullptr)
        return kErrNone;
    // 1.
    MovieStale_();
    if (window->MoviePreviewShown())
        window->SetChanged(CDocWindow::kRedoScene);
    const SModifiers keys = Modifiers(window);
    // The working range is kept in the scene: a range moved here is a change of the document.
    const double wasStart = clock->RangeStartTime();
    const double wasEnd = clock->RangeEndTime();
    // Compares with the range at the press, so a press that ends where it began does not mark the
    // document. Each way out below this point calls it.
    const auto noteChange = [&] {
        if (clock->RangeStartTime() != wasStart || clock->RangeEndTime() != wasEnd)
            window->MarkDocumentChanged();
    };
    // 2. Option: the whole animation.
    if (keys.option) {
        clock->SetRangeSet(false);
        CUIMessage reset(CUIMessage::kCommand, "reset guide working", nullptr, "time palette", 0);
        const int32_t code = HandleUIMessage(reset);
        noteChange();
        // kUITaken means the reset was handled; callers here expect kErrNone for success.
        return code == kUITaken ? kErrNone : code;
    }
    // 3. The pressed time, in whole frames unless Shift is held.
    const double rate = clock->FrameRate();
    const C2iVector local = m_pGuideLine->PelixDesktopToLocal(point);
    double t = local.x * double(m_fSecondsPerPixel) + m_dScrollTime;
    // Rounds to the nearest frame: at 25 frames a second 1.03 s is 25.75 frames, which becomes 26
    // and so 1.04 s.
    if (!keys.shift)
        t = std::trunc(t * rate + 0.5) / rate;
    const double mid = (clock->RangeStartTime() + clock->RangeEndTime()) / 2;
    clock->SetRangeSet(true);
    // The middle of the range decides the side; a press exactly on it moves the end.
    const bool startSide = t < mid;
    // 4. Control: the nearer side takes the current time.
    if (keys.control) {
        if (startSide)
            clock->SetRangeStartTime(clock->CurrentTime());
        else
            clock->SetRangeEndTime(clock->CurrentTime());
        static_cast<void>(ArrangeElements(true));
        // A range that covers the whole animation counts as not set, within a small tolerance.
        clock->SetRangeSet(!(std::fabs(clock->RangeStartTime()) < kTiny
            && std::fabs(clock->RangeEndTime() - clock->Duration()) < kTiny));
        noteChange();
        return kErrNone;
    }
    // 5. The side takes the pressed time, then follows the pointer.
    if (startSide)
        clock->SetRangeStartTime(t);
    else
        clock->SetRangeEndTime(t);
    static_cast<void>(ArrangeElements(true));
    CAppl* appl = CAppl::Appl();
    // The pointer is shown again at the end only if it was hidden here, so a pointer already
    // hidden by someone else stays hidden.
    const bool hidden = appl != nullptr && appl->PointerHidden();
    if (appl != nullptr && !hidden)
        appl->HidePointer();
    DragRangeSide_(startSide, point);
    // 6.
    ShowCurrentTimeText_(true);
    clock->SetRangeSet(!(clock->RangeStartTime() == 0 && clock->RangeEndTime() == clock->Duration()));
    noteChange();
    if (appl != nullptr && !hidden)
        appl->ShowPointer();
    return kErrNone;
}

// Fits the guide between its two end pieces: the fill first, then the guide line, then the tick
// image in the line's size. It refreshes m_rGuide and m_dVisibleSpan, on which placing and zooming
// rely, and does nothing if one of the three basic elements is absent.
int32_t CTimePalette::LayoutGuide()
{
    if (m_pGuideLine == nullptr || m_pGuideBackLeft == nullptr || m_pGuideBackRight == nullptr)
        return kErrNone;
    const CiRect left = m_pGuideBackLeft->Location();
    const CiRect right = m_pGuideBackRight->Location();
    if (m_pGuideBackFill != nullptr) {
        const CiRect fill = m_pGuideBackFill->Location();
        static_cast<void>(
            m_pGuideBackFill->SetLocation(CiRect(fill.top, left.right, fill.bottom, right.left), 0));
    }
    const CiRect line = m_pGuideLine->Location();
    // The line's own offsets are subtracted, so that its edges fall on the outer edges of the end
    // pieces. The rectangle's order is top, left, bottom, right.
    const CiRect guide(line.top, left.left - m_pGuideLine->PhDeltaUpper().x, line.bottom,
        right.right - m_pGuideLine->PhDeltaLower().x);
    static_cast<void>(m_pGuideLine->SetLocation(guide, 0));
    // Read back from the element instead of copied from guide, so that the stored rectangle is the
    // one the element really has.
    m_rGuide = m_pGuideLine->Location();
    const int32_t width = m_rGuide.Width();
    const int32_t height = m_rGuide.Height();
    if (m_pTickerMark != nullptr) {
        static_cast<void>(m_pTickerMark->SetLocation(CiRect(0, 0, height, width), 0));
        // The tick image is the palette's own, in the guide's size.
        CImage* image = m_pTickerMark->Image();
        if (image == nullptr) {
            image = CDocWindow::NewSpoolImage(C2iVector(width, height));
            if (image != nullptr) {
                static_cast<void>(m_pTickerMark->SetImage(image, 0, 0, 1, 1, 0));
                // Hands the new image to the element for destruction; the palette keeps no pointer
                // of its own and asks the element for the image on the next layout.
                static_cast<void>(m_pTickerMark->SetImAutoDestroy(1));
                // The cleared pixels have alpha 0: the ticks lie over the bars.
                static_cast<void>(m_pTickerMark->SetImUseAlpha(1, 0));
            }
        } else if (image->UnitsPerRow() != uint32_t(width) || image->TotalRows() != uint32_t(height)) {
            // Resized only on a change of size, then reported to the element. The ticks are drawn
            // into it again at the end.
            image->Resize(uint32_t(width), uint32_t(height), 0);
            static_cast<void>(m_pTickerMark->ImChanged(1, 1, 0));
        }
    }
    m_dVisibleSpan = double(width) * m_fSecondsPerPixel;
    return DrawTickMarks(true);
}

// The guide comes first, because placing the scrubber needs the new m_rGuide. Scroll and scrubber
// are brought up to date even if the layout failed, and the layout's result is returned.
int32_t CTimePalette::LayoutForWidth()
{
    const int32_t result = LayoutGuide();
    if (const z3dCAnimManager* clock = Clock_()) {
        static_cast<void>(ScrollToTime(clock->CurrentTime(), {.redraw = true, .force = true}));
        static_cast<void>(PlaceAtTime(m_pScrubber, clock->CurrentTime(), 0.5, true));
    }
    return result;
}
