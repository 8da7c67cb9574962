// The movie command: every frame of the make-movie dialog's time range rendered (ray-traced into the
// render image, or the scene drawing into the view image) and handed to a movie plug-in, with the
// progress line in the time palette.
#include "application/animation/engine/z3dCAnimManager.h"
#include "application/dialogs/MakeMovie.h"
#include "application/materials/procedural/TextureEvalContext.h"
#include "application/palettes/ControlPalette.h"
#include "application/palettes/TimePalette.h"
#include "application/plugins/PluginHost.h"
#include "application/plugins/PluginOperations.h"
#include "application/plugins/PluginResults.h"
#include "application/render/3dRaytraceParm.h"
#include "application/render/RenderMode.h"
#include "application/shell/CancelRender.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/skylab/SkyFogPalette.h"
#include "application/ui/FormatCheck.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "application/views/preview/PreviewScreen.h"
#include "framework/elements/Element.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/Progress.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/spool/IxText.h"
#include "framework/windowing/application/Appl.h"
#include "platform/ArgbSurface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The movie text list of the window's interface file; entry 0 formats the progress line from the
// elapsed and remaining time texts, the frames done, the frame count and the percentage.
constexpr int32_t kMovieTexts = 1000;
// One letter per argument, in order: two texts, then three longs. UpdateMovieProgress takes a
// format from the text list only if FormatTakes accepts it for these kinds, so this must change
// together with the arguments given there.
constexpr const char* kProgressKinds = "sslll";
constexpr const char* kProgressFormat = "Elapsed %s, remaining %s: frame %ld of %ld (%ld%%)";
// Item of "special text" while too few frames are done to estimate what remains.
constexpr uint32_t kCalculating = 3;
constexpr const char* kCalculatingText = "Calculating...";
constexpr size_t kLineBytes = 256;
// MovieProgressTick redraws the line only once more than this many ticks have passed since the
// last redraw.
constexpr uint32_t kProgressTicks = 60;

// The document window a movie renders in (null between movies), for the progress subscriber.
CDocWindow* gMovieWindow = nullptr;

// Only differences of two readings are used: 1500 ms gives 1.5, so fractions of a second count in
// the per-frame times.
double SecondsNow()
{
    return double(CTimer::MilliSeconds()) / 1000.0;
}

// The automatic-key flag on for the life of the guard, then given back.
class CMovieAutoKey {
public:
    explicit CMovieAutoKey(z3dCAnimManager& clock)
        : m_clock(clock)
        , m_saved(clock.AutoKey())
    {
        // The old state is already in m_saved here, because the initializer list runs before the
        // body.
        clock.SetAutoKey(true);
    }
    // A copy would give the flag back twice, the second time perhaps over a newer setting.
    CMovieAutoKey(const CMovieAutoKey&) = delete;
    CMovieAutoKey& operator=(const CMovieAutoKey&) = delete;
    ~CMovieAutoKey() { m_clock.SetAutoKey(m_saved); }

private:
    // Held by reference, so the clock has to outlive the guard.
    z3dCAnimManager& m_clock;
    bool m_saved;
};

// A copy of the frame image's pixels, top row first, as the plug-in reads them.
int32_t CopyFrame(CImage* image, std::vector<uint32_t>& pixels, int32_t& width, int32_t& height)
{
    // Width and height are left untouched on this path, so a caller may use them only after
    // kErrNone.
    if (image == nullptr || !image->IsValid())
        return kErrMemory;
    width = int32_t(image->UnitsPerRow());
    height = int32_t(image->TotalRows());
    const CiRect all = image->TotalArea();
    CImNavigator nav(image, &all);
    if (!nav.IsValid())
        return kErrMemory;
    // The buffer is reused from frame to frame. A resize can move it, so a pointer from data() has
    // to be taken again after each copy.
    pixels.resize(size_t(width) * size_t(height));
    for (int32_t y = 0; y < height; ++y) {
        // Rows are packed without padding, whatever the image's own row layout is. In a picture
        // 640 wide, the pixel at x = 2, y = 1 lands at index 642.
        const CImVector* row = nav.Row(uint32_t(y));
        for (int32_t x = 0; x < width; ++x)
            pixels[size_t(y) * size_t(width) + size_t(x)] = row[x].Get();
    }
    return kErrNone;
}

// Turns the plug-in's own result into the program's error codes, so that callers can compare it
// with kErrNone like every other call.
int32_t CallMovie(int32_t selector, QVMovieRecord& record, uint32_t formatIndex)
{
    return PluginResultToError(CallPluginEntry(selector, &record, formatIndex, false));
}

} // namespace

// Prepares the window, the texts, the plug-ins and the object table, then leaves the frames to
// MovieFrames_. That method also undoes most of the setup: it unsubscribes the progress tick,
// unloads the plug-ins and resets the mode flags. Only the object table and the texts are given
// back here.
int32_t CDocWindow::MakeMovie(bool wireframe)
{
    // The chosen format, the time range and the plug-in record all live in the dialog, so there is
    // nothing to render without it.
    CMakeMovie* dialog = CMakeMovie::Current();
    if (dialog == nullptr)
        return kErrNotFound;
    // 1. The network renders the prepared job.
    if (dialog->NetworkRendering())
        return RunNetworkMovie();
    z3dCAnimManager& clock = m_document.Clock();
    CAppl* appl = CAppl::Appl();
    // 2.
    const CMovieAutoKey autoKey(clock);
    m_bFastDrawing = wireframe ? 1 : 0;
    // 3. The display the frames are made in.
    const uint32_t shown = m_viewState & kViewLowBits;
    // A ray-traced movie leaves the shown and picture-behind displays first. The argument is false
    // just when, of those two bits, only kViewPictureBehind is set.
    if (!wireframe && (shown & (kViewShown | kViewPictureBehind)) != 0) {
        static_cast<void>(ToggleImageView((shown & (kViewShown | kViewPictureBehind)) != kViewPictureBehind));
        UpdateNow();
    } else if (wireframe && (shown & kViewImage) != 0) {
        static_cast<void>(ToggleImageView(true));
        UpdateNow();
    }
    if (m_pPatchFrame != nullptr)
        static_cast<void>(m_pPatchFrame->Hide(0));
    // The region is set to the whole picture, so a partial region chosen earlier does not limit
    // the frames. The order is top, left, bottom, right: a render size of 640 by 480 gives 0, 0,
    // 480, 640.
    SDocSettingsData& settings = m_document.DocSettings()->Data();
    settings.renderRegion[0] = 0;
    settings.renderRegion[1] = 0;
    settings.renderRegion[2] = settings.renderSize[1];
    settings.renderRegion[3] = settings.renderSize[0];
    // Input waiting from before the movie is dropped, or InterruptionInQueue could take it for an
    // interruption after the first frame.
    if (appl != nullptr)
        appl->FlushQueue();
    // 4.
    const auto early = [this](int32_t code) {
        // Takes back only the fast-drawing flag. Whatever else has been acquired by then must be
        // released before the call, as the exits below do with the plug-ins and the texts.
        m_bFastDrawing = 0;
        return code;
    };
    if (InterfaceEnv() == nullptr)
        return early(kErrNotFound);
    if (const int32_t code = PoolCreate(m_pMovieTexts, *InterfaceEnv(), kMovieTexts, CIxText::kNoIndex);
        code != kErrNone)
        return early(code);
    // The list object can exist although reading its entries failed, so its own result is checked
    // apart from the creation.
    if (const int32_t code = m_pMovieTexts->Result(); code != kErrNone) {
        delete m_pMovieTexts;
        m_pMovieTexts = nullptr;
        return early(code);
    }
    // The pointer is cleared as well, because UpdateMovieProgress tests it to decide whether there
    // is a list to read.
    const auto dropTexts = [this] {
        delete m_pMovieTexts;
        m_pMovieTexts = nullptr;
    };
    // A failed load may have taken in some plug-ins already, so they are unloaded here too. A
    // missing file or folder is reported as kErrNotFound.
    if (const int32_t code = LoadPlugins(PluginFolder(), ".qvm"); code != kErrNone) {
        UnloadPlugins();
        dropTexts();
        return early(code == kErrFileNotFound ? kErrNotFound : code);
    }
    // The dialog's format index refers to a movie format, so an empty table ends the command
    // before any frame is made.
    const CDynTable<QVFormatItem>* formats = PluginFormatTable();
    if (formats == nullptr || formats->Count() == 0) {
        UnloadPlugins();
        dropTexts();
        return early(kErrNotFound);
    }
    // 5.
    C3dObjectSpoolTable& objects = m_document.ObjectTable();
    // From here on every way out has to pass the Release after MovieFrames_, which is why no early
    // return follows.
    if (!objects.Hold()) {
        UnloadPlugins();
        dropTexts();
        return early(kErrNotFound);
    }
    // Set before subscribing, because MovieProgressTick ignores a call whose window is not this
    // one.
    gMovieWindow = this;
    // The window's address serves both as the argument handed to the tick and as the key by which
    // MovieFrames_ removes the subscription.
    CProgress::SubscribeToTLCF(intptr_t(this), &MovieProgressTick);
    bool previewScreen = false;
    if (wireframe) {
        RenderModeWord |= kRenderModeMovie;
        // With the preview screen visible the mode flag is taken off again and the frames go to
        // that screen instead. A refused playback mode leaves previewScreen false, and nothing is
        // copied there.
        if (IsPreviewScreenVisible()) {
            RenderModeWord &= ~kRenderModeMovie;
            previewScreen = SetPreviewScreenPlayback(true) == kErrNone;
        }
    }
    m_bMovieOnPreview = previewScreen ? 1 : 0;
    // The record travels as an untyped pointer and is cast back to QVMovieRecord in MovieFrames_,
    // so nothing else may be passed.
    const int32_t result
        = MovieFrames_(wireframe, uint32_t(dialog->m_formatIndex), &dialog->m_movieRecord, previewScreen);
    // What is left of the way back after the frames.
    objects.Release();
    // The texts go only after the frames, since the progress line reads them during the whole
    // loop.
    dropTexts();
    return result;
}

// Runs the plug-in through start, one write per frame, and finish. After the setup there is no
// early return: failures are carried in result to the common end, where the clock, the flags and
// the plug-in output are put back.
int32_t CDocWindow::MovieFrames_(bool wireframe, uint32_t formatIndex, void* movieRecord, bool previewScreen)
{
    CMakeMovie* dialog = CMakeMovie::Current();
    auto& record = *static_cast<QVMovieRecord*>(movieRecord);
    z3dCAnimManager& clock = m_document.Clock();
    CAppl* appl = CAppl::Appl();
    C3dRaytraceParm& parm = *m_document.RaytraceParms();
    CTimePalette* time = TimePalettePointer();
    // 6.
    const double rangeStart = clock.RangeStartTime();
    const double rangeEnd = clock.RangeEndTime();
    // The clock takes the dialog's range for the movie, so stepping, frame numbers and progress
    // all count within it. The user's range is given back after the loop.
    clock.SetRangeStartTime(dialog->StartTime());
    clock.SetRangeEndTime(dialog->EndTime());
    const double first = clock.RangeStartTime();
    clock.SetCurrentTime(&first, false);
    const int32_t playMode = clock.PlayMode();
    const bool backward = clock.PlaysBackward();
    // Mode 0 neither loops nor runs back and forth, so StepFrame goes forward once through the
    // range and its false result ends the movie.
    clock.SetPlayMode(0);
    clock.SetPlaysBackward(false);
    const uint8_t report = m_bReportAfterRender;
    m_bReportAfterRender = 0;
    // 7. The record: the frame image's layout and the movie's numbers. The plug-in writes a file
    // beside the destination, which takes its place only when the movie is complete.
    CImage* frame = wireframe ? m_pViewImage : m_document.RenderImage();
    std::vector<uint32_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
    char outputName[sizeof record.image.header.text1];
    // The destination name is kept aside, because the output calls work on the header that holds
    // it. It is copied back once the output has ended.
    std::memcpy(outputName, record.image.header.text1, sizeof outputName);
    // This copy comes before any frame is rendered; it supplies the size that the plug-in needs at
    // its start.
    int32_t result = CopyFrame(frame, pixels, width, height);
    bool output = false;
    bool begun = false;
    if (result == kErrNone) {
        record.image.resolution = 72.0f;
        record.image.bitsPerPixel = 32;
        record.image.width = width;
        record.image.height = height;
        // Four bytes for each 32-bit pixel and no padding, as CopyFrame packs them: 640 pixels
        // give 2560 bytes.
        record.image.bytesPerRow = width * 4;
        record.image.firstRow = 0;
        record.image.rows = height;
        record.image.pixels = pixels.data();
        record.frameRate = float(clock.FrameRate());
        record.duration = int32_t(clock.DurationFrame());
        result = BeginPluginOutput(&record.image.header);
        // Two flags mark how far the setup came. With output set, the finish call and
        // EndPluginOutput are due; begun also needs the plug-in's start to succeed, and only then
        // are frames made.
        output = result == kErrNone;
        if (output) {
            result = CallMovie(QV_SEL_START, record, formatIndex);
            begun = result == kErrNone;
        }
    }
    // 8.
    if (begun) {
        m_movieStart = SecondsNow();
        // Sums the time spent on finished frames; UpdateMovieProgress derives the remaining time
        // from it.
        m_movieSeconds = 0;
        m_movieTick = CTimer::Ticks();
        if (time != nullptr)
            static_cast<void>(time->BeginProgress());
        UpdateMovieProgress();
    }
    // 9.
    bool stopped = false;
    while (begun && result == kErrNone && !stopped) {
        // 1.
        m_frameStart = SecondsNow();
        SetTimecodeText(clock.CurrentTimeText(), true);
        bool changed = false;
        // The document has to be brought to the clock's time before the camera and the view below
        // are updated, or the frame would show the previous moment.
        if ((result = m_document.EvaluateAt(changed)) != kErrNone)
            break;
        // 2. Every frame starts from the same noise.
        if (!wireframe) {
            InitNoiseTables();
            // The parameters and all four flags are marked for each frame, so that Render begins a
            // new picture instead of treating the last one as done.
            parm.MarkChanged();
            m_renderFlags |= kRenderPending | kRenderPatchPending | kRenderStartOver | kRenderSceneChanged;
        } else {
            SetChanged(kRedoViewAndScene);
        }
        // 3.
        if ((result = UpdateCameraView()) != kErrNone)
            break;
        m_redrawFlags |= kRedrawViewSetup;
        if ((result = RedrawView(false)) != kErrNone)
            break;
        // The frame is copied, not blended: the scene drawing leaves its alpha at 0.
        if (previewScreen)
            if (CPreviewScreen* screen = ThePreviewScreen())
                if (CArgbSurface* dc = screen->DrawingDest()) {
                    const CiRect all = frame->TotalArea();
                    // The target rectangle is top, left, bottom, right, which is why the height
                    // comes before the width. The picture is placed at the screen's upper left
                    // corner in its own size.
                    frame->Blit(dc, all, CiRect(0, 0, all.Height(), all.Width()));
                    // Each surface obtained from DrawingDest is given back before the next frame
                    // asks for one.
                    screen->ReleaseDrawingDest(dc);
                }
        // 4. An interrupted frame is finished, sent as it stands or the movie stopped, as the user
        // says.
        if (!wireframe) {
            int32_t rendered = Render();
            // Runs as long as the render is interrupted. The user may stop the movie; otherwise a
            // picture already in the finished state is sent as it stands, and any other is
            // rendered on.
            while (rendered == kErrCancelled) {
                if (ConfirmCancelRender(CCancelRender::kPictureMovie) == kCancelChosen) {
                    stopped = true;
                    break;
                }
                if (parm.m_nRenderState == C3dRaytraceParm::kStateFinished) {
                    rendered = kErrNone;
                    break;
                }
                // kRenderStartOver is left out here, unlike at the start of the frame, so the
                // request is to continue the picture and not to begin it again.
                m_renderFlags |= kRenderPending | kRenderPatchPending;
                rendered = Render();
            }
            if (stopped) {
                result = kErrCancelled;
                break;
            }
            // A picture that was already complete counts as a success and goes on to the plug-in.
            if (rendered != kErrNone && rendered != C3dRaytraceParm::kAlreadyFinished) {
                result = rendered;
                break;
            }
        }
        // 5.
        if ((result = CopyFrame(frame, pixels, width, height)) != kErrNone)
            break;
        // Taken again because the copy above may have moved the buffer.
        record.image.pixels = pixels.data();
        // movieFrame counts from 0 within the movie, frameNumber is the clock's own. With a range
        // starting at frame 30, clock frame 34 gives 4 and 34.
        record.movieFrame = int32_t(clock.CurrentFrame()) - int32_t(clock.RangeStartFrame());
        record.frameNumber = int32_t(clock.CurrentFrame());
        if ((result = CallMovie(QV_SEL_WRITE, record, formatIndex)) != kErrNone)
            break;
        // 6.
        UpdateMovieProgress();
        // Asked only after the frame was written, so a movie stopped here still contains it.
        if (appl != nullptr && appl->InterruptionInQueue()
            && ConfirmCancelRender(CCancelRender::kPictureMovie) == kCancelChosen) {
            result = kErrCancelled;
            stopped = true;
        }
        // 7.
        m_movieSeconds += SecondsNow() - m_frameStart;
        // A false result means that the range is done. The loop then ends with result still
        // kErrNone, which marks a complete movie.
        if (!stopped && !clock.StepFrame())
            break;
    }
    // 10.
    clock.SetPlayMode(playMode);
    // The backward direction is given back only for mode 2, the back-and-forth one; in the other
    // modes the clock is left running forward.
    clock.SetPlaysBackward(backward && playMode == 2);
    m_bFastDrawing = 0;
    if (time != nullptr)
        time->SetProgressText(nullptr);
    clock.SetRangeStartTime(rangeStart);
    clock.SetRangeEndTime(rangeEnd);
    if (output) {
        // Sent even when the start call failed, because the output was opened. Its code counts
        // only if nothing failed earlier, so the first error is the one reported.
        const int32_t finish = CallMovie(QV_SEL_FINISH, record, formatIndex);
        if (result == kErrNone)
            result = finish;
        // A stopped movie keeps the frames it wrote.
        const bool complete = begun && (result == kErrNone || result == kErrCancelled);
        // After a failed start or a failed write, complete is false, and the unfinished file does
        // not take the destination's place.
        if (const int32_t code = EndPluginOutput(&record.image.header, complete);
            code != kErrNone && result == kErrNone)
            result = code;
        std::memcpy(record.image.header.text1, outputName, sizeof outputName);
    }
    // The record stays in the dialog while the pixel buffer ends with this method, so the pointer
    // must not remain.
    record.image.pixels = nullptr;
    // The subscription is removed before the window pointer is cleared.
    CProgress::RemoveFromTLCF(intptr_t(this));
    gMovieWindow = nullptr;
    if (time != nullptr)
        static_cast<void>(time->EndProgress());
    static_cast<void>(SetPreviewScreenPlayback(false));
    m_bMovieOnPreview = 0;
    RenderModeWord &= ~kRenderModeMovie;
    m_bReportAfterRender = report;
    UnloadPlugins();
    static_cast<void>(ToggleImageView(true));
    if (wireframe)
        SetChanged(kRedoViewAndScene);
    if (CPaletteManager* manager = CurrentPaletteManager())
        if (CSkyFogPalette* sky = manager->SkyFogPalette())
            static_cast<void>(sky->Update(true));
    if (CControlPalette* palette = ControlPalettePointer();
        palette != nullptr && palette->NanoImage() != nullptr) {
        CUIMessage nano(CUIMessage::kDragStep, "nano preview", nullptr, "control palette", 0);
        static_cast<void>(palette->HandleUIMessage(nano));
    }
    // The time palette is told in every case. The message to open the movie goes out only on
    // kErrNone, so neither a stopped nor a failed movie is opened.
    if (CUICmFunction* fn = CmdFunction()) {
        static_cast<void>(fn->Broadcast(
            CUIMessage(CUIMessage::kCommand, "time palette", nullptr, "docwindow", CUIMessage::kBroadcast)));
        if (result == kErrNone)
            static_cast<void>(fn->Broadcast(CUIMessage(
                CUIMessage::kCommand, "open movie", nullptr, "make movie", CUIMessage::kBroadcast)));
    }
    return result;
}

// Called once before the first frame, after each written frame, and from the progress tick while a
// frame is being made. It reads the clock, so the clock must still hold the movie's range.
void CDocWindow::UpdateMovieProgress()
{
    const z3dCAnimManager& clock = m_document.Clock();
    // 1.
    char elapsed[64] = {};
    FormatDuration(int32_t(SecondsNow() - m_movieStart), elapsed, sizeof elapsed);
    // 2.
    const int32_t firstFrame = int32_t(clock.RangeStartFrame());
    // Both ends of the range count: frames 0 to 29 give 30. The lower bound of 1 keeps the
    // division below from dividing by zero.
    const int32_t count = std::max(int32_t(clock.RangeEndFrame()) - firstFrame + 1, 1);
    // The current frame is included, so the line starts at frame 1. At frame 14 of 0 to 29 this
    // gives 15 of 30, or 50%.
    const int32_t done = std::max(int32_t(clock.CurrentFrame()) - firstFrame + 1, 0);
    const long percent = long(double(done) / double(count) * 100.0);
    // 3.
    char remaining[64] = {};
    // One frame is too little to go by. Later the mean frame time is multiplied by the frames
    // left: 20 seconds for 10 of 30 frames leave 2 * 20 = 40 seconds.
    if (done < 2)
        SpecialText(kCalculating, "", kCalculatingText, remaining, sizeof remaining);
    else
        FormatDuration(
            int32_t(m_movieSeconds / double(done) * double(count - done)), remaining, sizeof remaining);
    // 4. The list's format only when it takes exactly these arguments.
    char line[kLineBytes] = {};
    bool formatted = false;
    if (m_pMovieTexts != nullptr) {
        // The entry is used only inside this block, while the hold on the list lasts.
        const CIxTxHolder hold(m_pMovieTexts, true);
        const char* entry
            = hold.Result() == kErrNone && m_pMovieTexts->Entries() > 0 ? m_pMovieTexts->Text(0) : nullptr;
        if (entry != nullptr && entry[0] != '\0' && FormatTakes(entry, kProgressKinds)) {
            FormatChecked(line, sizeof line, entry, elapsed, remaining, long(done), long(count), percent);
            formatted = true;
        }
    }
    if (!formatted)
        FormatChecked(
            line, sizeof line, kProgressFormat, elapsed, remaining, long(done), long(count), percent);
    // The line is stored in the window, so the text handed to the palette does not end with this
    // method's local buffer.
    m_movieProgressLine = line;
    if (CTimePalette* time = TimePalettePointer())
        time->SetProgressText(m_movieProgressLine.c_str());
}

int32_t CDocWindow::MovieProgressTick(intptr_t window, const CCFEntryParms*, CCFEntryData*)
{
    auto* self = reinterpret_cast<CDocWindow*>(window);
    // The comparison comes before any access through the pointer, so a tick for a window with no
    // movie running does nothing.
    if (self == nullptr || self != gMovieWindow)
        return kErrNone;
    const uint32_t now = CTimer::Ticks();
    // Unsigned subtraction stays right when the tick counter wraps. After a redraw at tick 1000
    // the next one comes at 1061 at the earliest.
    if (now - self->m_movieTick > kProgressTicks) {
        self->UpdateMovieProgress();
        self->m_movieTick = now;
    }
    return kErrNone;
}
