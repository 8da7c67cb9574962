/*
 * Draws or ray-traces a document's scene into a picture on behalf of a plug-in, and lets the user
 * pick an image file type. DrawSceneWireframe borrows the window's own drawing context, so it must
 * put back what it changes before it returns. RenderScenePreview leaves that context alone and
 * builds its own parameters, raster and preview for the one call. Both accept a picture only after
 * Picture has found it in the picture list.
 */
#include "application/plugins/HostViewCallbacks.h"

#include "application/materials/picture/3dCImage.h"
#include "application/objects/camera/3dCamera.h"
#include "application/plugins/HostCallbackChecks.h"
#include "application/plugins/HostPictureCallbacks.h"
#include "application/plugins/ImLinkTypeListPopup.h"
#include "application/render/3dRasterParm.h"
#include "application/render/3dRaytraceParm.h"
#include "application/render/sky/3dSky.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PaletteManager.h"
#include "application/views/3dDraw.h"
#include "application/views/3dRaytracePreview.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/spool/Holder.h"
#include "framework/windowing/application/Appl.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

using namespace hostcb;

namespace {

// The environment bits a preview never uses: anti-aliasing, dithering and accumulation.
constexpr uint32_t kPreviewEnvCleared = 0x7FC00;
// The preview's ray-depth limit unless the plug-in gives one.
constexpr int32_t kPreviewDepth = 6;
// Passes of a progressive render before it is taken as finished.
constexpr int32_t kMaxPasses = 64;
// The label of ChooseImageFileType is a text of this size.
constexpr size_t kLabelSize = QV_NAME_SIZE;

// The pointer in the record comes from the plug-in, so it is cast only once IsListPicture knows
// it. The output is null on failure.
int32_t Picture(const QVPictureRecord* record, C3dCImage*& picture)
{
    picture = nullptr;
    if (record == nullptr || !IsListPicture(record->picture))
        return QV_RESULT_FAILED;
    picture = static_cast<C3dCImage*>(record->picture);
    return QV_RESULT_OK;
}

// The preview's view grid from the camera for an image of size pixels.
void ViewFromCamera(C3dCamera& camera, const C2iVector& size, C3dViewgrid& grid)
{
    // The frame is computed at a view scale of 1.0, so the camera's current scale does not enter
    // the picture; the old scale is put back straight after.
    const double scale = camera.ViewScale();
    camera.SetViewScale(1.0);
    C3dVector eye, right, up, forward;
    double focal = 0;
    C2Vector window;
    C2Vector pan;
    camera.ComputeViewFrame(eye, right, up, forward, focal, window, pan, size);
    camera.SetViewScale(scale);
    // SetFrame gets the three axes first and the eye position as the last row.
    const C3dVector rows[4] = {right, up, forward, eye};
    // A picture of 640 by 320 gives 2.0 times the camera's aspect factor; a height of zero gives
    // 1.0 instead of a division by zero.
    const double panorama = size.y != 0 ? double(size.x) / size.y * camera.AspectFactor() : 1.0;
    grid.SetFrame(rows, focal, window, pan, camera.Flags2(), panorama);
}

extern "C" {

int32_t DrawSceneWireframe(void* document, const QVPictureRecord* record, int32_t mode)
{
    CDocWindow* window = nullptr;
    if (const int32_t code = Window(document, window); code != QV_RESULT_OK)
        return code;
    C3dCImage* picture = nullptr;
    if (const int32_t code = Picture(record, picture); code != QV_RESULT_OK)
        return code;
    C3dDocument& scene = window->Document();
    // Both holders last until the function returns, so the object table and the picture stay held
    // for the whole drawing.
    CHolder objects(&scene.ObjectTable());
    CHolder hold(picture, true);
    if (!objects.IsHeld() || !hold.IsHeld())
        return QV_RESULT_MEMORY;
    const CiRect all = picture->TotalArea();
    CImNavigator navigator(picture, &all, {.changed = true, .write = true});
    if (!navigator.IsValid())
        return QV_RESULT_MEMORY;
    // The window's drawing context draws into the picture, then back to the window's own view.
    C3dDraw& draw = window->Draw();
    // From here to the restoring lines there must be no early return, or the window would go on
    // with the borrowed table, camera and navigator.
    C3dBaseSpoolTable* const oldObjects = draw.m_pObjects;
    C3dCamera* const oldCamera = draw.m_pCamera;
    draw.m_pObjects = &scene.ObjectTable();
    draw.m_pCamera = scene.ActiveCamera();
    draw.SetTarget(&navigator);
    // A failure is kept in code rather than returned, so the context is restored on that path as
    // well.
    int32_t code = draw.SetupView();
    if (code == kErrNone) {
        draw.ClearBackground();
        code = draw.DrawScene(mode != 0);
    }
    // The navigator is a local, so the window's context must let go of it before this function
    // ends.
    draw.m_pNavigator = nullptr;
    draw.m_pObjects = oldObjects;
    draw.m_pCamera = oldCamera;
    // The shared context was set up for the picture, so the window needs its own view setup and
    // scene drawing again. The bits are added to those already pending.
    window->SetRedrawFlags(window->RedrawFlags() | CDocWindow::kRedrawViewSetup | CDocWindow::kRedrawScene);
    return code == kErrNone ? QV_RESULT_OK : Result(code);
}

// antialias: non-zero anti-aliases the preview; depth: the ray-depth limit when above 0.
int32_t RenderScenePreview(void* document, const QVPictureRecord* record, int32_t antialias, int32_t depth)
{
    CDocWindow* window = nullptr;
    if (const int32_t code = Window(document, window); code != QV_RESULT_OK)
        return code;
    C3dCImage* picture = nullptr;
    if (const int32_t code = Picture(record, picture); code != QV_RESULT_OK)
        return code;
    C3dDocument& scene = window->Document();
    C3dCamera* camera = scene.StandardCamera(C3dDocument::kDirector);
    if (camera == nullptr)
        return QV_RESULT_STATUS;
    CHolder objects(&scene.ObjectTable());
    if (!objects.IsHeld())
        return QV_RESULT_MEMORY;
    // The terrain grids are rebuilt before any ray is traced, while the object table is held.
    if (scene.RebuildTerrainGrids() != kErrNone)
        return QV_RESULT_MEMORY;
    const C2iVector size(int32_t(picture->UnitsPerRow()), int32_t(picture->TotalRows()));
    // A depth of zero or less keeps the default of 6; 10 would replace it.
    C3dRaytraceParm parm {1, 1, kPreviewDepth, C3dRaytraceParm::kBspTree};
    if (depth > 0)
        parm.m_nMaxDepth = depth;
    parm.m_pObjects = &scene.ObjectTable();
    parm.m_pLights = &scene.LightTable();
    // The raster and parm are locals reached through pointers, so both have to outlive the last
    // RenderPass.
    C3dRasterParm raster(picture, picture->TotalArea());
    parm.m_pRaster = &raster;
    std::unique_ptr<C3dRaytracePreview> preview;
    if (PoolCreateOwned(preview) != kErrNone)
        return QV_RESULT_MEMORY;
    preview->SetRaytraceParm(&parm);
    preview->m_fAntialias = antialias != 0 ? 1 : 0;
    C3dSky* sky = scene.Sky();
    preview->m_env.m_pSky = sky;
    // Clears bits 10 to 18 of the scene's flags and keeps the others. Anti-aliasing follows the
    // antialias argument through m_fAntialias instead.
    preview->m_env.m_nFlags = scene.EnvParms().m_nFlags & ~kPreviewEnvCleared;
    ViewFromCamera(*camera, size, preview->m_viewgrid);
    parm.SetCameraMatrix(*camera);
    if (sky != nullptr) {
        // Update runs before the derived values are read, and after SetCameraMatrix because it is
        // given parm.m_view. Without a sky the three environment values stay as the preview was
        // created with them.
        static_cast<void>(sky->Update(&scene.LightTable(), &parm.m_view));
        preview->m_env.m_ambientColor = sky->m_Derived.AmbientColorNow;
        preview->m_env.m_eAmbientIntensity = sky->m_Derived.AmbientIntensityNow;
        preview->m_env.m_eShadowIntensity = sky->m_Derived.ShadowIntensityNow;
    }
    if (!preview->IsValid() || preview->Prepare(size) != kErrNone || !preview->ResetShadowCache())
        return QV_RESULT_MEMORY;
    preview->Restart(1);
    // The height goes before the width: a picture of 640 by 480 gives (0, 0, 480, 640).
    const CiRect dest(0, 0, size.y, size.x);
    int32_t code = kErrNone;
    // Passes go on until nothing is pending, one fails or 64 have run. Reaching the limit still
    // counts as success.
    for (int32_t pass = 0; pass < kMaxPasses && code == kErrNone && preview->m_fPending != 0; ++pass)
        code = preview->RenderPass(dest, false);
    parm.m_pRaster = nullptr;
    return code == kErrNone ? QV_RESULT_OK : QV_RESULT_MEMORY;
}

// The label works both ways: it brings in the pop-up's first line and takes back the chosen type's
// description, so its buffer needs the full kLabelSize bytes.
int32_t ChooseImageFileType(char* label, char* extension, int32_t* option)
{
    if (label == nullptr || extension == nullptr || option == nullptr)
        return QV_RESULT_NULL_POINTER;
    CDocWindow* window = CurrentDocWindow();
    if (!OnMainThread())
        return QV_RESULT_STATUS;
    C2iVector at;
    if (CAppl* appl = CAppl::Appl(); appl != nullptr)
        appl->TrackMouseDown(at);
    // Without a document window the pop-up gets a host of 0 and the point stays unconverted.
    const intptr_t host = window != nullptr ? window->DestWindow() : 0;
    if (window != nullptr)
        at = window->LocalToPelixDesktop(at);
    std::string description;
    std::string ending;
    int32_t chosen = 0;
    CImLink_TypeListPopup popup(label);
    // Cleared before the pop-up runs, because cancelling also returns QV_RESULT_OK: the plug-in
    // then finds a zeroed extension, option 0 and its label untouched.
    std::memset(extension, 0, QV_FORMAT_EXTENSION_SIZE);
    *option = 0;
    if (popup.Run(host, at, description, ending, chosen) != kErrNone)
        return QV_RESULT_OK;
    // The pop-up keeps its own copy of the label, so the buffer can be overwritten. Longer texts
    // are cut, and still end with a zero.
    std::snprintf(label, kLabelSize, "%s", description.c_str());
    std::snprintf(extension, QV_FORMAT_EXTENSION_SIZE, "%s", ending.c_str());
    *option = chosen;
    return QV_RESULT_OK;
}

} // extern "C"

} // namespace

void FillViewCallbacks(QVHostCallbacks& block)
{
    QVHostCallback* s = block.slot;
    s[203] = Slot(&DrawSceneWireframe);
    s[204] = Slot(&RenderScenePreview);
    s[205] = Slot(&ChooseImageFileType);
}
