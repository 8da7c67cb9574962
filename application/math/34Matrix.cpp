/*
 * Implements the affine matrix arithmetic on twelve consecutive elements. The elementwise
 * operators go through ElementWise, the compound forms call the plain ones, and the three axis
 * rotations share RotateRows. Inverse is built from Adjoint and Determinant, and Cofactors is the
 * transposed block of Adjoint, so a sign changed in Adjoint reaches both. Two products exist:
 * Product builds a separate result, while Matrix34Multiply writes straight into its output and
 * depends on the caller to keep that apart from the operands.
 */
#include "application/math/34Matrix.h"

#include "framework/foundation/ByteFlip.h"

#include <cmath>

namespace {
// Applies a plane rotation to components (p, q) of every row, translation included:
// p' = p·c + q·s, q' = q·c - p·s.
void RotateRows(double* m, int p, int q, double a)
{
    const double c = std::cos(a);
    const double s = std::sin(a);
    for (int row = 0; row < 12; row += 3) {
        // Both old components are read before either is written, because the second formula still
        // needs the unrotated u.
        const double u = m[row + p];
        const double v = m[row + q];
        m[row + p] = u * c + v * s;
        m[row + q] = v * c - u * s;
    }
}

// Calls f for the twelve element indices and collects the values in a new matrix, so an operand
// may also be the destination of the assignment. Indices 9 to 11 are included: operators built on
// this also change the translation.
template<typename F> C34Matrix ElementWise(F f)
{
    C34Matrix r;
    for (int i = 0; i < 12; ++i)
        r.m[i] = f(i);
    return r;
}
} // namespace

void C34Matrix::SetIdentity()
{
    *this = C34Matrix();
}

void C34Matrix::MakeIdentity(bool keepTranslation)
{
    const C34Matrix identity;
    // The translation is the last three elements, so stopping at 9 keeps it.
    for (int i = 0; i < (keepTranslation ? 9 : 12); ++i)
        m[i] = identity.m[i];
}

// Zeroes the diagonal too: the result is not the identity but sends any finite point to the
// origin.
void C34Matrix::Clear()
{
    for (double& e : m)
        e = 0;
}

void C34Matrix::SetTranslation(double x, double y, double z)
{
    m[9] = x;
    m[10] = y;
    m[11] = z;
}

// Exact comparison without a tolerance: 0 equals -0, and a matrix holding a NaN differs even from
// itself.
bool C34Matrix::operator==(const C34Matrix& o) const
{
    for (int i = 0; i < 12; ++i)
        if (m[i] != o.m[i])
            return false;
    return true;
}

void C34Matrix::ByteFlip()
{
    for (double& e : m)
        ByteFlip_X(e);
}

C34Matrix operator+(const C34Matrix& a, const C34Matrix& b)
{
    return ElementWise([&](int i) { return a.m[i] + b.m[i]; });
}

C34Matrix operator-(const C34Matrix& a, const C34Matrix& b)
{
    return ElementWise([&](int i) { return a.m[i] - b.m[i]; });
}

// Adds x to all twelve elements; it does not move the transform by x.
C34Matrix operator+(const C34Matrix& a, double x)
{
    return ElementWise([&](int i) { return a.m[i] + x; });
}

C34Matrix operator+(double x, const C34Matrix& a)
{
    return ElementWise([&](int i) { return x + a.m[i]; });
}

C34Matrix operator-(const C34Matrix& a, double x)
{
    return ElementWise([&](int i) { return a.m[i] - x; });
}

C34Matrix C34Matrix::Scaled(const C34Matrix& a, double k)
{
    return ElementWise([&](int i) { return a.m[i] * k; });
}

C34Matrix operator*(double k, const C34Matrix& a)
{
    return C34Matrix::Scaled(a, k);
}

C34Matrix operator/(const C34Matrix& a, double k)
{
    return ElementWise([&](int i) { return a.m[i] / k; });
}

C34Matrix& C34Matrix::operator+=(const C34Matrix& b)
{
    return *this = *this + b;
}

C34Matrix& C34Matrix::operator-=(const C34Matrix& b)
{
    return *this = *this - b;
}

C34Matrix& C34Matrix::ScaleBy(double k)
{
    return *this = Scaled(*this, k);
}

C34Matrix& C34Matrix::operator/=(double k)
{
    return *this = *this / k;
}

C34Matrix C34Matrix::Product(const C34Matrix& a, const C34Matrix& b)
{
    C34Matrix r;
    const double* x = a.m;
    const double* y = b.m;
    for (int row = 0; row < 12; row += 3)
        for (int c = 0; c < 3; ++c)
            r.m[row + c] = x[row] * y[c] + x[row + 1] * y[3 + c] + x[row + 2] * y[6 + c];
    // The loop above carried the translation of a through the block of b like any other row. The
    // translation of b is added to row 3 alone, where the implied fourth column is 1.
    for (int c = 0; c < 3; ++c)
        r.m[9 + c] += y[9 + c];
    return r;
}

void C34Matrix::MultiplyBy(const C34Matrix& b)
{
    *this = Product(*this, b);
}

void C34Matrix::Multiply(const C34Matrix& b)
{
    // Matrix34Multiply writes while it still reads, so the left operand is copied first; b is read
    // in place.
    const C34Matrix a = *this;
    Matrix34Multiply(a, b, *this);
}

// Rows (a b c), (d e f), (g h i), written out as the six signed products.
double Determinant3(double a, double b, double c, double d, double e, double f, double g, double h, double i)
{
    return b * f * g + c * d * h + a * e * i - c * e * g - b * d * i - a * f * h;
}

// Expands along the first row of the block. The translation does not enter, since the implied last
// column is (0, 0, 0, 1).
double C34Matrix::Determinant() const
{
    return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6])
        + m[2] * (m[3] * m[7] - m[4] * m[6]);
}

// The cofactors are stored already transposed, which is why r.m[1] is the signed minor of element
// 3, taken from rows 0 and 2.
C34Matrix C34Matrix::Adjoint() const
{
    C34Matrix r;
    r.m[0] = m[4] * m[8] - m[5] * m[7];
    r.m[1] = -(m[1] * m[8] - m[2] * m[7]);
    r.m[2] = m[1] * m[5] - m[2] * m[4];
    r.m[3] = -(m[3] * m[8] - m[5] * m[6]);
    r.m[4] = m[0] * m[8] - m[2] * m[6];
    r.m[5] = -(m[0] * m[5] - m[2] * m[3]);
    r.m[6] = m[3] * m[7] - m[4] * m[6];
    r.m[7] = -(m[0] * m[7] - m[1] * m[6]);
    r.m[8] = m[0] * m[4] - m[1] * m[3];
    // Equals minus the translation times the adjugate block, each component written as one
    // determinant with the translation as its last row. For a uniform scale of 2 moved by (4, 0,
    // 0) the block diagonal is 4 and r.m[9] is -16; divided by the determinant 8 this gives the
    // inverse, scale 0.5 and shift -2.
    r.m[9] = -Determinant3(m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11]);
    r.m[10] = Determinant3(m[0], m[1], m[2], m[6], m[7], m[8], m[9], m[10], m[11]);
    r.m[11] = -Determinant3(m[0], m[1], m[2], m[3], m[4], m[5], m[9], m[10], m[11]);
    return r;
}

// Swaps the indices of the adjugate block back. The result is the determinant times the transposed
// inverse but takes no division, so it exists for a singular block too.
C34Matrix C34Matrix::Cofactors() const
{
    const C34Matrix adj = Adjoint();
    C34Matrix r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[3 * i + j] = adj.m[3 * j + i];
    r.SetTranslation(0, 0, 0);
    return r;
}

C34Matrix C34Matrix::Inverse() const
{
    return Scaled(Adjoint(), 1 / Determinant());
}

C3dVector PointTimesMatrix(const C3dVector& p, const C34Matrix& mat)
{
    C3dVector out;
    mat.TransformPoint(p, out);
    return out;
}

void C34Matrix::Transform(C3dVector& out, const C3dVector& v, bool asPoint) const
{
    if (asPoint)
        TransformPoint(v, out);
    else
        TransformVector(v, out);
}

void TransformFloat4(float out[4], const float v[4], const C34Matrix& mat)
{
    const double* m = mat.m;
    // Read into locals first, so out may be the same array as v.
    const double x = v[0], y = v[1], z = v[2], w = v[3];
    out[0] = float(x * m[0] + y * m[3] + z * m[6] + w * m[9]);
    out[1] = float(x * m[1] + y * m[4] + z * m[7] + w * m[10]);
    out[2] = float(x * m[2] + y * m[5] + z * m[8] + w * m[11]);
    out[3] = float(w);
}

// Following the transform with a scale matrix would scale the translation too; here the loop stops
// before row 3.
void C34Matrix::ScaleAxes(double sx, double sy, double sz)
{
    for (int row = 0; row < 9; row += 3) {
        m[row] *= sx;
        m[row + 1] *= sy;
        m[row + 2] *= sz;
    }
}

void C34Matrix::RotateX(double a)
{
    RotateRows(m, 1, 2, a);
}

// The pair is (0, 2) and not the cyclic (2, 0), which gives Y the opposite turning sense from X
// and Z: a quarter turn takes the Z axis to +X.
void C34Matrix::RotateY(double a)
{
    RotateRows(m, 0, 2, a);
}

void C34Matrix::RotateZ(double a)
{
    RotateRows(m, 0, 1, a);
}

void OuterProductMatrix(const C3dVector& u, const C3dVector& v, C34Matrix& out)
{
    const double a[3] = {u.x, u.y, u.z};
    const double b[3] = {v.x, v.y, v.z};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out.m[3 * i + j] = a[i] * b[j];
    out.SetTranslation(0, 0, 0);
}

// Computes p' = p - (1 - k)·((p - point)·normal)·normal; the translation is what keeps points of
// the plane in place. With point (0, 0, 2), normal (0, 0, 1) and k = -1, a is 2, the last diagonal
// element is -1 and the translation is 4 along Z, so z = 5 goes to -1 and z = 2 stays.
void PlaneScaleMatrix(const C3dVector& point, const C3dVector& normal, double k, C34Matrix& out)
{
    const double a = 1 - k;
    C34Matrix nn;
    OuterProductMatrix(normal, normal, nn);
    C34Matrix r;
    for (int i = 0; i < 9; ++i)
        r.m[i] -= a * nn.m[i];
    const C3dVector t = normal.MulScalar(a * DotProduct(point, normal));
    r.SetTranslation(t.x, t.y, t.z);
    out = r;
}

void Matrix34Multiply(const C34Matrix& a, const C34Matrix& b, C34Matrix& out)
{
    const double* x = a.m;
    const double* y = b.m;
    double* o = out.m;
    for (int row = 0; row < 9; row += 3)
        for (int c = 0; c < 3; ++c)
            o[row + c] = x[row] * y[c] + x[row + 1] * y[3 + c] + x[row + 2] * y[6 + c];
    // The blocks of both inputs are read again here, after the block of out has been written; an
    // output shared with an input would feed changed values into this row.
    for (int c = 0; c < 3; ++c)
        o[9 + c] = x[9] * y[c] + x[10] * y[3 + c] + x[11] * y[6 + c] + y[9 + c];
}

// The same steps as Matrix34Multiply on 32-bit elements, so rounding builds up sooner over a chain
// of products.
void Matrix34MultiplyFloat(const C34MatrixF& a, const C34MatrixF& b, C34MatrixF& out)
{
    const float* x = a.m;
    const float* y = b.m;
    float* o = out.m;
    for (int row = 0; row < 9; row += 3)
        for (int c = 0; c < 3; ++c)
            o[row + c] = x[row] * y[c] + x[row + 1] * y[3 + c] + x[row + 2] * y[6 + c];
    for (int c = 0; c < 3; ++c)
        o[9 + c] = x[9] * y[c] + x[10] * y[3 + c] + x[11] * y[6 + c] + y[9 + c];
}

void Matrix34IdentityFloat(C34MatrixF& out)
{
    out = C34MatrixF();
}
