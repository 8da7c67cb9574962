/*
 * Shared steps with which the create and delete actions move objects out of the scene and back. An
 * action first uses MoveInto on all its objects and then DetachFromScene, which tells an outside
 * parent from a held one by its system; RelinkToScene reverses the detaching from the noted link.
 */
#include "application/editing/undo/HoldingSystem.h"

#include "application/editing/undo/UndoDocument.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/objects/3dObject.h"
#include "framework/foundation/ResultCodes.h"

C3dBaseSys* NewHoldingSystem()
{
    CUndoDocument* document = CUndoDocument::Current();
    if (document == nullptr)
        return nullptr;
    C3dBaseSys* system = document->CreateObjectSystem(C3dBaseSysCreation::kDocumentGrowth);
    if (system != nullptr && !IsUsableSystem(system)) {
        delete system;
        system = nullptr;
    }
    return system;
}

bool IsUsableSystem(const C3dBaseSys* system)
{
    return system != nullptr && system->IsValid();
}

void DeleteHoldingSystem(C3dBaseSys*& system)
{
    if (system == nullptr)
        return;
    static_cast<void>(system->RemoveAll({.destroy = true, .shrink = true}));
    delete system;
    system = nullptr;
}

int32_t DetachFromScene(C3dObject& object, const C3dBaseSys* holding, SHeldLink& link)
{
    link.object = &object;
    C3dObject* parent = object.Parent();
    // A parent in the same holding system is no link to the scene, so the family stays connected
    // while held.
    if (parent == nullptr || parent->System() == holding)
        return 0;
    // Both bits are read before unlinking, so the note describes the link as it was.
    const bool onPath = (object.Flags() & C3dObject::kFollowPath) != 0;
    const bool linkedChild = (object.Flags2() & C3dObject::kLinkedChild) != 0;
    if (const int32_t code = object.LinkTo(nullptr, {.keepKeys = true}); code != 0)
        return code;
    // The parent is noted only once the unlink succeeded; after a failure link.parent is
    // unchanged.
    link.parent = parent;
    link.onPath = onPath ? 1 : 0;
    link.linkedChild = linkedChild ? 1 : 0;
    return 0;
}

int32_t RelinkToScene(C3dObject& object, const SHeldLink& link)
{
    // Leaving an object with a parent alone makes repeated calls harmless.
    if (link.parent == nullptr || object.Parent() != nullptr)
        return 0;
    if (const int32_t code = object.LinkTo(link.parent, {.keepKeys = true, .followPath = link.onPath != 0});
        code != 0)
        return code;
    object.SetFlags2(C3dObject::kLinkedChild, link.linkedChild != 0);
    return 0;
}

int32_t MoveInto(C3dBase* element, C3dBaseSys* target)
{
    if (element == nullptr || target == nullptr)
        return kErrParam;
    // An element without a system has nothing to be moved from, so it is registered directly.
    if (element->System() == nullptr)
        return target->Register(element);
    return element->System()->MoveObject(element, target);
}

void RebuildDocumentTables()
{
    if (CUndoDocument* document = CUndoDocument::Current(); document != nullptr)
        static_cast<void>(document->RebuildObjectTables(true));
}
