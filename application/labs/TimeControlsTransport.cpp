// The strip's buttons and keys: the clicks by name, playback without a movie, stop, the jumps to the
// start and the end, the step and key repeats, the memory dots, the keyboard, and the press and
// pointer procedures that give the buttons their looks.
#include "application/labs/TimeControls.h"

#include "application/animation/engine/AutoKeyOn.h"
#include "application/animation/engine/z3dCAnimManager.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/NameIs.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"

#include <algorithm>
#include <cstdio>

namespace {

// A held step button steps again once more than this many ticks have passed.
constexpr uint32_t kRepeatTicks = 10;
// A pressed button shows its pressed look at least this long.
constexpr uint32_t kPressTicks = 2;
// Opacity of the hover glow, the look a button keeps after a click.
constexpr float kGlow = 0.5f;
// HoverImageProc takes only pixels at least this opaque when user datum 0 is 1.
constexpr uint8_t kOpaqueEnough = 200;
constexpr uint32_t kComma = ',';
constexpr uint32_t kPeriod = '.';
constexpr uint32_t kLess = '<';
constexpr uint32_t kGreater = '>';

bool ShiftHeld()
{
    CAppl* appl = CAppl::Appl();
    return appl != nullptr && appl->ShiftDown() != 0;
}

// In HandleClick kErrNone is the answer to an unknown name, so a click that was dealt with has to
// return kUITaken instead.
int32_t TakenUnlessError(int32_t code)
{
    return code != kErrNone ? code : kUITaken;
}

void Delay(uint32_t ticks)
{
    CTimer timer;
    timer.DelayTicks(ticks);
}

// 0 <= x < width and 0 <= y < height.
bool Inside(const CElement* element, const C2iVector& point)
{
    const CiRect r = element->LocalLocation();
    return point.x >= 0 && point.x < r.Width() && point.y >= 0 && point.y < r.Height();
}

// Both edges excluded, as a press is tracked.
bool StrictlyInside(const CElement* element, const C2iVector& point)
{
    const CiRect r = element->LocalLocation();
    return point.x > 0 && point.x < r.Width() && point.y > 0 && point.y < r.Height();
}

// The common road of the pointer procedures: inside, the element becomes g_pStripHover with its
// hover look (the previous one redrawn plain); leaving it, the look is taken back.
template<typename Enter, typename Leave> int32_t Hover(CElement* self, bool inside, Enter enter, Leave leave)
{
    if (inside) {
        if (g_pStripHover == self)
            return kUITaken;
        if (g_pStripHover != nullptr)
            static_cast<void>(g_pStripHover->Invalidated(1));
        enter();
        g_pStripHover = self;
        return kUITaken;
    }
    // Only the element recorded in g_pStripHover takes its look back; for the others a pointer
    // outside means that nothing has to be done.
    if (g_pStripHover == self) {
        leave();
        g_pStripHover = nullptr;
    }
    return kErrNone;
}

// A lit look is kept while user datum 3 is set: the element then only tracks the pointer.
bool KeepsLook(const CElement* self)
{
    return self->UserData(CExObject::kUser3) != 0;
}

} // namespace

C2iVector CTimeControls::PointerIn_(const CElement* element)
{
    CAppl* appl = CAppl::Appl();
    return element != nullptr && appl != nullptr ? element->PelixDesktopToLocal(appl->PointerLoc())
                                                 : C2iVector();
}

// ---- Clicks ----

int32_t CTimeControls::HandleClick(const CUIMessage& message)
{
    struct SPress {
        const char* name;
        int32_t (*press)(CTimeControls& controls, const CUIMessage& message);
    };
    // A new button needs only a row here. The row's result goes back unchanged, so methods that
    // answer kErrNone on success are wrapped in TakenUnlessError where the click should count as
    // taken. The rows for adding and deleting keys pass their codes on as they are.
    static constexpr SPress kPresses[] = {
        {"reset guide working",
            [](CTimeControls& c, const CUIMessage&) {
                if (z3dCAnimManager* clock = c.Clock_()) {
                    clock->SetRangeStartTime(0);
                    clock->SetRangeEndTime(clock->Duration());
                }
                static_cast<void>(c.UpdateRange());
                return kUITaken;
            }},
        {"guideline",
            [](CTimeControls& c, const CUIMessage& m) {
                return TakenUnlessError(c.EditWorkingRange(m.m_point1));
            }},
        {"add key", [](CTimeControls& c, const CUIMessage& m) { return c.AddKeyClick(m.m_point1); }},
        {"del key", [](CTimeControls& c, const CUIMessage& m) { return c.DeleteKeyClick(m.m_point1); }},
        {"play", [](CTimeControls& c, const CUIMessage&) { return c.PlayClick_(); }},
        {"start", [](CTimeControls& c, const CUIMessage&) { return c.GoToStart(0); }},
        {"end", [](CTimeControls& c, const CUIMessage&) { return c.GoToEnd(0); }},
        {"prev",
            [](CTimeControls& c, const CUIMessage&) {
                return ShiftHeld() ? c.StepBackRepeat() : c.PreviousKeyRepeat();
            }},
        {"next",
            [](CTimeControls& c, const CUIMessage&) {
                return ShiftHeld() ? c.StepForwardRepeat() : c.NextKeyRepeat();
            }},
        {"stop", [](CTimeControls& c, const CUIMessage&) { return TakenUnlessError(c.Stop(1)); }},
        {"time options",
            [](CTimeControls& c, const CUIMessage& m) {
                return TakenUnlessError(c.ShowTimeOptions(m.m_point1));
            }},
        {"auto key", [](CTimeControls& c, const CUIMessage&) { return c.SetAutoKey(1, 0); }},
    };
    const char* name = message.m_name;
    if (const SPress* row = FindNamed(kPresses, name))
        return row->press(*this, message);
    // Dots are named from 1 and indexed from 0: "memory dot 3" acts on mark 2. The action is the
    // one MemoryDotProc put into the message.
    for (uint32_t n = 1; n <= kMemoryDots; ++n) {
        char dot[32];
        std::snprintf(dot, sizeof dot, "memory dot %u", n);
        if (NameIs(name, dot))
            return TakenUnlessError(MemoryDotAction(int32_t(n - 1), int32_t(message.Data())));
    }
    return kErrNone;
}

// A refusal by the lab ends the click before any image has changed. The scrubber goes back to
// image 0 before the result is judged, so a failed play does not leave it in its playing look. The
// restart query goes out only after a result of kErrNone.
int32_t CTimeControls::PlayClick_()
{
    // 1. The lab may refuse.
    if (m_pfnQuery != nullptr)
        if (const int32_t code = m_pfnQuery(kQueryStopPreview); code != kErrNone)
            return code;
    // 2 to 5.
    ShowImage_(m_pScrubber, 1, true);
    const int32_t result = m_bNanoPreview != 0 ? PlayWithMovie() : Play();
    ShowImage_(m_pScrubber, 0, true);
    if (result != kErrNone)
        return result;
    return Query_(kQueryRestartPreview);
}

// ---- Playback, stop and the jumps ----

int32_t CTimeControls::Play()
{
    int32_t hover = kErrNone;
    return Playback_(&CTimeControls::PlayFrames_, hover);
}

// The common frame of both kinds of play: run is called with the clock placed, the play button lit
// and input emptied. Its result is returned, while hover separately tells whether the pointer lay
// over the play button at the end.
int32_t CTimeControls::Playback_(int32_t (CTimeControls::*run)(), int32_t& hover)
{
    z3dCAnimManager* clock = Clock_();
    CAppl* appl = CAppl::Appl();
    hover = kErrNone;
    if (clock == nullptr || appl == nullptr)
        return kErrNone;
    // 1.
    DeselectMemoryDot();
    // The press that started the play has to be over and out of the queue, or the run method would
    // take it for an interruption at the first frame.
    while (appl->ButtonStillDown() != 0) { }
    appl->FlushQueue();
    // 2. From the range start when the last play ended at the range end, or the time lies outside.
    const bool moved = clock->StepFrame();
    // The step above both tests and moves, so when it succeeds play begins one frame further on.
    // With a range of 10 to 50, stop mode and the clock resting at 50, it fails, and play begins
    // again at 10.
    if ((!moved && clock->PlayMode() == z3dCAnimManager::kPlayStop)
        || clock->CurrentFrame() < clock->RangeStartFrame()
        || clock->CurrentFrame() > clock->RangeEndFrame()) {
        const double start = clock->RangeStartTime();
        clock->SetCurrentTime(&start, false);
    }
    // 3.
    SetOpacity_(m_pStop, 0, true);
    SetOpacity_(m_pPlay, 1, false);
    ShowImage_(m_pPlay, 1, true);
    const CAutoKeyOn hold(clock);
    // 4.
    const int32_t result = (this->*run)();
    // 5.
    ShowImage_(m_pPlay, 0, false);
    // Forgetting the hovered element makes HoverGlowProc draw its look afresh; with g_pStripHover
    // still on the play button it would return without drawing.
    g_pStripHover = nullptr;
    if (m_pPlay != nullptr)
        hover = HoverGlowProc(m_pPlay, PointerIn_(m_pPlay));
    if (hover != kUITaken)
        SetOpacity_(m_pPlay, 0, true);
    // 6. A click that stopped playback over "stop" is given to it.
    if (m_pStop != nullptr && appl->ButtonDownsInQueue()) {
        // Location() is compared in the parent's coordinates, so the pointer is converted to those
        // and not to the button's own.
        const C2iVector at = m_pStop->Parent() != nullptr
            ? m_pStop->Parent()->PelixDesktopToLocal(appl->PointerLoc())
            : appl->PointerLoc();
        if (m_pStop->Location().Contains(at)) {
            CPlatformData empty;
            CElement* hit = nullptr;
            static_cast<void>(m_pStop->Button(hit, m_pStop->LocalLocation().Center(), empty));
        }
    }
    // 7.
    appl->FlushQueue();
    return result;
}

int32_t CTimeControls::PlayFrames_()
{
    z3dCAnimManager* clock = Clock_();
    CAppl* appl = CAppl::Appl();
    // A frame at most every frame period, until the range ends or input arrives.
    const uint32_t period = 1000u / uint32_t(FrameRate_());
    for (;;) {
        // The timer starts before the drawing, so the lab's rendering counts towards the period.
        // At 24 frames a second the period is 1000 / 24 = 41 ms: a frame that took 15 ms waits 26
        // more, one that took 50 does not wait.
        CTimer frame;
        frame.RememberMilliSeconds();
        ShowTime_();
        if (const int32_t code = ShowLabTime(clock->CurrentScaledTime(), 1); code != kErrNone)
            return code;
        UpdateKeyLight_();
        if (m_pStop != nullptr)
            static_cast<void>(HoverSwapProc(m_pStop, PointerIn_(m_pStop)));
        bool go = appl->IsFrontProcess() && !appl->InterruptionInQueue();
        for (uint32_t passed = frame.DeltaMilliSeconds(); go && passed < period;
             passed = frame.DeltaMilliSeconds()) {
            CAppl::PauseForInput(period - passed);
            go = appl->IsFrontProcess() && !appl->InterruptionInQueue();
        }
        // Input, losing the front and the end of the range are all a normal end and give kErrNone;
        // an error from the lab was already returned above.
        if (!go || !clock->StepFrame())
            return kErrNone;
    }
}

// Rewinds to time 0, not to the start of the working range, and turns the direction forward. With
// tellLab 0 the strip shows the new time but the lab is not asked to follow.
int32_t CTimeControls::Stop(uint8_t tellLab)
{
    z3dCAnimManager* clock = Clock_();
    if (clock == nullptr)
        return kErrNone;
    ShowImage_(m_pStop, 1, false);
    SetOpacity_(m_pStop, 1, true);
    const double zero = 0;
    clock->SetCurrentScaledTime(&zero, false);
    clock->SetPlaysBackward(false);
    ShowTime_();
    if (tellLab != 0)
        if (const int32_t code = ShowLabTime(clock->CurrentScaledTime(), 0); code != kErrNone)
            return code;
    // The delay keeps the pressed look visible; the lines after it take that look away again.
    Delay(kPressTicks);
    ShowImage_(m_pStop, 0, false);
    SetOpacity_(m_pStop, 0, true);
    return kErrNone;
}

// The callers have to test the clock, as it is used here without a check. The hold lasts until the
// return and so covers the lab's drawing and the query as well as the change of time. The memory
// dot is deselected only once the lab has accepted both.
int32_t CTimeControls::JumpTo_(double target)
{
    z3dCAnimManager* clock = Clock_();
    const CAutoKeyOn hold(clock);
    clock->SetCurrentTime(&target, false);
    ShowTime_();
    if (const int32_t code = ShowLabTime(clock->CurrentScaledTime(), 1); code != kErrNone)
        return code;
    if (const int32_t code = Query_(kQueryJumped); code != kErrNone)
        return code;
    DeselectMemoryDot();
    UpdateKeyLight_();
    return kUITaken;
}

// With range 0, as from the start button, the target is time 0; with range 1, as from the key
// command, it is the start of the working range. Without a clock the click still counts as taken.
int32_t CTimeControls::GoToStart(uint8_t range)
{
    const z3dCAnimManager* clock = Clock_();
    return clock == nullptr ? kUITaken : JumpTo_(range != 0 ? clock->RangeStartTime() : 0);
}

int32_t CTimeControls::GoToEnd(uint8_t range)
{
    const z3dCAnimManager* clock = Clock_();
    return clock == nullptr ? kUITaken : JumpTo_(range != 0 ? clock->RangeEndTime() : clock->Duration());
}

// ---- Step repeats ----

int32_t CTimeControls::StepRepeat_(
    CImElement* button, int32_t (CTimeControls::*step)(), bool lightFromIndicator)
{
    // The step methods passed in use the clock without testing it and rely on the test below. The
    // lab's preview is stopped before the first step and restarted after the last one, not around
    // each step.
    z3dCAnimManager* clock = Clock_();
    CAppl* appl = CAppl::Appl();
    if (clock == nullptr || appl == nullptr)
        return kUITaken;
    // 1.
    SetOpacity_(button, 1, true);
    DeselectMemoryDot();
    ShowImage_(m_pScrubber, 1, true);
    static_cast<void>(Query_(kQueryStopPreview));
    {
        const CAutoKeyOn hold(clock);
        // 2, 3. The first step at once, then one whenever more than the repeat time has passed.
        if (const int32_t code = (this->*step)(); code != kErrNone)
            return code;
        CTimer timer;
        timer.RememberTicks();
        while (appl->ButtonStillDown() != 0) {
            if (timer.DeltaTicks() <= kRepeatTicks)
                continue;
            // Restarted before the step, so the time the step itself takes counts towards the next
            // repeat. With a restart at tick 100 the next step can come at tick 111.
            timer.RememberTicks();
            if (const int32_t code = (this->*step)(); code != kErrNone)
                return code;
        }
    }
    // 4.
    SetOpacity_(button, kGlow, true);
    ShowImage_(m_pScrubber, 0, true);
    if (lightFromIndicator)
        static_cast<void>(UpdateIndicator(0));
    else
        UpdateKeyLight_();
    static_cast<void>(Query_(kQueryRestartPreview));
    return kUITaken;
}

// The limits are frame 0 and the last frame of the duration, not the working range. At a limit the
// clock stays where it is, but the displays and the lab are refreshed all the same.
int32_t CTimeControls::StepFrame_(bool forward)
{
    z3dCAnimManager* clock = Clock_();
    if (forward ? clock->CurrentFrame() < clock->DurationFrame() : clock->CurrentFrame() > 0)
        clock->SetCurrentFrame(int32_t(clock->CurrentFrame()) + (forward ? 1 : -1));
    ShowTime_();
    const int32_t code = ShowLabTime(clock->CurrentScaledTime(), 0);
    UpdateKeyLight_();
    return code;
}

// The strip does not look for the key itself: that is left to the lab through the query. The clock
// is read only afterwards, so that the lab is shown the time the query left there.
int32_t CTimeControls::GoToKey_(int32_t query)
{
    static_cast<void>(Query_(query));
    const int32_t code = ShowLabTime(Clock_()->CurrentScaledTime(), 0);
    ShowTime_();
    UpdateKeyLight_();
    return code;
}

int32_t CTimeControls::StepBack_()
{
    return StepFrame_(false);
}

int32_t CTimeControls::StepForward_()
{
    return StepFrame_(true);
}

int32_t CTimeControls::PreviousKey_()
{
    return GoToKey_(kQueryPreviousKey);
}

int32_t CTimeControls::NextKey_()
{
    return GoToKey_(kQueryNextKey);
}

int32_t CTimeControls::StepBackRepeat()
{
    return StepRepeat_(m_pPrev, &CTimeControls::StepBack_, true);
}

int32_t CTimeControls::StepForwardRepeat()
{
    // The one repeat of the four that passes false, so it ends with UpdateKeyLight_ instead of
    // UpdateIndicator.
    return StepRepeat_(m_pNext, &CTimeControls::StepForward_, false);
}

int32_t CTimeControls::PreviousKeyRepeat()
{
    return StepRepeat_(m_pPrev, &CTimeControls::PreviousKey_, true);
}

int32_t CTimeControls::NextKeyRepeat()
{
    return StepRepeat_(m_pNext, &CTimeControls::NextKey_, true);
}

// ---- Keys ----

int32_t CTimeControls::UnitFrames_() const
{
    const z3dCAnimManager* clock = Clock_();
    if (clock == nullptr)
        return 0;
    return z3dCAnimManager::StepUnitFrames(clock->DefaultStepUnit(), FrameRate_());
}

// The direction is a factor: with a unit of 12 frames and the clock at frame 30, -1 leads to frame
// 18. Product and sum are formed in 64 bits and narrowed only at the end.
int32_t CTimeControls::StepByUnit_(int32_t direction)
{
    z3dCAnimManager* clock = Clock_();
    if (clock == nullptr)
        return kUITaken;
    const CAutoKeyOn hold(clock);
    // A frame before 0 is ignored by the clock.
    clock->SetCurrentFrame(int32_t(int64_t(clock->CurrentFrame()) + int64_t(direction) * UnitFrames_()));
    return TakenUnlessError(UpdateTimeDisplay(0, 1));
}

// The commands in m_keyCommands are tested before the fixed characters, so a command assigned to
// the comma wins over the step by a unit. The keys for the previous and next key share the
// buttons' repeat methods, which make a single step when the mouse button is up. An unused
// character returns kErrNone.
int32_t CTimeControls::HandleKey(CPlatformData* event)
{
    // Character events only; a key with Control or Option is some other command's.
    if (event == nullptr || !event->IsCharMsg())
        return kErrNone;
    if (event->ControlWasDown() || event->OptionWasDown())
        return kErrNone;
    const int32_t c = int32_t(event->Message0());
    if (m_keyCommands.IsCommandKey(0, c))
        return PlayClick_();
    if (m_keyCommands.IsCommandKey(1, c))
        return GoToStart(1);
    if (m_keyCommands.IsCommandKey(2, c))
        return GoToEnd(1);
    switch (uint32_t(c)) {
    case kComma:
        return StepByUnit_(-1);
    case kPeriod:
        return StepByUnit_(1);
    case kLess:
        return PreviousKeyRepeat();
    case kGreater:
        return NextKeyRepeat();
    default:
        return kErrNone;
    }
}

// ---- Automatic keys and memory dots ----

int32_t CTimeControls::SetAutoKey(uint8_t toggle, uint8_t value)
{
    z3dCAnimManager* clock = Clock_();
    if (clock == nullptr)
        return kUITaken;
    // A toggle other than 0 reverses the present state and ignores value; otherwise value is the
    // new state. User datum 3 of the button is set to match below, which through KeepsLook stops
    // the glow, swap and stop procedures from replacing the lit look.
    const bool on = toggle != 0 ? !clock->AutoKey() : value != 0;
    clock->SetAutoKey(on);
    ShowImage_(m_pAutoKey, on ? 1 : 0, false);
    SetOpacity_(m_pAutoKey, on ? 1.0f : 0.0f, true);
    if (m_pAutoKey != nullptr)
        m_pAutoKey->SetUserData(CExObject::kUser3, on ? 1 : 0);
    return kUITaken;
}

// Changes the clock and the displays but not the look of the dots, which MemoryDotProc has already
// set before its message arrives. Storing and recalling both make the dot the clock's current
// mark.
int32_t CTimeControls::MemoryDotAction(int32_t index, int32_t action)
{
    z3dCAnimManager* clock = Clock_();
    if (index < 0 || uint32_t(index) >= kMemoryDots)
        return kErrParam;
    if (clock == nullptr)
        return kErrNone;
    switch (action) {
    case kStoreDot:
        clock->SetMark(uint32_t(index), clock->CurrentTime());
        clock->SetMarkIndex(index);
        return kErrNone;
    case kClearDot:
        // MemoryDotProc compares a mark with this same value to tell an empty dot from a filled
        // one.
        clock->SetMark(uint32_t(index), z3dCAnimManager::kUnsetMark);
        if (clock->MarkIndex() == index)
            clock->SetMarkIndex(-1);
        return kErrNone;
    case kRecallDot: {
        const CAutoKeyOn hold(clock);
        const double to = clock->Mark(uint32_t(index));
        clock->SetCurrentTime(&to, false);
        clock->SetMarkIndex(index);
        ShowTime_();
        if (const int32_t code = ShowLabTime(clock->CurrentScaledTime(), 0); code != kErrNone)
            return code;
        UpdateKeyLight_();
        return kErrNone;
    }
    default:
        return kErrParam;
    }
}

// Only the selected look goes; the stored time and the clock's mark index stay as they are.
void CTimeControls::DeselectMemoryDot()
{
    if (g_pStripMemoryDot == nullptr)
        return;
    ShowImage_(g_pStripMemoryDot, 0, true);
    SetListIndex_(g_pStripMemoryDot, 0);
    g_pStripMemoryDot = nullptr;
}

// Opens what EndScrub closes: until then the lab's preview stays stopped and the scrubber shows
// image 1.
int32_t CTimeControls::BeginScrub()
{
    DeselectMemoryDot();
    ShowImage_(m_pScrubber, 1, true);
    return Query_(kQueryStopPreview);
}

int32_t CTimeControls::EndScrub()
{
    ShowImage_(m_pScrubber, 0, true);
    UpdateKeyLight_();
    return Query_(kQueryRestartPreview);
}

// ---- Press procedures ----

int32_t CTimeControls::MemoryDotProc(
    CElement* self, CElement*& hit, const C2iVector& point, CPlatformData& data)
{
    hit = self;
    const z3dCAnimManager* clock = Clock_();
    CAppl* appl = CAppl::Appl();
    if (clock == nullptr)
        return kErrNone;
    // 1, 2.
    const bool clear = data.OptionWasDown() || (appl != nullptr && appl->OptionDown() != 0);
    // User datum 2 is the dot's index counted from 0 and has to agree with the number in its name:
    // the state is read by the datum, but HandleClick picks the mark by the name.
    const uint32_t index = uint32_t(self->UserData(CExObject::kUser2));
    const bool stored = clock->Mark(index) != z3dCAnimManager::kUnsetMark;
    int32_t action = kStoreDot;
    if (clear) {
        // 3. An Option-click clears a stored time; on an empty dot it does nothing.
        if (!stored)
            return kErrNone;
        ShowImage_(self, 0, false);
        SetListIndex_(self, 0);
        SetOpacity_(self, 0, true);
        action = kClearDot;
    } else {
        // 4.
        if (g_pStripMemoryDot != nullptr && g_pStripMemoryDot != self) {
            ShowImage_(g_pStripMemoryDot, 0, true);
            SetListIndex_(g_pStripMemoryDot, 0);
            g_pStripMemoryDot = nullptr;
        }
        // A plain click recalls the time of a filled dot and stores the current time in an empty
        // one, so overwriting a stored time takes an Option-click first.
        action = stored ? kRecallDot : kStoreDot;
        ShowImage_(self, 1, false);
        SetListIndex_(self, 1);
        SetOpacity_(self, 1, true);
        g_pStripMemoryDot = self;
    }
    // 5.
    static_cast<void>(self->Invalidated(1));
    // The look has been changed by now; the clock has not. The message carries the action to
    // HandleClick, which passes it to MemoryDotAction.
    CUIMessage message(CUIMessage::kCommand, self, self->LocalToPelixDesktop(point), point, 0);
    message.m_data[0] = action;
    return self->Notification(message, self);
}

// The command is sent only if the pointer lies inside when the press ends, so dragging off the
// button cancels it and dragging back restores it. A point on the left or top edge counts as
// outside.
int32_t CTimeControls::TransportButtonProc(
    CElement* self, CElement*& hit, const C2iVector& point, CPlatformData&)
{
    hit = self;
    CAppl* appl = CAppl::Appl();
    // 1.
    SetOpacity_(self, 1, true);
    Delay(kPressTicks);
    // 2. Lit only while the pointer is inside.
    C2iVector at = appl != nullptr ? appl->PointerLoc() : self->LocalToPelixDesktop(point);
    bool inside = true;
    // The call moves at along with the pointer, and its last value decides after the loop. The
    // button is redrawn only when the pointer crosses its edge.
    while (appl != nullptr && appl->TrackMouseDown(at) != 0) {
        const bool now = StrictlyInside(self, self->PelixDesktopToLocal(at));
        if (now != inside)
            SetOpacity_(self, now ? 1.0f : 0.0f, true);
        inside = now;
    }
    // 3.
    SetOpacity_(self, kGlow, false);
    if (!StrictlyInside(self, self->PelixDesktopToLocal(at))) {
        SetOpacity_(self, 0, true);
        return kErrNone;
    }
    // Recorded before the command runs, so that a hover procedure called meanwhile finds the
    // element already hovered and does not draw its look again.
    g_pStripHover = self;
    return self->Notification(
        CUIMessage(CUIMessage::kCommand, self, self->LocalToPelixDesktop(point), point, 0), self);
}

// ---- Pointer procedures ----

int32_t CTimeControls::HoverTrackProc(CElement* self, const C2iVector& point)
{
    // Entering draws nothing and only moves the hover to this element. Leaving redraws it as its
    // stored image and opacity say, so a lit look survives.
    return Hover(
        self, Inside(self, point), [] {}, [self] { static_cast<void>(self->Invalidated(1)); });
}

int32_t CTimeControls::HoverGlowProc(CElement* self, const C2iVector& point)
{
    if (KeepsLook(self))
        return HoverTrackProc(self, point);
    return Hover(
        self, Inside(self, point),
        [self] {
            // Drawn once: the glow lasts until the element is drawn again.
            SetOpacity_(self, kGlow, true);
            SetOpacity_(self, 0, false);
        },
        [self] { static_cast<void>(self->Invalidated(1)); });
}

// Here the look is stored in the element: image 0 at full opacity inside, image 1 at opacity 0
// outside. It therefore outlasts a redraw, and leaving has to set the other state. The playing and
// recording loops call this for the stop button on each frame.
int32_t CTimeControls::HoverSwapProc(CElement* self, const C2iVector& point)
{
    if (KeepsLook(self))
        return HoverTrackProc(self, point);
    return Hover(
        self, Inside(self, point),
        [self] {
            ShowImage_(self, 0, false);
            SetOpacity_(self, 1, true);
        },
        [self] {
            ShowImage_(self, 1, false);
            SetOpacity_(self, 0, true);
        });
}

// Draws image 0 fully lit once, then stores image 1 at opacity 0 without drawing. The next redraw,
// whatever its cause, thus ends the look, and leaving needs no more than that.
int32_t CTimeControls::HoverStopProc(CElement* self, const C2iVector& point)
{
    if (KeepsLook(self))
        return HoverTrackProc(self, point);
    return Hover(
        self, Inside(self, point),
        [self] {
            ShowImage_(self, 0, false);
            SetOpacity_(self, 1, true);
            ShowImage_(self, 1, false);
            SetOpacity_(self, 0, false);
        },
        [self] { static_cast<void>(self->Invalidated(1)); });
}

// With user datum 0 at 1 the hover follows the shape of the picture: a pixel of opacity 199 counts
// as outside, one of 200 as inside. Image 2 is drawn once and image 0 is then set without drawing,
// so a plain redraw ends the look.
int32_t CTimeControls::HoverImageProc(CElement* self, const C2iVector& point)
{
    bool inside = Inside(self, point);
    if (inside && self->UserData(CExObject::kUser0) == 1)
        if (CImElement* image = AsImage_(self))
            inside = image->TestOpacity(point, kOpaqueEnough);
    return Hover(
        self, inside,
        [self] {
            ShowImage_(self, 2, true);
            ShowImage_(self, 0, false);
        },
        [self] { static_cast<void>(self->Invalidated(1)); });
}
