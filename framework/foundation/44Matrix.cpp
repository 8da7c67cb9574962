/*
 * Implements the arithmetic of a 4x4 matrix that multiplies row vectors from the right. Matrix and
 * vector products accumulate in double and narrow at the store, while the element-by-element
 * operators work straight in float. Determinant, Cofactors and Inverse all rest on one cofactor
 * routine, which takes the 3x3 determinant as a function pointer; Adjoint transposes what
 * Cofactors returns. Products and transposes are built in a fresh object, so an operand may also
 * be the target of the assignment.
 */
#include "framework/foundation/44Matrix.h"

#include <ostream>

// Sums of products are formed in double and each stored element rounded to float once.

C44Matrix::C44Matrix(float f)
{
    Zero();
    m[0][0] = f;
    m[1][1] = f;
    m[2][2] = f;
    // The corner stays 1 so that w is not scaled: with f = 2 the point (1, 2, 3) becomes (2, 4, 6)
    // and w is still 1.
    m[3][3] = 1.0f;
}

C44Matrix::C44Matrix(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
    float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33)
{
    m[0][0] = m00;
    m[0][1] = m01;
    m[0][2] = m02;
    m[0][3] = m03;
    m[1][0] = m10;
    m[1][1] = m11;
    m[1][2] = m12;
    m[1][3] = m13;
    m[2][0] = m20;
    m[2][1] = m21;
    m[2][2] = m22;
    m[2][3] = m23;
    m[3][0] = m30;
    m[3][1] = m31;
    m[3][2] = m32;
    m[3][3] = m33;
}

C44Matrix::C44Matrix(const C4Vector& row0, const C4Vector& row1, const C4Vector& row2, const C4Vector& row3)
{
    const C4Vector* rows[4] = {&row0, &row1, &row2, &row3};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m[i][j] = rows[i]->Access()[j];
}

void C44Matrix::Get(float* out) const
{
    for (int i = 0; i < 16; ++i)
        out[i] = Access()[i];
}

void C44Matrix::Set(const float* in)
{
    for (int i = 0; i < 16; ++i)
        Access()[i] = in[i];
}

void C44Matrix::Zero()
{
    for (auto& row : m)
        for (float& e : row)
            e = 0.0f;
}

void C44Matrix::Identity()
{
    *this = C44Matrix();
}

C44Matrix& C44Matrix::operator+=(const C44Matrix& o)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m[i][j] += o.m[i][j];
    return *this;
}

C44Matrix& C44Matrix::operator-=(const C44Matrix& o)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m[i][j] -= o.m[i][j];
    return *this;
}

C44Matrix& C44Matrix::operator*=(float f)
{
    for (auto& row : m)
        for (float& e : row)
            e *= f;
    return *this;
}

C44Matrix& C44Matrix::operator/=(float f)
{
    for (auto& row : m)
        for (float& e : row)
            e /= f;
    return *this;
}

C44Matrix& C44Matrix::operator*=(const C44Matrix& o)
{
    // The product is complete before the assignment, so m *= m squares the matrix.
    return *this = *this * o;
}

C44Matrix C44Matrix::Transpose() const
{
    C44Matrix t;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            t.m[i][j] = m[j][i];
    return t;
}

C44Matrix::C44Matrix(const C3Vector& row0, const C3Vector& row1, const C3Vector& row2)
    : C44Matrix(C4Vector(row0.x, row0.y, row0.z, 0.0f), C4Vector(row1.x, row1.y, row1.z, 0.0f),
        C4Vector(row2.x, row2.y, row2.z, 0.0f), C4Vector(0.0f, 0.0f, 0.0f, 1.0f))
{
}

// The fourth row and column are not written and keep the identity values from the member
// initializer.
C44Matrix::C44Matrix(const C33Matrix& a)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = a.m[i][j];
}

C44Matrix::operator C33Matrix() const
{
    return {m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2]};
}

double C44Matrix::Det(float a, float b, float c, float d, float e, float f, float g, float h, float i)
{
    // Expands along the first row. A product of two floats is exact in double (24 + 24 significant
    // bits fit in 53), so the inner products lose nothing before they are subtracted.
    return a * (double(e) * i - double(f) * h) - b * (double(d) * i - double(f) * g)
        + c * (double(d) * h - double(e) * g);
}

namespace {

using Det3 = double (*)(float, float, float, float, float, float, float, float, float);

// The cofactor of element (i, j) of a 4x4 matrix, in double.
double Cofactor4(const float (&m)[4][4], int i, int j, Det3 det)
{
    // Collects the nine elements outside row i and column j, in the row order det expects: for (0,
    // 1) these are columns 0, 2 and 3 of rows 1 to 3.
    float e[9];
    int n = 0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (r != i && c != j)
                e[n++] = m[r][c];
    const double minor = det(e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8]);
    return (i + j) % 2 == 0 ? minor : -minor;
}

double Determinant4(const float (&m)[4][4], Det3 det)
{
    double s = 0.0;
    // Expands along row 0; the cofactors already carry the alternating sign, so the terms are
    // simply added.
    for (int j = 0; j < 4; ++j)
        s += m[0][j] * Cofactor4(m, 0, j, det);
    return s;
}

} // namespace

float C44Matrix::Determinant() const
{
    // Det is a protected static member that the file-local helpers cannot name, so the member
    // functions pass it in.
    return float(Determinant4(m, Det));
}

C44Matrix C44Matrix::Cofactors() const
{
    C44Matrix c;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            c.m[i][j] = float(Cofactor4(m, i, j, Det));
    return c;
}

C44Matrix C44Matrix::Adjoint() const
{
    return Cofactors().Transpose();
}

C44Matrix C44Matrix::Inverse() const
{
    // Each element is the unrounded cofactor times the unrounded reciprocal, rounded once.
    const double k = 1.0 / Determinant4(m, Det);
    C44Matrix r;
    // Swapping i and j transposes the cofactors on the way. For diag(2, 2, 2, 1) the determinant
    // is 8 and cofactor (0, 0) is 4, giving 4 * 0.125 = 0.5.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = float(Cofactor4(m, j, i, Det) * k);
    return r;
}

C3Vector C44Matrix::mul3v33m_(const C3Vector& v, const C44Matrix& a)
{
    C3Vector r;
    for (int j = 0; j < 3; ++j)
        r.Access()[j] = float(double(v.x) * a.m[0][j] + double(v.y) * a.m[1][j] + double(v.z) * a.m[2][j]);
    return r;
}

C44Matrix operator+(const C44Matrix& a, float f)
{
    C44Matrix r = a;
    for (auto& row : r.m)
        for (float& e : row)
            e += f;
    return r;
}

C44Matrix operator-(const C44Matrix& a, float f)
{
    C44Matrix r = a;
    for (auto& row : r.m)
        for (float& e : row)
            e -= f;
    return r;
}

C44Matrix operator*(const C44Matrix& a, const C44Matrix& b)
{
    C44Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0.0;
            for (int k = 0; k < 4; ++k)
                s += double(a.m[i][k]) * b.m[k][j];
            r.m[i][j] = float(s);
        }
    return r;
}

bool operator==(const C44Matrix& a, const C44Matrix& b)
{
    // Float comparison rules apply: 0.0 equals -0.0, and a matrix holding a NaN is not equal even
    // to itself.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (a.m[i][j] != b.m[i][j])
                return false;
    return true;
}

C4Vector operator*(const C4Vector& v, const C44Matrix& a)
{
    C4Vector r;
    for (int j = 0; j < 4; ++j) {
        double s = 0.0;
        for (int i = 0; i < 4; ++i)
            s += double(v.Access()[i]) * a.m[i][j];
        r.Access()[j] = float(s);
    }
    return r;
}

C3Vector operator*(const C3Vector& v, const C44Matrix& a)
{
    C3Vector r;
    // The bare a.m[3][j] is the implied w = 1 times the fourth row: with that row (10, 0, 0, 1)
    // below an identity block, (1, 2, 3) becomes (11, 2, 3).
    for (int j = 0; j < 3; ++j)
        r.Access()[j]
            = float(double(v.x) * a.m[0][j] + double(v.y) * a.m[1][j] + double(v.z) * a.m[2][j] + a.m[3][j]);
    return r;
}

void PrintTo(const C44Matrix& a, std::ostream* os)
{
    for (int i = 0; i < 4; ++i) {
        *os << (i == 0 ? "[(" : ", (");
        for (int j = 0; j < 4; ++j)
            *os << (j == 0 ? "" : ", ") << a.m[i][j];
        *os << ')';
    }
    *os << ']';
}
