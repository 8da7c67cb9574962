/*
 * Turns sets of objects into a group and groups back into their members, each with an optional
 * undo record. The two selection methods first copy the pointers into a table of their own,
 * because the later steps change the selection, and then pass it to the method that does the work.
 * Grouping builds and fills the group before it makes its undo action, while ungrouping is carried
 * out by the making of the action itself. Both end by rebuilding the document's tables and posting
 * the change, which the views and lists depend on.
 */
#include "application/editing/GroupAction.h"
#include "application/editing/UngroupAction.h"
#include "application/scene/document/FamilyTable.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/geometry/WorldBoundsTraversal.h"
#include "application/scene/objects/3dGroup.h"
#include "application/shell/DocWindow.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/StackT.h"

namespace {

constexpr uint32_t kTableGrowth = 32;

// Objects changed notice: objects added or removed.
constexpr int32_t kObjectsChanged = 2;

} // namespace

int32_t CDocWindow::GroupSelection(const SGrouping& grouping)
{
    CDynTable<C3dObject*> objects {CDynParms(0, kTableGrowth)};
    if (!objects.IsValid())
        return kErrMemory;
    const CSelection& selection = m_document.Selection();
    uint32_t index = 0;
    while (C3dObject* object = selection.Next(index))
        if (!objects.Append(&object))
            return kErrMemory;
    return GroupObjects(objects, grouping);
}

// With fewer than two objects nothing happens and the result is still kErrNone, with outGroup
// untouched. A caller that reads outGroup must therefore set it to null first.
int32_t CDocWindow::GroupObjects(CDynTable<C3dObject*>& objects, const SGrouping& grouping)
{
    C3dObject** outGroup = grouping.outGroup;
    const char* name = grouping.name;
    const bool centre = grouping.centre;
    const bool recordUndo = grouping.recordUndo;
    if (objects.Count() < 2)
        return kErrNone;
    auto* group = static_cast<C3dGroup*>(C3dGroup::Create());
    if (group == nullptr)
        return kErrMemory;
    if (!group->IsValid()) {
        DisposeSceneObject(group);
        return kErrCreation;
    }
    if (C3dBaseSys* system = m_document.ObjectSystem(); system != nullptr) {
        if (const int32_t code = system->Register(group, C3dBaseSys::kOrderKey); code != kErrNone) {
            DisposeSceneObject(group);
            return code;
        }
    }
    group->SetDefaults();
    // Filled in before the steps that can still fail, so an error code can come back together with
    // a group.
    if (outGroup != nullptr)
        *outGroup = group;

    group->SetFamily(0);
    group->SetFamilyColor(CFamilyTable::BuiltIn().Colour(0));
    // Stays incomplete until all members are linked and the boxes are dropped.
    group->SetComplete(false);
    group->SetGroupNumber(NextGroupNumber(m_document.ObjectTable()));

    // Moves the group's origin to the middle of all members' bounds before they are linked.
    // Corners (0, 0, 0) and (4, 2, 6) add up to (4, 2, 6), and half of that is (2, 1, 3).
    if (centre) {
        CStackT<C34Matrix> stack {CDynParms(0, kTableGrowth)};
        CWorldBoundsTraversal bounds(stack);
        for (uint32_t i = 0; i < objects.Count(); ++i) {
            // Each object starts from a single identity matrix; anything left from the one before
            // would displace its bounds.
            stack.RemoveAll();
            const C34Matrix identity;
            if (!stack.Push(identity))
                return kErrMemory;
            if (const int32_t code = bounds.VisitTree(*objects[i]); code != kErrNone)
                return code;
        }
        // False if no object contributed bounds; the group then keeps its default placement.
        if (bounds.Started()) {
            const C3dBox& box = bounds.Box();
            group->Placement().SetOffsetTranslation(C3dVector::Add(box.min, box.max).MulScalar(0.5));
            // The translation was written straight into the placement, so the cached boxes have to
            // be marked stale by hand.
            group->SetFlags(C3dObject::kWorldBoxStale | C3dObject::kFrameBoxStale, true);
        }
    }

    group->SetFilling(true);
    for (uint32_t i = 0; i < objects.Count(); ++i) {
        C3dObject* member = objects[i];
        if (const int32_t code = member->LinkTo(group, {.keepKeys = true}); code != kErrNone) {
            // The filling state must be ended on the failing path as well as after the loop.
            group->SetFilling(false);
            return code;
        }
        // Marks the object as a true member, whose bounds lie inside the group's, and not as a
        // child merely linked under it.
        member->SetFlags2(C3dObject::kLinkedChild, false);
    }
    group->SetFilling(false);
    group->DropBoxes();
    group->SetComplete(true);

    const int32_t rebuilt = RebuildDocumentTables(true);
    static_cast<void>(m_document.Selection().Add(group, true));
    SetChanged(kRedoViewAndScene);
    PostObjInfoChanged(kObjectsChanged, true);

    z3dCAnimManager& clock = m_document.Clock();
    // With automatic keys on, the new group and everything below it get keys at the current time,
    // and the duration grows if that time lies past its end.
    if (clock.AutoKey()) {
        bool changed = false;
        if (const int32_t code = group->AddKeysDeep(clock.CurrentTime(), changed, true); code != kErrNone)
            return code;
        clock.ExtendDurationToCurrentTime();
        PostAddedKey();
    } else if (rebuilt != kErrNone) {
        return rebuilt;
    }

    // A given name is made unique; without one the document's naming for new objects applies.
    const int32_t named = name != nullptr ? group->MakeUniqueName(name) : NameNewObject(group);
    if (named != kErrNone)
        return named;

    if (recordUndo) {
        CGroupAction* action = nullptr;
        if (PoolCreate(action, group) != kErrNone || !action->IsValid()) {
            delete action;
            return kErrMemory;
        }
        m_document.UndoRing().Push(action);
    }

    SetChanged(kRedoViewAndScene);
    // The name and any keys were set after the first rebuild, so the tables are built once more.
    const int32_t result = RebuildDocumentTables(true);
    PostObjInfoChanged(kObjectsChanged, true);
    return result;
}

int32_t CDocWindow::UngroupSelection(bool recordUndo)
{
    CDynTable<C3dGroup*> groups {CDynParms(0, kTableGrowth)};
    if (!groups.IsValid())
        return kErrMemory;
    C3dObjectTable& selected = m_document.SelectedList();
    for (uint32_t i = 0; i < selected.Count(); ++i) {
        C3dObject* object = selected[i];
        // The family is tested before the cast, so only true groups reach the table; other
        // selected objects are passed over without an error.
        if (object == nullptr || object->FamilyTag() != C3dBase::kFamObject || !object->IsGroup())
            continue;
        auto* group = static_cast<C3dGroup*>(object);
        if (!groups.Append(&group))
            return kErrMemory;
    }
    return UngroupObjects(groups, recordUndo);
}

int32_t CDocWindow::UngroupObjects(CDynTable<C3dGroup*>& groups, bool recordUndo)
{
    if (groups.Count() == 0)
        return kErrNone;
    CDynTable<C3dObject*> objects {CDynParms(0, kTableGrowth)};
    if (!objects.IsValid())
        return kErrMemory;
    for (uint32_t i = 0; i < groups.Count(); ++i) {
        C3dObject* object = groups[i];
        if (!objects.Append(&object))
            return kErrMemory;
    }
    // Making the action dissolves the groups; what a failure part-way left done is recorded too.
    CUngroupAction* action = nullptr;
    if (PoolCreate(action, objects) != kErrNone || !action->IsValid()) {
        const int32_t code = action->Error() != kErrNone ? action->Error() : kErrMemory;
        delete action;
        return code;
    }
    // Read before the action is handed over or deleted, as it may not be touched afterwards.
    const int32_t result = action->Error();
    if (recordUndo)
        m_document.UndoRing().Push(action);
    else
        delete action;
    SetChanged(kRedoViewAndScene);
    static_cast<void>(RebuildDocumentTables(true));
    PostObjInfoChanged(kObjectsChanged, true);
    return result;
}
