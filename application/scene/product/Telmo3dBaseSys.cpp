/*
 * Picks the creation function for a family and class tag pair, trying the program's own classes
 * first and the base system last.
 */
#include "application/scene/product/Telmo3dBaseSys.h"

#include "application/scene/product/Telmo3dCamera.h"
#include "application/scene/product/Telmo3dPath.h"
#include "application/scene/storage/SceneFactories.h"
#include "application/terrain/heightfield/Telmo3dHeightField.h"
#include "application/terrain/mesh/3dTriangleMesh.h"

C3dNewProc CTelmo3dBaseSys::FactoryFor(uint32_t family, uint32_t classTag) const
{
    if (family == C3dBase::kFamCamera && classTag == kClassBase)
        return &CTelmo3dCamera::New;
    // An object tag that matches none of these four leaves the block and reaches the base lookup,
    // as an unknown family does.
    if (family == C3dBase::kFamObject) {
        if (classTag == kClassHeightField)
            return &CTelmo3dHeightField::New;
        if (classTag == kClassSymmetric)
            return &CTelmo3dHeightField::NewSymmetric;
        if (classTag == kClassTriMesh)
            return &C3dTriangleMesh::New;
        if (classTag == kClassPathTag)
            return &CTelmo3dPath::Create;
    }
    return C3dBaseSys::FactoryFor(family, classTag);
}
