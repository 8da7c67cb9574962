#pragma once

#include "framework/foundation/3Vector.h"

#include <iosfwd>

// A 3x3 single-precision matrix stored row by row; points are row vectors, v' = v x M, and A x B
// applies A first. Inverse does not test for a singular matrix.
class C33Matrix {
public:
    float m[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};

    // The identity.
    C33Matrix() = default;
    // f on the diagonal, 0 elsewhere.
    explicit C33Matrix(float f);
    C33Matrix(
        float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22);
    // The vectors are the rows.
    C33Matrix(const C3Vector& row0, const C3Vector& row1, const C3Vector& row2);

    float* Access() { return &m[0][0]; }
    const float* Access() const { return &m[0][0]; }
    // All 9 elements, row by row.
    void Get(float* out) const;
    void Set(const float* in);
    C3Vector Row0() const { return {m[0][0], m[0][1], m[0][2]}; }
    C3Vector Row1() const { return {m[1][0], m[1][1], m[1][2]}; }
    C3Vector Row2() const { return {m[2][0], m[2][1], m[2][2]}; }
    C3Vector Col0() const { return {m[0][0], m[1][0], m[2][0]}; }
    C3Vector Col1() const { return {m[0][1], m[1][1], m[2][1]}; }
    C3Vector Col2() const { return {m[0][2], m[1][2], m[2][2]}; }
    // Pointers into the matrix's storage, through which a row can be changed.
    C3Vector* Row0AsVec3() { return reinterpret_cast<C3Vector*>(m[0]); }
    C3Vector* Row1AsVec3() { return reinterpret_cast<C3Vector*>(m[1]); }
    C3Vector* Row2AsVec3() { return reinterpret_cast<C3Vector*>(m[2]); }
    void Zero();
    void Identity();

    C33Matrix& operator+=(const C33Matrix& o);
    C33Matrix& operator-=(const C33Matrix& o);
    C33Matrix& operator*=(float f);
    C33Matrix& operator/=(float f);
    // this = this x o.
    C33Matrix& operator*=(const C33Matrix& o);

    C33Matrix Transpose() const;
    float Determinant() const;
    // Cij = (-1)^(i+j) times the minor of element ij.
    C33Matrix Cofactors() const;
    // The transposed cofactor matrix (the adjugate).
    C33Matrix Adjoint() const;
    C33Matrix Inverse() const;

protected:
    // a·d - b·c, in double.
    static double Det(float a, float b, float c, float d);
};
inline C33Matrix operator+(C33Matrix a, const C33Matrix& b)
{
    return a += b;
}

inline C33Matrix operator-(C33Matrix a, const C33Matrix& b)
{
    return a -= b;
}

// The float added to or subtracted from every element.
C33Matrix operator+(const C33Matrix& a, float f);

inline C33Matrix operator+(float f, const C33Matrix& a)
{
    return a + f;
}

C33Matrix operator-(const C33Matrix& a, float f);

inline C33Matrix operator*(C33Matrix a, float f)
{
    return a *= f;
}

inline C33Matrix operator*(float f, C33Matrix a)
{
    return a *= f;
}

inline C33Matrix operator/(C33Matrix a, float f)
{
    return a /= f;
}

// The matrix product: (a x b)ij = sum over k of aik·bkj.
C33Matrix operator*(const C33Matrix& a, const C33Matrix& b);

// Exact comparison of every element.
bool operator==(const C33Matrix& a, const C33Matrix& b);

inline bool operator!=(const C33Matrix& a, const C33Matrix& b)
{
    return !(a == b);
}

// The row vector times the matrix: v'j = sum over i of vi·Mij.
C3Vector operator*(const C3Vector& v, const C33Matrix& a);

void PrintTo(const C33Matrix& a, std::ostream* os);
