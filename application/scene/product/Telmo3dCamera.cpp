/*
 * Flags the current document when its active camera changes, then lets the base handle the notice.
 */
#include "application/scene/product/Telmo3dCamera.h"

#include "application/scene/product/Telmo3dDocument.h"
#include "application/scene/storage/SceneFactories.h"

C3dBase* CTelmo3dCamera::New()
{
    return NewSceneElement<CTelmo3dCamera>();
}

int32_t CTelmo3dCamera::NotifyChange(uint32_t stamp, int32_t kind)
{
    // The cast also gives null without a current document, so the base is still notified.
    if (auto* document = dynamic_cast<CTelmo3dDocument*>(CUndoDocument::Current());
        document != nullptr && document->ActiveCamera() == this)
        document->MarkCameraChanged();
    return C3dCamera::NotifyChange(stamp, kind);
}
