#include "application/scene/geometry/ObjectGeometry.h"

#include "application/objects/camera/3dCamera.h"
#include "framework/foundation/ResultCodes.h"

int32_t CreateObjectGeometry()
{
    return C3dCamera::CreateSharedWireframe();
}

int32_t FreeObjectGeometry()
{
    static_cast<void>(C3dCamera::FreeSharedWireframe());
    return kErrNone;
}

int32_t BuildObjectGeometry(int32_t resolution1, int32_t resolution2, int32_t resolution3)
{
    return C3dCamera::BuildSharedWireframe(resolution1, resolution2, resolution3);
}
