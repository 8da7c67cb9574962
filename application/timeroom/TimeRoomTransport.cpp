// The time room's transport: the current time to the range start or the end, frame steps and key
// jumps repeated while held, play and stop, and the drags of the ruler's three arrows. Each holds
// the clock's auto-key switch at 1 while it sets the time.
#include "application/animation/engine/AutoKeyOn.h"
#include "application/animation/engine/z3dCAnimManager.h"
#include "application/scene/elements/3dAnimBase.h"
#include "application/shell/DocWindow.h"
#include "application/timeroom/PointerDrag.h"
#include "application/timeroom/RepeatPace.h"
#include "application/timeroom/TimeRoom.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/HeldKeys.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kCommaKey = 188;
constexpr uint32_t kPeriodKey = 190;
// Times closer than this are the same to a key jump.
constexpr double kJumpTolerance = 0.0001;
constexpr int32_t kArrowPriority = 0x40000000 + 499;
constexpr int32_t kCurrentArrowPriority = 0x40000000 + 999;
// A dragged arrow gains this much. A range arrow goes from 499 to 1499 over the common base, which
// is above the 999 of the current-time arrow at rest.
constexpr int32_t kLitPriority = 1000;

// A working range the user set stays as set: one that is not the whole animation is marked, so that
// a later change of the duration keeps it instead of fitting it to the whole animation again. The
// range is kept in the scene: one moved from wasStart to wasEnd is a change of the document.
void SettleRange(z3dCAnimManager& clock, CDocWindow* window, double wasStart, double wasEnd)
{
    // For a duration of 10, a range of 0 to 10 counts as not set and one of 2 to 10 as set.
    clock.SetRangeSet(!(std::fabs(clock.RangeStartTime()) < z3dCAnimManager::kZero
        && std::fabs(clock.RangeEndTime() - clock.Duration()) < z3dCAnimManager::kZero));
    // Compares the end result with the range before the change, so a drag that finishes exactly
    // where it began does not mark the document.
    if (window != nullptr && (clock.RangeStartTime() != wasStart || clock.RangeEndTime() != wasEnd))
        window->MarkDocumentChanged();
}

bool KeyHeld(uint32_t key)
{
    CAppl* appl = CAppl::Appl();
    return appl != nullptr && appl->IsKeyDown(key) != 0;
}

bool ButtonHeld()
{
    CAppl* appl = CAppl::Appl();
    return appl != nullptr && appl->ButtonStillDown() != 0;
}

void FlushEvents()
{
    if (CAppl* appl = CAppl::Appl())
        appl->FlushQueue();
}

} // namespace

int32_t CTimeRoom::Settle_(CTLInfoList* list)
{
    bool changed = false;
    if (const int32_t r = RefreshTextureLinks(list, changed); r != kErrNone)
        return r;
    return changed ? RefreshRows({.redraw = true, .recount = true}) : kErrNone;
}

int32_t CTimeRoom::GoTo_(double seconds)
{
    // hold lives until the function returns, so the updates below run under it too. m_pAnim must
    // not be null here; both callers test it first.
    const CAutoKeyOn hold(m_pAnim);
    m_pAnim->SetCurrentTime(&seconds, false);
    UpdateAfterTimeChange({.update = true, .which = 1});
    const int32_t r = Settle_(&m_tlInfo);
    return r != kErrNone ? r : kUITaken;
}

int32_t CTimeRoom::GoToRangeStart()
{
    return m_pAnim != nullptr ? GoTo_(m_pAnim->RangeStartTime()) : kUITaken;
}

int32_t CTimeRoom::GoToEnd()
{
    return m_pAnim != nullptr ? GoTo_(m_pAnim->Duration()) : kUITaken;
}

// Steps a frame at a time, at the pace of CRepeatPace, while the control is held. The steps update
// without the update flag; one update with it follows the release unless live preview is on.
int32_t CTimeRoom::RepeatStep_(int32_t direction)
{
    if (m_pAnim == nullptr)
        return kUITaken;
    const CAutoKeyOn hold(m_pAnim);
    CRepeatPace pace;
    do {
        // In a do loop, continue goes to the condition, so a pass that is not yet due still
        // notices the release.
        if (!pace.Due())
            continue;
        const uint32_t frame = m_pAnim->CurrentFrame();
        // Forward may reach DurationFrame itself: with 100, frame 99 goes to 100 and 100 stays.
        // The frame is unsigned, so the step back tests for 0 before it subtracts.
        if (direction > 0 && frame + 1 <= m_pAnim->DurationFrame())
            m_pAnim->SetCurrentFrame(int32_t(frame + 1));
        else if (direction < 0 && frame > 0)
            m_pAnim->SetCurrentFrame(int32_t(frame - 1));
        UpdateAfterTimeChange({.which = 1});
        if (const int32_t r = Settle_(nullptr); r != kErrNone)
            return r;
        // A press on the step-back button steps once; its key repeats.
    } while (direction > 0 ? ButtonHeld() || KeyHeld(kPeriodKey) : KeyHeld(kCommaKey));
    FlushEvents();
    if (m_bLivePreview == 0)
        UpdateAfterTimeChange({.update = true, .which = 1});
    const int32_t r = Settle_(direction > 0 ? &m_tlInfo : nullptr);
    return r != kErrNone ? r : kUITaken;
}

int32_t CTimeRoom::StepForward()
{
    return RepeatStep_(1);
}

int32_t CTimeRoom::StepBack()
{
    return RepeatStep_(-1);
}

// time is shared by the whole walk: each object gets the value that the earlier ones left in it.
// Children are visited whether or not their group is open in the list.
void CTimeRoom::PreviousKeyIn(const CTLInfo& entry, double& time, bool deep) const
{
    entry.m_pObject->PreviousKeyTime(time, m_pAnim->CurrentScaledTime(), deep);
    if (entry.m_pChildren != nullptr)
        for (uint32_t i = 0; i < entry.m_pChildren->Count(); ++i)
            PreviousKeyIn((*entry.m_pChildren)[i], time, deep);
}

void CTimeRoom::NextKeyIn(const CTLInfo& entry, double& time, bool deep) const
{
    entry.m_pObject->NextKeyTime(time, m_pAnim->CurrentScaledTime(), deep);
    if (entry.m_pChildren != nullptr)
        for (uint32_t i = 0; i < entry.m_pChildren->Count(); ++i)
            NextKeyIn((*entry.m_pChildren)[i], time, deep);
}

// Asks the whole entry tree for the key time to go to, sets it, and repeats while the button, or
// Option with the matching key, is held. m_pAnim must not be null; both callers check it.
int32_t CTimeRoom::RepeatJump_(int32_t direction)
{
    const CAutoKeyOn hold(m_pAnim);
    const uint32_t key = direction > 0 ? kPeriodKey : kCommaKey;
    CRepeatPace pace;
    do {
        if (!pace.Due())
            continue;
        const double duration = m_pAnim->ScaledDuration();
        // The starting value is what remains if no object changes t. Forward that is the end of
        // the animation; backward it is -10, which the clamp below turns into 0.
        double t = direction > 0 ? duration : -10.0;
        for (uint32_t i = 0; i < m_tlInfo.Count(); ++i) {
            if (direction > 0)
                NextKeyIn(m_tlInfo[i], t, true);
            else
                PreviousKeyIn(m_tlInfo[i], t, true);
        }
        // The time is already there, so nothing is set or redrawn and the loop just goes on to
        // test for the release.
        if (std::fabs(t - m_pAnim->CurrentScaledTime()) < kJumpTolerance)
            continue;
        t = std::clamp(t, 0.0, duration);
        m_pAnim->SetCurrentScaledTime(&t, false);
        UpdateAfterTimeChange({.update = true, .which = 1});
        if (const int32_t r = Settle_(nullptr); r != kErrNone)
            return r;
        if (m_pCurveArea != nullptr)
            static_cast<void>(m_pCurveArea->Invalidated(0));
    } while (ButtonHeld() || (CHeldKeys::Option() && KeyHeld(key)));
    return Settle_(&m_tlInfo);
}

int32_t CTimeRoom::JumpToPreviousKey()
{
    if (m_pAnim == nullptr || std::fabs(m_pAnim->ScaledDuration()) < kJumpTolerance
        || std::fabs(m_pAnim->CurrentScaledTime()) < kJumpTolerance)
        return kErrNone;
    return RepeatJump_(-1);
}

int32_t CTimeRoom::JumpToNextKey()
{
    if (m_pAnim == nullptr || std::fabs(m_pAnim->ScaledDuration()) < kJumpTolerance
        || std::fabs(m_pAnim->ScaledDuration() - m_pAnim->CurrentScaledTime()) < kJumpTolerance)
        return kErrNone;
    return RepeatJump_(1);
}

int32_t CTimeRoom::TogglePlay(bool stopOnly)
{
    if (m_pAnim == nullptr)
        return kUITaken;
    if (m_bPlaying != 0) {
        m_bPlaying = 0;
        if (stopOnly)
            return kUITaken;
        UpdatePreview({.setTime = false, .drawNow = false});
        const int32_t r = Settle_(&m_tlInfo);
        return r != kErrNone ? r : kUITaken;
    }
    const auto rewind = [this] {
        const double start = m_pAnim->RangeStartTime();
        m_pAnim->SetCurrentTime(&start, false);
        if (m_pScaleImage != nullptr)
            static_cast<void>(m_pScaleImage->Invalidated(0));
    };
    // Playing starts inside the working range. With a range of frames 10 to 50, frame 60 goes back
    // to 10. Inside the range one StepFrame is tried, and if it returns false in play mode 0 the
    // time also goes back to the range start.
    const uint32_t frame = m_pAnim->CurrentFrame();
    if (frame < m_pAnim->RangeStartFrame() || frame > m_pAnim->RangeEndFrame())
        rewind();
    else if (!m_pAnim->StepFrame() && m_pAnim->PlayMode() == 0)
        rewind();
    m_bPlaying = 1;
    return kUITaken;
}

// The message's name picks the arrow, and mode keeps the choice: 2 for the range start, 3 for the
// range end, 1 for the current time, which any other name gives. The same numbers are passed on as
// which.
int32_t CTimeRoom::DragRulerArrow(const CUIMessage& message)
{
    if (m_pAnim == nullptr)
        return kUITaken;
    const bool option = CHeldKeys::Option();
    CImElement* arrow = nullptr;
    int32_t mode = 1;
    int32_t priority = kCurrentArrowPriority;
    double shown = m_pAnim->CurrentTime();
    const double wasStart = m_pAnim->RangeStartTime();
    const double wasEnd = m_pAnim->RangeEndTime();
    if (std::strcmp(message.m_name, "timescale arrow left") == 0) {
        arrow = m_pScaleArrowLeft;
        // With Option there is no drag: the range start goes straight to 0, as the range end goes
        // to the full duration in the branch below.
        if (option) {
            m_pAnim->SetRangeStartTime(0);
            SettleRange(*m_pAnim, Window_(), wasStart, wasEnd);
            PlaceRulerArrow(arrow, 0, 0.5, {.redraw = true});
            return kUITaken;
        }
        mode = 2;
        priority = kArrowPriority;
        shown = m_pAnim->RangeStartTime();
    } else if (std::strcmp(message.m_name, "timescale arrow right") == 0) {
        arrow = m_pScaleArrowRight;
        if (option) {
            m_pAnim->SetRangeEndTime(m_pAnim->Duration());
            SettleRange(*m_pAnim, Window_(), wasStart, wasEnd);
            PlaceRulerArrow(arrow, m_pAnim->Duration(), 0.5, {.redraw = true});
            return kUITaken;
        }
        mode = 3;
        priority = kArrowPriority;
        shown = m_pAnim->RangeEndTime();
    } else {
        arrow = m_pScaleSelArrow;
    }
    if (arrow == nullptr)
        return kUITaken;
    const bool follow = mode == 1;
    static_cast<void>(SetElementLocalText(m_pSmpte, m_pAnim->TimeText(&shown), 1, -1));
    static_cast<void>(arrow->SetImOpacity(1, 1));
    static_cast<void>(arrow->SetPriority(priority + kLitPriority, 1));
    static_cast<void>(SetElementImageIndex(arrow, 1, 1));
    const CAutoKeyOn hold(m_pAnim);
    // The arrow is placed from where it was at the press by the pointer's whole way since, so it
    // stays under the pointer: in frame mode on the frame nearest to it, whatever the steps the
    // pointing device reported on the way.
    const double pressTime = mode == 1 ? m_pAnim->CurrentTime() : shown;
    const int32_t pressFrame = int32_t(mode == 1 ? m_pAnim->CurrentFrame()
            : mode == 3                          ? m_pAnim->RangeEndFrame()
                                                 : m_pAnim->RangeStartFrame());
    CPointerDrag drag(message.m_point2);
    for (C2iVector moved; drag.Step(moved);) {
        if (moved.x == 0)
            continue;
        // Shift reverses the snap setting: with snapping on it gives free movement, with snapping
        // off it gives whole frames.
        const bool frames = CHeldKeys::Shift() != (m_bSnapToFrames != 0);
        const int32_t offset = drag.Offset().x;
        // The offset counts from the press, so rounding errors do not add up over the drag. At 0.4
        // frames per pixel, 7 pixels are 2.8 frames; from frame 20 that gives 23.
        const int32_t f = pressFrame + int32_t(std::lround(double(offset) * double(m_framesPerPixel)));
        const double t = pressTime + offset * double(m_secondsPerPixel);
        if (mode == 1) {
            if (!frames) {
                const double at = std::max(0.0, t);
                m_pAnim->SetCurrentTime(&at, false);
            } else {
                m_pAnim->SetCurrentFrame(f < 1 ? 0 : f);
            }
            UpdateAfterTimeChange({.update = follow && m_bLivePreview != 0, .which = 1});
            if (m_bLivePreview != 0)
                if (const int32_t r = Settle_(nullptr); r != kErrNone)
                    return r;
        } else if (mode == 3) {
            if (!frames) {
                m_pAnim->SetRangeEndTime(std::clamp(t, m_pAnim->RangeStartTime(), m_pAnim->Duration()));
            } else {
                // f can be negative when the pointer goes far left, so it is clamped as a signed
                // number first; cast to unsigned before that, it would become a huge frame.
                m_pAnim->SetRangeEndFrame(uint32_t(
                    std::clamp(f, int32_t(m_pAnim->RangeStartFrame()), int32_t(m_pAnim->DurationFrame()))));
            }
            const double end = m_pAnim->RangeEndTime();
            UpdateAfterTimeChange({.which = 3, .time = &end});
        } else {
            if (!frames) {
                // The start is held at or below the range end, and the branch above holds the end
                // at or above the start, so the two can meet but not cross.
                m_pAnim->SetRangeStartTime(std::clamp(t, 0.0, m_pAnim->RangeEndTime()));
            } else {
                m_pAnim->SetRangeStartFrame(uint32_t(std::clamp(f, 0, int32_t(m_pAnim->RangeEndFrame()))));
            }
            const double begin = m_pAnim->RangeStartTime();
            UpdateAfterTimeChange({.which = 2, .time = &begin});
        }
        FlushEvents();
    }
    // Done once after the drag, against the range at the press, so the moves in between do not
    // each mark the document.
    if (mode != 1)
        SettleRange(*m_pAnim, Window_(), wasStart, wasEnd);
    static_cast<void>(arrow->SetImOpacity(0.5f, 1));
    static_cast<void>(arrow->SetPriority(priority, 1));
    static_cast<void>(SetElementImageIndex(arrow, 0, 1));
    // During playback the dragged time is brought back into the working range: with a range of 2
    // to 8, an arrow dropped at 9 gives 8.
    if (mode == 1 && m_bPlaying != 0) {
        const double t
            = std::clamp(m_pAnim->CurrentTime(), m_pAnim->RangeStartTime(), m_pAnim->RangeEndTime());
        m_pAnim->SetCurrentTime(&t, false);
    } else if (mode == 1) {
        // Without live preview the drag's updates ran without the update flag, so the preview is
        // given the time now and the curve is redrawn.
        UpdatePreview({.setTime = m_bLivePreview == 0, .drawNow = false});
        if (m_bLivePreview == 0) {
            RedrawCurve(m_pSelCurve);
            if (m_pCurveArea != nullptr)
                static_cast<void>(m_pCurveArea->Invalidated(0));
        }
    }
    if (const int32_t r = Settle_(&m_tlInfo); r != kErrNone)
        return r;
    // The text was set to the dragged arrow's time at the press, so after a range drag it has to
    // be returned to the current time.
    static_cast<void>(SetElementLocalText(m_pSmpte, m_pAnim->CurrentTimeText(), 1, -1));
    return kUITaken;
}
