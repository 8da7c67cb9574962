/*
 * Steps a document's selection through the object table by category, by family, or by object
 * within the current category. Each step starts from the remembered m_category, m_family or
 * m_position, finds its target with wrapping, and selects it through CSelection::Add, after which
 * the selector follows the added object. So an Add made here can come back and change the current
 * category, list and position. Stepping by object works on m_list as it stands, so a category
 * step, SetCurrent or Reset has to fill it beforehand.
 */
#include "application/scene/document/VCRSelector.h"

#include "application/scene/document/Selection.h"
#include "application/scene/document/TableObjects.h"
#include "application/scene/elements/3dBaseSpoolTable.h"
#include "application/scene/objects/3dObject.h"
#include "framework/foundation/DynParms.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Holder.h"

#include <iterator>

namespace {

struct SCategory {
    uint32_t family;
    uint32_t kind;
};

// The index is the category number and also the stepping order. Family and kind are matched
// together because some kinds occur in both families: "sphr" is 7 as an object and 15 as a light.
constexpr SCategory kCategoryTable[CVCRSelector::kCategories] = {
    {C3dBase::kFamObject, FourCharCode("slab")},
    {C3dBase::kFamObject, FourCharCode("plne")},
    {C3dBase::kFamObject, FourCharCode("hfld")},
    {C3dBase::kFamObject, FourCharCode("tree")},
    {C3dBase::kFamObject, FourCharCode("tmsh")},
    {C3dBase::kFamObject, FourCharCode("symh")},
    {C3dBase::kFamObject, FourCharCode("blob")},
    {C3dBase::kFamObject, FourCharCode("sphr")},
    {C3dBase::kFamObject, FourCharCode("toru")},
    {C3dBase::kFamObject, FourCharCode("cylr")},
    {C3dBase::kFamObject, FourCharCode("cube")},
    {C3dBase::kFamObject, FourCharCode("pyra")},
    {C3dBase::kFamObject, FourCharCode("cone")},
    {C3dBase::kFamObject, FourCharCode("circ")},
    {C3dBase::kFamObject, FourCharCode("sqre")},
    {C3dBase::kFamLight, FourCharCode("sphr")},
    {C3dBase::kFamLight, FourCharCode("cone")},
    {C3dBase::kFamLight, FourCharCode("cyln")},
    {C3dBase::kFamLight, FourCharCode("pyrm")},
    {C3dBase::kFamLight, FourCharCode("cube")},
};
static_assert(std::size(kCategoryTable) == CVCRSelector::kCategories);

// Index of the "tmsh" row; it must move along when rows are inserted above that one.
constexpr int32_t kMarkedMeshCategory = 4;

// n + step in 0 .. count - 1, wrapping.
int32_t Wrap(int32_t n, int32_t step, int32_t count)
{
    // The second % lifts a negative remainder into range: n 0, step -1, count 20 gives (-1 + 20) %
    // 20 = 19. count must not be 0.
    return ((n + step) % count + count) % count;
}

} // namespace

int32_t VCRCategory(const C3dBase* object)
{
    if (!object)
        return CVCRSelector::kNoCategory;
    const uint32_t family = object->FamilyTag();
    const uint32_t kind = object->ClassTag();
    for (int32_t i = 0; i < CVCRSelector::kCategories; ++i) {
        if (kCategoryTable[i].family != family || kCategoryTable[i].kind != kind)
            continue;
        if (i == kMarkedMeshCategory) {
            const auto* mesh = dynamic_cast<const C3dObject*>(object);
            if (!mesh || (mesh->Flags2() & C3dObject::kMarkedMesh) == 0)
                return CVCRSelector::kNoCategory;
        }
        return i;
    }
    return CVCRSelector::kNoCategory;
}

CVCRSelector::CVCRSelector(CSelection* selection)
    : m_list(CDynParms(0, kListGrowth))
    , m_selection(selection)
{
}

CVCRSelector::~CVCRSelector() = default;

int32_t CVCRSelector::SetObjectTable(C3dBaseSpoolTable* table)
{
    // m_list still holds the former table's objects after this; Reset, SetCurrent or a category
    // step refills it.
    m_table = table;
    m_position = 0;
    return kErrNone;
}

int32_t CVCRSelector::Reset()
{
    m_position = 0;
    return RebuildList_();
}

int32_t CVCRSelector::RebuildList_()
{
    m_list.RemoveAll();
    if (m_category < 0 || m_category >= kCategories)
        return kErrNone;
    // The visitor answers true for objects of other categories too, since false stands for a
    // failed Append and would end the walk.
    return ForEachVisibleObject(m_table,
        [this](C3dObject* object) { return VCRCategory(object) != m_category || m_list.Append(&object); });
}

int32_t CVCRSelector::SetCurrent(C3dObject* object)
{
    if (!object)
        return kErrNone;
    m_family = object->Family();
    const int32_t category = VCRCategory(object);
    if (category == kNoCategory)
        return kErrNone;
    m_category = category;
    m_position = 0;
    if (const int32_t code = RebuildList_(); code != kErrNone)
        return code;
    // The list holds visible objects only, so an invisible object is not found and the position
    // stays 0.
    for (uint32_t i = 0; i < m_list.Count(); ++i)
        if (m_list[i] == object) {
            m_position = int32_t(i);
            break;
        }
    return kErrNone;
}

int32_t CVCRSelector::StepCategory_(int32_t step)
{
    m_position = 0;
    // A current category outside the twenty starts the walk from the first.
    int32_t category
        = m_category >= 0 && m_category < kCategories ? m_category : (step > 0 ? kCategories - 1 : 0);
    bool found = false;
    // RebuildList_ reads m_category, so it is set before each rebuild. From category 18 with
    // visible objects only in 2, the walk tries 19, 0, 1 and 2. The twentieth try is the starting
    // category itself, which is found again when no other has objects.
    for (int32_t tries = 0; tries < kCategories && !found; ++tries) {
        category = Wrap(category, step, kCategories);
        m_category = category;
        if (const int32_t code = RebuildList_(); code != kErrNone)
            return code;
        found = m_list.Count() != 0;
    }
    if (!found || !m_selection)
        return kErrNone;
    C3dObject* first = m_list[0];
    // A first object that is selected already leaves the selection as it is, other selected
    // objects included.
    if (first->IsSelected())
        return kErrNone;
    return m_selection->Add(first, true);
}

int32_t CVCRSelector::NextCategory()
{
    return StepCategory_(1);
}

int32_t CVCRSelector::PreviousCategory()
{
    return StepCategory_(-1);
}

int32_t CVCRSelector::SelectFamilyObjects_(int32_t family, uint32_t& count)
{
    count = 0;
    if (!m_table)
        return kErrMemory;
    CHolder hold(m_table);
    if (!hold.IsHeld())
        return kErrMemory;
    C3dObject* last = nullptr;
    for (uint32_t i = 0; i < m_table->Count(); ++i) {
        C3dBase* entry = m_table->Entries()[i];
        // A null or invalid entry ends the walk with an error, while a valid entry that is no
        // object is passed over below.
        if (!entry || !entry->IsValid())
            return kErrMemory;
        auto* object = dynamic_cast<C3dObject*>(entry);
        if (!object || !object->IsVisible() || object->Family() != family)
            continue;
        // The members not selected yet join the selection; the first one replaces it unless a
        // member was counted before it (a family whose first member is selected adds to it).
        if (m_selection && !object->IsSelected())
            static_cast<void>(m_selection->Add(object, count == 0));
        // Members selected beforehand count too, so a family that needs no Add still ends the
        // search in StepFamily_.
        ++count;
        last = object;
    }
    // Runs even when nothing had to be added, so that category, list and position follow the
    // family's last visible member.
    return last ? SetCurrent(last) : kErrNone;
}

int32_t CVCRSelector::StepFamily_(int32_t step)
{
    // A current family outside the table starts the walk from its end.
    const int32_t start = m_family >= 0 && m_family < kFamilies ? m_family : (step > 0 ? kFamilies - 1 : 0);
    int32_t family = start;
    // From family 3 a forward step tries 4 to 24, then 0 to 3, so the current family comes last.
    // When none has visible objects, m_family keeps its value and the result is still kErrNone.
    for (int32_t tries = 0; tries < kFamilies; ++tries) {
        family = Wrap(family, step, kFamilies);
        uint32_t count = 0;
        if (const int32_t code = SelectFamilyObjects_(family, count); code != kErrNone)
            return code;
        if (count != 0) {
            m_family = family;
            return kErrNone;
        }
    }
    return kErrNone;
}

int32_t CVCRSelector::NextFamily()
{
    return StepFamily_(1);
}

int32_t CVCRSelector::PreviousFamily()
{
    return StepFamily_(-1);
}

int32_t CVCRSelector::StepObject_(int32_t step)
{
    const uint32_t count = m_list.Count();
    // Tested before Clear, so a step with nothing to go to keeps the present selection.
    if (count == 0 || !m_selection)
        return kErrNone;
    m_selection->Clear();
    // A position outside the list counts as 0 before the step: with 3 objects, position 7 and step
    // 1 reach 1, while position 2 wraps to 0.
    const int32_t position = m_position >= 0 && uint32_t(m_position) < count ? m_position : 0;
    m_position = Wrap(position, step, int32_t(count));
    // Fetched before Add, because the selector following the added object may rebuild m_list.
    C3dObject* object = m_list[uint32_t(m_position)];
    if (object->IsSelected())
        return kErrNone;
    return m_selection->Add(object, true);
}

int32_t CVCRSelector::NextObject()
{
    return StepObject_(1);
}

int32_t CVCRSelector::PreviousObject()
{
    return StepObject_(-1);
}
