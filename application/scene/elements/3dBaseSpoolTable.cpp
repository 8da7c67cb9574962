/*
 * Searches, fills and measures spool tables whose entries are element pointers. The public methods
 * take a CTableHold before they touch Entries(), and its destructor releases the table on every
 * return path, passing on whether the content changed. AddHeld_ instead relies on the hold of
 * AddObject, so that its recursion runs under a single one. Nothing here deletes an element:
 * removing an entry only drops the pointer. Work that needs selection, placement or shape skips
 * entries that are not a C3dObject.
 */
#include "application/scene/elements/3dBaseSpoolTable.h"

#include "application/scene/geometry/3dBox.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/storage/SceneFactories.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/spool/SpoolSys.h"

#include <cstring>

namespace {

CSpoolSys* ApplicationSpool(CSpoolSys* system)
{
    // A system given by the caller wins over the application's. Without an application object the
    // answer is null.
    if (system != nullptr)
        return system;
    return CApplCore::appl_ != nullptr ? CApplCore::appl_->SpoolEnv() : nullptr;
}

// Holds a table for one scope.
class CTableHold {
public:
    // A failed hold is only recorded, so each user must ask IsHeld before reading entries.
    explicit CTableHold(C3dBaseSpoolTable& table)
        : m_table(table)
        , m_held(table.Hold())
    {
    }
    // A copy would release the table a second time for a single Hold.
    CTableHold(const CTableHold&) = delete;
    CTableHold& operator=(const CTableHold&) = delete;
    ~CTableHold()
    {
        if (m_held)
            m_table.Release(m_changed);
    }
    bool IsHeld() const { return m_held; }
    void MarkChanged() { m_changed = true; }

private:
    C3dBaseSpoolTable& m_table;
    bool m_held = false;
    bool m_changed = false;
};

} // namespace

CBaseSysCreation::CBaseSysCreation(CDynParms parms, CSpoolSys* system)
    : CSdtCreation<C3dBase*>(ApplicationSpool(system), parms)
{
}

CBaseSdtParms::CBaseSdtParms()
    : CSdtParms<C3dBase*>(false, CResRef(), CSmRef(), nullptr, CSpoolSys::SSCFProc, 0x3fffffff)
{
}

C3dBaseSpoolTable::C3dBaseSpoolTable()
    : CSpoolDynTable<C3dBase*>(CBaseSysCreation(), CBaseSdtParms())
{
}

C3dBaseSpoolTable::C3dBaseSpoolTable(const CSdtCreation<C3dBase*>& creation, const CSdtParms<C3dBase*>& parms)
    : CSpoolDynTable<C3dBase*>(creation, parms)
{
}

// The index is both start and resume point. With entries 1 and 4 selected, a start at 0 gives
// entry 1 and index 2, the next call entry 4 and index 5, and the third kErrNotFound with both
// arguments unchanged. Inserting or removing entries between calls shifts what the index points
// at.
int32_t C3dBaseSpoolTable::NextSelected(C3dBase*& element, uint32_t& index)
{
    if (Count() == 0)
        return kErrNotFound;
    CTableHold hold(*this);
    if (!hold.IsHeld())
        return kErrMemory;
    for (uint32_t i = index; i < Count(); ++i) {
        // The cast gives null for a null entry too, so empty entries are skipped along with other
        // element classes.
        auto* object = dynamic_cast<C3dObject*>(Entries()[i]);
        if (object != nullptr && object->IsSelected()) {
            element = object;
            index = i + 1;
            return 0;
        }
    }
    return kErrNotFound;
}

int32_t C3dBaseSpoolTable::AddObject(C3dBase* element, bool withMembers)
{
    CTableHold hold(*this);
    if (!hold.IsHeld())
        return kErrMemory;
    // Marked before the work, because a failure halfway through a group leaves the members already
    // appended in the table.
    hold.MarkChanged();
    return AddHeld_(element, withMembers);
}

// The caller must hold the table. Members go in before their group: a group G with children A and
// B is stored as A, B, G, and nested groups follow the same order. A linked child is left out
// together with everything below it.
int32_t C3dBaseSpoolTable::AddHeld_(C3dBase* element, bool withMembers)
{
    auto* object = dynamic_cast<C3dObject*>(element);
    if (withMembers && object != nullptr && object->IsGroup()) {
        for (uint32_t i = 0; i < object->ChildCount(); ++i) {
            C3dObject* member = object->ChildAt(i);
            if ((member->Flags2() & C3dObject::kLinkedChild) == 0)
                if (const int32_t code = AddHeld_(member, true); code != 0)
                    return code;
        }
    }
    // An element already present counts as success, so overlapping groups can be added one after
    // the other without doubles.
    for (uint32_t i = 0; i < Count(); ++i)
        if (Entries()[i] == element)
            return 0;
    return Append(&element) ? 0 : kErrMemory;
}

int32_t C3dBaseSpoolTable::UpdateInverseMatrices()
{
    CTableHold hold(*this);
    if (!hold.IsHeld())
        return kErrMemory;
    for (uint32_t i = 0; i < Count(); ++i) {
        auto* object = dynamic_cast<C3dObject*>(Entries()[i]);
        if (object == nullptr)
            continue;
        CTransformation& placement = object->Placement();
        // An inverse whose flag is set is taken as current and not computed again.
        if ((placement.CacheFlags() & CTransformation::kInverseWorldValid) == 0)
            placement.SetInverseWorldMatrix(placement.WorldMatrix().Inverse());
    }
    return 0;
}

int32_t C3dTreeDataTable::IndexOf(const C3dBase* data, int32_t& index)
{
    // The index is -1 for an absent element, an empty table and a failed hold alike; only the last
    // also gives an error code. Of equal entries the first is found.
    index = -1;
    if (Count() == 0)
        return 0;
    CTableHold hold(*this);
    if (!hold.IsHeld())
        return kErrMemory;
    for (uint32_t i = 0; i < Count(); ++i)
        if (Entries()[i] == data) {
            index = int32_t(i);
            break;
        }
    return 0;
}

int32_t C3dTreeDataTable::EntryAt(uint32_t index, C3dBase*& data)
{
    data = nullptr;
    // An index past the end is no error, so callers have to test data, which is also null for a
    // stored null.
    if (index >= Count())
        return 0;
    CTableHold hold(*this);
    if (!hold.IsHeld())
        return kErrMemory;
    data = Entries()[index];
    return 0;
}

int32_t C3dTreeDataTable::InsertData(uint32_t index, C3dBase* data)
{
    CTableHold hold(*this);
    if (!hold.IsHeld())
        return kErrMemory;
    hold.MarkChanged();
    // Unlike AddObject, this does not look for an equal entry, so the same pointer can be inserted
    // twice.
    return InsertAt(index, &data) ? 0 : kErrMemory;
}

int32_t C3dTreeDataTable::RemoveData(const C3dBase* data)
{
    if (Count() == 0)
        return 0;
    CTableHold hold(*this);
    if (!hold.IsHeld())
        return kErrMemory;
    for (uint32_t i = 0; i < Count(); ++i)
        if (Entries()[i] == data) {
            // The table is marked changed only when a match is found. The loop stops there, so a
            // second equal entry would stay.
            hold.MarkChanged();
            RemoveAt(i);
            break;
        }
    return 0;
}

int32_t C3dBaseSpoolTable::DrawingBounds(C3dBox& all, C3dBox& selection)
{
    // Emptied before any return, so an empty table or a failed hold leaves two empty boxes.
    all.SetEmpty();
    selection.SetEmpty();
    if (Count() == 0)
        return 0;
    CTableHold hold(*this);
    if (!hold.IsHeld())
        return kErrMemory;
    // The first box is copied and later ones extend it, so the result never depends on extending
    // an empty box.
    bool anyAll = false;
    bool anySelection = false;
    for (uint32_t i = 0; i < Count(); ++i) {
        auto* object = dynamic_cast<C3dObject*>(Entries()[i]);
        if (object == nullptr || object->ClassTag() == kClassSunLight)
            continue;
        C3dBox box;
        TransformBox(box, object->ShapeBox(), object->Placement().WorldMatrix());
        const bool visible = object->IsVisible();
        const uint32_t flags = object->Flags();
        const bool selected = object->IsSelected();
        // A motion path widens the box only while the object is visible, and then either always or
        // just while it is selected, depending on its flags.
        if (visible
            && ((flags & C3dObject::kShowPathAlways) != 0
                || ((flags & C3dObject::kShowPathSelected) != 0 && selected))) {
            const uint32_t keys = object->TrajectoryKeyCount();
            for (uint32_t k = 0; k < keys; ++k) {
                const C3dLocation* key = object->LocationKeyValue(k);
                if (key == nullptr)
                    break;
                C3dVector world;
                // Key positions are relative to the parent, so the object's own world matrix used
                // for the shape box would be wrong here.
                object->ParentToWorld(key->position, world);
                ExtendBoxToPoint(box, world);
            }
        }
        if (!anyAll)
            all = box;
        else
            ExtendBoxByBox(all, box);
        anyAll = true;
        // Hidden objects count in the box of all but not in the selection's. A member of a
        // selected group counts without being selected itself, and the path points added above are
        // included in both.
        if (visible && (selected || object->IsInSelectedGroup())) {
            if (!anySelection)
                selection = box;
            else
                ExtendBoxByBox(selection, box);
            anySelection = true;
        }
    }
    return 0;
}

int32_t C3dBaseSpoolTable::FirstSelected(C3dBase*& element)
{
    uint32_t index = 0;
    // The resume index is dropped, so every call searches from the first entry.
    return NextSelected(element, index);
}

C3dBase* C3dBaseSpoolTable::FindByName(const char* name)
{
    if (Count() == 0 || name == nullptr)
        return nullptr;
    CTableHold hold(*this);
    if (!hold.IsHeld())
        return nullptr;
    for (uint32_t i = 0; i < Count(); ++i) {
        C3dBase* element = Entries()[i];
        // The comparison is exact and case-sensitive, and the first match in table order wins. A
        // failed hold looks the same to the caller as a missing name.
        if (element != nullptr && std::strcmp(element->Name(), name) == 0)
            return element;
    }
    return nullptr;
}

int32_t C3dBaseSpoolTable::CountObjects(uint32_t& count)
{
    count = 0;
    if (Count() == 0)
        return 0;
    CTableHold hold(*this);
    if (!hold.IsHeld())
        return kErrMemory;
    for (uint32_t i = 0; i < Count(); ++i)
        count += Entries()[i] != nullptr ? 1 : 0;
    return 0;
}
