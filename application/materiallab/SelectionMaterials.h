// Putting a texture into the materials of the document's selected objects, as the deep texture
// editor and the picture library do on "ok" without an opener: groups are walked into (their linked
// children passed over), every object with a material has its old material kept in one material
// undo action, and in automatic key mode the material and the texture it received are keyed at the
// current time. The action goes onto the document's undo ring only when it recorded something, also
// when the walk stopped at an error.
#pragma once

#include <cstdint>
#include <functional>

class C3dAnimBase;
class C3dMaterial;
class C3dObject;
class CDocWindow;
class CMaterialAction;

// Visits one object a material walk reached; 0 or an error, which ends the walk.
using FVisitMaterialObject = std::function<int32_t(C3dObject& object)>;

// Visits the object, or for a group each member recursively, linked members passed over; null and
// invalid objects are passed over. 0 or the first error.
[[nodiscard]] int32_t ForEachMaterialObject(C3dObject* object, const FVisitMaterialObject& visit);

// Puts the texture into one material; keyed, when set, is keyed with the material. 0 or an error,
// which ends the walk.
using FPutIntoMaterial = std::function<int32_t(C3dMaterial& material, C3dAnimBase*& keyed)>;

// pending holds the action while the walk runs (null afterwards). 0 or the first error.
[[nodiscard]] int32_t PutIntoSelectedMaterials(
    CDocWindow& window, CMaterialAction*& pending, const FPutIntoMaterial& put);
