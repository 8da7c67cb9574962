// Scaling within limits about its anchors, aligning to a reference, snapping to the 2-unit grid and
// the random scatter, on unit boxes (0 .. 1 in their own frame).
#include "application/editing/Align.h"
#include "application/editing/Displacement.h"
#include "application/editing/Scale.h"
#include "application/editing/SnapToPosition.h"
#include "application/objects/camera/3dCamera.h"
#include "application/scene/objects/Transformation.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/Rand15.h"
#include "framework/foundation/ResultCodes.h"
#include "platform/HeadlessInput.h"
#include "tests/application/editing/UndoFixtures.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <vector>

namespace {

class ScaleAlignSnapTest : public UndoTest {
protected:
    void SetUp() override
    {
        UndoTest::SetUp();
        px::HeadlessResetInput();
        doc->Clock().SetAutoKey(false);
    }
    void TearDown() override
    {
        px::HeadlessResetInput();
        UndoTest::TearDown();
    }
    UndoBox* Box(const C3dVector& at, uint32_t classTag = FourCharCode("tbox"))
    {
        UndoBox* box = doc->Make(classTag);
        box->SetLinkPosition(at, false);
        box->Notify();
        return box;
    }
    void Add(C3dObject& object)
    {
        const SOrigObjInfo info = SaveOrigObjInfo(object);
        ASSERT_TRUE(list.Append(&info));
        ASSERT_TRUE(objects.Append(&info.m_pObject));
    }
    static C3dVector Scale(C3dObject& object)
    {
        object.Placement().UpdateOffsetComps();
        return object.Placement().OffsetComps().scale;
    }

    CDynTable<SOrigObjInfo> list {CDynParms(0, 32)};
    CDynTable<C3dObject*> objects {CDynParms(0, 32)};
};

// A uniform corner drag; boxes stop at 0.00001 across, squares and discs only at the smallest scale
// component the decomposition keeps.
TEST_F(ScaleAlignSnapTest, UniformScalingStopsAtTheSmallestSizeExceptForDiscsAndSquares)
{
    struct Row {
        uint32_t classTag;
        double factor;
        double scale;
    };
    const Row rows[] = {
        {FourCharCode("tbox"), 0.000001, 0.00001},
        {FourCharCode("tbox"), 0.001, 0.001},
        {FourCharCode("sqre"), 0.000001, 0.000001},
        {FourCharCode("circ"), 0.000000001, 0.000001},
        {FourCharCode("circ"), -0.000000001, 0.000001},
    };
    for (const Row& row : rows) {
        list.RemoveAll();
        objects.RemoveAll();
        UndoBox* box = Box({0, 0, 0}, row.classTag);
        Add(*box);
        CScale scale;
        scale.SetList(&list);
        ASSERT_EQ(scale.Setup(objects, 6, CScale::kFrameWorld, nullptr), 0);
        scale.m_dScaleX = scale.m_dScaleY = scale.m_dScaleZ = row.factor;
        ASSERT_EQ(scale.ApplyToAll(false), 0);
        const C3dVector s = Scale(*box);
        EXPECT_NEAR(std::fabs(s.x), row.scale, row.scale * 1e-9) << row.factor;
        EXPECT_NEAR(std::fabs(s.z), row.scale, row.scale * 1e-9) << row.factor;
        // The opposite corner (1, 1, 1) stays where it was, up to the component kept from 0.
        EXPECT_NEAR(box->WorldBounds().max.x, 1, 2e-6) << row.factor;
    }
}

// A y handle drag on a box with no height: its factor is not limited above; that of a box with
// height stops at 10000 across. Either way no scale component passes 10000.
TEST_F(ScaleAlignSnapTest, AFlatObjectsZeroAxisHasNoUpperLimit)
{
    auto* flat = doc->Make<TestBox>(C3dBox {{0, 0, 0}, {1, 0, 1}});
    flat->Notify();
    UndoBox* solid = Box({3, 0, 0});
    for (C3dObject* object : {static_cast<C3dObject*>(flat), static_cast<C3dObject*>(solid)})
        Add(*object);
    CScale scale;
    scale.SetList(&list);
    ASSERT_EQ(scale.Setup(objects, 3, CScale::kFrameWorld, nullptr), 0);
    EXPECT_EQ(scale.m_infos[0].m_maxFactor.y, std::numeric_limits<double>::infinity());
    EXPECT_EQ(scale.m_infos[0].m_minFactor.y, 1);
    EXPECT_EQ(scale.m_infos[1].m_maxFactor.y, 10000);

    scale.m_dScaleX = scale.m_dScaleZ = 5;
    scale.m_dScaleY = 1e6;
    scale.SetCurrent(0);
    ASSERT_EQ(scale.ApplyToCurrent(), 0);
    EXPECT_EQ(scale.m_dScaleY, 1e6);
    // X and Z are locked by a y handle.
    EXPECT_EQ(scale.m_dScaleX, 1);
    EXPECT_EQ(Scale(*flat).y, 10000);
    scale.m_dScaleY = 1e6;
    scale.SetCurrent(1);
    ASSERT_EQ(scale.ApplyToCurrent(), 0);
    EXPECT_EQ(scale.m_dScaleY, 10000);
    EXPECT_NEAR(Scale(*solid).y, 10000, 1e-6);
    EXPECT_NEAR(Scale(*solid).x, 1, 1e-12);
}

// An x handle at max x: the fixed point is min x; with Control the handle itself stays; with Alt
// the origin.
TEST_F(ScaleAlignSnapTest, TheAnchorFollowsTheHandleAndTheModifiers)
{
    struct Row {
        uint32_t key;
        double min;
        double max;
    };
    const Row rows[] = {
        {0, 2, 4},
        {px::kKeyControl, 1, 3},
        {px::kKeyAlt, 2, 4},
    };
    for (const Row& row : rows) {
        list.RemoveAll();
        objects.RemoveAll();
        UndoBox* box = Box({2, 0, 0});
        Add(*box);
        CScale scale;
        scale.SetList(&list);
        ASSERT_EQ(scale.Setup(objects, 1, CScale::kFrameWorld, nullptr), 0);
        if (row.key != 0)
            px::HeadlessSetKeyDown(row.key, true);
        scale.m_dScaleX = 2;
        ASSERT_EQ(scale.ApplyToAll(false), 0);
        px::HeadlessResetInput();
        EXPECT_NEAR(box->WorldBounds().min.x, row.min, 1e-12) << row.key;
        EXPECT_NEAR(box->WorldBounds().max.x, row.max, 1e-12) << row.key;
        EXPECT_NEAR(box->WorldBounds().max.y, 1, 1e-12) << row.key;
    }
}

// A box turned a quarter about y, its x handle dragged to twice the size: the world frame and a given
// identity frame stretch world x, the object's frame and a given frame turned like the box world z.
TEST_F(ScaleAlignSnapTest, TheFrameChoosesTheAxesOfTheScale)
{
    C34Matrix turnedFrame;
    turnedFrame.RotateY(std::numbers::pi / 2);
    struct Row {
        int32_t frame;
        const C34Matrix* matrix;
        C3dVector extent;
    };
    const C34Matrix identity;
    const Row rows[] = {
        {CScale::kFrameWorld, nullptr, {2, 1, 1}},
        {CScale::kFrameObject, nullptr, {1, 1, 2}},
        {CScale::kFrameGiven, nullptr, {2, 1, 1}},
        {CScale::kFrameGiven, &identity, {2, 1, 1}},
        {CScale::kFrameGiven, &turnedFrame, {1, 1, 2}},
    };
    for (const Row& row : rows) {
        list.RemoveAll();
        objects.RemoveAll();
        UndoBox* box = Box({0, 0, 0});
        box->SetRotation({0, std::numbers::pi / 2, 0});
        box->Notify();
        Add(*box);
        CScale scale;
        scale.SetList(&list);
        ASSERT_EQ(scale.Setup(objects, 1, row.frame, row.matrix), 0);
        scale.m_dScaleX = 2;
        ASSERT_EQ(scale.ApplyToAll(false), 0);
        const C3dVector e = box->WorldBounds().Extent();
        EXPECT_NEAR(e.x, row.extent.x, 1e-9) << row.frame << " " << (row.matrix != nullptr);
        EXPECT_NEAR(e.y, row.extent.y, 1e-9) << row.frame << " " << (row.matrix != nullptr);
        EXPECT_NEAR(e.z, row.extent.z, 1e-9) << row.frame << " " << (row.matrix != nullptr);
    }
}

// With automatic keys a scale marks scale, rotation and shear and keys the location; a scale about
// the origin after one about the origin keys no location again.
TEST_F(ScaleAlignSnapTest, AutoKeyMarksTheChangedTracksAndKeysTheLocation)
{
    doc->Clock().SetAutoKey(true);
    UndoBox* box = Box({0, 0, 0});
    Add(*box);
    CScale scale;
    scale.SetList(&list);
    ASSERT_EQ(scale.Setup(objects, 1, CScale::kFrameWorld, nullptr), 0);
    scale.m_dScaleX = 2;
    ASSERT_EQ(scale.ApplyToAll(false), 0);
    EXPECT_EQ(box->PendingChanges() & 0x3c,
        C3dObject::kChangedLocation | C3dObject::kChangedRotation | C3dObject::kChangedScale
            | C3dObject::kChangedShear);
    EXPECT_EQ(box->TimelineKeyCount(C3dObject::kTrackLocation), 1u);
    EXPECT_EQ(scale.m_bKeyed, 0);

    box->SetPendingChanges(0);
    scale.SetFlags(CScale::kAboutOrigin, true);
    ASSERT_EQ(scale.ApplyToAll(false), 0);
    EXPECT_EQ(scale.m_bKeyed, 1);
    box->SetPendingChanges(0);
    ASSERT_EQ(scale.ApplyToAll(false), 0);
    EXPECT_EQ(box->PendingChanges() & C3dObject::kChangedLocation, 0u);
}

TEST_F(ScaleAlignSnapTest, ScalingWithoutSetupFailsAndCamerasStay)
{
    auto* camera = doc->Make<C3dCamera>();
    camera->SetDefaults();
    Add(*camera);
    CScale scale;
    scale.SetList(&list);
    EXPECT_EQ(scale.ApplyToAll(false), kErrMemory);
    ASSERT_EQ(scale.Setup(objects, 6, CScale::kFrameWorld, nullptr), 0);
    const C34Matrix offset = camera->Placement().OffsetMatrix();
    scale.m_dScaleX = scale.m_dScaleY = scale.m_dScaleZ = 3;
    ASSERT_EQ(scale.ApplyToAll(false), 0);
    EXPECT_EQ(camera->Placement().OffsetMatrix(), offset);
}

TEST_F(ScaleAlignSnapTest, AligningOneObjectDoesNothingAndLockedObjectsAreTheReference)
{
    UndoBox* lone = Box({7, 0, 0});
    Add(*lone);
    CAlign align;
    EXPECT_EQ(align.ApplyToAll(false), kErrNotFound);
    align.SetList(&list);
    align.m_nMode = 1;
    ASSERT_EQ(align.ApplyToAll(false), 0);
    EXPECT_EQ(lone->WorldBounds().min.x, 7);

    list.RemoveAll();
    UndoBox* a = Box({0, 0, 0});
    UndoBox* locked = Box({5, 3, 0});
    UndoBox* b = Box({-4, 1, 2});
    locked->SetFlags(C3dObject::kLocked, true);
    for (C3dObject* o :
        {static_cast<C3dObject*>(a), static_cast<C3dObject*>(locked), static_cast<C3dObject*>(b)})
        Add(*o);
    ASSERT_EQ(align.ApplyToAll(false), 0);
    EXPECT_NEAR(a->WorldBounds().min.x, 5, 1e-12);
    EXPECT_NEAR(b->WorldBounds().min.x, 5, 1e-12);
    EXPECT_NEAR(b->WorldBounds().min.y, 1, 1e-12);
    EXPECT_EQ(locked->WorldBounds().min, C3dVector(5, 3, 0));

    // Without locked objects mode 11 centres everything on the first.
    locked->SetFlags(C3dObject::kLocked, false);
    align.m_nMode = CAlign::kAlignAllToFirst;
    ASSERT_EQ(align.ApplyToAll(false), 0);
    for (C3dObject* o : {static_cast<C3dObject*>(locked), static_cast<C3dObject*>(b)}) {
        const C3dVector c = o->WorldBounds().Centre();
        EXPECT_NEAR(c.x, 5.5, 1e-12);
        EXPECT_NEAR(c.y, 0.5, 1e-12);
        EXPECT_NEAR(c.z, 0.5, 1e-12);
    }
}

TEST_F(ScaleAlignSnapTest, SnappingMovesABoxCoordinateOntoTheTwoUnitGrid)
{
    struct Row {
        int32_t mode;
        C3dVector at; // the box's minimum corner
        C3dVector min; // the minimum corner after the snap
    };
    const Row rows[] = {
        {0, {2.00005, 0, 0}, {2.00005, 0, 0}},
        {0, {1.99995, 0, 0}, {2, 0, 0}},
        {0, {2.5, 0, 0}, {2, 0, 0}},
        {0, {3, 0, 0}, {4, 0, 0}},
        {0, {3.5, 0, 0}, {4, 0, 0}},
        {0, {-0.5, 0, 0}, {0, 0, 0}},
        {0, {-1, 0, 0}, {-2, 0, 0}},
        {2, {0.5, 0, 0}, {1, 0, 0}},
        {4, {0, 0.1, 0}, {0, -0.5, 0}},
        {8, {0, 0, 2.5}, {0, 0, 3}},
        {CSnapToPosition::kSnapCentre, {0.2, 1.5, -0.5}, {-0.5, 1.5, -0.5}},
        {CSnapToPosition::kSnapOnGround, {3, 7, 1}, {3, 0, 1}},
        {CSnapToPosition::kSnapToOrigin, {3, 7, 1}, {-0.5, -0.5, -0.5}},
    };
    for (const Row& row : rows) {
        list.RemoveAll();
        UndoBox* box = Box(row.at);
        Add(*box);
        CSnapToPosition snap;
        snap.SetList(&list);
        snap.m_nMode = row.mode;
        ASSERT_EQ(snap.ApplyToAll(false), 0);
        const C3dVector min = box->WorldBounds().min;
        EXPECT_NEAR(min.x, row.min.x, 1e-9) << row.mode << " " << row.at.x;
        EXPECT_NEAR(min.y, row.min.y, 1e-9) << row.mode << " " << row.at.y;
        EXPECT_NEAR(min.z, row.min.z, 1e-9) << row.mode << " " << row.at.z;
    }
}

// The same draws with a negative amount divide the scale by the factor a positive one multiplies
// it by; the move goes the same way.
TEST_F(ScaleAlignSnapTest, ANegativeDisplacementShrinksByTheFactorAPositiveOneGrows)
{
    C3dVector scales[2];
    C3dVector moves[2];
    const double amounts[2] = {1, -1};
    for (int i = 0; i < 2; ++i) {
        list.RemoveAll();
        UndoBox* box = Box({0, 0, 0});
        UndoBox* locked = Box({1, 0, 0});
        locked->SetFlags(C3dObject::kLocked, true);
        Add(*box);
        Add(*locked);
        CRand15::gs.Seed(1234);
        CDisplacement scatter;
        EXPECT_EQ(scatter.ApplyToAll(false), kErrNotFound);
        scatter.SetList(&list);
        ASSERT_EQ(scatter.Reset(), 0);
        ASSERT_EQ(scatter.m_pairs.size(), 2u);
        scatter.m_dAmount = amounts[i];
        scatter.m_bNoRotation = 1;
        ASSERT_EQ(scatter.ApplyToAll(false), 0);
        scales[i] = Scale(*box);
        moves[i] = box->Placement().OffsetTranslation();
        EXPECT_EQ(locked->Placement().OffsetTranslation(), C3dVector(1, 0, 0));
        EXPECT_NE(box->PendingChanges() & C3dObject::kChangedScale, 0u);
    }
    EXPECT_GT(std::fabs(scales[0].x - 1), 1e-6);
    EXPECT_NEAR(scales[0].x * scales[1].x, 1, 1e-12);
    EXPECT_NEAR(scales[0].y, scales[0].x, 1e-12);
    EXPECT_NEAR(moves[0].x, -moves[1].x, 1e-12);
}

} // namespace
