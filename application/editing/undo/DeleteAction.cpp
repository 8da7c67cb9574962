/*
 * Moves deleted objects between the scene and a holding system, keeping for each an entry with its
 * parent, trackers and selected state. AddObject performs the first move itself, so the action
 * starts out done and Undo is the first call that has work. Undo returns all objects before
 * relinking any, and Redo holds all before cutting links, because both steps depend on which
 * system the parent is in.
 */
#include "application/editing/undo/DeleteAction.h"

#include "application/editing/undo/UndoDocument.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/objects/3dObject.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"

CDeleteAction::CDeleteAction(C3dBaseSys* system)
    : m_pHolding(NewHoldingSystem())
    , m_pSystem(system)
{
    m_bValid = m_pHolding != nullptr && m_saved.IsValid() ? 1 : 0;
}

CDeleteAction::~CDeleteAction()
{
    // Destroys only what is still held; after a complete undo the objects belong to the scene
    // again. The tracker tables are owned in either state.
    DeleteHoldingSystem(m_pHolding);
    for (uint32_t i = 0; i < m_saved.Count(); ++i)
        delete m_saved[i].m_pTrackers;
    m_bValid = 0;
}

bool CDeleteAction::AddObject(C3dObject* object, C3dObject* parent, bool onPath)
{
    if (object == nullptr || !object->IsValid() || m_pHolding == nullptr)
        return false;
    SSavedObjectInfo info {object, parent, nullptr, uint8_t(object->IsSelected() ? 1 : 0),
        uint8_t(onPath ? 1 : 0), uint8_t((object->Flags2() & C3dObject::kLinkedChild) != 0 ? 1 : 0)};
    // Everything that can fail comes before the move, so a refused object stays in the scene.
    if (object->HasTrackers()) {
        if (PoolCreate(info.m_pTrackers, CDynParms(object->TrackerCount(), 4)) != kErrNone)
            return false;
        for (uint32_t i = 0; i < object->TrackerCount() && info.m_pTrackers->IsValid(); ++i) {
            C3dObject* tracker = object->TrackerAt(i);
            info.m_pTrackers->Append(&tracker);
        }
        // An append may have failed midway, so the count is compared as well: a partial copy would
        // lose trackers on undo.
        if (!info.m_pTrackers->IsValid() || info.m_pTrackers->Count() != object->TrackerCount()) {
            delete info.m_pTrackers;
            return false;
        }
    }
    if (!m_saved.Append(&info)) {
        delete info.m_pTrackers;
        return false;
    }
    if (MoveInto(object, m_pHolding) != 0) {
        // The entry just appended is the last one, so removing it restores the table as it was
        // before the call.
        m_saved.RemoveAt(m_saved.Count() - 1);
        delete info.m_pTrackers;
        return false;
    }
    return true;
}

bool CDeleteAction::HeldLink(const C3dObject* object, SHeldLink& link) const
{
    for (uint32_t i = 0; i < m_saved.Count(); ++i)
        if (m_saved[i].m_pObject == object) {
            link = {
                m_saved[i].m_pObject, m_saved[i].m_pParent, m_saved[i].m_bOnPath, m_saved[i].m_bLinkedChild};
            return true;
        }
    return false;
}

bool CDeleteAction::SetHeldLink(const SHeldLink& link)
{
    for (uint32_t i = 0; i < m_saved.Count(); ++i)
        if (m_saved[i].m_pObject == link.object) {
            // A null parent empties the link but keeps the entry, which still carries the object,
            // its trackers and its selected state.
            m_saved[i].m_pParent = link.parent;
            m_saved[i].m_bOnPath = link.onPath;
            m_saved[i].m_bLinkedChild = link.linkedChild;
            return true;
        }
    return false;
}

int32_t CDeleteAction::Undo()
{
    if (m_bUndone != 0)
        return 0;
    if (m_pHolding == nullptr || m_pSystem == nullptr)
        return kErrMemory;
    const int32_t pending = m_pHolding->MoveAllTo(m_pSystem, false);
    RebuildDocumentTables();
    for (uint32_t i = 0; i < m_saved.Count(); ++i) {
        const SSavedObjectInfo& info = m_saved[i];
        C3dObject* object = info.m_pObject;
        // An object that could not be moved is passed over, while the others are fully restored.
        // When undo is repeated, RelinkToScene leaves alone those that already have a parent.
        if (object->System() != m_pSystem)
            continue;
        if (const int32_t code
            = RelinkToScene(*object, {object, info.m_pParent, info.m_bOnPath, info.m_bLinkedChild});
            code != 0)
            return code;
        if (info.m_pTrackers != nullptr)
            for (uint32_t t = 0; t < info.m_pTrackers->Count(); ++t)
                if (const int32_t code = (*info.m_pTrackers)[t]->SetTrackObject(object); code != 0)
                    return code;
        // Only the flag is set here; the document's selection is rebuilt from the flags once,
        // after the loop.
        object->SetFlags(C3dObject::kSelected, info.m_bSelected != 0);
    }
    if (CUndoDocument* document = CUndoDocument::Current(); document != nullptr)
        document->RebuildSelectionFromFlags();
    // Objects that could not come back stay held: the action stays done so that undo can be retried.
    if (pending != 0)
        return pending;
    m_bUndone = 1;
    return 0;
}

int32_t CDeleteAction::Redo()
{
    if (m_bUndone == 0)
        return 0;
    if (m_pHolding == nullptr)
        return kErrMemory;
    CUndoDocument* document = CUndoDocument::Current();
    for (uint32_t i = 0; i < m_saved.Count(); ++i) {
        C3dObject* object = m_saved[i].m_pObject;
        // When a single group is deleted again, its children become the selection. The first child
        // clears the previous selection and the others are added to it: with three children, c ==
        // 0 clears and 1 and 2 only add.
        if (m_saved.Count() == 1 && object->IsGroup() && document != nullptr)
            for (uint32_t c = 0; c < object->ChildCount(); ++c)
                document->SelectionAdd(object->ChildAt(c), c == 0);
        if (const int32_t code = MoveInto(object, m_pHolding); code != 0)
            return code;
    }
    // A held object leaves the child list of a parent that stays in the scene.
    for (uint32_t i = 0; i < m_saved.Count(); ++i) {
        SSavedObjectInfo& info = m_saved[i];
        SHeldLink link;
        if (const int32_t code = DetachFromScene(*info.m_pObject, m_pHolding, link); code != 0)
            return code;
        // An empty link means that the object has no parent or that its parent is held too. The
        // entry then keeps its older values, which do no harm to a child still linked to its held
        // parent, because undo relinks only objects without a parent.
        if (link.parent != nullptr) {
            info.m_pParent = link.parent;
            info.m_bOnPath = link.onPath;
            info.m_bLinkedChild = link.linkedChild;
        }
    }
    RebuildDocumentTables();
    m_bUndone = 0;
    return 0;
}
