// The selection tests' scene: boxes with settable family and kind codes, a spooled object table
// filled in a given order, and a selection over it with its selected list.
#pragma once

#include "application/scene/document/Selection.h"
#include "application/scene/elements/3dBaseSpoolTable.h"
#include "application/scene/elements/3dObjectTable.h"
#include "application/scene/objects/3dObject.h"
#include "framework/foundation/FourCharCode.h"
#include "tests/application/animation/SpoolFixture.h"
#include "tests/application/scene/ObjectFixtures.h"
#include "tests/support/PoolFailures.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>

class TaggedBox : public TestBox {
public:
    // The defaults make an ordinary object of kind "sphr", so a test names just the codes it cares
    // about.
    explicit TaggedBox(uint32_t kind = FourCharCode("sphr"), uint32_t family = C3dBase::kFamObject)
        : m_family(family)
        , m_kind(kind)
    {
    }
    uint32_t FamilyTag() const override { return m_family; }
    uint32_t ClassTag() const override { return m_kind; }
    // Matches the box's single family code and nothing else, without asking the base class.
    bool IsOfFamily(uint32_t family) const override { return family == m_family; }
    // False always wins; true leaves the decision to TestBox.
    bool IsSelectable() override { return selectable && TestBox::IsSelectable(); }

    bool selectable = true;

private:
    uint32_t m_family;
    uint32_t m_kind;
};

class SelectionTest : public AppSpoolFixture {
protected:
    void SetUp() override
    {
        const pool_failures::CSetUpScope setUp;
        AppSpoolFixture::SetUp();
        table = std::make_unique<C3dObjectSpoolTable>();
        // The selection and its selector each take the table separately and must be given the same
        // one.
        selection.SetObjectTable(table.get());
        selection.SetSelectedList(&list);
        ASSERT_EQ(selection.Selector().SetObjectTable(table.get()), 0);
    }
    void TearDown() override
    {
        // The list lets go of its objects before the table is destroyed, and the table goes before
        // the spool environment is taken down.
        list.RemoveAll();
        table.reset();
        AppSpoolFixture::TearDown();
    }

    // The order of the arguments is the order in the table.
    void Fill(std::initializer_list<C3dObject*> objects)
    {
        const pool_failures::CSetUpScope setUp;
        FillTable(*table, objects);
    }

    std::vector<C3dObject*> Selected() const
    {
        std::vector<C3dObject*> out;
        // Next has to advance the index itself; the loop ends at its first null.
        uint32_t i = 0;
        while (C3dObject* object = selection.Next(i))
            out.push_back(object);
        return out;
    }

    std::unique_ptr<C3dObjectSpoolTable> table;
    C3dObjectTable list;
    // Declared last and so destroyed first, while the list it points to still exists.
    CSelection selection;
};
