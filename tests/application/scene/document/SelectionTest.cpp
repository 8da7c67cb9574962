/*
 * Drives a selection through a table of boxes, groups and cameras and compares two records that
 * can drift apart: the ordered list read by Selected() and the flag each object carries itself.
 * Fill sets the table's order, and the bulk selections and the stepping report their results in
 * that order, so the expected lists depend on it. Methods that take a choice between replacing and
 * extending are tried in sequence, each starting from what the step before left selected. The
 * objects are locals, so every test clears the selection before they go out of scope.
 */
#include "application/scene/document/Selection.h"

#include "application/objects/camera/3dCamera.h"
#include "application/scene/objects/3dGroup.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/application/scene/document/SelectionFixtures.h"

#include <gtest/gtest.h>
#include <vector>

using Objects = std::vector<C3dObject*>;

namespace {

// An ASSERT in a helper returns from the helper alone. If AddChild fails, the linked flag is not
// set, the failure is recorded and the calling test runs on.
void Join(C3dObject& parent, C3dObject& child, bool linked = false)
{
    ASSERT_EQ(parent.AddChild(&child), 0);
    if (linked)
        child.SetFlags2(C3dObject::kLinkedChild, true);
}

} // namespace

TEST_F(SelectionTest, SelectAllTakesGroupsAndLinkedChildrenNotMembersOrCameras)
{
    C3dGroup group;
    TaggedBox a, b, linked, plain, hidden;
    C3dCamera camera;
    Join(group, a);
    Join(group, b);
    Join(group, linked, true);
    hidden.SetFlags(C3dObject::kHidden, true);
    // The table order differs from the declaration order on purpose to read: linked stands before
    // group here, and so it does in the expected list below.
    Fill({&a, &b, &linked, &group, &plain, &camera, &hidden});
    ASSERT_EQ(selection.SelectAll(), 0);
    // The members a and b are left to their group, while linked is a child too but counts as an
    // object of its own through kLinkedChild.
    EXPECT_EQ(Selected(), (Objects {&linked, &group, &plain}));
    EXPECT_FALSE(a.IsSelected());
    EXPECT_FALSE(camera.IsSelected());
    EXPECT_FALSE(hidden.IsSelected());

    // Invert: the visible selected ones go, the visible top-level others come.
    hidden.SetFlags(C3dObject::kHidden, false);
    ASSERT_EQ(selection.Invert(), 0);
    // All three selected objects are visible and go. Of the rest, a and b are still members and
    // the camera is still passed over, so the box just made visible is the one that comes in.
    EXPECT_EQ(Selected(), (Objects {&hidden}));
    EXPECT_FALSE(group.IsSelected());
    EXPECT_FALSE(a.IsSelected());
    EXPECT_FALSE(camera.IsSelected());
    // A selected object that is not visible leaves the list and keeps its flag.
    hidden.SetFlags(C3dObject::kHidden, true);
    ASSERT_EQ(selection.Invert(), 0);
    EXPECT_TRUE(hidden.IsSelected());
    EXPECT_EQ(Selected(), (Objects {&linked, &group, &plain}));
    selection.Clear();
    // Locals are destroyed in reverse order, so the boxes would go before the group that has them
    // as children. They are detached while both sides still exist.
    group.RemoveChild(&linked, false);
    group.RemoveChild(&b, false);
    group.RemoveChild(&a, false);
}

TEST_F(SelectionTest, AddRemoveAndToggleKeepListAndFlagsInStep)
{
    TaggedBox a, b, fixed;
    fixed.selectable = false;
    Fill({&a, &b, &fixed});
    // Refusing an object that cannot be selected is not an error: the result is 0 as for a
    // success, so a caller has to look at the count or the flag to tell.
    EXPECT_EQ(selection.Add(&fixed, true), 0);
    EXPECT_EQ(selection.Count(), 0u);
    EXPECT_FALSE(fixed.IsSelected());
    ASSERT_EQ(selection.Add(&a, false), 0);
    // Adding an object twice leaves one entry, not two.
    ASSERT_EQ(selection.Add(&a, false), 0);
    EXPECT_EQ(Selected(), (Objects {&a}));
    // Removing an object that is not in the list answers 1, apart from the 0 of a success, and
    // leaves a selected.
    EXPECT_EQ(selection.Remove(&b), 1);
    ASSERT_EQ(selection.Toggle(&b, false), 0);
    EXPECT_EQ(Selected(), (Objects {&a, &b}));
    // Toggle takes a out because it is selected already; b moves up to the first place.
    ASSERT_EQ(selection.Toggle(&a, false), 0);
    EXPECT_EQ(Selected(), (Objects {&b}));
    EXPECT_FALSE(a.IsSelected());
    // With true the new object replaces the list, and the object dropped from it must lose its
    // flag as well.
    ASSERT_EQ(selection.Add(&a, true), 0);
    EXPECT_EQ(Selected(), (Objects {&a}));
    EXPECT_FALSE(b.IsSelected());
    selection.Clear();
    EXPECT_EQ(selection.Count(), 0u);
    EXPECT_FALSE(a.IsSelected());
    // A flag without its entry in the list is an error Toggle reports, not a deselection it claims.
    b.Select();
    EXPECT_EQ(selection.Toggle(&b, false), kErrGeneric);
    EXPECT_EQ(selection.Count(), 0u);
    b.Deselect();
}

TEST_F(SelectionTest, SelectMarkedTakesAllMarksOrOneNumber)
{
    TaggedBox three, five, alsoThree, unmarked;
    C3dCamera camera;
    // Naming the pair type in the first element fixes the type of the list, so the others can be
    // plain braces. The camera gets mark 3 like two of the boxes, which shows that a matching mark
    // does not bring it in.
    for (auto [object, number] :
        {std::pair<C3dObject*, uint16_t> {&three, 3}, {&five, 5}, {&alsoThree, 3}, {&camera, 3}}) {
        object->SetFlags3(C3dObject::kDuplicateMark, true);
        object->SetMarkNumber(number);
    }
    Fill({&three, &five, &unmarked, &alsoThree, &camera});
    // The number -1 stands for every mark. The first argument makes each call replace what the
    // last one selected.
    ASSERT_EQ(selection.SelectMarked(true, -1), 0);
    EXPECT_EQ(Selected(), (Objects {&three, &five, &alsoThree}));
    ASSERT_EQ(selection.SelectMarked(true, 3), 0);
    EXPECT_EQ(Selected(), (Objects {&three, &alsoThree}));
    // Only the low 16 bits of the number count.
    ASSERT_EQ(selection.SelectMarked(true, 0x10005), 0);
    // 0x10005 cut to 16 bits is 5, so the box marked 5 matches.
    EXPECT_EQ(Selected(), (Objects {&five}));
    selection.Clear();
}

TEST_F(SelectionTest, SelectNextWrapsAndPassesOverWhatCannotBeSelected)
{
    TaggedBox a, b, c;
    TaggedBox fixed;
    fixed.selectable = false;
    Fill({&a, &fixed, &b, &c});
    // With nothing selected the step starts after the position, 0 at first.
    ASSERT_EQ(selection.SelectNext(true, false), 0);
    // Table positions are a 0, fixed 1, b 2, c 3. The step starts at 1, is refused there and goes
    // on to 2.
    EXPECT_EQ(Selected(), (Objects {&b}));
    ASSERT_EQ(selection.SelectNext(true, false), 0);
    EXPECT_EQ(Selected(), (Objects {&c}));
    ASSERT_EQ(selection.SelectNext(true, false), 0);
    // From c at position 3 the step runs off the end and starts again at 0.
    EXPECT_EQ(Selected(), (Objects {&a}));
    // Backwards from the first wraps to the last; without replace the selection grows.
    ASSERT_EQ(selection.SelectNext(false, true), 0);
    EXPECT_EQ(Selected(), (Objects {&a, &c}));
    selection.Clear();

    // Nothing selectable: nothing selected, result 0.
    for (TaggedBox* box : {&a, &b, &c})
        box->selectable = false;
    // The search has to give up after going round the table, or this call would not return.
    EXPECT_EQ(selection.SelectNext(true, false), 0);
    EXPECT_EQ(selection.Count(), 0u);
}

TEST_F(SelectionTest, SelectNextEntersOnlyOpenGroupsAndSurvivesAShorterTable)
{
    C3dGroup group;
    TaggedBox first, member, after;
    Join(group, member);
    Fill({&first, &group, &member, &after});
    ASSERT_EQ(selection.Add(&group, true), 0);
    ASSERT_EQ(selection.SelectNext(true, false), 0);
    // The table is first 0, group 1, member 2, after 3. The group is closed, so its member at 2 is
    // passed over.
    EXPECT_EQ(Selected(), (Objects {&after}));
    // An open group is no longer shown itself; its members are.
    group.SetFlags(C3dGroup::kOpenGroup, true);
    ASSERT_EQ(selection.SelectNext(true, false), 0);
    EXPECT_EQ(Selected(), (Objects {&first}));
    ASSERT_EQ(selection.SelectNext(true, false), 0);
    // From first at 0 the step passes the open group at 1 and takes the member at 2, the reverse
    // of the closed case above.
    EXPECT_EQ(Selected(), (Objects {&member}));
    ASSERT_EQ(selection.SelectNext(true, false), 0);
    EXPECT_EQ(Selected(), (Objects {&after}));

    // The position the last step left lies past a table rebuilt shorter.
    selection.Clear();
    // The table is changed between Hold and Release. Removing three entries from index 1 leaves
    // first alone, while the last step ended at position 3, so the next one must bring its start
    // back into range before it reads the table.
    ASSERT_TRUE(table->Hold());
    ASSERT_TRUE(table->RemoveAt(1, 3));
    table->Release(true);
    ASSERT_EQ(selection.SelectNext(true, false), 0);
    EXPECT_EQ(Selected(), (Objects {&first}));
    selection.Clear();
    group.RemoveChild(&member, false);
}

TEST_F(SelectionTest, RebuildFromFlagsKeepsTheFormerFirstObjectFirst)
{
    TaggedBox a, b, c, d;
    Fill({&a, &b, &c, &d});
    ASSERT_EQ(selection.Add(&c, true), 0);
    // The list is now c, a: the order of adding, not that of the table, where a comes first.
    ASSERT_EQ(selection.Add(&a, false), 0);
    // Flags set behind the selection's back, as a merge does.
    d.SetFlags(C3dObject::kSelected, true);
    a.SetFlags(C3dObject::kSelected, false);
    ASSERT_EQ(selection.RebuildFromFlags(), 0);
    // The list is made anew from the flags: a has lost its flag and drops out, d has gained one
    // and comes in, and c keeps the first place, which is where Position points.
    EXPECT_EQ(Selected(), (Objects {&c, &d}));
    EXPECT_EQ(selection.Position(), 0u);
    selection.Clear();
}

TEST_F(SelectionTest, SelectByKindFamilyMeshesAndText)
{
    const uint32_t mesh = FourCharCode("tmsh");
    C3dGroup group;
    TaggedBox plainMesh(mesh), markedMesh(mesh), sphere, member, texted;
    markedMesh.SetFlags2(C3dObject::kMarkedMesh, true);
    group.SetFamily(2);
    member.SetFamily(2);
    sphere.SetFamily(2);
    Join(group, member);
    texted.SetText(0, "note");
    Fill({&plainMesh, &markedMesh, &group, &member, &sphere, &texted});

    // Both meshes have the same family and kind, but the marked one is left out here and is
    // reached through SelectMeshesMarked instead.
    ASSERT_EQ(selection.SelectByKind(C3dBase::kFamObject, mesh, true), 0);
    EXPECT_EQ(Selected(), (Objects {&plainMesh}));
    ASSERT_EQ(selection.SelectMeshesMarked(true), 0);
    EXPECT_EQ(Selected(), (Objects {&markedMesh}));
    // The member goes with its group of the same family.
    ASSERT_EQ(selection.SelectFamily(2, true), 0);
    EXPECT_EQ(Selected(), (Objects {&group, &sphere}));
    // Toggling: the same family again deselects.
    ASSERT_EQ(selection.SelectFamily(2, false), 0);
    // Group and sphere were both selected by the call before, so the same family with false takes
    // them out again.
    EXPECT_EQ(selection.Count(), 0u);
    ASSERT_EQ(selection.SelectWithText(true), 0);
    EXPECT_EQ(Selected(), (Objects {&texted}));
    selection.Clear();
    group.RemoveChild(&member, false);
}
