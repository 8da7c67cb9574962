// The time palette's commands: the selection page's stepping buttons and solo mode, the time
// page's VCR buttons (start, end, frame by frame, key to key, time 0, playback), the memory dots,
// the time options popup and the keys recorded at the current time. Every jump of the clock holds
// the automatic-key flag on while it runs and gives it back on every road.
#include "application/palettes/TimePalette.h"

#include "application/animation/engine/AutoKeyOn.h"
#include "application/animation/engine/z3dCAnimManager.h"
#include "application/dialogs/MakeMovie.h"
#include "application/editing/TimeChangeAction.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/lights/3dLight.h"
#include "application/palettes/ControlPalette.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/document/Selection.h"
#include "application/scene/document/VCRSelector.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/storage/SceneFactories.h"
#include "application/shell/DocWindow.h"
#include "application/ui/Menu.h"
#include "application/ui/NameIs.h"
#include "application/ui/UIMessage.h"
#include "application/views/preview/PreviewScreen.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr uint32_t kKeyF5 = 116;
constexpr uint32_t kRefreshAll = 0xffff;
// Two scaled times closer than this count as the same moment. GoToKey_ uses it to tell that the
// key it found is the one the clock already stands on.
constexpr double kKeyTolerance = 0.0001;
// StepWhileHeld_ waits while the elapsed ticks are less than or equal to this, so a held button
// steps again from the eleventh tick. The key stepping below tests with a plain less-than and so
// steps at the twentieth.
constexpr uint32_t kStepTicks = 10;
constexpr uint32_t kKeyStepTicks = 20;

// With no application object the button counts as released, so the do-while loops that call this
// end after a single pass instead of spinning.
bool ButtonHeld()
{
    CAppl* appl = CAppl::Appl();
    return appl != nullptr && appl->ButtonStillDown() != 0;
}

void FlushInput()
{
    if (CAppl* appl = CAppl::Appl())
        appl->FlushQueue();
}

void PlaybackOn()
{
    if (IsPreviewScreenVisible())
        static_cast<void>(SetPreviewScreenPlayback(true));
}

// Unlike PlaybackOn, this does not ask whether the preview screen is visible. A screen hidden
// after playback was switched on is therefore still switched off.
void PlaybackOff()
{
    static_cast<void>(SetPreviewScreenPlayback(false));
}

// The first lit memory dot put out.
void PutOutMemoryDot()
{
    if (CElement* lit = LitMemoryDot()) {
        CTimePalette::ShowImage(lit, 0, true);
        // The pointer is cleared along with the image, so the next dot press does not take this
        // dot for the lit one and redraw it.
        SetLitMemoryDot(nullptr);
    }
}

// The timelines the key commands look at for one selected object, as ranges of tracks.
struct STrackRange {
    // Both ends belong to the range: {7, 7} stands for a single track.
    int32_t first;
    int32_t last;
};

// camera: the main camera while the view looks through it, else null.
template<typename Visit> void EachKeyedRange(CDocWindow& window, C3dCamera* camera, Visit visit)
{
    C3dDocument& document = window.Document();
    C3dObjectTable& selected = document.SelectedList();
    const C3dCamera* main = document.StandardCamera(C3dDocument::kPerspective);
    // An empty selection stands for the surroundings: the camera if one was passed, the sky and
    // the sun. The sky and sun ranges match the ones AddKeysAtCurrentTime records, so change them
    // together or recorded keys will be missed when stepping from key to key.
    if (selected.Count() == 0) {
        if (camera != nullptr)
            visit(static_cast<const C3dAnimBase*>(camera), STrackRange {0, 13});
        if (const C3dAnimBase* sky = document.Sky())
            visit(sky, STrackRange {0, 55});
        if (const C3dAnimBase* sun = document.Sun())
            visit(sun, STrackRange {15, 17});
        return;
    }
    for (uint32_t i = 0; i < selected.Count(); ++i) {
        const C3dObject* object = selected[i];
        if (object == nullptr)
            continue;
        // Tracks 0 to 6 are looked at for every selected object, and the kinds below add their own
        // on top. One object can thus be visited two or three times, which does no harm because
        // the visitor only keeps a minimum or maximum.
        visit(static_cast<const C3dAnimBase*>(object), STrackRange {0, 6});
        const uint32_t kind = object->ClassTag();
        // Only the main perspective camera gets track 7 here. Any other selected camera is
        // searched in tracks 0 to 6 alone.
        if (object->IsCamera() && object == main) {
            visit(object, STrackRange {7, 7});
        } else if (kind == kClassTorus) {
            visit(object, STrackRange {7, 8});
        } else if (kind == kClassHeightField) {
            // Two visits instead of one, because track 9 lies between the ranges and is left out.
            visit(object, STrackRange {8, 8});
            visit(object, STrackRange {10, 11});
        } else if (kind == C3dObject::kClassPath) {
            visit(object, STrackRange {7, 7});
        }
    }
}

} // namespace

C3dCamera* CTimePalette::MainCamera_() const
{
    CDocWindow* window = Window_();
    return window != nullptr ? window->Document().StandardCamera(C3dDocument::kPerspective) : nullptr;
}

bool CTimePalette::ThroughMainCamera_() const
{
    CDocWindow* window = Window_();
    // The null test on the main camera has to come before the comparison. Without it a null
    // preview camera would equal a null main camera and the view would seem to look through one.
    return window != nullptr && MainCamera_() != nullptr && window->PreviewCamera() == MainCamera_();
}

// ---- Selection stepping and solo mode ----

int32_t CTimePalette::StepSelection(const char* name)
{
    // The four button names change their meaning with m_bObjectStepping. When it is set, prev and
    // next step through objects and the other two through families. When it is clear, prev and
    // next step through categories and the other two through objects. A name that is not
    // recognised acts as the last button of its branch, the forward step.
    CDocWindow* window = Window_();
    if (window == nullptr)
        return 1;
    C3dDocument& document = window->Document();
    CSelection& selection = document.Selection();
    CVCRSelector& selector = selection.Selector();
    CAppl* appl = CAppl::Appl();
    const bool shift = appl != nullptr && appl->ShiftDown() != 0;
    int32_t code = kErrNone;
    bool category = false;
    if (m_bObjectStepping != 0) {
        if (NameIs(name, "sel prev object") || NameIs(name, "sel next object")) {
            // Solo mode shows the members of closed groups: they are stepped to as well.
            const bool into = document.StepsIntoClosedGroups();
            document.SetStepsIntoClosedGroups(into || m_bSolo != 0);
            code = selection.SelectNext(!shift, NameIs(name, "sel prev object"));
            // The document's own setting is put back before the result is tested, so a failed step
            // cannot leave closed groups open to stepping.
            document.SetStepsIntoClosedGroups(into);
        } else {
            code = NameIs(name, "sel first object") ? selector.PreviousFamily() : selector.NextFamily();
        }
    } else if (NameIs(name, "sel prev object") || NameIs(name, "sel next object")) {
        code = NameIs(name, "sel prev object") ? selector.PreviousCategory() : selector.NextCategory();
        category = true;
    } else {
        code = NameIs(name, "sel first object") ? selector.PreviousObject() : selector.NextObject();
    }
    // The error code itself is not passed on: callers see 1 for a step that was not made and
    // kUITaken for one that was.
    if (code != kErrNone)
        return 1;
    // Only a category step flashes a button, and only after it succeeded, because the button is
    // looked up from the category the selector has now reached.
    if (category)
        static_cast<void>(FlashCategoryButton(selector.Category()));
    window->SetChanged(CDocWindow::kRedoViewAndScene);
    if ((window->Flags() & CDocWindow::kFlagLiveNotices) != 0
        || (appl != nullptr && appl->IsKeyDown(kKeyF5) != 0))
        window->PostObjInfoChanged(CDocWindow::kInfoObjects, true);
    return kUITaken;
}

int32_t CTimePalette::ToggleSolo()
{
    // The new mode is derived from m_bSolo at the time of the call, and m_bSolo is not written
    // here; that is left to SetSoloMode.
    const int32_t code = SetSoloMode(m_bSolo == 0, true);
    return code != kErrNone ? 1 : kUITaken;
}

// ---- The VCR commands ----

int32_t CTimePalette::ShowNewTime_()
{
    z3dCAnimManager* clock = Clock_();
    if (clock == nullptr)
        return kErrNone;
    // Expects the clock to hold the new time already. Playback is switched on here but not off
    // again: the caller has to call PlaybackOff, as GoToEnd_ does, whatever code comes back.
    FollowCurrentTime_(true);
    PlaybackOn();
    ShowCurrentTimeText_(true);
    return ShowCurrentTime();
}

// Posts nothing while the movie preview is shown or when there is no window.
void CTimePalette::NotifyTimeChanged_()
{
    CDocWindow* window = Window_();
    if (window != nullptr && !window->MoviePreviewShown())
        window->PostObjInfoChanged(int32_t(kRefreshAll), true);
}

// The two flags select one of four times. With end set the clock goes to the range end if fromKey
// is set, otherwise to the full duration. With end clear it goes to the range start if fromKey is
// set, otherwise to 0.
int32_t CTimePalette::GoToEnd_(bool end, bool fromKey)
{
    CDocWindow* window = Window_();
    z3dCAnimManager* clock = Clock_();
    if (window == nullptr || clock == nullptr)
        return kErrNone;
    const CAutoKeyOn hold(clock);
    // The undo action is created and pushed before the clock moves, so running out of memory or a
    // failed push returns with the time unchanged.
    CTimeChangeAction* action = nullptr;
    if (PoolCreate(action) != kErrNone)
        return kErrMemory;
    if (const int32_t code = window->Document().UndoRing().Push(action); code != kErrNone)
        return code;
    const double to = end ? (fromKey ? clock->RangeEndTime() : clock->Duration())
                          : (fromKey ? clock->RangeStartTime() : 0.0);
    clock->SetCurrentTime(&to, false);
    const int32_t code = ShowNewTime_();
    PutOutMemoryDot();
    // Comes before the test of the code, so a failed redraw does not leave the preview screen in
    // playback.
    PlaybackOff();
    if (code != kErrNone)
        return code;
    NotifyTimeChanged_();
    return kUITaken;
}

int32_t CTimePalette::GoToStart(bool fromKey)
{
    return GoToEnd_(false, fromKey);
}

int32_t CTimePalette::GoToEnd(bool fromKey)
{
    return GoToEnd_(true, fromKey);
}

// Makes one step at once and then repeats while the mouse button stays down. BeginTimeChange and
// EndTimeChange enclose the whole hold, so they run once for the press and not once per frame.
int32_t CTimePalette::StepWhileHeld_(bool back)
{
    z3dCAnimManager* clock = Clock_();
    if (clock == nullptr || Window_() == nullptr)
        return kUITaken;
    const CAutoKeyOn hold(clock);
    CElement* button = back ? m_pPrev : m_pNext;
    SetOverlay(button, 1, true);
    if (const int32_t code = BeginTimeChange(); code != kErrNone)
        return code;
    PlaybackOn();
    bool first = true;
    uint32_t last = CTimer::Ticks();
    int32_t code = kErrNone;
    do {
        // In a do-while loop continue jumps to the condition, so releasing the button is noticed
        // during the wait as well. The unsigned subtraction stays right when the tick counter
        // wraps round.
        if (!first && CTimer::Ticks() - last <= kStepTicks)
            continue;
        last = CTimer::Ticks();
        // The limits are tested before the step. The frame is unsigned, so going back from 0 would
        // wrap. Going forward with a duration of 100 frames, 99 moves to 100 and 100 stays where
        // it is.
        const uint32_t frame = clock->CurrentFrame();
        if (back && frame > 0)
            clock->SetCurrentFrame(int32_t(frame) - 1);
        else if (!back && frame + 1 <= clock->DurationFrame())
            clock->SetCurrentFrame(int32_t(frame) + 1);
        FollowCurrentTime_(true);
        ShowCurrentTimeText_(true);
        // The first pass passes false for redrawWindow and every repeat passes true, which is why
        // first may only be cleared after this call.
        code = ShowCurrentTime({.redrawWindow = !first});
        first = false;
    } while (code == kErrNone && ButtonHeld());
    PlaybackOff();
    SetOverlay(button, 0.5f, true);
    if (code != kErrNone)
        return code;
    code = EndTimeChange(true, true, true, true);
    // Drops the input that piled up while the loop held control, so it is not acted on after the
    // button is released.
    FlushInput();
    return code != kErrNone ? code : kUITaken;
}

int32_t CTimePalette::StepBackWhileHeld()
{
    return StepWhileHeld_(true);
}

int32_t CTimePalette::StepForwardWhileHeld()
{
    return StepWhileHeld_(false);
}

// Uses the window and the clock without testing them, so the caller must have done so; GoToKey_
// does. The result can be -10 when no earlier key exists and has to be clamped before it is given
// to the clock.
double CTimePalette::FindKeyTime_(bool before) const
{
    CDocWindow* window = Window_();
    z3dCAnimManager* clock = Clock_();
    const double now = clock->CurrentScaledTime();
    const double end = clock->ScaledDuration();
    // The start value is what remains if no key is found: a time before the animation when
    // searching back, the end when searching forward. With the clock at 5 and earlier keys at 2
    // and 4 the maximum gives 4; with later keys at 7 and 9 and an end of 10 the minimum gives 7.
    double found = before ? -10.0 : end;
    EachKeyedRange(*window, ThroughMainCamera_() ? MainCamera_() : nullptr,
        [&](const C3dAnimBase* item, const STrackRange& range) {
            // Preset to the same fallback as found, so a range whose search leaves t alone does
            // not affect the result.
            double t = before ? -10.0 : end;
            if (before) {
                item->PreviousKeyTimeInRange(t, now, range.first, range.last);
                found = std::max(found, t);
            } else {
                item->NextKeyTimeInRange(t, now, end, range.first, range.last);
                found = std::min(found, t);
            }
        });
    return found;
}

int32_t CTimePalette::GoToKey_(bool before)
{
    z3dCAnimManager* clock = Clock_();
    if (clock == nullptr || Window_() == nullptr)
        return kUITaken;
    const CAutoKeyOn hold(clock);
    if (const int32_t code = BeginTimeChange(); code != kErrNone)
        return code;
    // Going back from time 0, or in an animation without length, has nowhere to go. The change
    // that was begun still has to be ended before returning.
    if (before
        && (std::fabs(clock->ScaledDuration()) < kKeyTolerance
            || std::fabs(clock->CurrentScaledTime()) < kKeyTolerance)) {
        return EndTimeChange(true, true, true, true);
    }
    PlaybackOn();
    uint32_t last = CTimer::Ticks();
    bool first = true;
    do {
        if (!first && CTimer::Ticks() - last < kKeyStepTicks)
            continue;
        first = false;
        last = CTimer::Ticks();
        double t = FindKeyTime_(before);
        // The clock is already on the nearest key, for example at the end when searching forward.
        // Nothing is redrawn, but the loop keeps running until the button is released.
        if (std::fabs(t - clock->CurrentScaledTime()) < kKeyTolerance)
            continue;
        // Searching back with no key left yields -10. That is far enough from the current time to
        // pass the test above and becomes 0 here, so the last step back lands on the start.
        if (t < 0)
            t = 0;
        if (t > clock->ScaledDuration())
            t = clock->ScaledDuration();
        clock->SetCurrentScaledTime(&t, false);
        FollowCurrentTime_(true);
        ShowCurrentTimeText_(true);
        int32_t code = ShowCurrentTime();
        // The key indicator is updated at each stop, so it stays in step with the time during a
        // long hold. It is skipped when the redraw has already failed.
        if (code == kErrNone)
            code = UpdateKeyIndicator();
        if (code != kErrNone) {
            PlaybackOff();
            if (before)
                static_cast<void>(EndTimeChange(true, true, true, true));
            return code;
        }
    } while (ButtonHeld());
    PlaybackOff();
    FlushInput();
    const int32_t code = EndTimeChange(true, true, true, true);
    return code != kErrNone ? code : kUITaken;
}

int32_t CTimePalette::GoToPreviousKey()
{
    return GoToKey_(true);
}

int32_t CTimePalette::GoToNextKey()
{
    return GoToKey_(false);
}

// There are three ways through: the movie preview plays its own frames, a rendered image opens the
// movie dialog, and otherwise the loop at the end plays in the window until the animation stops,
// input arrives or the application is no longer in front.
int32_t CTimePalette::Play()
{
    CDocWindow* window = Window_();
    z3dCAnimManager* clock = Clock_();
    CAppl* appl = CAppl::Appl();
    if (window == nullptr || clock == nullptr || appl == nullptr)
        return kUITaken;
    // 1.
    PutOutMemoryDot();
    // Waits for the click that pressed the button to end and then empties the queue. Otherwise
    // events left over from that click could count as an interruption and stop playback on its
    // first pass.
    while (appl->ButtonStillDown() != 0) { }
    appl->FlushQueue();
    // 2.
    if (clock->CurrentTime() < clock->RangeStartTime() || clock->CurrentTime() > clock->RangeEndTime()) {
        const double start = clock->RangeStartTime();
        clock->SetCurrentTime(&start, false);
    }
    // 3. The movie preview plays its frames.
    if (window->MoviePreviewShown()) {
        SetOverlay(m_pAutoKey, 0, true);
        ShowImage(m_pPlay, 1, false);
        SetOverlay(m_pPlay, 1, true);
        // Both frames are made signed before subtracting, since the difference can be negative.
        // The preview counts from the range start: frame 12 in a range starting at 10 is preview
        // frame 2.
        const int32_t current = int32_t(clock->CurrentFrame()) - int32_t(clock->RangeStartFrame());
        uint32_t first = uint32_t(std::max(current, 0));
        // In play mode 0 the clock is advanced one frame before the preview starts. If StepFrame
        // reports that it could not step, the preview begins again at its first frame.
        if ((window->MoviePreviewFlags() & kPreviewPlayMode) != 0 && clock->PlayMode() == 0) {
            if (clock->StepFrame())
                first = uint32_t(
                    std::max(int32_t(clock->CurrentFrame()) - int32_t(clock->RangeStartFrame()), 0));
            else
                first = 0;
        }
        static_cast<void>(window->PlayMoviePreview(first));
        ShowImage(m_pPlay, 0, true);
        AfterPlayback_();
        appl->FlushQueue();
        // The pointer may have moved during playback, so its present position decides the result:
        // kUITaken over the play button, kErrNone elsewhere.
        const C2iVector at
            = m_pPlay != nullptr ? m_pPlay->PelixDesktopToLocal(appl->PointerLoc()) : C2iVector();
        const CiRect bounds = m_pPlay != nullptr ? m_pPlay->LocalLocation() : CiRect();
        return bounds.Contains(at) ? kUITaken : kErrNone;
    }
    // 4. Over a rendered image (under way or finished) "play" opens the make-movie dialog.
    if ((window->ViewState() & CDocWindow::kViewImage) != 0)
        if (CMakeMovie* movie = CMakeMovie::Current(); movie != nullptr) {
            if (const int32_t code = movie->Open(0); code != kErrNone)
                return code;
            SetOverlay(m_pPlay, 0, true);
            return kErrNone;
        }
    // 5: playback in the window.
    SetOverlay(m_pAutoKey, 0, true);
    ShowImage(m_pPlay, 1, false);
    SetOverlay(m_pPlay, 1, true);
    window->SetTimeChanging(true);
    // In play mode 0 pressing play moves on by one frame first. When StepFrame refuses, playback
    // starts again from the range start instead of ending at once.
    if (clock->PlayMode() == 0 && !clock->StepFrame()) {
        const double start = clock->RangeStartTime();
        clock->SetCurrentTime(&start, false);
    }
    PlaybackOn();
    // Whole milliseconds per frame, with the rate cut to an integer: 24 gives 41, and 29.97 is cut
    // to 29 and gives 34. Raising the rate to at least 1 keeps the divisor from becoming zero.
    const uint32_t interval = 1000u / uint32_t(std::trunc(std::max(clock->FrameRate(), 1.0)));
    int32_t code = kErrNone;
    {
        const CAutoKeyOn hold(clock);
        SetSkipSky_(true);
        // Set back by one millisecond more than the interval, so the first frame is shown without
        // waiting.
        uint32_t last = CTimer::MilliSeconds() - interval - 1;
        for (;;) {
            // The test needs strictly more than the interval, which is why the pause at the end of
            // the loop asks for one millisecond extra: with an interval of 41 and 10 passed it
            // waits up to 32. The loop is left only by break, so the clean-up after it runs in
            // each case.
            if (CTimer::MilliSeconds() - last > interval) {
                ShowCurrentTimeText_(true);
                FollowCurrentTime_(true);
                code = ShowCurrentTime({.keepKey = true});
                if (code != kErrNone)
                    break;
                // Taken after the frame has been drawn, so drawing time is added to the interval.
                // Slow scenes play longer; no frames are dropped.
                last = CTimer::MilliSeconds();
                const uint32_t frame = clock->CurrentFrame();
                const bool backward = clock->PlaysBackward();
                // Playback ends when the clock cannot step, or when a step changes neither the
                // frame nor the direction, as a range of one frame might. A step that only
                // reverses the direction counts as progress.
                if (!clock->StepFrame()
                    || (clock->CurrentFrame() == frame && clock->PlaysBackward() == backward))
                    break;
            }
            if (m_pAutoKey != nullptr)
                static_cast<void>(HoverSwap(m_pAutoKey, m_pAutoKey->PelixDesktopToLocal(appl->PointerLoc())));
            // The waiting event is not flushed here, because AfterPlayback_ still has to look for
            // a button press in the queue.
            if (appl->InterruptionInQueue() || !appl->IsFrontProcess())
                break;
            // Asleep until the next frame is due or input comes.
            if (const uint32_t passed = CTimer::MilliSeconds() - last; passed <= interval)
                CAppl::PauseForInput(interval - passed + 1);
        }
        // 6.
        SetSkipSky_(false);
    }
    PlaybackOff();
    window->SetTimeChanging(false);
    ShowImage(m_pPlay, 0, true);
    AfterPlayback_();
    if (code != kErrNone)
        return code;
    // The loop drew its frames with keepKey set and posted no notices. The frame it stopped on is
    // therefore shown once more with the default options, and the rest of the program is told of
    // the new time.
    code = ShowCurrentTime();
    NotifyTimeChanged_();
    // Must stay after AfterPlayback_, which reads the queue that is emptied here.
    appl->FlushQueue();
    return code != kErrNone ? code : kUITaken;
}

void CTimePalette::AfterPlayback_()
{
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr || m_pPlay == nullptr || m_pAutoKey == nullptr)
        return;
    const C2iVector pointer = appl->PointerLoc();
    SetOverlay(m_pPlay, 0, true);
    static_cast<void>(HoverFade(m_pPlay, m_pPlay->PelixDesktopToLocal(pointer)));
    const C2iVector local = m_pAutoKey->PelixDesktopToLocal(pointer);
    const CiRect bounds = m_pAutoKey->LocalLocation();
    // A click that interrupted playback over m_pAutoKey is treated as a press of that button and
    // sends the clock to time 0. The local point is compared with width and height because it is
    // measured from the button's own corner.
    if (appl->ButtonDownsInQueue() && local.x > 0 && local.y > 0 && local.x < bounds.Width()
        && local.y < bounds.Height()) {
        // Removes the click that is being answered here, so it is not handled a second time.
        appl->FlushQueue();
        static_cast<void>(GoToZero(true));
    }
}

int32_t CTimePalette::GoToZero(bool evaluate)
{
    z3dCAnimManager* clock = Clock_();
    if (clock == nullptr)
        return kErrNone;
    const CAutoKeyOn hold(clock);
    ShowImage(m_pAutoKey, 1, false);
    SetOverlay(m_pAutoKey, 1, true);
    const double zero = 0;
    clock->SetCurrentScaledTime(&zero, false);
    // Playback that had turned round would otherwise go on backward from time 0.
    clock->SetPlaysBackward(false);
    FollowCurrentTime_(true);
    PlaybackOn();
    ShowCurrentTimeText_(true);
    int32_t code = kErrNone;
    // With evaluate false only the clock and the palette's own display change; showing the scene
    // at time 0 and sending the notice are then up to the caller.
    if (evaluate) {
        code = ShowCurrentTime();
        NotifyTimeChanged_();
    }
    ShowImage(m_pAutoKey, 0, false);
    SetOverlay(m_pAutoKey, 0, true);
    PlaybackOff();
    return code;
}

// ---- Memory dots ----

int32_t CTimePalette::MemoryDotPress(CElement* self, CElement*& hit, const C2iVector& point, CPlatformData&)
{
    // Changes only the look of the dots. The clock is read but not written: the chosen action
    // travels in the message's first data field, with the codes that UseMemoryDot acts on.
    hit = self;
    CTimePalette* palette = TimePalettePointer();
    z3dCAnimManager* clock = palette != nullptr ? palette->Clock_() : nullptr;
    CAppl* appl = CAppl::Appl();
    if (clock == nullptr)
        return kErrNone;
    const uint32_t index = uint32_t(self->UserData(CExObject::kUser2));
    const bool filled = clock->Mark(index) != z3dCAnimManager::kUnsetMark;
    const bool option = appl != nullptr && appl->OptionDown() != 0;
    int32_t action = kStoreDot;
    if (option) {
        if (filled) {
            action = kClearDot;
            ShowImage(self, 0, false);
            SetOverlay(self, 0, false);
            if (LitMemoryDot() == self)
                SetLitMemoryDot(nullptr);
        }
    } else {
        // At most one dot is lit, so the former one goes dark first. Pressing the dot that is
        // already lit skips this, as it is lit again below.
        if (CElement* lit = LitMemoryDot(); lit != nullptr && lit != self)
            ShowImage(lit, 0, true);
        action = filled ? kGoToDot : kStoreDot;
        ShowImage(self, 1, false);
        SetOverlay(self, 1, false);
        SetLitMemoryDot(self);
    }
    static_cast<void>(self->Invalidated(1));
    const C2iVector at = self->LocalToPelixDesktop(point);
    CUIMessage message(CUIMessage::kCommand, self, at, at, 0);
    message.m_data[0] = action;
    return self->Notification(message, self);
}

int32_t CTimePalette::UseMemoryDot(uint32_t index, int32_t action)
{
    z3dCAnimManager* clock = Clock_();
    // An index past the last dot is ignored without an error.
    if (clock == nullptr || index >= kMemoryDots)
        return kErrNone;
    switch (action) {
    case kStoreDot:
        clock->SetMark(index, clock->CurrentTime());
        clock->SetMarkIndex(int32_t(index));
        return kErrNone;
    case kClearDot:
        clock->SetMark(index, z3dCAnimManager::kUnsetMark);
        // Clearing a dot other than the current one leaves the current index alone; only clearing
        // the current dot sets it to -1.
        if (clock->MarkIndex() == int32_t(index))
            clock->SetMarkIndex(-1);
        return kErrNone;
    case kGoToDot: {
        const CAutoKeyOn hold(clock);
        // The mark is used as it stands, so this action is meant for filled dots only.
        // MemoryDotPress keeps to that by choosing it only when the mark differs from kUnsetMark.
        const double to = clock->Mark(index);
        clock->SetCurrentTime(&to, false);
        clock->SetMarkIndex(int32_t(index));
        FollowCurrentTime_(true);
        ShowCurrentTimeText_(true);
        if (const int32_t code = ShowCurrentTime(); code != kErrNone)
            return code;
        static_cast<void>(UpdateKeyIndicator());
        NotifyTimeChanged_();
        return kErrNone;
    }
    default:
        return kErrNone;
    }
}

// ---- The time options popup ----

int32_t CTimePalette::ShowTimeOptionsMenu(const C2iVector& point)
{
    z3dCAnimManager* clock = Clock_();
    if (clock == nullptr)
        return kErrNone;
    // Remembered so that both ways out after this point can put the button back as it was.
    const float former = Overlay(m_pTimeOptions);
    SetOverlay(m_pTimeOptions, 1, true);
    int32_t code = kErrNone;
    std::unique_ptr<CMenu> popup(LoadMenu_(kTimeOptionsMenu, code));
    // Each menu is loaded only if the one before it was, so testing the last pointer covers all
    // four, and code keeps the result of the load that failed. The unique pointers free whatever
    // was loaded.
    std::unique_ptr<CMenu> steps(popup ? LoadMenu_(kStepMenu, code) : nullptr);
    std::unique_ptr<CMenu> modes(steps ? LoadMenu_(kPlayModeMenu, code) : nullptr);
    std::unique_ptr<CMenu> display(modes ? LoadMenu_(kDisplayMenu, code) : nullptr);
    if (!display) {
        SetOverlay(m_pTimeOptions, former, true);
        return code;
    }
    // Menu items count from 1 and the clock's modes from 0, so mode 0 ticks item 1. The step unit
    // further down is stored as the item position itself and needs no shift.
    display->CheckItem(1, clock->DisplayMode() == 0, CMenu::EMarks::kNativeAndScrolling);
    display->CheckItem(2, clock->DisplayMode() == 1, CMenu::EMarks::kNativeAndScrolling);
    for (int32_t mode = 0; mode < 3; ++mode)
        modes->CheckItem(mode + 1, clock->PlayMode() == mode, CMenu::EMarks::kNativeAndScrolling);
    steps->CheckItem(clock->DefaultStepUnit(), true, CMenu::EMarks::kNativeAndScrolling);
    if (clock->AutoKey())
        popup->CheckItem(popup->ItemPosition(FourCharCode("akey")), true, CMenu::EMarks::kNativeAndScrolling);
    const struct {
        uint32_t holder;
        CMenu* submenu;
    } holders[] = {{FourCharCode("tick"), steps.get()}, {FourCharCode("pmod"), modes.get()},
        {FourCharCode("tdis"), display.get()}};
    for (const auto& h : holders)
        popup->ScrollingMenu().AttachSubmenu(popup->ItemPosition(h.holder), &h.submenu->ScrollingMenu());
    CMenu* const submenus[] = {steps.get(), modes.get(), display.get()};
    CMenu* chosen = nullptr;
    int32_t position = 0;
    // On a choice this fills in both the menu and the position within it. The same position occurs
    // in several menus, so the menu has to be compared first.
    if (TrackMenu_(*popup, submenus, 3, point, chosen, position)) {
        if (chosen == steps.get()) {
            clock->SetDefaultStepUnit(position);
            static_cast<void>(DrawTickMarks(true));
        } else if (chosen == modes.get() && position >= 1 && position <= 3) {
            clock->SetPlayMode(position - 1);
            // Only the third item, mode 2, may keep a backward direction. Choosing either of the
            // others turns the clock forward again.
            if (position != 3)
                clock->SetPlaysBackward(false);
        } else if (chosen == display.get() && (position == 1 || position == 2)) {
            clock->SetDisplayMode(position - 1);
            ShowCurrentTimeText_(true);
        } else if (chosen == popup.get()
            && popup->ItemCommand(uint32_t(position - 1)) == FourCharCode("akey")) {
            clock->SetAutoKey(!clock->AutoKey());
        }
    }
    SetOverlay(m_pTimeOptions, former, true);
    return kErrNone;
}

// ---- Keys at the current time ----

int32_t CTimePalette::AddKeysAtCurrentTime()
{
    CDocWindow* window = Window_();
    z3dCAnimManager* clock = Clock_();
    if (window == nullptr || clock == nullptr)
        return kUITaken;
    C3dDocument& document = window->Document();
    // 1.
    clock->ExtendDurationToCurrentTime();
    // The duration may just have grown, so the text and the layout that depend on it are renewed
    // before any key is added.
    ShowCurrentTimeText_(true);
    static_cast<void>(ArrangeElements(true));
    const double t = clock->CurrentScaledTime();
    bool changed = false;
    C3dObjectTable& selected = document.SelectedList();
    if (selected.Count() == 0) {
        // 2. The camera only while the view looks through it; the sky and the sun.
        if (ThroughMainCamera_())
            if (const int32_t code = MainCamera_()->AddKey(t, changed, -1); code != kErrNone)
                return code;
        if (C3dSky* sky = document.Sky())
            if (const int32_t code = sky->AddKeysInRange(t, changed, 0, 55); code != kErrNone)
                return code;
        if (C3dLight* sun = document.Sun())
            if (const int32_t code = sun->AddKeysInRange(t, changed, 15, 17); code != kErrNone)
                return code;
    } else {
        // 3. The parts each kind keys.
        for (uint32_t i = 0; i < selected.Count(); ++i) {
            C3dObject* object = selected[i];
            if (object == nullptr)
                continue;
            const C3dObject* parent = object->Parent();
            // An object following its parent path gets bit 0x2 in place of 0x4. Both conditions
            // are needed: a path as parent without the follow flag counts as an ordinary parent.
            const bool onPath = parent != nullptr && parent->ClassTag() == C3dObject::kClassPath
                && (object->Flags() & C3dObject::kFollowPath) != 0;
            const uint32_t kind = object->ClassTag();
            // The mask is built up by kind. Off a path and with the final 0x70, a plain object
            // ends at 0x7c, a torus at 0x1fc, a camera at 0x3ff4 and a cone light at 0x81fc.
            uint32_t parts = onPath ? 0x2 : 0x4;
            if (object->IsCamera()) {
                parts |= 0x3f80;
            } else {
                parts |= 0x8;
                if (object->FamilyTag() == C3dBase::kFamLight) {
                    parts |= 0x180;
                    if (kind == FourCharCode("cone") || kind == FourCharCode("cyln"))
                        parts |= 0x8000;
                    else if (kind == FourCharCode("cube") || kind == FourCharCode("pyrm"))
                        parts |= 0x18000;
                } else if (kind == kClassTorus) {
                    parts |= 0x180;
                } else if (kind == C3dObject::kClassPath) {
                    parts |= 0x80;
                }
            }
            // Marks the parts as changed although nothing was edited, so that KeyChanges has
            // something to record. It must therefore come before that call.
            object->SetPendingChanges(parts | 0x70);
            if (const int32_t code = object->KeyChanges(t, changed, {.updateHandles = true, .force = true});
                code != kErrNone)
                return code;
        }
    }
    // 4.
    window->SetChanged(CDocWindow::kRedoScene);
    static_cast<void>(UpdateKeyIndicator());
    return kUITaken;
}
