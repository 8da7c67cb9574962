/*
 * Applies a caller's function to the material of each object reached from the document's
 * selection. PutIntoSelectedMaterials creates the undo action, takes the selected elements one by
 * one from the object table and sends them through ForEachMaterialObject, which ends in
 * PutIntoObject for single objects. There the old material is saved before the function changes
 * it, and keys are added afterwards. The first error stops the walk, but materials already changed
 * are not rolled back.
 */
#include "application/materiallab/SelectionMaterials.h"

#include "application/animation/engine/z3dCAnimManager.h"
#include "application/editing/MaterialAction.h"
#include "application/editing/undo/UndoManager.h"
#include "application/materials/material/3dMaterial.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/shell/DocWindow.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"

int32_t ForEachMaterialObject(C3dObject* object, const FVisitMaterialObject& visit)
{
    if (object == nullptr || !object->IsValid())
        return kErrNone;
    if (!object->IsGroup())
        return visit(*object);
    for (uint32_t i = 0; i < object->ChildCount(); ++i) {
        C3dObject* member = object->ChildAt(i);
        if (member == nullptr || (member->Flags2() & C3dObject::kLinkedChild) != 0)
            continue;
        if (const int32_t r = ForEachMaterialObject(member, visit); r != kErrNone)
            return r;
    }
    return kErrNone;
}

namespace {

int32_t PutIntoObject(
    CDocWindow& window, CMaterialAction& action, C3dObject& object, const FPutIntoMaterial& put)
{
    C3dMaterial* material = object.Material();
    if (material == nullptr)
        return kErrNone;
    // Every object whose material changes is recorded, so that one undo gives every old material back.
    if (action.SaveMaterial(&object, true) == kErrMemory)
        return kErrMemory;
    // Stays null when the function has nothing to key; then the material gets no key either, even
    // in automatic key mode.
    C3dAnimBase* keyed = nullptr;
    if (const int32_t r = put(*material, keyed); r != kErrNone)
        return r;
    z3dCAnimManager& clock = window.Document().Clock();
    if (keyed == nullptr || !clock.AutoKey())
        return kErrNone;
    clock.ExtendDurationToCurrentTime();
    bool changed = false;
    if (const int32_t r = material->AddKey(clock.CurrentTime(), changed, -1); r != kErrNone)
        return r;
    if (const int32_t r = keyed->AddKey(clock.CurrentTime(), changed, -1); r != kErrNone)
        return r;
    window.PostAddedKey();
    return kErrNone;
}

} // namespace

int32_t PutIntoSelectedMaterials(CDocWindow& window, CMaterialAction*& pending, const FPutIntoMaterial& put)
{
    // An action left over from an earlier call is deleted, so the caller's pointer must be null or
    // own its object.
    delete pending;
    pending = nullptr;
    // Without room for the undo record the materials are left as they are.
    if (const int32_t r = PoolCreate(pending); r != kErrNone)
        return r;
    int32_t result = kErrNone;
    C3dObjectSpoolTable& table = window.Document().ObjectTable();
    uint32_t index = 0;
    C3dBase* element = nullptr;
    // An element that is not a C3dObject becomes null in the cast and is passed over without an
    // error.
    while (result == kErrNone && table.NextSelected(element, index) == kErrNone)
        result = ForEachMaterialObject(dynamic_cast<C3dObject*>(element),
            [&](C3dObject& object) { return PutIntoObject(window, *pending, object, put); });
    // Runs after a failed walk too; an error from the walk takes precedence over one from pushing.
    if (const int32_t r = CMaterialAction::PushRecorded(pending, window.Document().UndoRing());
        r != kErrNone && result == kErrNone)
        result = r;
    return result;
}
