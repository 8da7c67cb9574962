/*
 * Checks the selector that steps through a selection by family, by category and by object within a
 * category. A table of cases first fixes which category number an object's family, kind and flags
 * give. The other tests reuse the selection fixture: adding an object to the selection moves the
 * selector to its family and category, and each step of the selector in turn changes what is
 * selected, so both sides are checked after a step.
 */
#include "application/scene/document/VCRSelector.h"

#include "application/objects/camera/3dCamera.h"
#include "tests/application/scene/document/SelectionFixtures.h"

#include <gtest/gtest.h>
#include <vector>

using Objects = std::vector<C3dObject*>;

namespace {

// Packs four characters into a number, the first in the highest byte. The text must have at least
// four. The cast to uint8_t comes before the widening, so a character with its top bit set cannot
// spread ones over the other bytes.
uint32_t Code(const char* text)
{
    return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16
        | uint32_t(uint8_t(text[2])) << 8 | uint32_t(uint8_t(text[3]));
}

struct SCategoryCase {
    const char* family;
    const char* kind;
    uint32_t flags2;
    int32_t category;
};

// The test library finds this through the type's namespace, so it has to stay in the same one.
// Without it a failing case would be shown as raw bytes.
void PrintTo(const SCategoryCase& c, std::ostream* os)
{
    *os << c.family << "/" << c.kind << " flags2 " << c.flags2;
}

// The fixture brings the test base class already, so the parameter comes in through the interface
// alone.
class VCRCategoryTest : public AppSpoolFixture, public testing::WithParamInterface<SCategoryCase> { };

} // namespace

TEST_P(VCRCategoryTest, FamilyAndKindGiveTheCategory)
{
    const SCategoryCase& c = GetParam();
    TaggedBox object(Code(c.kind), Code(c.family));
    object.SetFlags2(c.flags2, true);
    EXPECT_EQ(VCRCategory(&object), c.category);
}

// The family matters as much as the kind: sphr gives 7 as an object and 15 as a light. The flag
// 0x40000 moves a tmsh from 21 to 4. Kinds as different as a group, a path and a camera share 21.
INSTANTIATE_TEST_SUITE_P(Categories, VCRCategoryTest,
    testing::Values(SCategoryCase {"3dob", "tmsh", 0, 21}, SCategoryCase {"3dob", "tmsh", 0x40000, 4},
        SCategoryCase {"3dob", "slab", 0, 0}, SCategoryCase {"3dob", "sphr", 0, 7},
        SCategoryCase {"3dob", "sqre", 0, 14}, SCategoryCase {"lght", "sphr", 0, 15},
        SCategoryCase {"lght", "cube", 0, 19}, SCategoryCase {"lght", "sunl", 0, 21},
        SCategoryCase {"3dob", "grou", 0, 21}, SCategoryCase {"3dob", "path", 0, 21},
        SCategoryCase {"camr", "base", 0, 21}));

TEST_F(SelectionTest, NextFamilyWrapsAtTheEndOfTheFamilyTable)
{
    CVCRSelector& selector = selection.Selector();
    TaggedBox first, second, last, outside;
    second.SetFamily(0);
    last.SetFamily(24);
    outside.SetFamily(40);
    outside.SetFlags(C3dObject::kHidden, true);
    Fill({&first, &last, &second, &outside});
    ASSERT_EQ(selection.Add(&last, true), 0);
    EXPECT_EQ(selector.Family(), 24);
    // The table's families run from 0 to 24, so the step after 24 is 0; the step back below goes
    // from 0 to 24.
    ASSERT_EQ(selector.NextFamily(), 0);
    EXPECT_EQ(selector.Family(), 0);
    EXPECT_EQ(Selected(), (Objects {&first, &second}));
    ASSERT_EQ(selector.PreviousFamily(), 0);
    EXPECT_EQ(selector.Family(), 24);
    EXPECT_EQ(Selected(), (Objects {&last}));

    // A family number outside the table starts the walk at family 0.
    ASSERT_EQ(selector.SetCurrent(&outside), 0);
    // The number is taken as it is, beyond the table and from a hidden object; it is the next step
    // that has to bring it into range.
    EXPECT_EQ(selector.Family(), 40);
    ASSERT_EQ(selector.NextFamily(), 0);
    EXPECT_EQ(selector.Family(), 0);
    selection.Clear();
}

TEST_F(SelectionTest, AFamilyWhoseFirstMemberIsSelectedJoinsTheSelection)
{
    CVCRSelector& selector = selection.Selector();
    TaggedBox other, first, second;
    other.SetFamily(1);
    first.SetFamily(2);
    second.SetFamily(2);
    Fill({&other, &first, &second});
    // First member selected: it is counted and the rest added to what is selected.
    ASSERT_EQ(selection.Add(&first, true), 0);
    // Added last, so its family 1 becomes the current one and the next step leads to family 2.
    ASSERT_EQ(selection.Add(&other, false), 0);
    ASSERT_EQ(selector.NextFamily(), 0);
    // The first member keeps its single entry and its place, and the second is appended behind the
    // box of family 1.
    EXPECT_EQ(Selected(), (Objects {&first, &other, &second}));
    // Otherwise the family replaces the selection.
    ASSERT_EQ(selection.Add(&other, true), 0);
    ASSERT_EQ(selector.NextFamily(), 0);
    EXPECT_EQ(Selected(), (Objects {&first, &second}));
    selection.Clear();
}

TEST_F(SelectionTest, NextCategoryWrapsAndNextObjectWalksTheCategory)
{
    CVCRSelector& selector = selection.Selector();
    // Nothing has been put in the table yet: the step finds no category and must still return 0.
    EXPECT_EQ(selector.NextCategory(), 0);
    EXPECT_EQ(selection.Count(), 0u);

    TaggedBox slab(FourCharCode("slab")), lightCube(FourCharCode("cube"), C3dBase::kFamLight);
    TaggedBox s1, s2, s3, hidden;
    hidden.SetFlags(C3dObject::kHidden, true);
    Fill({&s1, &slab, &s2, &hidden, &lightCube, &s3});
    ASSERT_EQ(selection.Add(&lightCube, true), 0);
    EXPECT_EQ(selector.Category(), 19);
    // No object has a category above 19, so the walk wraps and takes the first one in use, 0.
    ASSERT_EQ(selector.NextCategory(), 0);
    EXPECT_EQ(selector.Category(), 0);
    EXPECT_EQ(Selected(), (Objects {&slab}));
    ASSERT_EQ(selector.NextCategory(), 0);
    EXPECT_EQ(selector.Category(), 7);
    // Three and not four, because the hidden box is left out of the category's list.
    EXPECT_EQ(selector.CategoryList().Count(), 3u);
    EXPECT_EQ(Selected(), (Objects {&s1}));
    // Two steps lead from s1 over s2 to s3. The next one wraps to s1, and a step back from there
    // returns to s3.
    ASSERT_EQ(selector.NextObject(), 0);
    ASSERT_EQ(selector.NextObject(), 0);
    EXPECT_EQ(Selected(), (Objects {&s3}));
    ASSERT_EQ(selector.NextObject(), 0);
    EXPECT_EQ(Selected(), (Objects {&s1}));
    ASSERT_EQ(selector.PreviousObject(), 0);
    EXPECT_EQ(Selected(), (Objects {&s3}));
    ASSERT_EQ(selector.PreviousCategory(), 0);
    EXPECT_EQ(selector.Category(), 0);
    // Backwards from 0 the walk wraps to 19, the highest category in use.
    ASSERT_EQ(selector.PreviousCategory(), 0);
    EXPECT_EQ(selector.Category(), 19);
    selection.Clear();
}
