/*
 * Converts rotations between Euler angles, quaternions, axis and angle, and matrix rows, and
 * builds or splits a matrix with scale, shear and translation. The Euler and axis-angle matrices
 * are the transpose of what SetFromQuaternion gives for the same turn, so EulerToQuaternion
 * negates its angles to make the two agree. ComposeFromParts and DecomposeToParts rely on that
 * agreement and on one shared order of shear and scale.
 */
#include "application/math/RotationConversions.h"

#include "framework/foundation/Math.h"

#include <algorithm>
#include <cmath>

// The result is the product X·Y·Z of the three single-axis matrices. The translation is reset too,
// so a caller must set its own afterwards.
void C34Matrix::SetFromEulerAngles(const C3dVector& angles)
{
    const double sa = std::sin(angles.x), ca = std::cos(angles.x);
    const double sb = std::sin(angles.y), cb = std::cos(angles.y);
    const double sc = std::sin(angles.z), cc = std::cos(angles.z);
    m[0] = cc * cb;
    m[1] = sc * cb;
    m[2] = -sb;
    m[3] = sa * sb * cc - sc * ca;
    m[4] = ca * cc + sa * sb * sc;
    m[5] = sa * cb;
    m[6] = sb * ca * cc + sa * sc;
    m[7] = sb * sc * ca - sa * cc;
    m[8] = cb * ca;
    SetTranslation(0, 0, 0);
}

void C34Matrix::ToEulerAngles(C3dVector& out) const
{
    const double y = -m[2];
    // In a row of unit length this is the size of cos y, never negative, so the y answered stays
    // within a quarter turn of zero.
    const double x = CMath::sqrt_(1 - y * y);
    out.y = std::atan2(y, x);
    if (x != 0) {
        out.x = std::atan2(m[5] / x, m[8] / x);
        out.z = std::atan2(m[1] / x, m[0] / x);
    } else {
        // With cos y at zero, the x and z turns act about the same line and only their combination
        // is known; z is set to 0 and x takes it all.
        out.x = std::atan2(-m[7], m[4]);
        out.z = 0;
    }
}

void EulerToQuaternion(const C3dVector& angles, C3dQuaternion& q)
{
    // Each later factor goes on the left, giving X·Y·Z as in SetFromEulerAngles.
    q.SetAxisRotation(2, -angles.z);
    C3dQuaternion r;
    r.SetAxisRotation(1, -angles.y);
    q.SetProduct(r, q);
    r.SetAxisRotation(0, -angles.x);
    q.SetProduct(r, q);
    // Keeps what the rotation alone cannot tell: whether y went past a quarter turn.
    // QuaternionToEuler reads it to choose between the two angle triples that describe the same
    // rotation.
    q.upsideDown = std::cos(-angles.y) < 0 ? 1 : 0;
}

void QuaternionToEuler(const C3dQuaternion& q, C3dVector& out)
{
    C34Matrix mat;
    mat.SetFromQuaternion(q);
    const double* m = mat.m;
    if (std::fabs(std::fabs(m[2]) - 1) < 1e-10) {
        out.x = std::atan2(m[3], m[4]);
        out.y = m[2] >= 0 ? -CMath::pi_ / 2 : CMath::pi_ / 2;
        out.z = 0;
    } else if (q.upsideDown) {
        // Here cos y is negative and multiplies all four elements, so negating them restores the
        // true signs of the sines and cosines.
        out.x = std::atan2(-m[5], -m[8]);
        out.z = std::atan2(-m[1], -m[0]);
        const double t = std::asin(-m[2]);
        // The arcsine gives only the near angle. For y = 120 degrees t is 60, and 180 - 60
        // restores 120; for -120, t is -60 and the result is -120.
        out.y = t > 0 ? CMath::pi_ - t : -CMath::pi_ - t;
    } else {
        out.y = std::asin(-m[2]);
        out.x = std::atan2(m[5], m[8]);
        out.z = std::atan2(m[1], m[0]);
    }
}

// Expects a unit quaternion, as nothing here divides by the norm.
void C34Matrix::SetFromQuaternion(const C3dQuaternion& q)
{
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    m[0] = 1 - 2 * y * y - 2 * z * z;
    m[1] = 2 * x * y - 2 * w * z;
    m[2] = 2 * x * z + 2 * w * y;
    m[3] = 2 * x * y + 2 * w * z;
    m[4] = 1 - 2 * x * x - 2 * z * z;
    m[5] = 2 * y * z - 2 * w * x;
    m[6] = 2 * x * z - 2 * w * y;
    m[7] = 2 * y * z + 2 * w * x;
    m[8] = 1 - 2 * x * x - 2 * y * y;
    SetTranslation(0, 0, 0);
}

// Writes only x, y, z and w; upsideDown keeps its earlier value.
void C34Matrix::ToQuaternion(C3dQuaternion& q) const
{
    const double tr = m[0] + m[4] + m[8];
    // For a rotation tr + 1 is 4w², so s is at least 1 here and the division stays well
    // conditioned. The identity has tr = 3, s = 2 and w = 1.
    if (tr >= 0) {
        const double s = CMath::sqrt_(tr + 1);
        const double k = 0.5 / s;
        q.w = 0.5 * s;
        q.x = (m[7] - m[5]) * k;
        q.y = (m[2] - m[6]) * k;
        q.z = (m[3] - m[1]) * k;
        return;
    }
    // Work from the largest diagonal element so the square root stays well away from zero.
    auto at = [this](int r, int c) { return m[3 * r + c]; };
    int i = m[4] > m[0] ? 1 : 0;
    if (m[8] > at(i, i))
        i = 2;
    static constexpr int next[3] = {1, 2, 0};
    const int j = next[i];
    const int k = next[j];
    // The expression under the root is four times the square of component i. A half turn about y
    // has the diagonal (-1, 1, -1): i is 1, s is 2, v[1] is 1 and w is 0.
    const double s = CMath::sqrt_(at(i, i) - (at(j, j) + at(k, k)) + 1);
    const double f = 0.5 / s;
    double v[3];
    v[i] = 0.5 * s;
    v[j] = (at(j, i) + at(i, j)) * f;
    v[k] = (at(k, i) + at(i, k)) * f;
    q.x = v[0];
    q.y = v[1];
    q.z = v[2];
    q.w = (at(k, j) - at(j, k)) * f;
}

// The axis must have unit length, since it is used as given.
void AxisAngleToMatrix(const C3dVector& axis, double angle, C34Matrix& out)
{
    const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    const double x = axis.x, y = axis.y, z = axis.z;
    double* m = out.m;
    m[0] = c + t * x * x;
    m[1] = t * x * y + s * z;
    m[2] = t * x * z - s * y;
    m[3] = t * x * y - s * z;
    m[4] = c + t * y * y;
    m[5] = t * y * z + s * x;
    m[6] = t * x * z + s * y;
    m[7] = t * y * z - s * x;
    m[8] = c + t * z * z;
    out.SetTranslation(0, 0, 0);
}

void C34Matrix::ToCameraAngles(C3dVector& out) const
{
    // Rounding can push the element slightly past 1, where the arcsine would give NaN.
    const double e = std::clamp(m[7], -1.0, 1.0);
    out.x = std::asin(-e);
    out.y = std::atan2(m[6], m[8]);
    // These angles belong to a Z·X·Y product, so SetFromEulerAngles would not rebuild the matrix
    // from them.
    out.z = std::atan2(m[1], m[4]);
}

void C34Matrix::ComposeFromParts(const C34MatrixParts& parts)
{
    C3dVector angles;
    QuaternionToEuler(parts.rotation, angles);
    C34Matrix rot;
    rot.SetFromEulerAngles(angles);
    const C3dVector r0 = MatrixRow(rot, 0), r1 = MatrixRow(rot, 1), r2 = MatrixRow(rot, 2);
    const C3dVector& h = parts.shear;
    // Shear is added to the unit rows before scaling, so a row's scale also multiplies its shear.
    // DecomposeToParts divides by the same scale to reverse this.
    C3dVector row2 = C3dVector::Add(C3dVector::Add(r2, r0.MulScalar(h.y)), r1.MulScalar(h.z));
    C3dVector row1 = C3dVector::Add(r1, r0.MulScalar(h.x));
    SetMatrixRow(*this, 0, r0.MulScalar(parts.scale.x));
    SetMatrixRow(*this, 1, row1.Scale(parts.scale.y));
    SetMatrixRow(*this, 2, row2.Scale(parts.scale.z));
    SetTranslation(parts.translation.x, parts.translation.y, parts.translation.z);
}

void C34Matrix::DecomposeToParts(C34MatrixParts& parts) const
{
    // Gram-Schmidt on the rows: what is taken off each row is the shear, what is left the scale.
    const C3dVector row0 = MatrixRow(*this, 0), row1 = MatrixRow(*this, 1), row2 = MatrixRow(*this, 2);
    double sx = CMath::sqrt_(row0.SquaredLength());
    C3dVector u0 = row0.MulScalar(1 / sx);

    // Rows (2, 0, 0) and (3, 3, 0) give k01 = 3, a remainder of (0, 3, 0), sy = 3 and a shear xy
    // of 1. The rows must be linearly independent, because each remaining length is a divisor.
    const double k01 = DotProduct(row1, u0);
    const C3dVector r1 = VectorDifference(row1, u0.MulScalar(k01));
    double sy = CMath::sqrt_(r1.SquaredLength());
    C3dVector u1 = r1.MulScalar(1 / sy);
    const double xy = k01 / sy;

    const double k02 = DotProduct(row2, u0);
    C3dVector r2 = VectorDifference(row2, u0.MulScalar(k02));
    const double k12 = DotProduct(r2, u1);
    r2 = VectorDifference(r2, u1.MulScalar(k12));
    double sz = CMath::sqrt_(r2.SquaredLength());
    C3dVector u2 = r2.MulScalar(1 / sz);
    const double xz = k02 / sz;
    const double yz = k12 / sz;

    // A negative triple product means the axes are mirrored, which no rotation can express.
    // Negating the axes and the scales together moves the mirroring into the scale; their
    // products, and the shears, stay the same.
    if (DotProduct(u0, CrossProduct(u1, u2)) < 0) {
        u0.Scale(-1);
        u1.Scale(-1);
        u2.Scale(-1);
        sx = -sx;
        sy = -sy;
        sz = -sz;
    }

    C3dVector angles;
    // The axes are read as the rows SetFromEulerAngles would write, so u0.z is -sin y.
    angles.y = std::asin(-u0.z);
    if (std::cos(angles.y) != 0) {
        angles.x = std::atan2(u1.z, u2.z);
        angles.z = std::atan2(u0.y, u0.x);
    } else {
        angles.x = std::atan2(u1.x, u1.y);
        angles.z = 0;
    }
    parts.scale.Set(sx, sy, sz);
    parts.shear.Set(xy, xz, yz);
    EulerToQuaternion(angles, parts.rotation);
    parts.translation.Set(m[9], m[10], m[11]);
}
