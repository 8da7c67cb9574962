/*
 * Checks the double quaternion and its float counterpart: building from axis and angle, matrix or
 * random numbers, then products, inverses and interpolation. The vector part is x, y, z and the
 * scalar part w; a rotation is applied as q·v·q⁻¹, so in a product the right operand acts first. A
 * quaternion also carries a flag and a spin count, and several tests fix which operations keep,
 * copy or clear them. A quaternion and its negative mean the same rotation, which matters in the
 * interpolation cases.
 */
#include "application/math/3dQuaternion.h"
#include "application/math/3dColor.h"
#include "application/math/3dQuaternionF.h"
#include "application/math/3dVector.h"
#include "framework/foundation/Random.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <ostream>

void PrintTo(const C3dQuaternion& q, std::ostream* os)
{
    *os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ") flag " << int(q.upsideDown)
        << " spins " << q.spins;
}

namespace {
constexpr double kPi = std::numbers::pi;
const double kHalfRoot2 = std::sqrt(0.5);

// Compares the four components and nothing else, so the flag and the spins need their own checks.
// A tolerance of 0 demands unchanged values.
void ExpectNear(const C3dQuaternion& q, double x, double y, double z, double w, double tol = 1e-15)
{
    EXPECT_NEAR(q.x, x, tol);
    EXPECT_NEAR(q.y, y, tol);
    EXPECT_NEAR(q.z, z, tol);
    EXPECT_NEAR(q.w, w, tol);
}

// Applies q to v as q·(v, 0)·q⁻¹.
C3dVector Rotate(const C3dQuaternion& q, const C3dVector& v)
{
    // The vector becomes a quaternion with w = 0. The products write back into their own operand
    // p, which SetProduct must allow.
    C3dQuaternion p(v.x, v.y, v.z, 0), inv;
    inv.SetInverseOf(q);
    p.SetProduct(q, p);
    p.SetProduct(p, inv);
    return {p.x, p.y, p.z};
}
} // namespace

TEST(C3dQuaternion, CopyingKeepsTheDestinationsFlag)
{
    C3dQuaternion src(1, 2, 3, 4);
    src.spins = 2;
    C3dQuaternion dst;
    dst.upsideDown = 1;
    // Assignment copies the spins with the components, but the flag belongs to the destination and
    // stays.
    dst = src;
    EXPECT_EQ(dst.upsideDown, 1);
    EXPECT_EQ(dst.spins, 2);
    ExpectNear(dst, 1, 2, 3, 4);
    dst.SetIdentity();
    EXPECT_EQ(dst.upsideDown, 1);
    EXPECT_EQ(dst.spins, 0);
}

TEST(C3dQuaternion, SetAxisRotationSetsOneComponent)
{
    C3dQuaternion q(9, 9, 9, 9);
    q.upsideDown = 1;
    q.spins = 3;
    // Axis 1 is Y. The half angle is π/2, so y is 1, and the nines in x and z must be cleared.
    q.SetAxisRotation(1, kPi);
    ExpectNear(q, 0, 1, 0, std::cos(kPi / 2));
    EXPECT_EQ(q.spins, 0);
    EXPECT_EQ(q.upsideDown, 1);
    q.x = q.y = q.z = 5;
    q.spins = 1;
    // Axis 3 names none of x, y, z: they keep their values, while w is set to cos(π/6) and the
    // spins are cleared.
    q.SetAxisRotation(3, kPi / 3);
    ExpectNear(q, 5, 5, 5, std::cos(kPi / 6));
    EXPECT_EQ(q.spins, 0);
}

TEST(C3dQuaternion, SetAxisAngleNormalisesOrRefusesANullAxis)
{
    C3dQuaternion q;
    EXPECT_TRUE(q.SetAxisAngle(C3dVector(0, 0, 2), kPi / 2));
    ExpectNear(q, 0, 0, kHalfRoot2, kHalfRoot2);
    // An axis this short cannot be normalised. The call returns false but has already stored the
    // raw axis and the cosine, so q is not a unit quaternion and the result has to be checked.
    EXPECT_FALSE(q.SetAxisAngle(C3dVector(0, 0, 1e-11), kPi / 2));
    EXPECT_EQ(q.z, 1e-11);
    EXPECT_EQ(q.w, std::cos(kPi / 4));

    C3dQuaternion a, b, c, d;
    EXPECT_TRUE(a.SetAxisAngle(C3dColor {1, 2, 2}, 1.0));
    EXPECT_TRUE(b.SetAxisAngle(C3dQuaternion(1, 2, 2, 7), 1.0));
    EXPECT_TRUE(c.SetAxisAngleComponents(1, 2, 2, 1.0));
    // In place, x, y, z are read as the axis and w as the angle in radians. The spins are kept.
    d.x = 1;
    d.y = 2;
    d.z = 2;
    d.w = 1;
    d.spins = 4;
    EXPECT_TRUE(d.SetAxisAngleInPlace());
    EXPECT_EQ(d.spins, 4);
    for (const C3dQuaternion* e : {&b, &c, &d})
        ExpectNear(*e, a.x, a.y, a.z, a.w);
    // The axis (1, 2, 2) has length 3, so the components are the sine of the half angle times 1/3,
    // 2/3 and 2/3. The w of 7 in the quaternion source plays no part.
    ExpectNear(a, std::sin(0.5) / 3, 2 * std::sin(0.5) / 3, 2 * std::sin(0.5) / 3, std::cos(0.5));

    C3dVector axis;
    double angle;
    a.ToAxisAngle(axis, angle);
    EXPECT_NEAR(angle, 1.0, 1e-15);
    EXPECT_NEAR(axis.y, 2.0 / 3, 1e-15);

    C3dQuaternion polar;
    // SetPolar uses the full angle and does not normalise: x is 2 * sin(π/2) = 2 and w is
    // cos(π/2), about 6e-17.
    polar.SetPolar(C3dColor {2, 0, 0}, kPi / 2);
    ExpectNear(polar, 2, 0, 0, 0, 1e-16);
}

TEST(C3dQuaternion, ProductsMayWriteAnOperand)
{
    C3dQuaternion q;
    q.SetAxisAngle(C3dVector(1, 1, 0), 0.8);
    C3dQuaternion expected;
    expected.SetAxisAngle(C3dVector(1, 1, 0), 1.6);
    // Both operands and the destination are one object, so the inputs must be read before the
    // first write. Angles about a common axis add: 0.8 + 0.8 = 1.6.
    q.MultiplyBy(q);
    ExpectNear(q, expected.x, expected.y, expected.z, expected.w);

    // Hamilton's rules: i·j = k, j·i = -k.
    C3dQuaternion r;
    r.SetProduct(C3dQuaternion(1, 0, 0, 0), C3dQuaternion(0, 1, 0, 0));
    ExpectNear(r, 0, 0, 1, 0);
    r.SetProduct(C3dQuaternion(0, 1, 0, 0), C3dQuaternion(1, 0, 0, 0));
    ExpectNear(r, 0, 0, -1, 0);

    C3dQuaternionF f {0, 1, 0, 0};
    r.SetProduct(C3dQuaternion(1, 0, 0, 0), f);
    ExpectNear(r, 0, 0, 1, 0);
}

TEST(C3dQuaternion, InvertRefusesAZeroQuaternion)
{
    C3dQuaternion q(0, 0, 2, 0);
    EXPECT_TRUE(q.Invert());
    // The inverse is the conjugate over the squared length: -2 / 4 = -0.5.
    ExpectNear(q, 0, 0, -0.5, 0);
    // The squared length is 1e-12, too small to divide by. Both inversion calls must return false
    // and leave the destination as it was.
    C3dQuaternion zero(0, 0, 1e-6, 0);
    EXPECT_FALSE(zero.Invert());
    ExpectNear(zero, 0, 0, 1e-6, 0, 0);
    C3dQuaternion target(1, 2, 3, 4);
    EXPECT_FALSE(target.SetInverseOf(zero));
    ExpectNear(target, 1, 2, 3, 4, 0);
    C3dQuaternion d(0, 0, 2, 0);
    d.DivideByNormSquared();
    // Without the conjugate the sign stays: 2 / 4 = 0.5.
    ExpectNear(d, 0, 0, 0.5, 0);
}

TEST(C3dQuaternion, RotateAboutAxes)
{
    C3dQuaternion q;
    q.RotateAboutX(kPi / 2);
    ExpectNear(q, kHalfRoot2, 0, 0, kHalfRoot2);
    C3dQuaternion j(0, 1, 0, 0);
    j.RotateAboutX(kPi / 2);
    // The factor stands on the right: j·(√½ i + √½) = √½ j - √½ k. On the left the k term would be
    // positive.
    ExpectNear(j, 0, kHalfRoot2, -kHalfRoot2, 0);

    // X and Y multiply on the right, Z on the left.
    C3dQuaternion base;
    base.SetAxisAngle(C3dVector(0.3, -0.5, 0.8), 1.1);
    for (int axis = 0; axis < 3; ++axis) {
        C3dQuaternion r, expected, got = base;
        r.SetAxisRotation(axis, 0.7);
        if (axis == 2)
            expected.SetProduct(r, base);
        else
            expected.SetProduct(base, r);
        if (axis == 0)
            got.RotateAboutX(0.7);
        else if (axis == 1)
            got.RotateAboutY(0.7);
        else
            got.RotateAboutZ(0.7);
        ExpectNear(got, expected.x, expected.y, expected.z, expected.w);
    }

    // RotateBy multiplies on the left and normalises its axis, here of length 3. The spins start
    // at 2 so that the reset to 0 shows.
    C3dQuaternion by = base;
    by.spins = 2;
    by.RotateBy(C3dVector(0, 0, 3), 0.7);
    C3dQuaternion rz;
    rz.SetAxisRotation(2, 0.7);
    C3dQuaternion expected;
    expected.SetProduct(rz, base);
    ExpectNear(by, expected.x, expected.y, expected.z, expected.w);
    EXPECT_EQ(by.spins, 0);
}

TEST(C3dQuaternion, SetFromMatrixOfASmallRotation)
{
    C3dQuaternion q;
    // An angle of 0.5 keeps w near 0.97, so the trace of the matrix is positive and w is far from
    // zero.
    q.SetAxisAngle(C3dVector(1, 2, 3), 0.5);
    // The textbook column-vector matrix of q, row by row.
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    const double m9[9] = {1 - 2 * y * y - 2 * z * z, 2 * x * y - 2 * w * z, 2 * x * z + 2 * w * y,
        2 * x * y + 2 * w * z, 1 - 2 * x * x - 2 * z * z, 2 * y * z - 2 * w * x, 2 * x * z - 2 * w * y,
        2 * y * z + 2 * w * x, 1 - 2 * x * x - 2 * y * y};
    double m16[16] = {};
    float f9[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // The 3x3 block sits in a 4x4 array with a stride of 4. The corner stays 0, so the
            // conversion must not depend on a 1 there.
            m16[4 * i + j] = m9[3 * i + j];
            f9[3 * i + j] = float(m9[3 * i + j]);
        }
    C3dQuaternion a, b, c;
    a.SetFromMatrix(m9);
    b.SetFromMatrix(m16);
    c.SetFromMatrix(f9);
    ExpectNear(a, x, y, z, w);
    ExpectNear(b, x, y, z, w);
    ExpectNear(c, x, y, z, w, 1e-7);
}

TEST(C3dQuaternion, SetRandomGivesUnitRotationsOnTheUpperHalf)
{
    const CRndSeed saved = CRandom::gs;
    for (int i = 0; i < 200; ++i) {
        C3dQuaternion q;
        q.SetRandom();
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1, 1e-12);
        // Of the two quaternions for one rotation, the one with z not negative is chosen.
        EXPECT_GE(q.z, 0);
    }
    // The saved state is put back before a and again before b, so both calls draw the same numbers
    // and must agree exactly.
    CRandom::gs = saved;
    C3dQuaternion a, b;
    a.SetRandom();
    CRandom::gs = saved;
    b.SetRandom();
    ExpectNear(a, b.x, b.y, b.z, b.w, 0);
}

TEST(C3dQuaternion, SlerpEndsAndDegenerateCases)
{
    C3dQuaternionF a, b;
    a.SetAxisRotation(2, 0.2f);
    b.SetAxisRotation(2, 1.4f);
    C3dQuaternion r;
    // Half way between 0.2 and 1.4 is 0.8. The last argument of 3 does not add turns here.
    r.Slerp(0.5, a, b, 3);
    C3dQuaternion mid;
    mid.SetAxisRotation(2, 0.8);
    ExpectNear(r, mid.x, mid.y, mid.z, mid.w, 1e-7);

    C3dQuaternion a64(0, 0, std::sin(0.1), std::cos(0.1));
    a64.spins = 5;
    // The ends are nearly equal, too close to divide by the sine between them, so the first end is
    // copied unchanged, spins included.
    r.Slerp(0.3, a64, a, 0);
    ExpectNear(r, a64.x, a64.y, a64.z, a64.w, 0);
    EXPECT_EQ(r.spins, 5);

    C3dQuaternionF neg {-a.x, -a.y, -a.z, -a.w};
    C3dQuaternion untouched(1, 2, 3, 4);
    // Opposite ends leave no defined path between them, so Slerp writes nothing and the
    // destination keeps its old value.
    untouched.Slerp(0.5, a, neg, 0);
    ExpectNear(untouched, 1, 2, 3, 4, 0);
}

TEST(C3dQuaternion, SlerpWithSpinsAddsWholeTurns)
{
    C3dQuaternion a, b, r;
    a.SetAxisRotation(2, 0.4);
    b.SetAxisRotation(2, 1.0);
    r.SlerpWithSpins(0, a, b, 0);
    ExpectNear(r, a.x, a.y, a.z, a.w);
    r.SlerpWithSpins(1, a, b, 0);
    ExpectNear(r, b.x, b.y, b.z, b.w);
    r.SlerpWithSpins(0.5, a, b, 0);
    // The angle half way is (0.4 + 1.0) / 2 = 0.7, and the quaternion holds half of it, 0.35.
    ExpectNear(r, 0, 0, std::sin(0.35), std::cos(0.35));
    // One spin: the angle about Z runs 0.4 -> 1.0 + 2π, so half way it is 0.7 + π.
    r.SlerpWithSpins(0.5, a, b, 1);
    ExpectNear(r, 0, 0, std::sin(0.35 + kPi / 2), std::cos(0.35 + kPi / 2), 1e-14);

    const C3dQuaternion negB(-b.x, -b.y, -b.z, -b.w);
    // -b is the same rotation as b. The result comes out as b itself, so the sign of the second
    // end is brought in line with the first.
    r.SlerpWithSpins(1, a, negB, 0);
    ExpectNear(r, b.x, b.y, b.z, b.w, 1e-15);
    // With coinciding ends the seven spins have no effect and the result is a, also when the
    // second end is -a. Slerp leaves its destination alone in that last case.
    r.SlerpWithSpins(0.6, a, a, 7);
    ExpectNear(r, a.x, a.y, a.z, a.w);
    const C3dQuaternion negA(-a.x, -a.y, -a.z, -a.w);
    r.SlerpWithSpins(0.6, a, negA, 7);
    ExpectNear(r, a.x, a.y, a.z, a.w, 1e-15);
}

TEST(C3dQuaternion, VectorDotUsesOnlyTheVectorParts)
{
    double d;
    QuatVectorDot(C3dQuaternion(1, 2, 3, 100), C3dQuaternion(4, 5, 6, 100), d);
    // The sum is 4 + 10 + 18 = 32; counting w would add 10000.
    EXPECT_EQ(d, 32);
    float f;
    QuatVectorDot(C3dQuaternionF {1, 2, 3, 9}, C3dQuaternionF {1, 1, 1, 9}, f);
    EXPECT_EQ(f, 6);
}

TEST(C3dQuaternion, ProductRotatesAsTheSecondOperandFirst)
{
    C3dQuaternion a, b, ab;
    a.SetAxisRotation(0, kPi / 2);
    b.SetAxisRotation(2, kPi / 2);
    ab.SetProduct(a, b);
    const C3dVector direct = Rotate(ab, C3dVector(1, 0, 0));
    const C3dVector stepwise = Rotate(a, Rotate(b, C3dVector(1, 0, 0)));
    EXPECT_NEAR(direct.x, stepwise.x, 1e-15);
    EXPECT_NEAR(direct.y, stepwise.y, 1e-15);
    EXPECT_NEAR(direct.z, stepwise.z, 1e-15);
    // Z first takes +X to +Y, then X takes +Y to +Z, so z is 1. In the other order the vector
    // would end on +Y with z = 0.
    EXPECT_NEAR(direct.z, 1, 1e-15);
}

TEST(C3dQuaternionF, ToleranceIsOneMillionth)
{
    C3dQuaternionF q;
    // The axis length 5e-7 is below the limit and 2e-6 is above it. A refused axis is left
    // unnormalised in q.
    EXPECT_FALSE(q.SetAxisAngleComponents(0, 0, 5e-7f, 1));
    EXPECT_EQ(q.z, 5e-7f);
    EXPECT_TRUE(q.SetAxisAngleComponents(0, 0, 2e-6f, 1));
    EXPECT_NEAR(q.z, std::sin(0.5), 1e-7);
    // Inversion compares the squared length: 9e-4 squared is 8.1e-7, under one millionth, while
    // 2e-3 squared is 4e-6 and passes, giving -1 / 0.002 = -500.
    C3dQuaternionF small {0, 0, 9e-4f, 0};
    EXPECT_FALSE(small.Invert());
    C3dQuaternionF big {0, 0, 2e-3f, 0};
    EXPECT_TRUE(big.Invert());
    EXPECT_FLOAT_EQ(big.z, -500);
}

TEST(C3dQuaternionF, MatchesTheDoubleOperations)
{
    C3dQuaternion d;
    d.SetAxisAngle(C3dVector(0.2, -0.4, 0.9), 1.3);
    C3dQuaternionF f;
    EXPECT_TRUE(f.SetAxisAngle(C3dVector(0.2, -0.4, 0.9), 1.3f));
    ExpectNear(C3dQuaternion(f.x, f.y, f.z, f.w), d.x, d.y, d.z, d.w, 1e-6);

    C3dQuaternionF conj;
    conj.SetConjugateOf(d);
    EXPECT_EQ(conj.x, float(-d.x));
    EXPECT_EQ(conj.w, float(d.w));
    C3dQuaternionF one;
    // For a unit quaternion the conjugate is the inverse, so the product is the identity to float
    // precision.
    one.SetProduct(d, conj);
    ExpectNear(C3dQuaternion(one.x, one.y, one.z, one.w), 0, 0, 0, 1, 1e-7);

    f.RotateAboutZ(0.5f);
    d.RotateAboutZ(0.5);
    ExpectNear(C3dQuaternion(f.x, f.y, f.z, f.w), d.x, d.y, d.z, d.w, 1e-6);

    C3dQuaternionF s;
    C3dQuaternion e;
    // Equal ends must give that same rotation back, whatever the parameter.
    s.Slerp(0.25f, d, d, 0);
    e = d;
    ExpectNear(C3dQuaternion(s.x, s.y, s.z, s.w), e.x, e.y, e.z, e.w, 1e-7);
}
