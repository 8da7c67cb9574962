// The strip's preview movie of a lab's preview area. The first play records the working range frame
// by frame (the lab renders each through query 11, the strip copies its preview image); later plays
// only show the frames again until the movie goes stale; Shift at the press records anew.
#include "application/labs/TimeControls.h"

#include "application/animation/engine/AutoKeyOn.h"
#include "application/animation/engine/z3dCAnimManager.h"
#include "application/ui/UIHostCanvas.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/windowing/application/Appl.h"

#include <algorithm>
#include <cmath>

namespace {

// The result of a recording or a pass of frames cut short by input. PlayNanoMovie does not report
// it to its caller as a failed recording.
constexpr int32_t kInterrupted = kErrSilent27;
constexpr const char* kFrameNotKept
    = "The preview movie could not be recorded: there is not enough memory for its frames.";

bool ShiftHeld()
{
    CAppl* appl = CAppl::Appl();
    return appl != nullptr && appl->ShiftDown() != 0;
}

// Input waiting, or the program no longer in front.
bool Interrupted(CAppl& appl)
{
    return appl.InterruptionInQueue() || !appl.IsFrontProcess();
}

// The working range's times, put back when the scope ends.
class CRangeKeeper {
public:
    // The times are read here and written back by the destructor, so each way out of the scope
    // restores them, early returns included. A copy would write them back a second time, hence the
    // deleted copies.
    explicit CRangeKeeper(z3dCAnimManager& clock)
        : m_clock(clock)
        , m_start(clock.RangeStartTime())
        , m_end(clock.RangeEndTime())
    {
    }
    CRangeKeeper(const CRangeKeeper&) = delete;
    CRangeKeeper& operator=(const CRangeKeeper&) = delete;
    ~CRangeKeeper()
    {
        m_clock.SetRangeStartTime(m_start);
        m_clock.SetRangeEndTime(m_end);
    }
    double Start() const { return m_start; }

private:
    z3dCAnimManager& m_clock;
    double m_start;
    double m_end;
};

} // namespace

// The image is kept as a bare pointer and read for each recorded frame, so it has to live until a
// call with enable 0 withdraws it. With a null destination BlitMovieFrame_ draws into the lab's
// own surface instead.
void CTimeControls::SetNanoPreview(
    uint8_t enable, const CiRect& frame, CImage* image, CArgbSurface* destination)
{
    m_bNanoPreview = enable != 0 ? 1 : 0;
    if (enable == 0) {
        m_pFrameImage = nullptr;
        return;
    }
    m_pFrameImage = image;
    m_movie.m_frameRect = frame;
    m_movie.m_showImage = image;
    m_movie.m_window = destination;
    m_pBlitDestination = destination;
}

int32_t CTimeControls::BlitMovieFrame_(uint32_t index)
{
    // Without a destination of the lab's own, the lab window's surface, shown after each frame.
    if (m_pBlitDestination != nullptr || m_pLab == nullptr)
        return m_movie.BlitFrame(index);
    // The surface is borrowed for this one frame. m_window is cleared before the release, so the
    // movie does not keep a surface that has been given back.
    CArgbSurface* surface = m_pLab->DrawingDest();
    m_movie.m_window = surface;
    const int32_t result = m_movie.BlitFrame(index);
    m_movie.m_window = nullptr;
    m_pLab->ReleaseDrawingDest(surface);
    return result;
}

// Playback_ sets up the clock and the buttons around RunMovie_. The value returned is the hover
// result for the play button, not the success of the movie.
int32_t CTimeControls::PlayWithMovie()
{
    int32_t hover = kErrNone;
    static_cast<void>(Playback_(&CTimeControls::RunMovie_, hover));
    return hover;
}

int32_t CTimeControls::RunMovie_()
{
    static_cast<void>(Query_(kQueryMovieStarts));
    static_cast<void>(PlayNanoMovie());
    return kErrNone;
}

// With skip set, RecordNanoMovie returns kErrNone at once and the frames kept from an earlier
// recording are played. m_bMovieOpen is set from the end of the recording until the images are
// released; a call made while it is set only refreshes the time display.
int32_t CTimeControls::PlayNanoMovie()
{
    z3dCAnimManager* clock = Clock_();
    CAppl* appl = CAppl::Appl();
    if (clock == nullptr || appl == nullptr)
        return kErrNone;
    // 1 to 3.
    const bool skip = m_bMovieValid != 0 && !ShiftHeld();
    int32_t result = kErrNone;
    if (m_bMovieOpen == 0) {
        if (clock->DurationFrame() == 0) {
            PelixBeep_();
            return kErrNone;
        }
        // 4 to 6.
        const int32_t recorded = RecordNanoMovie(skip ? 1 : 0);
        if (recorded == kErrNone)
            m_bMovieValid = 1;
        if (recorded != kErrNone && recorded != kInterrupted) {
            // The frames recorded so far belong to no complete movie.
            m_bMovieValid = 0;
            ShowTime_();
            return recorded;
        }
        m_bMovieOpen = 1;
        // 7. A complete recording plays at once.
        if (recorded == kErrNone && m_movie.Count() > 0) {
            SPlayParms parms;
            parms.first = 0;
            parms.last = m_movie.Count() - 1;
            // The rate is rounded down and kept at 1 or more: 29.97 gives 29, which
            // PlayMovieFrames turns into an interval of 1000 / 29 = 34 ms.
            parms.fps = uint32_t(std::max(1.0, std::floor(clock->FrameRate())));
            parms.checkInput = 1;
            parms.loop = clock->PlayMode() == z3dCAnimManager::kPlayWrap ? 1 : 0;
            parms.pingPong = clock->PlayMode() == z3dCAnimManager::kPlayPingPong ? 1 : 0;
            if (PlayMovieFrames(parms, 1) == kInterrupted)
                appl->FlushQueue();
        }
        // 8.
        result = ReleaseMovieImages_();
    }
    // 9.
    ShowTime_();
    return result;
}

int32_t CTimeControls::ReleaseNanoMovie()
{
    return m_bMovieOpen != 0 ? ReleaseMovieImages_() : kErrNone;
}

// The movie counts as closed even if the release fails; only after a success is the lab asked to
// show the current time again.
int32_t CTimeControls::ReleaseMovieImages_()
{
    m_movie.m_sheetWindow = nullptr;
    const int32_t result = m_movie.ReleaseImages();
    m_bMovieOpen = 0;
    if (result == kErrNone)
        if (const z3dCAnimManager* clock = Clock_())
            static_cast<void>(ShowLabTime(clock->CurrentScaledTime(), 1));
    return result;
}

// Runs through the range once, forward and in stop mode, so that StepFrame reports the end of the
// range and the loop can finish. Mode, direction and range are put back afterwards.
int32_t CTimeControls::RecordNanoMovie(uint8_t skip)
{
    z3dCAnimManager* clock = Clock_();
    CAppl* appl = CAppl::Appl();
    // 1.
    if (m_bNanoPreview == 0 || skip != 0 || clock == nullptr || appl == nullptr)
        return kErrNone;
    // 2 and 3.
    const CAutoKeyOn hold(clock);
    appl->FlushQueue();
    int32_t result = kErrNone;
    {
        const CRangeKeeper range(*clock);
        const double start = range.Start();
        clock->SetCurrentTime(&start, false);
        const int32_t mode = clock->PlayMode();
        const bool backward = clock->PlaysBackward();
        clock->SetPlayMode(z3dCAnimManager::kPlayStop);
        clock->SetPlaysBackward(false);
        m_movie.Clear();
        // 4. One frame per frame of the range, until it ends, the lab refuses or input arrives.
        for (;;) {
            ShowTime_();
            UpdateKeyLight_();
            if (m_pStop != nullptr)
                static_cast<void>(HoverSwapProc(m_pStop, PointerIn_(m_pStop)));
            if (m_pfnQuery != nullptr)
                if (result = m_pfnQuery(kQueryMovieFrame); result != kErrNone)
                    break;
            // The query has just had the lab render into this image, so query and copy must stay
            // in this order.
            if (result = m_movie.AddFrame(m_pFrameImage); result != kErrNone) {
                appl->NotifyError(kFrameNotKept);
                break;
            }
            // Looked at only after a frame has been added, so frame 0 exists when an interrupted
            // recording shows it below.
            if (appl->InterruptionInQueue()) {
                result = kInterrupted;
                break;
            }
            if (!clock->StepFrame())
                break;
        }
        // 5.
        if (result == kInterrupted) {
            appl->FlushQueue();
            static_cast<void>(BlitMovieFrame_(0));
            static_cast<void>(m_movie.ShowFrame(0));
        }
        // 6.
        clock->SetPlayMode(mode);
        // The saved direction comes back only for ping-pong play; in the other modes the clock is
        // left running forward.
        clock->SetPlaysBackward(backward && mode == z3dCAnimManager::kPlayPingPong);
    }
    return result;
}

// Frame numbers count within the movie, whose frame 0 belongs to the start of the range. The clock
// follows by adding the start frame: in a range from frame 20, movie frame 5 sets the clock to 25.
int32_t CTimeControls::PlayMovieFrames(const SPlayParms& parms, uint8_t showTime)
{
    z3dCAnimManager* clock = Clock_();
    CAppl* appl = CAppl::Appl();
    if (clock == nullptr || appl == nullptr)
        return kErrNone;
    // 1. The first frame does not wait.
    const CRangeKeeper range(*clock);
    const uint32_t startFrame = clock->RangeStartFrame();
    CTimer timer;
    bool first = true;
    // 2. The first pass goes on from the current frame; one before the range shows nothing in it.
    const int64_t offset = int64_t(clock->CurrentFrame()) - int64_t(startFrame);
    // With the range starting at 20 and the clock at 26, the first pass begins at movie frame 6.
    // With the clock at 15 the offset is -5, i becomes last + 1, and the first pass is empty.
    int64_t i = offset != 0 ? offset : int64_t(parms.first);
    if (offset < 0)
        i = int64_t(parms.last) + 1;
    bool forward = true;
    const uint32_t interval = 1000u / std::max(1u, parms.fps);
    for (;;) {
        // 3.
        for (; i <= int64_t(parms.last); ++i) {
            for (;;) {
                if (Interrupted(*appl))
                    return kInterrupted;
                const uint32_t passed = timer.DeltaMilliSeconds();
                if (first || passed >= interval)
                    break;
                // Input may end the pause early, so the loop tests both the input and the time
                // passed again.
                CAppl::PauseForInput(interval - passed);
            }
            first = false;
            timer.RememberMilliSeconds();
            // A backward pass mirrors the index: with first 0 and last 9, i = 2 shows frame 7. As
            // each pass covers the full span, the frame at a turn is shown twice in a row.
            const uint32_t frame = forward ? uint32_t(i) : parms.last - uint32_t(i) + parms.first;
            if (const int32_t code = BlitMovieFrame_(frame); code != kErrNone)
                return code;
            clock->SetCurrentFrame(int32_t(startFrame + frame));
            if (showTime != 0) {
                ShowTime_();
                UpdateKeyLight_();
            }
            if (m_pStop != nullptr)
                static_cast<void>(HoverSwapProc(m_pStop, PointerIn_(m_pStop)));
        }
        // 4.
        if (parms.pingPong != 0)
            forward = !forward;
        if (parms.loop == 0 && parms.pingPong == 0)
            break;
        i = int64_t(parms.first);
    }
    // 5.
    return kErrNone;
}
