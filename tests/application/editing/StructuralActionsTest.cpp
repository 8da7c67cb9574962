/*
 * Drives the create, delete, group, ungroup and convert actions against a real object system
 * supplied by the fixture's document. Each test builds a small scene with links and flags, gives
 * its objects to an action, then runs undo and redo directly or through an undo ring and checks
 * ownership, parents, flags and selection after the steps. An object taken out of the scene is not
 * destroyed at once: the action holds it until the action itself dies, which the deletion counter
 * makes visible. Links are therefore checked from both ends, since an object left in the scene
 * must not keep pointing at a held one.
 */
#include "application/editing/GroupAction.h"
#include "application/editing/UngroupAction.h"
#include "application/editing/undo/ConvertAction.h"
#include "application/editing/undo/CreateAction.h"
#include "application/editing/undo/DeleteAction.h"
#include "application/editing/undo/UndoManager.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/objects/3dGroup.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/application/editing/UndoFixtures.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr uint32_t kPathTag = FourCharCode("path");

class StructuralActionsTest : public UndoTest {
protected:
    // A group in the scene holding members (member bit as given), as the group command builds it.
    C3dGroup* GroupOf(std::initializer_list<C3dObject*> members, bool linkedChild = false)
    {
        auto* group = doc->Make<C3dGroup>();
        for (C3dObject* member : members) {
            // EXPECT is needed here, because ASSERT returns without a value and so does not
            // compile in a function that returns a pointer. A failed link is reported and the loop
            // goes on to the next member.
            EXPECT_EQ(member->LinkTo(group, {.keepKeys = true}), 0);
            // Every member gets the same value. Tests that need mixed bits set them on single
            // members after the group is built.
            member->SetFlags2(C3dObject::kLinkedChild, linkedChild);
        }
        return group;
    }
    // Looks from the parent's side by comparing pointers only. The child is not dereferenced, so
    // the answer does not depend on what the child itself says about its parent.
    static bool HasChild(const C3dObject& parent, const C3dObject* child)
    {
        for (uint32_t i = 0; i < parent.ChildCount(); ++i)
            if (parent.ChildAt(i) == child)
                return true;
        return false;
    }
};

} // namespace

TEST_F(StructuralActionsTest, CreateUndoRedoMovesTheObjectOutAndBackSelected)
{
    C3dBaseSys& scene = doc->Scene();
    UndoBox* box = doc->Make();
    // This sets the object's own flag and bypasses the document's selection list. The action has
    // to pick the state up from the object to reselect it on redo.
    box->Select();
    auto action = std::make_unique<CCreateAction>(&scene);
    ASSERT_TRUE(action->AddObject(box, true));
    ASSERT_EQ(action->Undo(), 0);
    EXPECT_TRUE(action->IsUndone());
    EXPECT_FALSE(box->IsSelected());
    EXPECT_FALSE(doc->InScene(box));
    // The box has changed owner rather than lost it: its system is now the one the action holds,
    // so it stays alive for the redo.
    EXPECT_EQ(box->System(), action->Holding());
    ASSERT_EQ(action->Redo(), 0);
    EXPECT_TRUE(doc->InScene(box));
    EXPECT_TRUE(box->IsSelected());
    EXPECT_FALSE(action->IsUndone());
    EXPECT_EQ(scene.Count(), 1u);
}

TEST_F(StructuralActionsTest, AnUndoneCreationDropsFromTheRingWithItsObjects)
{
    // Two levels leave a free slot for the second push below, so the first action goes because it
    // is undone and not because the ring is full.
    CUndoManager ring(2);
    UndoBox* box = doc->Make();
    auto* action = new CCreateAction(&doc->Scene());
    ASSERT_TRUE(action->AddObject(box, true));
    // The ring owns the action from here on, which is why it was made with a plain new and is not
    // deleted by the test.
    ASSERT_EQ(ring.Push(action), 0);
    ASSERT_EQ(ring.Undo(), 0);
    EXPECT_EQ(UndoBox::deleted, 0);
    // The pushed action is empty; it only serves to discard the undone one ahead of it.
    ring.Push(new CCreateAction(&doc->Scene()));
    // The box died with its action (LeakSanitizer would report it otherwise).
    EXPECT_EQ(UndoBox::deleted, 1);
    EXPECT_EQ(doc->Scene().Count(), 0u);
}

TEST_F(StructuralActionsTest, CreatedFollowerLeavesItsPathWhileUndone)
{
    UndoBox* path = doc->Make(kPathTag);
    UndoBox* follower = doc->Make();
    ASSERT_EQ(follower->LinkTo(path, {.keepKeys = true, .followPath = true}), 0);
    ASSERT_TRUE(follower->Flags() & C3dObject::kFollowPath);
    {
        // The action lives in its own scope so that its destructor, and with it the end of the
        // held follower, runs before the last checks.
        CCreateAction action(&doc->Scene());
        ASSERT_TRUE(action.AddObject(follower, true));
        ASSERT_EQ(action.Undo(), 0);
        // The path left in the scene no longer reaches the held follower.
        EXPECT_EQ(path->ChildCount(), 0u);
        EXPECT_EQ(follower->Parent(), nullptr);
        ASSERT_EQ(action.Redo(), 0);
        EXPECT_EQ(follower->Parent(), path);
        EXPECT_TRUE(follower->Flags() & C3dObject::kFollowPath);
        // Ends the scope in the undone state, so the follower is in the action's hands when it
        // dies. After a redo it would belong to the scene and survive.
        ASSERT_EQ(action.Undo(), 0);
    }
    // The path survives the follower dying with the action.
    EXPECT_EQ(UndoBox::deleted, 1);
    // A count of 1 here would be a dangling child pointer to the deleted follower.
    EXPECT_EQ(path->ChildCount(), 0u);
}

TEST_F(StructuralActionsTest, DeleteUndoRelinksReaimsAndReselects)
{
    UndoBox* parent = doc->Make();
    UndoBox* target = doc->Make();
    UndoBox* aimer = doc->Make();
    ASSERT_EQ(target->LinkTo(parent, {.keepKeys = true}), 0);
    // The aimer refers to the target without being its parent or child, so the undo has to restore
    // this reference apart from the link.
    ASSERT_EQ(aimer->SetTrackObject(target), 0);
    target->Select();

    auto action = std::make_unique<CDeleteAction>(&doc->Scene());
    ASSERT_TRUE(action->IsValid());
    // As the document's removal does it: detach, then hand over.
    ASSERT_EQ(target->LinkTo(nullptr, {.keepKeys = true}), 0);
    // The former parent is passed explicitly, because after the detach above the target no longer
    // knows it. The last argument is false as the target did not follow a path; the convert test
    // passes true for one that did.
    ASSERT_TRUE(action->AddObject(target, parent, false));
    EXPECT_FALSE(doc->InScene(target));
    // A null object is refused, and the undo below shows that the record already added is
    // unharmed.
    EXPECT_FALSE(action->AddObject(nullptr, nullptr, false));

    ASSERT_EQ(action->Undo(), 0);
    EXPECT_TRUE(doc->InScene(target));
    EXPECT_EQ(target->Parent(), parent);
    EXPECT_EQ(aimer->TrackObject(), target);
    EXPECT_TRUE(target->IsSelected());
    // Compares the whole list, so the target must be in it exactly once and alone, although it was
    // selected through its flag only.
    EXPECT_EQ(doc->selection, std::vector<C3dObject*>({target}));

    // Redo holds it again and takes it out of the child list of the parent left in the scene.
    ASSERT_EQ(action->Redo(), 0);
    EXPECT_FALSE(doc->InScene(target));
    EXPECT_FALSE(HasChild(*parent, target));
    ASSERT_EQ(action->Undo(), 0);
    EXPECT_EQ(target->Parent(), parent);
    ASSERT_EQ(action->Redo(), 0);
    // The action dies in the redone state, when it holds the target, so exactly one box is
    // deleted: the target. Parent and aimer remain with the scene.
    action.reset();
    EXPECT_EQ(UndoBox::deleted, 1);
    EXPECT_EQ(parent->ChildCount(), 0u);
}

TEST_F(StructuralActionsTest, WithoutAHoldingSystemDeleteIsInvalidAndGroupChangesNothing)
{
    UndoBox* a = doc->Make();
    UndoBox* b = doc->Make();
    C3dGroup* group = GroupOf({a, b});
    // Set only after the group is built. From here on the document answers nullptr to each request
    // for an object system.
    doc->refuseSystems = true;

    CDeleteAction remove(&doc->Scene());
    EXPECT_FALSE(remove.IsValid());
    // The refused object must stay where it is: with no holding system there is nowhere to move
    // it.
    EXPECT_FALSE(remove.AddObject(a, nullptr, false));
    EXPECT_TRUE(doc->InScene(a));

    CGroupAction grouping(group);
    // The failure has to come before the first member is unlinked, hence the checks that both
    // children and the group are still in place.
    EXPECT_EQ(grouping.Undo(), kErrMemory);
    EXPECT_FALSE(grouping.IsUndone());
    EXPECT_EQ(group->ChildCount(), 2u);
    EXPECT_TRUE(doc->InScene(group));

    CCreateAction create(&doc->Scene());
    // Adding to a create action still works without a holding system. The lack of one shows up at
    // the undo, which needs a place to put the object.
    ASSERT_TRUE(create.AddObject(a, false));
    EXPECT_EQ(create.Undo(), kErrMemory);
    EXPECT_TRUE(doc->InScene(a));

    CUngroupAction ungroup(CDynTable<C3dObject*>(CDynParms(0, 4)));
    EXPECT_FALSE(ungroup.IsValid());
}

TEST_F(StructuralActionsTest, GroupUndoRedo)
{
    UndoBox* a = doc->Make();
    UndoBox* b = doc->Make();
    UndoBox* c = doc->Make();
    C3dGroup* group = GroupOf({a, b, c});
    // One bit set and two clear let the test tell a restore per member from one value applied to
    // all three.
    c->SetFlags2(C3dObject::kLinkedChild, true);
    group->Select();

    CGroupAction action(group);
    ASSERT_TRUE(action.IsValid());
    ASSERT_EQ(action.Undo(), 0);
    for (C3dObject* member :
        {static_cast<C3dObject*>(a), static_cast<C3dObject*>(b), static_cast<C3dObject*>(c)}) {
        EXPECT_EQ(member->Parent(), nullptr);
        EXPECT_TRUE(member->IsSelected());
    }
    EXPECT_FALSE(doc->InScene(group));
    EXPECT_FALSE(group->IsSelected());

    ASSERT_EQ(action.Redo(), 0);
    EXPECT_TRUE(doc->InScene(group));
    // ASSERT guards the indexed reads that follow. The redo must bring the members back in their
    // old order, a at index 0 and c at index 2.
    ASSERT_EQ(group->ChildCount(), 3u);
    EXPECT_EQ(group->ChildAt(0), a);
    EXPECT_EQ(group->ChildAt(2), c);
    EXPECT_FALSE(a->Flags2() & C3dObject::kLinkedChild);
    EXPECT_FALSE(b->Flags2() & C3dObject::kLinkedChild);
    EXPECT_TRUE(c->Flags2() & C3dObject::kLinkedChild);
    EXPECT_TRUE(group->IsComplete());
    EXPECT_FALSE(group->IsFilling());
    EXPECT_EQ(doc->selection, std::vector<C3dObject*>({group}));
    EXPECT_FALSE(a->IsSelected());

    // A second round works from the same records.
    ASSERT_EQ(action.Undo(), 0);
    ASSERT_EQ(action.Redo(), 0);
    EXPECT_EQ(group->ChildCount(), 3u);
}

TEST_F(StructuralActionsTest, UngroupInsideAGroupSwapsTheBooleanBitAndUndoRestoresIt)
{
    UndoBox* a = doc->Make();
    UndoBox* b = doc->Make();
    C3dGroup* inner = GroupOf({a, b});
    a->SetFlags(C3dObject::kHidden, true);
    b->SetFlags2(C3dObject::kLinkedChild, true);
    UndoBox* other = doc->Make();
    C3dGroup* outer = GroupOf({inner, other});
    // The outer group's wireframe bit decides what becomes of a's hidden bit when the inner group
    // is dissolved. It starts clear, and the second half of the test repeats the step with it set.
    outer->SetFlags(C3dObject::kHideWireframe, false);

    CDynTable<C3dObject*> groups(CDynParms(0, 4));
    // The table stores base pointers and takes the address of an element, so the group pointer is
    // first converted into a variable of that exact type.
    C3dObject* entry = inner;
    ASSERT_TRUE(groups.Append(&entry));
    // Constructing the action already performs the ungrouping, so the checks that follow see its
    // result without any call to Redo.
    auto action = std::make_unique<CUngroupAction>(groups);
    ASSERT_TRUE(action->IsValid());
    EXPECT_EQ(action->Error(), 0);
    EXPECT_FALSE(doc->InScene(inner));
    EXPECT_EQ(inner->Parent(), nullptr);
    EXPECT_FALSE(HasChild(*outer, inner));
    // Bit 0x4 takes the outer group's bit 0x8 (clear); b carries no 0x4 and keeps its own linked bit.
    EXPECT_FALSE(a->Flags() & C3dObject::kHidden);
    EXPECT_FALSE(a->Flags2() & C3dObject::kLinkedChild);
    EXPECT_TRUE(b->Flags2() & C3dObject::kLinkedChild);
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_TRUE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());

    ASSERT_EQ(action->Undo(), 0);
    EXPECT_TRUE(doc->InScene(inner));
    EXPECT_EQ(inner->Parent(), outer);
    EXPECT_FALSE(inner->Flags2() & C3dObject::kLinkedChild);
    EXPECT_EQ(a->Parent(), inner);
    // The hidden bit was cleared by the ungrouping, so its return shows that the action kept the
    // member's earlier flags.
    EXPECT_TRUE(a->Flags() & C3dObject::kHidden);
    EXPECT_FALSE(a->Flags2() & C3dObject::kLinkedChild);
    EXPECT_TRUE(b->Flags2() & C3dObject::kLinkedChild);
    EXPECT_EQ(doc->selection.front(), inner);

    // With the outer bit set the member's bit stays set through the ungrouping.
    outer->SetFlags(C3dObject::kHideWireframe, true);
    a->SetFlags(C3dObject::kHidden, true);
    // The redo goes by the outer group's bit as it is now: it was clear at construction and
    // cleared a's hidden bit, and it is set here, so the same member keeps it.
    ASSERT_EQ(action->Redo(), 0);
    EXPECT_TRUE(a->Flags() & C3dObject::kHidden);
    EXPECT_FALSE(doc->InScene(inner));
    action.reset();
    // The held group died with the action; its former members live on in the scene.
    EXPECT_TRUE(doc->InScene(a));
    EXPECT_EQ(a->Parent(), nullptr);
}

TEST_F(StructuralActionsTest, ConvertTwoObjectsUndoRestoresLinksRedoReverses)
{
    C3dBaseSys& scene = doc->Scene();
    UndoBox* path = doc->Make(kPathTag);
    UndoBox* first = doc->Make();
    UndoBox* second = doc->Make();
    UndoBox* child = doc->Make();
    ASSERT_EQ(first->LinkTo(path, {.keepKeys = true, .followPath = true}), 0);
    ASSERT_EQ(child->LinkTo(second, {.keepKeys = true}), 0);

    // Made with a plain new because the ring takes it over further down. It exists before the
    // replacements do, and its two inner actions are filled as the conversion proceeds.
    auto* action = new CConvertAction(&scene);
    ASSERT_TRUE(action->IsValid());
    // The conversion steps: each replacement takes its original's place, the original is removed.
    UndoBox* firstNew = doc->Make(FourCharCode("sphr"));
    UndoBox* secondNew = doc->Make(FourCharCode("sphr"));
    ASSERT_EQ(firstNew->LinkTo(path, {.keepKeys = true, .followPath = true}), 0);
    // The child has to move before the original is given up, otherwise it would hang from an
    // object that is leaving the scene.
    ASSERT_EQ(secondNew->TakeChildren(*second), 0);
    ASSERT_EQ(first->LinkTo(nullptr, {.keepKeys = true}), 0);
    // Path and follow state are handed over as arguments, since the link was cut just above. The
    // second original had no parent, so it goes in with nullptr and false.
    ASSERT_TRUE(action->DeleteAction()->AddObject(first, path, true));
    ASSERT_TRUE(action->DeleteAction()->AddObject(second, nullptr, false));
    ASSERT_TRUE(action->CreateAction()->AddObject(firstNew, false));
    ASSERT_TRUE(action->CreateAction()->AddObject(secondNew, false));
    ASSERT_EQ(child->Parent(), secondNew);

    CUndoManager ring(16);
    ASSERT_EQ(ring.Push(action), 0);
    ASSERT_EQ(ring.Undo(), 0);
    EXPECT_TRUE(doc->InScene(first));
    EXPECT_TRUE(doc->InScene(second));
    EXPECT_FALSE(doc->InScene(firstNew));
    EXPECT_FALSE(doc->InScene(secondNew));
    EXPECT_EQ(first->Parent(), path);
    EXPECT_TRUE(first->Flags() & C3dObject::kFollowPath);
    EXPECT_EQ(child->Parent(), second);
    // Exactly one of the original and its replacement may hang from the path at a time. Two would
    // mean the replacement was held while still linked, none that the original was not relinked.
    EXPECT_EQ(path->ChildCount(), 1u);
    EXPECT_EQ(firstNew->Parent(), nullptr);
    EXPECT_EQ(secondNew->ChildCount(), 0u);

    ASSERT_EQ(ring.Redo(), 0);
    EXPECT_TRUE(doc->InScene(firstNew));
    EXPECT_FALSE(doc->InScene(first));
    EXPECT_EQ(firstNew->Parent(), path);
    EXPECT_TRUE(firstNew->Flags() & C3dObject::kFollowPath);
    EXPECT_EQ(child->Parent(), secondNew);
    EXPECT_EQ(path->ChildCount(), 1u);
    EXPECT_EQ(first->Parent(), nullptr);

    // Once more round, then the ring deletes the held originals with the action.
    ASSERT_EQ(ring.Undo(), 0);
    ASSERT_EQ(ring.Redo(), 0);
    // Clearing after a redo finds the two originals in the action's hands and the replacements in
    // the scene, so the count of 2 stands for the originals alone.
    EXPECT_EQ(ring.Clear(), 0);
    EXPECT_EQ(UndoBox::deleted, 2);
    EXPECT_EQ(path->ChildCount(), 1u);
}
