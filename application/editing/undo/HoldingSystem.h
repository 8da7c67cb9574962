// The private object systems in which undo actions keep the objects that are out of the scene, and
// the link an object had to a parent left in the scene while it is held: a held object never stays
// in the child list of a parent in the scene, whose saves and deletes would still reach it.
#pragma once

#include <cstdint>

class C3dBase;
class C3dBaseSys;
class C3dObject;

// The link a held object had to a parent outside its holding system.
struct SHeldLink {
    C3dObject* object = nullptr;
    C3dObject* parent = nullptr;
    uint8_t onPath = 0;
    uint8_t linkedChild = 0;
};

// A new holding system from the current document; null when there is none or it is not usable.
C3dBaseSys* NewHoldingSystem();
// Exists and its table is allocated.
bool IsUsableSystem(const C3dBaseSys* system);
// Removes and deletes every object still held, then the system; system becomes null.
void DeleteHoldingSystem(C3dBaseSys*& system);
// When object hangs from a parent outside holding: notes the link in link and unlinks it keeping
// its placement. link.parent stays null otherwise.
[[nodiscard]] int32_t DetachFromScene(C3dObject& object, const C3dBaseSys* holding, SHeldLink& link);
// Links an object without parent back to the noted parent keeping its placement, with its path
// switch and linked-child bit.
[[nodiscard]] int32_t RelinkToScene(C3dObject& object, const SHeldLink& link);
// Moves element from its own system (if any) into target; nothing when it is there already.
[[nodiscard]] int32_t MoveInto(C3dBase* element, C3dBaseSys* target);
// The document rebuilds its object tables (nothing without a document).
void RebuildDocumentTables();
