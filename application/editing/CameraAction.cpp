#include "application/editing/CameraAction.h"

#include "application/objects/camera/3dCamera.h"
#include "application/scene/elements/CurrentDocument.h"
#include "framework/foundation/ResultCodes.h"

CCameraAction::CCameraAction(C3dCamera* camera)
    : m_pCamera(camera)
{
    if (camera == nullptr || Capture(camera, false) != kErrNone) {
        m_bValid = 0;
        return;
    }
    ReadChannels(*camera, m_before);
    StoreTime();
}

int32_t CCameraAction::Save()
{
    static_cast<void>(SaveChangedTracks());
    if (m_pCamera != nullptr)
        ReadChannels(*m_pCamera, m_after);
    return kErrNone;
}

void CCameraAction::ReadChannels(const C3dCamera& camera, SChannels& out)
{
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

int32_t CCameraAction::Apply_(const SChannels& channels)
{
    if (m_pCamera == nullptr)
        return kErrParam;
    const uint8_t autoKey = m_bAutoKey;
    if (static_cast<C3dObject*>(m_pCamera) != C3dCurrentDocument::CurrentCamera())
        m_bAutoKey = 0;
    SChannels current;
    ReadChannels(*m_pCamera, current);
    m_bHoldTime = 1;
    int32_t result = Exchange_();
    m_bHoldTime = 0;
    if (result == kErrNone) {
        WriteChannels(*m_pCamera, channels);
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
        }
    }
    m_bAutoKey = autoKey;
    if (result != kErrNone)
        return result;
    return SwitchTime();
}
