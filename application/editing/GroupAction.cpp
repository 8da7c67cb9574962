/*
 * Undoes and redoes a grouping by moving objects rather than copying them. Undo unlinks the
 * members one by one, noting them in m_members, then moves the empty group into the holding
 * system; Redo moves it back and links the noted members again. m_bUndone changes only when a
 * direction has completed, so after a failure the same call can be repeated and goes on from where
 * it stopped.
 */
#include "application/editing/GroupAction.h"

#include "application/editing/undo/HoldingSystem.h"
#include "application/editing/undo/UndoDocument.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/objects/3dGroup.h"
#include "framework/foundation/ResultCodes.h"

CGroupAction::CGroupAction(C3dObject* group)
    : m_pGroup(group)
{
    m_bValid = group != nullptr && group->IsGroup() && m_members.IsValid() ? 1 : 0;
}

CGroupAction::~CGroupAction()
{
    DeleteHoldingSystem(m_pHolding);
}

int32_t CGroupAction::Undo()
{
    if (m_bUndone != 0)
        return 0;
    if (m_pGroup == nullptr)
        return kErrParam;
    // Made before the first member is unlinked, so that a failure here leaves the group whole.
    if (m_pHolding == nullptr) {
        m_pHolding = NewHoldingSystem();
        if (m_pHolding == nullptr)
            return kErrMemory;
    }
    CUndoDocument* document = CUndoDocument::Current();
    // The members table is emptied only after a complete redo, so a retry keeps those taken out
    // by an earlier attempt.
    while (m_pGroup->ChildCount() > 0) {
        // Always the first child, because unlinking it shortens the list.
        C3dObject* child = m_pGroup->ChildAt(0);
        const SGroupMember member {child, uint8_t((child->Flags2() & C3dObject::kLinkedChild) != 0 ? 1 : 0)};
        // Noted before it is unlinked, so no member can leave the group unrecorded; if the
        // unlinking fails, the note is taken back.
        if (!m_members.Append(&member))
            return kErrMemory;
        if (const int32_t code = child->LinkTo(nullptr, {.keepKeys = true}); code != 0) {
            m_members.RemoveAt(m_members.Count() - 1);
            return code;
        }
        if (document != nullptr)
            document->SelectionAdd(child, false);
    }
    // Read before the move, as Redo needs the system the group came from.
    m_pGroupSystem = m_pGroup->System();
    if (const int32_t code = MoveInto(m_pGroup, m_pHolding); code != 0)
        return code;
    // The group leaves the selected list too: it dies with the action.
    if (document != nullptr)
        document->SelectionRemove(m_pGroup);
    m_pGroup->Deselect();
    RebuildDocumentTables();
    m_bUndone = 1;
    return 0;
}

int32_t CGroupAction::Redo()
{
    if (m_bUndone == 0)
        return 0;
    if (m_pGroupSystem == nullptr)
        return kErrMemory;
    if (const int32_t code = MoveInto(m_pGroup, m_pGroupSystem); code != 0)
        return code;
    auto* group = static_cast<C3dGroup*>(m_pGroup);
    group->SetComplete(false);
    // Filling has to be switched off again on every way out, the failed link included.
    group->SetFilling(true);
    for (uint32_t i = 0; i < m_members.Count(); ++i) {
        C3dObject* member = m_members[i].m_pObject;
        // Members linked by an earlier, failed attempt are not linked twice.
        if (member->Parent() != m_pGroup) {
            if (const int32_t code = member->LinkTo(m_pGroup, {.keepKeys = true}); code != 0) {
                group->SetFilling(false);
                return code;
            }
        }
        member->SetFlags2(C3dObject::kLinkedChild, m_members[i].m_bLinkedChild != 0);
    }
    m_members.RemoveAll();
    group->SetFilling(false);
    // The boxes date from before the members returned, so they are dropped and marked stale.
    group->DropBoxes();
    group->SetFlags(C3dObject::kWorldBoxStale | C3dObject::kFrameBoxStale, true);
    group->SetComplete(true);
    RebuildDocumentTables();
    m_pGroup->Select();
    if (CUndoDocument* document = CUndoDocument::Current(); document != nullptr)
        document->SelectionAdd(m_pGroup, true);
    m_bUndone = 0;
    return 0;
}
