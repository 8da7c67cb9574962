/*
 * Runs three operations, create, free and build, over one constant table of class entries. Each
 * entry holds three static functions of one class, so the loops need no object and know nothing of
 * the shapes. The order of the table is the order of work in all three loops. Creating and
 * building stop at the first code that is not kErrNone, while freeing goes through the whole
 * table.
 */
#include "application/scene/geometry/ObjectGeometry.h"

#include "application/objects/camera/3dCamera.h"
#include "application/objects/lights/3dConeLight.h"
#include "application/objects/lights/3dCubeLight.h"
#include "application/objects/lights/3dCylinderLight.h"
#include "application/objects/lights/3dPyramidLight.h"
#include "application/objects/lights/3dSphereLight.h"
#include "application/objects/primitives/3dCircle.h"
#include "application/objects/primitives/3dCone.h"
#include "application/objects/primitives/3dCube.h"
#include "application/objects/primitives/3dCylinder.h"
#include "application/objects/primitives/3dPlane.h"
#include "application/objects/primitives/3dPyramid.h"
#include "application/objects/primitives/3dSlab.h"
#include "application/objects/primitives/3dSphere.h"
#include "application/objects/primitives/3dSquare.h"
#include "application/objects/primitives/3dTorus.h"
#include "application/terrain/blob/3dBlob.h"
#include "framework/foundation/ResultCodes.h"

namespace {

// One class's entry: plain function pointers, so the table can be constexpr and needs no set-up at
// run time. The three must belong to the same class, since nothing here checks that the shapes one
// creates are those the others rebuild and free.
struct SClassGeometry {
    int32_t (*create)();
    int32_t (*free)();
    int32_t (*build)(int32_t, int32_t, int32_t);
};

// The classes in their fixed order.
constexpr SClassGeometry kClasses[] = {
    {&C3dSphere::CreateSharedWireframe, &C3dSphere::FreeSharedWireframe, &C3dSphere::BuildSharedWireframe},
    {&C3dPlane::CreateSharedWireframe, &C3dPlane::FreeSharedWireframe, &C3dPlane::BuildSharedWireframe},
    {&C3dSlab::CreateSharedWireframe, &C3dSlab::FreeSharedWireframe, &C3dSlab::BuildSharedWireframe},
    {&C3dPyramid::CreateSharedWireframe, &C3dPyramid::FreeSharedWireframe, &C3dPyramid::BuildSharedWireframe},
    {&C3dCube::CreateSharedWireframe, &C3dCube::FreeSharedWireframe, &C3dCube::BuildSharedWireframe},
    {&C3dCylinder::CreateSharedWireframe, &C3dCylinder::FreeSharedWireframe,
        &C3dCylinder::BuildSharedWireframe},
    {&C3dCone::CreateSharedWireframe, &C3dCone::FreeSharedWireframe, &C3dCone::BuildSharedWireframe},
    {&C3dCircle::CreateSharedWireframe, &C3dCircle::FreeSharedWireframe, &C3dCircle::BuildSharedWireframe},
    {&C3dSquare::CreateSharedWireframe, &C3dSquare::FreeSharedWireframe, &C3dSquare::BuildSharedWireframe},
    {&C3dTorus::CreateSharedWireframe, &C3dTorus::FreeSharedWireframe, &C3dTorus::BuildSharedWireframe},
    {&C3dCamera::CreateSharedWireframe, &C3dCamera::FreeSharedWireframe, &C3dCamera::BuildSharedWireframe},
    {&C3dSphereLight::CreateSharedWireframe, &C3dSphereLight::FreeSharedWireframe,
        &C3dSphereLight::BuildSharedWireframe},
    {&C3dConeLight::CreateSharedWireframe, &C3dConeLight::FreeSharedWireframe,
        &C3dConeLight::BuildSharedWireframe},
    {&C3dCylinderLight::CreateSharedWireframe, &C3dCylinderLight::FreeSharedWireframe,
        &C3dCylinderLight::BuildSharedWireframe},
    {&C3dCubeLight::CreateSharedWireframe, &C3dCubeLight::FreeSharedWireframe,
        &C3dCubeLight::BuildSharedWireframe},
    {&C3dPyramidLight::CreateSharedWireframe, &C3dPyramidLight::FreeSharedWireframe,
        &C3dPyramidLight::BuildSharedWireframe},
    {&C3dBlob::CreateSharedWireframe, &C3dBlob::FreeSharedWireframe, &C3dBlob::BuildSharedWireframe},
};

} // namespace

// Nothing is rolled back on an error: the classes before the failing one keep what they created,
// and FreeObjectGeometry is there to release it.
int32_t CreateObjectGeometry()
{
    for (const SClassGeometry& geometry : kClasses)
        if (const int32_t code = geometry.create(); code != kErrNone)
            return code;
    return kErrNone;
}

int32_t FreeObjectGeometry()
{
    // The codes of the single classes are dropped, so a failure in one does not keep the later
    // ones from being freed.
    for (const SClassGeometry& geometry : kClasses)
        geometry.free();
    return kErrNone;
}

int32_t BuildObjectGeometry(int32_t resolution1, int32_t resolution2, int32_t resolution3)
{
    // After an error the classes before the failing one have been built for the new resolutions,
    // while those after it have not been called.
    for (const SClassGeometry& geometry : kClasses)
        if (const int32_t code = geometry.build(resolution1, resolution2, resolution3); code != kErrNone)
            return code;
    return kErrNone;
}
