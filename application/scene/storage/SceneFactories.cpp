/*
 * Turns a stored pair of family and class tag into the function that makes the element, by
 * searching one constant table from front to back. SceneFactoryRow does the search and
 * SceneFactoryFor reduces its result to the function pointer, so both agree on which pairs exist.
 * PlainSkyNew goes past the table and needs no tags. The table is a compile-time constant, so
 * lookups need no set-up, may come in any order and create nothing themselves.
 */
#include "application/scene/storage/SceneFactories.h"

#include "application/materials/material/3dMaterial.h"
#include "application/materials/picture/PictTexture.h"
#include "application/materials/texture/3dTexture.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/lights/3dConeLight.h"
#include "application/objects/lights/3dCubeLight.h"
#include "application/objects/lights/3dCylinderLight.h"
#include "application/objects/lights/3dPyramidLight.h"
#include "application/objects/lights/3dSphereLight.h"
#include "application/objects/lights/3dSunLight.h"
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
#include "application/render/sky/3dSky.h"
#include "application/scene/objects/3dGroup.h"
#include "application/scene/objects/3dPath.h"
#include "application/terrain/blob/3dBlob.h"
#include "application/terrain/heightfield/Telmo3dHeightField.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "application/terrain/tree/3dTree.h"

namespace {

constexpr uint32_t kFamObject = C3dBase::kFamObject;
constexpr uint32_t kFamLight = C3dBase::kFamLight;

// Every pair the object system creates.
constexpr SSceneFactory kFactories[] = {
    {kFamObject, kClassBlob, "C3dBlob", &C3dBlob::New},
    {kFamObject, kClassCircle, "C3dCircle", &C3dCircle::New},
    {kFamObject, kClassCone, "C3dCone", &C3dCone::New},
    {kFamObject, kClassCube, "C3dCube", &C3dCube::New},
    {kFamObject, kClassCylinder, "C3dCylinder", &C3dCylinder::New},
    {kFamObject, kClassGroupTag, "C3dGroupType", &C3dGroup::Create},
    {kFamObject, kClassHeightField, "C3dHeightField", &CTelmo3dHeightField::New},
    {kFamObject, kClassPathTag, "C3dPath", &C3dPath::Create},
    {kFamObject, kClassPlane, "C3dPlane", &C3dPlane::New},
    {kFamObject, kClassPyramid, "C3dPyramid", &C3dPyramid::New},
    {kFamObject, kClassSlab, "C3dSlab", &C3dSlab::New},
    {kFamObject, kClassSphere, "C3dSphere", &C3dSphere::New},
    {kFamObject, kClassSquare, "C3dSquare", &C3dSquare::New},
    {kFamObject, kClassSymmetric, "C3dHeightField", &CTelmo3dHeightField::NewSymmetric},
    {kFamObject, kClassTriMesh, "C3dTriMeshType2", &C3dTriangleMesh::New},
    {kFamObject, kClassTorus, "C3dTorusType", &C3dTorus::New},
    {kFamObject, kClassTreeTag, "C3dTree", &C3dTree::New},
    {kFamLight, kClassCone, "C3dConeLight", &C3dConeLight::New},
    {kFamLight, kClassCube, "C3dCubeLight", &C3dCubeLight::New},
    {kFamLight, kClassCylinderLight, "C3dCylLight", &C3dCylinderLight::New},
    {kFamLight, kClassPyramidLight, "C3dPyrLightType", &C3dPyramidLight::New},
    {kFamLight, kClassSphere, "C3dSphereLight", &C3dSphereLight::New},
    {kFamLight, kClassSunLight, "C3dSunLight", &C3dSunLight::New},
    {C3dBase::kFamCamera, kClassBase, "C3dBaseCamera", &C3dCamera::New},
    {C3dBase::kFamTexture, kClassProcTexture, "C3dTexture", &C3dTexture::Create},
    {C3dBase::kFamTexture, kClassPictTexture, "CPictTexture", &CPictTexture::Create},
    {C3dBase::kFamMaterial, C3dMaterial::kClassBase, C3dMaterial::kResTypeName, &C3dMaterial::Create},
    {C3dBase::kFamSky, kClassBase, "C3dBaseSky", &C3dSky::New},
};

} // namespace

// The family has to match as well as the tag: kClassCone leads to C3dCone under kFamObject but to
// C3dConeLight under kFamLight. The type name could not serve as the key, as two rows carry
// "C3dHeightField". The result points into the static table, so it stays valid for the whole run
// and is not the caller's to free.
const SSceneFactory* SceneFactoryRow(uint32_t family, uint32_t classTag)
{
    // The first match ends the search; a second row with the same pair would never be reached,
    // while the order of distinct pairs does not matter.
    for (const SSceneFactory& row : kFactories)
        if (row.family == family && row.classTag == classTag)
            return &row;
    // For example, kFamLight with kClassTorus has no row and ends here.
    return nullptr;
}

C3dNewProc SceneFactoryFor(uint32_t family, uint32_t classTag)
{
    const SSceneFactory* row = SceneFactoryRow(family, classTag);
    // The row is tested before its field is read, so a null result passes through as a null
    // function.
    return row ? row->newProc : nullptr;
}

// This is the same function as in the kFamSky row, so a change of the plain sky's class has to be
// made in both places.
C3dNewProc PlainSkyNew()
{
    return &C3dSky::New;
}
