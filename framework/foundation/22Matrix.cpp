/*
 * Builds, combines, inverts and prints 2x2 float matrices. The products, the determinant and the
 * inverse work in double and cast to float at the end, while the compound operators with a matrix
 * or a float work in place on the float elements. Multiplying in place goes through the free
 * product, which fills a fresh result.
 */
#include "framework/foundation/22Matrix.h"

#include <ostream>

// Sums of products are formed in double and each stored element rounded to float once.

C22Matrix::C22Matrix(float f)
{
    Zero();
    m[0][0] = f;
    m[1][1] = f;
}

C22Matrix::C22Matrix(float m00, float m01, float m10, float m11)
{
    m[0][0] = m00;
    m[0][1] = m01;
    m[1][0] = m10;
    m[1][1] = m11;
}

C22Matrix::C22Matrix(const C2Vector& row0, const C2Vector& row1)
{
    const C2Vector* rows[2] = {&row0, &row1};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            m[i][j] = rows[i]->Access()[j];
}

void C22Matrix::Get(float* out) const
{
    // out needs room for four floats, filled in the order m00, m01, m10, m11.
    for (int i = 0; i < 4; ++i)
        out[i] = Access()[i];
}

void C22Matrix::Set(const float* in)
{
    for (int i = 0; i < 4; ++i)
        Access()[i] = in[i];
}

void C22Matrix::Zero()
{
    for (auto& row : m)
        for (float& e : row)
            e = 0.0f;
}

void C22Matrix::Identity()
{
    *this = C22Matrix();
}

C22Matrix& C22Matrix::operator+=(const C22Matrix& o)
{
    // Each element reads only its own counterpart, so o may be this same matrix.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            m[i][j] += o.m[i][j];
    return *this;
}

C22Matrix& C22Matrix::operator-=(const C22Matrix& o)
{
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            m[i][j] -= o.m[i][j];
    return *this;
}

C22Matrix& C22Matrix::operator*=(float f)
{
    for (auto& row : m)
        for (float& e : row)
            e *= f;
    return *this;
}

C22Matrix& C22Matrix::operator/=(float f)
{
    // Nothing tests f: dividing by 0 leaves infinities, or NaN where the element was 0.
    for (auto& row : m)
        for (float& e : row)
            e /= f;
    return *this;
}

C22Matrix& C22Matrix::operator*=(const C22Matrix& o)
{
    // The product is complete in a temporary before the assignment, so m *= m squares the matrix
    // correctly.
    return *this = *this * o;
}

C22Matrix C22Matrix::Transpose() const
{
    C22Matrix t;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            t.m[i][j] = m[j][i];
    return t;
}

float C22Matrix::Determinant() const
{
    // The product of two floats is exact in double, so only the subtraction and the final cast can
    // round. For rows (1, 2) and (3, 4) this is 4 - 6 = -2.
    return float(double(m[0][0]) * m[1][1] - double(m[1][0]) * m[0][1]);
}

C22Matrix C22Matrix::Inverse() const
{
    // Repeats the formula of Determinant to keep the value in double. A determinant of 0 makes d
    // infinite, and the elements infinite or NaN. Rows (1, 2) and (3, 4) give d = -0.5 and the
    // inverse (-2, 1), (1.5, -0.5).
    const double d = 1.0 / (double(m[0][0]) * m[1][1] - double(m[1][0]) * m[0][1]);
    return {float(m[1][1] * d), float(-m[0][1] * d), float(-m[1][0] * d), float(m[0][0] * d)};
}

C22Matrix operator+(const C22Matrix& a, float f)
{
    C22Matrix r = a;
    for (auto& row : r.m)
        for (float& e : row)
            e += f;
    return r;
}

C22Matrix operator-(const C22Matrix& a, float f)
{
    C22Matrix r = a;
    for (auto& row : r.m)
        for (float& e : row)
            e -= f;
    return r;
}

C22Matrix operator*(const C22Matrix& a, const C22Matrix& b)
{
    C22Matrix r;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            double s = 0.0;
            for (int k = 0; k < 2; ++k)
                s += double(a.m[i][k]) * b.m[k][j];
            r.m[i][j] = float(s);
        }
    return r;
}

// A matrix holding a NaN is unequal even to itself, while 0 and -0 compare equal.
bool operator==(const C22Matrix& a, const C22Matrix& b)
{
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            if (a.m[i][j] != b.m[i][j])
                return false;
    return true;
}

C2Vector operator*(const C2Vector& v, const C22Matrix& a)
{
    // A separate result keeps v intact until both sums are done. (1, 2) times the rows (1, 2) and
    // (3, 4) gives (7, 10).
    C2Vector r;
    for (int j = 0; j < 2; ++j) {
        double s = 0.0;
        for (int i = 0; i < 2; ++i)
            s += double(v.Access()[i]) * a.m[i][j];
        r.Access()[j] = float(s);
    }
    return r;
}

void PrintTo(const C22Matrix& a, std::ostream* os)
{
    // The identity prints as [(1, 0), (0, 1)] under default stream formatting.
    for (int i = 0; i < 2; ++i) {
        *os << (i == 0 ? "[(" : ", (");
        for (int j = 0; j < 2; ++j)
            *os << (j == 0 ? "" : ", ") << a.m[i][j];
        *os << ')';
    }
    *os << ']';
}
