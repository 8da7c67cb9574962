#pragma once

#include "framework/foundation/2Vector.h"

#include <iosfwd>

// A 2x2 single-precision matrix stored row by row; points are row vectors, v' = v x M, and A x B
// applies A first. Inverse does not test for a singular matrix.
class C22Matrix {
public:
    float m[2][2] = {{1.0f, 0.0f}, {0.0f, 1.0f}};

    // The identity.
    C22Matrix() = default;
    // f on the diagonal, 0 elsewhere.
    explicit C22Matrix(float f);
    C22Matrix(float m00, float m01, float m10, float m11);
    // The vectors are the rows.
    C22Matrix(const C2Vector& row0, const C2Vector& row1);

    float* Access() { return &m[0][0]; }
    const float* Access() const { return &m[0][0]; }
    // All 4 elements, row by row.
    void Get(float* out) const;
    void Set(const float* in);
    C2Vector Row0() const { return {m[0][0], m[0][1]}; }
    C2Vector Row1() const { return {m[1][0], m[1][1]}; }
    C2Vector Col0() const { return {m[0][0], m[1][0]}; }
    C2Vector Col1() const { return {m[0][1], m[1][1]}; }
    // Pointers into the matrix's storage, through which a row can be changed.
    C2Vector* Row0AsVec2() { return reinterpret_cast<C2Vector*>(m[0]); }
    C2Vector* Row1AsVec2() { return reinterpret_cast<C2Vector*>(m[1]); }
    void Zero();
    void Identity();

    C22Matrix& operator+=(const C22Matrix& o);
    C22Matrix& operator-=(const C22Matrix& o);
    C22Matrix& operator*=(float f);
    C22Matrix& operator/=(float f);
    // this = this x o.
    C22Matrix& operator*=(const C22Matrix& o);

    C22Matrix Transpose() const;
    float Determinant() const;
    C22Matrix Inverse() const;
};
inline C22Matrix operator+(C22Matrix a, const C22Matrix& b)
{
    return a += b;
}

inline C22Matrix operator-(C22Matrix a, const C22Matrix& b)
{
    return a -= b;
}

// The float added to or subtracted from every element.
C22Matrix operator+(const C22Matrix& a, float f);

inline C22Matrix operator+(float f, const C22Matrix& a)
{
    return a + f;
}

C22Matrix operator-(const C22Matrix& a, float f);

inline C22Matrix operator*(C22Matrix a, float f)
{
    return a *= f;
}

inline C22Matrix operator*(float f, C22Matrix a)
{
    return a *= f;
}

inline C22Matrix operator/(C22Matrix a, float f)
{
    return a /= f;
}

// The matrix product: (a x b)ij = sum over k of aik·bkj.
C22Matrix operator*(const C22Matrix& a, const C22Matrix& b);

// Exact comparison of every element.
bool operator==(const C22Matrix& a, const C22Matrix& b);

inline bool operator!=(const C22Matrix& a, const C22Matrix& b)
{
    return !(a == b);
}

// The row vector times the matrix: v'j = sum over i of vi·Mij.
C2Vector operator*(const C2Vector& v, const C22Matrix& a);

void PrintTo(const C22Matrix& a, std::ostream* os);
