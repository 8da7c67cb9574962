// The rotations shared by the z3d matrices: 3x3 blocks in 64 bits, element (i, j) the (3i + j)-th,
// under row vectors, and the setters built on a matrix's own rotation setters. A matrix stores a
// block with translation 0 (and a 4x4 with the projective column (0, 0, 0, 1)).
#pragma once

#include "application/math/z3dC3Vct.h"
#include "application/math/z3dKinds.h"
#include "framework/foundation/Math.h"

#include <cmath>

// Identity with the rotation in the plane of columns (p, q): (p, p) = (q, q) = c, (p, q) = -s,
// (q, p) = s. Radians.
inline void z3dPlaneRotation(int p, int q, double angle, double (&r)[9])
{
    for (int i = 0; i < 9; ++i)
        r[i] = i % 4 == 0 ? 1 : 0;
    const double c = std::cos(angle), s = std::sin(angle);
    r[3 * p + p] = c;
    r[3 * q + q] = c;
    r[3 * p + q] = -s;
    r[3 * q + p] = s;
}

// About the direction (x, y, z) taken as unit length. Radians.
inline void z3dAxisRotation(double x, double y, double z, double angle, double (&r)[9])
{
    const double c = std::cos(angle), s = std::sin(angle), k = 1 - c;
    const double b[9] = {c + k * x * x, k * x * y - s * z, k * x * z + s * y, k * x * y + s * z,
        c + k * y * y, k * y * z - s * x, k * x * z - s * y, k * y * z + s * x, c + k * z * z};
    for (int i = 0; i < 9; ++i)
        r[i] = b[i];
}

// q = (x, y, z, w), w the scalar part, not normalised.
// The diagonal of the 3x4 form subtracts the two squares one after the other, the 4x4 form their
// sum; the two can differ in the last bit, and each matrix keeps its own.
template<typename Q> void z3dQuaternionRotation(const Q& q, bool squaresSummed, double (&r)[9])
{
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    const auto diagonal = [squaresSummed](double a, double b) {
        return squaresSummed ? 1 - 2 * (a * a + b * b) : 1 - 2 * a * a - 2 * b * b;
    };
    const double b[9] = {diagonal(y, z), 2 * (x * y - w * z), 2 * (x * z + w * y), 2 * (x * y + w * z),
        diagonal(x, z), 2 * (y * z - w * x), 2 * (x * z - w * y), 2 * (y * z + w * x), diagonal(x, y)};
    for (int i = 0; i < 9; ++i)
        r[i] = b[i];
}

// Order code 0-5 names the acting order: 0 Z, Y, X; 1 Y, Z, X; 2 Z, X, Y; 3 X, Z, Y; 4 Y, X, Z;
// 5 X, Y, Z. Any other code gives the identity.
template<typename M>
void z3dEulerRotation(M& out, typename M::Real ax, typename M::Real ay, typename M::Real az, int order)
{
    if (order < 0 || order > 5) {
        out.SetIdentity();
        return;
    }
    M r[3];
    r[0].SetRotationX(ax);
    r[1].SetRotationY(ay);
    r[2].SetRotationZ(az);
    // (first, second, third): out = first×second, then third is prepended and acts first.
    static constexpr int kOrders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    out.Multiply(r[kOrders[order][0]], r[kOrders[order][1]]);
    out.Prepend(r[kOrders[order][2]]);
}

// Normalises the direction first (a four-component one with w in its length); false with the
// identity when its length is zero by the matrix's tolerance.
template<typename M, typename V> bool z3dRotationAboutNormalized(M& out, const V& dir, typename M::Real angle)
{
    using U = typename V::Real;
    const U len = CMath::sqrt_(dir.SquaredLength());
    if (z3dIsZero<typename M::Real>(len)) {
        out.SetIdentity();
        return false;
    }
    const U inv = 1 / len;
    out.SetRotationAbout(z3dC3Vct<U> {dir.x * inv, dir.y * inv, dir.z * inv}, angle);
    return true;
}
