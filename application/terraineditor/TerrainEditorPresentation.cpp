// The terrain editor's presentation: the terrain drawn large in the middle of the window on a dark
// ground, animated and turning as the 3D preview would, until a key or a click.
#include "application/animation/engine/z3dCAnimManager.h"
#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/animation/engine/z3dCTimelineList.h"
#include "application/files/imio/ImIO.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "application/terrain/image8/Image8.h"
#include "application/terraineditor/TerrainEditor.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/ModalInterface.h"
#include "application/ui/UICmFunction.h"
#include "framework/elements/HoElement.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PointerGuards.h"
#include "platform/ArgbSurface.h"
#include "platform/InputWait.h"
#include "platform/WindowSystem.h"

#include <algorithm>
#include <memory>

namespace {

// Multiplies the preview's own height scale while the presentation runs: a preview scale of 2.0 is
// shown at 3.0.
constexpr float kPresentationHeightScale = 1.5f;
// Half the 3D preview's auto-rotation step, always forwards.
constexpr double kPresentationTurn = 0.07857000082731247;
// A tick of 1/60 s, rounded up to whole milliseconds.
constexpr uint32_t kTickMilliseconds = 17;

// Without a real display no input comes to wait for: tests drive the loop with a clock of their own.
void PlatformInputWait(uint32_t milliseconds)
{
    if (px::RealDisplay())
        px::WaitForInput(milliseconds);
}

// Shared by all editors and never null, so the wait loop calls it unchecked.
CTerrainEditor::FInputWait s_inputWait = &PlatformInputWait;

} // namespace

// Null brings the platform's own wait back. A replacement has to let the tick counter move on or
// an interruption arrive, since WaitForInputOrTick_ loops until one of the two happens.
void CTerrainEditor::SetInputWait(FInputWait wait)
{
    s_inputWait = wait != nullptr ? wait : &PlatformInputWait;
}

void CTerrainEditor::WaitForInputOrTick_(CAppl& appl)
{
    const uint32_t tick = CTimer::Ticks();
    // The wait may return early, for instance for input that does not count as an interruption, so
    // both conditions are tested again after each one.
    while (CTimer::Ticks() == tick && !appl.InterruptionInQueue())
        s_inputWait(kTickMilliseconds);
}

// Centres a frame whose shorter side is twice the image's shorter side, at the image's aspect. An
// image of 384 by 256 gives m = 1024, so 768 by 512; in a window of 1000 by 800 its left is 116
// and its top 144. For the wide and square sizes of Set3dPreviewSize this equals the doubled size
// it gives m_p3dBuffer. Without an image, or with an empty one, the rectangle is empty.
CiRect CTerrainEditor::PresentationFrame() const
{
    if (m_p3dImage == nullptr)
        return {};
    const auto w = int32_t(m_p3dImage->UnitsPerRow());
    const auto h = int32_t(m_p3dImage->TotalRows());
    if (w <= 0 || h <= 0)
        return {};
    const float aspect = float(w) / float(h);
    const int32_t m = 4 * std::min(w, h);
    const auto width = int32_t(float(m) * aspect * 0.5f);
    const auto height = int32_t(float(m) * 0.5f);
    const CiRect window = Local();
    const int32_t left = window.Width() / 2 - width / 2;
    const int32_t top = window.Height() / 2 - height / 2;
    return {top, left, top + height, left + width};
}

bool CTerrainEditor::IsTerrainAnimated() const
{
    if (m_pWorkTerrain == nullptr)
        return false;
    z3dCTimelineList& timelines = m_pWorkTerrain->Timelines();
    // The last track is included, and the range is the one EvaluateChannels_ evaluates. A timeline
    // with a single key holds one value throughout, so it does not count as animation.
    for (int32_t track = C3dHeightField::kTrackGradientShift; track <= C3dHeightField::kTrackClipMax; ++track)
        if (const z3dCTimelineBase* timeline = timelines.TimelineAt(track);
            timeline != nullptr && timeline->KeyCount() > 1)
            return true;
    return false;
}

// Composes one frame in m_p3dBuffer, from its top-left corner, and copies it to the window at
// frame. Any failure gives kErrMemory; the presentation loop drops the code and simply tries again
// on its next pass.
int32_t CTerrainEditor::DrawPresentationFrame_(const CiRect& frame, bool detail, CImage* background)
{
    if (m_p3dBuffer == nullptr || m_pWorkTerrain == nullptr)
        return kErrMemory;
    // The ground or picture goes in first at every frame: the terrain is drawn over it, and the
    // previous frame's terrain has to disappear.
    const bool filled = background != nullptr ? m_p3dBuffer->Resample(background, CImage::kNearest)
                                              : m_p3dBuffer->SetIVsRGB(kPresentationGround);
    if (!filled)
        return kErrMemory;
    const CiRect viewport(0, 0, frame.Height(), frame.Width());
    {
        // The hold keeps the elevations available while Draw reads them. The block ends it, and
        // the pixel access, before the buffer is blitted.
        const C3dHeightField::CMemHolder hold(*m_pWorkTerrain);
        CImNavigator pixels(m_p3dBuffer, {.changed = true});
        if (!hold.IsHeld() || pixels.Row(0) == nullptr)
            return kErrMemory;
        // The row length is passed in pixels, not bytes.
        if (!m_3dPreview.Draw(reinterpret_cast<uint32_t*>(pixels.Row(0)),
                int32_t(m_p3dBuffer->BytesPerRow() / sizeof(CImVector)), &viewport,
                m_pWorkTerrain->Elevations(), m_pWorkTerrain->GridSize(), BandLow16(), BandHigh16(),
                {.shadows = detail, .raised = background != nullptr}))
            return kErrMemory;
    }
    CArgbSurface* dc = DrawingDest();
    if (dc == nullptr)
        return kErrMemory;
    const bool shown = m_p3dBuffer->Blit(dc, viewport, frame);
    ReleaseDrawingDest(dc);
    return shown ? kErrNone : kErrMemory;
}

// Brings the terrain's animated values at the given time into the members and statics the drawing
// uses. The caller makes sure that m_pWorkTerrain is set. When the evaluation fails, the colour
// offset, the bands and the colour table keep their last values.
int32_t CTerrainEditor::EvaluateChannels_(double time)
{
    C3dHeightField& work = *m_pWorkTerrain;
    bool changed = false;
    if (const int32_t code = work.EvaluateRangeAt(
            time, changed, C3dHeightField::kTrackGradientShift, C3dHeightField::kTrackClipMax);
        code != kErrNone)
        return code;
    s_colorOffset = work.m_GradientShift;
    m_bandLow = std::clamp(work.m_ClipMin, 0.0, 1.0);
    m_bandHigh = std::clamp(work.m_ClipMax, 0.0, 1.0);
    // The terrain's colours are written from entry 1 on; entry 0 is not handed over.
    if (work.HasColorTable())
        return work.ColorTable(&s_colorTable[1]);
    return kErrNone;
}

// Runs its own loop and returns only after an interruption. Height scale, background colour, play
// mode and time are saved before and put back after; the heading is not, so the preview goes on
// from the angle reached.
void CTerrainEditor::PresentationPreview()
{
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr || m_pWorkTerrain == nullptr)
        return;
    // Branches off before anything is changed, so there is nothing to restore on this path.
    if (m_bRendered3d != 0) {
        RayTracedPresentation();
        return;
    }
    const CiRect frame = PresentationFrame();
    const CImVector keptColour = BkColor();
    SetBkColor(CImVector(kPresentationGround));
    std::unique_ptr<CImage> background;
    if (appl->OptionDown() != 0) {
        CImage* picture = nullptr;
        CFileSp file;
        int32_t code = kErrNone;
        {
            const CModalInterface modal(CmdFunction());
            code = imIO::Get(picture, file, nullptr);
        }
        // Ownership is taken before the code is checked, so a picture delivered along with an
        // error is freed too. A cancelled or failed choice falls back to the plain ground.
        background.reset(picture);
        if (code != kErrNone || !background || !background->IsValid())
            background.reset();
    }
    Erase(nullptr);
    const double keptHeightScale = m_3dPreview.m_heightScale;
    m_3dPreview.m_heightScale *= double(kPresentationHeightScale);

    CTelmo3dDocument* document = Document();
    z3dCAnimManager* clock = document != nullptr ? &document->Clock() : nullptr;
    const int32_t keptPlayMode = clock != nullptr ? clock->PlayMode() : 0;
    const double startTime = clock != nullptr ? clock->CurrentTime() : 0.0;
    // True only with a clock, which lets the loop use clock unchecked whenever animated is set.
    const bool animated = clock != nullptr && IsTerrainAnimated();
    if (clock != nullptr) {
        clock->SetPlayMode(z3dCAnimManager::kPlayWrap);
        clock->SetPlaysBackward(false);
        if (animated) {
            // Playing starts inside the range: with a range of 2 to 5, a current time of 7 starts
            // at 5. The unclamped startTime is what gets restored.
            const double inRange = std::clamp(startTime, clock->RangeStartTime(), clock->RangeEndTime());
            if (inRange != startTime)
                clock->SetCurrentTime(&inRange, false);
        }
    }
    SetPointerKind(0, 1);
    ForgetPreviewHover_();
    // With nothing moving, one frame is drawn with shadows and the loop only waits.
    const bool still = !animated && m_bAutoRotate == 0;
    if (still)
        static_cast<void>(DrawPresentationFrame_(frame, true, background.get()));
    for (;;) {
        if (animated) {
            // Evaluated before the clock steps, so that the first frame shows the starting time.
            static_cast<void>(EvaluateChannels_(clock->CurrentScaledTime()));
            clock->StepFrame();
        }
        if (!still) {
            static_cast<void>(DrawPresentationFrame_(frame, m_bLiveUpdate != 0, background.get()));
            // Turned after drawing, so the first frame has the preview's angle. Eighty steps make
            // about one full turn.
            if (m_bAutoRotate != 0)
                m_3dPreview.m_heading += kPresentationTurn;
        }
        // Tested after the drawing, so at least one frame appears even when input is already
        // queued.
        if (appl->InterruptionInQueue())
            break;
        // The still frame stays as it is: the loop sleeps instead of spinning.
        if (still)
            WaitForInputOrTick_(*appl);
    }
    // The key or click that ended it is not handled further.
    appl->FlushQueue();
    m_3dPreview.m_heightScale = keptHeightScale;
    SetBkColor(keptColour);
    appl->FlushQueue();
    if (clock != nullptr) {
        const bool backward = clock->PlaysBackward() && keptPlayMode == z3dCAnimManager::kPlayPingPong;
        clock->SetPlayMode(keptPlayMode);
        clock->SetPlaysBackward(backward);
        if (animated) {
            // The time goes back first and the channels are evaluated again after it; otherwise
            // the colours and bands would stay at the last frame shown.
            clock->SetCurrentTime(&startTime, false);
            static_cast<void>(EvaluateChannels_(clock->CurrentScaledTime()));
        }
    }
}

// Borrows the preview's ray tracer at the size of the window, then returns it to the size of the
// preview element.
void CTerrainEditor::RayTracedPresentation()
{
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr)
        return;
    C3dRaytracePreview& rendered = m_preview.m_preview;
    if (rendered.ResetShadowCache())
        rendered.Restart(1);
    const CiRect kept = m_p3dPreview->Location();
    const CiRect window = Local();
    if (m_preview.Resize(C2iVector(window.Width(), window.Height())) != kErrNone)
        return;
    // Follows each successful change of size, so that the target is the renderer's present image
    // and not the one from before.
    m_p3dTargetImage = m_preview.m_pImage;
    while (!appl->InterruptionInQueue()) {
        // The finished picture stays as it is: the loop sleeps instead of spinning.
        if (rendered.m_fPending == 0) {
            WaitForInputOrTick_(*appl);
            continue;
        }
        // One pass for each turn of the loop, so input waits for no more than the pass under way.
        // A failing pass leaves the loop but still goes through the restoring below.
        if (m_preview.DrawPreview(this, CiRect(0, 0, window.Height(), window.Width()), kRenderedPass)
            != kErrNone)
            break;
    }
    static_cast<void>(m_preview.Resize(C2iVector(kept.Width(), kept.Height())));
    m_p3dTargetImage = m_preview.m_pImage;
    appl->FlushQueue();
    // The picture covered the whole window, so the whole editor is redrawn, not just the 3D
    // preview.
    Invalidate(nullptr);
    static_cast<void>(m_p3dPreview->Invalidated(0));
    if (rendered.ResetShadowCache())
        rendered.Restart(1);
}
