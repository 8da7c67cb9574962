/*
 * Checks how scene objects are placed: composing and decomposing matrices, how a child's link
 * matrix follows its parent under the link switches, and the calls that aim, snap, flip and reset
 * an object. The tests write matrices in place through references and invalidate the placement, so
 * that the link and world matrices are worked out again from them. Random inputs come from fixed
 * seeds, and results are compared within tolerances that leave room for rounding.
 */
#include "application/scene/Transformation.h"

#include "SceneTestObject.h"
#include "application/math/3dQuaternion.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace {

// Compares the 3x3 block (elements 0 to 8) and the translation (9 to 11), and goes on after a
// mismatch so that one failure shows all the elements that are off.
void ExpectMatrixNear(const C34Matrix& a, const C34Matrix& b, double tolerance)
{
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], tolerance) << "element " << i;
}

// Row r, from 0 to 2, starts at element 3 * r, so r = 1 measures elements 3, 4 and 5.
double RowLength(const C34Matrix& m, int r)
{
    return std::sqrt(
        m.m[3 * r] * m.m[3 * r] + m.m[3 * r + 1] * m.m[3 * r + 1] + m.m[3 * r + 2] * m.m[3 * r + 2]);
}

// With positiveScale false only the y factor changes sign, after the same draws, so the matrix
// composed from the result is mirrored.
CTransformation::SComp RandomComps(std::mt19937& rng, bool positiveScale = true)
{
    std::uniform_real_distribution<double> unit(-1, 1);
    // The range stays well away from zero, so that decomposing can recover rotation and shear from
    // the scaled rows to within 1e-9.
    std::uniform_real_distribution<double> scale(0.2, 5);
    CTransformation::SComp comps;
    comps.location.position = {10 * unit(rng), 10 * unit(rng), 10 * unit(rng)};
    comps.rotation = C3dQuaternion(unit(rng), unit(rng), unit(rng), unit(rng));
    const double n = std::sqrt(comps.rotation.x * comps.rotation.x + comps.rotation.y * comps.rotation.y
        + comps.rotation.z * comps.rotation.z + comps.rotation.w * comps.rotation.w);
    // Four independent draws seldom have length 1, and a rotation needs a unit quaternion: (0.3,
    // 0, 0, 0.4) has n = 0.5 and becomes (0.6, 0, 0, 0.8).
    comps.rotation = C3dQuaternion(
        comps.rotation.x / n, comps.rotation.y / n, comps.rotation.z / n, comps.rotation.w / n);
    comps.scale = {scale(rng), scale(rng), scale(rng)};
    if (!positiveScale)
        comps.scale.y = -comps.scale.y;
    comps.shear = {unit(rng), unit(rng), unit(rng)};
    return comps;
}

// A parent and its child, both plain test objects.
struct SPair {
    CSceneTestObject parent;
    CSceneTestObject child;
    SPair() { EXPECT_EQ(parent.AddChild(&child), 0); }
    // Runs before the members are destroyed. The child, declared last, goes first, and the parent
    // must not list it by then.
    ~SPair() { parent.ForgetChildren(true); }
};

} // namespace

TEST(Transformation, ComposeThenDecomposeGivesTheComponentsBack)
{
    std::mt19937 rng(7);
    for (int trial = 0; trial < 200; ++trial) {
        SCOPED_TRACE(trial);
        const CTransformation::SComp comps = RandomComps(rng);
        C34Matrix m;
        ComposeMatrix(comps, m);
        CTransformation::SComp back;
        DecomposeMatrix(m, back);
        EXPECT_NEAR(back.location.position.x, comps.location.position.x, 1e-9);
        EXPECT_NEAR(back.location.position.y, comps.location.position.y, 1e-9);
        EXPECT_NEAR(back.location.position.z, comps.location.position.z, 1e-9);
        // A quaternion and its negative are the same rotation, so either may come back. If back is
        // the negative, this sum is -(w * w + x * x), and the sign undoes it before the parts are
        // compared.
        const double sign
            = back.rotation.w * comps.rotation.w + back.rotation.x * comps.rotation.x < 0 ? -1 : 1;
        EXPECT_NEAR(sign * back.rotation.x, comps.rotation.x, 1e-9);
        EXPECT_NEAR(sign * back.rotation.y, comps.rotation.y, 1e-9);
        EXPECT_NEAR(sign * back.rotation.z, comps.rotation.z, 1e-9);
        EXPECT_NEAR(sign * back.rotation.w, comps.rotation.w, 1e-9);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR((&back.scale.x)[i], (&comps.scale.x)[i], 1e-9);
            EXPECT_NEAR((&back.shear.x)[i], (&comps.shear.x)[i], 1e-9);
        }
    }
}

// One negative factor goes in and three come out: negating all axes together with a proper
// rotation expresses any mirroring. A scale of (2, -3, 4) without shear is (-2, -3, -4) with a
// half turn about y.
TEST(Transformation, AMirroredMatrixGivesThreeNegativeScalesAndAProperRotation)
{
    std::mt19937 rng(11);
    for (int trial = 0; trial < 50; ++trial) {
        SCOPED_TRACE(trial);
        C34Matrix m;
        ComposeMatrix(RandomComps(rng, false), m);
        CTransformation::SComp back;
        C34Matrix rotation;
        DecomposeMatrix(m, back, &rotation);
        EXPECT_LT(back.scale.x, 0);
        EXPECT_LT(back.scale.y, 0);
        EXPECT_LT(back.scale.z, 0);
        EXPECT_NEAR(rotation.Determinant(), 1, 1e-12);
        C34Matrix again;
        // Here the rotation matrix from the decomposition is handed back; the second round below
        // leaves it out and relies on the components alone.
        ComposeMatrix(back, again, &rotation);
        ExpectMatrixNear(again, m, 1e-9);
        // The quaternion form composes to the same matrix as well.
        DecomposeMatrix(m, back);
        ComposeMatrix(back, again);
        ExpectMatrixNear(again, m, 1e-9);
    }
}

TEST(Transformation, ACollapsedRowDecomposesToScaleZeroWithoutNonFiniteParts)
{
    C34Matrix m;
    // A new matrix is the identity, so only the x row is collapsed. It has no direction left, and
    // dividing it by its length would give parts that are not finite.
    m.m[0] = m.m[1] = m.m[2] = 0;
    CTransformation::SComp back;
    DecomposeMatrix(m, back);
    EXPECT_EQ(back.scale.x, 0);
    EXPECT_EQ(back.scale.y, 1);
    EXPECT_EQ(back.scale.z, 1);
    for (double v : {back.rotation.x, back.rotation.y, back.rotation.z, back.rotation.w, back.shear.x,
             back.shear.y, back.shear.z})
        EXPECT_TRUE(std::isfinite(v));
    // With a scale of 0 the direction chosen for the lost row cannot show, so composing must still
    // give the same matrix.
    C34Matrix again;
    ComposeMatrix(back, again);
    ExpectMatrixNear(again, m, 1e-12);
}

TEST(Transformation, ParentScalesAreInheritedWithinTheClamps)
{
    const uint32_t switches[]
        = {C3dObject::kLinkTranslateOnly, C3dObject::kLinkNoRotation, C3dObject::kLinkUnlinked,
            C3dObject::kLinkNoShear, C3dObject::kLinkNoShear | C3dObject::kLinkTranslateOnly};
    // The size is held between 1e-6 and 10000 and the sign is kept: -5e-7 becomes -1e-6 and -50000
    // becomes -10000. Both zeros count as positive, and 3 passes unchanged.
    const struct {
        double parentScale;
        double inherited;
    } cases[]
        = {{0, 1e-6}, {-0.0, 1e-6}, {5e-7, 1e-6}, {-5e-7, -1e-6}, {50000, 10000}, {-50000, -10000}, {3, 3}};
    for (uint32_t sw : switches)
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "switches " << std::hex << sw << " scale " << c.parentScale);
            SPair pair;
            // The child's offset is untouched, so element 0 of its link matrix is the inherited
            // factor itself, and the length of row 1 shows that y was not affected.
            pair.parent.Placement().OffsetMatrix().m[0] = c.parentScale;
            pair.parent.Placement().Invalidate();
            pair.child.SetFlags(sw, true);
            const C34Matrix& link = pair.child.Placement().LinkMatrix();
            // The tolerance is relative: a fixed 1e-9 would be a thousandth of the smallest
            // factor, 1e-6.
            EXPECT_NEAR(link.m[0], c.inherited, 1e-9 * std::fabs(c.inherited));
            EXPECT_NEAR(RowLength(link, 1), 1, 1e-12);
        }
}

TEST(Transformation, SetLinkMatrixOfTheLinkMatrixChangesNothingUnderEverySwitch)
{
    std::mt19937 rng(3);
    for (uint32_t parentClass : {CSceneTestObject::kPlain, C3dObject::kClassPath})
        for (uint32_t bits = 0; bits < 32; ++bits) {
            // The five switches are neighbouring bits from bit 19 up, so counting bits from 0 to
            // 31 covers their 32 combinations.
            SCOPED_TRACE(
                testing::Message() << "switches " << std::hex << (bits << 19) << " class " << parentClass);
            // SPair makes its parent with the default class, so this pair is built by hand and
            // unlinked at the end of the round.
            CSceneTestObject parent(parentClass);
            CSceneTestObject child;
            ASSERT_EQ(parent.AddChild(&child), 0);
            ComposeMatrix(RandomComps(rng), parent.Placement().OffsetMatrix());
            ComposeMatrix(RandomComps(rng), child.Placement().OffsetMatrix());
            parent.Placement().Invalidate();
            child.Placement().Invalidate();
            child.SetFlags(bits << 19, true);
            // Both are copies, because SetLinkMatrix rewrites the matrices that references would
            // show.
            const C34Matrix offset = child.Placement().OffsetMatrix();
            const C34Matrix link = child.Placement().LinkMatrix();
            child.SetLinkMatrix(link);
            ExpectMatrixNear(child.Placement().OffsetMatrix(), offset, 1e-9);
            ExpectMatrixNear(child.Placement().LinkMatrix(), link, 1e-9);
            parent.ForgetChildren(true);
        }
}

TEST(Transformation, TranslateOnlyChildMovesWithItsParentWithoutTurning)
{
    SPair pair;
    pair.parent.Placement().OffsetMatrix().RotateZ(1.0);
    pair.parent.Placement().OffsetMatrix().SetTranslation(5, 0, 0);
    pair.parent.Placement().Invalidate();
    pair.child.Placement().OffsetMatrix().SetTranslation(1, 2, 3);
    pair.child.SetFlags(C3dObject::kLinkTranslateOnly, true);
    C3dVector origin;
    pair.child.LinkPosition(origin);
    // The parent's place (5, 0, 0) plus the unturned offset (1, 2, 3). Sums of small whole numbers
    // are exact, so no tolerance is needed.
    EXPECT_EQ(origin, C3dVector(6, 2, 3));
    // Without the switch the offset turns with the parent.
    pair.child.SetFlags(C3dObject::kLinkTranslateOnly, false);
    // The link matrix was already worked out under the old switch and has to be derived again.
    pair.child.Placement().Invalidate();
    pair.child.LinkPosition(origin);
    EXPECT_GT(std::fabs(origin.y - 2), 0.1);
}

TEST(Transformation, UpdateMatricesKeepsTheWorldAndMakesTheFrameUnturned)
{
    std::mt19937 rng(5);
    SPair pair;
    ComposeMatrix(RandomComps(rng), pair.parent.Placement().OffsetMatrix());
    ComposeMatrix(RandomComps(rng), pair.child.Placement().OffsetMatrix());
    ComposeMatrix(RandomComps(rng), pair.child.Placement().OwnMatrix());
    pair.parent.Placement().Invalidate();
    pair.child.Placement().Invalidate();
    // Copied before the call, which moves the link's turn, scale and shear into the own matrix
    // while the product stays the same.
    const C34Matrix world = pair.child.Placement().WorldMatrix();
    pair.child.UpdateMatrices(false);
    ExpectMatrixNear(pair.child.Placement().WorldMatrix(), world, 1e-9);
    const C34Matrix& link = pair.child.Placement().LinkMatrix();
    ExpectMatrixNear(
        link,
        [&] {
            // The expected matrix borrows the link's own translation, so only its 3x3 block is
            // tested.
            C34Matrix id;
            id.SetTranslation(link.m[9], link.m[10], link.m[11]);
            return id;
        }(),
        1e-9);
}

TEST(Transformation, PointAtAimsTheChosenAxis)
{
    CSceneTestObject object;
    const C34Matrix before = object.Placement().LinkMatrix();
    // A target at the object's own position gives no direction to aim along; the tolerance of 0
    // demands that nothing changes.
    object.PointAt({0, 0, 0}, false);
    ExpectMatrixNear(object.Placement().LinkMatrix(), before, 0);
    // Straight above, the z-axis rule takes (-n.y, n.x, 0) as the first row.
    object.PointAt({0, 5, 0}, false);
    const C34Matrix& up = object.Placement().LinkMatrix();
    EXPECT_NEAR(up.m[0], -1, 1e-12);
    EXPECT_NEAR(up.m[1], 0, 1e-12);
    EXPECT_NEAR(up.m[7], 1, 1e-12);
    // The x axis at a point, and away from it.
    for (bool away : {false, true}) {
        CSceneTestObject aimer;
        // The z axis is aimed without any flag being set, as above, so it is switched off before x
        // is chosen.
        aimer.SetFlags(C3dObject::kAimZ, false);
        aimer.SetFlags(C3dObject::kAimX, true);
        aimer.SetFlags(C3dObject::kAimAway, away);
        aimer.PointAt({0, 0, 3}, false);
        const C34Matrix& m = aimer.Placement().LinkMatrix();
        // Element 2 is the z part of the x row. The determinant below shows that aiming away turns
        // the object and does not mirror it.
        EXPECT_NEAR(m.m[2], away ? -1 : 1, 1e-12);
        EXPECT_NEAR(m.Determinant(), 1, 1e-12);
    }
}

TEST(Transformation, SnapToGridRoundsTheBoxCentreHalfAwayFromZero)
{
    const struct {
        double centre;
        double snapped;
    } cases[] = {{2.5, 3}, {-2.5, -3}, {2.4, 2}, {-2.4, -2}, {2.6, 3}, {-0.5, -1}, {4, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.centre);
        CSceneTestObject object;
        // A box off its origin: the centre, not the origin, lands on the grid.
        object.m_box.min = {0, -1, -1};
        object.m_box.max = {2, 1, 1};
        // The box's centre is 1 from its origin in x, so for 2.5 the object stands at 1.5, its
        // centre snaps to 3 and the offset is 0.5.
        object.SetPosition({c.centre - 1, 0.25, 0}, false);
        C3dVector offsets;
        // A grid step of 0 leaves that axis alone: y stays at 0.25 with an offset of exactly 0.
        object.SnapToGrid({1, 0, 1}, &offsets);
        EXPECT_NEAR(object.WorldBounds().Centre().x, c.snapped, 1e-12);
        EXPECT_NEAR(offsets.x, c.snapped - c.centre, 1e-12);
        EXPECT_EQ(offsets.y, 0);
        C3dVector position;
        object.WorldPosition(position);
        EXPECT_NEAR(position.y, 0.25, 1e-12);
    }
    CSceneTestObject locked;
    locked.SetPosition({2.5, 0, 0}, false);
    locked.SetFlags(C3dObject::kLocked, true);
    locked.SnapToGrid({1, 1, 1});
    // An unlocked object would have gone to 3.
    EXPECT_EQ(locked.WorldBounds().Centre().x, 2.5);
}

TEST(Transformation, FlipAndResetsMarkTheirTracks)
{
    CSceneTestObject object;
    object.SetSize({4, 2, 2});
    C3dVector size;
    object.Size(size);
    EXPECT_NEAR(size.x, 4, 1e-12);
    EXPECT_NE(object.PendingChanges() & C3dObject::kChangedScale, 0u);
    object.Flip(0);
    EXPECT_LT(object.Placement().LinkMatrix().m[0], 0);
    object.ResetScale();
    object.Size(size);
    // The object's unscaled width is 2, so the size of 4 had doubled x until the scale was reset.
    EXPECT_NEAR(size.x, 2, 1e-12);
    object.ResetPosition();
    C3dVector position;
    object.WorldPosition(position);
    EXPECT_EQ(position, C3dVector(0, 1, 0));
    object.SetRotation({0.3, 0.2, 0.1});
    C3dVector angles;
    object.LinkRotation(angles);
    EXPECT_NEAR(angles.x, 0.3, 1e-12);
    EXPECT_NEAR(angles.z, 0.1, 1e-12);
    // Has to clear the rotation set just above as well as restore the reset position.
    object.SetToUnity();
    ExpectMatrixNear(
        object.Placement().LinkMatrix(),
        [] {
            C34Matrix m;
            m.SetTranslation(0, 1, 0);
            return m;
        }(),
        1e-12);
}
