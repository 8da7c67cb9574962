/*
 * Arranges a ring of palettes around the document view on the desktop, shows or hides them
 * together, and carries their positions to and from the preferences block. LayoutPalettes does the
 * geometry from the outside in, and what is left in the middle becomes the document's image
 * rectangle, kept in m_docArea. ShowPalettes uses that rectangle again when hidden palettes come
 * back, with m_bPalettesHidden telling which state came before. At start the order is layout,
 * stored positions, first drawing, showing, because the layout moves palettes and clears their
 * m_moved marks. Palettes may be missing throughout, so pointers are tested before use.
 */
#include "application/editors/EditFamily.h"
#include "application/materiallab/DTE2.h"
#include "application/materiallab/PictTextures.h"
#include "application/palettes/ControlPalette.h"
#include "application/palettes/CreatePalette.h"
#include "application/palettes/DisplayPalette.h"
#include "application/palettes/EditPalette.h"
#include "application/palettes/TimePalette.h"
#include "application/presets/ObjMatPresets.h"
#include "application/presets/SkyFogPresets.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/shell/PrefsBlock.h"
#include "application/skylab/SkyFogPalette.h"
#include "application/views/preview/PreviewScreen.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"
#include "platform/WindowSystem.h"

#include <algorithm>

namespace {

const C2Vector kWhole(1.0f, 1.0f);

// The rectangle moved so that its top-left corner lies at the point.
CiRect MovedTo(const CiRect& rect, int32_t left, int32_t top)
{
    // CiRect takes top, left, bottom, right. A rectangle 200 wide and 100 high moved to left 10,
    // top 20 becomes (20, 10, 120, 210).
    return CiRect(top, left, top + rect.Height(), left + rect.Width());
}

// Only marks the palette for drawing; the painting waits for Repaint, so a whole layout can be
// settled first. The null test covers the palette alone: a caller that reads Destination() for the
// rect argument has to test the pointer itself.
void Place(CUIHostCanvas* palette, const CiRect& rect, uint32_t flags, const CiRect& bounds)
{
    if (palette == nullptr)
        return;
    palette->SetLocation(rect, flags, &bounds, kWhole, kWhole);
    palette->Invalidate(nullptr);
}

void Repaint(CUIHostCanvas* palette)
{
    if (palette != nullptr)
        palette->UpdateNow();
}

} // namespace

CiRect CPaletteManager::Desktop_()
{
    CAppl* appl = CAppl::Appl();
    return appl != nullptr ? appl->PelixDesktop() : CiRect();
}

// The index is also the index into palettePlaced and paletteCorner in the preferences block and
// into the window titles, so a change of order here would give stored corners and titles to the
// wrong palettes. Null means either an index out of range or a palette that was not made.
CUIHostCanvas* CPaletteManager::MainPalette(uint32_t index) const
{
    CUIHostCanvas* const palettes[CPrefsBlock::kPalettes] = {m_pControlPalette, m_pCreatePalette,
        m_pEditPalette, m_pSkyFogPalette, m_pDisplayPalette, m_pTimePalette};
    return index < CPrefsBlock::kPalettes ? palettes[index] : nullptr;
}

// Hands the current document window to the palettes and preset windows that work on it.
// AskSaveChanges_ calls this after a pending open has gone through, when they must follow the new
// document.
void CPaletteManager::RefreshPaletteLinks()
{
    if (m_pSkyFogPalette != nullptr) {
        static_cast<void>(m_pSkyFogPalette->Update(true));
        static_cast<void>(m_pSkyFogPalette->RefreshColours());
    }
    if (m_pControlPalette != nullptr)
        m_pControlPalette->UpdateFromDocument(true);
    if (m_pSkyFogPresets != nullptr) {
        static_cast<void>(m_pSkyFogPresets->SetDocWindow(CurrentDocWindow()));
        static_cast<void>(m_pSkyFogPresets->SetSkyFogPalette(m_pSkyFogPalette));
    }
    if (m_pObjMatPresets != nullptr)
        m_pObjMatPresets->SetDocWindow(CurrentDocWindow());
    if (m_pDTE2 != nullptr) {
        m_pDTE2->SetDocWindow(CurrentDocWindow());
        m_pDTE2->SetPresetLibrary(m_pObjMatPresets);
    }
    if (m_pPictTextures != nullptr)
        m_pPictTextures->SetDocWindow(CurrentDocWindow());
    if (m_pEditFamily != nullptr)
        m_pEditFamily->SetDocWindow(CurrentDocWindow());
    if (m_pEditPalette != nullptr)
        static_cast<void>(m_pEditPalette->SetDocWindow(CurrentDocWindow()));
    if (m_pTimePalette != nullptr)
        static_cast<void>(m_pTimePalette->Refresh());
}

// Places Control at the left, the top strip, Time at the bottom and Display at the right, in that
// order. The later steps read the Destination() the earlier ones have just set, so the order
// cannot be changed freely. The zoomed layout spreads over the desktop, the compact one over a
// centred area.
void CPaletteManager::LayoutPalettes(const SPaletteLayout& layout)
{
    const bool zoomed = layout.zoomed;
    CPrefsBlock& prefs = PrefsBlock();
    if (layout.remember && (prefs.zoomedLayout != 0) != zoomed)
        prefs.zoomedLayout = zoomed ? 1 : 0;
    if (CAppl* appl = CAppl::Appl()) {
        appl->SetAutoMenuBar(true);
        appl->HideMenuBar();
    }
    const CiRect desktop = Desktop_();
    // A missing palette counts as 0 wide and 0 high, so its room goes to the others.
    const auto width = [](const CUIHostCanvas* p) { return p != nullptr ? p->Destination().Width() : 0; };
    const auto height = [](const CUIHostCanvas* p) { return p != nullptr ? p->Destination().Height() : 0; };
    CiRect area = desktop;
    if (!zoomed) {
        const C2iVector picture = m_pDocWindow != nullptr ? m_pDocWindow->ImageSize() : C2iVector(0, 0);
        const int32_t w
            = std::max(picture.x, kMinAreaWidth) + width(m_pControlPalette) + width(m_pDisplayPalette);
        const int32_t h
            = std::max(picture.y, kMinAreaHeight) + height(m_pCreatePalette) + height(m_pTimePalette);
        // With a desktop from 0 to 1600 and w = 1000, the area runs from 300 to 1300. With w =
        // 2000, left is -200 and right 1800, and the intersection below cuts this back to 0 to
        // 1600.
        const int32_t left = desktop.left + (desktop.Width() - w) / 2;
        const int32_t top = desktop.top + (desktop.Height() - h) / 2;
        area = CiRect::Intersection(CiRect(top, left, top + h, left + w), desktop);
    }
    Place(m_pControlPalette,
        MovedTo(
            m_pControlPalette != nullptr ? m_pControlPalette->Destination() : CiRect(), area.left, area.top),
        CCanvas::kLocTopToBounds | CCanvas::kLocLeftToBounds | CCanvas::kLocHeightFromBounds, area);
    CiRect narrowed = area;
    // Read after Control was placed: an area starting at 300 with Control 80 wide leaves 380
    // onwards for the rest.
    narrowed.left = m_pControlPalette != nullptr ? m_pControlPalette->Destination().right : area.left;
    // These three share one strip: they get the same flags and bounds and so lie over one another.
    for (CUIHostCanvas* top : {static_cast<CUIHostCanvas*>(m_pCreatePalette),
             static_cast<CUIHostCanvas*>(m_pEditPalette), static_cast<CUIHostCanvas*>(m_pSkyFogPalette)})
        if (top != nullptr)
            Place(top, top->Destination(),
                CCanvas::kLocTopToBounds | CCanvas::kLocLeftToBounds | CCanvas::kLocWidthFromBounds,
                narrowed);
    // No left flag is passed, so the left edge comes from MovedTo; the bottom flag then ties the
    // palette to the lower edge of the bounds.
    if (m_pTimePalette != nullptr)
        Place(m_pTimePalette, MovedTo(m_pTimePalette->Destination(), narrowed.left, narrowed.bottom),
            CCanvas::kLocBottomToBounds | CCanvas::kLocWidthFromBounds, narrowed);
    // The band lies between Create and Time. If narrowed runs from 0 to 1000, Create ends at 60
    // and Time is 40 high, the band runs from 60 to 960.
    CiRect band = narrowed;
    band.top = m_pCreatePalette != nullptr ? m_pCreatePalette->Destination().bottom : narrowed.top;
    band.bottom = m_pTimePalette != nullptr ? m_pTimePalette->Destination().top : narrowed.bottom;
    if (m_pDisplayPalette != nullptr)
        Place(m_pDisplayPalette, MovedTo(m_pDisplayPalette->Destination(), band.right, band.top),
            CCanvas::kLocRightToBounds | CCanvas::kLocHeightFromBounds, band);
    // A palette set by the layout counts as not placed. SyncPalettePositions then stores 0 for it,
    // and the next restore leaves it where the layout puts it.
    for (uint32_t i = 0; i < CPrefsBlock::kPalettes; ++i)
        if (CUIHostCanvas* palette = MainPalette(i))
            palette->m_moved = 0;
    if (m_pDocWindow != nullptr) {
        CiRect view = band;
        if (zoomed) {
            view.left = desktop.left + width(m_pControlPalette);
            view.right = desktop.right - width(m_pDisplayPalette);
        } else if (m_pDisplayPalette != nullptr) {
            view.right = m_pDisplayPalette->Destination().left;
        }
        // The window must have its final size before the next line converts desktop coordinates
        // into its own.
        FitDocumentWindow_();
        view = m_pDocWindow->PelixDesktopToLocal(view);
        m_pDocWindow->SetStateBits(CDocWindow::kFlagZoomedLayout, zoomed);
        // Kept in the window's local coordinates, for ShowPalettes to put back.
        m_docArea = view;
        if (zoomed)
            m_docLocal = m_pDocWindow->Local();
        m_pDocWindow->SetImageRect(view);
        static_cast<void>(m_pDocWindow->LayoutImageElement(false));
        m_pDocWindow->Invalidate(nullptr);
    }
    Repaint(m_pDisplayPalette);
    Repaint(m_pControlPalette);
    // The placing above took Time's width from the bounds, so its contents are arranged for that
    // width before it is painted.
    if (m_pTimePalette != nullptr)
        static_cast<void>(m_pTimePalette->LayoutForWidth());
    Repaint(m_pTimePalette);
    Repaint(m_pDocWindow);
    m_bCompactLayout = zoomed ? 0 : 1;
}

// Without restoreArea the image rectangle stays as it is, and sizeDocWindow only lays out the
// image again when showing. With it, the view switches between the area among the palettes and the
// whole window.
void CPaletteManager::ShowPalettes(const SPaletteShowing& showing)
{
    const bool show = showing.show;
    const bool sizeDocWindow = showing.sizeDocWindow;
    const bool restoreArea = showing.restoreArea;
    CUIHostCanvas* const inShowOrder[] = {m_pControlPalette, m_pSkyFogPalette, m_pEditPalette,
        m_pCreatePalette, m_pTimePalette, m_pDisplayPalette};
    if (show) {
        if (m_pDocWindow != nullptr)
            m_pDocWindow->Show(true);
        if (IsPreviewScreenVisible())
            static_cast<void>(ShowPreviewScreen());
        if (m_pTimePalette != nullptr)
            static_cast<void>(m_pTimePalette->Refresh({.redraw = m_pTimePalette->Visible() != 0}));
        for (CUIHostCanvas* palette : inShowOrder)
            if (palette != nullptr) {
                palette->Show(false);
                palette->UpdateNow();
            }
        if (sizeDocWindow && !restoreArea && m_pDocWindow != nullptr) {
            static_cast<void>(m_pDocWindow->LayoutImageElement(false));
            m_pDocWindow->Invalidate(nullptr);
        }
    } else {
        for (CUIHostCanvas* palette : inShowOrder)
            if (palette != nullptr)
                palette->Hide();
    }
    if (sizeDocWindow && restoreArea && m_pDocWindow != nullptr) {
        // m_bPalettesHidden still holds the state from before this call. If the palettes were
        // hidden, the view returns to m_docArea; if they were showing, it takes the whole window.
        // The flag must therefore be updated after this step.
        m_pDocWindow->SetImageRect(m_bPalettesHidden != 0 ? m_docArea : m_pDocWindow->Local());
        m_pDocWindow->SetStateBits(CDocWindow::kFlagPalettesHidden, !show);
        static_cast<void>(m_pDocWindow->LayoutImageElement(false));
        m_pDocWindow->Invalidate(nullptr);
        m_pDocWindow->UpdateNow();
    }
    // quiet wins over both refreshNano and a refresh that is already pending.
    if (!showing.quiet && m_pControlPalette != nullptr
        && (showing.refreshNano || m_pControlPalette->NanoPending()))
        m_pControlPalette->RequestNanoRefresh();
    m_bPalettesHidden = show ? 0 : 1;
    if (m_pDocWindow != nullptr)
        m_pDocWindow->SetStateBits(CDocWindow::kFlagPalettesHidden, !show);
}

int32_t CPaletteManager::ShowStartPalettes()
{
    if (m_pDocWindow == nullptr)
        return kErrNone;
    if (m_pControlPalette == nullptr) {
        // No palettes stand around the window here: its view takes the whole window.
        m_pDocWindow->SetImageRect(m_pDocWindow->Local());
        static_cast<void>(m_pDocWindow->LayoutImageElement(false));
        m_pDocWindow->Show(true);
        return kErrNone;
    }
    // The windows' names, as the desktop lists them.
    px::SetWinTitle(m_pDocWindow->DestWindow(), "Telmo55");
    // In the order of MainPalette, which supplies the window for each title.
    static constexpr const char* kTitles[CPrefsBlock::kPalettes]
        = {"Control", "Create", "Edit", "Sky and Fog", "Display", "Time"};
    for (uint32_t i = 0; i < CPrefsBlock::kPalettes; ++i)
        if (CUIHostCanvas* palette = MainPalette(i))
            px::SetWinTitle(palette->DestWindow(), kTitles[i]);
    LayoutPalettes({.zoomed = false});
    // Must follow the layout, which would otherwise overwrite the restored corners and clear their
    // marks.
    SyncPalettePositions(true);
    // A failure here is not passed on, so the palettes are still shown.
    static_cast<void>(DrawFirstView());
    ShowPalettes({.refreshNano = true, .show = true, .quiet = true});
    return kErrNone;
}

// Leaves m_bPalettesHidden and the window's state bits alone, unlike hiding through ShowPalettes,
// so a later ShowPalettes still acts on the earlier state.
void CPaletteManager::HideMainPalettes()
{
    for (uint32_t i = 0; i < CPrefsBlock::kPalettes; ++i)
        if (CUIHostCanvas* palette = MainPalette(i))
            palette->Hide();
    if (m_pDocWindow)
        m_pDocWindow->Hide();
}

void CPaletteManager::RepaintPalettes()
{
    for (CUIHostCanvas* window : {static_cast<CUIHostCanvas*>(m_pDocWindow), MainPalette(4), MainPalette(5),
             MainPalette(1), MainPalette(2), MainPalette(3), MainPalette(0)})
        Repaint(window);
}

// Reads from the preferences block only if restore is set and restoreState is 1. In every other
// case, a requested restore included, it writes the present positions into the block.
void CPaletteManager::SyncPalettePositions(bool restore)
{
    CPrefsBlock& prefs = PrefsBlock();
    if (restore && prefs.restoreState == 1) {
        if (m_pEditPalette != nullptr)
            m_pEditPalette->ExchangeSettings(true);
        // The zoomed layout decides every position itself, so stored corners are not applied.
        if (prefs.zoomedLayout != 0) {
            LayoutPalettes({.zoomed = true});
            return;
        }
        for (uint32_t i = 0; i < CPrefsBlock::kPalettes; ++i)
            if (CUIHostCanvas* palette = MainPalette(i); palette != nullptr && prefs.palettePlaced[i] != 0)
                MovePaletteTo(palette, prefs.paletteCorner[i]);
        return;
    }
    // Palettes this run never made keep what the block holds for them.
    for (uint32_t i = 0; i < CPrefsBlock::kPalettes; ++i)
        if (const CUIHostCanvas* palette = MainPalette(i)) {
            prefs.palettePlaced[i] = palette->m_moved != 0 ? 1 : 0;
            // The corner is stored even for a palette that was not moved; palettePlaced decides
            // whether a restore uses it.
            prefs.paletteCorner[i] = palette->Destination().TopLeft();
        }
    if (m_pEditPalette != nullptr)
        m_pEditPalette->ExchangeSettings(false);
}

void CPaletteManager::MovePaletteTo(CUIHostCanvas* palette, const C2iVector& point)
{
    if (palette == nullptr)
        return;
    // A place stored on another desktop is brought onto this one.
    const CiRect desktop = Desktop_();
    const CiRect own = palette->Destination();
    // On a desktop from 0 to 1600, a palette 200 wide stored at 1900 lands at 1400. One wider than
    // the desktop starts at desktop.left, because the outer max has the last word.
    const int32_t left = std::max(desktop.left, std::min(point.x, desktop.right - own.Width()));
    const int32_t top = std::max(desktop.top, std::min(point.y, desktop.bottom - own.Height()));
    palette->SetLocation(MovedTo(own, left, top), 0, nullptr, kWhole, kWhole);
    // Marks the position as chosen, so that the next save records it as placed.
    palette->m_moved = 1;
}

// With the default kernel code, or without a Display palette, the document view is simply redrawn.
// Otherwise the preview screen is laid out and shown first, unless it is visible already.
int32_t CPaletteManager::DrawFirstView()
{
    if (m_pDocWindow == nullptr)
        return kErrStatus;
    const bool defaultMode
        = m_pDisplayPalette == nullptr || m_pDisplayPalette->KernelCode() == CDisplayPalette::kDefaultCode;
    if (!defaultMode && !IsPreviewScreenVisible()) {
        SetPreviewScreenActive(false);
        if (const int32_t r = LayoutPreviewScreen(); r != kErrNone)
            return r;
        // The result is held back until Time and Display are shown, so they appear even when the
        // preview screen fails. kViewFirstDrawn is set only on success.
        const int32_t shown = ShowPreviewScreen();
        ShowTimePalette();
        ShowDisplayPalette();
        if (shown != kErrNone)
            return shown;
        m_pDocWindow->SetViewState(m_pDocWindow->ViewState() | CDocWindow::kViewFirstDrawn);
    }
    static_cast<void>(m_pDocWindow->RedrawView(false));
    m_pDocWindow->UpdateNow();
    return kErrNone;
}
