/*
 * Keeps the list of selected scene objects in step with each object's own selected flag. Single
 * changes go through Add, Remove and Toggle; the bulk selections walk the visible objects and call
 * Add or Toggle for the ones that match. Add also passes the object to the selector as the current
 * one. SelectNext steps through the object table from m_position, which lasts between calls.
 * RebuildFromFlags works the other way round: it takes the flags as the truth and refills the list
 * from them.
 */
#include "application/scene/document/Selection.h"

#include "application/objects/camera/3dCamera.h"
#include "application/scene/document/3dDocument.h"
#include "application/scene/document/TableObjects.h"

#include "application/scene/elements/3dBaseSpoolTable.h"
#include "application/scene/elements/3dObjectTable.h"
#include "application/scene/objects/3dObject.h"
#include "framework/foundation/DynParms.h"
#include "framework/foundation/Progress.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Holder.h"

namespace {

constexpr uint32_t kTriMesh = FourCharCode("tmsh");

bool IsMarkedMesh(const C3dObject* object)
{
    return object->FamilyTag() == C3dBase::kFamObject && object->ClassTag() == kTriMesh
        && (object->Flags2() & C3dObject::kMarkedMesh) != 0;
}

// An object of the group-free kind select-all and invert take: no camera, no group member.
bool IsTopLevelCandidate(const C3dObject* object)
{
    return !object->IsCamera() && !CSelection::IsGroupMember(object);
}

} // namespace

CSelection::CSelection(C3dDocument* document)
    : m_selector(this)
    , m_document(document)
{
    m_selector.SetDocument(document);
}

void CSelection::SetDocument(C3dDocument* document)
{
    m_document = document;
    m_selector.SetDocument(document);
}

// A child flagged kLinkedChild hangs under a group without counting as its member.
bool CSelection::IsGroupMember(const C3dObject* object)
{
    const C3dObject* parent = object->Parent();
    return parent && parent->IsGroup() && (object->Flags2() & C3dObject::kLinkedChild) == 0;
}

uint32_t CSelection::Count() const
{
    return m_list ? m_list->Count() : 0;
}

// index is the caller's cursor: start at 0 and call until null. Removing an object already
// returned shifts the later ones down, and the walk then skips one.
C3dObject* CSelection::Next(uint32_t& index) const
{
    if (index >= Count())
        return nullptr;
    return (*m_list)[index++];
}

C3dObject* CSelection::First() const
{
    return Count() != 0 ? (*m_list)[0] : nullptr;
}

int32_t CSelection::Add(C3dObject* object, bool clearFirst)
{
    // Returns before clearing, so a null or unselectable object leaves the existing selection
    // alone even with clearFirst.
    if (!object || !object->IsSelectable())
        return kErrNone;
    if (clearFirst)
        Clear();
    if (m_list) {
        // The list is searched only for an object already flagged, by pointer identity (0 means a
        // match). A flagged object missing from the list is appended; one found there is not added
        // twice.
        uint32_t found = 0;
        const bool listed = object->IsSelected()
            && m_list->Find(object, found, [](C3dObject* a, C3dObject* b) { return a == b ? 0 : 1; });
        if (listed || m_list->Append(&object))
            object->Select();
    }
    return m_selector.SetCurrent(object);
}

int32_t CSelection::Remove(C3dObject* object)
{
    uint32_t index = 0;
    if (!m_list || !object
        || !m_list->Find(object, index, [](C3dObject* a, C3dObject* b) { return a == b ? 0 : 1; }))
        return kErrGeneric;
    object->Deselect();
    m_list->RemoveAt(index);
    return kErrNone;
}

// clearFirst counts only when the object gets added; an object already selected is just removed
// and the others stay.
int32_t CSelection::Toggle(C3dObject* object, bool clearFirst)
{
    if (!object)
        return kErrNone;
    if (object->IsSelected())
        return Remove(object);
    static_cast<void>(Add(object, clearFirst));
    return kErrNone;
}

int32_t CSelection::Clear()
{
    while (Count() != 0) {
        C3dObject* first = (*m_list)[0];
        first->Deselect();
        m_list->RemoveAt(0);
    }
    // Runs even when nothing was selected, so the perspective camera's display flag is switched
    // off on each call.
    if (C3dObject* camera = CurrentCamera_())
        camera->SetFlags3(kCameraDisplayFlag, false);
    return kErrNone;
}

int32_t CSelection::SelectAll()
{
    return ForEachVisibleObject(m_table, [this](C3dObject* object) {
        if (IsTopLevelCandidate(object) && !object->IsSelected())
            static_cast<void>(Add(object, false));
        return true;
    });
}

int32_t CSelection::Invert()
{
    if (!m_list)
        return kErrGeneric;
    // Only the list is emptied here; the walk below still needs the objects' flags to tell the two
    // sets apart, and additions wait until it is over. With A selected and B free, A ends
    // deselected and B listed.
    m_list->RemoveAll();
    C3dObjectTable unselected(CDynParms(0, C3dObjectTable::kGrowth));
    if (const int32_t code = ForEachVisibleObject(m_table,
            [&unselected](C3dObject* object) {
                if (!object->IsSelected())
                    return unselected.Append(&object);
                object->Deselect();
                return true;
            });
        code != kErrNone)
        return code;
    for (uint32_t i = 0; i < unselected.Count(); ++i) {
        if (!IsTopLevelCandidate(unselected[i]))
            continue;
        if (const int32_t code = Add(unselected[i], false); code != kErrNone)
            return code;
    }
    return kErrNone;
}

// Toggles the matches, so without clearFirst a matching object that was selected drops out.
int32_t CSelection::SelectByKind(uint32_t family, uint32_t kind, bool clearFirst)
{
    if (clearFirst)
        Clear();
    return ForEachVisibleObject(m_table, [&](C3dObject* object) {
        // Marked meshes are a kind of their own.
        if (object->FamilyTag() == family && object->ClassTag() == kind
            && !(kind == kTriMesh && IsMarkedMesh(object)))
            static_cast<void>(Toggle(object, false));
        return true;
    });
}

int32_t CSelection::SelectFamily(int32_t family, bool clearFirst)
{
    if (clearFirst)
        Clear();
    return ForEachVisibleObject(m_table, [&](C3dObject* object) {
        if (object->Family() != family)
            return true;
        // A member of a group of the same family goes with its group.
        bool byGroup = false;
        // Climbs through nested groups until one has the family or the parent is no group. For a
        // member of family 3 in a group of 5 inside a group of 3, the outer group matches and the
        // member is left out.
        if (IsGroupMember(object))
            for (const C3dObject* group = object->Parent(); group && group->IsGroup() && !byGroup;
                 group = group->Parent())
                byGroup = group->Family() == family;
        if (!byGroup)
            static_cast<void>(Toggle(object, false));
        return true;
    });
}

int32_t CSelection::SelectMeshesMarked(bool clearFirst)
{
    if (clearFirst)
        Clear();
    return ForEachVisibleObject(m_table, [this](C3dObject* object) {
        if (IsMarkedMesh(object))
            static_cast<void>(Toggle(object, false));
        return true;
    });
}

int32_t CSelection::SelectWithText(bool clearFirst)
{
    if (clearFirst)
        Clear();
    return ForEachVisibleObject(m_table, [this](C3dObject* object) {
        if (!object->IsSelected() && object->FamilyTag() == C3dBase::kFamObject && object->Text(0)[0] != 0)
            static_cast<void>(Add(object, false));
        return true;
    });
}

int32_t CSelection::SelectMarked(bool clearFirst, int32_t mark)
{
    if (clearFirst)
        Clear();
    return ForEachVisibleObject(m_table, [&](C3dObject* object) {
        // A mark of -1 takes any number; it is tested apart because the 16-bit cast would turn it
        // into 65535.
        if (!object->IsSelected() && !object->IsCamera()
            && (object->Flags3() & C3dObject::kDuplicateMark) != 0
            && (mark == -1 || object->MarkNumber() == uint16_t(mark)))
            static_cast<void>(Add(object, false));
        return true;
    });
}

int32_t CSelection::SelectNext(bool replace, bool backwards)
{
    if (!m_table)
        return kErrMemory;
    CHolder hold(m_table);
    if (!hold.IsHeld())
        return kErrMemory;
    const uint32_t count = m_table->Count();
    if (count == 0)
        return kErrNone;
    // Start after the last selected object (before the first, going back).
    bool found = false;
    // Has to come before Clear, which drops the flags read here. With entries 1 and 3 of 5
    // selected, going forward tries 4 first, going back tries 0.
    for (uint32_t i = 0; i < count; ++i) {
        const C3dObject* object = TableObjectAt(*m_table, i);
        if (object && object->IsSelected()) {
            m_position = i;
            found = true;
            if (backwards)
                break;
        }
    }
    // A position left from a longer table wraps like the last entry.
    if (!found && m_position >= count)
        m_position = count - 1;
    if (replace)
        Clear();
    const bool intoClosedGroups = m_document && m_document->StepsIntoClosedGroups();
    // Comes round to the starting entry as well, so with replace a lone candidate, deselected by
    // Clear, is selected again. If nothing qualifies, the result is kErrNone and a cleared
    // selection stays empty.
    for (uint32_t step = 0; step <= count; ++step) {
        if (backwards)
            m_position = m_position == 0 ? count - 1 : m_position - 1;
        else
            m_position = m_position + 1 == count ? 0 : m_position + 1;
        C3dObject* object = TableObjectAt(*m_table, m_position);
        if (!object || object->IsSelected() || !object->IsSelectable() || !object->IsVisible())
            continue;
        if (IsGroupMember(object) && (object->Parent()->Flags() & kOpenGroup) == 0 && !intoClosedGroups)
            continue;
        return Add(object, replace);
    }
    return kErrNone;
}

int32_t CSelection::RebuildFromFlags()
{
    if (!m_table || !m_list)
        return kErrMemory;
    CHolder hold(m_table);
    if (!hold.IsHeld())
        return kErrMemory;
    // Has to be read before the list is emptied; it is only compared below, never dereferenced.
    C3dObject* former = First();
    m_list->RemoveAll();
    const uint32_t count = m_table->Count();
    CProgress progress(count);
    int32_t result = kErrNone;
    for (uint32_t i = 0; i < count && result == kErrNone; ++i) {
        C3dObject* object = TableObjectAt(*m_table, i);
        static_cast<void>(progress.Advance(nullptr, 1));
        if (!object || !object->IsSelectable() || !object->IsVisible())
            continue;
        if (!object->IsSelected()) {
            object->UnregisterHandles();
            continue;
        }
        // Follows table order, except that the former first object returns to the front: flags on
        // entries 2, 5 and 7, with 5 first before, give 5, 2, 7.
        const bool placed = object == former ? m_list->InsertAt(0, &object) : m_list->Append(&object);
        if (!placed)
            result = kErrMemory;
        else
            object->RegisterHandles();
    }
    m_position = 0;
    return result;
}

C3dObject* CSelection::CurrentCamera_() const
{
    return m_document ? m_document->StandardCamera(C3dDocument::kPerspective) : nullptr;
}
