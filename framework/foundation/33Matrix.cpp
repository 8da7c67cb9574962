/*
 * Builds, combines, inverts and prints 3x3 float matrices. Determinant, Cofactors and Inverse all
 * rest on one cofactor helper that returns double, and Adjoint transposes what Cofactors returns.
 * The matrix product fills a fresh result, which multiplying in place then assigns back.
 */
#include "framework/foundation/33Matrix.h"

#include <ostream>

// Sums of products are formed in double and each stored element rounded to float once.

C33Matrix::C33Matrix(float f)
{
    Zero();
    m[0][0] = f;
    m[1][1] = f;
    m[2][2] = f;
}

C33Matrix::C33Matrix(
    float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22)
{
    m[0][0] = m00;
    m[0][1] = m01;
    m[0][2] = m02;
    m[1][0] = m10;
    m[1][1] = m11;
    m[1][2] = m12;
    m[2][0] = m20;
    m[2][1] = m21;
    m[2][2] = m22;
}

C33Matrix::C33Matrix(const C3Vector& row0, const C3Vector& row1, const C3Vector& row2)
{
    const C3Vector* rows[3] = {&row0, &row1, &row2};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = rows[i]->Access()[j];
}

void C33Matrix::Get(float* out) const
{
    // out needs room for nine floats, the three of row 0 first.
    for (int i = 0; i < 9; ++i)
        out[i] = Access()[i];
}

void C33Matrix::Set(const float* in)
{
    for (int i = 0; i < 9; ++i)
        Access()[i] = in[i];
}

void C33Matrix::Zero()
{
    for (auto& row : m)
        for (float& e : row)
            e = 0.0f;
}

void C33Matrix::Identity()
{
    *this = C33Matrix();
}

C33Matrix& C33Matrix::operator+=(const C33Matrix& o)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] += o.m[i][j];
    return *this;
}

C33Matrix& C33Matrix::operator-=(const C33Matrix& o)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] -= o.m[i][j];
    return *this;
}

C33Matrix& C33Matrix::operator*=(float f)
{
    for (auto& row : m)
        for (float& e : row)
            e *= f;
    return *this;
}

C33Matrix& C33Matrix::operator/=(float f)
{
    // Nothing tests f: dividing by 0 leaves infinities, or NaN where the element was 0.
    for (auto& row : m)
        for (float& e : row)
            e /= f;
    return *this;
}

C33Matrix& C33Matrix::operator*=(const C33Matrix& o)
{
    // The right side is finished before the assignment overwrites this matrix, so o may be this
    // same matrix.
    return *this = *this * o;
}

C33Matrix C33Matrix::Transpose() const
{
    C33Matrix t;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            t.m[i][j] = m[j][i];
    return t;
}

// Being protected, it cannot be named by the free function Cofactor3, so the members pass it in as
// a pointer.
double C33Matrix::Det(float a, float b, float c, float d)
{
    return double(a) * d - double(b) * c;
}

namespace {

// The cofactor of element (i, j) of a 3x3 matrix, in double.
double Cofactor3(const float (&m)[3][3], int i, int j, double (*det)(float, float, float, float))
{
    // r0 and r1 are the two rows other than i, c0 and c1 the two columns other than j, both in
    // ascending order: i = 1 picks rows 0 and 2. The sign rule below depends on that order, since
    // swapping a pair would negate the minor.
    const int r0 = i == 0 ? 1 : 0;
    const int r1 = i == 2 ? 1 : 2;
    const int c0 = j == 0 ? 1 : 0;
    const int c1 = j == 2 ? 1 : 2;
    const double minor = det(m[r0][c0], m[r0][c1], m[r1][c0], m[r1][c1]);
    return (i + j) % 2 == 0 ? minor : -minor;
}

} // namespace

float C33Matrix::Determinant() const
{
    // Expands along row 0. The alternating signs are already inside the cofactors, so the terms
    // are simply added. A diagonal of 2, 3, 4 gives 2 * 12 + 0 + 0 = 24.
    return float(m[0][0] * Cofactor3(m, 0, 0, Det) + m[0][1] * Cofactor3(m, 0, 1, Det)
        + m[0][2] * Cofactor3(m, 0, 2, Det));
}

C33Matrix C33Matrix::Cofactors() const
{
    C33Matrix c;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            c.m[i][j] = float(Cofactor3(m, i, j, Det));
    return c;
}

C33Matrix C33Matrix::Adjoint() const
{
    // Needs no division, so it is defined for a singular matrix too. This matrix times its adjoint
    // is the determinant times the identity, up to rounding.
    return Cofactors().Transpose();
}

C33Matrix C33Matrix::Inverse() const
{
    // Each element is the unrounded cofactor times the unrounded reciprocal, rounded once.
    const double k = 1.0
        / (m[0][0] * Cofactor3(m, 0, 0, Det) + m[0][1] * Cofactor3(m, 0, 1, Det)
            + m[0][2] * Cofactor3(m, 0, 2, Det));
    C33Matrix r;
    // The swapped indices (j, i) transpose the cofactors while filling r: the cofactor of row 0,
    // column 1 lands in row 1, column 0. With a diagonal of 2, 4, 5, k is 1/40 and the first
    // element 20/40 = 0.5. A determinant of 0 makes k infinite, and the elements infinite or NaN.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = float(Cofactor3(m, j, i, Det) * k);
    return r;
}

C33Matrix operator+(const C33Matrix& a, float f)
{
    C33Matrix r = a;
    for (auto& row : r.m)
        for (float& e : row)
            e += f;
    return r;
}

C33Matrix operator-(const C33Matrix& a, float f)
{
    C33Matrix r = a;
    for (auto& row : r.m)
        for (float& e : row)
            e -= f;
    return r;
}

C33Matrix operator*(const C33Matrix& a, const C33Matrix& b)
{
    C33Matrix r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Row i of a meets column j of b, and the sum stays in double until all three terms
            // are in.
            double s = 0.0;
            for (int k = 0; k < 3; ++k)
                s += double(a.m[i][k]) * b.m[k][j];
            r.m[i][j] = float(s);
        }
    return r;
}

// A matrix holding a NaN is unequal even to itself.
bool operator==(const C33Matrix& a, const C33Matrix& b)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (a.m[i][j] != b.m[i][j])
                return false;
    return true;
}

C3Vector operator*(const C3Vector& v, const C33Matrix& a)
{
    C3Vector r;
    for (int j = 0; j < 3; ++j) {
        double s = 0.0;
        for (int i = 0; i < 3; ++i)
            s += double(v.Access()[i]) * a.m[i][j];
        r.Access()[j] = float(s);
    }
    return r;
}

void PrintTo(const C33Matrix& a, std::ostream* os)
{
    for (int i = 0; i < 3; ++i) {
        *os << (i == 0 ? "[(" : ", (");
        for (int j = 0; j < 3; ++j)
            *os << (j == 0 ? "" : ", ") << a.m[i][j];
        *os << ')';
    }
    *os << ']';
}
