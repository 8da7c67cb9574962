// Copy, cut and paste through the document's clipboard, duplicating in place and replicating in
// space and along paths, with the undo steps they record.
#include "application/editing/undo/CreateAction.h"
#include "application/editing/undo/DeleteAction.h"
#include "application/materials/picture/PictTexture.h"
#include "application/scene/document/3dDocument.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/objects/3dGroup.h"
#include "application/scene/objects/3dPath.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Holder.h"
#include "platform/HeadlessInput.h"
#include "tests/application/scene/document/DocumentFixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace {

// Gives the tests a way to take the clipboard away, so that the answers of a document without one
// can be checked.
class ClipboardDocument : public TestDocument {
public:
    void DropClipboard()
    {
        // The pointer is cleared too, so that nothing looking at it later finds the deleted
        // system.
        delete m_pClipboard;
        m_pClipboard = nullptr;
    }
};

// Control and Alt held for one scope.
class HeldKeys {
public:
    HeldKeys()
    {
        px::HeadlessSetKeyDown(px::kKeyControl, true);
        px::HeadlessSetKeyDown(px::kKeyAlt, true);
    }
    // Resets the whole headless input and not just the two keys, so other keys set during the
    // scope are released as well. Copying is ruled out because the copy's end would release the
    // keys early.
    ~HeldKeys() { px::HeadlessResetInput(); }
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;
};

// The last three of the twelve elements hold the translation.
C3dVector Translation(const C34Matrix& m)
{
    return {m.m[9], m.m[10], m.m[11]};
}

// The limit itself counts as near, so a tolerance of 0 asks for equal vectors.
bool Near(const C3dVector& a, const C3dVector& b, double tolerance = 1e-9)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance
        && std::fabs(a.z - b.z) <= tolerance;
}

// Looks at the 3x3 block alone, so matrices that differ only in place count as the same. A NaN is
// not greater than the tolerance and goes unnoticed, so a test that could meet one checks for
// finite values first.
bool SameBlock(const C34Matrix& a, const C34Matrix& b, double tolerance = 1e-9)
{
    for (int i = 0; i < 9; ++i)
        if (std::fabs(a.m[i] - b.m[i]) > tolerance)
            return false;
    return true;
}

// Read from the world matrix, so it includes the object's own transform and its parents' as well
// as its link.
C3dVector WorldPosition(C3dObject& object)
{
    return Translation(object.Placement().WorldMatrix());
}

// A replicate step: offset, no turn, size factor on every axis.
CTransformation::SComp Step(const C3dVector& offset, double size = 1)
{
    CTransformation::SComp step;
    // Clears the rotation and shear, so that the offset and the size are all the step does.
    step.SetIdentity();
    step.location.position = offset;
    step.scale.Set(size, size, size);
    return step;
}

class DocumentClipboardTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        // The base's document is destroyed before the new one is made. Assigning the new one
        // directly would have both alive for a moment.
        doc.reset();
        doc = std::make_unique<ClipboardDocument>();
        doc->StartScene();
        // Pasting enters the scene's pictures in the program's list.
        CPictTexture::CImageList* list = nullptr;
        ASSERT_EQ(CPictTexture::CImageList::CreateFor(list), 0);
        // The program's former list is kept for TearDown to put back.
        m_savedPictures = CPictTexture::CImageList::ExchangeGlobal(list);
    }
    void TearDown() override
    {
        px::HeadlessResetInput();
        // The exchange puts the former list back and returns the test's own, which is then
        // deleted. This comes before the base's TearDown.
        delete CPictTexture::CImageList::ExchangeGlobal(m_savedPictures);
        DocumentTest::TearDown();
    }

    // The scene's objects and lights (cameras left out), in the object system's order.
    static std::vector<C3dObject*> Objects(C3dBaseSys* system)
    {
        std::vector<C3dObject*> out;
        // The system is held while its entries are read and let go when the function returns. The
        // pointers collected are to the elements themselves, not to table entries.
        CHolder hold(system);
        EXPECT_TRUE(hold.IsHeld());
        for (uint32_t i = 0; i < system->Count(); ++i) {
            C3dBase* element = system->Entries()[i].object;
            // The family tag decides here, and it is also what makes the cast below valid.
            if (element->FamilyTag() == C3dBase::kFamObject || element->FamilyTag() == C3dBase::kFamLight)
                out.push_back(static_cast<C3dObject*>(element));
        }
        return out;
    }
    uint32_t Cameras() const
    {
        // Includes cameras the scene started with, so a test compares this with an earlier count
        // and not with a fixed number.
        uint32_t n = 0;
        CHolder hold(doc->ObjectSystem());
        for (uint32_t i = 0; i < doc->ObjectSystem()->Count(); ++i)
            n += doc->ObjectSystem()->Entries()[i].object->FamilyTag() == C3dBase::kFamCamera ? 1 : 0;
        return n;
    }
    // The scene's objects that are not in before.
    std::vector<C3dObject*> NewObjects(const std::vector<C3dObject*>& before) const
    {
        // Keeps the object system's order, which the tests that index their copies depend on.
        std::vector<C3dObject*> out;
        for (C3dObject* object : Objects(doc->ObjectSystem()))
            if (std::find(before.begin(), before.end(), object) == before.end())
                out.push_back(object);
        return out;
    }
    void Select(std::initializer_list<C3dObject*> objects)
    {
        // The old selection goes first, and the objects are then added in the order given, which
        // Selected reports back. A failed ASSERT here leaves this helper only, not the test that
        // called it.
        doc->Selection().Clear();
        for (C3dObject* object : objects)
            ASSERT_EQ(doc->Selection().Add(object, false), 0);
    }
    std::vector<C3dObject*> Selected() const
    {
        std::vector<C3dObject*> out;
        uint32_t i = 0;
        // Next moves the cursor i forward itself and answers null after the last object.
        while (C3dObject* object = doc->Selection().Next(i))
            out.push_back(object);
        return out;
    }
    C3dObject* Box(const char* name, const C3dVector& at = {})
    {
        auto* box = doc->Make<TestBox>(name);
        C34Matrix link;
        link.SetTranslation(at.x, at.y, at.z);
        // Only the link is set; the object's own transform stays as it was made, so tests can
        // change the two separately.
        box->SetLinkMatrix(link);
        return box;
    }
    // A path of straight segments through the points.
    C3dPath* Path(std::initializer_list<C3dVector> points, bool closed = false)
    {
        auto* path = doc->Make<C3dPath>("path");
        for (const C3dVector& p : points)
            EXPECT_EQ(path->AppendVertex(C3dLocation(p)), 0);
        // A path that was given no points has no vertex table at all, which the test of the
        // failing table relies on.
        if (CPathVertexTableRef::Table* table = path->Curve().Vertices().table) {
            EXPECT_TRUE(table->Hold());
            // Clearing the vertex flags is what makes the segments straight.
            for (uint32_t i = 0; i < table->Count(); ++i)
                table->Entries()[i].flags = 0;
            table->Release(true);
        }
        if (closed)
            path->Curve().SetFlags(path->Curve().Flags() | CPathCurve::kClosed);
        // The vertices were changed directly in their table, so the curve has to be told that what
        // it derived from them is out of date.
        path->Curve().InvalidateSegment();
        return path;
    }
    // An object following path from parameter.
    C3dObject* Follower(C3dPath* path, float parameter)
    {
        C3dObject* box = Box("rider");
        // The box becomes the path's child first, since a follow flag on an object without a path
        // is dropped when it is replicated. Nothing here moves the box: tests that need it in
        // place call UpdateFollowers afterwards.
        EXPECT_EQ(path->AddChild(box), 0);
        box->SetFlags(C3dObject::kFollowPath, true);
        box->SetPathParameter(parameter);
        return box;
    }
    // Replicates, checking that exactly one undo action was pushed and that it lists every copy.
    int32_t Replicate(uint32_t count, const CTransformation::SComp& step, bool scaleOffsets,
        std::vector<C3dObject*>& copies, C3dObject** last = nullptr, bool turn = false)
    {
        // The scene and the top undo action are noted before the call, since both the copies and
        // the new action are found by comparing with them.
        const std::vector<C3dObject*> before = Objects(doc->ObjectSystem());
        CUndoableAction* top = doc->UndoRing().TopAction();
        C3dObject* out = nullptr;
        const int32_t result = doc->ReplicateSelection(count, step, scaleOffsets, &out, turn);
        // Passed on even when replicating fails, so a caller sees null and not its own starting
        // value.
        if (last != nullptr)
            *last = out;
        copies = NewObjects(before);
        auto* action = dynamic_cast<CCreateAction*>(doc->UndoRing().TopAction());
        EXPECT_NE(action, nullptr);
        EXPECT_NE(static_cast<CUndoableAction*>(action), top);
        if (action != nullptr) {
            EXPECT_EQ(action->ObjectCount(), copies.size());
            // The counts are equal and each copy is looked up in the action, so the action can
            // list nothing besides the copies.
            for (C3dObject* copy : copies) {
                bool listed = false;
                for (uint32_t i = 0; i < action->ObjectCount(); ++i)
                    listed = listed || action->ObjectAt(i) == copy;
                EXPECT_TRUE(listed);
            }
        }
        return result;
    }

private:
    CPictTexture::CImageList* m_savedPictures = nullptr;
};

TEST_F(DocumentClipboardTest, CopyingAGroupAndOneOfItsMembersCopiesTheGroupWithItsMembersOnce)
{
    auto* group = doc->Make<C3dGroup>("pair");
    C3dObject* a = Box("stone");
    C3dObject* b = Box("pebble");
    ASSERT_EQ(group->AddChild(a), 0);
    ASSERT_EQ(group->AddChild(b), 0);
    // The member is selected both by itself and through its group. Copying it for each reason
    // would give four objects, not three.
    Select({group, a});
    ASSERT_EQ(doc->CopySelection(false), 0);

    const std::vector<C3dObject*> copied = Objects(doc->Clipboard());
    ASSERT_EQ(copied.size(), 3u);
    std::vector<C3dObject*> roots;
    // A member copied on its own would show up here as a second root.
    for (C3dObject* object : copied)
        if (object->Parent() == nullptr)
            roots.push_back(object);
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_TRUE(roots[0]->IsGroup());
    EXPECT_STREQ(roots[0]->Name(), "pair");
    EXPECT_EQ(roots[0]->ChildCount(), 2u);
    // Copying leaves the scene and the selection alone.
    EXPECT_EQ(Selected(), (std::vector<C3dObject*> {group, a}));
    EXPECT_TRUE(InScene(a));
    EXPECT_EQ(a->Parent(), group);

    // A second copy replaces the clipboard's contents.
    Select({b});
    ASSERT_EQ(doc->CopySelection(false), 0);
    ASSERT_EQ(Objects(doc->Clipboard()).size(), 1u);
    EXPECT_STREQ(Objects(doc->Clipboard())[0]->Name(), "pebble");
    // In the scene the pebble belongs to the group; copied without it, the copy stands alone.
    EXPECT_EQ(Objects(doc->Clipboard())[0]->Parent(), nullptr);
}

TEST_F(DocumentClipboardTest, CutCopiesACameraButLeavesItInTheSceneAndPasteNeverMakesCameras)
{
    C3dObject* box = Box("crate", {1, 2, 3});
    C3dCamera* camera = nullptr;
    ASSERT_EQ(doc->CreateCamera(camera, "spare", doc->ObjectSystem()), 0);
    ASSERT_EQ(doc->RebuildObjectTables(false), 0);
    const uint32_t cameras = Cameras();
    Select({box, camera});
    ASSERT_EQ(doc->CopySelection(true), 0);

    // Read entry by entry because Objects leaves cameras out, and the camera's copy is what has to
    // be found here.
    const std::vector<C3dBase*> clipboard = [&] {
        std::vector<C3dBase*> out;
        CHolder hold(doc->Clipboard());
        for (uint32_t i = 0; i < doc->Clipboard()->Count(); ++i)
            out.push_back(doc->Clipboard()->Entries()[i].object);
        return out;
    }();
    ASSERT_EQ(clipboard.size(), 2u);
    EXPECT_TRUE(std::any_of(clipboard.begin(), clipboard.end(), [](C3dBase* e) {
        return e->FamilyTag() == C3dBase::kFamCamera && std::strcmp(e->Name(), "spare") == 0;
    }));
    // The cut takes the box out of the scene. The camera stays and only loses its selection,
    // although its copy is on the clipboard.
    EXPECT_FALSE(InScene(box));
    EXPECT_TRUE(InScene(camera));
    EXPECT_FALSE(camera->IsSelected());
    EXPECT_TRUE(Selected().empty());
    EXPECT_NE(dynamic_cast<CDeleteAction*>(doc->UndoRing().TopAction()), nullptr);

    const std::vector<C3dObject*> before = Objects(doc->ObjectSystem());
    ASSERT_EQ(doc->Paste(), 0);
    const std::vector<C3dObject*> pasted = NewObjects(before);
    // The clipboard holds two elements but only the box is pasted; the unchanged camera count
    // below confirms it.
    ASSERT_EQ(pasted.size(), 1u);
    EXPECT_EQ(Cameras(), cameras);
    EXPECT_TRUE(Near(WorldPosition(*pasted[0]), {1, 2, 3}));

    // Undoing the paste and then the cut brings the original back.
    ASSERT_EQ(doc->UndoRing().Undo(), 0);
    EXPECT_FALSE(InScene(pasted[0]));
    ASSERT_EQ(doc->UndoRing().Undo(), 0);
    EXPECT_TRUE(InScene(box));
}

TEST_F(DocumentClipboardTest, PastingTwiceMakesFreshUniquelyNamedCopiesAndPathFollowersComeUnlinked)
{
    C3dObject* rock = Box("Rock", {5, 0, 0});
    C3dPath* path = Path({{0, 0, 0}, {10, 0, 0}});
    C3dObject* rider = Follower(path, 0.5f);
    // Puts the rider at its place on the path, so that the position noted below is the one its
    // copies must keep.
    ASSERT_EQ(path->UpdateFollowers(), 0);
    const C3dVector riderAt = WorldPosition(*rider);
    Select({rock, rider});
    ASSERT_EQ(doc->CopySelection(false), 0);
    // The path itself is not copied, so the rider's copy has neither a parent nor the follow flag
    // and holds its place by itself.
    for (C3dObject* copy : Objects(doc->Clipboard())) {
        EXPECT_EQ(copy->Parent(), nullptr);
        EXPECT_EQ(copy->Flags() & C3dObject::kFollowPath, 0u);
    }

    // Starts with the names already in the scene. An insert that finds its name taken fails the
    // test, so copies must differ from the originals, from each other and from the earlier paste.
    std::set<std::string> names {"Rock", "rider", "path"};
    for (int paste = 0; paste < 2; ++paste) {
        const std::vector<C3dObject*> before = Objects(doc->ObjectSystem());
        ASSERT_EQ(doc->Paste(), 0);
        const std::vector<C3dObject*> pasted = NewObjects(before);
        ASSERT_EQ(pasted.size(), 2u);
        for (C3dObject* copy : pasted) {
            EXPECT_TRUE(names.insert(copy->Name()).second) << copy->Name();
            EXPECT_EQ(copy->Parent(), nullptr);
            EXPECT_TRUE(copy->IsSelected());
        }
        // Only the latest copies are selected; those of the first paste have been dropped from the
        // selection by the second.
        EXPECT_EQ(Selected().size(), 2u);
        EXPECT_TRUE(std::any_of(pasted.begin(), pasted.end(),
            [&](C3dObject* o) { return Near(WorldPosition(*o), riderAt, 1e-6); }));
    }
    std::vector<std::string> kept;
    for (C3dObject* copy : Objects(doc->Clipboard()))
        kept.push_back(copy->Name());
    // Renaming touches the pasted copies alone: after two pastes the clipboard still has the
    // original names.
    EXPECT_EQ(kept, (std::vector<std::string> {"Rock", "rider"}));
}

TEST_F(DocumentClipboardTest, PasteAnswersZeroOnAnEmptyClipboardAndNineWithoutOne)
{
    C3dObject* box = Box("lone");
    const size_t count = Objects(doc->ObjectSystem()).size();
    CUndoableAction* top = doc->UndoRing().TopAction();
    EXPECT_EQ(doc->Paste(), 0);
    EXPECT_EQ(Objects(doc->ObjectSystem()).size(), count);
    // A paste that has nothing to do records no undo step.
    EXPECT_EQ(doc->UndoRing().TopAction(), top);

    // The cast is valid because SetUp replaced the fixture's document with this kind.
    static_cast<ClipboardDocument*>(doc.get())->DropClipboard();
    Select({box});
    EXPECT_EQ(doc->CopySelection(false), kErrMemory);
    // A cut that could not copy must not delete either, so the box is still in the scene and still
    // selected at the end.
    EXPECT_EQ(doc->CopySelection(true), kErrMemory);
    EXPECT_EQ(doc->Paste(), kErrMemory);
    EXPECT_TRUE(InScene(box));
    EXPECT_TRUE(box->IsSelected());
}

TEST_F(DocumentClipboardTest, DuplicatingWithoutFoldingResetsTheCopiesOwnTransform)
{
    C3dObject* box = Box("block", {4, 0, 0});
    CTransformation::SComp& own = box->Placement().OwnComps();
    own.location.position.Set(1, 2, 3);
    own.rotation.RotateAboutZ(0.5);
    own.scale.Set(2, 3, 4);
    // The components were changed through a reference, so the own matrix has to be rebuilt from
    // them before anything copies it.
    box->Placement().UpdateOwnMatrix();
    auto* group = doc->Make<C3dGroup>("set");
    C3dObject* member = Box("member");
    ASSERT_EQ(group->AddChild(member), 0);
    C3dCamera* camera = nullptr;
    ASSERT_EQ(doc->CreateCamera(camera, "spare", doc->ObjectSystem()), 0);
    // The member is also covered by its group, and the camera cannot be duplicated, so these four
    // selected objects give copies of the box, the group and the member.
    Select({box, group, member, camera});
    const std::vector<C3dObject*> before = Objects(doc->ObjectSystem());

    ASSERT_EQ(doc->DuplicateSelection(false), 0);
    const std::vector<C3dObject*> copies = NewObjects(before);
    // The box and the group with its member; neither the member alone nor the camera.
    ASSERT_EQ(copies.size(), 3u);
    // The box was made first and its copy comes first in the system's order; the class check below
    // guards that.
    C3dObject* copy = copies[0];
    ASSERT_EQ(copy->ClassTag(), box->ClassTag());
    // The transform is held twice, as components and as a matrix, so both are checked for the
    // reset.
    const CTransformation::SComp& reset = copy->Placement().OwnComps();
    EXPECT_EQ(reset.location.position, C3dVector(0, 0, 0));
    EXPECT_EQ(reset.scale, C3dVector(1, 1, 1));
    C34Matrix identity;
    EXPECT_TRUE(SameBlock(copy->Placement().OwnMatrix(), identity));
    EXPECT_EQ(Translation(copy->Placement().OwnMatrix()), C3dVector(0, 0, 0));
    // The link is not reset: the copy stands where the box's link put it, without the box's own
    // offset of (1, 2, 3).
    EXPECT_TRUE(Near(Translation(copy->Placement().LinkMatrix()), {4, 0, 0}));
    // The copies (top-level ones) are the selection now.
    const std::vector<C3dObject*> selected = Selected();
    // The copies of the box and the group; the member's copy is reached through its group and is
    // not selected itself.
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_EQ(selected[0], copy);
    EXPECT_FALSE(box->IsSelected());
    EXPECT_FALSE(camera->IsSelected());
}

TEST_F(DocumentClipboardTest, DuplicatingWithFoldingRepeatsTheOwnTransformOnTheLinkAndOnThePath)
{
    C3dObject* box = Box("mover", {4, 0, 0});
    CTransformation::SComp& own = box->Placement().OwnComps();
    own.location.position.Set(1, 0, 0);
    own.scale.Set(2, 2, 2);
    box->Placement().UpdateOwnMatrix();
    C3dPath* path = Path({{0, 0, 0}, {10, 0, 0}, {20, 0, 5}});
    C3dObject* rider = Follower(path, 0.5f);
    rider->Placement().OwnComps().location.position.Set(1, 0, 0);
    rider->Placement().UpdateOwnMatrix();
    ASSERT_EQ(path->UpdateFollowers(), 0);
    Select({box, rider});
    const std::vector<C3dObject*> before = Objects(doc->ObjectSystem());
    ASSERT_EQ(doc->DuplicateSelection(true), 0);
    const std::vector<C3dObject*> copies = NewObjects(before);
    ASSERT_EQ(copies.size(), 2u);

    CTransformation::SComp comps;
    DecomposeMatrix(copies[0]->Placement().LinkMatrix(), comps);
    // The link's x of 4 plus the own offset of 1 gives 5, and the own scale of 2 goes into the
    // link too. The copy keeps its own transform, so duplicating it again would move on by another
    // step.
    EXPECT_TRUE(Near(comps.location.position, {5, 0, 0}));
    EXPECT_TRUE(Near(comps.scale, {2, 2, 2}));
    EXPECT_EQ(copies[0]->Placement().OwnComps().location.position, C3dVector(1, 0, 0));

    // A follower takes the path's point at its parameter plus its own x.
    EXPECT_EQ(copies[1]->Parent(), path);
    // The rider's parameter 0.5 plus its own x of 1, which lies in the second segment. The copy is
    // placed there, but its stored parameter stays 0.5.
    float at = 1.5f;
    C3dLocation where;
    ASSERT_EQ(path->PositionAt(at, where, nullptr), 0);
    EXPECT_TRUE(Near(copies[1]->Placement().OffsetTranslation(), where.position, 1e-6));
    EXPECT_EQ(copies[1]->PathParameter(), 0.5f);
    EXPECT_EQ(Selected(), copies);
}

TEST_F(DocumentClipboardTest, AutoKeyKeysDuplicatesAndReplicasAtTheCurrentTime)
{
    doc->Clock().SetAutoKey(true);
    const double time = 2;
    doc->Clock().SetCurrentScaledTime(&time, false);
    struct Case {
        bool fold;
        uint32_t originKeys;
    };
    // Location, rotation and scale get one key each in both cases; the origin track gets one only
    // when the own transform is folded in.
    for (const Case& c : {Case {false, 0}, Case {true, 1}}) {
        C3dObject* box = Box("keyed");
        Select({box});
        const std::vector<C3dObject*> before = Objects(doc->ObjectSystem());
        ASSERT_EQ(doc->DuplicateSelection(c.fold), 0);
        const std::vector<C3dObject*> copies = NewObjects(before);
        ASSERT_EQ(copies.size(), 1u);
        for (int32_t track : {C3dObject::kTrackLocation, C3dObject::kTrackRotation, C3dObject::kTrackScale})
            EXPECT_EQ(copies[0]->TimelineKeyCount(track), 1u) << c.fold << " " << track;
        EXPECT_EQ(copies[0]->TimelineKeyCount(C3dObject::kTrackOrigin), c.originKeys) << c.fold;
        // The clock's duration has to reach at least the time of the new keys.
        EXPECT_GE(doc->Clock().ScaledDuration(), time);
    }

    // A replica keys the parts it changed and has nothing pending afterwards.
    C3dObject* box = Box("replicated");
    Select({box});
    std::vector<C3dObject*> copies;
    ASSERT_EQ(Replicate(1, Step({1, 0, 0}), false, copies), 0);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0]->TimelineKeyCount(C3dObject::kTrackLocation), 1u);
    // Changes left pending would be keyed again later although they already have their keys.
    EXPECT_EQ(copies[0]->PendingChanges(), 0u);
}

TEST_F(DocumentClipboardTest, ReplicatingTwoObjectsStepsEachCopyFromTheOneBefore)
{
    C3dObject* a = Box("a");
    C3dObject* b = Box("b", {10, 0, 0});
    Select({a, b});
    std::vector<C3dObject*> copies;
    C3dObject* last = nullptr;
    ASSERT_EQ(Replicate(3, Step({1, 0, 0}), false, copies, &last), 0);
    ASSERT_EQ(copies.size(), 6u);
    // The copies come source by source: a at 0 gives 1, 2 and 3, then b at 10 gives 11, 12 and 13.
    const double expected[6] = {1, 2, 3, 11, 12, 13};
    for (size_t i = 0; i < copies.size(); ++i) {
        EXPECT_TRUE(Near(WorldPosition(*copies[i]), {expected[i], 0, 0})) << i;
        EXPECT_TRUE(copies[i]->IsSelected());
        EXPECT_EQ(copies[i]->Parent(), nullptr);
    }
    // The last copy of the last source, which is also the last new object in the system.
    EXPECT_EQ(last, copies[5]);
    EXPECT_FALSE(a->IsSelected());
    EXPECT_FALSE(b->IsSelected());

    // Undoing the one action removes every copy.
    ASSERT_EQ(doc->UndoRing().Undo(), 0);
    for (C3dObject* copy : copies)
        EXPECT_FALSE(InScene(copy));
    EXPECT_TRUE(InScene(a));
    EXPECT_TRUE(InScene(b));
}

TEST_F(DocumentClipboardTest, ReplicatingWithGrowingOffsetsAndClampedSizes)
{
    C3dObject* box = Box("seed");
    Select({box});
    std::vector<C3dObject*> copies;
    ASSERT_EQ(Replicate(3, Step({1, 0, 0}, 2), true, copies), 0);
    ASSERT_EQ(copies.size(), 3u);
    // The steps are 2, 8 and 32, which is the offset of 1 times the copy's size times its source's
    // size: 2 * 1, 4 * 2 and 8 * 4. Added up from 0 they give 2, 10 and 42.
    const double at[3] = {2, 10, 42};
    const double size[3] = {2, 4, 8};
    for (size_t i = 0; i < 3; ++i) {
        CTransformation::SComp comps;
        DecomposeMatrix(copies[i]->Placement().LinkMatrix(), comps);
        EXPECT_TRUE(Near(comps.location.position, {at[i], 0, 0}, 1e-9)) << i;
        EXPECT_TRUE(Near(comps.scale, {size[i], size[i], size[i]}, 1e-9)) << i;
    }

    // Factors are kept from zero and bounded.
    C3dObject* other = Box("sized");
    Select({other});
    CTransformation::SComp step = Step({0, 0, 0});
    // Zero becomes 0.000001, the tiny negative factor grows to -0.000001 and keeps its sign, and
    // 20000 is cut to 10000.
    step.scale.Set(0, -0.0000005, 20000);
    ASSERT_EQ(Replicate(1, step, false, copies), 0);
    ASSERT_EQ(copies.size(), 1u);
    CTransformation::SComp comps;
    DecomposeMatrix(copies[0]->Placement().LinkMatrix(), comps);
    // A mirrored matrix decomposes with its signs moved about: the sizes and the mirroring stay.
    EXPECT_NEAR(std::fabs(comps.scale.x), 0.000001, 1e-12);
    EXPECT_NEAR(std::fabs(comps.scale.y), 0.000001, 1e-12);
    EXPECT_NEAR(std::fabs(comps.scale.z), 10000, 1e-6);
    // One negative factor out of three makes the product negative, however the decomposition
    // spreads the signs.
    EXPECT_LT(comps.scale.x * comps.scale.y * comps.scale.z, 0);
}

TEST_F(DocumentClipboardTest, ControlAndAltLinkEachCopyToTheOneBefore)
{
    C3dObject* box = Box("link");
    Select({box});
    std::vector<C3dObject*> copies;
    {
        // The keys are released at the end of this block, so the replicas made further down are
        // made without them.
        HeldKeys keys;
        ASSERT_EQ(Replicate(3, Step({2, 0, 0}), false, copies), 0);
    }
    ASSERT_EQ(copies.size(), 3u);
    // A chain and not a fan: the first copy hangs on the source and each later one on the copy
    // before it. In the world they are still 2 apart, at 2, 4 and 6.
    EXPECT_EQ(copies[0]->Parent(), box);
    EXPECT_EQ(copies[1]->Parent(), copies[0]);
    EXPECT_EQ(copies[2]->Parent(), copies[1]);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(Near(WorldPosition(*copies[i]), {2.0 * double(i + 1), 0, 0}, 1e-9)) << i;

    // Without the keys the copies stay unlinked.
    Select({Box("free")});
    ASSERT_EQ(Replicate(2, Step({2, 0, 0}), false, copies), 0);
    for (C3dObject* copy : copies)
        EXPECT_EQ(copy->Parent(), nullptr);
}

TEST_F(DocumentClipboardTest, AFollowFlagWithoutAPathIsDroppedAndTheObjectReplicatedInSpace)
{
    C3dObject* box = Box("stray");
    box->SetFlags(C3dObject::kFollowPath, true);
    ASSERT_EQ(box->CreateTimeline(C3dObject::kTrackPathParameter), 0);
    // Makes sure the track exists first, as its absence afterwards would otherwise prove nothing.
    ASSERT_NE(box->Timelines().TimelineAt(C3dObject::kTrackPathParameter), nullptr);
    Select({box});
    std::vector<C3dObject*> copies;
    ASSERT_EQ(Replicate(2, Step({3, 0, 0}), false, copies), 0);
    // The source itself is changed, not only its copies: it loses the flag and the path parameter
    // track, and is then stepped by 3 to place the copies at 3 and 6.
    EXPECT_EQ(box->Flags() & C3dObject::kFollowPath, 0u);
    EXPECT_EQ(box->Timelines().TimelineAt(C3dObject::kTrackPathParameter), nullptr);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_TRUE(Near(WorldPosition(*copies[1]), {6, 0, 0}));
}

TEST_F(DocumentClipboardTest, ReplicatingAlongAPathStepsTheParameterAndTurnsOnlyWithinThePath)
{
    C3dPath* path = Path({{0, 0, 0}, {4, 3, 2}, {5, 9, 5}});
    C3dObject* rider = Follower(path, 0);
    ASSERT_EQ(path->UpdateFollowers(), 0);
    Select({rider});
    std::vector<C3dObject*> copies;
    // The x of the step, 0.1, advances the parameter by 0.1 * 1024 * 0.01 = 1.024, giving about
    // 1.024, 2.048 and 3.072. Three vertices end the open path at 2, so only the first copy lies
    // on it.
    ASSERT_EQ(Replicate(3, Step({0.1, 0, 0}), false, copies, nullptr, true), 0);
    ASSERT_EQ(copies.size(), 3u);
    float expected = 0;
    for (size_t i = 0; i < 3; ++i) {
        // Rounded to float after every step, because the parameters are compared exactly and a sum
        // kept in double could differ in the last bits.
        expected = float(double(expected) + 0.1 * 1024 * 0.01);
        EXPECT_EQ(copies[i]->PathParameter(), expected) << i;
        EXPECT_EQ(copies[i]->Parent(), path);
        // PositionAt gets a copy of the value, so that the running sum stays untouched for the
        // next round.
        float at = expected;
        C3dLocation where;
        ASSERT_EQ(path->PositionAt(at, where, nullptr), 0);
        EXPECT_TRUE(Near(copies[i]->Placement().OffsetTranslation(), where.position, 1e-6)) << i;
    }
    // The first copy turned as the path does from the source's first segment into the second; the
    // two past the open path's end kept the turn of the copy they came from.
    const double first = std::sqrt(16 + 9 + 4);
    C3dVector turned;
    // Sending the first segment's direction through the copy's link matrix must give the second
    // segment's direction.
    copies[0]->Placement().LinkMatrix().TransformVector(C3dVector(4 / first, 3 / first, 2 / first), turned);
    const double second = std::sqrt(1 + 36 + 9);
    EXPECT_TRUE(Near(turned, {1 / second, 6 / second, 3 / second}, 1e-4));
    EXPECT_TRUE(SameBlock(copies[1]->Placement().LinkMatrix(), copies[0]->Placement().LinkMatrix(), 1e-9));
    EXPECT_TRUE(SameBlock(copies[2]->Placement().LinkMatrix(), copies[0]->Placement().LinkMatrix(), 1e-9));
    // The record holds the direction of the last turned copy.
    EXPECT_TRUE(Near(C3dDocument::PathTurn().direction, {1 / second, 6 / second, 3 / second}, 1e-6));
}

TEST_F(DocumentClipboardTest, APathStraightAlongAnAxisPlacesTheCopiesWithoutTurningThem)
{
    // The segments each run along one axis. The second copy, at about 2.048, lies in the last
    // segment, which runs along z, and it is still expected unturned.
    C3dPath* path = Path({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {20, 0, 10}});
    C3dObject* rider = Follower(path, 0);
    ASSERT_EQ(path->UpdateFollowers(), 0);
    Select({rider});
    std::vector<C3dObject*> copies;
    ASSERT_EQ(Replicate(2, Step({0.1, 0, 0}), false, copies, nullptr, true), 0);
    ASSERT_EQ(copies.size(), 2u);
    C34Matrix identity;
    for (size_t i = 0; i < 2; ++i) {
        const C34Matrix& link = copies[i]->Placement().LinkMatrix();
        // Has to be checked separately, since SameBlock does not notice a NaN; this also covers
        // the translation.
        for (double value : link.m)
            EXPECT_TRUE(std::isfinite(value));
        EXPECT_TRUE(SameBlock(link, identity, 1e-9)) << i;
        float at = copies[i]->PathParameter();
        C3dLocation where;
        ASSERT_EQ(path->PositionAt(at, where, nullptr), 0);
        EXPECT_TRUE(Near(copies[i]->Placement().OffsetTranslation(), where.position, 1e-6)) << i;
    }
}

TEST_F(DocumentClipboardTest, AVertexTableThatCannotBeHeldStillLeavesAnUndoStepAndAnswersTheError)
{
    // A closed path without vertices: parameter 0 lies on it, and turning there finds no table.
    C3dPath* path = Path({}, true);
    ASSERT_EQ(path->Curve().Vertices().table, nullptr);
    C3dObject* rider = Follower(path, 0);
    Select({rider});
    std::vector<C3dObject*> copies;
    C3dObject* last = rider;
    // Set to the rider beforehand, so that the null found below must have come from the call.
    EXPECT_EQ(Replicate(3, Step({0, 0, 0}), false, copies, &last, true), kErrMemory);
    EXPECT_EQ(last, nullptr);
    // Of the three copies asked for, the first was already made when turning it failed. It stays
    // in the scene with its undo step, and no further ones follow.
    ASSERT_EQ(copies.size(), 1u);
    ASSERT_EQ(doc->UndoRing().Undo(), 0);
    EXPECT_FALSE(InScene(copies[0]));
    EXPECT_TRUE(InScene(rider));
}

TEST_F(DocumentClipboardTest, TheReplicateListHoldsTopLevelObjectsOrTheirSelectedDescendantsToo)
{
    C3dObject* parent = Box("parent");
    C3dObject* child = Box("child");
    C3dObject* grandchild = Box("grandchild");
    C3dObject* other = Box("other");
    ASSERT_EQ(child->LinkTo(parent), 0);
    ASSERT_EQ(grandchild->LinkTo(child), 0);
    // Selected out of order on purpose: the lists below must follow the hierarchy and not the
    // order of selecting.
    Select({grandchild, parent, other, child});
    // Reads the work list afresh at each call, so it shows what the latest build left there.
    const auto list = [&] {
        std::vector<C3dObject*> out;
        for (uint32_t i = 0; i < doc->WorkList().Count(); ++i)
            out.push_back(doc->WorkList()[i]);
        return out;
    };
    ASSERT_EQ(doc->BuildReplicateList(true), 0);
    // The child and grandchild are left out because an ancestor of theirs is selected.
    EXPECT_EQ(list(), (std::vector<C3dObject*> {parent, other}));
    ASSERT_EQ(doc->BuildReplicateList(false), 0);
    // Selected descendants come directly after their top-level object, from parent to child to
    // grandchild, before the next top-level object.
    EXPECT_EQ(list(), (std::vector<C3dObject*> {parent, child, grandchild, other}));
    doc->Selection().Clear();
    // Building from an empty selection succeeds and clears what the build before it had left.
    ASSERT_EQ(doc->BuildReplicateList(false), 0);
    EXPECT_TRUE(list().empty());
}

} // namespace
