/*
 * Checks that placement, camera and boolean flag changes can be undone and redone through actions
 * that exchange recorded values with the object's present ones. An action takes the old state
 * first, then the test edits the object, and placement and camera actions are told to save what
 * the edit did before they are undone through a ring. Whether an exchange also records animation
 * keys depends on the automatic key setting at the moment of the undo or redo, not at that of the
 * edit. If recording keys fails, the objects must keep their edited state and the action must
 * still count as done.
 */
#include "application/editing/BoolAttributesAction.h"
#include "application/editing/CameraAction.h"
#include "application/editing/MatrixAction.h"
#include "application/editing/undo/UndoManager.h"
#include "application/objects/camera/3dCamera.h"
#include "application/scene/elements/CurrentDocument.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/application/editing/UndoFixtures.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

class PlacementActionsTest : public UndoTest {
protected:
    void SetUp() override
    {
        UndoTest::SetUp();
        doc->Clock().SetAutoKey(false);
    }
    void TearDown() override
    {
        // The current cameras are kept outside the document, so they are cleared before the base
        // takes down the document that made them.
        C3dCurrentDocument::ClearCurrentCameras();
        UndoTest::TearDown();
    }
    static void KeyAt(C3dObject& object, double time, const C3dVector& point)
    {
        // A key takes the object's position at the time of the call, so the object is moved first
        // and stays at the last point keyed.
        object.SetLinkPosition(point, false);
        bool changed = false;
        ASSERT_EQ(object.AddKey(time, changed, C3dObject::kTrackLocation), 0);
    }
    static std::vector<C3dVector> KeyPositions(C3dObject& object)
    {
        std::vector<C3dVector> out;
        // A null pointer past the last key ends the loop. The positions are copied out because the
        // keys themselves are edited later.
        for (uint32_t i = 0; C3dLocation* key = object.LocationKeyValue(i); ++i)
            out.push_back(key->position);
        return out;
    }
    static C3dVector Offset(C3dObject& object) { return object.Placement().OffsetTranslation(); }
};

TEST_F(PlacementActionsTest, UndoOfAMoveRestoresMatricesAndEveryKeyAndRedoMovesThemAgain)
{
    UndoBox* box = doc->Make();
    KeyAt(*box, 0, {0, 0, 0});
    KeyAt(*box, 1, {1, 0, 0});
    KeyAt(*box, 2, {2, 0, 0});
    const std::vector<C3dVector> keysBefore = KeyPositions(*box);
    ASSERT_EQ(keysBefore.size(), 3u);
    const C3dVector before = Offset(*box);

    auto* action = new CMatrixAction;
    ASSERT_EQ(action->Capture(box, false), 0);
    box->MoveLinkPosition({0, 5, 0}, false);
    // The keys are shifted by hand, so the action has both a changed matrix and changed keys to
    // bring back.
    for (uint32_t i = 0; i < 3; ++i)
        box->LocationKeyValue(i)->position.y += 5;
    const std::vector<C3dVector> keysAfter = KeyPositions(*box);
    const C3dVector after = Offset(*box);
    // Without a real change the checks after undo would pass for an action that does nothing.
    ASSERT_NE(after, before);
    ASSERT_EQ(action->SaveChangedTracks(), 0);
    CUndoManager ring(4);
    ring.Push(action);

    ASSERT_EQ(ring.Undo(), 0);
    EXPECT_EQ(Offset(*box), before);
    EXPECT_EQ(KeyPositions(*box), keysBefore);
    ASSERT_EQ(ring.Redo(), 0);
    EXPECT_EQ(Offset(*box), after);
    EXPECT_EQ(KeyPositions(*box), keysAfter);
}

TEST_F(PlacementActionsTest, KeysAddedSinceTheCaptureAreLeftAlone)
{
    UndoBox* box = doc->Make();
    KeyAt(*box, 0, {0, 0, 0});
    KeyAt(*box, 1, {1, 0, 0});
    CMatrixAction action;
    ASSERT_EQ(action.Capture(box, false), 0);
    box->LocationKeyValue(0)->position.z = 3;
    // The capture knew two keys and now there are three. Undo sets z of the first from 3 back to 0
    // and must neither remove nor overwrite the third.
    KeyAt(*box, 2, {7, 7, 7});
    ASSERT_EQ(action.Undo(), 0);
    const std::vector<C3dVector> keys = KeyPositions(*box);
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0], (C3dVector {0, 0, 0}));
    EXPECT_EQ(keys[2], (C3dVector {7, 7, 7}));
}

TEST_F(PlacementActionsTest, CaptureWithChildrenLeavesSelectedChildrenToTheCaller)
{
    UndoBox* parent = doc->Make();
    UndoBox* a = doc->Make();
    UndoBox* b = doc->Make();
    UndoBox* c = doc->Make();
    for (C3dObject* child : {a, b, c})
        ASSERT_EQ(child->LinkTo(parent), 0);
    b->Select();
    CMatrixAction action;
    ASSERT_EQ(action.Capture(parent, true), 0);
    // Capturing the parent took a and c but passed over the selected b, which a caller walking the
    // selection captures itself. Thus b comes last and no object is recorded twice.
    ASSERT_EQ(action.Capture(b, true), 0);
    std::vector<C3dObject*> captured;
    for (uint32_t i = 0; i < action.Count(); ++i)
        captured.push_back(action.At(i).m_pObject);
    EXPECT_EQ(captured, (std::vector<C3dObject*> {parent, a, c, b}));
    EXPECT_EQ(action.Capture(nullptr, false), kErrGeneric);
    // The refused null object left no record behind.
    EXPECT_EQ(action.Count(), 4u);
}

TEST_F(PlacementActionsTest, AMoveMadeWithAutoKeyUndoneWithItOffRestoresChangedTracksAndKeysNothing)
{
    UndoBox* box = doc->Make();
    doc->Clock().SetAutoKey(true);
    CMatrixAction action;
    ASSERT_EQ(action.Capture(box, false), 0);
    box->MoveLinkPosition({1, 0, 0}, false);
    box->MarkChanged(C3dObject::kChangedLocation);
    ASSERT_EQ(action.SaveChangedTracks(), 0);
    // Clears the mark left by the edit, so that the one found after the undo can only come from
    // the action.
    box->SetPendingChanges(0);
    doc->Clock().SetAutoKey(false);
    ASSERT_EQ(action.Undo(), 0);
    EXPECT_EQ(box->PendingChanges(), C3dObject::kChangedLocation);
    EXPECT_EQ(box->TimelineKeyCount(C3dObject::kTrackLocation), 0u);

    // With automatic keys on again the same exchange keys the changed track.
    doc->Clock().SetAutoKey(true);
    ASSERT_EQ(action.Redo(), 0);
    EXPECT_EQ(box->TimelineKeyCount(C3dObject::kTrackLocation), 1u);
    // Recording the key uses up the change mark, unlike the undo above, which left it pending.
    EXPECT_EQ(box->PendingChanges(), 0u);
}

// A box whose key recording always fails for want of memory.
class RefusingBox : public UndoBox {
public:
    int32_t KeyChanges(double, bool&, const SKeying&) override { return kErrMemory; }
};

// The exchange has already swapped both records when the keys fail: both objects stay where the
// move left them, and the ring keeps the action done.
TEST_F(PlacementActionsTest, AnUndoWhoseKeysFailChangesNothing)
{
    auto* refusing = doc->Make<RefusingBox>();
    UndoBox* plain = doc->Make();
    doc->Clock().SetAutoKey(true);
    auto* action = new CMatrixAction;
    ASSERT_EQ(action->Capture(refusing, false), 0);
    ASSERT_EQ(action->Capture(plain, false), 0);
    refusing->MoveLinkPosition({1, 0, 0}, false);
    plain->MoveLinkPosition({0, 2, 0}, false);
    // Gives the second object a changed track as well, so the failure meets an action with more
    // than one record to put back.
    plain->MarkChanged(C3dObject::kChangedLocation);
    ASSERT_EQ(action->SaveChangedTracks(), 0);
    CUndoManager ring(4);
    ring.Push(action);
    // The ring passes the error of the keys on to its caller.
    EXPECT_EQ(ring.Undo(), kErrMemory);
    EXPECT_EQ(Offset(*refusing), C3dVector(1, 0, 0));
    EXPECT_EQ(Offset(*plain), C3dVector(0, 2, 0));
    EXPECT_FALSE(action->IsUndone());
    // With automatic keys off the exchange needs no keys, so the same action, still counted as
    // done, can now be undone.
    doc->Clock().SetAutoKey(false);
    ASSERT_EQ(ring.Undo(), 0);
    EXPECT_EQ(Offset(*refusing), C3dVector(0, 0, 0));
    EXPECT_EQ(Offset(*plain), C3dVector(0, 0, 0));
}

TEST_F(PlacementActionsTest, ACameraThatIsNotCurrentGetsItsValuesBackButNoKeys)
{
    auto* camera = doc->Make<C3dCamera>();
    auto* current = doc->Make<C3dCamera>();
    camera->SetDefaults();
    current->SetDefaults();
    C3dCurrentDocument::SetCurrentCameras(current, nullptr);
    doc->Clock().SetAutoKey(true);
    const double fov = camera->FieldOfView();

    // The constructor records the old values and cannot return an error, hence the IsValid check.
    auto* action = new CCameraAction(camera);
    ASSERT_TRUE(action->IsValid());
    camera->SetFieldOfView(fov / 2);
    camera->SetOrientationAngles(0.3, 0.4);
    camera->UpdateOrientation();
    camera->SetPan(2, 3);
    camera->MoveLinkPosition({0, 0, 4}, false);
    camera->MarkChanged(
        C3dObject::kChangedLocation | C3dCamera::ChannelChangedBit(C3dCamera::kTrackFieldOfView));
    // Records the edited values for redo, so it has to follow the last change to the camera.
    ASSERT_EQ(action->Save(), 0);
    CUndoManager ring(4);
    ring.Push(action);

    ASSERT_EQ(ring.Undo(), 0);
    EXPECT_EQ(camera->FieldOfView(), fov);
    EXPECT_EQ(camera->Pitch(), 0);
    EXPECT_EQ(camera->PanX(), 0);
    EXPECT_EQ(Offset(*camera).z, 0);
    // Automatic keys are on and two channels are marked, yet no track gets a key, because another
    // camera is the current one.
    for (int32_t track = 0; track < C3dCamera::kCameraTrackCount; ++track)
        EXPECT_EQ(camera->TimelineKeyCount(track), 0u) << track;

    ASSERT_EQ(ring.Redo(), 0);
    EXPECT_EQ(camera->FieldOfView(), fov / 2);
    EXPECT_EQ(camera->Pitch(), 0.3);
    EXPECT_EQ(camera->PanY(), 3);

    // As the current camera it is keyed on all seven channels.
    C3dCurrentDocument::SetCurrentCameras(camera, nullptr);
    ASSERT_EQ(ring.Undo(), 0);
    // The edit marked only location and field of view, but every channel in this range gets its
    // key.
    for (int32_t track = C3dCamera::kTrackOrientation; track <= C3dCamera::kTrackZoomY; ++track)
        EXPECT_EQ(camera->TimelineKeyCount(track), 1u) << track;
}

// A camera whose last channel cannot be keyed.
class RefusingCamera : public C3dCamera {
public:
    int32_t AddKey(double time, bool& changed, int32_t track) override
    {
        // The other channels are keyed as usual, so the failure can come when some keys have
        // already been recorded.
        return track == kTrackZoomY ? kErrMemory : C3dCamera::AddKey(time, changed, track);
    }
};

TEST_F(PlacementActionsTest, ACameraUndoWhoseKeyFailsLeavesTheCameraAsItWas)
{
    auto* camera = doc->Make<RefusingCamera>();
    camera->SetDefaults();
    C3dCurrentDocument::SetCurrentCameras(camera, nullptr);
    doc->Clock().SetAutoKey(true);
    const double fov = camera->FieldOfView();
    auto* action = new CCameraAction(camera);
    ASSERT_TRUE(action->IsValid());
    camera->SetFieldOfView(fov / 2);
    camera->SetOrientationAngles(0.3, 0.4);
    camera->UpdateOrientation();
    camera->MoveLinkPosition({0, 0, 4}, false);
    ASSERT_EQ(action->Save(), 0);
    CUndoManager ring(4);
    ring.Push(action);

    EXPECT_EQ(ring.Undo(), kErrMemory);
    EXPECT_FALSE(action->IsUndone());
    // Field of view, pitch and position are set by different calls, so together they show that no
    // part of the camera was left at its old value.
    EXPECT_EQ(camera->FieldOfView(), fov / 2);
    EXPECT_EQ(camera->Pitch(), 0.3);
    EXPECT_EQ(Offset(*camera).z, 4);
}

TEST_F(PlacementActionsTest, BooleanModeUndoneAndRedoneTwiceEndsAsAfterTheChange)
{
    UndoBox* box = doc->Make();
    box->SetFlags2(0x8 | 0x1, true);
    CBoolAttributesAction action;
    ASSERT_EQ(action.Capture(box), 0);
    EXPECT_EQ(action.Capture(nullptr), kErrGeneric);
    // The flags go from 0x9 to 0x21: 0x8 is cleared, 0x20 set and 0x1 left alone.
    box->SetFlags2(0x8, false);
    box->SetFlags2(0x20, true);
    const uint32_t after = box->Flags2();
    ASSERT_EQ(action.Undo(), 0);
    // The refused null capture has not disturbed the record of the box.
    EXPECT_EQ(box->Flags2(), 0x8u | 0x1u);
    // No after state was saved, so redo depends on undo having kept the flags it replaced. The
    // second round shows that the exchange can be repeated without loss.
    ASSERT_EQ(action.Redo(), 0);
    ASSERT_EQ(action.Undo(), 0);
    ASSERT_EQ(action.Redo(), 0);
    EXPECT_EQ(box->Flags2(), after);
}

} // namespace
