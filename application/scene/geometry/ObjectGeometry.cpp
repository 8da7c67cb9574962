#include "application/scene/geometry/ObjectGeometry.h"

#include "application/objects/3dCamera.h"
#include "application/objects/lights/3dConeLight.h"
#include "application/objects/lights/3dCubeLight.h"
#include "application/objects/lights/3dCylinderLight.h"
#include "application/objects/lights/3dPyramidLight.h"
#include "application/objects/lights/3dSphereLight.h"
#include "framework/foundation/ResultCodes.h"

int32_t CreateObjectGeometry()
{
    int32_t code = C3dCamera::CreateSharedWireframe();
    if (code == kErrNone)
        code = C3dSphereLight::CreateSharedWireframe();
    if (code == kErrNone)
        code = C3dConeLight::CreateSharedWireframe();
    if (code == kErrNone)
        code = C3dCylinderLight::CreateSharedWireframe();
    if (code == kErrNone)
        code = C3dCubeLight::CreateSharedWireframe();
    if (code == kErrNone)
        code = C3dPyramidLight::CreateSharedWireframe();
    return code;
}

int32_t FreeObjectGeometry()
{
    static_cast<void>(C3dCamera::FreeSharedWireframe());
    static_cast<void>(C3dSphereLight::FreeSharedWireframe());
    static_cast<void>(C3dConeLight::FreeSharedWireframe());
    static_cast<void>(C3dCylinderLight::FreeSharedWireframe());
    static_cast<void>(C3dCubeLight::FreeSharedWireframe());
    static_cast<void>(C3dPyramidLight::FreeSharedWireframe());
    return kErrNone;
}

int32_t BuildObjectGeometry(int32_t resolution1, int32_t resolution2, int32_t resolution3)
{
    int32_t code = C3dCamera::BuildSharedWireframe(resolution1, resolution2, resolution3);
    if (code == kErrNone)
        code = C3dSphereLight::BuildSharedWireframe(resolution1, resolution2, resolution3);
    if (code == kErrNone)
        code = C3dConeLight::BuildSharedWireframe(resolution1, resolution2, resolution3);
    if (code == kErrNone)
        code = C3dCylinderLight::BuildSharedWireframe(resolution1, resolution2, resolution3);
    if (code == kErrNone)
        code = C3dCubeLight::BuildSharedWireframe(resolution1, resolution2, resolution3);
    if (code == kErrNone)
        code = C3dPyramidLight::BuildSharedWireframe(resolution1, resolution2, resolution3);
    return code;
}
