// The nano preview: the small picture of the scene from the current view, one of the window's views
// or the palette's own camera, refreshed after edits and on request.
#include "application/palettes/ControlPalette.h"

#include "application/objects/camera/3dCamera.h"
#include "application/objects/lights/3dLight.h"
#include "application/render/sky/3dSky.h"
#include "application/shell/DocWindow.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/UIMessage.h"
#include "application/views/3dDraw.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"

#include <cstring>

namespace {

constexpr int32_t kTryLater = kErrNotHandled;
// The change marks of the window that leave the scene unsettled: view set-up, geometry, drawing
// and copy.
constexpr uint32_t kPendingMarks = 0x04 | 0x08 | 0x10 | 0x20;
// The sky flag that the nano preview sets for the flat views.
constexpr uint32_t kSkyFlatView = 0x400;
constexpr uint32_t kSkyOwnFlags = 0x01 | 0x10;

struct SViewCode {
    const char* code;
    uint32_t view;
};
constexpr SViewCode kViewCodes[] = {
    {"camv", 0}, {"top ", 1}, {"rght", 2}, {"frnt", 3}, {"left", 4}, {"back", 5}, {"bttm", 6}, {"dire", 7}};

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
    for (uint32_t view = 0; view < C3dDocument::kStandardCameras; ++view)
        if (camera != nullptr && document.StandardCamera(view) == camera)
            return int32_t(view);
    return -1;
}

} // namespace

void CControlPalette::RequestNanoRefresh()
{
    const CUIMessage refresh(CUIMessage::kDragStep, "nano preview", nullptr, "control palette", 0);
    static_cast<void>(HandleUIMessage(refresh));
}

void CControlPalette::SetNanoQuality(uint32_t code)
{
    m_settings.nanoQuality = code;
    if (code == FourCharCode("nrmq"))
        m_nanoPasses = {1, 1, 6, 8};
    else
        m_nanoPasses = {0, 4, 3, 3};
    m_preview.m_nStartStep = m_nanoPasses.progression;
    m_preview.m_nBlockSize = m_nanoPasses.block;
    m_nanoParm.m_nMaxDepth = m_nanoPasses.setup;
    m_nanoParm.m_nShadowSamples = m_nanoPasses.step;
}

int32_t CControlPalette::ChooseNanoCamera(uint32_t code)
{
    CDocWindow* window = Window_();
    if (window == nullptr)
        return kErrNone;
    CTelmo3dDocument& document = window->Document();
    C3dCamera* current = document.ActiveCamera();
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
        if (const int32_t result = BuildSkyOnlyTables(); result != kErrNone)
            return result;
    } else {
        m_preview.m_env.m_nFlags = document.EnvParms().m_nFlags;
        uint32_t view = 0;
        m_nanoCamera = ViewOfCode(code, view) ? document.StandardCamera(view) : current;
    }
    if (m_nanoCamera == nullptr)
        m_nanoCamera = current;
    return FrameNanoCamera();
}

int32_t CControlPalette::FrameNanoCamera()
{
    if (m_nanoCamera == nullptr || m_nanoImage == nullptr || !m_draw)
        return kErrNone;
    CHolder hold(m_nanoImage, true);
    if (!hold.IsHeld())
        return kErrMemory;
    const CiRect all = m_nanoImage->TotalArea();
    CImNavigator navigator(m_nanoImage, &all, true, true);
    if (!navigator.IsValid())
        return kErrMemory;
    CDocWindow* window = Window_();
    if (window != nullptr)
        m_draw->m_pObjects = &window->Document().ObjectTable();
    m_draw->m_pCamera = m_nanoCamera;
    m_draw->SetTarget(&navigator);
    const int32_t code = m_draw->SetupView();
    m_draw->m_pNavigator = nullptr;
    return code;
}

int32_t CControlPalette::ResetNanoCamera()
{
    if (m_ownCamera == nullptr)
        return kErrNone;
    C3dCamera& camera = *m_ownCamera;
    // The double whose upper half is that of pi / 3 and whose lower half is 0.
    camera.SetFieldOfView(1.0471973419189453);
    camera.SetZoom(1, 1);
    camera.ClearFlags();
    camera.SetFlags(0x4, true);
    camera.SetFlags2(0x1 | 0x400000 | 0x4000, true);
    camera.SetFlags2(0x8000 | 0x10000, false);
    camera.SetLinkPosition(C3dVector(0, 3, -14.1421), false);
    return FrameNanoCamera();
}

int32_t CControlPalette::PrepareNanoSky()
{
    CDocWindow* window = Window_();
    if (window == nullptr || window->Document().Sky() == nullptr)
        return kErrNone;
    if (m_nanoSky == nullptr) {
        m_nanoSky = C3dSky::CreateDefault();
        if (m_nanoSky == nullptr)
            return kErrMemory;
    }
    CTelmo3dDocument& document = window->Document();
    C3dSky& sky = *document.Sky();
    bool flat = true;
    if (m_settings.nanoMode == FourCharCode("skyo")) {
        flat = false;
    } else if (m_settings.nanoSource == FourCharCode("curv")) {
        const int32_t view = ViewIndexOf(document, document.ActiveCamera());
        flat = view >= 1 && view <= 6;
    } else if (m_settings.nanoSource == FourCharCode("camv")
        || m_settings.nanoSource == FourCharCode("dire")) {
        flat = (sky.Flags() & kSkyOwnFlags) == 0;
    }
    if (const int32_t code = m_nanoSky->CopyFrom(sky); code != kErrNone)
        return code;
    const uint32_t flags = m_nanoSky->Flags();
    m_nanoSky->SetFlags(flat ? flags | kSkyFlatView : flags & ~kSkyFlatView);
    return kErrNone;
}

int32_t CControlPalette::BuildSkyOnlyTables()
{
    CDocWindow* window = Window_();
    m_skyObjects.RemoveAll();
    m_skyLights.RemoveAll();
    C3dObject* camera = m_nanoCamera;
    if (camera != nullptr && !m_skyObjects.Append(&camera))
        return kErrMemory;
    C3dLight* sun = window != nullptr ? window->Document().Sun() : nullptr;
    C3dObject* light = sun;
    if (sun != nullptr && !m_skyLights.Append(&light)) {
        m_skyObjects.RemoveAll();
        return kErrMemory;
    }
    m_skyTablesMade = true;
    return kErrNone;
}

int32_t CControlPalette::DrawNanoWireframe()
{
    CDocWindow* window = Window_();
    if (window == nullptr || m_nanoImage == nullptr || !m_draw || m_nanoCamera == nullptr)
        return kErrNone;
    CHolder hold(m_nanoImage, true);
    if (!hold.IsHeld())
        return kErrMemory;
    const CiRect all = m_nanoImage->TotalArea();
    CImNavigator navigator(m_nanoImage, &all, true, true);
    if (!navigator.IsValid())
        return kErrMemory;
    CHolder objects(&window->Document().ObjectTable());
    if (!objects.IsHeld())
        return kErrMemory;
    m_draw->m_pObjects = &window->Document().ObjectTable();
    m_draw->m_pCamera = m_nanoCamera;
    m_draw->SetTarget(&navigator);
    int32_t code = m_draw->SetupView();
    if (code == kErrNone) {
        m_draw->ClearBackground();
        code = m_draw->DrawScene(true);
    }
    m_draw->m_pNavigator = nullptr;
    m_nanoPending = false;
    if (m_nanoElement != nullptr) {
        static_cast<void>(m_nanoElement->SetImage(m_nanoImage, 1, 0, 1, 1, 0));
        static_cast<void>(m_nanoElement->Invalidated(1));
    }
    return code;
}

int32_t CControlPalette::RenderNanoPreview()
{
    CDocWindow* window = Window_();
    if (window == nullptr)
        return kErrNone;
    // The window redoes its marked steps first: the scene is not settled yet.
    if ((window->RedrawFlags() & kPendingMarks) != 0)
        return kTryLater;
    return RenderNanoPreviewNow();
}

int32_t CControlPalette::RenderNanoPreviewNow()
{
    if (!m_nanoPending)
        return kErrNone;
    if (const int32_t code = PrepareNanoSky(); code != kErrNone)
        return code;
    if (m_settings.nanoMode == FourCharCode("skyo"))
        if (const int32_t code = BuildSkyOnlyTables(); code != kErrNone)
            return code;
    // The scene's drawing stands in for the ray-traced passes.
    return DrawNanoWireframe();
}
