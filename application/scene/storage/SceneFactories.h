// From the two tags a file stores for an element back to the function that makes it. New functions
// make a ready element that belongs to the caller; Create functions also register it in an object
// system.
#pragma once

#include "application/scene/elements/3dBase.h"
#include "application/scene/elements/3dBaseSys.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"

#include <cstdint>

using C3dCreateProc = int32_t (*)(C3dBase*& element, C3dBaseSys* system);

// Class tags; the family decides between the classes that share one ('cone', 'cube', 'sphr').
inline constexpr uint32_t kClassBase = FourCharCode("base");
inline constexpr uint32_t kClassBlob = FourCharCode("blob");
inline constexpr uint32_t kClassCircle = FourCharCode("circ");
inline constexpr uint32_t kClassCone = FourCharCode("cone");
inline constexpr uint32_t kClassCube = FourCharCode("cube");
inline constexpr uint32_t kClassCylinder = FourCharCode("cylr");
inline constexpr uint32_t kClassGroupTag = FourCharCode("grou");
inline constexpr uint32_t kClassHeightField = FourCharCode("hfld");
inline constexpr uint32_t kClassPathTag = FourCharCode("path");
inline constexpr uint32_t kClassPlane = FourCharCode("plne");
inline constexpr uint32_t kClassPyramid = FourCharCode("pyra");
inline constexpr uint32_t kClassSlab = FourCharCode("slab");
inline constexpr uint32_t kClassSphere = FourCharCode("sphr");
inline constexpr uint32_t kClassSquare = FourCharCode("sqre");
inline constexpr uint32_t kClassSymmetric = FourCharCode("symh");
inline constexpr uint32_t kClassTriMesh = FourCharCode("tmsh");
inline constexpr uint32_t kClassTorus = FourCharCode("toru");
inline constexpr uint32_t kClassTreeTag = FourCharCode("tree");
inline constexpr uint32_t kClassCylinderLight = FourCharCode("cyln");
inline constexpr uint32_t kClassPyramidLight = FourCharCode("pyrm");
inline constexpr uint32_t kClassSunLight = FourCharCode("sunl");
inline constexpr uint32_t kClassProcTexture = FourCharCode("qvtx");
inline constexpr uint32_t kClassPictTexture = FourCharCode("pctx");

// The row of a pair that the object system can create: its resource type name and New function.
// Null for any other pair.
struct SSceneFactory {
    uint32_t family;
    uint32_t classTag;
    const char* resTypeName;
    C3dNewProc newProc;
};
const SSceneFactory* SceneFactoryRow(uint32_t family, uint32_t classTag);
// The New function of a pair, or null.
C3dNewProc SceneFactoryFor(uint32_t family, uint32_t classTag);
// The plain sky's New function, which the scene reader uses for sky entries.
C3dNewProc PlainSkyNew();

// The New function every class uses: null when the element cannot be made or is not valid; the
// element's defaults are set.
template<typename T> C3dBase* NewSceneElement()
{
    T* element = nullptr;
    if (PoolCreate(element) != kErrNone)
        return nullptr;
    if (!element->IsValid()) {
        delete element;
        return nullptr;
    }
    element->SetDefaults();
    return element;
}

// The Create function every class uses: 9 when the element cannot be made, 13 when it is not valid,
// else the registration's result when a system is given (the element is disposed of on any failure
// and element is null). The element is registered before its defaults are set. A class whose parts
// are made after construction makes itself through its own Make.
template<typename T> int32_t CreateSceneElement(C3dBase*& element, C3dBaseSys* system)
{
    element = nullptr;
    T* made = nullptr;
    if constexpr (requires(T * &out) { T::Make(out); }) {
        if (const int32_t code = T::Make(made); code != kErrNone)
            return code;
    } else if (const int32_t code = PoolCreate(made); code != kErrNone) {
        return code;
    }
    int32_t code = made->IsValid() ? kErrNone : kErrCreation;
    if (code == kErrNone && system)
        code = system->Register(made, C3dBaseSys::kOrderKey, 0, 0);
    if (code != kErrNone) {
        DisposeSceneObject(made);
        return code;
    }
    made->SetDefaults();
    element = made;
    return kErrNone;
}
