/*
 * Moves one camera between two recorded states. The constructor reads the before state, Save the
 * after state once the edit is done, and Apply_ serves undo with the one and redo with the other.
 * Apply_ relinks the camera before exchanging its placement and writes the channels after that. It
 * reads the current link and channels first, so that a failing exchange or key can be answered by
 * putting them back.
 */
#include "application/editing/CameraAction.h"

#include "application/editing/undo/UndoDocument.h"
#include "application/objects/camera/3dCamera.h"
#include "application/scene/elements/CurrentDocument.h"
#include "framework/foundation/ResultCodes.h"

namespace {

// The flag bits a relink changes besides the parent.
constexpr uint32_t kLinkFlags = C3dObject::kLinkSwitches | C3dObject::kFollowPath | C3dObject::kTurnWithPath;

} // namespace

CCameraAction::CCameraAction(C3dCamera* camera)
    : m_pCamera(camera)
{
    if (camera == nullptr || Capture(camera, false) != kErrNone) {
        m_bValid = 0;
        return;
    }
    ReadChannels(*camera, m_before);
    m_linkBefore = ReadLink_(*camera);
    StoreTime();
}

int32_t CCameraAction::Save()
{
    static_cast<void>(SaveChangedTracks());
    if (m_pCamera != nullptr) {
        ReadChannels(*m_pCamera, m_after);
        m_linkAfter = ReadLink_(*m_pCamera);
    }
    return kErrNone;
}

CCameraAction::SLink CCameraAction::ReadLink_(const C3dCamera& camera)
{
    return {camera.Parent(), camera.Flags() & kLinkFlags,
        uint8_t((camera.Flags2() & C3dObject::kLinkedChild) != 0 ? 1 : 0), camera.TrackObject()};
}

// The track object goes first because it can be set back if the change of parent fails. The flags
// change last, when no step that can fail is left.
int32_t CCameraAction::Relink_(const SLink& link)
{
    C3dObject* formerTrack = m_pCamera->TrackObject();
    if (link.m_pTrack != formerTrack)
        if (const int32_t code = m_pCamera->SetTrackObject(link.m_pTrack); code != kErrNone) {
            static_cast<void>(m_pCamera->SetTrackObject(formerTrack));
            return code;
        }
    C3dObject* former = m_pCamera->Parent();
    if (link.m_pParent != former) {
        // The new parent is tried only once the former one has let go; if it refuses, the camera
        // returns to the former. A null link parent leaves the camera without one.
        int32_t code = former != nullptr ? former->RemoveChild(m_pCamera, true) : kErrNone;
        if (code == kErrNone && link.m_pParent != nullptr) {
            code = link.m_pParent->AddChild(m_pCamera);
            if (code != kErrNone && former != nullptr)
                static_cast<void>(former->AddChild(m_pCamera));
        }
        if (code != kErrNone) {
            if (link.m_pTrack != formerTrack)
                static_cast<void>(m_pCamera->SetTrackObject(formerTrack));
            return code;
        }
    }
    // Setting alone would leave on a switch that the recorded link had off, so all link bits are
    // cleared first.
    m_pCamera->SetFlags(kLinkFlags, false);
    m_pCamera->SetFlags(link.m_nFlags, true);
    m_pCamera->SetFlags2(C3dObject::kLinkedChild, link.m_bLinkedChild != 0);
    return kErrNone;
}

void CCameraAction::ReadChannels(const C3dCamera& camera, SChannels& out)
{
    // Bank travels in m_values[0], so the third angle stays 0. WriteChannels relies on this order
    // of slots.
    out.m_angles = {camera.Pitch(), camera.Heading(), 0};
    out.m_values[0] = camera.Bank();
    out.m_values[1] = camera.FieldOfView();
    out.m_values[2] = camera.PanX();
    out.m_values[3] = camera.PanY();
    out.m_values[4] = camera.ZoomX();
    out.m_values[5] = camera.ZoomY();
}

void CCameraAction::WriteChannels(C3dCamera& camera, const SChannels& in)
{
    camera.SetOrientationAngles(in.m_angles.x, in.m_angles.y);
    camera.UpdateOrientation();
    camera.SetBank(in.m_values[0]);
    camera.SetFieldOfView(in.m_values[1]);
    camera.SetPan(in.m_values[2], in.m_values[3]);
    camera.SetZoom(in.m_values[4], in.m_values[5]);
}

int32_t CCameraAction::Apply_(const SChannels& channels, const SLink& link)
{
    if (m_pCamera == nullptr)
        return kErrParam;
    const SLink currentLink = ReadLink_(*m_pCamera);
    if (const int32_t code = Relink_(link); code != kErrNone)
        return code;
    // Keying is off for a camera that is not the current one, and the saved setting returns on
    // success and failure alike.
    const uint8_t autoKey = m_bAutoKey;
    if (static_cast<C3dObject*>(m_pCamera) != C3dCurrentDocument::CurrentCamera())
        m_bAutoKey = 0;
    SChannels current;
    ReadChannels(*m_pCamera, current);
    m_bHoldTime = 1;
    int32_t result = Exchange_();
    m_bHoldTime = 0;
    if (result != kErrNone)
        static_cast<void>(Relink_(currentLink));
    if (result == kErrNone) {
        WriteChannels(*m_pCamera, channels);
        // The keys follow WriteChannels, so the camera already holds the values to be keyed. With
        // m_bAutoKey 0 the loop ends before its first pass.
        for (int32_t track = C3dCamera::kTrackOrientation; m_bAutoKey != 0 && track <= C3dCamera::kTrackZoomY;
             ++track) {
            bool changed = false;
            if (result = m_pCamera->AddKey(m_dTime, changed, track); result != kErrNone)
                break;
        }
        if (result != kErrNone) {
            // A failed undo changes nothing: back to the placement and channels it found.
            m_bHoldTime = 1;
            m_bAutoKey = 0;
            static_cast<void>(Exchange_());
            m_bHoldTime = 0;
            WriteChannels(*m_pCamera, current);
            static_cast<void>(Relink_(currentLink));
        }
    }
    m_bAutoKey = autoKey;
    if (result != kErrNone)
        return result;
    return SwitchTime();
}

int32_t CCameraAction::SwitchTime()
{
    CUndoDocument* document = CUndoDocument::Current();
    // Only an undone action whose two times are exactly equal sets the document's time directly,
    // and clearing m_bUndone uses that up. The hold set around Exchange_ also leads to the base
    // class.
    if (m_bHoldTime != 0 || m_bUndone == 0 || document == nullptr || m_dUndoTime != m_dTime)
        return CMatrixAction::SwitchTime();
    m_bUndone = 0;
    return document->SetTime(&m_dUndoTime, false);
}
