/*
 * Ungroups in the constructor and can switch between the grouped and ungrouped state afterwards.
 * Each group gets an entry with its former system, parent and members, and Dissolve_ both performs
 * the first ungrouping and repeats it for Redo. Undo reads the entries to move each group back,
 * relink it and refill it. m_bUndone tells which state is in effect, so a second Undo or Redo in a
 * row does nothing. The document's tables are rebuilt after each completed pass over the groups.
 */
#include "application/editing/UngroupAction.h"

#include "application/editing/undo/HoldingSystem.h"
#include "application/editing/undo/UndoDocument.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/objects/3dGroup.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"

namespace {

// Bits of the first flag word as groups use them: the first marks a boolean member, and the
// second, on an outer group, decides whether members released from an inner group keep that mark.
constexpr uint32_t kBooleanBit = C3dObject::kHidden;
constexpr uint32_t kOuterBooleanBit = C3dObject::kHideWireframe;

C3dGroup* AsGroup(C3dObject* object)
{
    return object != nullptr && object->IsGroup() ? static_cast<C3dGroup*>(object) : nullptr;
}

} // namespace

CUngroupAction::CUngroupAction(const CDynTable<C3dObject*>& groups)
{
    m_pHolding = NewHoldingSystem();
    if (m_pHolding == nullptr || !m_groups.IsValid()) {
        m_bValid = 0;
        m_nError = kErrMemory;
        return;
    }
    for (uint32_t i = 0; i < groups.Count() && m_nError == 0; ++i) {
        C3dObject* group = groups[i];
        // Null entries and objects that are not groups are passed over without an error.
        if (AsGroup(group) == nullptr)
            continue;
        // The system, parent and linked-child bit are read now because Dissolve_ changes all
        // three, and Undo needs the former values.
        SUngroups entry {group->System(), group, group->Parent(), nullptr,
            uint8_t((group->Flags2() & C3dObject::kLinkedChild) != 0 ? 1 : 0)};
        entry.m_members = nullptr;
        // The entry goes into m_groups before the group is touched, so a failure halfway through
        // Dissolve_ still leaves a record that Undo can work from. An entry that could not be
        // appended frees its own list here.
        if (PoolCreate(entry.m_members, CDynParms(0, 32)) != kErrNone || !entry.m_members->IsValid()
            || !m_groups.Append(&entry)) {
            delete entry.m_members;
            m_nError = kErrMemory;
            break;
        }
        m_nError = Dissolve_(m_groups[m_groups.Count() - 1], true);
    }
    RebuildDocumentTables();
    // The action is valid once one group is recorded, even when m_nError holds a failure. With no
    // group in the table it is invalid and m_nError stays 0.
    m_bValid = m_groups.Count() > 0 ? 1 : 0;
}

CUngroupAction::~CUngroupAction()
{
    DeleteHoldingSystem(m_pHolding);
    // Only the lists are freed; their records hold plain pointers, so the member objects are
    // untouched.
    for (uint32_t i = 0; i < m_groups.Count(); ++i)
        delete m_groups[i].m_members;
}

int32_t CUngroupAction::Dissolve_(SUngroups& entry, bool record)
{
    // The result needs no null test, since the constructor records only objects that pass AsGroup.
    C3dGroup* group = AsGroup(entry.m_pGroup);
    CUndoDocument* document = CUndoDocument::Current();
    if (document != nullptr)
        document->SelectionRemove(group);
    C3dObject* parent = group->Parent();
    bool linked = true;
    bool boolean = false;
    // For a true member of an outer group, the released children keep their own linked-child bit,
    // and boolean members keep their mark only if the outer group has kOuterBooleanBit. In the
    // other cases each child becomes a linked child and loses the boolean mark.
    if (parent != nullptr && parent->IsGroup() && (group->Flags2() & C3dObject::kLinkedChild) == 0) {
        linked = false;
        boolean = (parent->Flags() & kOuterBooleanBit) != 0;
    }
    if (parent != nullptr)
        if (const int32_t code = group->LinkTo(nullptr, {.keepKeys = true}); code != 0)
            return code;
    group->SetFilling(true);
    while (group->ChildCount() > 0) {
        // Unlinking takes the child out of the list, so the next one is again at 0; a rising index
        // would skip children.
        C3dObject* child = group->ChildAt(0);
        const uint32_t flags = child->Flags();
        const uint32_t flags2 = child->Flags2();
        // The flags are captured before they are changed below, for both the record and the way
        // back after a failed unlink.
        const SGroupMember member {child, uint8_t((flags2 & C3dObject::kLinkedChild) != 0 ? 1 : 0),
            uint8_t((flags & kBooleanBit) != 0 ? 1 : 0)};
        // Redo passes record as false because the list from the first run still stands, and
        // appending again would double it.
        if (record && !entry.m_members->Append(&member)) {
            group->SetFilling(false);
            return kErrMemory;
        }
        if ((flags & kBooleanBit) != 0)
            child->SetFlags(kBooleanBit, boolean);
        child->SetFlags2(C3dObject::kLinkedChild, linked || member.m_bLinkedChild != 0);
        if (const int32_t code = child->LinkTo(nullptr, {.keepKeys = true}); code != 0) {
            // The child stays a member, as it was.
            child->SetFlags(kBooleanBit, member.m_bBoolean != 0);
            child->SetFlags2(C3dObject::kLinkedChild, member.m_bLinkedChild != 0);
            if (record)
                entry.m_members->RemoveAt(entry.m_members->Count() - 1);
            group->SetFilling(false);
            return code;
        }
        C3dGroup* childGroup = AsGroup(child);
        // A child group that is itself being filled or emptied at this moment stays out of the
        // selection.
        if (document != nullptr && (childGroup == nullptr || !childGroup->IsFilling()))
            document->SelectionAdd(child, false);
    }
    group->SetFilling(false);
    // The group moves to the holding system only once it is empty, so its former members do not go
    // with it.
    if (const int32_t code = MoveInto(group, m_pHolding); code != 0)
        return code;
    group->Deselect();
    return 0;
}

int32_t CUngroupAction::Undo()
{
    if (m_bUndone != 0)
        return 0;
    CUndoDocument* document = CUndoDocument::Current();
    for (uint32_t i = 0; i < m_groups.Count(); ++i) {
        const SUngroups& entry = m_groups[i];
        C3dGroup* group = AsGroup(entry.m_pGroup);
        if (const int32_t code = MoveInto(group, entry.m_pSystem); code != 0)
            return code;
        // Links already in place are skipped, here and for the members. A failed Undo leaves
        // m_bUndone at 0, so a repeated call passes over what was already relinked.
        if (entry.m_pParent != nullptr && group->Parent() != entry.m_pParent) {
            if (const int32_t code = group->LinkTo(entry.m_pParent, {.keepKeys = true}); code != 0)
                return code;
            group->SetFlags2(C3dObject::kLinkedChild, entry.m_bLinkedChild != 0);
        }
        group->SetComplete(false);
        group->SetFilling(true);
        for (uint32_t m = 0; m < entry.m_members->Count(); ++m) {
            const SGroupMember& member = (*entry.m_members)[m];
            if (member.m_pObject->Parent() != group)
                if (const int32_t code = member.m_pObject->LinkTo(group, {.keepKeys = true}); code != 0) {
                    group->SetFilling(false);
                    return code;
                }
            // Both bits come from the record, which reverses the values that Dissolve_ gave the
            // released child.
            member.m_pObject->SetFlags2(C3dObject::kLinkedChild, member.m_bLinkedChild != 0);
            member.m_pObject->SetFlags(kBooleanBit, member.m_bBoolean != 0);
        }
        group->SetFilling(false);
        // Boxes from before the refill do not cover the returned members, so they are dropped and
        // flagged stale before the group counts as complete again.
        group->DropBoxes();
        group->SetFlags(C3dObject::kWorldBoxStale | C3dObject::kFrameBoxStale, true);
        group->SetComplete(true);
        if (document != nullptr)
            document->SelectionAdd(group, i == 0);
    }
    RebuildDocumentTables();
    m_bUndone = 1;
    return 0;
}

int32_t CUngroupAction::Redo()
{
    if (m_bUndone == 0)
        return 0;
    if (m_pHolding == nullptr)
        return kErrMemory;
    // The group's current parent is read again inside Dissolve_; the entries are left unchanged,
    // so the next Undo uses the same records.
    for (uint32_t i = 0; i < m_groups.Count(); ++i)
        if (const int32_t code = Dissolve_(m_groups[i], false); code != 0)
            return code;
    RebuildDocumentTables();
    m_bUndone = 0;
    return 0;
}
