// The nano preview: the small picture of the scene from the current view, one of the window's views
// or the palette's own camera, ray-traced a little at a time after edits or drawn as a wireframe.
#include "application/palettes/ControlPalette.h"

#include "application/materials/texture/3dTexture.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/render/3dRasterParm.h"
#include "application/render/sky/3dAerialPerspective.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/elements/3dBaseSpoolTable.h"
#include "application/scene/geometry/ObjectGeometry.h"
#include "application/shell/DocWindow.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/UIMessage.h"
#include "application/views/3dDraw.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "framework/windowing/application/Appl.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Not a failure: it tells the caller of RenderNanoPreview that the picture is unfinished and that
// the call should be repeated.
constexpr int32_t kTryLater = kErrNotHandled;
// The change marks of the window that leave the scene unsettled: view set-up, geometry, drawing
// and copy; and of its render word, a render asked for and its image still to be copied.
constexpr uint32_t kPendingMarks = 0x04 | 0x08 | 0x10 | 0x20;
constexpr uint32_t kPendingRender = 0x1 | 0x2;
// The sky flag that the nano preview sets for the flat views, and the document sky's own flags
// that keep the haze in the views of the camera and the director.
constexpr uint32_t kSkyFlatView = 0x400;
constexpr uint32_t kSkyOwnFlags = 0x01 | 0x10;
// Environment flags the nano preview never uses.
constexpr uint32_t kNanoEnvOff = 0x400 | 0x800 | 0x1000;
// The own camera's field of view: the double whose upper half is that of pi / 3 and whose lower
// half is 0; its heading.
constexpr double kOwnFieldOfView = 1.0471973419189453;
constexpr double kOwnHeading = -0.7853981633973;

// Pairs a menu code with the index that StandardCamera takes. Codes are four characters long, so a
// shorter one is padded with a space, as in "top ".
struct SViewCode {
    const char* code;
    uint32_t view;
};
constexpr SViewCode kViewCodes[] = {
    {"camv", 0}, {"top ", 1}, {"rght", 2}, {"frnt", 3}, {"left", 4}, {"back", 5}, {"bttm", 6}, {"dire", 7}};

// Leaves view untouched when it returns false. The code "curv" is deliberately no entry of the
// table: ChooseNanoCamera takes the false result as the window's active camera.
bool ViewOfCode(uint32_t code, uint32_t& view)
{
    for (const SViewCode& entry : kViewCodes) {
        char four[5] = {};
        std::memcpy(four, entry.code, 4);
        if (code == FourCharCode(four)) {
            view = entry.view;
            return true;
        }
    }
    return false;
}

// The standard view the camera is, or -1.
int32_t ViewIndexOf(CTelmo3dDocument& document, const C3dCamera* camera)
{
    // A null camera gives -1, as does a camera that is none of the standard ones, so callers must
    // allow for -1 before using the result as an index.
    for (uint32_t view = 0; view < C3dDocument::kStandardCameras; ++view)
        if (camera != nullptr && document.StandardCamera(view) == camera)
            return int32_t(view);
    return -1;
}

// The nano image as the render's raster, shown on the palette's window, for a scope.
class CNanoRaster {
public:
    // The raster covers the whole image. The render parameters point into this object while it
    // lives, which is why it cannot be copied and why the parameters must outlive it.
    CNanoRaster(C3dRaytraceParm& parm, CImage& image, CCanvas* canvas)
        : m_parm(parm)
        , m_raster(&image, image.TotalArea())
    {
        m_raster.m_pCanvas = canvas;
        parm.m_pRaster = &m_raster;
    }
    // The raster dies with this object, so the pointer is cleared on every way out of the scope,
    // early returns included.
    ~CNanoRaster() { m_parm.m_pRaster = nullptr; }
    CNanoRaster(const CNanoRaster&) = delete;
    CNanoRaster& operator=(const CNanoRaster&) = delete;

private:
    C3dRaytraceParm& m_parm;
    C3dRasterParm m_raster;
};

} // namespace

// Hands the message straight to this palette's own handler instead of sending it round, so a
// request from code takes the same path as a "nano preview" message from elsewhere.
void CControlPalette::RequestNanoRefresh()
{
    const CUIMessage refresh(CUIMessage::kDragStep, "nano preview", nullptr, "control palette", 0);
    static_cast<void>(HandleUIMessage(refresh));
}

// Stores the quality and copies its four pass values to the preview and the render parameters. Any
// code but "nrmq" gets the second set. Nothing is drawn or restarted here; that is left to the
// caller.
void CControlPalette::SetNanoQuality(uint32_t code)
{
    m_settings.nanoQuality = code;
    if (code == FourCharCode("nrmq"))
        m_nanoPasses = {1, 1, 6, 8};
    else
        m_nanoPasses = {0, 4, 3, 3};
    m_preview.m_fAntialias = uint8_t(m_nanoPasses.progression);
    m_preview.m_nBlockSize = m_nanoPasses.block;
    m_nanoParm.m_nMaxDepth = m_nanoPasses.setup;
    m_nanoParm.m_nShadowSamples = m_nanoPasses.step;
}

// Undoes what BuildSkyOnlyTables set up, by pointing the render at the document's own objects and
// lights. Without a window the former tables stay in place.
void CControlPalette::UseDocumentTables_()
{
    CDocWindow* window = Window_();
    if (window == nullptr)
        return;
    m_nanoParm.m_pObjects = &window->Document().ObjectTable();
    m_nanoParm.m_pLights = &window->Document().LightTable();
}

// Settles which camera the preview looks through and which tables it renders, then frames the
// picture for it. It reads nanoMode, so a new mode must be stored before the call.
int32_t CControlPalette::ChooseNanoCamera(uint32_t code)
{
    CDocWindow* window = Window_();
    if (window == nullptr)
        return kErrNone;
    CTelmo3dDocument& document = window->Document();
    C3dCamera* current = document.ActiveCamera();
    // The sky alone is shown through the camera, the director or the palette's own camera. With
    // "curv" and the top view active, for example, currentView is 1 and the own camera is taken.
    if (m_settings.nanoMode == FourCharCode("skyo")) {
        const int32_t currentView = ViewIndexOf(document, current);
        if (code == FourCharCode("camv"))
            m_nanoCamera = document.StandardCamera(0);
        else if (code == FourCharCode("curv"))
            m_nanoCamera
                = currentView == 0 || currentView == int32_t(C3dDocument::kDirector) ? current : m_ownCamera;
        else if (code == FourCharCode("dire"))
            m_nanoCamera = document.StandardCamera(C3dDocument::kDirector);
        else
            m_nanoCamera = m_ownCamera;
        // Must follow the choice of camera, because the sky-only object table is filled with
        // m_nanoCamera.
        if (const int32_t result = BuildSkyOnlyTables(); result != kErrNone)
            return result;
    } else {
        UseDocumentTables_();
        // Overwrites all environment flags, including those that BeginNanoRender_ had switched
        // off, and that method therefore clears them again before each render.
        m_preview.m_env.m_nFlags = document.EnvParms().m_nFlags;
        // Keeps the camera table held while cameras are looked up in it.
        CHolder cameras(&document.CameraTable());
        if (!cameras.IsHeld())
            return kErrMemory;
        uint32_t view = 0;
        m_nanoCamera = ViewOfCode(code, view) ? document.StandardCamera(view) : current;
    }
    // A standard camera or the own camera may be absent; the active one then stands in.
    if (m_nanoCamera == nullptr)
        m_nanoCamera = current;
    return FrameNanoCamera();
}

// Carries the camera's view over to the three users of it: the preview's view grid, the wireframe
// drawer and the render parameters. With no camera or no image there is nothing to frame, which
// counts as success.
int32_t CControlPalette::FrameNanoCamera()
{
    if (m_nanoCamera == nullptr || m_nanoImage == nullptr)
        return kErrNone;
    C3dCamera& camera = *m_nanoCamera;
    const CiRect all = m_nanoImage->TotalArea();
    const C2iVector size(all.Width(), all.Height());
    // The view frame at zoom 1: the nano picture always shows the whole view.
    C3dVector position;
    camera.WorldPosition(position);
    const double zoomX = camera.ZoomX();
    const double zoomY = camera.ZoomY();
    // The zoom is changed on the real camera, which may belong to the document. It must be put
    // back straight after the frame is computed, so no return may be added between the two calls.
    camera.SetZoom(1, 1);
    C3dVector eye, right, up, forward;
    double focal = 0;
    C2Vector window, pan;
    camera.ComputeViewFrame(eye, right, up, forward, focal, window, pan, size);
    camera.SetZoom(zoomX, zoomY);
    // A picture of 120 by 80 gives 1.5. A height of 0 gives 1 instead of a division by zero.
    const double aspect = size.y != 0 ? double(size.x) / size.y : 1.0;
    m_preview.m_viewgrid.SetFrame(
        {right, up, forward, position}, focal, window, pan, camera.Flags2(), aspect * camera.AspectFactor());
    if (m_draw) {
        // Declared before the navigator, so the image is still held when the navigator ends. Both
        // are tested together once they exist.
        CHolder hold(m_nanoImage, true);
        CImNavigator navigator(m_nanoImage, &all, {.changed = true, .write = true});
        if (!hold.IsHeld() || !navigator.IsValid())
            return kErrMemory;
        m_draw->m_pCamera = m_nanoCamera;
        m_draw->SetTarget(&navigator);
        const int32_t code = m_draw->SetupView();
        // The navigator is local to this block, so the drawer must not keep its address. This
        // comes before the code is tested so that a failure clears it too.
        m_draw->m_pNavigator = nullptr;
        if (code != kErrNone)
            return code;
    }
    m_nanoParm.SetCameraMatrix(camera);
    // Last, because the preview is prepared on the view grid set above.
    return m_preview.Prepare(size);
}

// Returns the palette's own camera to its starting view: a field of view of 60 degrees, a heading
// of -45 degrees and no bank.
int32_t CControlPalette::ResetNanoCamera()
{
    if (m_ownCamera == nullptr)
        return kErrNone;
    C3dCamera& camera = *m_ownCamera;
    camera.SetFieldOfView(kOwnFieldOfView);
    camera.SetZoom(1, 1);
    camera.SetViewScale(1);
    // The first flag word is emptied and then given one bit. The second is not emptied: only the
    // bits named below change and the others keep their state.
    camera.ClearFlags();
    camera.SetFlags(0x4, true);
    camera.SetFlags2(0x1 | 0x400000 | 0x4000, true);
    camera.SetFlags2(0x8000 | 0x10000, false);
    camera.SetFamily(0);
    camera.SetFamilyColor(0);
    camera.Placement().Reset();
    camera.SetOrientationAngles(0, kOwnHeading);
    camera.SetBank(0);
    // Follows the angles and the bank, so that the orientation is worked out from the new values.
    camera.UpdateOrientation();
    camera.SetPosition(C3dVector(0, 3, -14.1421), true);
    // The frame box is marked stale before the notice goes out, so those who react to it find the
    // final placement and the mark together.
    camera.SetFlags(C3dObject::kFrameBoxStale, true);
    camera.Notify(C3dObject::kNoticePlacement);
    // Frames the camera that the preview is using, which need not be the one just reset.
    return FrameNanoCamera();
}

// Brings the palette's private sky up to date with the document's. The preview needs its own
// because it alters a flag and runs an update. Without a window or a document sky it succeeds and
// leaves any earlier copy as it was.
int32_t CControlPalette::PrepareNanoSky()
{
    CDocWindow* window = Window_();
    if (window == nullptr || window->Document().Sky() == nullptr)
        return kErrNone;
    // Made once and then reused. m_nanoSky is assigned after both textures are in place, so a
    // failure leaves it null and the next call tries again.
    if (m_nanoSky == nullptr) {
        C3dSky* sky = C3dSky::CreateDefault();
        C3dTexture* upper = C3dTexture::CreateDefault();
        C3dTexture* lower = C3dTexture::CreateDefault();
        if (sky == nullptr || upper == nullptr || lower == nullptr) {
            // Some of the three may exist when another failed; deleting null does nothing.
            delete sky;
            delete upper;
            delete lower;
            return kErrMemory;
        }
        sky->SetTexture(upper, 0);
        sky->SetTexture(lower, 1);
        m_nanoSky = sky;
    }
    CTelmo3dDocument& document = window->Document();
    C3dSky& sky = *document.Sky();
    // The default serves the views chosen directly, such as "top ". The tests below pick out the
    // cases that can keep the haze.
    bool flat = true;
    if (m_settings.nanoMode == FourCharCode("skyo")) {
        flat = false;
    } else if (m_settings.nanoSource == FourCharCode("curv")) {
        const int32_t view = ViewIndexOf(document, document.ActiveCamera());
        // Views 1 to 6 are flat. The camera (0), the director (7) and an active camera that is no
        // standard view (-1) are not.
        flat = view >= 1 && view <= 6;
    } else if (m_settings.nanoSource == FourCharCode("camv")
        || m_settings.nanoSource == FourCharCode("dire")) {
        // Here the document decides: with either of the two bits set in its sky the haze is kept,
        // with neither the view counts as flat.
        flat = (sky.Flags() & kSkyOwnFlags) == 0;
    }
    if (const int32_t code = m_nanoSky->CopyFrom(sky); code != kErrNone)
        return code;
    const uint32_t flags = m_nanoSky->Flags();
    // Set after the copy, on the flags just taken from the document's sky, whose own flags stay
    // unchanged. The bit is also cleared explicitly, in case the document's sky carried it.
    m_nanoSky->SetFlags(flat ? flags | kSkyFlatView : flags & ~kSkyFlatView);
    C3dLightSpoolTable* lights
        = m_nanoParm.m_pLights != nullptr ? m_nanoParm.m_pLights : &document.LightTable();
    // The update ties the suns to the sky it updates: they go back to the sky they were tied to,
    // which unties itself from them when it goes.
    std::vector<std::pair<C3dSunLight*, C3dSky*>> ties;
    {
        CHolder hold(lights);
        if (!hold.IsHeld())
            return kErrMemory;
        // Collected before the update, while the old ties can still be read. Lights that are not
        // suns are passed over.
        for (uint32_t i = 0; i < lights->Count(); ++i)
            if (auto* sun = dynamic_cast<C3dSunLight*>(lights->Entries()[i]))
                ties.emplace_back(sun, sun->Sky());
    }
    const int32_t code = m_nanoSky->Update(lights, &m_nanoParm.m_view);
    // Done whether or not the update succeeded, so a failure does not leave the document's suns
    // tied to the preview's sky.
    for (const auto& [sun, tie] : ties)
        sun->SetSky(tie);
    return code;
}

// Called once a render loop has ended, however it ended, so that the private sky's aerial
// perspective keeps no attachment from that render.
void CControlPalette::DetachNanoSun_()
{
    if (m_nanoSky != nullptr && m_nanoSky->AerialPerspective() != nullptr)
        m_nanoSky->AerialPerspective()->Attach(nullptr, 0);
}

// Fills two private tables with just the preview's camera and the document's sun, so that a render
// sees the sky and no scene objects.
int32_t CControlPalette::BuildSkyOnlyTables()
{
    if (!m_skyObjects || !m_skyLights) {
        std::unique_ptr<C3dObjectSpoolTable> objects;
        std::unique_ptr<C3dLightSpoolTable> lights;
        // The new tables stay in locals until both are valid, so a failure frees them and leaves
        // the members as they were.
        if (PoolCreateOwned(objects) != kErrNone || PoolCreateOwned(lights) != kErrNone || !objects->IsValid()
            || !lights->IsValid())
            return kErrMemory;
        m_skyObjects = std::move(objects);
        m_skyLights = std::move(lights);
    }
    CDocWindow* window = Window_();
    {
        CHolder objects(m_skyObjects.get(), true);
        CHolder lights(m_skyLights.get(), true);
        if (!objects.IsHeld() || !lights.IsHeld())
            return kErrMemory;
        // The tables are reused, so they are emptied first; otherwise each call would add the
        // camera and the sun once more.
        m_skyObjects->DeleteAll();
        m_skyLights->DeleteAll();
        C3dBase* camera = m_nanoCamera;
        if (camera != nullptr && !m_skyObjects->Append(&camera))
            return kErrMemory;
        // No window or no sun is allowed and leaves the light table empty.
        C3dBase* sun = window != nullptr ? window->Document().Sun() : nullptr;
        if (sun != nullptr && !m_skyLights->Append(&sun))
            return kErrMemory;
    }
    // Reached only with both tables filled. A failure above leaves the render parameters pointing
    // where they did before.
    m_nanoParm.m_pObjects = m_skyObjects.get();
    m_nanoParm.m_pLights = m_skyLights.get();
    return kErrNone;
}

void CControlPalette::ShowNanoImage_()
{
    if (m_nanoImage == nullptr)
        return;
    if (CArgbSurface* dc = DrawingDest()) {
        const CiRect all = m_nanoImage->TotalArea();
        // In each direction the smaller of image and palette area is taken, so the picture is cut
        // rather than scaled: an image 120 wide and 90 high in an area of 100 by 100 is shown 100
        // wide and 90 high.
        const CiRect from(
            0, 0, std::min(all.Height(), m_nanoRect.Height()), std::min(all.Width(), m_nanoRect.Width()));
        CiRect to = from;
        to.Offset(m_nanoRect.left, m_nanoRect.top);
        m_nanoImage->Blit(dc, from, to);
        ReleaseDrawingDest(dc);
    }
    // Runs even when there was no surface to draw on, so the element can still be redrawn later.
    if (m_nanoElement != nullptr)
        static_cast<void>(m_nanoElement->Invalidated(1));
}

// Draws the scene's lines into the nano image with the window's look and shows it at once. Outside
// "wire" mode, or when something it needs is absent, it does nothing and reports success.
int32_t CControlPalette::DrawNanoWireframe()
{
    CDocWindow* window = Window_();
    if (m_settings.nanoMode != FourCharCode("wire") || window == nullptr || m_nanoImage == nullptr || !m_draw
        || m_nanoCamera == nullptr)
        return kErrNone;
    CTelmo3dDocument& document = window->Document();
    // Held to the end of the method, since building the geometry and drawing both go through the
    // object table.
    CHolder objects(&document.ObjectTable());
    if (!objects.IsHeld())
        return kErrMemory;
    // The window's look: its colours and its drawing detail.
    const C3dDraw& look = window->Draw();
    m_draw->m_pObjects = &document.ObjectTable();
    m_draw->m_pCamera = m_nanoCamera;
    m_draw->m_colorHighlight = look.m_colorHighlight;
    m_draw->m_colorLine = look.m_colorLine;
    m_draw->m_colorShadow = look.m_colorShadow;
    m_draw->m_colorBackground = look.m_colorBackground;
    m_draw->m_nSegments = look.m_nSegments;
    m_draw->m_nSelectedSegments = look.m_nSelectedSegments;
    m_draw->m_nDragSegments = look.m_nDragSegments;
    int32_t code = kErrNone;
    {
        CHolder hold(m_nanoImage, true);
        const CiRect all = m_nanoImage->TotalArea();
        CImNavigator navigator(m_nanoImage, &all, {.changed = true, .write = true});
        if (!hold.IsHeld() || !navigator.IsValid())
            return kErrMemory;
        m_draw->SetTarget(&navigator);
        code = m_draw->SetupView();
        if (code == kErrNone) {
            m_nanoParm.SetCameraMatrix(*m_nanoCamera);
            m_draw->ClearBackground();
            // The window still owes a rebuild of its geometry, and drawing now would use the old
            // one. It is rebuilt here with the window's detail, and the mark is cleared only on
            // success, so after a failure the window still does the work.
            if ((window->RedrawFlags() & CDocWindow::kRedrawGeometry) != 0) {
                code = BuildObjectGeometry(look.m_nSegments, look.m_nDragSegments, look.m_nSelectedSegments);
                if (code == kErrNone)
                    window->SetRedrawFlags(window->RedrawFlags() & ~CDocWindow::kRedrawGeometry);
            }
            if (code == kErrNone)
                code = m_draw->DrawScene(window->FastDrawing());
        }
        // The navigator ends with this block. The early return above needs no such step, as the
        // target was not yet set there.
        m_draw->m_pNavigator = nullptr;
    }
    // These two steps run after a failed drawing as well; the code is handed back afterwards.
    RestartNanoProgress(false);
    ShowNanoImage_();
    return code;
}

// The common start of both render methods. A kErrNone from here also guarantees an image, which
// they dereference without a test of their own.
int32_t CControlPalette::BeginNanoRender_()
{
    if (m_nanoImage == nullptr)
        return kErrMemory;
    if (m_settings.nanoMode == FourCharCode("skyo")) {
        if (const int32_t code = BuildSkyOnlyTables(); code != kErrNone)
            return code;
    } else {
        UseDocumentTables_();
    }
    // Comes after the tables are chosen, because the sky is updated with the lights the render
    // parameters point to.
    if (const int32_t code = PrepareNanoSky(); code != kErrNone)
        return code;
    C3dEnvParm& env = m_preview.m_env;
    env.m_pSky = m_nanoSky;
    // Without a sky the ambient and shadow values stay as they were.
    if (m_nanoSky != nullptr) {
        env.m_ambientColor = m_nanoSky->m_Derived.AmbientColorNow;
        env.m_eAmbientIntensity = m_nanoSky->m_Derived.AmbientIntensityNow;
        env.m_eShadowIntensity = m_nanoSky->m_Derived.ShadowIntensityNow;
    }
    env.m_nFlags &= ~kNanoEnvOff;
    return kErrNone;
}

// Renders in slices and gives way to the user. It can be called again after kTryLater: m_fPending
// still tells what is left, and the loop goes on from there.
int32_t CControlPalette::RenderNanoPreview()
{
    CDocWindow* window = Window_();
    CAppl* appl = CAppl::Appl();
    if (window == nullptr || appl == nullptr)
        return kErrNone;
    // The window redoes its marked steps first: the scene is not settled yet.
    if ((window->RedrawFlags() & kPendingMarks) != 0 || (window->RenderFlags() & kPendingRender) != 0)
        return kTryLater;
    if (const int32_t code = BeginNanoRender_(); code != kErrNone)
        return code;
    // Must live as long as the loop, since the render parameters point to its raster. It is made
    // after BeginNanoRender_, which has checked the image.
    const CNanoRaster raster(m_nanoParm, *m_nanoImage, this);
    int32_t result = kErrNone;
    uint32_t slice = CTimer::Ticks();
    while (m_preview.m_fPending != 0) {
        // The event queue is asked once more than kSliceTicks have passed, not on every turn.
        // Waiting input, or another application in front, ends the loop with the picture
        // unfinished.
        if (CTimer::Ticks() - slice > kSliceTicks) {
            if (appl->InterruptionInQueue() || !appl->IsFrontProcess()) {
                result = kTryLater;
                break;
            }
            slice = CTimer::Ticks();
        }
        const int32_t code = m_preview.RenderSlice(m_nanoRect, kSliceTicks);
        // A cancelled slice is no failure: the loop continues, and the test above decides whether
        // to stop.
        if (code != kErrNone && code != kErrCancelled) {
            result = code;
            break;
        }
    }
    DetachNanoSun_();
    // An unfinished picture does not invalidate the element here; that waits for the call that
    // completes it.
    if (m_preview.m_fPending == 0 && m_nanoElement != nullptr)
        static_cast<void>(m_nanoElement->Invalidated(1));
    return result;
}

// Finishes the picture in one go, without looking at waiting input or at the window's pending
// marks. Callers must accept the wait and have a settled scene.
int32_t CControlPalette::RenderNanoPreviewNow()
{
    if (m_preview.m_fPending == 0)
        return kErrNone;
    if (const int32_t code = BeginNanoRender_(); code != kErrNone)
        return code;
    const CNanoRaster raster(m_nanoParm, *m_nanoImage, this);
    int32_t result = kErrNone;
    // Unlike the sliced loop, any code other than kErrNone ends this one, a cancellation included.
    while (m_preview.m_fPending != 0 && result == kErrNone)
        result = m_preview.RenderPass(m_nanoRect, false);
    DetachNanoSun_();
    if (m_nanoElement != nullptr)
        static_cast<void>(m_nanoElement->Invalidated(1));
    return result;
}
