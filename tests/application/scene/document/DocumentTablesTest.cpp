/*
 * Builds small scenes element by element and checks how the document keeps its object, light and
 * camera tables, evaluates, steps through objects and removes them. New elements are registered
 * through Make, and RebuildObjectTables then brings the tables up to date; after RemoveObject,
 * Undo and Redo they have to be right without another rebuild. Counting elements show how often an
 * evaluation reaches each one. The last tests cover the title and what the current document gives
 * out before and after it is destroyed.
 */
#include "application/editing/undo/DeleteAction.h"
#include "application/objects/lights/3dSphereLight.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/render/RenderMode.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/objects/3dGroup.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/application/scene/document/DocumentFixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// An element that counts its evaluations.
template<typename Element> class Counting : public Element {
public:
    // Counts the call and hands it on to the real class, so the element still evaluates as usual.
    int32_t EvaluateAt(double time, bool& changed, int32_t channel) override
    {
        ++evaluations;
        return Element::EvaluateAt(time, changed, channel);
    }
    int evaluations = 0;
};

using CountingSky = Counting<C3dSky>;
using CountingSun = Counting<C3dSunLight>;

// Adds a group builder and a short way to the perspective camera, which StartScene registers
// first.
class DocumentTables : public DocumentTest {
protected:
    // Clearing kLinkedChild after the link makes an object a member of the group. An object that
    // is linked without this step is a child of the group but does not count when the group is
    // down to its last member.
    C3dGroup* GroupOf(std::initializer_list<C3dObject*> members)
    {
        auto* group = doc->Make<C3dGroup>("group");
        for (C3dObject* member : members) {
            EXPECT_EQ(member->LinkTo(group, {.keepKeys = true}), 0);
            member->SetFlags2(C3dObject::kLinkedChild, false);
        }
        return group;
    }
    C3dCamera* Perspective() const { return doc->StandardCamera(C3dDocument::kPerspective); }
};

} // namespace

TEST_F(DocumentTables, AnEmptySceneHasThePerspectiveCameraAloneInItsObjectTable)
{
    EXPECT_EQ(Entries(doc->ObjectTable()), std::vector<C3dBase*> {Perspective()});
    EXPECT_EQ(Entries(doc->CameraTable()), std::vector<C3dBase*> {Perspective()});
    EXPECT_TRUE(Entries(doc->LightTable()).empty());
}

TEST_F(DocumentTables, LightsJoinBothTablesTheSkyNeitherAndThePerspectiveCameraComesLast)
{
    auto* box = doc->Make<TestBox>("box");
    auto* light = doc->Make<C3dSphereLight>("light");
    doc->Make<C3dSky>("current sky");
    auto* camera = doc->Make<C3dCamera>("other");
    ASSERT_EQ(doc->RebuildObjectTables(false), 0);
    // The camera table follows the order of registration, so the perspective camera is first
    // there, while the object table puts it last. The second camera appears in the camera table
    // alone.
    EXPECT_EQ(Entries(doc->ObjectTable()), (std::vector<C3dBase*> {box, light, Perspective()}));
    EXPECT_EQ(Entries(doc->LightTable()), std::vector<C3dBase*> {light});
    EXPECT_EQ(Entries(doc->CameraTable()), (std::vector<C3dBase*> {Perspective(), camera}));
    // A second rebuild starts from empty tables.
    ASSERT_EQ(doc->RebuildObjectTables(true), 0);
    // The box, the light and the perspective camera again; adding to the old tables would give 6.
    EXPECT_EQ(doc->ObjectCount(), 3u);
}

TEST_F(DocumentTables, EvaluationCallsEachRootOnceAndTheMovieFlagLeavesSkyAndSunAlone)
{
    auto* sky = doc->Make<CountingSky>("current sky");
    auto* sun = doc->Make<CountingSun>("sunlight");
    // The document evaluates the sky and the sun through its own pointers, so registering them is
    // not enough.
    doc->SetSkyAndSun(sky, sun);
    auto* root = doc->Make<CountingBox>("root");
    auto* child = doc->Make<CountingBox>("child");
    auto* grandchild = doc->Make<CountingBox>("grandchild");
    ASSERT_EQ(root->AddChild(child), 0);
    ASSERT_EQ(child->AddChild(grandchild), 0);
    // A tracking object below the root turns to its target after every evaluation.
    ASSERT_EQ(grandchild->SetTrackObject(doc->Make<CountingBox>("target")), 0);
    // Setting the target may itself send notices, so counting starts here.
    grandchild->trackingNotices = 0;
    ASSERT_EQ(doc->RebuildObjectTables(false), 0);

    const double time = 2.5;
    ASSERT_EQ(doc->SetTime(&time, true), 0);
    EXPECT_DOUBLE_EQ(doc->Clock().CurrentScaledTime(), 2.5);
    EXPECT_EQ(sky->evaluations, 1);
    // The sun is in the object table too, and still evaluated once.
    EXPECT_EQ(sun->evaluations, 1);
    // All three boxes are registered, but the document calls only the root, which passes the
    // evaluation down. A count of 2 for a child would mean that it was also called directly.
    EXPECT_EQ(root->evaluations, 1);
    EXPECT_EQ(child->evaluations, 1);
    EXPECT_EQ(grandchild->evaluations, 1);
    EXPECT_EQ(grandchild->trackingNotices, 1);
    // The child has no target, so it gets no tracking notice.
    EXPECT_EQ(child->trackingNotices, 0);

    RenderModeWord |= kRenderModeMovie;
    bool changed = false;
    const int32_t code = doc->EvaluateAt(changed);
    // The mode word is global. It is restored before the result is asserted, so a failure here
    // can't leave later tests in movie mode.
    RenderModeWord &= ~kRenderModeMovie;
    ASSERT_EQ(code, 0);
    EXPECT_EQ(sky->evaluations, 1);
    // The sun is skipped even though it is in the object table as well.
    EXPECT_EQ(sun->evaluations, 1);
    EXPECT_EQ(root->evaluations, 2);
    EXPECT_EQ(child->evaluations, 2);
    EXPECT_EQ(grandchild->evaluations, 2);

    // Moving the clock without evaluating evaluates nothing.
    const double later = 4;
    ASSERT_EQ(doc->SetTime(&later, false), 0);
    EXPECT_EQ(root->evaluations, 2);
}

TEST_F(DocumentTables, StepsOverHiddenObjectsBothWays)
{
    auto* a = doc->Make<TestBox>("a");
    auto* hidden = doc->Make<TestBox>("hidden");
    hidden->SetFlags(C3dObject::kHidden, true);
    auto* b = doc->Make<TestBox>("b");
    ASSERT_EQ(doc->RebuildObjectTables(false), 0);
    // The table is a, hidden, b and the camera at indices 0 to 3. next holds the index to search
    // from and is left one past the object found: a leaves 1, and b, after stepping over the
    // hidden box, leaves 3.
    uint32_t next = 0;
    EXPECT_EQ(doc->NextObject(&next), a);
    EXPECT_EQ(doc->NextObject(&next), b);
    EXPECT_EQ(next, 3u);
    EXPECT_EQ(doc->NextObject(&next), Perspective());
    EXPECT_EQ(doc->NextObject(&next), nullptr);
    // Going back, the index is left one before the object found: b at 2 leaves 1, the hidden box
    // there is passed over, and a at 0 leaves -1, which ends the walk.
    int32_t previous = 2;
    EXPECT_EQ(doc->PreviousObject(&previous), b);
    EXPECT_EQ(previous, 1);
    EXPECT_EQ(doc->PreviousObject(&previous), a);
    EXPECT_EQ(previous, -1);
    EXPECT_EQ(doc->PreviousObject(&previous), nullptr);
    // 4 is one past the last index, so it gives null instead of starting from the end.
    previous = 4;
    EXPECT_EQ(doc->PreviousObject(&previous), nullptr);
}

TEST_F(DocumentTables, RemovingTheSecondToLastMemberDissolvesTheGroup)
{
    auto* holder = doc->Make<TestBox>("holder");
    auto* a = doc->Make<TestBox>("a");
    auto* b = doc->Make<TestBox>("b");
    auto* linked = doc->Make<TestBox>("linked");
    // a and b are members, while linked is attached below as a plain child and keeps its flag.
    C3dGroup* group = GroupOf({a, b});
    ASSERT_EQ(linked->LinkTo(group, {.keepKeys = true}), 0);
    ASSERT_EQ(group->LinkTo(holder, {.keepKeys = true}), 0);
    ASSERT_EQ(doc->RebuildObjectTables(false), 0);

    // With b as the only member left, the group goes too, and both b and the linked child move up
    // to its parent. Of the six elements a and the group are gone, which leaves four.
    doc->RemoveObject(a, true, 0);
    // holder, b, the linked child and the camera
    EXPECT_EQ(doc->ObjectSystem()->Count(), 4u);
    EXPECT_EQ(b->Parent(), holder);
    EXPECT_EQ(linked->Parent(), holder);
    EXPECT_EQ(holder->ChildCount(), 2u);
    EXPECT_EQ(Entries(doc->ObjectTable()), (std::vector<C3dBase*> {holder, b, linked, Perspective()}));
}

TEST_F(DocumentTables, AGroupKeepingTwoMembersStaysWithItsPivotAtTheirCentre)
{
    auto* a = doc->Make<TestBox>("a");
    auto* b = doc->Make<TestBox>("b");
    auto* c = doc->Make<TestBox>("c");
    b->SetPosition(C3dVector(4, 0, 0), true);
    c->SetPosition(C3dVector(0, 2, 0), true);
    C3dGroup* group = GroupOf({a, b, c});
    doc->RemoveObject(a, true, 0);
    ASSERT_TRUE(InScene(group));
    EXPECT_EQ(group->ChildCount(), 2u);
    C3dVector pivot;
    group->LinkPosition(pivot);
    // The mean of the two positions is (2, 1, 0). The pivot is expected half a unit further on
    // each axis, so it is the centre of the boxes' extent and not of their positions.
    EXPECT_NEAR(pivot.x, 2.5, 1e-9);
    EXPECT_NEAR(pivot.y, 1.5, 1e-9);
    EXPECT_NEAR(pivot.z, 0.5, 1e-9);
    // The members stay where they were.
    C3dVector where;
    // Moving the pivot must not carry the members along.
    b->WorldPosition(where);
    EXPECT_NEAR(where.x, 4, 1e-9);
    EXPECT_NEAR(where.y, 0, 1e-9);
}

TEST_F(DocumentTables, RemovingKeepsTheCamerasBelowAtTheirWorldPlacementAndDeletesTheRest)
{
    auto* object = doc->Make<TestBox>("object");
    auto* child = doc->Make<TestBox>("child");
    auto* grandchild = doc->Make<TestBox>("grandchild");
    auto* camera = doc->Make<C3dCamera>("camera");
    object->SetPosition(C3dVector(10, 0, 0), true);
    ASSERT_EQ(object->AddChild(child), 0);
    ASSERT_EQ(child->AddChild(grandchild), 0);
    ASSERT_EQ(child->AddChild(camera), 0);
    camera->SetPosition(C3dVector(1, 2, 3), true);
    C3dVector before;
    // The world position is recorded while the camera still hangs under the child, which is itself
    // under the object at x = 10. Once both are deleted, the camera has to keep this placement
    // without any parent.
    camera->WorldPosition(before);
    ASSERT_EQ(doc->RebuildObjectTables(false), 0);

    doc->RemoveObject(object, true, 0);
    EXPECT_EQ(Entries(doc->ObjectTable()), std::vector<C3dBase*> {Perspective()});
    EXPECT_EQ(Entries(doc->CameraTable()), (std::vector<C3dBase*> {Perspective(), camera}));
    EXPECT_EQ(camera->Parent(), nullptr);
    C3dVector after;
    camera->WorldPosition(after);
    EXPECT_NEAR(after.x, before.x, 1e-9);
    EXPECT_NEAR(after.y, before.y, 1e-9);
    EXPECT_NEAR(after.z, before.z, 1e-9);
}

TEST_F(DocumentTables, CamerasAndTheSunAreNeverRemoved)
{
    auto* camera = doc->Make<C3dCamera>("camera");
    auto* sun = doc->Make<C3dSunLight>("sunlight");
    // The light is made the document's own sun here, as it is in a loaded scene.
    doc->SetSkyAndSun(nullptr, sun);
    // RemoveObject reports nothing, so the refusal only shows in the elements still being in the
    // scene.
    doc->RemoveObject(camera, true, 0);
    doc->RemoveObject(Perspective(), true, 0);
    doc->RemoveObject(sun, true, 0);
    EXPECT_TRUE(InScene(camera));
    EXPECT_TRUE(InScene(Perspective()));
    EXPECT_TRUE(InScene(sun));
}

TEST_F(DocumentTables, ARemovalRecordedInADeleteActionIsUndoneUnderItsParent)
{
    auto* parent = doc->Make<TestBox>("parent");
    auto* object = doc->Make<TestBox>("object");
    auto* child = doc->Make<TestBox>("child");
    ASSERT_EQ(parent->AddChild(object), 0);
    ASSERT_EQ(object->AddChild(child), 0);
    ASSERT_EQ(doc->RebuildObjectTables(false), 0);

    // The action has to exist before the removal, which records the removed objects in it; it is
    // pushed only when it is complete.
    auto* action = new CDeleteAction(doc->ObjectSystem());
    ASSERT_TRUE(action->IsValid());
    doc->RemoveObject(action, object, true, 0);
    ASSERT_EQ(doc->UndoRing().Push(action), 0);
    EXPECT_FALSE(InScene(object));
    EXPECT_FALSE(InScene(child));
    EXPECT_EQ(parent->ChildCount(), 0u);
    EXPECT_EQ(Entries(doc->ObjectTable()), (std::vector<C3dBase*> {parent, Perspective()}));

    ASSERT_EQ(doc->UndoRing().Undo(), 0);
    EXPECT_TRUE(InScene(object));
    EXPECT_TRUE(InScene(child));
    EXPECT_EQ(object->Parent(), parent);
    EXPECT_EQ(child->Parent(), object);
    // Parent, object, child and camera. The redo takes the object out again together with its
    // child, which leaves 2.
    EXPECT_EQ(doc->ObjectCount(), 4u);

    ASSERT_EQ(doc->UndoRing().Redo(), 0);
    EXPECT_FALSE(InScene(object));
    EXPECT_EQ(doc->ObjectCount(), 2u);
}

TEST_F(DocumentTables, TheTitleKeepsSixtyThreeCharacters)
{
    const std::string name(80, 'n');
    doc->SetTitle(name.c_str());
    // The title is cut from 80 characters to the first 63, and a shorter one set afterwards leaves
    // nothing of it behind.
    EXPECT_EQ(std::string(doc->Title()), name.substr(0, 63));
    doc->SetTitle("scene");
    EXPECT_STREQ(doc->Title(), "scene");
}

TEST_F(DocumentTables, TheCurrentDocumentShowsItsClockTablesAndCameras)
{
    EXPECT_EQ(C3dCurrentDocument::Document(), doc.get());
    EXPECT_EQ(C3dCurrentDocument::Clock(), &doc->Clock());
    EXPECT_EQ(C3dCurrentDocument::LightTable(), &doc->LightTable());
    EXPECT_EQ(C3dCurrentDocument::TreeDataTable(), doc->TreeDataTable());
    EXPECT_TRUE(C3dCurrentDocument::Ready());
    doc->SetActiveCamera(Perspective());
    EXPECT_EQ(C3dCurrentDocument::CurrentCamera(), Perspective());
    // Destroying the current document has to clear what these calls return, or they would hand out
    // pointers into freed memory. TearDown resets doc again, which does nothing on an empty
    // pointer.
    doc.reset();
    EXPECT_EQ(C3dCurrentDocument::Document(), nullptr);
    EXPECT_EQ(C3dCurrentDocument::Clock(), nullptr);
    EXPECT_EQ(C3dCurrentDocument::LightTable(), nullptr);
    EXPECT_FALSE(C3dCurrentDocument::Ready());
}
