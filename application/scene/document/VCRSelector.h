// The step-through selector of the time palette's step buttons: it steps through twenty object
// categories, the 25 families of the family table and the visible objects of the current category
// (its category list, rebuilt from the object table on every category change), selecting as it goes
// through the selection it is embedded in. The object table is not owned and is held for every walk.
#pragma once

#include "framework/foundation/BaseObject.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>

class C3dBase;
class C3dBaseSpoolTable;
class C3dDocument;
class C3dObject;
class CSelection;

class CVCRSelector : public CBaseObject {
public:
    static constexpr int32_t kCategories = 20;
    // The category of every object outside the twenty.
    static constexpr int32_t kNoCategory = 21;
    static constexpr int32_t kFamilies = 25;
    static constexpr uint32_t kListGrowth = 32;

    // selection: the selection this selector drives (its owner).
    explicit CVCRSelector(CSelection* selection = nullptr);
    CVCRSelector(const CVCRSelector&) = delete;
    CVCRSelector& operator=(const CVCRSelector&) = delete;
    ~CVCRSelector() override;

    // Position 0; the category list is rebuilt at the next category change. 0.
    int32_t SetObjectTable(C3dBaseSpoolTable* table);
    // Position 0 and the category list rebuilt; 0 or 9.
    [[nodiscard]] int32_t Reset();
    // The object's family and category become current (an object of no category changes nothing
    // else); the position is its place in the rebuilt list (0 when absent). 0 or 9.
    [[nodiscard]] int32_t SetCurrent(C3dObject* object);

    // The next (previous) category with visible objects, each tried at most once; its first object
    // is selected alone unless selected already. 0 or 9.
    [[nodiscard]] int32_t NextCategory();
    [[nodiscard]] int32_t PreviousCategory();
    // The next (previous) family, wrapping after family 24 (before 0), with visible objects; they
    // become the selection. 0 or 9.
    [[nodiscard]] int32_t NextFamily();
    [[nodiscard]] int32_t PreviousFamily();
    // The next (previous) object of the category list, wrapping; it becomes the selection. 0 or the
    // selection's error.
    [[nodiscard]] int32_t NextObject();
    [[nodiscard]] int32_t PreviousObject();

    void SetDocument(C3dDocument* document) { m_document = document; }
    C3dDocument* Document() const { return m_document; }
    void SetSelection(CSelection* selection) { m_selection = selection; }

    int32_t Category() const { return m_category; }
    int32_t Position() const { return m_position; }
    int32_t Family() const { return m_family; }
    const CDynTable<C3dObject*>& CategoryList() const { return m_list; }

private:
    int32_t RebuildList_();
    [[nodiscard]] int32_t StepCategory_(int32_t step);
    [[nodiscard]] int32_t StepFamily_(int32_t step);
    int32_t StepObject_(int32_t step);
    // Makes the family's visible objects the selection; count receives how many there are.
    [[nodiscard]] int32_t SelectFamilyObjects_(int32_t family, uint32_t& count);

    C3dBaseSpoolTable* m_table = nullptr;
    CDynTable<C3dObject*> m_list;
    int32_t m_category = 0;
    int32_t m_position = 0;
    int32_t m_family = 0;
    C3dDocument* m_document = nullptr;
    CSelection* m_selection = nullptr;
};

// The object's category 0-19 from its family and kind codes, else CVCRSelector::kNoCategory; a
// triangle mesh counts only with its marked-mesh bit.
int32_t VCRCategory(const C3dBase* object);
