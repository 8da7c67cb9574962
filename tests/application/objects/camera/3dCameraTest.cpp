/*
 * Checks a camera's view state and the ways it changes: computing the view frame, turning and
 * aiming, storing and reading records and resources, copying, and animation by keys. Pitch,
 * heading and the offset matrix describe the same orientation, so many tests set one and read the
 * other back. Binary records pass through a memory block with a running offset, while keyed
 * channels are stored as separate resource entries that the camera's record refers to by id.
 * Evaluation carries keys into the fields, and KeyChanges carries marked changes back into keys.
 */
#include "application/objects/camera/3dCamera.h"

#include "application/animation/engine/z3dCKeyframeT.h"
#include "application/animation/engine/z3dCTimelineT.h"
#include "application/animation/location/3dLocation.h"
#include "application/scene/elements/CurrentDocument.h"
#include "application/scene/elements/TimelineDescriptions.h"
#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResEntry.h"
#include "framework/spool/ResRef.h"
#include "tests/application/scene/ElementKeys.h"
#include "tests/application/scene/SceneTestObject.h"
#include "tests/application/scene/TimelineDescriptionsScope.h"
#include "tests/framework/spool/ResourceTestSupport.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <numbers>
#include <string>

namespace {

constexpr double kTurn = 2 * std::numbers::pi;

class Camera : public ResourceEnvTest {
protected:
    void TearDown() override
    {
        // The current cameras are static state, and a test here registers a local camera. Clearing
        // them keeps a pointer to that dead object from reaching the next test.
        C3dCurrentDocument::ClearCurrentCameras();
        ResourceEnvTest::TearDown();
    }
};

using keytest::Key;

// A record written by camera and read into a new camera.
void RoundTrip(const C3dCamera& camera, C3dCamera& back, CMemBlock* copy = nullptr)
{
    // The block has exactly the size the camera announces, so the offsets after writing and after
    // reading must both end on RecordSize. A failed ASSERT leaves only this helper; the calling
    // test carries on.
    CMemBlock block(camera.RecordSize(), CMemPool::Data());
    uint32_t offset = 0;
    ASSERT_EQ(camera.WriteRecord(block, offset), 0);
    ASSERT_EQ(offset, camera.RecordSize());
    offset = 0;
    ASSERT_EQ(back.ReadRecord(block, offset), 0);
    EXPECT_EQ(offset, camera.RecordSize());
    // Reading a record creates link data, which the tests here do not resolve, so it is dropped
    // before the camera is used.
    back.DeleteLink();
    if (copy) {
        ASSERT_TRUE(copy->Resize(block.Size(), false));
        std::memcpy(copy->Get(), block.Get(), block.Size());
    }
}

// Takes its argument by value because Normalize works in place; the caller's vector stays as it
// was.
C3dVector Unit(C3dVector v)
{
    v.Normalize();
    return v;
}

void ExpectNear(const C3dVector& a, const C3dVector& b, double tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

} // namespace

TEST_F(Camera, TheInitialValuesGiveTheFrameOfA48DegreeWindow)
{
    C3dCamera camera;
    ASSERT_TRUE(camera.IsValid());
    camera.SetDefaults();
    EXPECT_EQ(camera.FamilyTag(), C3dBase::kFamCamera);
    EXPECT_STREQ(camera.ResTypeName(), "C3dBaseCamera");
    C3dVector eye, right, up, forward;
    double focal = 0;
    C2Vector window, pan;
    // The window is 0.00001 high and 640 / 480 times as wide. The focal length is half the width
    // over the tangent of half the angle: 0.00000666667 / tan(24 degrees) = 0.0000149736.
    camera.ComputeViewFrame(eye, right, up, forward, focal, window, pan, {640, 480});
    EXPECT_EQ(window.y, 0.00001f);
    EXPECT_NEAR(window.x, 0.0000133333f, 1e-10);
    EXPECT_NEAR(focal, 0.0000149736, 1e-10);
    EXPECT_EQ(pan.x, 0.0f);
    EXPECT_EQ(pan.y, 0.0f);
    ExpectNear(eye, {0, 0, 0}, 0);
    ExpectNear(right, {1, 0, 0}, 1e-15);
    ExpectNear(up, {0, 1, 0}, 1e-15);
    ExpectNear(forward, {0, 0, 1}, 1e-15);

    // Zoom widens the window, pan is in window units, a zero-height image is taken as square.
    camera.SetZoom(2, 3);
    camera.SetPan(0.5, -1);
    camera.ComputeViewFrame(eye, right, up, forward, focal, window, pan, {640, 480});
    EXPECT_NEAR(window.x, 2 * 0.0000133333f, 1e-10);
    EXPECT_FLOAT_EQ(window.y, 3 * 0.00001f);
    // The pan is a fraction of the zoomed window: 0.5 * 2 * 0.0000133333 gives 0.0000133333, and
    // vertically -1 * 3 * 0.00001.
    EXPECT_NEAR(pan.x, 0.0000133333f, 1e-10);
    EXPECT_FLOAT_EQ(pan.y, -3 * 0.00001f);
    camera.ComputeViewFrame(eye, right, up, forward, focal, window, pan, {640, 0});
    EXPECT_FLOAT_EQ(window.x, 2 * 0.00001f);
    EXPECT_TRUE(std::isfinite(focal));
}

TEST_F(Camera, WideFieldsOfViewClampAt179Degrees)
{
    // The view angle is 0.8 times the field of view and is limited to 179 degrees, about 3.1241
    // radians. 3.91 * 0.8 = 3.128 is over the limit, while 3.9 * 0.8 = 3.12 is just under it.
    const struct {
        double fieldOfView;
        bool clamped;
    } rows[] = {{4, true}, {3.91, true}, {3.9, false}, {1, false}};
    // Repeats the window's rounding to float, without which the focal length would not agree to
    // double precision. The product is formed as a double from left to right, so 640 / 480 is not
    // an integer division.
    const double w0 = double(float(double(0.00001f) * 640 / 480));
    for (const auto& row : rows) {
        C3dCamera camera;
        camera.SetDefaults();
        camera.SetFieldOfView(row.fieldOfView);
        C3dVector eye, right, up, forward;
        double focal = 0;
        C2Vector window, pan;
        camera.ComputeViewFrame(eye, right, up, forward, focal, window, pan, {640, 480});
        const double angle = row.clamped ? C3dCamera::kMaxViewAngle : row.fieldOfView * 0.8;
        EXPECT_DOUBLE_EQ(focal, w0 * 0.5 / std::tan(angle / 2)) << row.fieldOfView;
    }
}

TEST_F(Camera, AnglesKeepTheirTurnAndWrapOnlyUnderTheWrapBit)
{
    // A new pitch is reduced to less than one turn and then gets the whole turns of the old one.
    // The old 13 holds two turns, so 7 becomes 0.7168147 + 12.5663706 = 13.2831853. The old -1
    // holds none, because the count is cut towards zero, and -7 keeps its sign as -0.7168147.
    const struct {
        double oldPitch;
        double newPitch;
        double stored;
    } pitches[] = {{13, 7, 13.2831853}, {1, 7, 0.7168147}, {-1, 7, 0.7168147}, {0, -7, -0.7168147}};
    for (const auto& row : pitches) {
        C3dCamera camera;
        camera.AddPitchAngle(row.oldPitch);
        camera.SetAngles({row.newPitch, 0, 0});
        EXPECT_NEAR(camera.Pitch(), row.stored, 1e-7) << row.oldPitch;
        // The offset matrix carries the new pitch.
        C3dVector angles;
        camera.OrientationAngles(angles);
        // A matrix cannot hold whole turns, so the angle read back may differ from Pitch by
        // multiples of 2 pi. The sines agree regardless.
        EXPECT_NEAR(std::sin(angles.x), std::sin(camera.Pitch()), 1e-12);
    }

    // 6 + 1 = 7 passes one full turn: with the wrap bit it is stored as 7 - 2 pi, about 0.717, and
    // without it as 7.
    const struct {
        bool wrap;
        double heading;
    } headings[] = {{true, 7 - kTurn}, {false, 7}};
    for (const auto& row : headings) {
        C3dCamera camera;
        camera.SetFlags(C3dCamera::kWrapAngles, row.wrap);
        camera.AddHeadingAngle(6);
        camera.AddHeadingAngle(1);
        EXPECT_DOUBLE_EQ(camera.Heading(), row.heading) << row.wrap;
    }
}

TEST_F(Camera, HeadingAndPitchTurnTheOffsetMatrixAndReadBack)
{
    C3dCamera camera;
    camera.SetPosition({1, 2, 3}, false);
    // The vector holds pitch, then heading. A heading of 2.0 lies beyond a quarter turn, so
    // reading it back needs the signs of both its sine and its cosine.
    camera.SetAngles({0.3, 2.0, 0});
    const C34Matrix& offset = camera.Placement().OffsetMatrix();
    // Row 2 of the matrix is the viewing direction and row 3 the position. A positive pitch looks
    // down, since the y part is -sin(pitch).
    const C3dVector forward = MatrixRow(offset, 2);
    ExpectNear(
        forward, {std::sin(2.0) * std::cos(0.3), -std::sin(0.3), std::cos(2.0) * std::cos(0.3)}, 1e-12);
    ExpectNear(MatrixRow(offset, 3), {1, 2, 3}, 1e-12);
    C3dVector angles;
    camera.OrientationAngles(angles);
    ExpectNear(angles, {0.3, 2.0, 0}, 1e-12);
    C3dVector ahead;
    camera.PointAhead(ahead);
    // The point ahead lies two units from the camera along its viewing direction.
    ExpectNear(ahead, C3dVector::Add({1, 2, 3}, forward.MulScalar(2)), 1e-12);
}

TEST_F(Camera, AimingAndTrackingKeepThePositionAndFaceTheTarget)
{
    CSceneTestObject target;
    target.SetPosition({5, 3, 8}, false);
    C3dCamera camera;
    camera.SetPosition({0, 1, -10}, false);
    ASSERT_EQ(camera.SetTrackObject(&target), 0);
    EXPECT_EQ(camera.TrackObject(), &target);
    C3dVector position;
    camera.WorldPosition(position);
    ExpectNear(position, {0, 1, -10}, 1e-9);
    // The expected direction is target minus camera: (5 - 0, 3 - 1, 8 + 10) = (5, 2, 18).
    const C3dVector forward = Unit(MatrixRow(camera.Placement().WorldMatrix(), 2));
    ExpectNear(forward, Unit({5, 2, 18}), 1e-9);
    // No roll is left: the angles rebuild the same frame.
    C34Matrix before = camera.Placement().OffsetMatrix();
    // This rebuilds the offset matrix from the stored angles. Any roll left by the aiming would be
    // lost here and show as a difference in the twelve matrix elements.
    camera.UpdateOrientation();
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(camera.Placement().OffsetMatrix().m[i], before.m[i], 1e-9) << i;

    C3dCamera aimed;
    aimed.SetPosition({2, 0, 0}, false);
    // The target is almost straight above the camera, close to where a heading is no longer
    // defined. The tiny z of 0.0001 still gives the direction a heading.
    ASSERT_EQ(aimed.SetTarget({2, 5, 0.0001}), 0);
    EXPECT_EQ(aimed.Target().y, 5);
    // Aiming also marks the orientation channel as changed, which is what KeyChanges looks at
    // later.
    EXPECT_NE(aimed.PendingChanges() & C3dCamera::ChannelChangedBit(C3dCamera::kTrackOrientation), 0u);
    ExpectNear(Unit(MatrixRow(aimed.Placement().WorldMatrix(), 2)), Unit({0, 5, 0.0001}), 1e-9);
}

TEST_F(Camera, NamedFlatViewsAreFixedUpWhenRead)
{
    // A plain view name must match in full, including case. A "dot" name counts only together with
    // the flag bit and a fitting view kind: 3 fits, 7 does not, and neither the name nor the flag
    // is enough alone.
    const struct {
        const char* name;
        uint32_t flags2;
        int32_t viewKind;
        bool flat;
    } rows[] = {
        {"front", 0, 0, true},
        {"bottom", 0, 0, true},
        {"Front", 0, 0, false},
        {"front2", 0, 0, false},
        {"dot 3", C3dCamera::kFlatViewDot, 3, true},
        {"dot 3", C3dCamera::kFlatViewDot, 7, false},
        {"dot 3", 0, 3, false},
        {"Camera", C3dCamera::kFlatViewDot, 3, false},
    };
    for (const auto& row : rows) {
        C3dCamera camera;
        camera.SetDefaults();
        camera.SetName(row.name);
        // Both bits are set before writing so that the reader's clearing of them for flat views
        // can be seen.
        camera.SetFlags2(row.flags2 | C3dCamera::kFlatViewClear1 | C3dCamera::kFlatViewClear2, true);
        camera.SetViewKind(row.viewKind);
        C3dCamera back;
        RoundTrip(camera, back);
        EXPECT_EQ(back.ViewScale(), row.flat ? 5200000.0 : 1.0) << row.name;
        EXPECT_EQ((back.Flags2() & C3dCamera::kFlatViewSet) != 0, row.flat) << row.name;
        EXPECT_EQ((back.Flags2() & C3dCamera::kFlatViewClear1) == 0, row.flat) << row.name;
        EXPECT_EQ((back.Flags2() & C3dCamera::kFlatViewClear2) == 0, row.flat) << row.name;
        // These two bits are set on every camera read here, flat view or not.
        EXPECT_NE(back.Flags2() & C3dCamera::kReadCamera, 0u);
        EXPECT_NE(back.Flags() & C3dObject::kAimZ, 0u);
    }
}

TEST_F(Camera, TheRecordReadsBackEqualInBothByteOrders)
{
    C3dCamera camera;
    // The values differ from each other, so a field read from a neighbour's place would show up.
    camera.SetDefaults();
    camera.SetAngles({0.25, -1.5, 0});
    camera.SetBank(0.4);
    camera.SetFieldOfView(0.9);
    camera.SetViewScale(2.5);
    camera.SetAspectFactor(1.25);
    camera.SetPan(0.125, -0.375);
    camera.SetZoom(1.5, 0.75);
    camera.SetViewKind(4);
    camera.SetShowsViewFrame(false);
    camera.SetShown(false);
    // Being the current camera is not a field of the camera; writing looks it up and sets the view
    // camera bit in the stored object flags.
    C3dCurrentDocument::SetCurrentCameras(&camera, nullptr);
    EXPECT_FALSE(camera.IsSelectable());

    C3dCamera native;
    CMemBlock block(0, CMemPool::Data());
    RoundTrip(camera, native, &block);
    ASSERT_EQ(block.Size(), C3dBase::kRecordSize + C3dObject::kRecordPartSize + 168u);
    const uint32_t part = C3dBase::kRecordSize + C3dObject::kRecordPartSize;
    uint32_t word = 0;
    std::memcpy(&word, block.Get() + C3dBase::kRecordSize + 4, 4);
    EXPECT_NE(word & C3dObject::kViewCamera, 0u) << "the current camera is marked";
    std::memcpy(&word, block.Get() + part + 28, 4);
    EXPECT_EQ(word, 1u) << "the view frame is stored inverted";

    // The same record as a writer of the other byte order stores it.
    const auto flip32 = [&](uint32_t at) {
        uint32_t v = 0;
        std::memcpy(&v, block.Get() + at, 4);
        v = ByteFlip_(v);
        std::memcpy(block.Get() + at, &v, 4);
    };
    const auto flipD = [&](uint32_t at) {
        double v = 0;
        std::memcpy(&v, block.Get() + at, 8);
        v = ByteFlip_(v);
        std::memcpy(block.Get() + at, &v, 8);
    };
    flip32(0);
    flip32(4);
    const uint32_t object = C3dBase::kRecordSize;
    // The offsets follow the record layout and must change with it. In the object part, 24 doubles
    // from 20 end at 20 + 192 = 212, and seven words from 220 end at 248.
    for (uint32_t at : {0u, 4u, 8u, 12u, 16u, 212u, 216u, 248u, 252u, 768u})
        flip32(object + at);
    for (uint32_t t = 0; t < 7; ++t)
        flip32(object + 220 + 4 * t);
    for (uint32_t d = 0; d < 24; ++d)
        flipD(object + 20 + 8 * d);
    for (uint32_t at : {0u, 28u, 32u, 36u})
        flip32(part + at);
    for (uint32_t at : {4u, 12u, 20u, 76u, 84u, 92u, 100u, 108u, 116u, 124u, 132u})
        flipD(part + at);
    // Seven words from 140 end at 168, the size of the camera part. Bytes 40 to 75 are not touched
    // by these loops.
    for (uint32_t c = 0; c < 7; ++c)
        flip32(part + 140 + 4 * c);
    C3dCamera swapped;
    uint32_t offset = 0;
    // No byte order is passed in; the reader has to recognise it from the record.
    ASSERT_EQ(swapped.ReadRecord(block, offset), 0);
    swapped.DeleteLink();

    for (const C3dCamera* back : {&native, &swapped}) {
        EXPECT_DOUBLE_EQ(back->Pitch(), 0.25);
        EXPECT_DOUBLE_EQ(back->Heading(), -1.5);
        EXPECT_DOUBLE_EQ(back->Bank(), 0.4);
        EXPECT_DOUBLE_EQ(back->FieldOfView(), 0.9);
        EXPECT_DOUBLE_EQ(back->ViewScale(), 2.5);
        EXPECT_DOUBLE_EQ(back->AspectFactor(), 1.25);
        EXPECT_DOUBLE_EQ(back->PanX(), 0.125);
        EXPECT_DOUBLE_EQ(back->PanY(), -0.375);
        EXPECT_DOUBLE_EQ(back->ZoomX(), 1.5);
        EXPECT_DOUBLE_EQ(back->ZoomY(), 0.75);
        EXPECT_EQ(back->ViewKind(), 4);
        EXPECT_FALSE(back->ShowsViewFrame());
        EXPECT_FALSE(back->IsShown());
        // The bank rolls the own matrix about z.
        const C34Matrix& own = const_cast<C3dCamera*>(back)->Placement().OwnMatrix();
        // A roll by 0.4 puts sin(0.4) off the diagonal and leaves the z axis alone, so m[8] stays
        // 1. The sign is left open.
        EXPECT_NEAR(std::fabs(own.m[1]), std::sin(0.4), 1e-12);
        EXPECT_NEAR(own.m[8], 1, 1e-12);
    }

    // A part cut short is refused.
    CMemBlock cut(block.Size() - 1, CMemPool::Data());
    std::memcpy(cut.Get(), block.Get(), cut.Size());
    C3dCamera shortened;
    offset = 0;
    EXPECT_EQ(shortened.ReadRecord(cut, offset), kErrInvalidFormat);
    EXPECT_EQ(shortened.Link(), nullptr);
}

TEST_F(Camera, CopiesTakeTheViewButNotTheSwitches)
{
    C3dCamera camera;
    camera.SetDefaults();
    camera.SetAngles({0.5, 1, 0});
    camera.SetFieldOfView(0.7);
    camera.SetZoom(2, 2);
    camera.SetShown(false);
    camera.SetViewKind(2);
    // The copy gets its own defaults first, so the shown switch and view kind checked below are
    // its own values and not the source's.
    C3dCamera copy;
    copy.SetDefaults();
    ASSERT_EQ(camera.CopyTo(copy), 0);
    EXPECT_DOUBLE_EQ(copy.Pitch(), 0.5);
    EXPECT_DOUBLE_EQ(copy.FieldOfView(), 0.7);
    EXPECT_DOUBLE_EQ(copy.ZoomX(), 2);
    EXPECT_TRUE(copy.IsShown());
    EXPECT_EQ(copy.ViewKind(), 0);
    EXPECT_TRUE(copy.IsSelectable());
}

TEST_F(Camera, ChannelsWithKeysAreStoredAndReadBack)
{
    auto env = Open("camera.res");
    C3dCamera camera;
    camera.SetDefaults();
    camera.SetName("Camera 1");
    Key(camera, C3dCamera::kTrackOrientation, 1.0, z3dC3VctL {0.1, 0.2, 0});
    Key(camera, C3dCamera::kTrackFieldOfView, 0.0, 1.0);
    Key(camera, C3dCamera::kTrackFieldOfView, 10.0, 2.0);
    Key(camera, C3dCamera::kTrackBank, 0.0, 0.5);
    // A channel with a timeline but no keys is not stored.
    ASSERT_EQ(camera.CreateTimeline(C3dCamera::kTrackZoomX), 0);
    // The size-related placement tracks do not exist for a camera.
    ASSERT_EQ(camera.CreateTimeline(C3dObject::kTrackScale), 0);
    EXPECT_EQ(camera.Timelines().TimelineAt(C3dObject::kTrackScale), nullptr);
    camera.SetResourceId(12);
    auto block = EmptyBlock(env.get());
    ASSERT_EQ(camera.WriteResource(env.get(), *block), 0);
    // An id of 0 stands for a channel without a stored entry; the channels with keys received
    // theirs during writing.
    for (int32_t c : {0, 1, 2})
        EXPECT_NE(camera.ChannelId(c), 0) << c;
    EXPECT_EQ(camera.ChannelId(5), 0);
    // An entry is a 148-byte head followed by its keys: 68 bytes for an orientation key and 52 for
    // a number, so two field of view keys take 148 + 104 = 252 bytes.
    EXPECT_EQ(Load(env.get(), CResRef("Cam_eCraOrient", camera.ChannelId(0))).size(), 148u + 68);
    EXPECT_EQ(Load(env.get(), CResRef("Cam_eFOV", camera.ChannelId(2))).size(), 148u + 2 * 52);

    C3dCamera back;
    auto readBlock = EmptyBlock(env.get());
    ASSERT_EQ(back.ReadResource(env.get(), *readBlock, 12), 0);
    EXPECT_STREQ(back.Name(), "Camera 1");
    EXPECT_EQ(back.TimelineKeyCount(C3dCamera::kTrackOrientation), 1u);
    EXPECT_EQ(back.TimelineKeyCount(C3dCamera::kTrackFieldOfView), 2u);
    EXPECT_EQ(back.TimelineKeyCount(C3dCamera::kTrackBank), 1u);
    EXPECT_EQ(back.Timelines().TimelineAt(C3dCamera::kTrackZoomX), nullptr);
    bool changed = false;
    ASSERT_EQ(back.EvaluateAt(5.0, changed, -1), 0);
    // Time 5 is halfway between the keys 1.0 at 0 and 2.0 at 10, hence 1.5.
    EXPECT_DOUBLE_EQ(back.FieldOfView(), 1.5);

    // A missing bank entry is accepted; another missing channel is an error.
    ASSERT_TRUE(env->RemoveResEntry(CResRef("Cam_eBank", camera.ChannelId(1))));
    C3dCamera withoutBank;
    ASSERT_EQ(withoutBank.ReadResource(env.get(), *EmptyBlock(env.get()), 12), 0);
    EXPECT_EQ(withoutBank.TimelineKeyCount(C3dCamera::kTrackBank), 0u);
    EXPECT_EQ(withoutBank.TimelineKeyCount(C3dCamera::kTrackFieldOfView), 2u);
    ASSERT_TRUE(env->RemoveResEntry(CResRef("Cam_eFOV", camera.ChannelId(2))));
    C3dCamera withoutFov;
    EXPECT_EQ(withoutFov.ReadResource(env.get(), *EmptyBlock(env.get()), 12), kErrNotFound);

    // Removing takes the channel entries and the camera's own.
    ASSERT_EQ(back.RemoveResource(*readBlock, 12), kErrGeneric) << "the bank entry is gone already";
    CResEntry entry;
    EXPECT_FALSE(env->GetResEntry(CResRef("Cam_eCraOrient", camera.ChannelId(0)), entry));
}

TEST_F(Camera, EvaluationTurnsAndBanksAndKeyingFollowsTheSwitch)
{
    C3dCamera camera;
    camera.SetDefaults();
    Key(camera, C3dCamera::kTrackOrientation, 0.0, z3dC3VctL {0, 0, 0});
    Key(camera, C3dCamera::kTrackOrientation, 2.0, z3dC3VctL {0.4, 1.0, 0});
    Key(camera, C3dCamera::kTrackBank, 0.0, 0.0);
    Key(camera, C3dCamera::kTrackBank, 2.0, 1.0);
    bool changed = false;
    // Time 1 is the middle of both channels: pitch 0.4 / 2 = 0.2, heading 1.0 / 2 = 0.5 and bank
    // 1.0 / 2 = 0.5.
    ASSERT_EQ(camera.EvaluateAt(1.0, changed, -1), 0);
    EXPECT_DOUBLE_EQ(camera.Pitch(), 0.2);
    EXPECT_DOUBLE_EQ(camera.Heading(), 0.5);
    C3dVector angles;
    camera.OrientationAngles(angles);
    ExpectNear(angles, {0.2, 0.5, 0}, 1e-12);
    const C34Matrix& own = camera.Placement().OwnMatrix();
    EXPECT_NEAR(std::fabs(own.m[1]), std::sin(0.5), 1e-12);
    EXPECT_NE(camera.Flags() & C3dObject::kFrameBoxStale, 0u);

    // Without automatic keys nothing is keyed unless forced; a forced key clears its bit.
    camera.SetFieldOfView(0.8);
    camera.MarkChanged(C3dCamera::ChannelChangedBit(C3dCamera::kTrackFieldOfView));
    ASSERT_EQ(camera.KeyChanges(3.0, changed, {}), 0);
    EXPECT_EQ(camera.TimelineKeyCount(C3dCamera::kTrackFieldOfView), 0u);
    ASSERT_EQ(camera.KeyChanges(3.0, changed, {.force = true}), 0);
    EXPECT_EQ(camera.TimelineKeyCount(C3dCamera::kTrackFieldOfView), 1u);
    EXPECT_EQ(camera.PendingChanges(), 0u);
    // A turn of the offset matrix is keyed on the orientation channel.
    camera.MarkChanged(C3dObject::kChangedRotation);
    ASSERT_EQ(camera.KeyChanges(3.0, changed, {.force = true}), 0);
    EXPECT_EQ(camera.TimelineKeyCount(C3dCamera::kTrackOrientation), 3u);
    EXPECT_EQ(camera.PendingChanges(), 0u);
}

TEST_F(Camera, ChannelsAreNamedFromTheDescriptionList)
{
    const CTimelineDescriptionsScope descriptions;
    ASSERT_EQ(descriptions.Result(), 0);
    C3dCamera camera;
    // An entry in brackets is the error code expected instead of a name, so both outcomes compare
    // as one string.
    const struct {
        int32_t track;
        std::string text;
    } rows[] = {{7, "Orientation"}, {9, "Field of view"}, {13, "Zoom Y"}, {3, "[6]"}, {2, "Position"}};
    for (const auto& row : rows) {
        // Four bytes are too few for these names, so TimelineName has to enlarge the block. Its
        // size then includes the closing zero, which is cut off below.
        CMemBlock text(4, CMemPool::Objects());
        const int32_t code = camera.TimelineName(row.track, text);
        const std::string got
            = code == 0 ? std::string(text.Get(), text.Size() - 1) : "[" + std::to_string(code) + "]";
        EXPECT_EQ(got, row.text) << row.track;
    }
}

TEST_F(Camera, ACameraThatTurnsWithItsPathLooksAlongIt)
{
    C3dCamera camera;
    camera.SetDefaults();
    camera.SetFlags(C3dObject::kTurnWithPath, true);
    Key(camera, C3dObject::kTrackLocation, 0.0, C3dLocation(C3dVector {0, 0, 0}));
    Key(camera, C3dObject::kTrackLocation, 10.0, C3dLocation(C3dVector {10, 0, 0}));
    Key(camera, C3dCamera::kTrackFieldOfView, 0.0, 1.0);
    bool changed = false;
    // Halfway along the path from x = 0 to x = 10 the position is 5 and the direction +x. That is
    // a heading of pi / 2 with no pitch, and the stored angles have to follow although no
    // orientation was keyed.
    ASSERT_EQ(camera.EvaluateAt(5.0, changed, -1), 0);
    C3dVector position;
    camera.WorldPosition(position);
    ExpectNear(position, {5, 0, 0}, 1e-9);
    ExpectNear(Unit(MatrixRow(camera.Placement().WorldMatrix(), 2)), {1, 0, 0}, 1e-6);
    EXPECT_NEAR(camera.Heading(), std::numbers::pi / 2, 1e-6);
    EXPECT_NEAR(camera.Pitch(), 0, 1e-6);
}
