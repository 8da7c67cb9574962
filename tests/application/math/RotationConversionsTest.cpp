/*
 * Checks the conversions between Euler angles, quaternions, axis and angle, matrices and
 * decomposed matrix parts against each other and against a few hand-worked turns. The fixed turns
 * establish the direction of rotation; a table of angle triples then drives round trips through
 * each form. Because a rotation has more than one set of Euler angles and two quaternions of
 * opposite sign, many tests convert back to a matrix before comparing. The quaternion's upsideDown
 * flag carries the choice of Euler angles that its four components cannot hold.
 */
#include "application/math/RotationConversions.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <ostream>

namespace {
constexpr double kPi = std::numbers::pi;

void ExpectNear(const C3dVector& a, const C3dVector& b, double tol)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

void ExpectNear(const C34Matrix& a, const C34Matrix& b, double tol)
{
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], tol) << "element " << i;
}

struct Angles {
    double rx, ry, rz;
};

void PrintTo(const Angles& a, std::ostream* os)
{
    *os << "(" << a.rx << ", " << a.ry << ", " << a.rz << ")";
}

// The later rows have a Y angle beyond a quarter turn, where the cosine is negative and the
// upsideDown flag matters.
const Angles kAngleTable[] = {{0, 0, 0}, {0.3, 0.2, -0.1}, {-2.9, 1.2, 3.0}, {1.0, -1.5, 0.5},
    {3.1, 0.01, -3.1}, {0.3, 2.5, -1.0}, {-1.2, -2.8, 2.2}, {2.0, 3.0, -0.7}, {-3.0, -1.7, 1.6}};

class EulerTable : public testing::TestWithParam<Angles> { };

// Taking the builder as a member pointer lets one helper serve all three axes; the rotation is
// applied to a freshly constructed matrix.
C34Matrix Rotated(void (C34Matrix::*rotate)(double), double a)
{
    C34Matrix m;
    (m.*rotate)(a);
    return m;
}
} // namespace

TEST(RotationConversions, EulerAnglesTurnCounterClockwise)
{
    C34Matrix m;
    C3dVector out;
    m.SetFromEulerAngles(C3dVector(kPi / 2, 0, 0));
    m.TransformPoint(C3dVector(0, 1, 0), out);
    // The cosine of the double nearest π/2 is about 6e-17 rather than 0, which the tolerance of
    // 1e-16 still admits.
    ExpectNear(out, C3dVector(0, 0, 1), 1e-16);
    m.SetFromEulerAngles(C3dVector(0, 0, kPi / 2));
    m.TransformPoint(C3dVector(1, 0, 0), out);
    ExpectNear(out, C3dVector(0, 1, 0), 1e-16);
    m.SetFromEulerAngles(C3dVector(0, kPi / 2, 0));
    m.TransformPoint(C3dVector(1, 0, 0), out);
    ExpectNear(out, C3dVector(0, 0, -1), 1e-16);
}

TEST_P(EulerTable, MatrixIsTheThreeAxisRotationsInOrder)
{
    const Angles a = GetParam();
    C34Matrix m;
    // The matrix built step by step below is given no translation, so the match also proves that
    // SetFromEulerAngles clears this one.
    m.SetTranslation(4, 5, 6);
    m.SetFromEulerAngles(C3dVector(a.rx, a.ry, a.rz));
    C34Matrix steps;
    // The order is X, Y, Z. RotateX and RotateZ turn the opposite way from the Euler angles and so
    // take negated angles, while RotateY takes its angle as it is.
    steps.RotateX(-a.rx);
    steps.RotateY(a.ry);
    steps.RotateZ(-a.rz);
    ExpectNear(m, steps, 1e-15);
}

TEST_P(EulerTable, QuaternionMatrixEqualsEulerMatrix)
{
    const Angles a = GetParam();
    C3dQuaternion q;
    // A non-zero start shows that the conversion resets the count itself.
    q.spins = 3;
    EulerToQuaternion(C3dVector(a.rx, a.ry, a.rz), q);
    EXPECT_EQ(q.spins, 0);
    // The flag marks a Y angle past a quarter turn: for 2.5 the cosine is about -0.8, so it is 1.
    EXPECT_EQ(q.upsideDown, std::cos(a.ry) < 0 ? 1 : 0);
    C34Matrix fromQ, fromEuler;
    fromQ.SetFromQuaternion(q);
    fromEuler.SetFromEulerAngles(C3dVector(a.rx, a.ry, a.rz));
    ExpectNear(fromQ, fromEuler, 1e-12);
}

// The angles themselves can be compared here because EulerToQuaternion leaves the flag that
// QuaternionToEuler needs to pick the same triple again.
TEST_P(EulerTable, EulerQuaternionEulerRoundTrip)
{
    const Angles a = GetParam();
    C3dQuaternion q;
    EulerToQuaternion(C3dVector(a.rx, a.ry, a.rz), q);
    C3dVector back;
    QuaternionToEuler(q, back);
    ExpectNear(back, C3dVector(a.rx, a.ry, a.rz), 1e-12);
}

TEST_P(EulerTable, MatrixToQuaternionAndBack)
{
    const Angles a = GetParam();
    C34Matrix m;
    m.SetFromEulerAngles(C3dVector(a.rx, a.ry, a.rz));
    C3dQuaternion q;
    // These marker values must survive: ToQuaternion writes the four components and leaves both
    // fields to the caller.
    q.upsideDown = 1;
    q.spins = 2;
    m.ToQuaternion(q);
    EXPECT_EQ(q.upsideDown, 1);
    EXPECT_EQ(q.spins, 2);
    // q and -q describe the same rotation, so the matrices are compared and not the components.
    C34Matrix back;
    back.SetFromQuaternion(q);
    ExpectNear(back, m, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Angles, EulerTable, testing::ValuesIn(kAngleTable));

TEST(RotationConversions, UpsideDownFlagChoosesTheAngleAboutY)
{
    C3dQuaternion q;
    EulerToQuaternion(C3dVector(0.3, 2.5, -1.0), q);
    EXPECT_EQ(q.upsideDown, 1);
    C3dVector back;
    QuaternionToEuler(q, back);
    ExpectNear(back, C3dVector(0.3, 2.5, -1.0), 1e-12);
    // The same four components now give the other triple for this rotation: X and Z move by half a
    // turn and Y becomes π - Y, so (0.3, 2.5, -1.0) turns into about (-2.84, 0.64, 2.14).
    q.upsideDown = 0;
    QuaternionToEuler(q, back);
    ExpectNear(back, C3dVector(0.3 - kPi, kPi - 2.5, -1.0 + kPi), 1e-12);
}

TEST(RotationConversions, NearQuarterTurnAboutYFoldsZIntoX)
{
    C3dQuaternion q;
    C3dVector back;
    EulerToQuaternion(C3dVector(0.4, kPi / 2, 0.3), q);
    QuaternionToEuler(q, back);
    // With Y at a quarter turn the X and Z turns share one axis, and only their difference can be
    // recovered. Z is reported as 0 and X takes 0.4 - 0.3 = 0.1.
    ExpectNear(back, C3dVector(0.1, kPi / 2, 0), 1e-7);
    EulerToQuaternion(C3dVector(0.4, -kPi / 2, 0.3), q);
    QuaternionToEuler(q, back);
    ExpectNear(back, C3dVector(-0.7, -kPi / 2, 0), 1e-7);
}

TEST(RotationConversions, ToEulerAnglesInvertsSetFromEulerAngles)
{
    for (const Angles& a : kAngleTable) {
        // A matrix has no upsideDown flag, so a triple with Y past a quarter turn cannot be told
        // from its equivalent and would not come back as given.
        if (std::fabs(a.ry) >= kPi / 2)
            continue;
        C34Matrix m;
        m.SetFromEulerAngles(C3dVector(a.rx, a.ry, a.rz));
        C3dVector back;
        m.ToEulerAngles(back);
        ExpectNear(back, C3dVector(a.rx, a.ry, a.rz), 1e-12);
    }
}

TEST(RotationConversions, ToQuaternionOfAHalfTurnUsesTheLargestDiagonal)
{
    // At a half turn w is 0 and the trace is -1, so the components cannot be found by dividing by
    // w. The sign of x is free, hence the absolute value.
    const C34Matrix m = Rotated(&C34Matrix::RotateX, kPi);
    C3dQuaternion q;
    m.ToQuaternion(q);
    EXPECT_NEAR(std::fabs(q.x), 1, 1e-15);
    EXPECT_NEAR(q.y, 0, 1e-15);
    EXPECT_NEAR(q.z, 0, 1e-15);
    EXPECT_NEAR(q.w, 0, 1e-15);
    // An angle of 3.0 is close enough to a half turn to make Y or Z the largest diagonal element,
    // which covers the other two axes.
    for (auto rotate : {&C34Matrix::RotateY, &C34Matrix::RotateZ}) {
        const C34Matrix r = Rotated(rotate, 3.0);
        r.ToQuaternion(q);
        C34Matrix back;
        back.SetFromQuaternion(q);
        ExpectNear(back, r, 1e-14);
    }
}

TEST(RotationConversions, QuaternionMatrixMatchesTheRotationBuilders)
{
    C3dQuaternion q;
    C34Matrix m;
    q.SetAxisRotation(0, 0.6);
    m.SetFromQuaternion(q);
    ExpectNear(m, Rotated(&C34Matrix::RotateX, 0.6), 1e-15);
    // About Y the quaternion matches RotateY with the angle negated; about X and Z the signs
    // agree.
    q.SetAxisRotation(1, 0.6);
    m.SetFromQuaternion(q);
    ExpectNear(m, Rotated(&C34Matrix::RotateY, -0.6), 1e-15);
    q.SetAxisRotation(2, 0.6);
    m.SetFromQuaternion(q);
    ExpectNear(m, Rotated(&C34Matrix::RotateZ, 0.6), 1e-15);
}

TEST(RotationConversions, AxisAngleTurnsCounterClockwise)
{
    C34Matrix m;
    AxisAngleToMatrix(C3dVector(1, 0, 0), kPi / 2, m);
    C3dVector out;
    m.TransformVector(C3dVector(0, 1, 0), out);
    ExpectNear(out, C3dVector(0, 0, 1), 1e-16);
    // The transpose of the quaternion matrix for the same axis and angle.
    const C3dVector axis(2.0 / 7, 3.0 / 7, 6.0 / 7);
    AxisAngleToMatrix(axis, 0.9, m);
    C3dQuaternion q;
    q.SetAxisAngle(axis, 0.9);
    C34Matrix fromQ;
    fromQ.SetFromQuaternion(q);
    // Swapping the indices compares against the transpose, for example element 1 with element 3.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(m.m[3 * i + j], fromQ.m[3 * j + i], 1e-15);
}

TEST(RotationConversions, CameraAngles)
{
    C34Matrix m;
    // The three turns must be made in this order, Z, X, Y, for ToCameraAngles to recover them; X
    // and Z come back with their signs reversed.
    m.RotateZ(-0.2);
    m.RotateX(-0.5);
    m.RotateY(1.1);
    C3dVector angles;
    m.ToCameraAngles(angles);
    ExpectNear(angles, C3dVector(0.5, 1.1, 0.2), 1e-14);
    // Rounding can push this sine just past 1. The angle must then stop at a quarter turn instead
    // of becoming NaN.
    m.m[7] = 1.0000000001;
    m.ToCameraAngles(angles);
    EXPECT_EQ(angles.x, -kPi / 2);
}

TEST(RotationConversions, DecomposeThenComposeGivesTheMatrixBack)
{
    C34Matrix m;
    m.SetFromEulerAngles(C3dVector(0.4, -0.9, 2.1));
    // Uneven scales followed by two nudged elements leave rows that are no longer perpendicular,
    // so the decomposition has real shear to find.
    m.ScaleAxes(1.5, 0.5, 3);
    m.m[3] += 0.3;
    m.m[7] -= 0.2;
    m.SetTranslation(7, -8, 9);
    C34MatrixParts parts;
    m.DecomposeToParts(parts);
    C34Matrix back;
    back.ComposeFromParts(parts);
    ExpectNear(back, m, 1e-12);
    EXPECT_EQ(parts.rotation.upsideDown, 0);
    EXPECT_EQ(parts.translation, C3dVector(7, -8, 9));
}

// A mirrored block comes back with all three scales negative and a half turn about Z.
TEST(RotationConversions, DecomposeAMirroredMatrix)
{
    C34Matrix m;
    m.ScaleAxes(2, 3, -4);
    C34MatrixParts parts;
    m.DecomposeToParts(parts);
    // The diagonal (2, 3, -4) equals (-2, -3, -4) times (-1, -1, 1), and the second factor is the
    // half turn about Z, whose quaternion has z = ±1 and w = 0.
    ExpectNear(parts.scale, C3dVector(-2, -3, -4), 1e-15);
    ExpectNear(parts.shear, C3dVector(0, 0, 0), 1e-15);
    EXPECT_NEAR(std::fabs(parts.rotation.z), 1, 1e-15);
    EXPECT_NEAR(parts.rotation.w, 0, 1e-15);
    C34Matrix back;
    back.ComposeFromParts(parts);
    ExpectNear(back, m, 1e-15);
}

TEST(RotationConversions, ComposeAppliesScaleThenShearThenRotation)
{
    C34MatrixParts parts;
    parts.scale = C3dVector(2, 3, 4);
    parts.shear = C3dVector(0.5, 0.25, -1);
    EulerToQuaternion(C3dVector(0.2, 0.3, 0.4), parts.rotation);
    parts.translation = C3dVector(1, 2, 3);
    C34Matrix m;
    m.ComposeFromParts(parts);

    const C3dVector p(0.7, -1.1, 2.3);
    // p·S·H·R + t by hand.
    const C3dVector s(p.x * 2, p.y * 3, p.z * 4);
    // The shear's x, y and z weigh Y into X, Z into X and Z into Y. With s = (1.4, -3.3, 9.2) this
    // gives h = (2.05, -12.5, 9.2).
    const C3dVector h(s.x + 0.5 * s.y + 0.25 * s.z, s.y - 1 * s.z, s.z);
    C34Matrix r;
    r.SetFromEulerAngles(C3dVector(0.2, 0.3, 0.4));
    C3dVector expected, got;
    // Only the direction is turned here; the translation is added afterwards, as the last step of
    // the composition.
    r.TransformVector(h, expected);
    expected = C3dVector::Add(expected, parts.translation);
    m.TransformPoint(p, got);
    ExpectNear(got, expected, 1e-14);
}
