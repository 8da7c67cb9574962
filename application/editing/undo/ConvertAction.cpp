/*
 * Swaps originals and replacements by driving a delete action and a create action in opposite
 * directions. In both directions the side leaving the scene is moved out first, then
 * TransferLinks_ hands over the links while both sides are held, and only then does the other side
 * return to the scene. An inner action already in the wanted state returns 0 at once, so a call
 * repeated after a failure goes on with the remaining steps.
 */
#include "application/editing/undo/ConvertAction.h"

#include "application/editing/undo/CreateAction.h"
#include "application/editing/undo/DeleteAction.h"
#include "application/editing/undo/HoldingSystem.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/objects/3dObject.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"

CConvertAction::CConvertAction(C3dBaseSys* system)
{
    m_bValid = PoolCreate(m_pDelete, system) == kErrNone && PoolCreate(m_pCreate, system) == kErrNone
            && m_pDelete->IsValid() && m_pCreate->IsValid()
        ? 1
        : 0;
}

CConvertAction::~CConvertAction()
{
    delete m_pCreate;
    delete m_pDelete;
}

template<typename From, typename To> int32_t CConvertAction::TransferLinks_(From& from, To& to)
{
    C3dBaseSys* source = from.Holding();
    C3dBaseSys* target = to.Holding();
    // The create action makes its holding system only in its first Undo, so until then there is
    // nothing to pair and 0 is returned.
    if (!IsUsableSystem(source) || !IsUsableSystem(target))
        return 0;
    for (uint32_t i = 0; i < source->Count(); ++i) {
        C3dBase* sourceBase = nullptr;
        C3dBase* targetBase = nullptr;
        if (source->ObjectAt(i, sourceBase) != 0 || target->ObjectAt(i, targetBase) != 0)
            continue;
        auto* from3d = dynamic_cast<C3dObject*>(sourceBase);
        auto* to3d = dynamic_cast<C3dObject*>(targetBase);
        if (from3d == nullptr || to3d == nullptr)
            continue;
        // A parent left in the scene was noted when the object was taken out.
        SHeldLink noted;
        // A delete entry can exist with a null parent, so finding the entry is not enough to call
        // the object linked.
        const bool held
            = from3d->Parent() == nullptr && from.HeldLink(from3d, noted) && noted.parent != nullptr;
        C3dObject* parent = held ? noted.parent : from3d->Parent();
        if (parent != nullptr && parent->IsValid()) {
            const bool onPath = held ? noted.onPath != 0 : (from3d->Flags() & C3dObject::kFollowPath) != 0;
            const bool linkedChild
                = held ? noted.linkedChild != 0 : (from3d->Flags2() & C3dObject::kLinkedChild) != 0;
            // The parent of a held link is still in the scene, so only the note changes hands; the
            // real link is made when the receiving action returns its objects.
            if (held) {
                if (!to.SetHeldLink({to3d, parent, uint8_t(onPath ? 1 : 0), uint8_t(linkedChild ? 1 : 0)}))
                    return kErrMemory;
                // A null parent clears the giver's note, so the link is recorded on one side only.
                static_cast<void>(from.SetHeldLink({from3d, nullptr, 0, 0}));
            } else if (const int32_t code = to3d->LinkTo(parent, {.keepKeys = true, .followPath = onPath});
                       code != 0) {
                return code;
            }
            // Set for both branches: handing over a note touches no flags, and LinkTo is not told
            // about the linked-child bit.
            to3d->SetFlags(C3dObject::kFollowPath, onPath);
            to3d->SetFlags2(C3dObject::kLinkedChild, linkedChild);
            if (onPath)
                if (const int32_t code = from3d->CopyTimelineRangeTo(
                        *to3d, C3dObject::kTrackPathParameter, C3dObject::kTrackPathParameter);
                    code != 0)
                    return code;
            if (!held)
                if (const int32_t code = from3d->LinkTo(nullptr, {.keepKeys = true}); code != 0)
                    return code;
            parent->Notify(C3dObject::kNoticeTracking);
        }
        // Covers a parent and child converted together, in either order. With the child first, its
        // replacement is linked to the old parent and passes to the new one here on the parent's
        // turn; with the parent first, the child already hangs from the new parent when its own
        // turn comes.
        if (from3d->ChildCount() > 0)
            if (const int32_t code = to3d->TakeChildren(*from3d); code != 0)
                return code;
        to3d->SetFlags(C3dObject::kWorldBoxStale, true);
        to3d->Deselect();
    }
    return 0;
}

int32_t CConvertAction::Undo()
{
    if (m_bUndone != 0 || m_bValid == 0)
        return 0;
    if (const int32_t code = m_pCreate->Undo(); code != 0)
        return code;
    if (const int32_t code = TransferLinks_(*m_pCreate, *m_pDelete); code != 0)
        return code;
    if (const int32_t code = m_pDelete->Undo(); code != 0)
        return code;
    m_bUndone = 1;
    return 0;
}

int32_t CConvertAction::Redo()
{
    if (m_bUndone == 0 || m_bValid == 0)
        return 0;
    if (const int32_t code = m_pDelete->Redo(); code != 0)
        return code;
    if (const int32_t code = TransferLinks_(*m_pDelete, *m_pCreate); code != 0)
        return code;
    if (const int32_t code = m_pCreate->Redo(); code != 0)
        return code;
    m_bUndone = 0;
    return 0;
}
