// The movie preview: a flip-book of the working range made of the control palette's nano pictures,
// played in the nano area and, with the option 'stry', laid out as a grid over the view where the
// user picks and scrubs frames.
#include "application/animation/engine/z3dCAnimManager.h"
#include "application/palettes/ControlPalette.h"
#include "application/palettes/TimePalette.h"
#include "application/render/3dRaytraceParm.h"
#include "application/render/RenderMode.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/skylab/SkyFogPalette.h"
#include "application/ui/FormatCheck.h"
#include "application/ui/LoadImageFromResource.h"
#include "application/views/preview/PreviewScreen.h"
#include "framework/elements/Element.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/ImResRef.h"
#include "framework/imaging/Image.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/Appl.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Short names for the time palette's option bits, tested against m_moviePreviewFlags throughout.
constexpr uint32_t kStory = CTimePalette::kPreviewStory;
constexpr uint32_t kAutoPlay = CTimePalette::kPreviewAutoPlay;
constexpr uint32_t kFrameBorder = CTimePalette::kPreviewFrameBorder;
constexpr uint32_t kPlayMode = CTimePalette::kPreviewPlayMode;
constexpr uint32_t kFrameShadow = CTimePalette::kPreviewFrameShadow;
constexpr uint32_t kLines = CTimePalette::kPreviewLines;
constexpr uint32_t kPages = CTimePalette::kPreviewPages;
// The newest frames flipped through after each new one, and their rate.
constexpr uint32_t kFlipFrames = 11;
constexpr uint32_t kFlipRate = 60;
// Half the double-click time (500 ms) in ticks: the window for a second press on a picked frame.
constexpr uint32_t kPickTicks = uint32_t(500 * 0.03);
// The frame picked first by the last press, and the tick its button went up.
int32_t gLastPicked = -1;
uint32_t gReleaseTick = 0;

// Sixty ticks a second: 1000 ms give 60. Multiplying before dividing keeps the precision, so 250
// ms give 15 where dividing first would still leave 15 but 90 ms would drop from 5 to 3.
uint32_t TicksNow()
{
    return CTimer::MilliSeconds() * 3 / 50;
}

// The automatic-key flag on for the life of the guard, then given back.
class CAutoKeyHold {
public:
    // The state is read in the initializer list, before the body switches the flag on. The
    // destructor gives it back on every return of the method that holds the guard.
    explicit CAutoKeyHold(z3dCAnimManager& clock)
        : m_clock(clock)
        , m_saved(clock.AutoKey())
    {
        clock.SetAutoKey(true);
    }
    CAutoKeyHold(const CAutoKeyHold&) = delete;
    CAutoKeyHold& operator=(const CAutoKeyHold&) = delete;
    ~CAutoKeyHold() { m_clock.SetAutoKey(m_saved); }

private:
    z3dCAnimManager& m_clock;
    bool m_saved;
};

// Does nothing when there is no palette manager or no sky palette, so callers need not check.
void UpdateSkyPalette()
{
    if (CPaletteManager* manager = CurrentPaletteManager())
        if (CSkyFogPalette* sky = manager->SkyFogPalette())
            static_cast<void>(sky->Update(true));
}

// Takes a clock frame, not an index into the flip-book; callers with an index add the start of the
// range first.
void ShowTime(uint32_t frame)
{
    if (CTimePalette* time = TimePalettePointer())
        static_cast<void>(time->GoToTime(int32_t(frame), true));
}

} // namespace

// The caller owns the picture. Null stands both for a missing interface file and for a failed
// load, and BuildMoviePreview goes on without the picture in either case.
CImage* CDocWindow::LoadPreviewPicture_(int32_t number) const
{
    CResourceEnv* env = InterfaceEnv();
    if (env == nullptr)
        return nullptr;
    CImage* picture = nullptr;
    const CImParms parms(true, CImResRef(number, false));
    if (LoadImageFromResource(picture, CImCreation(env), parms) != kErrNone)
        return nullptr;
    return picture;
}

// Points the flip-book at the palette's surface, rectangle and picture as they are now.
// BuildMoviePreview calls it on every run, also when it reuses old frames. Without a palette the
// earlier binding stays.
void CDocWindow::BindNanoArea_()
{
    CControlPalette* palette = ControlPalettePointer();
    if (palette == nullptr)
        return;
    CArgbSurface* dc = palette->DrawingDest();
    palette->ReleaseDrawingDest(dc);
    m_nanoMovie.m_window = dc;
    m_nanoMovie.m_frameRect = palette->NanoRect();
    m_nanoMovie.m_showImage = palette->NanoImage();
}

// The same for the grid, whose rectangle is the document image's place in the window. Without that
// image the rectangle is empty.
void CDocWindow::BindGrid_()
{
    CArgbSurface* dc = DrawingDest();
    ReleaseDrawingDest(dc);
    m_nanoMovie.m_sheetWindow = dc;
    m_nanoMovie.m_sheetRect = m_pDocImage != nullptr ? InWindow(*m_pDocImage) : CiRect();
}

// Works out the three rectangles that SetDisplay needs. Building and redrawing both use it, so a
// changed view size or style gives the same layout by either way.
void CDocWindow::PreviewLayout_(CiRect& area, CiRect& cell, CiRect& margins, const CImage* frame) const
{
    area = CiRect(0, 0, m_viewRect.Height(), m_viewRect.Width());
    // The grid is drawn into the view image, so it must not reach beyond that image even when the
    // view is larger.
    if (m_pViewImage != nullptr)
        area = CiRect::Intersection(area, m_pViewImage->TotalArea());
    const CControlPalette* palette = ControlPalettePointer();
    const CImage* nano = palette != nullptr ? palette->NanoImage() : nullptr;
    const C2iVector size = nano != nullptr
        ? C2iVector(int32_t(nano->UnitsPerRow()), int32_t(nano->TotalRows()))
        : C2iVector(0, 0);
    // One cell has the size of a nano picture. Without a palette or a picture the cell is empty.
    cell = CiRect(0, 0, size.y, size.x);
    margins = CiRect();
    // The border wins when both options are set. TakePreviewStyle_ tests them in the same order,
    // and the two must agree or the margins would not fit the drawn style.
    if ((m_moviePreviewFlags & kFrameBorder) != 0) {
        margins = CiRect(kPreviewBorder, kPreviewBorder, kPreviewBorder, kPreviewBorder);
    } else if ((m_moviePreviewFlags & kFrameShadow) != 0 && frame != nullptr) {
        const int32_t extraX = int32_t(frame->UnitsPerRow()) - size.x;
        const int32_t extraY = int32_t(frame->TotalRows()) - size.y;
        if (extraX > 0) {
            // The surplus of the frame picture is split over both sides, and an odd pixel goes to
            // the right or bottom. A frame 107 wide around a picture 100 wide gives 3 left and 4
            // right. A frame that is not larger leaves the margins at 0.
            margins.left = extraX >> 1;
            margins.right = extraX - margins.left;
        }
        if (extraY > 0) {
            margins.top = extraY >> 1;
            margins.bottom = extraY - margins.top;
        }
    }
}

// Hands the frame picture over to the flip-book, so callers pass a released pointer. Null is
// possible when the picture could not be loaded.
void CDocWindow::TakePreviewStyle_(CImage* framePicture, bool newLayout)
{
    m_nanoMovie.m_cellBackground = framePicture;
    if ((m_moviePreviewFlags & kFrameBorder) != 0)
        m_nanoMovie.m_cellStyle = CNanoMovie::kBands;
    else if ((m_moviePreviewFlags & kFrameShadow) != 0)
        m_nanoMovie.m_cellStyle = CNanoMovie::kCellImage;
    else
        m_nanoMovie.m_cellStyle = CNanoMovie::kPlain;
    // Line scrolling wins over page scrolling. With neither option set, the present mode is kept
    // unless the layout is new.
    if ((m_moviePreviewFlags & kLines) != 0)
        m_nanoMovie.m_pageScroll = 0;
    else if ((m_moviePreviewFlags & kPages) != 0)
        m_nanoMovie.m_pageScroll = 1;
    else if (newLayout)
        m_nanoMovie.m_pageScroll = 0;
}

void CDocWindow::ReleasePreviewImages_()
{
    // The view image is the window's own.
    m_nanoMovie.DetachSheet();
    // The sheet is detached beforehand, because it is the view image lent to the flip-book and
    // must survive this release.
    static_cast<void>(m_nanoMovie.ReleaseImages());
}

// Builds the flip-book or reuses it, plays it if asked to, and leaves it up only with the grid.
// Two results are no failures here: kErrSilent27 for an interrupted build or playback, and
// kErrSilent25 from playback.
int32_t CDocWindow::StartMoviePreview()
{
    CAppl* appl = CAppl::Appl();
    // The frames of an earlier preview are used again unless Shift is held, which forces them to
    // be rendered anew.
    const bool reuse = m_bMoviePreview != 0 && !(appl != nullptr && appl->ShiftDown() != 0);
    const bool play = (m_moviePreviewFlags & (kAutoPlay | kPlayMode)) != 0;
    if (m_bMoviePreviewShown != 0)
        return kErrNone;
    // An empty range has nothing to preview; the user hears a beep and the caller gets no error.
    if (m_document.Clock().DurationFrame() == 0) {
        PelixBeep_();
        return kErrNone;
    }
    const int32_t built = BuildMoviePreview(reuse);
    if (built != kErrNone && built != kErrSilent27) {
        // EndMoviePreview returns at once when this flag is off, so it is set first to have the
        // cleanup run.
        m_bMoviePreviewShown = 1;
        static_cast<void>(EndMoviePreview());
        SetChanged(kRedoViewAndScene);
        return built;
    }
    // Set only by a build that reached the end of the range, since reuse depends on it.
    if (built == kErrNone)
        m_bMoviePreview = 1;
    m_bMoviePreviewShown = 1;
    int32_t result = built;
    if (built == kErrNone && play) {
        result = PlayMoviePreview(0);
        // The input that interrupted the playback has done its work and should not act on the
        // window as well.
        if (result == kErrSilent27 && appl != nullptr)
            appl->FlushQueue();
    }
    // The option is read again here, because the build switches it off when not even one cell
    // fits. Without the grid the preview ends as soon as it has been played.
    if ((m_moviePreviewFlags & kStory) != 0)
        return result;
    return EndMoviePreview();
}

// Walks the clock through the working range and adds one nano picture per frame, or shows the
// stored ones when reusing. The clock and the object table are borrowed meanwhile, so every
// failure after the Hold leaves through the common end of the loop.
int32_t CDocWindow::BuildMoviePreview(bool reuse)
{
    CControlPalette* palette = ControlPalettePointer();
    if (palette == nullptr || palette->NanoImage() == nullptr)
        return kErrStatus;
    z3dCAnimManager& clock = m_document.Clock();
    CAppl* appl = CAppl::Appl();
    bool story = (m_moviePreviewFlags & kStory) != 0;
    // 1.
    std::unique_ptr<CImage> background;
    // Both pictures are owned here until the flip-book accepts them, so each return before that
    // frees them.
    std::unique_ptr<CImage> framePicture;
    if (story) {
        background.reset(LoadPreviewPicture_(kPreviewBackgroundPicture));
        framePicture.reset(LoadPreviewPicture_(kPreviewFramePicture));
    }
    // 2.
    const CAutoKeyHold autoKey(clock);
    // 3.
    if (story) {
        // The grid replaces the normal image display. An active preview screen is switched off
        // during the change and on again after it; if the screen is only visible, it is hidden
        // first.
        const bool imageShown = (m_viewState & kViewImage) != 0;
        if (imageShown && !IsPreviewScreenActive()) {
            static_cast<void>(ToggleImageView(true));
            UpdateNow();
            m_redrawFlags &= ~kRedrawCopy;
        } else if ((imageShown && IsPreviewScreenActive()) || (!imageShown && IsPreviewScreenVisible())) {
            if (!imageShown)
                static_cast<void>(HidePreviewScreen());
            SetPreviewScreenActive(false);
            // The flag is set by hand so that the toggle below starts from the image display in
            // both cases.
            m_viewState |= kViewImage;
            static_cast<void>(ToggleImageView(true));
            UpdateNow();
            m_redrawFlags &= ~kRedrawCopy;
            SetPreviewScreenActive(true);
        }
    }
    // 4.
    if (appl != nullptr)
        appl->FlushQueue();
    C3dObjectSpoolTable& objects = m_document.ObjectTable();
    // Nothing of the clock's range or play mode has been changed yet, so this return has only the
    // guard and the pictures to undo, and both undo themselves.
    if (!objects.Hold())
        return kErrMemory;
    // 5.
    RenderModeWord &= ~kRenderModeMovie;
    const double rangeStart = clock.RangeStartTime();
    const double rangeEnd = clock.RangeEndTime();
    // Needed for a preview without the grid, which returns to the user's time. With the grid the
    // clock stays at the frame last shown.
    const double savedTime = clock.CurrentTime();
    clock.SetCurrentTime(&rangeStart, false);
    const int32_t playMode = clock.PlayMode();
    const bool backward = clock.PlaysBackward();
    // Mode 0 makes one pass forward, so the frames are added in the order of the range and
    // StepFrame ends the loop.
    clock.SetPlayMode(0);
    clock.SetPlaysBackward(false);
    // 6. and 7.
    if (!reuse)
        m_nanoMovie.Clear();
    BindNanoArea_();
    m_nanoMovie.m_step = 1;
    int32_t result = kErrNone;
    // 8.
    if (story) {
        BindGrid_();
        CiRect area;
        CiRect cell;
        CiRect margins;
        PreviewLayout_(area, cell, margins, framePicture.get());
        result = m_nanoMovie.SetDisplay(m_pViewImage, background.get(), area, cell, margins);
        if (result == kErrNone) {
            // Given up only after SetDisplay has accepted it. On a failure the pointer still owns
            // the picture and frees it.
            background.release();
            TakePreviewStyle_(framePicture.release(), true);
            result = m_nanoMovie.BlitDisplay();
        } else if (result == kErrSize) {
            // Not even one cell fits: the preview goes on without the grid, and the option stays off.
            m_moviePreviewFlags &= ~kStory;
            // The local copy has to follow the option, since the loop marks cells by it and the
            // end restores the time by it.
            story = false;
            result = kErrNone;
        }
    }
    // 9.
    uint32_t lastShown = 0;
    // The counter runs in step with the clock: index h belongs to the h-th frame after the start
    // of the range.
    for (uint32_t h = 0; result == kErrNone; ++h) {
        ShowTime(clock.CurrentFrame());
        if (!reuse) {
            bool changed = false;
            if ((result = m_document.EvaluateAt(changed)) != kErrNone)
                break;
            // The camera is chosen after the document has been evaluated and before the picture is
            // drawn, so each frame is seen through the camera as it is at that time.
            if ((result = palette->ChooseNanoCamera(palette->Settings().nanoSource)) != kErrNone)
                break;
            palette->RestartNanoProgress(true);
            // The palette's own mode decides between a wireframe and a rendered picture, so the
            // preview looks like the nano area normally does.
            if (palette->Settings().nanoMode == FourCharCode("wire"))
                result = palette->DrawNanoWireframe();
            else
                result = palette->RenderNanoPreviewNow();
            if (result != kErrNone)
                break;
            if ((result = m_nanoMovie.AddFrame(palette->NanoImage())) != kErrNone)
                break;
            const uint32_t count = m_nanoMovie.Count();
            lastShown = count - 1;
            if (story)
                static_cast<void>(m_nanoMovie.MarkFrame(lastShown, {.cursor = true}));
            CNanoMovie::SPlayParms flip;
            // Plays the last frames up to the new one. With 15 frames these are 4 to 14, eleven in
            // all; with eleven or fewer it starts at 0, and the test keeps the unsigned
            // subtraction from wrapping.
            flip.first = count > kFlipFrames ? count - kFlipFrames : 0;
            flip.last = count - 1;
            flip.fps = kFlipRate;
            if ((result = m_nanoMovie.Play(flip)) != kErrNone)
                break;
            // Checked after the frame was added and shown, so lastShown is valid when the loop
            // ends this way.
            if (appl != nullptr && appl->InterruptionInQueue())
                result = kErrSilent27;
        } else {
            // Reused frames are only drawn; the document is not evaluated and nothing is rendered.
            static_cast<void>(m_nanoMovie.BlitFrame(h));
            if (story)
                static_cast<void>(m_nanoMovie.MarkFrame(h, {.cursor = true}));
            lastShown = h;
        }
        if (result != kErrNone || !clock.StepFrame())
            break;
    }
    // 10.
    if (result == kErrSilent27) {
        // An interrupted build keeps what it has. The input is dropped, the newest frame is shown,
        // and the document is brought to the clock's time.
        if (appl != nullptr)
            appl->FlushQueue();
        static_cast<void>(m_nanoMovie.BlitFrame(lastShown));
        static_cast<void>(m_nanoMovie.ShowFrame(lastShown));
        static_cast<void>(RefreshAfterPreviewFrame());
    }
    // 11.
    clock.SetPlayMode(playMode);
    // As for the range, the direction goes back to what it was, but backward only in mode 2.
    clock.SetPlaysBackward(backward && playMode == 2);
    clock.SetRangeStartTime(rangeStart);
    clock.SetRangeEndTime(rangeEnd);
    if (!story) {
        clock.SetCurrentTime(&savedTime, false);
        ShowTime(clock.CurrentFrame());
    }
    RenderModeWord &= ~kRenderModeMovie;
    // 12.
    if (result != kErrNone && result != kErrSilent27)
        ReleasePreviewImages_();
    // 13.
    objects.Release();
    // Silent codes are passed on unchanged, because StartMoviePreview tells an interruption from a
    // failure by them.
    return result;
}

// Plays the frames from the given index until PlayStep returns anything but kErrNone, and moves
// the time palette along. What happens at the end depends on how it stopped and on whether the
// grid is shown.
int32_t CDocWindow::PlayMoviePreview(uint32_t first)
{
    z3dCAnimManager& clock = m_document.Clock();
    const uint32_t count = m_nanoMovie.Count();
    // Also keeps count - 1 below from wrapping to a huge index.
    if (count == 0)
        return kErrParam;
    CNanoMovie::SPlayParms record;
    record.first = 0;
    record.last = count - 1;
    // The rate is cut to whole frames: 29.97 plays at 29.
    record.fps = uint32_t(std::trunc(clock.FrameRate()));
    record.checkInput = 1;
    record.loop = (m_moviePreviewFlags & kAutoPlay) != 0 ? 1 : 0;
    // When this option is set, the clock's play mode decides and replaces the loop chosen by
    // automatic playing: 1 loops, 2 runs back and forth, any other plays once.
    if ((m_moviePreviewFlags & kPlayMode) != 0) {
        record.loop = clock.PlayMode() == 1 ? 1 : 0;
        record.pingPong = clock.PlayMode() == 2 ? 1 : 0;
    }
    record.markFrames = (m_moviePreviewFlags & kStory) != 0 ? 1 : 0;
    m_nanoMovie.m_step = 1;
    const uint32_t current = clock.CurrentFrame();
    // Frame 0 of the flip-book is the start of the range, so adding this turns an index into a
    // clock frame.
    const uint32_t start = clock.RangeStartFrame();
    uint32_t index = first;
    int32_t lastShown = -1;
    int32_t result = kErrNone;
    for (;;) {
        uint32_t shown = 0;
        result = m_nanoMovie.PlayStep(record, index, shown);
        // Both codes come with a frame that was shown. After any other code the last known frame
        // is kept; -1 means that there was none.
        if (result == kErrNone || result == kErrSilent25)
            lastShown = int32_t(shown);
        if (result != kErrNone)
            break;
        ShowTime(start + uint32_t(lastShown));
    }
    if (result == kErrSilent25 || result == kErrSilent27) {
        int32_t kept = lastShown;
        if ((m_moviePreviewFlags & kStory) != 0) {
            if (result == kErrSilent25 && kept >= 0)
                ShowTime(start + uint32_t(kept));
        } else {
            // Without the grid the user's own time comes back. Clock frame 42 in a range from 30
            // gives index 12; a time before the range gives a negative index, and no picture is
            // shown.
            kept = int32_t(current) - int32_t(start);
            ShowTime(current);
        }
        if (kept >= 0) {
            static_cast<void>(m_nanoMovie.ShowFrame(uint32_t(kept)));
            static_cast<void>(RefreshAfterPreviewFrame());
        }
    }
    return result;
}

// Used after the preview has moved the time. The render parameters, the flags and the sky palette
// are marked or updated even if the evaluation fails, and its code is returned.
int32_t CDocWindow::RefreshAfterPreviewFrame()
{
    bool changed = false;
    const int32_t result = m_document.EvaluateAt(changed);
    if (C3dRaytraceParm* parm = m_document.RaytraceParms())
        parm->MarkChanged();
    m_renderFlags |= kRenderSceneChanged;
    m_flags |= kFlagChanged;
    UpdateSkyPalette();
    return result;
}

void CDocWindow::RedrawMoviePreview()
{
    // 1. and 2.
    const bool current = m_nanoMovie.CursorFrame() >= 0 || m_nanoMovie.CursorCell() >= 0;
    // Read before the layout is taken apart, because the mark has to be set again on the new one.
    const int32_t currentFrame = m_nanoMovie.CursorFrame();
    // 3. The pictures stay the window's while the layout is made again.
    CImage* const sheet = m_nanoMovie.DetachSheet();
    std::unique_ptr<CImage> background(m_nanoMovie.DetachPattern());
    std::unique_ptr<CImage> framePicture(m_nanoMovie.m_cellBackground);
    // The unique pointer is now the only owner, so the release below cannot free the frame picture
    // too.
    m_nanoMovie.m_cellBackground = nullptr;
    static_cast<void>(m_nanoMovie.ReleaseImages());
    CiRect area;
    CiRect cell;
    CiRect margins;
    PreviewLayout_(area, cell, margins, framePicture.get());
    // 4.
    if (m_nanoMovie.SetDisplay(sheet != nullptr ? sheet : m_pViewImage, background.get(), area, cell, margins)
        != kErrNone)
        return;
    // Reached only when the new layout was accepted. On the return above, both pictures are freed
    // by their pointers.
    background.release();
    // 5. (the scroll mode with the style)
    TakePreviewStyle_(framePicture.release(), true);
    // The mark is set after the redraw, which would otherwise paint over it.
    if (m_nanoMovie.Redraw(false) == kErrNone && current && currentFrame >= 0)
        static_cast<void>(m_nanoMovie.MarkFrame(uint32_t(currentFrame), {.cursor = true}));
}

// Frees the display images but does not clear the frames, so a later preview can reuse them. A
// second call does nothing.
int32_t CDocWindow::EndMoviePreview()
{
    if (m_bMoviePreviewShown == 0)
        return kErrNone;
    ReleasePreviewImages_();
    m_bMoviePreviewShown = 0;
    bool changed = false;
    const int32_t result = m_document.EvaluateAt(changed);
    PostObjInfoChanged(int32_t(0xffff), false);
    UpdateSkyPalette();
    // Lets the next hover write its help lines again.
    m_bImageInfoShown = 0;
    return result;
}

// Follows the pointer while the button is down and shows each frame it passes over. The document
// itself is refreshed only once, on release, which keeps scrubbing quick.
int32_t CDocWindow::MoviePreviewPress(CPlatformData*, const C2iVector& point)
{
    CAppl* appl = CAppl::Appl();
    const C2iVector origin = m_pDocImage != nullptr ? InWindow(*m_pDocImage).TopLeft() : C2iVector(0, 0);
    // The point arrives in window coordinates, while the flip-book counts from the image's corner:
    // (120, 90) with the corner at (20, 10) gives (100, 80).
    C2iVector local(point.x - origin.x, point.y - origin.y);
    const uint32_t start = m_document.Clock().RangeStartFrame();
    const uint32_t count = m_nanoMovie.Count();
    int32_t picked = -1;
    // 2. A second press on the frame picked first, soon after the last release.
    uint32_t frame = 0;
    // The window is 15 ticks, a quarter of a second at 60 a second. The unsigned difference stays
    // right over a wrap of the counter. Such a press picks nothing and only asks for the view and
    // scene to be redrawn.
    if (double(kPickTicks) > double(TicksNow() - gReleaseTick)
        && m_nanoMovie.FrameAtPoint(local.x, local.y, frame) == kErrNone && frame < count
        && int32_t(frame) == gLastPicked) {
        SetChanged(kRedoViewAndScene);
        return kErrNone;
    }
    // 3.
    int32_t hit = kErrNone;
    bool first = true;
    for (;;) {
        hit = m_nanoMovie.FrameAtPoint(local.x, local.y, frame);
        // A frame is drawn only when the pointer reaches a different one, so holding still does
        // not repaint it. Points beyond the last frame are ignored.
        if (hit == kErrNone && frame < count && int32_t(frame) != picked) {
            if (const int32_t code = m_nanoMovie.BlitFrame(frame); code != kErrNone)
                return code;
            if (const int32_t code = m_nanoMovie.MarkFrame(frame, {.cursor = true}); code != kErrNone)
                return code;
            ShowTime(start + frame);
            // Only the frame where the press began is remembered. After a drag from frame 3 to
            // frame 8, a quick second press counts on frame 3.
            if (first)
                gLastPicked = int32_t(frame);
            first = false;
            picked = int32_t(frame);
        }
        if (appl == nullptr || appl->ButtonStillDown() == 0)
            break;
        const C2iVector at = appl->PointerLoc();
        // The pointer is read in desktop coordinates and needs another conversion than the window
        // point of the first press.
        local = m_pDocImage != nullptr ? m_pDocImage->PelixDesktopToLocal(at) : at;
        if (const int32_t code = MoviePreviewHover(&local); code != kErrNone)
            return code;
    }
    // A press that never met a frame returns the code of its last hit test; otherwise the refresh
    // decides.
    int32_t result = hit;
    if (picked >= 0) {
        if (const int32_t code = m_nanoMovie.ShowFrame(uint32_t(picked)); code != kErrNone)
            return code;
        result = RefreshAfterPreviewFrame();
    }
    // Taken after the refresh, so a slow evaluation does not use up the time for the second press.
    gReleaseTick = TicksNow();
    return result;
}

// Entries 5 and 6 of the window's "image info" in place of the built-in texts, read once: the title
// without conversions, the frame format with one integer. A text is cut to 127 characters first and
// checked as cut, so that a cut cannot leave half a conversion.
void CDocWindow::LoadPreviewInfo_()
{
    // Without an interface file the flag stays off, so a later call can still load the texts.
    if (m_bPreviewInfoLoaded != 0 || InterfaceEnv() == nullptr)
        return;
    // Set before reading, so a list that cannot be read is not tried again at every hover.
    m_bPreviewInfoLoaded = 1;
    CIxText texts(*InterfaceEnv(), "image info", CIxText::kNoIndex);
    const CIxTxHolder hold(&texts, true);
    if (texts.Result() != kErrNone || hold.Result() != kErrNone)
        return;
    // Leaves the built-in text in place when the entry is missing, empty or has the wrong
    // conversions. The target must hold kPreviewInfoBytes, because the whole buffer is copied.
    const auto take = [&](uint32_t entry, const char* kinds, char* out) {
        const char* text = entry < texts.Entries() ? texts.Text(entry) : nullptr;
        if (text == nullptr || text[0] == '\0')
            return;
        char cut[kPreviewInfoBytes];
        std::snprintf(cut, sizeof cut, "%s", text);
        if (FormatTakes(cut, kinds))
            std::memcpy(out, cut, sizeof cut);
    };
    take(5, "", m_previewTitle);
    take(6, "l", m_previewFrameFormat);
}

// Called with an image-local point during a press, or with null to use the present pointer
// position. It highlights the frame under the point and writes the help lines.
int32_t CDocWindow::MoviePreviewHover(const C2iVector* point)
{
    // 1.
    C2iVector local;
    if (point != nullptr) {
        local = *point;
    } else if (CAppl* appl = CAppl::Appl(); appl != nullptr && m_pDocImage != nullptr) {
        local = m_pDocImage->PelixDesktopToLocal(appl->PointerLoc());
    }
    // 2.
    uint32_t frame = 0;
    const int32_t hit = m_nanoMovie.FrameAtPoint(local.x, local.y, frame);
    const CiRect own = m_pDocImage != nullptr ? m_pDocImage->LocalLocation() : CiRect();
    // The edges do not count as inside: with an image from 0 to 200, x runs from 1 to 199.
    const bool inside
        = local.x > own.left && local.y > own.top && local.x < own.right && local.y < own.bottom;
    const bool over = hit == kErrNone && frame < m_nanoMovie.Count() && inside;
    // 3.
    int32_t result = kErrNone;
    bool changed = false;
    if (over) {
        // Marked only when the highlight moves to another frame, so pointer moves within one cell
        // cost no drawing.
        if (m_nanoMovie.HighlightFrame() != int32_t(frame)) {
            result = m_nanoMovie.MarkFrame(frame, {.highlight = true});
            changed = result == kErrNone;
        }
    } else if (m_nanoMovie.HighlightFrame() >= 0) {
        result = m_nanoMovie.ClearMarks({.highlight = true}, true);
        changed = result == kErrNone;
    }
    // 4.
    if ((m_bImageInfoShown == 0 && inside) || changed) {
        char line1[kPreviewInfoBytes] = {};
        char line2[kPreviewInfoBytes] = {};
        if (over) {
            LoadPreviewInfo_();
            std::snprintf(line1, sizeof line1, "%s", m_previewTitle);
            // The number shown is the index in the flip-book, counted from 0, not the clock's
            // frame.
            FormatChecked(line2, sizeof line2, m_previewFrameFormat, long(frame));
        }
        static_cast<void>(ShowHelp(line1, line2));
        m_bImageInfoShown = 1;
    }
    return result;
}
