// The document window's heartbeat, its render into the document image and the change marks that
// edits leave for the next redraw.
#include "application/palettes/ControlPalette.h"
#include "application/render/3dEnv.h"
#include "application/render/3dEnvParm.h"
#include "application/render/3dRasterParm.h"
#include "application/render/3dRaytraceParm.h"
#include "application/render/passes/RenderDriver.h"
#include "application/render/passes/RenderHooks.h"
#include "application/render/passes/RenderPass.h"
#include "application/shell/DocWindow.h"
#include "application/shell/NanoEditor.h"
#include "application/shell/PaletteManager.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "application/views/preview/PreviewScreen.h"
#include "framework/elements/Element.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/Progress.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImAcSaver.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/IxImage.h"
#include "framework/windowing/application/Appl.h"
#include "platform/ArgbSurface.h"
#include "platform/WindowSystem.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr size_t kRenderLineSize = 256;

// The image area of the document settings: (0, 0) to the settings' image size.
CiRect SettingsImageArea(const SDocSettingsData& data)
{
    return CiRect(0, 0, data.renderSize[1], data.renderSize[0]);
}

// A copy of the image, or null when none can be made.
std::unique_ptr<CImage> CopyOfImage(CImage& image)
{
    std::unique_ptr<CImage> copy;
    if (PoolCreateOwned(
            copy, CImCreation(image.SystemLog(), image.UnitsPerRow(), image.TotalRows()), CImParms())
            != kErrNone
        || !copy->IsValid() || !copy->CopyIVs(&image))
        return nullptr;
    return copy;
}

} // namespace

bool CDocWindow::ShowRenderedRows(CImage& image, const CiRect& rows)
{
    if (m_pShownImage) {
        const CImAcSaver from(&image, rows);
        const CImAcSaver to(m_pShownImage.get(), rows);
        m_pShownImage->CopyIVs(&image);
    }
    const bool imageShown = (m_viewState & kViewShown) == 0 && Visible() && m_pDocImage != nullptr;
    if (imageShown)
        Repaint(nullptr);
    // The percentage where the user looks.
    char name[kRenderLineSize] = {};
    char line[kRenderLineSize] = {};
    std::snprintf(name, sizeof name, "12%s", m_document.Title() != nullptr ? m_document.Title() : "");
    std::snprintf(line, sizeof line, "12Rendering %d%%", int(RenderPercent));
    static_cast<void>(ShowHelp(name, line));
    m_bImageInfoShown = 0;
    return imageShown;
}

CiRect CDocWindow::InWindow(const CElement& element)
{
    CiRect r = element.Location();
    for (const CElement* parent = element.Parent(); parent != nullptr; parent = parent->Parent())
        r = parent->LocalToParent(r);
    return r;
}

int32_t CDocWindow::OnHeartbeat(intptr_t canvas, const CCFEntryParms* parms, CCFEntryData*)
{
    auto* window = reinterpret_cast<CDocWindow*>(canvas);
    if (window == nullptr || parms == nullptr || window->HeartbeatBlocked_(*parms))
        return kErrNone;
    if ((window->m_viewState & (kViewShown | kViewPictureBehind)) != 0) {
        if ((window->m_redrawFlags & kRedrawAll) != 0
            || (window->m_bViewBehindNano != 0 && !window->NanoPopped()))
            return window->RedrawView(false);
        static_cast<void>(window->SceneHoverFeedback(nullptr));
    }
    if ((window->m_viewState & kViewImage) != 0)
        static_cast<void>(window->ImageHoverFeedback());
    if ((window->m_viewState & kViewImage) != 0
        && (window->m_renderFlags & (kRenderPending | kRenderPatchPending)) != 0) {
        const bool patch = (window->m_renderFlags & kRenderPatchPending) != 0;
        const int32_t result = window->Render();
        if (patch && window->m_pPatchFrame != nullptr && window->m_pPatchFrame->Visible() != 0) {
            if (window->m_pPatchImages != nullptr)
                static_cast<void>(window->m_pPatchImages->SetIndex(0));
            static_cast<void>(window->m_pPatchFrame->Invalidated_(1));
        }
        return result;
    }
    CAppl* appl = CAppl::Appl();
    if (window->m_bReportPending != 0 && appl != nullptr && appl->IsFrontProcess() && !appl->Minimized()) {
        window->m_bReportPending = 0;
        if (CUICmFunction* fn = window->CmdFunction()) {
            return fn->Post(CUIMessage(
                CUIMessage::kCommand, "render report", nullptr, "doc image", CUIMessage::kBroadcast));
        }
    }
    return kErrNone;
}

bool CDocWindow::HeartbeatBlocked_(const CCFEntryParms& parms)
{
    if (!IsInputBlocked(parms))
        return false;
    return !(NanoPopped() && NanoLivePreview() && parms.Value() == 0 && CmdFunction() != nullptr
        && CmdFunction()->ModalityLevel() == m_pNanoEditor->Level());
}

int32_t CDocWindow::Render()
{
    int32_t result = kErrNone;
    bool rendered = false;
    uint32_t seconds = 0;
    C3dRaytraceParm& parm = *m_document.RaytraceParms();
    CAppl* appl = CAppl::Appl();
    static_cast<void>(EndMoviePreview());
    if ((m_renderFlags & kRenderPending) != 0) {
        result = BeginRender();
        if (result != kErrNone)
            return result;
        rendered = true;
        CImage* image = m_document.RenderImage();
        const CiRect whole = image != nullptr ? image->TotalArea() : CiRect();
        C3dRasterParm raster(image, whole);
        raster.m_pCanvas = this;
        raster.m_pView = this;
        // What the window shows while the workers write the render image; made before they start.
        m_pShownImage = image != nullptr ? CopyOfImage(*image) : nullptr;
        m_bRendering = 1;
        const C3dEnv env;
        C3dRasterParm* const previousRaster = parm.m_pRaster;
        parm.m_pRaster = &raster;
        CArgbSurface* dc = DrawingDest();

        // The click that asked for the render does not interrupt it.
        if (appl != nullptr) {
            C2iVector at;
            while (appl->TrackMouseDown(at) != 0) { }
            appl->FlushQueue();
        }

        // The render area, clipped to the image the settings give; an area that keeps nothing of
        // the image becomes the whole image.
        SDocSettingsData& settings = m_document.DocSettings()->Data();
        const CiRect imageArea = SettingsImageArea(settings);
        const int32_t* stored = settings.renderRegion;
        CiRect area = CiRect::Intersection(CiRect(stored[0], stored[1], stored[2], stored[3]), imageArea);
        if (area.Empty())
            area = imageArea;
        settings.renderRegion[0] = area.top;
        settings.renderRegion[1] = area.left;
        settings.renderRegion[2] = area.bottom;
        settings.renderRegion[3] = area.right;

        const CElement* shown
            = m_pPatchFrame != nullptr && m_pPatchFrame->Visible() != 0 ? m_pPatchFrame : m_pDocImage;
        const CiRect screen = shown != nullptr ? InWindow(*shown) : whole;
        const CiRect destination = m_pDocImage != nullptr ? InWindow(*m_pDocImage) : whole;

        if ((m_renderFlags & kRenderSceneChanged) != 0)
            raster.ClearAlphaBits(whole, 0xFF);
        else if ((m_renderFlags & kRenderStartOver) != 0)
            raster.ClearAlphaBits(area, 0xFF);

        CProgress progress(1);
        // The margins and the frame around the picture lie outside the clip of the render's
        // displays, and the paint that switching to the image asked for may not have come yet.
        if ((m_viewState & kViewShown) == 0)
            Repaint(nullptr);
        if (dc != nullptr) {
            const tagRECT clip = screen;
            dc->SetClip(&clip);
        }
        // Shift held: a single pass renders at full detail at once.
        const bool shiftUp = appl == nullptr || appl->ShiftDown() == 0;
        parm.m_stats.Clear();
        SetMenusDuringRender_(true);
        const uint32_t options = parm.m_pEnv != nullptr ? parm.m_pEnv->m_nFlags : 0;
        if ((options & C3dEnvParm::kBlockDriver) != 0) {
            result = RenderDriver(shiftUp, parm, area, m_imageSourceRect, destination, &progress);
        } else {
            result = RenderPass(shiftUp, parm, area, m_imageSourceRect, destination, &progress);
            EnableSaveCommand();
            m_bEnableSaveOnChange = 0;
        }
        SetMenusDuringRender_(false);
        m_bRendering = 0;
        m_pShownImage.reset();
        if (dc != nullptr)
            dc->SetClip(nullptr);
        seconds = progress.ElapsedSeconds();
        Invalidate(&screen);
        static_cast<void>(EndRender());
        if (CControlPalette* palette = ControlPalettePointer())
            palette->ResetRenderButtons();
        m_renderFlags &= ~(kRenderPending | kRenderStartOver | kRenderSceneChanged);
        parm.m_pRaster = previousRaster;
        ReleaseDrawingDest(dc);
    }
    if ((m_renderFlags & kRenderPatchPending) != 0) {
        // The picture as the image view shows it: fitted to the view when larger.
        Repaint(nullptr);
        m_renderFlags &= ~kRenderPatchPending;
    }
    if (rendered) {
        // The progress line is the window's own: it gives way to the picture's information now,
        // whether or not the pointer lies over the window (over a palette or a menu's place the
        // heartbeat shows no information).
        if ((m_viewState & kViewImage) != 0)
            static_cast<void>(ShowImageInfo());
        if (result != C3dRaytraceParm::kAlreadyFinished)
            m_flags |= kFlagChanged;
        if (result == kErrNone && m_bReportAfterRender == 1) {
            px::Beep();
            parm.m_stats.SetElapsed(seconds);
            std::snprintf(m_reportDocName, sizeof m_reportDocName, "%s", m_document.Title());
            m_bReportPending = 1;
        }
    }
    return result;
}

int32_t CDocWindow::BeginRender()
{
    return m_document.PrepareRender();
}

int32_t CDocWindow::EndRender()
{
    static_cast<void>(m_document.EndRender());
    m_bImageInfoShown = 0;
    return kErrNone;
}

void CDocWindow::BringBackPreviewScreen_()
{
    if (!IsPreviewScreenActive())
        return;
    static_cast<void>(ShowPreviewScreen());
    CPaletteManager::ShowTimePalette();
    CPaletteManager::ShowDisplayPalette();
    SetPreviewScreenActive(false);
}

void CDocWindow::SetChanged(ERedo redo)
{
    if ((m_viewState & kViewImage) != 0) {
        m_viewState = (m_viewState & ~(kViewPictureBehind | kViewImage)) | kViewShown;
        // The scene takes the whole view again: left in the picture's frame it would show only the
        // corner of the scene that falls inside it.
        static_cast<void>(LayoutImageElement(false));
        BringBackPreviewScreen_();
        Invalidate(nullptr);
        UpdateNow();
        UpdateRenderModeIcon();
    }
    m_redrawFlags |= kRedrawCopy;
    if ((redo & kRedoView) != 0)
        m_redrawFlags |= kRedrawViewSetup;
    if ((redo & kRedoScene) != 0)
        m_redrawFlags |= kRedrawScene;
}

int32_t CDocWindow::RecordDocumentKeys(uint8_t& added)
{
    bool changed = false;
    const int32_t result = m_document.AutoKeyScene(changed);
    added = changed ? 1 : 0;
    return result;
}
