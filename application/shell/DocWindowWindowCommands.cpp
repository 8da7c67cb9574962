/*
 * Carries out commands sent to the document window by name. HandleWindowCommand looks the name up
 * in a table of small functions, which either do the work themselves or pass the message's data
 * words to RecallViewDot_, SwitchView_ or ResetPlacement_. The two view methods share one
 * arrangement: the scene camera is hidden and deselected while it is the view looked through.
 * Commands that change the picture mark what must be redone with SetChanged, and many then post a
 * notice to the rest of the interface.
 */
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

// Bounds the searches and index checks over the standard cameras, and is also the size of
// kResetOrder, so the two have to agree when a camera is added.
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

// Both bits are set and cleared together, so a camera left out of the views is left out of the ray
// tests too, and comes back to both at once.
void HideInViews(C3dCamera& camera, bool hide)
{
    camera.SetFlags(kViewHidden, hide);
    camera.SetFlags2(kViewNoRayTests, hide);
}

} // namespace

// Returns the row's result, or 0 when no row has the message's name. Rows report kUITaken for a
// command that was handled, and several pass an error code through instead.
int32_t CDocWindow::HandleWindowCommand(const CUIMessage& message)
{
    // The three render buttons: the whole picture, on from where it stopped, or again as it is framed.
    enum class ERender { kAll, kResume, kClear };
    static constexpr auto kRender = [](CDocWindow& w, ERender render) {
        // The rendered image is shown; the heartbeat starts the render.
        if ((w.m_viewState & kViewImage) == 0)
            static_cast<void>(w.ToggleImageView(true));
        w.m_renderFlags |= kRenderPending;
        // Rendering everything drops the patch frame and widens the region to the full image. The
        // size's two numbers go in swapped: a renderSize of {640, 480} gives the region {0, 0,
        // 480, 640}.
        if (render == ERender::kAll) {
            if (w.m_pPatchFrame != nullptr)
                static_cast<void>(w.m_pPatchFrame->Hide(1));
            SDocSettingsData& settings = w.m_document.DocSettings()->Data();
            settings.renderRegion[0] = 0;
            settings.renderRegion[1] = 0;
            settings.renderRegion[2] = settings.renderSize[1];
            settings.renderRegion[3] = settings.renderSize[0];
        }
        // Resuming never calls RestartRender_, so the picture made so far is kept; on a finished
        // render it beeps. The other two buttons start again, and kClear does so with the region
        // unchanged.
        if (render == ERender::kResume) {
            if (w.m_document.RaytraceParms()->m_nRenderState == C3dRaytraceParm::kStateFinished)
                PelixBeep_();
        } else {
            w.RestartRender_();
        }
        return kUITaken;
    };
    struct SCommand {
        const char* name;
        int32_t (*run)(CDocWindow& window, const CUIMessage& message);
    };
    // The menu commands read their item's code from the first data word; 0 for a name not here.
    static constexpr SCommand kCommands[] = {
        {"zoom to selection",
            [](CDocWindow& w, const CUIMessage&) {
                const int32_t* region = w.m_document.DocSettings()->Data().renderRegion;
                const int32_t code = w.ZoomToRect(CiRect(region[0], region[1], region[2], region[3]), true);
                // Success is turned into kUITaken so that the sender sees the command as handled;
                // an error code goes through as it is.
                return code != kErrNone ? code : kUITaken;
            }},
        {"textures on/off button",
            [](CDocWindow& w, const CUIMessage&) {
                C3dEnvParm& env = w.m_document.EnvParms();
                // The bit has the inverse sense: set means textures are off. Its value before the
                // press picks the branch, so each press flips it and passes the matching request
                // to SetTextureFlags.
                if ((env.m_nFlags & kOptionTexturesOff) == 0) {
                    env.SetFlagBits(kOptionTexturesOff, true);
                    return w.SetTextureFlags({.clear = false});
                }
                env.SetFlagBits(kOptionTexturesOff, false);
                return w.SetTextureFlags({.clear = true});
            }},
        {"reset camera",
            [](CDocWindow& w, const CUIMessage& m) {
                const auto k = int32_t(m.m_data[0]);
                static_cast<void>(w.SetupViewCamera(k));
                static_cast<void>(w.UpdateCameraView());
                w.SetChanged(kRedoViewAndScene);
                w.PostObjInfoChanged(1, true);
                // Index 0 alone also gets a camera key after its reset; the other views are set up
                // without one.
                if (k == 0)
                    if (const int32_t code = w.AddCameraKey(false); code != kErrNone)
                        return code;
                return kUITaken;
            }},
        {"preview mode button",
            [](CDocWindow& w, const CUIMessage& m) {
                // Just the low byte of the data word is tested, so 1 turns the option on while
                // 0x100 counts as off.
                w.m_document.EnvParms().SetFlagBits(kOptionPreviewDriver, (m.m_data[0] & 0xff) != 0);
                return kUITaken;
            }},
        {"reposition options",
            [](CDocWindow& w, const CUIMessage& m) {
                if (uint32_t(m.m_data[0]) != FourCharCode("urep"))
                    return kUITaken;
                // Passes true for view, so the view is redone along with the scene. The rotate,
                // scale and flip resets pass false and redo the scene alone.
                return w.ResetPlacement_(
                    [](C3dObject& object) { object.ResetPosition(); }, true, kInfoMarquee);
            }},
        {"rotate options",
            [](CDocWindow& w, const CUIMessage& m) {
                if (uint32_t(m.m_data[0]) != FourCharCode("urot"))
                    return 0;
                return w.ResetPlacement_(
                    [](C3dObject& object) { object.ResetRotation(); }, false, kInfoMarquee);
            }},
        {"resize options",
            [](CDocWindow& w, const CUIMessage& m) {
                const uint32_t code = uint32_t(m.m_data[0]);
                if (code == FourCharCode("uscl"))
                    return w.ResetPlacement_(
                        [](C3dObject& object) { object.ResetScale(); }, false, kInfoMarquee);
                // The position in kFlipCodes is the axis number, so "flpy" matches at 1 and runs
                // Flip(1). The lambda captures the axis by value.
                for (int32_t axis = 0; axis < 3; ++axis)
                    if (code == kFlipCodes[axis])
                        return w.ResetPlacement_(
                            [axis](C3dObject& object) { object.Flip(axis); }, false, kInfoMarquee);
                return kUITaken;
            }},
        {"align options",
            [](CDocWindow& w, const CUIMessage& m) {
                const uint32_t code = uint32_t(m.m_data[0]);
                // Landing is tested first because it does not go through m_pBoundsManip. The codes
                // below need that object, and without it they fall through to the 0 at the end.
                if (code == FourCharCode("land"))
                    return w.LandSelection() == kErrNone ? kUITaken : kErrMemory;
                if (w.m_pBoundsManip != nullptr) {
                    if (code == FourCharCode("grid"))
                        return w.m_pBoundsManip->Snap(CSnapToPosition::kSnapCentre);
                    if (code == FourCharCode("grnd"))
                        return w.m_pBoundsManip->Snap(CSnapToPosition::kSnapOnGround);
                    if (code == FourCharCode("wrld"))
                        return w.m_pBoundsManip->Snap(CSnapToPosition::kSnapToOrigin);
                    if (code == FourCharCode("toge"))
                        return w.m_pBoundsManip->Align(w.m_draw, CAlign::kAlignAllToFirst);
                }
                return 0;
            }},
        {"background selector",
            [](CDocWindow& w, const CUIMessage& m) {
                // The second word chooses the kind of background. Zero means a plain colour in the
                // low 24 bits of the first word, so 0xFF336699 is stored as 0x336699; another
                // value is passed to SetBackgroundPicture.
                if (m.m_data[1] == 0) {
                    w.m_draw.m_colorBackground = uint32_t(m.m_data[0]) & 0xFFFFFF;
                    w.m_draw.m_bPlainBackground = true;
                } else {
                    static_cast<void>(w.SetBackgroundPicture(int32_t(m.m_data[1])));
                }
                w.SetChanged(kRedoScene);
                if (const int32_t code = w.RedrawView(false); code != kErrNone)
                    return code;
                w.PostObjInfoChanged(kInfoMarquee, true);
                return 0;
            }},
        {"edit space",
            [](CDocWindow& w, const CUIMessage& m) {
                // A value outside 1 to 3 keeps the current edit space, though the scene is still
                // marked to be redone.
                switch (m.m_data[0]) {
                case 1:
                    w.m_editSpace = kEditSpaceObject;
                    break;
                case 2:
                    w.m_editSpace = kEditSpaceWorld;
                    break;
                case 3:
                    w.m_editSpace = kEditSpaceCamera;
                    break;
                default:
                    break;
                }
                w.SetChanged(kRedoScene);
                return 0;
            }},
        {"render all button", [](CDocWindow& w, const CUIMessage&) { return kRender(w, ERender::kAll); }},
        {"resume render button",
            [](CDocWindow& w, const CUIMessage&) { return kRender(w, ERender::kResume); }},
        {"clear & render button",
            [](CDocWindow& w, const CUIMessage&) { return kRender(w, ERender::kClear); }},
        {"size document",
            [](CDocWindow& w, const CUIMessage& m) {
                w.SetChanged(kRedoViewAndScene);
                return w.SetImageSizes(&m.m_point1, &m.m_point2);
            }},
        {"view dot",
            [](CDocWindow& w, const CUIMessage& m) {
                return w.RecallViewDot_(int32_t(m.m_data[0]), int32_t(m.m_data[1]), int32_t(m.m_data[2]));
            }},
        {"view control",
            [](CDocWindow& w, const CUIMessage& m) { return w.SwitchView_(uint32_t(m.m_data[0])); }},
    };
    if (const SCommand* row = FindNamed(kCommands, message.m_name))
        return row->run(*this, message);
    return 0;
}

// The pair of states selects the action. Dot 0 goes to the director's view whatever the states
// are; for the others, a new state of empty clears the dot, empty to set stores the current view
// in it, and set again recalls it. A pair that matches nothing still runs the refresh at the end.
int32_t CDocWindow::RecallViewDot_(int32_t index, int32_t oldState, int32_t newState)
{
    // The sign is checked before the cast, since a negative index would turn into a huge unsigned
    // number.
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
        // Clearing takes away just the marking bit; the camera data in the dot is left as it was.
        dot->SetFlags2(C3dDocument::kDotCameraBit, false);
    } else if (newState == kDotSet && oldState == kDotEmpty) {
        C3dCamera* current = m_document.ActiveCamera();
        if (current != nullptr) {
            if (const int32_t code = current->CopyTo(*dot); code != kErrNone)
                return code;
            int32_t view = 0;
            // Finds which standard view is active so that recall knows where to copy back to. If
            // none matches, view ends as kCameraCount, which recall treats as out of range and
            // replaces with kFallbackView.
            while (uint32_t(view) < kCameraCount && m_document.StandardCamera(uint32_t(view)) != current)
                ++view;
            // Name, view kind and bit are written after CopyTo, so the dot ends with its own
            // identity whatever the copy brought over.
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
            // The same in reverse: the standard camera has just received the dot's data, so it
            // loses the dot bit and gets its standard name back.
            target->SetFlags2(C3dDocument::kDotCameraBit, false);
            target->SetName(C3dDocument::kStandardCameraNames[view]);
            // The scene camera is about to be looked through, so it leaves the selection and is
            // hidden.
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
    // A key is added just when the scene camera is the active one, because recalling a dot may
    // have moved it.
    if (current != nullptr && current == scene)
        if (const int32_t code = AddCameraKey(false); code != kErrNone)
            return code;
    if (current != nullptr)
        current->Notify(C3dObject::kNoticePlacement);
    SetChanged(kRedoViewAndScene);
    PostObjInfoChanged(5, true);
    return kUITaken;
}

// A value below kCameraCount makes that standard camera the active one, and kResetViews sets all
// of them up afresh. Another value returns 0, and a missing camera returns 1.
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
            // The selection is noted just when arriving from another view. Choosing the scene view
            // a second time would otherwise record false, because the first switch had already
            // deselected the camera.
            if (previous != scene)
                scene->SetFlags3(kWasSelected, scene->IsSelected());
            static_cast<void>(m_document.Selection().Remove(scene));
            HideInViews(*scene, true);
        } else if (scene != nullptr) {
            // Worked out while previous still names the view being left. The camera is selected
            // again just when that view was the scene camera's and the camera had been selected
            // before it.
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
    // The director is made active first, then the cameras are set up in the fixed order. The first
    // failure returns at once, leaving the earlier cameras already reset.
    m_document.SetActiveCamera(director);
    for (uint32_t index : kResetOrder)
        if (const int32_t code = SetupViewCamera(int32_t(index)); code != kErrNone)
            return code;
    // The scene camera can carry animation, which is deleted along with the reset of its
    // placement.
    if (scene != nullptr)
        if (const int32_t code = scene->DeleteAnimation(true); code != kErrNone)
            return code;
    static_cast<void>(UpdateCameraView());
    m_document.MarkCameraChanged();
    SetChanged(kRedoViewAndScene);
    return kUITaken;
}

// Applies one reset function to each object recorded by m_pBoundsManip, bracketed by BeginChange
// and EndChange so that the whole selection is handled as one change. The callback alters a single
// object and leaves redrawing and notices to this method.
int32_t CDocWindow::ResetPlacement_(const std::function<void(C3dObject&)>& reset, bool view, int32_t notice)
{
    if (m_pBoundsManip == nullptr)
        return kErrMemory;
    if (const int32_t code = m_pBoundsManip->BeginChange(); code != kErrNone)
        return code;
    const CDynTable<SOrigObjInfo>& recorded = m_pBoundsManip->OrigInfo();
    for (uint32_t i = 0; i < recorded.Count(); ++i)
        reset(*recorded[i].m_pObject);
    // Set before EndChange, so that call finds the flag already telling whether objects were
    // touched. With nothing recorded the loop does not run and the flag is 0.
    m_pBoundsManip->m_bChanged = recorded.Count() > 0 ? 1 : 0;
    if (const int32_t code = m_pBoundsManip->EndChange(); code != kErrNone)
        return code;
    SetChanged(view ? kRedoViewAndScene : kRedoScene);
    PostObjInfoChanged(notice, true);
    return kUITaken;
}
