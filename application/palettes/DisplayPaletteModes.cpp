// The display palette's view state: the render-mode icon and its display-type popup, the background
// and resolution menus, and the exchange of the settings with the document window's drawing and the
// preferences block.
#include "application/palettes/DisplayPalette.h"

#include "application/palettes/TimePalette.h"
#include "application/scene/geometry/ObjectGeometry.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/shell/PrefsBlock.h"
#include "application/ui/ColorPicker.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/Menu.h"
#include "application/ui/ScrollingMenu.h"
#include "application/views/preview/PreviewScreen.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/IxImage.h"
#include "framework/spool/IxText.h"
#include "framework/windowing/application/Appl.h"

#include <memory>

namespace {

constexpr uint32_t kFlagNanoEdit = 0x80;
// The view state packs two things into one word: flags in the low 16 bits and the kernel display
// type in the high 16. 0x00030001 is therefore type 3 with flag 1 set. Code that changes one half
// has to mask and carry the other half over.
constexpr uint32_t kTypeShift = 16;
constexpr uint32_t kLowWord = 0xFFFF;
// Stands for the renderer when no preview screen is visible or active. It has to differ from 0,
// because ModeClick and ModePopup test r against 0 to tell the kernel renderer from everything
// else.
constexpr int32_t kNoKernel = 0xFFFF;

uint32_t Code(const char (&four)[5])
{
    return FourCharCode(four);
}

void Check(CMenu& menu, int32_t position, bool on)
{
    menu.CheckItem(position, on, CMenu::EMarks::kNativeAndScrolling);
}

// The background menu's picture items, pictures 100 to 105 in order.
const char* const kPictureCodes[6] = {"bppr", "bspr", "bgrd", "bpad", "bpgr", "bgrn"};

// The index of a resolution 8, 16, 32, 64, 128 (1 to 5); 0 for another.
int32_t ResolutionIndex(int32_t resolution)
{
    for (int32_t i = 1; i <= CDisplayPalette::kMaxResolutionIndex; ++i)
        if (CDisplayPalette::Resolution(i) == resolution)
            return i;
    return 0;
}

} // namespace

// Turns a line-menu position into a segment count: 1 gives 8, 2 gives 12, 3 gives 16, 4 gives 24.
// Index 0 means nothing chosen yet and counts as 3, so it gives 16. SyncFromView holds the
// inverse, and the two must be changed together.
int32_t CDisplayPalette::LineCount(int32_t index)
{
    if (index == 0)
        index = 3;
    return index == 1 ? 8 : index == 2 ? 12 : 8 * index - 8;
}

// Maps the one-based type from the view state's high word to the number SetPreviewDrawMode takes:
// type 3 gives 5. Type 0, which the view state holds before a kernel type is chosen, and values
// past the table fall back to 2, the same mode as type 1.
int32_t CDisplayPalette::DrawMode_(uint32_t type)
{
    static constexpr int32_t kModes[kKernelTypes] = {2, 1, 5, 3, 7, 6, 4};
    return type >= 1 && type <= kKernelTypes ? kModes[type - 1] : 2;
}

// ---------------------------------------------------------------------------------------------
// The render-mode icon.

void CDisplayPalette::UpdateRenderModeIcon()
{
    CDocWindow* window = CurrentDocWindow();
    CImElement* icon = RenderModeIcon();
    if (window == nullptr || icon == nullptr)
        return;
    // The flags are tested in a fixed order, so kViewShown wins over kViewPictureBehind, and that
    // wins over kViewImage. With none of them set the index stays kNoIndex. The type matters just
    // in the kViewShown case, where 1 and 6 share picture 0 and the others use picture 2.
    const uint32_t w = window->ViewState();
    const uint32_t type = w >> kTypeShift;
    uint32_t index = CIxImage::kNoIndex;
    if ((w & CDocWindow::kViewShown) != 0)
        index = type == 1 || type == 6 ? 0 : 2;
    else if ((w & CDocWindow::kViewPictureBehind) != 0)
        index = 1;
    else if ((w & CDocWindow::kViewImage) != 0)
        index = 0;
    CIxImage* list = icon->IxImage();
    // While the palette is not revealed, the picture index is stored without showing or
    // invalidating the icon, so a change of mode does not make it appear on its own.
    if (RevealState() == kNotRevealed) {
        if (list != nullptr)
            static_cast<void>(list->SetIndex(index));
        return;
    }
    static_cast<void>(icon->Show(1));
    static_cast<void>(icon->SetImOpacity(1, 0));
    // The element is switched to the new picture once the list has accepted the index. kNoIndex is
    // stored in the list but not passed on to the element.
    if (list != nullptr && list->SetIndex(index) == kErrNone && index != CIxImage::kNoIndex)
        static_cast<void>(SetElementImageIndex(icon, index, 1));
    static_cast<void>(icon->Invalidated(1));
}

// Tells a click from a hold on the icon. The press is drawn first, then the loop runs until the
// button comes up or kDoubleClickTicks have passed since the start. An early release goes to
// ModeClick, a longer hold opens ModePopup at the pressed point.
int32_t CDisplayPalette::RenderModePress(
    CElement* self, CElement*& hit, const C2iVector& point, CPlatformData&)
{
    hit = self;
    auto* palette = dynamic_cast<CDisplayPalette*>(PaletteOf(self));
    CDocWindow* window = CurrentDocWindow();
    CAppl* appl = CAppl::Appl();
    if (palette == nullptr || window == nullptr || appl == nullptr)
        return kErrNone;
    DrawAtOpacity(self, 1);
    const uint32_t start = CTimer::Ticks();
    WaitTicks(kPressTicks);
    // The state is read before the hold is timed and handed on as w, so both handlers decide from
    // the view as it was at the press.
    const uint32_t w = window->ViewState();
    bool held = false;
    while (!held && appl->ButtonStillDown() != 0)
        held = CTimer::Ticks() - start > kDoubleClickTicks;
    const int32_t r = IsPreviewScreenVisible() || IsPreviewScreenActive() ? PreviewRendererKind() : kNoKernel;
    if (!held)
        return palette->ModeClick(*window, w, r);
    const int32_t result = palette->ModePopup(*window, w, r, self->LocalToPelixDesktop(point));
    WaitForRelease();
    return result;
}

// With the kernel renderer (r is 0), a click outside the image view steps to the next type, and a
// click in the image view leaves it and keeps the type. With another renderer or none, the click
// just toggles the image view.
int32_t CDisplayPalette::ModeClick(CDocWindow& window, uint32_t w, int32_t r)
{
    if (r != 0) {
        static_cast<void>(window.ToggleImageView(false));
        UpdateRenderModeIcon();
        return kErrNone;
    }
    uint32_t type = w >> kTypeShift;
    if ((w & CDocWindow::kViewImage) != 0) {
        // The flags come from the current state and not from w, so a flag changed since the press
        // is not overwritten. The type does come from w.
        window.SetViewState((window.ViewState() & kLowWord) | (type << kTypeShift));
        static_cast<void>(window.ToggleImageView(true));
    } else {
        // Steps through the types from 1: type 0 becomes 1, 1 becomes 2, and kKernelTypes wraps
        // round to 1.
        type = type % kKernelTypes + 1;
        window.SetViewState((window.ViewState() & kLowWord) | (type << kTypeShift));
    }
    static_cast<void>(SetPreviewDrawMode(DrawMode_(type)));
    UpdateRenderModeIcon();
    return kErrNone;
}

// Offers the plain displays and the kernel types in one menu and applies the choice. Leaving the
// menu without a choice returns kErrNone with the view unchanged. A plain display resets
// m_nKernelCode to kDefaultCode, a kernel type sets it to 1, and ApplyState and the preferences
// later read that code.
int32_t CDisplayPalette::ModePopup(CDocWindow& window, uint32_t w, int32_t r, const C2iVector& at)
{
    CResourceEnv* env = ResEnv();
    if (env == nullptr)
        return kErrParam;
    CIxText names(*env, kDisplayTypeNames, CIxText::kNoIndex);
    if (!names.IsValid())
        return names.Result() != kErrNone ? names.Result() : kErrNotFound;
    const CIxTxHolder hold(&names, true);
    if (hold.Result() != kErrNone)
        return hold.Result();
    int32_t code = kErrNone;
    const std::unique_ptr<CMenu> menu(LoadMenu_(kDisplayTypeMenu, code));
    if (menu == nullptr)
        return code;
    for (int32_t i = 1; i <= 11; ++i)
        Check(*menu, i, false);
    // Items 1 to 3 reflect the three lowest flag bits and are ticked when the kernel renderer is
    // not in use. Kernel types start at item 5, so type 1 ticks item 5 and type 3 ticks item 7.
    if (r != 0) {
        const uint32_t bits = w & 7;
        if (bits != 0)
            Check(*menu, bits == 1 ? 1 : bits == 2 ? 2 : 3, true);
    } else {
        Check(*menu, int32_t(w >> kTypeShift) + 4, true);
    }
    int32_t position = 0;
    if (!TrackMenu_(*menu, at, position))
        return kErrNone;
    uint32_t c = 0;
    if (!menu->CommandAt(c, position))
        return kErrNone;
    SetPreviewScreenActive(false);
    // Kernel items carry their type in the high word with an empty low word, for example
    // 0x00030000 for type 3. A four-character code has a non-empty low word, so this test sends
    // the codes to the plain displays.
    if ((c & kLowWord) != 0 || c < 0x10000) {
        const uint32_t b = c == Code("defr") ? 0x1 : c == Code("defm") ? 0x2 : c == Code("defw") ? 0x4 : 0x8;
        m_nKernelCode = kDefaultCode;
        if ((w & CDocWindow::kViewImage) != 0)
            static_cast<void>(window.ToggleImageView(true));
        else
            static_cast<void>(HidePreviewScreen());
        // The whole word is replaced, which also clears the kernel type in the high half. The flag
        // has to be in place before ToggleImageView and the icon update read the state.
        window.SetViewState(b);
        static_cast<void>(window.ToggleImageView(false));
        UpdateRenderModeIcon();
        return kErrNone;
    }
    const uint32_t type = c >> kTypeShift;
    m_nKernelCode = 1;
    // The flags are switched before the renderer is selected, while the type already in the high
    // word stays until the preview screen has been laid out and shown.
    window.SetViewState(
        (window.ViewState() & ~uint32_t(CDocWindow::kViewPictureBehind | CDocWindow::kViewImage))
        | CDocWindow::kViewShown);
    if (const int32_t result = SelectPreviewRenderer(0); result != kErrNone)
        return result;
    if (const int32_t result = LayoutPreviewScreen(); result != kErrNone)
        return result;
    const int32_t result = ShowPreviewScreen();
    CPaletteManager::ShowTimePalette();
    CPaletteManager::ShowDisplayPalette();
    UpdateRenderModeIcon();
    window.SetViewState((window.ViewState() & kLowWord) | (type << kTypeShift));
    static_cast<void>(SetPreviewDrawMode(DrawMode_(type)));
    // A second update is needed because the icon's picture depends on the type, which was stored
    // after the first one.
    UpdateRenderModeIcon();
    return result;
}

// ---------------------------------------------------------------------------------------------
// The menus.

int32_t CDisplayPalette::BackgroundMenu(const C2iVector& at)
{
    int32_t code = kErrNone;
    const std::unique_ptr<CMenu> menu(LoadMenu_(kBackgroundMenu, code));
    if (menu == nullptr)
        return code;
    uint32_t ticked = 0;
    if (m_nBackgroundKind >= kFirstPicture && m_nBackgroundKind <= kLastPicture) {
        // The table holds pointers, while FourCharCode is called with a five-character array, so
        // the code is copied across with its terminating zero already in place.
        char four[5] = {};
        for (int32_t i = 0; i < 4; ++i)
            four[i] = kPictureCodes[m_nBackgroundKind - kFirstPicture][i];
        ticked = FourCharCode(four);
    } else if (m_nBackgroundKind == 0) {
        // Kind 0 is a plain colour. Grey, black and white have items of their own; a colour from
        // the picker matches none of them, so ticked stays 0 and the menu opens without a tick.
        ticked = m_nBackgroundColour == kGrey ? Code("bgry")
            : m_nBackgroundColour == 0        ? Code("bblc")
            : m_nBackgroundColour == 0xFFFFFF ? Code("bwht")
                                              : 0;
    }
    if (const int32_t position = ticked != 0 ? menu->ItemPosition(ticked) : 0; position > 0)
        Check(*menu, position, true);
    int32_t position = 0;
    if (!TrackMenu_(*menu, at, position))
        return kErrNone;
    // Menu positions count from 1 and ItemCommand counts from 0, hence the subtraction.
    const uint32_t c = menu->ItemCommand(uint32_t(position - 1));
    for (int32_t i = 0; i < 6; ++i) {
        char four[5] = {};
        for (int32_t j = 0; j < 4; ++j)
            four[j] = kPictureCodes[i][j];
        if (c == FourCharCode(four)) {
            static_cast<void>(SetBackground(kFirstPicture + i, kGrey));
            return kErrNone;
        }
    }
    if (c == Code("bblc")) {
        static_cast<void>(SetBackground(0, 0x000000));
    } else if (c == Code("bwht")) {
        static_cast<void>(SetBackground(0, 0xFFFFFF));
    } else if (c == Code("bclr") && m_pColorPicker != nullptr) {
        m_pColorPicker->Open(kGrey, m_pBackgroundSelector, C2iVector(0, 0));
        m_pColorPicker->EnterModality(0);
    } else {
        // Takes the grey item and any command not matched above, including the colour item when
        // there is no picker to open.
        static_cast<void>(SetBackground(0, kGrey));
    }
    return kErrNone;
}

// Rebuilds what depends on the segment counts: the preview proxies if the preview screen is
// visible, then the object geometry. Errors are told to the user here. False means the proxies
// failed and the geometry was not attempted; ResolutionMenu then takes its menu indices back.
bool CDisplayPalette::Rebuild_(CDocWindow& window)
{
    C3dDraw& draw = window.Draw();
    if (IsPreviewScreenVisible())
        if (const int32_t code = RebuildPreviewProxies(); code != kErrNone) {
            if (CAppl* appl = CAppl::Appl())
                appl->Tell(code);
            return false;
        }
    if (const int32_t code
        = BuildObjectGeometry(draw.m_nSelectedSegments, draw.m_nDragSegments, draw.m_nSegments);
        code != kErrNone)
        if (CAppl* appl = CAppl::Appl())
            appl->Tell(code);
    return true;
}

int32_t CDisplayPalette::ResolutionMenu(const C2iVector& at)
{
    CDocWindow* window = CurrentDocWindow();
    if (window == nullptr)
        return 1;
    int32_t code = kErrNone;
    const std::unique_ptr<CMenu> menu(LoadMenu_(kResolutionMenu, code));
    if (menu == nullptr)
        return code;
    // The submenus are owned here because the main menu holds just pointers to their scrolling
    // menus. They must live until tracking has ended.
    std::unique_ptr<CMenu> subs[3];
    const int32_t numbers[3] = {kLineMenu, kResolutionAMenu, kResolutionBMenu};
    int32_t* const indices[3] = {&m_nLineIndex, &m_nResolutionIndexA, &m_nResolutionIndexB};
    const int32_t remembered[3] = {m_nLineIndex, m_nResolutionIndexA, m_nResolutionIndexB};
    for (int32_t i = 0; i < 3; ++i) {
        subs[i].reset(LoadMenu_(numbers[i], code));
        if (code != kErrNone)
            return code;
        // A submenu that is absent without an error is skipped. Its item then opens nothing, and
        // its slot in submenus stays null.
        if (subs[i] == nullptr)
            continue;
        if (*indices[i] != 0)
            Check(*subs[i], *indices[i], true);
        menu->ScrollingMenu().AttachSubmenu(i + 1, &subs[i]->ScrollingMenu());
    }
    if (const int32_t lod = menu->ItemPosition(Code("alod")); lod > 0)
        Check(*menu, lod, m_nDetailLimit == kAutoDetail);
    CMenu* const submenus[3] = {subs[0].get(), subs[1].get(), subs[2].get()};
    CMenu* chosen = nullptr;
    int32_t position = 0;
    if (!TrackMenu_(*menu, submenus, 3, at, chosen, position))
        return kErrNone;
    C3dDraw& draw = window->Draw();
    if (chosen == menu.get() && menu->ItemCommand(uint32_t(position - 1)) == Code("alod")) {
        m_nDetailLimit = m_nDetailLimit > kAutoDetail ? kAutoDetail : kNoDetail;
        draw.m_nDragTimeLimit = uint32_t(m_nDetailLimit);
        return kErrNone;
    }
    // Picks that end with mark still true are reported through Changed_. A new line count is not,
    // and neither is a choice whose rebuild was refused.
    bool mark = true;
    if (chosen == submenus[0] || chosen == submenus[1] || chosen == submenus[2]) {
        const int32_t which = chosen == submenus[0] ? 0 : chosen == submenus[1] ? 1 : 2;
        *indices[which] = position;
        if (which == 0) {
            draw.m_nDragSegments = LineCount(position);
            mark = false;
        } else if (which == 1) {
            draw.m_nSegments = Resolution(position);
        } else {
            draw.m_nSelectedSegments = Resolution(position);
        }
        if (!Rebuild_(*window)) {
            for (int32_t i = 0; i < 3; ++i)
                *indices[i] = remembered[i];
            mark = false;
        }
    }
    if (mark)
        Changed_(*window);
    return kErrNone;
}

// ---------------------------------------------------------------------------------------------
// The exchange with the drawing and the preferences block.

int32_t CDisplayPalette::SyncFromView(bool reset)
{
    CDocWindow* window = CurrentDocWindow();
    if (window == nullptr)
        return kErrNone;
    C3dDraw& draw = window->Draw();
    if (reset) {
        draw.ResetColors();
        draw.m_bHideUndergroundShadows = true;
        draw.m_bGroundShadows = false;
        static_cast<void>(
            BuildObjectGeometry(draw.m_nSelectedSegments, draw.m_nDragSegments, draw.m_nSegments));
        window->SetStateBits(kFlagNanoEdit, false);
        DrawAtOpacity(m_pNanoEdit, 0);
        SetState_(m_pPlopRender, 1);
    }
    static_cast<void>(SetBackground(m_nBackgroundKind, m_nBackgroundColour));
    // The strength is a fraction in the drawing and a whole percentage in the control. Adding 0.5
    // rounds to the nearest: 0.256 becomes 26, where plain truncation would give 25.
    if (m_pDepthCue != nullptr)
        m_pDepthCue->SetUserData2(int32_t(draw.m_fDepthCueStrength * 100.0f + 0.5f));
    const int32_t hide = draw.m_bHideUndergroundShadows ? 1 : 0;
    SetState_(m_pHideUnderground, hide);
    DrawAtOpacity(m_pHideUnderground, float(hide));
    const int32_t shadows = draw.m_bGroundShadows ? 1 : 0;
    SetState_(m_pWireShadows, shadows);
    DrawAtOpacity(m_pWireShadows, float(shadows));
    // The inverse of LineCount. 12 gives 12 / 8 + 1 = 2 and 24 gives 4, but 8 would also give 2,
    // so it is handled apart as index 1.
    m_nLineIndex = draw.m_nDragSegments == 8 ? 1 : draw.m_nDragSegments / 8 + 1;
    m_nResolutionIndexA = ResolutionIndex(draw.m_nSegments);
    m_nResolutionIndexB = ResolutionIndex(draw.m_nSelectedSegments);
    m_nDetailLimit = int32_t(draw.m_nDragTimeLimit);
    return kErrNone;
}

void CDisplayPalette::ApplyState()
{
    CDocWindow* window = CurrentDocWindow();
    if (window == nullptr)
        return;
    static_cast<void>(SetBackground(m_nBackgroundKind, m_nBackgroundColour));
    C3dDraw& draw = window->Draw();
    if (m_pDepthCue != nullptr)
        draw.m_fDepthCueStrength = float(m_pDepthCue->UserData2()) * 0.01f;
    if (m_pHideUnderground != nullptr)
        draw.m_bHideUndergroundShadows = State_(m_pHideUnderground) != 0;
    if (m_pWireShadows != nullptr)
        draw.m_bGroundShadows = State_(m_pWireShadows) != 0;
    // Settles the unset index for good, so the menu ticks item 3 and the drawing gets the matching
    // 16 segments.
    if (m_nLineIndex == 0)
        m_nLineIndex = 3;
    draw.m_nDragSegments = LineCount(m_nLineIndex);
    draw.m_nSegments = Resolution(m_nResolutionIndexA);
    draw.m_nSelectedSegments = Resolution(m_nResolutionIndexB);
    draw.m_nDragTimeLimit = uint32_t(m_nDetailLimit);
    if (m_nKernelCode == kDefaultCode) {
        window->SetChanged(CDocWindow::kRedoScene);
    } else {
        // Drops the old type and the three lowest flags, keeps the rest of the low word, then sets
        // flag 1 and type 1. For example 0x0003000C becomes 0x00010009.
        window->SetViewState((window->ViewState() & 0xFFF8) | 0x10001);
        // Kernel codes are one above the renderer number, so code 1 selects renderer 0, as in
        // ModePopup. Draw mode 2 belongs to the type 1 just stored. If either call fails, the icon
        // keeps its picture.
        if (SelectPreviewRenderer(int32_t(m_nKernelCode) - 1) == kErrNone
            && SetPreviewDrawMode(2) == kErrNone)
            UpdateRenderModeIcon();
    }
    window->SetChanged(CDocWindow::kRedoViewAndScene);
    window->SetStateBits(kFlagNanoEdit, OpacityOf(m_pNanoEdit) != 0.0f);
}

// Copies the settings between the palette and the preferences block. They are read back when
// restore is asked for and restoreState is 1; in the other cases the block is filled from the
// palette. Each restored value is checked on its own, so one bad field does not discard the rest.
int32_t CDisplayPalette::SaveOrRestoreState(bool restore)
{
    CPrefsBlock& block = PrefsBlock();
    if (restore && block.restoreState == 1) {
        // Values outside the menus' ranges keep the palette's own: an index feeds a shift.
        const bool pictureOk = block.backgroundKind == 0
            || (block.backgroundKind >= kFirstPicture && block.backgroundKind <= kLastPicture);
        if (pictureOk) {
            m_nBackgroundKind = block.backgroundKind;
            // Keeps the 24 colour bits and drops whatever the stored value has above them.
            m_nBackgroundColour = block.backgroundColor & 0xFFFFFF;
        }
        if (block.depthCue > 0 && block.depthCue <= kMaxDepthCue && m_pDepthCue != nullptr)
            m_pDepthCue->SetUserData2(block.depthCue);
        if (block.wireResolution1 >= 1 && block.wireResolution1 <= kMaxResolutionIndex)
            m_nResolutionIndexA = block.wireResolution1;
        if (block.wireResolution2 >= 1 && block.wireResolution2 <= kMaxResolutionIndex)
            m_nResolutionIndexB = block.wireResolution2;
        if (block.lineIndex >= 1 && block.lineIndex <= kMaxLineIndex)
            m_nLineIndex = block.lineIndex;
        // 0 means nothing was saved. The default code is accepted as it is, and other codes must
        // lie in 1 to 16, which ApplyState turns into renderers 0 to 15.
        if (block.kernelDisplay != 0
            && (uint32_t(block.kernelDisplay) == kDefaultCode
                || (block.kernelDisplay >= 1 && block.kernelDisplay <= 0x10)))
            m_nKernelCode = uint32_t(block.kernelDisplay);
        if (block.detailLimit == 0)
            m_nDetailLimit = kAutoDetail;
        else if (block.detailLimit == kAutoDetail || block.detailLimit == kNoDetail)
            m_nDetailLimit = block.detailLimit;
        SetState_(m_pHideUnderground, block.displayFlags[3] != 0 ? 1 : 0);
        SetState_(m_pWireShadows, block.displayFlags[2] != 0 ? 1 : 0);
        SetState_(m_pPlopRender, block.displayFlags[1] != 0 ? 1 : 0);
        DrawAtOpacity(m_pNanoEdit, block.displayFlags[0] != 0 ? 1.0f : 0.0f);
        // Has to come last: it reads the indices, control states and opacity set above and carries
        // them into the drawing and the window.
        ApplyState();
        return kErrNone;
    }
    block.backgroundKind = m_nBackgroundKind;
    block.backgroundColor = m_nBackgroundColour;
    block.wireResolution1 = m_nResolutionIndexA;
    block.wireResolution2 = m_nResolutionIndexB;
    block.lineIndex = m_nLineIndex;
    block.detailLimit = m_nDetailLimit;
    block.kernelDisplay = int32_t(m_nKernelCode);
    if (m_pDepthCue != nullptr)
        block.depthCue = int32_t(m_pDepthCue->UserData2());
    if (m_pHideUnderground != nullptr)
        block.displayFlags[3] = uint8_t(State_(m_pHideUnderground) != 0 ? 1 : 0);
    if (m_pWireShadows != nullptr)
        block.displayFlags[2] = uint8_t(State_(m_pWireShadows) != 0 ? 1 : 0);
    if (m_pPlopRender != nullptr)
        block.displayFlags[1] = uint8_t(State_(m_pPlopRender) != 0 ? 1 : 0);
    // The nano-edit switch has no state of its own here. Its opacity is the setting, so anything
    // but fully transparent is saved as on.
    if (m_pNanoEdit != nullptr)
        block.displayFlags[0] = uint8_t(OpacityOf(m_pNanoEdit) != 0.0f ? 1 : 0);
    return kErrNone;
}
