// The terrain editor's popup menus: the grid resolution, the brush behaviour, the pictures tab's
// blend mode, the terrain's options and the new terrain's kind and options. Each is made from its
// menu of "terraineditor.dat" for one showing.
#include "application/animation/engine/z3dCTimelineList.h"
#include "application/animation/spool/z3dCSpoolKeyTimeline.h"
#include "application/terrain/elevation/ElevationBlock.h"
#include "application/terrain/elevation/ElevationResampling.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "application/terrain/image8/Image8.h"
#include "application/terraineditor/TerrainEditor.h"
#include "application/ui/Menu.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Holder.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PointerGuards.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>

namespace {

// Runs the terrain editor's popup menus from showing to effect. Each handler builds its menu
// through MakeMenu_, marks the current state, tracks it through the shared s_tracker, then changes
// editor members or the working terrain according to the position that comes back. The menu has to
// outlive the tracking, because some handlers turn the position back into a command through it. A
// dismissed menu returns kErrNone with nothing changed; other codes mean that a menu could not be
// made or that the chosen work failed. The terrain options menu and the 2D panel menu share
// TerrainOption_ and ToggleTerrainOption_, so both show and switch the same state.
constexpr int32_t kResolutionMenu = 400;
constexpr int32_t kBrushBehaviorMenu = 402;
constexpr int32_t kBlendModeMenu = 404;
constexpr int32_t kTerrainOptionsMenu = 405;
constexpr int32_t kNewOptionsMenu = 408;
// The panels' menus and their size submenus, which hang on the item kSizeHolder.
constexpr int32_t k2dPanelMenu = 409;
constexpr int32_t k3dPanelMenu = 410;
constexpr int32_t k2dSizeMenu = 411;
constexpr int32_t k3dSizeMenu = 235;
constexpr uint32_t kSizeHolder = FourCharCode("psiz");
constexpr int32_t kResolutions = 9;
// Sizes double with each menu position, 16 << (position - 1): position 1 gives 16, position 6
// gives 512 and position 9 gives 4096.
constexpr int32_t kSmallestGrid = 16;
constexpr int32_t kBehaviors = 6;
constexpr int32_t kBlendModes = 5;
// The six low bits of m_ClosedSides, which the options menu treats as one switch. Toggling leaves
// the higher bits as they are.
constexpr uint32_t kAllClosingSides = 0x3F;
constexpr uint32_t kLastKind = FourCharCode("cm26");
// The order matters: entry i belongs to m_newOptions[i].
constexpr uint32_t kOptions[] = {FourCharCode("rext"), FourCharCode("rpos"), FourCharCode("rchr")};
// These codes are also the values of m_newMode, which is set to one of them or to 0 for no step.
constexpr uint32_t kTileSteps[]
    = {FourCharCode("tnth"), FourCharCode("tsth"), FourCharCode("test"), FourCharCode("twst")};

// Drops the command that TrackAt reports; callers work from the position and look the command up
// themselves where they need it.
bool Track(CMenu& menu, const C2iVector& at, intptr_t window, int32_t& position, bool& fromSubmenu)
{
    uintptr_t command = 0;
    return menu.TrackAt(tagPOINT {at.x, at.y}, window, command, position, fromSubmenu);
}

// One tracker serves all editors, so replacing it changes every menu shown from here.
CTerrainEditor::FMenuTracker s_tracker = &Track;

} // namespace

// Passing null puts the standard tracker back, so s_tracker can be called without a null test.
void CTerrainEditor::SetMenuTracker(FMenuTracker tracker)
{
    s_tracker = tracker != nullptr ? tracker : &Track;
}

// Returns an owned menu, or null with a failure in code. Callers test only the pointer and then
// return code, so the two must agree.
std::unique_ptr<CMenu> CTerrainEditor::MakeMenu_(int32_t number, int32_t& code) const
{
    CMenu* made = nullptr;
    code = CMenu::CreateMenuFromRes(ResEnv(), number, made, DestWindow());
    if (code != kErrNone || made == nullptr) {
        delete made;
        // Success without a menu becomes kErrMemory; otherwise the caller would return kErrNone
        // for a menu that was never shown.
        if (code == kErrNone)
            code = kErrMemory;
        return nullptr;
    }
    return std::unique_ptr<CMenu>(made);
}

// Gives the one-based position, or 0 for no choice. A choice from a submenu also counts as none,
// because its position would be mistaken for an item of the main menu.
int32_t CTerrainEditor::ChooseFrom_(CMenu& menu, const C2iVector& at) const
{
    int32_t position = 0;
    bool fromSubmenu = false;
    return s_tracker(menu, at, DestWindow(), position, fromSubmenu) && !fromSubmenu ? position : 0;
}

int32_t CTerrainEditor::ResolutionMenu(const C2iVector& at)
{
    int32_t code = kErrNone;
    const std::unique_ptr<CMenu> menu = MakeMenu_(kResolutionMenu, code);
    if (!menu)
        return code;
    const int32_t n = m_pWorkTerrain->GridSize();
    for (int32_t i = 1; i <= kResolutions; ++i)
        menu->CheckItem(i, n == kSmallestGrid << (i - 1), CMenu::EMarks::kNativeAndScrolling);
    const int32_t position = ChooseFrom_(*menu, at);
    if (position == 0)
        return kErrNone;
    // A position outside the nine sizes falls back to a grid of 512.
    const int32_t size = position >= 1 && position <= kResolutions ? kSmallestGrid << (position - 1) : 512;
    // Choosing the marked size again ends here, so the elevations are not resampled for nothing.
    if (size == n)
        return kErrNone;
    const CPointerBusy busy;
    // The terrain goes first, since the brush radius, the grey image and the previews below are
    // all brought up to date from its new grid.
    if (const int32_t resampled = m_pWorkTerrain->Resample(size); resampled != kErrNone)
        return resampled;
    UpdateBrushRadius_();
    if (m_p2dImage != nullptr && !m_pWorkTerrain->CopyToGreyImage(m_p2dImage))
        return kErrMemory;
    // A draped picture was made for the old grid.
    m_3dPreview.SetColorImage(nullptr, 0);
    m_bDraped = 0;
    MarkPreviewPending();
    if (const int32_t refreshed = RefreshPreviews(); refreshed != kErrNone)
        return refreshed;
    if (const int32_t refreshed = RefreshFilterDest(true); refreshed != kErrNone)
        return refreshed;
    return ResampleKeyframes(size);
}

// Brings every recorded elevation key to an n by n grid, so that the keys match the working
// terrain after its size has changed. No elevation timeline, or one without keys, is a success.
int32_t CTerrainEditor::ResampleKeyframes(int32_t n)
{
    auto* timeline = dynamic_cast<z3dCSpoolKeyTimeline*>(
        m_pWorkTerrain->Timelines().TimelineAt(C3dHeightField::kTrackElevations));
    if (timeline == nullptr || timeline->KeyCount() == 0)
        return kErrNone;
    // One buffer of n * n elevations serves all keys in turn. At n = 4096 that is 16,777,216
    // elevations, or 33,554,432 bytes at two bytes each, which still fits the uint32_t size given
    // to SetData.
    const CElevationBlock scratch {size_t(n) * size_t(n)};
    if (scratch.Data() == nullptr)
        return kErrMemory;
    for (uint32_t i = 0; i < timeline->KeyCount(); ++i) {
        z3dCKeySpoolMemInfo& key = timeline->Key(i).value;
        // The block's tag is the edge length of the grid stored in it. Keys may differ in size, so
        // each is resampled from its own; keys already at n or without a block are skipped.
        const int32_t size = key.BlockTag();
        if (size == n || key.Block() == nullptr)
            continue;
        {
            // The block is held only while its elevations are read. The inner scope ends the hold
            // before SetData gives the key its new data.
            CHolder hold(key.Block());
            if (!hold.IsHeld())
                return kErrMemory;
            ResampleElevations(static_cast<const uint16_t*>(static_cast<const void*>(key.Block()->Get())),
                scratch.Data(), size, n);
        }
        if (const int32_t code = key.SetData(scratch.Data(), uint32_t(n) * uint32_t(n) * 2); code != kErrNone)
            return code;
        // The tag has to follow the data: the next resampling reads the block as tag by tag
        // elevations.
        key.SetBlockTag(n);
    }
    return kErrNone;
}

// Shows a menu with at most one mark. marked is a one-based position, and 0 marks nothing;
// position comes back as 0 when nothing was chosen.
int32_t CTerrainEditor::ChooseOne_(
    int32_t number, int32_t marked, const C2iVector& at, int32_t& position) const
{
    position = 0;
    int32_t code = kErrNone;
    const std::unique_ptr<CMenu> menu = MakeMenu_(number, code);
    if (!menu)
        return code;
    if (marked > 0)
        menu->CheckItem(marked, true, CMenu::EMarks::kNativeAndScrolling);
    position = ChooseFrom_(*menu, at);
    return kErrNone;
}

int32_t CTerrainEditor::BrushBehaviorMenu(const C2iVector& at)
{
    const int32_t behavior = m_brush.Behavior();
    int32_t position = 0;
    // Behaviours count from 0 and menu positions from 1, so behaviour 2 is marked at position 3
    // and a choice of 3 sets 2. A behaviour outside 0 to 5 shows no mark.
    const int32_t code = ChooseOne_(
        kBrushBehaviorMenu, behavior >= 0 && behavior < kBehaviors ? behavior + 1 : 0, at, position);
    if (code == kErrNone && position != 0)
        m_brush.SetBehavior(position - 1);
    return code;
}

int32_t CTerrainEditor::BlendModeMenu(const C2iVector& at)
{
    int32_t position = 0;
    // Blend modes are kept as menu positions, 1 to 5, so unlike the brush behaviour they need no
    // shift.
    const int32_t code = ChooseOne_(kBlendModeMenu, m_blendMode, at, position);
    if (code == kErrNone && position >= 1 && position <= kBlendModes)
        m_blendMode = position;
    return code;
}

int32_t CTerrainEditor::TerrainOptionsMenu(const C2iVector& at)
{
    int32_t code = kErrNone;
    const std::unique_ptr<CMenu> menu = MakeMenu_(kTerrainOptionsMenu, code);
    if (!menu)
        return code;
    for (int32_t option = 0; option < 3; ++option)
        menu->CheckItem(option + 1, TerrainOption_(option), CMenu::EMarks::kNativeAndScrolling);
    const int32_t position = ChooseFrom_(*menu, at);
    return position >= 1 && position <= 3 ? ToggleTerrainOption_(position - 1) : kErrNone;
}

bool CTerrainEditor::TerrainOption_(int32_t option) const
{
    switch (option) {
    case 0:
        // One closed side is enough for the option to show as on.
        return (m_pWorkTerrain->m_ClosedSides & kAllClosingSides) != 0;
    case 1:
        return m_pWorkTerrain->m_Smooth != 0;
    default:
        return m_hasColorTable != 0;
    }
}

int32_t CTerrainEditor::ToggleTerrainOption_(int32_t option)
{
    C3dHeightField& work = *m_pWorkTerrain;
    switch (option) {
    case 0:
        // Partly closed sides count as on, so the first toggle opens them all: 0x05 becomes 0, and
        // the next toggle gives 0x3F.
        work.m_ClosedSides = TerrainOption_(0) ? work.m_ClosedSides & ~kAllClosingSides
                                               : work.m_ClosedSides | kAllClosingSides;
        return kErrNone;
    case 1:
        work.m_Smooth = work.m_Smooth != 0 ? 0 : 1;
        return kErrNone;
    default:
        break;
    }
    // An own colour table given while keys are recorded is keyed at once.
    m_hasColorTable = m_hasColorTable != 0 ? 0 : 1;
    // A gradient key is recorded only when the table has just been switched on, a document exists
    // and HasNoColorKeys_ answers true.
    if (m_hasColorTable == 0 || Document() == nullptr || !HasNoColorKeys_())
        return kErrNone;
    return RecordKey_(C3dHeightField::kTrackGradient);
}

// Keeps two exclusive states: either m_newMode holds a tile step and all options are off, or it is
// 0 and the options may be combined freely.
int32_t CTerrainEditor::NewOptionsMenu(const C2iVector& at)
{
    int32_t code = kErrNone;
    const std::unique_ptr<CMenu> menu = MakeMenu_(kNewOptionsMenu, code);
    if (!menu)
        return code;
    // Every item up to the current kind loses its mark; the current kind has one.
    const int32_t count = int32_t(menu->Count());
    for (int32_t position = 1; position <= count; ++position) {
        uint32_t command = 0;
        if (!menu->CommandAt(command, position))
            break;
        menu->CheckItem(position, command == m_newKind, CMenu::EMarks::kNativeAndScrolling);
        if (command == m_newKind)
            break;
    }
    const auto check = [&](uint32_t command, bool on) {
        const int32_t position = menu->ItemPosition(command);
        if (position > 0)
            menu->CheckItem(position, on, CMenu::EMarks::kNativeAndScrolling);
    };
    for (size_t i = 0; i < std::size(kOptions); ++i)
        check(kOptions[i], m_newMode == 0 && m_newOptions[i] != 0);
    for (const uint32_t step : kTileSteps)
        check(step, m_newMode != 0 && step == m_newMode);
    // This kind takes neither options nor tile steps, so they are shown unmarked and disabled. The
    // members keep their values, and the marks return once another kind is chosen.
    if (m_newKind == FourCharCode("cm00")) {
        for (const uint32_t command : kOptions) {
            check(command, false);
            menu->EnableItem(command, false);
        }
        for (const uint32_t command : kTileSteps) {
            check(command, false);
            menu->EnableItem(command, false);
        }
    }
    CAppl* appl = CAppl::Appl();
    // Shift is read before and after tracking, so holding it at either moment applies the choice
    // to all options.
    const bool shiftBefore = appl != nullptr && appl->ShiftDown() != 0;
    const int32_t position = ChooseFrom_(*menu, at);
    uint32_t chosen = 0;
    if (position == 0 || !menu->CommandAt(chosen, position))
        return kErrNone;
    const bool together = shiftBefore || (appl != nullptr && appl->ShiftDown() != 0);
    // Kinds are told from the other items by number: this relies on kind codes up to cm26
    // comparing lower than the option and step codes.
    if (int32_t(chosen) <= int32_t(kLastKind)) {
        m_newKind = chosen;
        return kErrNone;
    }
    for (size_t i = 0; i < std::size(kOptions); ++i) {
        if (chosen != kOptions[i])
            continue;
        // The chosen item decides the new value for all three when Shift is held. From on, off,
        // off, choosing the second turns all on, while choosing the first turns all off.
        const uint8_t on = m_newOptions[i] != 0 ? 0 : 1;
        if (together)
            std::fill(std::begin(m_newOptions), std::end(m_newOptions), on);
        else
            m_newOptions[i] = on;
        if (on != 0)
            m_newMode = 0;
        return kErrNone;
    }
    for (const uint32_t step : kTileSteps) {
        if (chosen != step)
            continue;
        // Choosing the marked step again clears it; choosing another replaces it and turns the
        // options off.
        if (m_newMode == step) {
            m_newMode = 0;
        } else {
            m_newMode = step;
            std::fill(std::begin(m_newOptions), std::end(m_newOptions), uint8_t(0));
        }
        return kErrNone;
    }
    return kErrNone;
}

// Reports a choice in one of two ways: command for a panel item, or size, counted from 0, for a
// size. With nothing chosen they stay 0 and -1. A negative sizeIndex leaves the sizes unmarked.
int32_t CTerrainEditor::ChoosePanelItem_(int32_t number, int32_t sizes, int32_t sizeIndex, FPanelItems check,
    const C2iVector& at, uint32_t& command, int32_t& size)
{
    command = 0;
    size = -1;
    int32_t code = kErrNone;
    const std::unique_ptr<CMenu> menu = MakeMenu_(number, code);
    if (!menu)
        return code;
    const std::unique_ptr<CMenu> submenu = MakeMenu_(sizes, code);
    if (!submenu)
        return code;
    (this->*check)(*menu);
    if (sizeIndex >= 0)
        submenu->CheckItem(sizeIndex + 1, true, CMenu::EMarks::kNativeAndScrolling);
    menu->ScrollingMenu().AttachSubmenu(menu->ItemPosition(kSizeHolder), &submenu->ScrollingMenu());
    // A size is told from the panel's item at the same position by the menu it came from.
    menu->m_cascades = true;
    int32_t position = 0;
    bool fromSubmenu = false;
    if (!s_tracker(*menu, at, DestWindow(), position, fromSubmenu) || position == 0)
        return kErrNone;
    // Position 3 from the submenu gives size 2 and leaves command at 0; position 3 from the panel
    // gives that item's command and leaves size at -1.
    if (fromSubmenu)
        size = position - 1;
    else
        menu->CommandAt(command, position);
    return kErrNone;
}

void CTerrainEditor::Check2dPanelItems_(CMenu& menu)
{
    const std::pair<uint32_t, bool> marks[]
        = {{FourCharCode("vbsh"), m_bShowBrush != 0}, {FourCharCode("sold"), TerrainOption_(0)},
            {FourCharCode("smth"), TerrainOption_(1)}, {FourCharCode("grad"), TerrainOption_(2)}};
    for (const auto& [item, marked] : marks)
        menu.CheckItem(menu.ItemPosition(item), marked, CMenu::EMarks::kNativeAndScrolling);
}

void CTerrainEditor::Check3dPanelItems_(CMenu& menu)
{
    const std::pair<uint32_t, bool> marks[]
        = {{FourCharCode("rend"), m_bRendered3d != 0}, {FourCharCode("flat"), m_bRendered3d == 0},
            {FourCharCode("auto"), m_bAutoRotate != 0}, {FourCharCode("link"), m_bLiveUpdate != 0}};
    for (const auto& [item, marked] : marks)
        menu.CheckItem(menu.ItemPosition(item), marked, CMenu::EMarks::kNativeAndScrolling);
}

int32_t CTerrainEditor::Do2dPanelMenu(const C2iVector& at)
{
    uint32_t command = 0;
    int32_t size = -1;
    // A size is marked only if one was explicitly chosen; otherwise -1 is passed.
    if (const int32_t code
        = ChoosePanelItem_(k2dPanelMenu, k2dSizeMenu, m_b2dSizeChosen != 0 ? m_2dSizeIndex : -1,
            &CTerrainEditor::Check2dPanelItems_, at, command, size);
        code != kErrNone)
        return code;
    // Size is tested first, because a chosen size leaves command at 0, which the switch ignores.
    if (size >= 0)
        return Set2dPreviewSize(size, true);
    switch (command) {
    case FourCharCode("vbsh"):
        m_bShowBrush = m_bShowBrush != 0 ? 0 : 1;
        return kErrNone;
    case FourCharCode("sold"):
        return ToggleTerrainOption_(0);
    case FourCharCode("smth"):
        return ToggleTerrainOption_(1);
    case FourCharCode("grad"):
        return ToggleTerrainOption_(2);
    case FourCharCode("expt"):
        PostExport_();
        return kErrNone;
    default:
        return kErrNone;
    }
}

int32_t CTerrainEditor::Do3dPanelMenu(const C2iVector& at)
{
    uint32_t command = 0;
    int32_t size = -1;
    if (const int32_t code
        = ChoosePanelItem_(k3dPanelMenu, k3dSizeMenu, m_b3dSizeChosen != 0 ? m_3dSizeIndex : -1,
            &CTerrainEditor::Check3dPanelItems_, at, command, size);
        code != kErrNone)
        return code;
    if (size >= 0)
        return Set3dPreviewSize(size, true);
    switch (command) {
    case FourCharCode("rend"):
    case FourCharCode("flat"): {
        // The two items act as a pair over one flag, so choosing the marked one changes nothing
        // and saves a refresh.
        const uint8_t rendered = command == FourCharCode("rend") ? 1 : 0;
        if (rendered == m_bRendered3d)
            return kErrNone;
        m_bRendered3d = rendered;
        // Full quality is asked for only while the preview is not rotating by itself.
        return RefreshPreviews({.fullQuality = m_bAutoRotate == 0});
    }
    case FourCharCode("auto"):
        m_bAutoRotate = m_bAutoRotate != 0 ? 0 : 1;
        return kErrNone;
    case FourCharCode("link"):
        m_bLiveUpdate = m_bLiveUpdate != 0 ? 0 : 1;
        return kErrNone;
    case FourCharCode("ript"):
        // The same presentation as Control+W: the terrain large, until a key or a click.
        PresentationPreview();
        return kErrNone;
    default:
        return kErrNone;
    }
}
