// The time room's preview: the scene drawn as a wireframe or ray-traced through the document camera
// or the room's own overview camera into the room's picture of "preview screen area", the room's own
// hidden state of every object swapped in while it is open, and the own camera's orbit, pan and fit.
#include "application/objects/camera/3dCamera.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/document/TableObjects.h"
#include "application/scene/geometry/3dBox.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/scene/storage/SceneFactories.h"
#include "application/shell/DocWindow.h"
#include "application/timeroom/PointerDrag.h"
#include "application/timeroom/TimeRoom.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/CoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImAcSaver.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/IxImage.h"
#include "framework/spool/Holder.h"
#include "framework/windowing/application/HeldKeys.h"

namespace {

// The animation flags of an object the room keeps: its visibility swapped, its own hidden state.
constexpr uint32_t kRoomSwapped = 0x10;
constexpr uint32_t kRoomHidden = 0x20;
// Orbit and ground-plane moves per pixel, and the pan per pixel.
constexpr double kOrbitPerPixel = 0.01;
constexpr double kGlidePerPixel = 0.02;
constexpr double kPanPerPixel = 0.01;
// The own camera's home.
constexpr double kOwnHeading = -0.7853981633973;
constexpr double kOwnFieldOfView = 1.0471973419189453;
constexpr double kOwnHeight = 3;
constexpr double kOwnDistance = 14.1421;
// The ray-traced preview's option word, and the document's post-gamma bit it takes over.
constexpr uint32_t kRenderOptions = 0x3BF;
constexpr uint32_t kPostGamma = 0x80000;

// The object's hidden bit and its room-hidden bit exchanged.
void SwapHidden(C3dObject& object)
{
    // Read before the next line overwrites it. Being an exchange, a second call undoes the first,
    // which is how SwapPreviewVisibility restores the scene.
    const bool hidden = (object.Flags() & C3dObject::kHidden) != 0;
    object.SetFlags(C3dObject::kHidden, (object.AnimFlags() & kRoomHidden) != 0);
    object.SetAnimFlags(kRoomHidden, hidden);
}

} // namespace

int32_t CTimeRoom::UpdatePreview(SPreviewUpdate update)
{
    CDocWindow* window = Window_();
    if (!Visible() || window == nullptr)
        return kErrNone;
    C3dObjectSpoolTable& table = window->Document().ObjectTable();
    // Held until the function returns, so it covers both the evaluation and the drawing.
    // DrawPreview does not hold the object table itself.
    const CHolder hold(&table);
    if (!hold.IsHeld())
        return kErrMemory;
    // The scene is evaluated only on request. Camera moves pass false, since they change the view
    // but not the time.
    if (update.setTime) {
        bool changed = false;
        if (const int32_t r = window->Document().EvaluateAt(changed); r != kErrNone)
            return r;
    }
    // During playback the picture is shown at once whatever the caller asked for.
    return DrawPreview(update.drawNow || m_bPlaying != 0);
}

int32_t CTimeRoom::DrawPreview(bool now)
{
    CDocWindow* window = Window_();
    if (window == nullptr || m_pPreviewArea == nullptr)
        return kErrNone;
    if (PreviewImage_() == nullptr)
        return kErrMemory;
    // The wireframe takes the picture over from a ray trace under way.
    m_bRendering = false;
    // Cleared together with m_bRendering, so a later ContinuePreviewRender returns at once and
    // does not draw over the wireframe.
    m_rtParm.m_pRaster = nullptr;
    int32_t result = kErrNone;
    {
        // The image is held before the navigator is made and outlives it, since locals are
        // destroyed in reverse order. The block ends both before the area is invalidated.
        CHolder hold(m_previewImage.get(), true);
        const CiRect all = m_previewImage->TotalArea();
        CImNavigator navigator(m_previewImage.get(), &all, {.changed = true, .write = true});
        if (!hold.IsHeld() || !navigator.IsValid())
            return kErrMemory;
        C3dDraw& draw = window->Draw();
        draw.m_pObjects = &window->Document().ObjectTable();
        draw.m_pCamera = dynamic_cast<C3dCamera*>(m_pViewCamera);
        draw.SetTarget(&navigator);
        result = draw.SetupView();
        if (result == kErrNone) {
            draw.ClearBackground();
            result = draw.DrawScene(false);
        }
        // The draw object belongs to the window and outlives this call, while the navigator is a
        // local. Left set, the pointer would dangle once the block ends.
        draw.m_pNavigator = nullptr;
    }
    // Repainted even when drawing failed, because the background may already be cleared; the error
    // is still returned.
    static_cast<void>(m_pPreviewArea->Invalidated(now ? 1 : 0));
    return result;
}

CImage* CTimeRoom::PreviewImage_()
{
    // Made on first need in the size the area has then, and kept for later calls. If it cannot be
    // made the pointer stays null, and the next call tries again.
    if (m_previewImage == nullptr && m_pPreviewArea != nullptr) {
        const CiRect place = m_pPreviewArea->LocalLocation();
        m_previewImage.reset(CDocWindow::NewSpoolImage(C2iVector(place.Width(), place.Height())));
    }
    return m_previewImage.get();
}

int32_t CTimeRoom::RenderPreview()
{
    CDocWindow* window = Window_();
    auto* camera = dynamic_cast<C3dCamera*>(m_pViewCamera);
    if (window == nullptr || camera == nullptr || m_pPreviewArea == nullptr)
        return kErrNone;
    CTelmo3dDocument& document = window->Document();
    // From here on the steps prepare the ray trace in order: scene, picture, view frame, sky and
    // then the renderer. Only the last line draws, and ContinuePreviewRender carries on from
    // there.
    m_preview.SetRaytraceParm(&m_rtParm);
    const CHolder objects(&document.ObjectTable());
    if (!objects.IsHeld())
        return kErrMemory;
    if (const int32_t code = document.RebuildTerrainGrids(); code != kErrNone)
        return code;
    CImage* image = PreviewImage_();
    if (image == nullptr)
        return kErrMemory;
    const CiRect all = image->TotalArea();
    const C2iVector size(all.Width(), all.Height());
    m_rasterParm.m_pImage = image;
    m_rasterParm.m_pCanvas = this;
    m_rtParm.m_pRaster = &m_rasterParm;
    // The option word is fixed for the preview except for the post-gamma bit, which is copied from
    // the document.
    m_preview.m_env.m_nFlags = kRenderOptions | (document.EnvParms().m_nFlags & kPostGamma);
    C3dSky* sky = document.Sky();
    m_preview.m_env.m_pSky = sky;
    // The view frame at zoom 1: the picture shows the camera's whole view.
    C3dVector position;
    camera->WorldPosition(position);
    // The zoom is kept in locals because the camera may be one of the scene's own; it is changed
    // for ComputeViewFrame alone.
    const double zoomX = camera->ZoomX();
    const double zoomY = camera->ZoomY();
    camera->SetZoom(1, 1);
    C3dVector eye, right, up, forward;
    double focal = 0;
    C2Vector view, pan;
    camera->ComputeViewFrame(eye, right, up, forward, focal, view, pan, size);
    // Put back straight after the frame is computed, before any return, so the camera keeps its
    // zoom on every path.
    camera->SetZoom(zoomX, zoomY);
    // A picture of 200 by 100 gives 2. A height of 0 would divide by zero, so 1 is used.
    const double aspect = size.y != 0 ? double(size.x) / size.y : 1.0;
    m_preview.m_viewgrid.SetFrame(
        {right, up, forward, position}, focal, view, pan, camera->Flags2(), aspect * camera->AspectFactor());
    m_rtParm.m_pObjects = &document.ObjectTable();
    m_rtParm.m_pLights = &document.LightTable();
    m_rtParm.SetCameraMatrix(*camera);
    // The sky is updated before its derived values are read. A scene without a sky leaves the
    // ambient and shadow settings of m_env as they were.
    if (sky != nullptr) {
        static_cast<void>(sky->Update(&document.LightTable(), &m_rtParm.m_view));
        m_preview.m_env.m_ambientColor = sky->m_Derived.AmbientColorNow;
        m_preview.m_env.m_eAmbientIntensity = sky->m_Derived.AmbientIntensityNow;
        m_preview.m_env.m_eShadowIntensity = sky->m_Derived.ShadowIntensityNow;
    }
    m_preview.Restart(1);
    if (const int32_t code = m_preview.Prepare(size); code != kErrNone)
        return code;
    if (!m_preview.ResetShadowCache())
        return kErrMemory;
    // Set only after every preparation has succeeded, since ContinuePreviewRender takes it as
    // leave to run a pass.
    m_bRendering = true;
    return ContinuePreviewRender();
}

int32_t CTimeRoom::ContinuePreviewRender()
{
    if (!m_bRendering || m_pPreviewArea == nullptr)
        return kErrNone;
    // The rows are shown on the room's canvas as they are done, where the area lies in it. A press
    // that waits stops the pass, so that the room answers it; the heartbeat then goes on.
    const int32_t result = m_preview.RenderPass(CDocWindow::InWindow(*m_pPreviewArea), true);
    // Repainted whatever the outcome, so the rows finished so far are seen even after a stopped
    // pass.
    static_cast<void>(m_pPreviewArea->Invalidated(1));
    // A pass cancelled with work pending keeps m_bRendering set, and the next call goes on with
    // it. Every other outcome ends the render; a cancel without pending work is not passed on as
    // an error.
    if (result == kErrCancelled && m_preview.m_fPending != 0)
        return kErrNone;
    m_bRendering = false;
    m_rtParm.m_pRaster = nullptr;
    return result == kErrCancelled ? kErrNone : result;
}

int32_t CTimeRoom::DrawPreviewArea(CElement* self, uint32_t layer, CImage* image)
{
    CTimeRoom* room = g_pTimeRoom;
    const auto* area = dynamic_cast<const CCoElement*>(self);
    // There is no picture until the first wireframe or render, and the callback draws on the
    // area's fill layer only.
    if (room == nullptr || room->m_previewImage == nullptr || image == nullptr || area == nullptr
        || layer != area->FillLayer())
        return kErrNone;
    // Only the part of the area that lies in the image's active area is copied; without any
    // overlap there is nothing to do.
    const CiRect clipped = CiRect::Intersection(self->LocalLocation(), image->LogicalActiveArea());
    if (clipped.Empty())
        return kErrNone;
    const CImAcSaver keep(image, clipped);
    return image->CopyIVs(room->m_previewImage.get()) ? kErrNone : kErrMemory;
}

int32_t CTimeRoom::SwapPreviewVisibility(bool restore)
{
    CDocWindow* window = Window_();
    if (window == nullptr)
        return kErrNone;
    return ForEachTableObject(&window->Document().ObjectTable(), [restore](C3dObject* object) {
        if (restore) {
            // An object without this mark did not have its bits exchanged, so its hidden bit is
            // left alone.
            if ((object->AnimFlags() & kRoomSwapped) != 0)
                SwapHidden(*object);
            return kErrNone;
        }
        // Hidden in the scene stays hidden, unless only the window hides it for now or it is a camera.
        if ((object->Flags() & C3dObject::kHidden) != 0 && (object->Flags() & C3dObject::kInvisible) == 0
            && !object->IsOfFamily(C3dBase::kFamCamera))
            return kErrNone;
        // The mark is what the restoring call looks for. An object visible in the scene but hidden
        // in the room becomes hidden now, and the second swap makes it visible again. A change
        // made to its hidden bit in between ends up in the room-hidden bit.
        object->SetAnimFlags(kRoomSwapped, true);
        SwapHidden(*object);
        return kErrNone;
    });
}

void CTimeRoom::OrbitPreviewCamera(const C2iVector& movement)
{
    // Only the room's own camera is moved here; while the preview looks through a document camera
    // the drag has no effect.
    if (m_bOwnCamera == 0 || m_pOwnCamera == nullptr)
        return;
    C3dCamera& camera = *m_pOwnCamera;
    // With Control the camera slides instead of turning. Only x and z change, so its height is
    // kept: 10 pixels to the right lower x by 0.2.
    if (CHeldKeys::Control()) {
        C3dVector position;
        camera.LinkPosition(position);
        position.x -= kGlidePerPixel * movement.x;
        position.z += kGlidePerPixel * movement.y;
        camera.SetLinkPosition(position, true);
        // The position was set directly, so the boxes computed from it are marked as out of date.
        camera.SetFlags(C3dObject::kWorldBoxStale | C3dObject::kFrameBoxStale, true);
        return;
    }
    // A movement of 100 pixels adds 1 to the angle. Both angles are set first, then the
    // orientation is rebuilt once.
    camera.AddHeadingAngle(kOrbitPerPixel * movement.x);
    camera.AddPitchAngle(kOrbitPerPixel * movement.y);
    camera.UpdateOrientation();
}

int32_t CTimeRoom::TrackPreviewOrbit(const C2iVector& pressed)
{
    CPointerDrag drag(pressed);
    for (C2iVector moved; drag.Step(moved);) {
        // Asked anew on each step, because PlaybackStep clears m_bPlaying when playback comes to
        // its end. While playing, the step runs even if the pointer rests, so that the drag does
        // not stop the animation; the new view shows with the next frame.
        if (m_bPlaying != 0) {
            if (const int32_t r = PlaybackStep(); r != kErrNone)
                return r;
            OrbitPreviewCamera(moved);
            continue;
        }
        // Without playback a resting pointer changes nothing, so no redraw is spent on it.
        if (moved.x == 0 && moved.y == 0)
            continue;
        OrbitPreviewCamera(moved);
        if (const int32_t r = UpdatePreview({.setTime = false, .drawNow = true}); r != kErrNone)
            return r;
    }
    return m_bPlaying == 0 ? UpdatePreview({.setTime = false, .drawNow = false}) : kErrNone;
}

int32_t CTimeRoom::TrackPreviewPan(const CUIMessage& message)
{
    // Panning works on whichever camera the preview looks through, unlike the orbit, which moves
    // only the room's own.
    auto* camera = dynamic_cast<C3dCamera*>(m_pViewCamera);
    auto* control = dynamic_cast<CImElement*>(m_pPan);
    if (camera == nullptr)
        return kErrNone;
    // The control's present picture and opacity are remembered; the picture after it, normal + 1,
    // is shown during the drag.
    const uint32_t normal
        = control != nullptr && control->IxImage() != nullptr ? control->IxImage()->Index() : 0;
    const float opacity = control != nullptr ? control->ImOpacity() : 0;
    if (control != nullptr) {
        static_cast<void>(SetElementImageIndex(control, normal + 1, 1));
        static_cast<void>(control->SetImOpacity(1, 1));
    }
    const bool live = m_bPlaying != 0 && m_bLivePreview != 0;
    int32_t result = kErrNone;
    CPointerDrag drag(message.m_point2);
    for (C2iVector moved; result == kErrNone && drag.Step(moved);) {
        bool changed = false;
        if (CHeldKeys::Option()) {
            // Option sets the pan back to the middle, which counts as a change only if it was off
            // it. Movement in the same step is then added from 0: 30 pixels give 0.3.
            changed = camera->PanX() != 0 || camera->PanY() != 0;
            camera->SetPan(0, 0);
        }
        if (moved.x != 0 || moved.y != 0) {
            camera->SetPan(camera->PanX() + kPanPerPixel * moved.x, camera->PanY() + kPanPerPixel * moved.y);
            changed = true;
        }
        // Live playback draws the new pan with its own frames, and a room at rest redraws on a
        // change. During playback without live preview the pan is only stored until the drag ends.
        if (live)
            result = PlaybackStep();
        else if (changed && m_bPlaying == 0)
            result = UpdatePreview({.setTime = false, .drawNow = true});
    }
    if (result == kErrNone && !live)
        result = UpdatePreview({.setTime = false, .drawNow = false});
    // The loop leaves through its condition rather than a return, so the control gets its look
    // back after an error as well.
    if (control != nullptr) {
        static_cast<void>(SetElementImageIndex(control, normal, 1));
        static_cast<void>(control->SetImOpacity(opacity, 1));
    }
    return result;
}

int32_t CTimeRoom::FitPreviewCamera()
{
    CDocWindow* window = Window_();
    if (m_pOwnCamera == nullptr || window == nullptr)
        return kErrNone;
    C3dDocument& document = window->Document();
    const C3dObject* current = document.ActiveCamera();
    C3dBox box;
    box.SetEmpty();
    if (const int32_t r = ForEachTableObject(&document.ObjectTable(),
            [&](C3dObject* object) {
                // Left out are the camera being placed, every other camera but the active one, and
                // the sun light, so that they do not pull the centre away from the scene.
                if (object == m_pOwnCamera || (object->IsOfFamily(C3dBase::kFamCamera) && object != current)
                    || object->ClassTag() == kClassSunLight)
                    return kErrNone;
                C3dVector at;
                // Only the objects' positions enter the box, not their size.
                object->WorldPosition(at);
                ExtendBoxToPoint(box, at);
                return kErrNone;
            });
        r != kErrNone)
        return r;
    // The home settings come after the box is complete, so an error in the loop leaves the camera
    // as it was, and before AimAt, which turns the camera from its home position.
    ResetOwnCamera_();
    // An empty box has no centre: the camera looks at the origin instead.
    const C3dVector centre = box.IsEmpty() ? C3dVector(0, 0, 0) : box.Centre();
    if (const int32_t r = m_pOwnCamera->AimAt(centre, true); r != kErrNone)
        return r;
    return m_bPlaying == 0 ? UpdatePreview({.setTime = false, .drawNow = false}) : kErrNone;
}

void CTimeRoom::ResetOwnCamera_()
{
    // Dereferenced without a test: the caller must make sure the own camera exists, as
    // FitPreviewCamera does.
    C3dCamera& camera = *m_pOwnCamera;
    // The placement is reset first, because the angles and the position set below have to remain.
    camera.Placement().Reset();
    camera.SetOrientationAngles(0, kOwnHeading);
    camera.UpdateOrientation();
    camera.SetPosition(C3dVector(0, kOwnHeight, -kOwnDistance), true);
    camera.SetFlags(C3dObject::kWorldBoxStale | C3dObject::kFrameBoxStale, true);
    camera.SetFieldOfView(kOwnFieldOfView);
    camera.SetViewScale(1);
    camera.SetAspectFactor(1);
    camera.SetPan(0, 0);
    camera.SetZoom(1, 1);
}
