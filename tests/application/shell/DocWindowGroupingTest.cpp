/*
 * Drives the document window's grouping, ungrouping and object naming on spheres placed in a fresh
 * document. Most tests select objects, call the window, then check the scene, the parents, the
 * selection and the top of the undo ring. `heard` gathers the messages sent, so it is cleared just
 * before a call whose messages matter. Grouping and ungrouping work on the current selection, so
 * the Select call, or the selection an earlier step left, decides what they act on. The naming
 * tests follow the window's per-kind counters, which number the names.
 */
#include "application/editing/GroupAction.h"
#include "application/editing/UngroupAction.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/primitives/3dSphere.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/objects/3dGroup.h"
#include "application/scene/objects/3dObject.h"
#include "application/shell/DocWindow.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResourceEnv.h"
#include "tests/application/shell/NewDocumentFixture.h"
#include "tests/framework/spool/ResListSupport.h"
#include "tests/framework/spool/ResourceTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

class DocWindowGrouping : public NewDocumentTest { };

TEST_F(DocWindowGrouping, FewerThanTwoObjectsAreNotGroupedAndNothingIsSent)
{
    C3dObject* ball = AddSphere(C3dVector(1, 2, 3), 2);
    const uint32_t count = Doc().ObjectSystem()->Count();
    // Both sizes below two are tried: an empty selection and a single sphere.
    for (const std::vector<C3dObject*>& selection :
        {std::vector<C3dObject*> {}, std::vector<C3dObject*> {ball}}) {
        Select(selection);
        heard.clear();
        C3dObject* group = nullptr;
        // Too small a selection still returns 0, so a caller learns that no group was made from
        // `outGroup`, not from the result.
        EXPECT_EQ(window->GroupSelection({.outGroup = &group, .centre = true, .recordUndo = true}), 0);
        EXPECT_EQ(group, nullptr);
        EXPECT_TRUE(heard.empty());
        EXPECT_EQ(Doc().ObjectSystem()->Count(), count);
        EXPECT_EQ(Doc().UndoRing().TopAction(), nullptr);
        EXPECT_EQ(ball->Parent(), nullptr);
    }
}

TEST_F(DocWindowGrouping, ACentredGroupSitsInTheMiddleOfItsMembersAndIsSelectedAlone)
{
    // Far apart: the boxes run from (-101, -1, -1) to (51, 11, 7).
    C3dObject* a = AddSphere(C3dVector(-100, 0, 0), 2);
    C3dObject* b = AddSphere(C3dVector(50, 10, 6), 2);
    Select({a, b});
    heard.clear();
    C3dObject* group = nullptr;
    ASSERT_EQ(window->GroupSelection({.outGroup = &group, .centre = true, .recordUndo = true}), 0);
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->IsGroup());
    EXPECT_TRUE(InScene(group));
    // The middle of the joint box: x (-101 + 51) / 2 = -25, y (-1 + 11) / 2 = 5, z (-1 + 7) / 2 =
    // 3.
    ExpectNear(group->Placement().OffsetTranslation(), C3dVector(-25, 5, 3));
    ExpectNear(World(group), C3dVector(-25, 5, 3));
    // The members keep their place in the world, as members rather than linked children.
    for (C3dObject* member : {a, b}) {
        EXPECT_EQ(member->Parent(), group);
        // The parent pointer alone does not tell a group member from a linked child; this flag
        // does, and it has to be clear.
        EXPECT_EQ(member->Flags2() & C3dObject::kLinkedChild, 0u);
    }
    // With the group at (-25, 5, 3), this member has to sit at (-75, -5, -3) relative to it to
    // stay where it was.
    ExpectNear(World(a), C3dVector(-100, 0, 0));
    ExpectNear(World(b), C3dVector(50, 10, 6));
    EXPECT_TRUE(static_cast<C3dGroup*>(group)->IsComplete());
    EXPECT_EQ(Selected(), std::vector<C3dObject*> {group});
    // "Group 0" from the format, made unique.
    EXPECT_STREQ(group->Name(), "Group 1");
    EXPECT_NE(std::find(heard.begin(), heard.end(), "objinfochanged"), heard.end());
    // dynamic_cast gives null for a null pointer too, so this fails both when nothing was recorded
    // and when another kind of action is on top.
    EXPECT_NE(dynamic_cast<CGroupAction*>(Doc().UndoRing().TopAction()), nullptr);

    // Ungrouping selects the former members and takes the group out of the scene.
    heard.clear();
    // Needs no new Select: grouping left the group as the whole selection.
    ASSERT_EQ(window->UngroupSelection(true), 0);
    // Compared as sets, since the order in which the members are selected again does not matter.
    EXPECT_EQ(AsSet(Selected()), AsSet({a, b}));
    EXPECT_FALSE(InScene(group));
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_EQ(b->Parent(), nullptr);
    ExpectNear(World(a), C3dVector(-100, 0, 0));
    ExpectNear(World(b), C3dVector(50, 10, 6));
    EXPECT_FALSE(heard.empty());
    EXPECT_NE(dynamic_cast<CUngroupAction*>(Doc().UndoRing().TopAction()), nullptr);
}

TEST_F(DocWindowGrouping, WithoutCentringTheOriginStaysAndANameStemIsMadeUnique)
{
    C3dObject* a = AddSphere(C3dVector(8, 0, 0), 2);
    C3dObject* b = AddSphere(C3dVector(12, 0, 0), 2);
    // Takes the stem, so the group cannot have the plain name and must get a longer one.
    a->SetName("Rocks");
    Select({a, b});
    C3dObject* group = nullptr;
    ASSERT_EQ(window->GroupSelection({.outGroup = &group, .name = "Rocks"}), 0);
    ASSERT_NE(group, nullptr);
    // Centring would have put the group at (10, 0, 0), halfway between the spheres at 8 and 12.
    ExpectNear(World(group), C3dVector(0, 0, 0));
    EXPECT_STRNE(group->Name(), "Rocks");
    // rfind from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(std::string(group->Name()).rfind("Rocks", 0), 0u);
    EXPECT_EQ(Doc().UndoRing().TopAction(), nullptr);
}

TEST_F(DocWindowGrouping, UndoDissolvesTheGroupAndRedoBringsItBackSelectedAlone)
{
    C3dObject* a = AddSphere(C3dVector(-3, 1, 0), 2);
    C3dObject* b = AddSphere(C3dVector(3, 1, 0), 2);
    Select({a, b});
    C3dObject* group = nullptr;
    ASSERT_EQ(window->GroupSelection({.outGroup = &group, .centre = true, .recordUndo = true}), 0);
    ASSERT_NE(group, nullptr);

    ASSERT_EQ(Doc().UndoRing().Undo(), 0);
    EXPECT_FALSE(InScene(group));
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_EQ(b->Parent(), nullptr);
    EXPECT_EQ(AsSet(Selected()), AsSet({a, b}));
    ExpectNear(World(a), C3dVector(-3, 1, 0));

    ASSERT_EQ(Doc().UndoRing().Redo(), 0);
    // The pointer from before the undo is checked, so redo must bring back the same group object
    // and not build another.
    EXPECT_TRUE(InScene(group));
    EXPECT_EQ(a->Parent(), group);
    EXPECT_EQ(b->Parent(), group);
    EXPECT_EQ(Selected(), std::vector<C3dObject*> {group});
    ExpectNear(World(b), C3dVector(3, 1, 0));
}

TEST_F(DocWindowGrouping, UngroupingWithoutRecordingLeavesNothingToUndo)
{
    C3dObject* a = AddSphere(C3dVector(-3, 1, 0), 2);
    C3dObject* b = AddSphere(C3dVector(3, 1, 0), 2);
    Select({a, b});
    C3dObject* group = nullptr;
    ASSERT_EQ(window->GroupSelection({.outGroup = &group, .centre = true}), 0);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(Doc().UndoRing().TopAction(), nullptr);
    ASSERT_EQ(window->UngroupSelection(false), 0);
    EXPECT_FALSE(InScene(group));
    EXPECT_EQ(AsSet(Selected()), AsSet({a, b}));
    EXPECT_EQ(Doc().UndoRing().TopAction(), nullptr);
    // Undo with nothing recorded returns 0 and changes nothing.
    EXPECT_EQ(Doc().UndoRing().Undo(), 0);
    EXPECT_EQ(a->Parent(), nullptr);
}

TEST_F(DocWindowGrouping, UngroupingPassesOverObjectsThatAreNoGroups)
{
    C3dObject* a = AddSphere(C3dVector(-3, 1, 0), 2);
    Select({a});
    heard.clear();
    EXPECT_EQ(window->UngroupSelection(true), 0);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(Selected(), std::vector<C3dObject*> {a});
    // An empty table with recording on must not leave an empty action in the ring; the last check
    // covers this call and the one above.
    CDynTable<C3dGroup*> none {CDynParms(0, 32)};
    EXPECT_EQ(window->UngroupObjects(none, true), 0);
    EXPECT_EQ(Doc().UndoRing().TopAction(), nullptr);
}

TEST_F(DocWindowGrouping, ObjectsAreNamedFromTheirKindsEntryAndCounter)
{
    C3dObject* ball = AddSphere(C3dVector(0, 1, 0), 2);
    struct SCase {
        uint32_t n;
        int32_t result;
        const char* name; // null: the name stays
    };
    // "object names" has 23 entries; 23 is past the last one. The formatted name ("Sphere 0" for the
    // first sphere) is made unique by counting on from its number.
    const SCase cases[] = {
        {1, 0, "Sphere 1"},
        {1, 0, "Sphere 2"},
        {22, 0, "Tree 1"},
        {0, 0, "Cube 1"},
        {23, 1, nullptr},
        {24, 1, nullptr},
        {1000, 1, nullptr},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.n);
        // Resets the name, so a refused index shows as "ball" and not as the name from the row
        // before.
        ball->SetName("ball");
        const int32_t before = window->NameCounter(c.n);
        EXPECT_EQ(window->NameObjectByIndex(ball, c.n), c.result);
        EXPECT_STREQ(ball->Name(), c.name != nullptr ? c.name : "ball");
        // Only a successful naming advances the counter. The two rows for 1 take it from 0 to 2,
        // giving "Sphere 1" and then "Sphere 2"; an index past the end can still be asked for its
        // counter.
        EXPECT_EQ(window->NameCounter(c.n), c.result == 0 ? before + 1 : before);
    }
    EXPECT_EQ(window->NameObjectByIndex(nullptr, 1), 1);
    // Still 2 from the two rows above: the call with no object did not count.
    EXPECT_EQ(window->NameCounter(1), 2);

    // The name is unique in the scene: a second sphere does not take a name in use.
    C3dObject* other = AddSphere(C3dVector(0, 3, 0), 2);
    // The counter stands at 2, so the next formatted name would be "Sphere 2", the very one put on
    // the ball here.
    ball->SetName("Sphere 2");
    EXPECT_EQ(window->NameObjectByIndex(other, 1), 0);
    EXPECT_STRNE(other->Name(), "Sphere 2");

    // By kind: a sphere is named as one, a camera keeps its name, nothing gives 1.
    ball->SetName("ball");
    EXPECT_EQ(window->NameNewObject(ball), 0);
    // Only the stem is checked, as the number depends on how often the counter has moved by now.
    EXPECT_EQ(std::string(ball->Name()).rfind("Sphere ", 0), 0u);
    C3dCamera* director = Doc().StandardCamera(C3dDocument::kDirector);
    ASSERT_NE(director, nullptr);
    const std::string directorName = director->Name();
    // Returns 0 although the name stays, so 0 does not mean that the object was renamed.
    EXPECT_EQ(window->NameNewObject(director), 0);
    EXPECT_EQ(director->Name(), directorName);
    EXPECT_EQ(window->NameNewObject(nullptr), 1);
}

TEST_F(DocWindowGrouping, NewDocumentsStartTheCountersAgain)
{
    C3dObject* ball = AddSphere(C3dVector(0, 1, 0), 2);
    ASSERT_EQ(window->NameObjectByIndex(ball, 1), 0);
    // Shows the counter has moved, without which the 0 after the new document would prove nothing.
    EXPECT_EQ(window->NameCounter(1), 1);
    const C2iVector size(64, 48);
    // The same window goes on with a new document, so the counters it keeps must be reset here.
    ASSERT_EQ(window->NewDocument(&size, &size, false), 0);
    EXPECT_EQ(window->NameCounter(1), 0);
}

} // namespace
