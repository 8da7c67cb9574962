// The terrain editor's keys: Tab through the tabs, the Control-letter commands on the working
// terrain (each an undoable step), Control with a digit for a preset window size.
#include "application/terrain/fractal/GeneratedTerrains.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "application/terrain/image8/Image8.h"
#include "application/terraineditor/RawTerrainExport.h"
#include "application/terraineditor/TerrainEditor.h"
#include "application/ui/Clipboard.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/Image.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"
#include "framework/windowing/application/PointerGuards.h"

#include <algorithm>
#include <memory>

namespace {

constexpr uint32_t kTabKey = 9;
// After Tab the pointer rests a moment, so that the new tab's controls are not hovered at once.
constexpr uint32_t kTabPauseMs = 500;
// Must match the tabs that HandleKeyDown can show: 0 is elevation, 1 filtering and 2 pictures.
constexpr int32_t kTabCount = 3;
// Filter codes the keys run over the working terrain.
constexpr int32_t kFilterSmooth = 1;
// Like smoothing, these codes are handed to FilterIntoResult and must agree with its numbering.
constexpr int32_t kFilterSharpen = 2;
constexpr int32_t kFilterInvert = 8;
constexpr int32_t kFilterEqualize = 9;
// Control with a digit: the window's preset sizes, width and height, "0" the whole desktop.
constexpr struct {
    // Width comes first here, whereas CiRect is built from top, left, bottom, right;
    // ResizeToPreset swaps the two.
    int32_t width;
    int32_t height;
} kPresetSizes[]
    = {{640, 480}, {800, 600}, {1024, 768}, {1152, 870}, {1280, 960}, {1280, 1024}, {1600, 1200}};

// Folds a to z into capitals so that Shift and Caps Lock do not change which command is meant;
// Shift is read separately. Codes from 128 up become '\0', which matches no command.
char Letter(uint32_t key)
{
    return key >= 'a' && key <= 'z' ? char(key - 'a' + 'A') : key < 128 ? char(key) : '\0';
}

} // namespace

// Offers a key in a fixed order: preset sizes, Tab, the plain letters, then the Control commands.
// kUITaken ends the handling of a key, and kErrNone leaves it to others. A hidden editor, or one
// on another modality level than the current one, ignores keys.
int32_t CTerrainEditor::HandleKeyDown(CPlatformData* data)
{
    if (data == nullptr || !Visible()
        || (CmdFunction() != nullptr && Level() != CmdFunction()->ModalityLevel()))
        return kErrNone;
    // kErrNone here means that the key was not a preset or the layout key, so the handling goes
    // on.
    if (const int32_t code = ResizeToPreset(*data); code != kErrNone)
        return code;
    const bool ctrl = data->CommandWasDown();
    const bool shift = data->ShiftWasDown();
    const uint32_t key = uint32_t(data->Message0());
    if (key == kTabKey) {
        if (!shift) {
            // Wraps around: from tab 2 the next is (2 + 1) % 3 = 0. With Shift the tab stays, but
            // the key still goes through the pause below and is taken.
            m_tab = uint8_t((m_tab + 1) % kTabCount);
            static_cast<void>(m_tab == 0 ? ShowElevationTab()
                    : m_tab == 1         ? ShowFilteringTab()
                                         : ShowPicturesTab());
        }
        SetPointerByName(nullptr, 1);
        if (CAppl* appl = CAppl::Appl())
            appl->FlushQueue();
        CTimer().DelayMilliSeconds(kTabPauseMs);
        ForgetPreviewHover_();
        return kUITaken;
    }
    const char letter = Letter(key);
    // Plain D is taken and does nothing; the other plain letters go on.
    if (letter == 'D' && !ctrl)
        return kUITaken;
    if (!ctrl)
        return PassKeyOn_(data);
    switch (letter) {
    case 'A': {
        // The band is opened to the whole range. No elevation changes, so there is no undoable
        // step, and the brush keeps its copies.
        m_bandLow = 0.0;
        m_bandHigh = 1.0;
        static_cast<void>(m_pBracketArea->Invalidated(0));
        if (!RebuildColors({.update3d = true}))
            return kErrNone;
        if (const int32_t code = StoreBand_(); code != kErrNone)
            return code;
        return AfterChange_(false);
    }
    // The range passed to the reversal leaves out the first and the last entry, which keep their
    // colours. Of N entries, 1 changes places with N - 2. Pressing the key again restores the map.
    case 'F':
        // The colour map upside down, written into the terrain as every change of the map is.
        std::reverse(&s_colorTable[1], &s_colorTable[kColorMapEntries - 1]);
        if (!RebuildColors({.update3d = true}))
            return kErrGeneric;
        if (const int32_t code = TakeColorMap_(); code != kErrNone)
            return code;
        return AfterChange_(false);
    case 'B':
        // This changes the background alone, so no terrain refresh follows, and the key is still
        // passed on.
        m_bPlainBackground = m_bPlainBackground != 0 ? 0 : 1;
        SetupBackground();
        static_cast<void>(HoElement()->Invalidated(1));
        return PassKeyOn_(data);
    case 'C':
        if (const int32_t code = CopyToClipboard_(*m_pWorkTerrain); code != kErrNone)
            return code;
        return PassKeyOn_(data);
    case 'D':
        if (shift) {
            const int32_t code = ExportRawTerrain(*m_pWorkTerrain, CmdFunction());
            // Cancelling the export is a normal outcome and takes the key just as a finished
            // export does.
            return code == kErrNone || code == kErrCancelled ? kUITaken : code;
        } else {
            // Without Shift the export is posted as a command message instead of being called from
            // here.
            CUIMessage posted(CUIMessage::kCommand, "TerrainExport", "CUIHostCanvas", nullptr, 0);
            posted.m_data[0] = 1;
            static_cast<void>(CmdFunction()->Post(posted));
        }
        return kUITaken;
    case 'E':
        return KeyStep_(true, [&] {
            // Plain E equalizes the elevations; Shift+E erodes them within the band's limits.
            if (!shift)
                return FilterIntoResult(kFilterEqualize, m_pWorkTerrain);
            return GenerateErodedElevations(*m_pWorkTerrain, BandLow16(), BandHigh16());
        });
    case 'I':
        return KeyStep_(false, [&] { return FilterIntoResult(kFilterInvert, m_pWorkTerrain); });
    case 'L':
        // The level control to its top (with Shift its bottom): the brush levels to the highest
        // (lowest) elevation.
        m_brush.SetLevelPosition(shift ? 1.0 : 0.0);
        // Position and level run in opposite directions: position 0.0 goes with level 65535 and
        // position 1.0 with level 0.
        m_brush.SetLevel(shift ? 0 : 65535);
        m_brush.ShowBehavior(false);
        return PassKeyOn_(data);
    case 'N':
        // Control+N alone is the cancel button's key.
        if (!shift)
            return PassKeyOn_(data);
        // Shift+N brings back the elevations of the edited terrain. If there is none, the change
        // succeeds without altering anything.
        return KeyStep_(true, [&] {
            return m_pEditedTerrain != nullptr ? m_pWorkTerrain->CopyFrom(*m_pEditedTerrain, false)
                                               : kErrNone;
        });
    case 'O':
        return KeyStep_(true, [&] {
            // The Control of the command does not ask for the picture library.
            const uint8_t loaded
                = LoadPictureElevations(*m_pWorkTerrain, {.refresh = true, .control = false});
            return loaded == 0 ? kErrGeneric : loaded == kErrMemory ? kErrMemory : kErrNone;
        });
    case 'S':
        return KeyStep_(
            true, [&] { return FilterIntoResult(shift ? kFilterSharpen : kFilterSmooth, m_pWorkTerrain); });
    case 'V':
        return Paste_(shift);
    case 'W':
        PresentationPreview();
        return PassKeyOn_(data);
    case 'X':
        return KeyStep_(true, [&] { return LowerOrRaise_(shift); });
    case 'Z': {
        // Undo must not go through KeyStep_, which would begin a new step before the old one is
        // taken back.
        if (const int32_t code = UndoLastStep(); code != kErrNone)
            return code;
        return AfterChange_(false);
    }
    default:
        return PassKeyOn_(data);
    }
}

// The time controls get the key first. Anything other than kErrNone from them, kUITaken included,
// ends the matter; otherwise the base class handles it.
int32_t CTerrainEditor::PassKeyOn_(CPlatformData* data)
{
    const int32_t code = m_timeControls.HandleKey(data);
    if (code != kErrNone)
        return code;
    return CUIHostCanvas::HandleKeyDown(data);
}

// The frame shared by the commands that change elevations: begin an undoable step, run the change,
// then bring everything that depends on the terrain up to date. If the step cannot begin, the
// change never runs; if the change fails, no refresh and no key follow. brushCopies tells
// AfterChange_ to renew the brush's copies of the terrain.
template<typename FChange> int32_t CTerrainEditor::KeyStep_(bool brushCopies, FChange change)
{
    if (const int32_t code = BeginUndoableStep(); code != kErrNone)
        return code;
    if (const int32_t code = change(); code != kErrNone)
        return code;
    return AfterChange_(brushCopies);
}

int32_t CTerrainEditor::CopyToClipboard_(const C3dHeightField& terrain)
{
    const CPointerBusy busy;
    CClipboard clipboard(DestWindow());
    if (!clipboard.IsValid())
        return kErrMemory;
    // The elevations are handed over as a raw pointer, so the hold must last until CopyPixels has
    // returned.
    const C3dHeightField::CMemHolder hold(terrain);
    if (!hold.IsHeld())
        return kErrMemory;
    const int32_t n = terrain.GridSize();
    return clipboard.CopyPixels(terrain.Elevations(), n, n) ? kErrNone : kErrMemory;
}

// Replaces the working elevations with the clipboard's picture. ownSize lets the grid take the
// picture's size; otherwise the picture is brought to the present grid.
int32_t CTerrainEditor::Paste_(bool ownSize)
{
    // This temporary clipboard is gone again before the second one is opened below. Without an
    // image the key is not taken and no undoable step begins.
    if (!CClipboard(DestWindow()).HasImage())
        return kErrNone;
    const CPointerBusy busy;
    CClipboard clipboard(DestWindow());
    if (!clipboard.IsValid())
        return kErrCreation;
    const std::unique_ptr<CImage> picture(clipboard.PasteImage());
    if (!picture) {
        // The clipboard reported an image but gave no picture: the user is warned and the key
        // counts as taken.
        static_cast<void>(ShowWarning(0));
        return kUITaken;
    }
    if (!picture->IsValid())
        return kErrCreation;
    // The picture is fetched and checked before the step begins, so an unusable clipboard leaves
    // the undo state alone.
    return KeyStep_(true, [&] {
        if (const int32_t code
            = m_pWorkTerrain->SetFromImage(picture.get(), ownSize ? 0 : m_pWorkTerrain->GridSize());
            code != kErrNone)
            return code;
        // The grid may have a new size now, and the brush's radius has to follow it.
        if (ownSize)
            UpdateBrushRadius_();
        return int32_t(kErrNone);
    });
}

// Shifts every elevation by an amount taken from the level control: 256 at position 0.0, growing
// to 33023 at 1.0.
int32_t CTerrainEditor::LowerOrRaise_(bool raise)
{
    // At position 0.5 the product is -16383.75, cut to -16383, so t is 256 + 16383 = 16639. An
    // elevation of 20000 is then lowered to 3361 or raised to 36639.
    int32_t t = std::clamp(256 - int32_t(m_brush.LevelPosition() * 65535.0 * -0.5), 0, 65535);
    if (raise)
        t = -t;
    const C3dHeightField::CMemHolder hold(*m_pWorkTerrain, true);
    if (!hold.IsHeld())
        return kErrMemory;
    uint16_t* e = m_pWorkTerrain->Elevations();
    const int32_t n = m_pWorkTerrain->GridSize();
    // The sum is made in 32 bits and clamped, so 10000 lowered by 16639 becomes 0 instead of
    // wrapping round to a peak. Clamped elevations lose their differences, and raising them again
    // does not bring those back.
    for (int32_t i = 0; i < n * n; ++i)
        e[i] = uint16_t(std::clamp(int32_t(e[i]) - t, 0, 65535));
    return kErrNone;
}

// Brings pictures, previews, brush and keyframe into line with the changed terrain. The grey image
// comes first because the filter destination is drawn from it.
int32_t CTerrainEditor::AfterChange_(bool brushCopies)
{
    if (m_p2dImage != nullptr && !m_pWorkTerrain->CopyToGreyImage(m_p2dImage))
        return kErrMemory;
    MarkPreviewPending();
    if (const int32_t code = RefreshPreviews(); code != kErrNone)
        return code;
    // A pending filtered picture was made from the elevations before this change, so it is
    // dropped.
    if (const int32_t code = RefreshFilterDest(true); code != kErrNone)
        return code;
    // The brush keeps copies from before and after its work; after a change made outside the
    // brush, both are captured again.
    if (brushCopies) {
        if (const int32_t code = m_brush.CaptureBefore(m_pBeforeTerrain); code != kErrNone)
            return code;
        if (const int32_t code = m_brush.CaptureResult(m_pResultTerrain); code != kErrNone)
            return code;
    }
    return Taken_(RecordKey_(C3dHeightField::kTrackElevations));
}

// Repaints the filter destination if its panel is showing and, on request, forgets the pending
// filtered picture first. A hidden panel needs no repaint.
int32_t CTerrainEditor::RefreshFilterDest(bool dropPending)
{
    if (dropPending) {
        delete m_pFilteredImage;
        m_pFilteredImage = nullptr;
    }
    // The destination is drawn from the 2D image through the curve whenever it is shown.
    if (m_pFilteringPanel != nullptr && m_pFilteringPanel->Visible() && m_pFilterDest != nullptr)
        static_cast<void>(m_pFilterDest->Invalidated(0));
    return kErrNone;
}

// Handles Control with a digit or a slash. Returns kErrNone for any other key so that
// HandleKeyDown can go on with it.
int32_t CTerrainEditor::ResizeToPreset(const CPlatformData& data)
{
    if (!data.CommandWasDown())
        return kErrNone;
    const uint32_t c = data.CharCode();
    // Control+/ saves the present panel arrangement as the preset for this canvas size.
    if (c == '/') {
        const int32_t code = SaveLayoutPreset();
        return code != kErrNone ? code : kUITaken;
    }
    CAppl* appl = CAppl::Appl();
    if (appl == nullptr || c < '0' || c > '7')
        return kErrNone;
    const CiRect desktop = appl->PelixDesktop();
    CiRect size = desktop;
    if (c != '0') {
        // '1' is index 0, so '3' gives 1024 x 768. The test above admits digits up to '7', which
        // matches the table's seven entries; the two must change together.
        const auto& preset = kPresetSizes[c - '1'];
        // The window never exceeds the desktop: 1600 x 1200 on a 1280 x 1024 desktop starting at
        // 0,0 becomes 1280 x 1024.
        size = CiRect::Intersection(CiRect(0, 0, preset.height, preset.width), desktop);
    }
    if (size.Width() <= 0 || size.Height() <= 0)
        return kErrNone;
    // The window stays hidden while it, the host element and the background take their new sizes
    // one after another.
    Hide();
    MoveTo(size.TopLeft());
    Resize(C2iVector(size.Width(), size.Height()), true);
    static_cast<void>(HoElement()->SetLocation(CiRect(0, 0, size.Height(), size.Width()), 0));
    if (CElement* background = Find_("bk"))
        static_cast<void>(background->SetLocation(CiRect(0, 0, size.Height(), size.Width()), 0));
    // Runs after the resizing, since a smaller canvas may have left panels outside it.
    KeepPanelsOnCanvas();
    Show(true);
    return kUITaken;
}
