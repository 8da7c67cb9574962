#include "application/shell/DocWindow.h"

#include "application/editing/Align.h"
#include "application/editing/BoundsManipObj.h"
#include "application/editing/SnapToPosition.h"
#include "application/objects/camera/3dCamera.h"
#include "application/scene/objects/3dObject.h"
#include "application/ui/NameIs.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/Element.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"

#include <functional>

namespace {

constexpr uint32_t kCameraCount = C3dDocument::kStandardCameras;
// A camera's bits that keep it out of the views: hidden (first word), left out of ray tests
// (second word); the third-word note that the scene camera was selected before its view was shown.
constexpr uint32_t kViewHidden = C3dObject::kHidden;
constexpr uint32_t kViewNoRayTests = 0x2;
constexpr uint32_t kWasSelected = 0x20;
// The view index a dot recalls when its own is out of range: "right".
constexpr int32_t kFallbackView = 2;
// Dot states sent by the control palette.
constexpr int32_t kDotEmpty = 0;
constexpr int32_t kDotSet = 2;
// "view control": reset every view.
constexpr uint32_t kResetViews = 8;
// The order in which the views are reset.
constexpr uint32_t kResetOrder[kCameraCount] = {0, 7, 1, 3, 4, 2, 5, 6};

// The flip codes of "resize options" by axis.
constexpr uint32_t kFlipCodes[3] = {FourCharCode("flpx"), FourCharCode("flpy"), FourCharCode("flpz")};

void HideInViews(C3dCamera& camera, bool hide)
{
    camera.SetFlags(kViewHidden, hide);
    camera.SetFlags2(kViewNoRayTests, hide);
}

} // namespace

int32_t CDocWindow::HandleWindowCommand(const CUIMessage& message)
{
    C3dEnvParm& env = m_document.EnvParms();
    if (NameIs(message.m_name, "zoom to selection")) {
        const int32_t* region = m_document.DocSettings()->Data().renderRegion;
        const int32_t code = ZoomToRect(CiRect(region[0], region[1], region[2], region[3]), true);
        return code != kErrNone ? code : kUITaken;
    }
    if (NameIs(message.m_name, "textures on/off button")) {
        if ((env.m_nFlags & kOptionTexturesOff) == 0) {
            env.SetFlagBits(kOptionTexturesOff, true);
            return SetTextureFlags(false, false);
        }
        env.SetFlagBits(kOptionTexturesOff, false);
        return SetTextureFlags(true, false);
    }
    if (NameIs(message.m_name, "reset camera")) {
        const auto k = int32_t(message.m_data[0]);
        static_cast<void>(SetupViewCamera(k));
        static_cast<void>(UpdateCameraView());
        SetChanged(kRedoViewAndScene);
        PostObjInfoChanged(1, true);
        if (k == 0)
            if (const int32_t code = AddCameraKey(false); code != kErrNone)
                return code;
        return kUITaken;
    }
    if (NameIs(message.m_name, "preview mode button")) {
        env.SetFlagBits(kOptionPreviewDriver, (message.m_data[0] & 0xff) != 0);
        return kUITaken;
    }
    const uint32_t code = uint32_t(message.m_data[0]);
    if (NameIs(message.m_name, "reposition options")) {
        if (code != FourCharCode("urep"))
            return kUITaken;
        return ResetPlacement_([](C3dObject& object) { object.ResetPosition(); }, true, kInfoMarquee);
    }
    if (NameIs(message.m_name, "rotate options") && code == FourCharCode("urot"))
        return ResetPlacement_([](C3dObject& object) { object.ResetRotation(); }, false, kInfoMarquee);
    if (NameIs(message.m_name, "resize options")) {
        if (code == FourCharCode("uscl"))
            return ResetPlacement_([](C3dObject& object) { object.ResetScale(); }, false, kInfoMarquee);
        for (int32_t axis = 0; axis < 3; ++axis)
            if (code == kFlipCodes[axis])
                return ResetPlacement_([axis](C3dObject& object) { object.Flip(axis); }, false, kInfoMarquee);
        return kUITaken;
    }
    if (NameIs(message.m_name, "align options")) {
        if (code == FourCharCode("land"))
            return LandSelection() == kErrNone ? kUITaken : kErrMemory;
        if (m_pBoundsManip != nullptr) {
            if (code == FourCharCode("grid"))
                return m_pBoundsManip->Snap(CSnapToPosition::kSnapCentre);
            if (code == FourCharCode("grnd"))
                return m_pBoundsManip->Snap(CSnapToPosition::kSnapOnGround);
            if (code == FourCharCode("wrld"))
                return m_pBoundsManip->Snap(CSnapToPosition::kSnapToOrigin);
            if (code == FourCharCode("toge"))
                return m_pBoundsManip->Align(m_draw, CAlign::kAlignAllToFirst);
        }
    }
    if (NameIs(message.m_name, "background selector")) {
        if (message.m_data[1] == 0) {
            m_draw.m_colorBackground = uint32_t(message.m_data[0]) & 0xFFFFFF;
            m_draw.m_bPlainBackground = true;
        } else {
            static_cast<void>(SetBackgroundPicture(int32_t(message.m_data[1])));
        }
        SetChanged(kRedoScene);
        if (const int32_t code = RedrawView(false); code != kErrNone)
            return code;
        PostObjInfoChanged(kInfoMarquee, true);
        return 0;
    }
    if (NameIs(message.m_name, "edit space")) {
        switch (message.m_data[0]) {
        case 1:
            m_editSpace = kEditSpaceObject;
            break;
        case 2:
            m_editSpace = kEditSpaceWorld;
            break;
        case 3:
            m_editSpace = kEditSpaceCamera;
            break;
        default:
            break;
        }
        SetChanged(kRedoScene);
        return 0;
    }
    const bool renderAll = NameIs(message.m_name, "render all button");
    const bool resume = NameIs(message.m_name, "resume render button");
    if (renderAll || resume || NameIs(message.m_name, "clear & render button")) {
        // The rendered image is shown; the heartbeat starts the render.
        if ((m_viewState & kViewImage) == 0)
            static_cast<void>(ToggleImageView(true));
        m_renderFlags |= kRenderPending;
        if (renderAll) {
            if (m_pPatchFrame != nullptr)
                static_cast<void>(m_pPatchFrame->Hide(1));
            SDocSettingsData& settings = m_document.DocSettings()->Data();
            settings.renderRegion[0] = 0;
            settings.renderRegion[1] = 0;
            settings.renderRegion[2] = settings.renderSize[1];
            settings.renderRegion[3] = settings.renderSize[0];
        }
        if (resume) {
            if (m_document.RaytraceParms()->m_nRenderState == C3dRaytraceParm::kStateFinished)
                PelixBeep_();
        } else {
            RestartRender_();
        }
        return kUITaken;
    }
    if (NameIs(message.m_name, "size document")) {
        SetChanged(kRedoViewAndScene);
        return SetImageSizes(&message.m_point1, &message.m_point2);
    }
    if (NameIs(message.m_name, "view dot"))
        return RecallViewDot_(
            int32_t(message.m_data[0]), int32_t(message.m_data[1]), int32_t(message.m_data[2]));
    if (NameIs(message.m_name, "view control"))
        return SwitchView_(uint32_t(message.m_data[0]));
    return 0;
}

int32_t CDocWindow::RecallViewDot_(int32_t index, int32_t oldState, int32_t newState)
{
    if (index < 0 || uint32_t(index) >= C3dDocument::kDotCameras)
        return 1;
    C3dCamera* dot = m_document.DotCamera(uint32_t(index));
    if (dot == nullptr || !dot->IsValid())
        return 1;
    C3dCamera* scene = m_document.StandardCamera(C3dDocument::kPerspective);
    if (index == 0) {
        m_document.SetActiveCamera(m_document.StandardCamera(C3dDocument::kDirector));
        if (const int32_t code = SetupViewCamera(C3dDocument::kDirector); code != kErrNone)
            return code;
        if (scene != nullptr && scene->IsShown())
            HideInViews(*scene, false);
    } else if (newState == kDotEmpty) {
        dot->SetFlags2(C3dDocument::kDotCameraBit, false);
    } else if (newState == kDotSet && oldState == kDotEmpty) {
        C3dCamera* current = m_document.ActiveCamera();
        if (current != nullptr) {
            if (const int32_t code = current->CopyTo(*dot); code != kErrNone)
                return code;
            int32_t view = 0;
            while (uint32_t(view) < kCameraCount && m_document.StandardCamera(uint32_t(view)) != current)
                ++view;
            dot->SetName(C3dDocument::kDotCameraNames[index]);
            dot->SetViewKind(view);
            dot->SetFlags2(C3dDocument::kDotCameraBit, true);
        }
    } else if (newState == kDotSet && (oldState == 1 || oldState == kDotSet)) {
        int32_t view = dot->ViewKind();
        if (view < 0 || uint32_t(view) >= kCameraCount)
            view = kFallbackView;
        C3dCamera* target = m_document.StandardCamera(uint32_t(view));
        if (target != nullptr) {
            if (const int32_t code = dot->CopyTo(*target); code != kErrNone)
                return code;
            target->SetFlags2(C3dDocument::kDotCameraBit, false);
            target->SetName(C3dDocument::kStandardCameraNames[view]);
            if (target == scene) {
                static_cast<void>(m_document.Selection().Remove(scene));
                HideInViews(*scene, true);
            } else if (scene != nullptr && scene->IsShown()) {
                HideInViews(*scene, false);
            }
            m_document.SetActiveCamera(target);
        }
    }
    static_cast<void>(UpdateCameraView());
    m_document.MarkCameraChanged();
    C3dCamera* current = m_document.ActiveCamera();
    if (current != nullptr && current == scene)
        if (const int32_t code = AddCameraKey(false); code != kErrNone)
            return code;
    if (current != nullptr)
        current->Notify(C3dObject::kNoticePlacement);
    SetChanged(kRedoViewAndScene);
    PostObjInfoChanged(5, true);
    return kUITaken;
}

int32_t CDocWindow::SwitchView_(uint32_t view)
{
    C3dCamera* scene = m_document.StandardCamera(C3dDocument::kPerspective);
    C3dCamera* director = m_document.StandardCamera(C3dDocument::kDirector);
    if (view < kCameraCount) {
        C3dCamera* target = m_document.StandardCamera(view);
        if (target == nullptr)
            return 1;
        C3dCamera* previous = m_document.ActiveCamera();
        bool reselect = false;
        if (target == scene) {
            if (previous != scene)
                scene->SetFlags3(kWasSelected, scene->IsSelected());
            static_cast<void>(m_document.Selection().Remove(scene));
            HideInViews(*scene, true);
        } else if (scene != nullptr) {
            reselect = previous == scene && (scene->Flags3() & kWasSelected) != 0;
            if (scene->IsShown())
                HideInViews(*scene, false);
        }
        m_document.SetActiveCamera(target);
        if (reselect)
            static_cast<void>(m_document.Selection().Add(scene, false));
        static_cast<void>(UpdateCameraView());
        m_document.MarkCameraChanged();
        SetChanged(kRedoViewAndScene);
        return kUITaken;
    }
    if (view != kResetViews)
        return 0;
    m_document.SetActiveCamera(director);
    for (uint32_t index : kResetOrder)
        if (const int32_t code = SetupViewCamera(int32_t(index)); code != kErrNone)
            return code;
    if (scene != nullptr)
        if (const int32_t code = scene->DeleteAnimation(true); code != kErrNone)
            return code;
    static_cast<void>(UpdateCameraView());
    m_document.MarkCameraChanged();
    SetChanged(kRedoViewAndScene);
    return kUITaken;
}

int32_t CDocWindow::ResetPlacement_(const std::function<void(C3dObject&)>& reset, bool view, int32_t notice)
{
    if (m_pBoundsManip == nullptr)
        return kErrMemory;
    if (const int32_t code = m_pBoundsManip->BeginChange(); code != kErrNone)
        return code;
    const CDynTable<SOrigObjInfo>& recorded = m_pBoundsManip->OrigInfo();
    for (uint32_t i = 0; i < recorded.Count(); ++i)
        reset(*recorded[i].m_pObject);
    m_pBoundsManip->m_bChanged = recorded.Count() > 0 ? 1 : 0;
    if (const int32_t code = m_pBoundsManip->EndChange(); code != kErrNone)
        return code;
    SetChanged(view ? kRedoViewAndScene : kRedoScene);
    PostObjInfoChanged(notice, true);
    return kUITaken;
}
