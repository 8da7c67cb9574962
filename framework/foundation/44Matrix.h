#pragma once

#include "framework/foundation/33Matrix.h"
#include "framework/foundation/4Vector.h"

#include <iosfwd>

// A 4x4 single-precision matrix stored row by row, its fourth row the translation; points are row
// vectors, v' = v x M, and A x B applies A first. Inverse does not test for a singular matrix.
class C44Matrix {
public:
    float m[4][4] = {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f},
        {0.0f, 0.0f, 0.0f, 1.0f}};

    // The identity.
    C44Matrix() = default;
    // The uniform 3-D scale: f, f, f, 1 on the diagonal.
    explicit C44Matrix(float f);
    C44Matrix(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
        float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33);
    // The vectors are the rows.
    C44Matrix(const C4Vector& row0, const C4Vector& row1, const C4Vector& row2, const C4Vector& row3);
    // The vectors are the first three rows, each with a fourth element 0; the fourth row is (0, 0, 0, 1).
    C44Matrix(const C3Vector& row0, const C3Vector& row1, const C3Vector& row2);
    // The 3x3 block in the upper left, no translation.
    explicit C44Matrix(const C33Matrix& a);
    // The upper-left 3x3 block.
    explicit operator C33Matrix() const;

    float* Access() { return &m[0][0]; }
    const float* Access() const { return &m[0][0]; }
    // All 16 elements, row by row.
    void Get(float* out) const;
    void Set(const float* in);
    C4Vector Row0() const { return {m[0][0], m[0][1], m[0][2], m[0][3]}; }
    C4Vector Row1() const { return {m[1][0], m[1][1], m[1][2], m[1][3]}; }
    C4Vector Row2() const { return {m[2][0], m[2][1], m[2][2], m[2][3]}; }
    C4Vector Row3() const { return {m[3][0], m[3][1], m[3][2], m[3][3]}; }
    C4Vector Col0() const { return {m[0][0], m[1][0], m[2][0], m[3][0]}; }
    C4Vector Col1() const { return {m[0][1], m[1][1], m[2][1], m[3][1]}; }
    C4Vector Col2() const { return {m[0][2], m[1][2], m[2][2], m[3][2]}; }
    C4Vector Col3() const { return {m[0][3], m[1][3], m[2][3], m[3][3]}; }
    // Pointers into the matrix's storage, through which a row can be changed.
    // The first three elements of a row; Row3AsVec3 is the translation.
    C3Vector* Row0AsVec3() { return reinterpret_cast<C3Vector*>(m[0]); }
    C3Vector* Row1AsVec3() { return reinterpret_cast<C3Vector*>(m[1]); }
    C3Vector* Row2AsVec3() { return reinterpret_cast<C3Vector*>(m[2]); }
    C3Vector* Row3AsVec3() { return reinterpret_cast<C3Vector*>(m[3]); }
    C4Vector* Row0AsVec4() { return reinterpret_cast<C4Vector*>(m[0]); }
    C4Vector* Row1AsVec4() { return reinterpret_cast<C4Vector*>(m[1]); }
    C4Vector* Row2AsVec4() { return reinterpret_cast<C4Vector*>(m[2]); }
    C4Vector* Row3AsVec4() { return reinterpret_cast<C4Vector*>(m[3]); }
    void Zero();
    void Identity();

    C44Matrix& operator+=(const C44Matrix& o);
    C44Matrix& operator-=(const C44Matrix& o);
    C44Matrix& operator*=(float f);
    C44Matrix& operator/=(float f);
    // this = this x o.
    C44Matrix& operator*=(const C44Matrix& o);

    C44Matrix Transpose() const;
    float Determinant() const;
    // Cij = (-1)^(i+j) times the minor of element ij.
    C44Matrix Cofactors() const;
    // The transposed cofactor matrix (the adjugate).
    C44Matrix Adjoint() const;
    C44Matrix Inverse() const;
    // A direction: v times the upper-left 3x3 block, without the translation.
    static C3Vector mul3v33m_(const C3Vector& v, const C44Matrix& a);

protected:
    // The determinant of the 3x3 matrix given row by row, in double.
    static double Det(float a, float b, float c, float d, float e, float f, float g, float h, float i);
};
inline C44Matrix operator+(C44Matrix a, const C44Matrix& b)
{
    return a += b;
}

inline C44Matrix operator-(C44Matrix a, const C44Matrix& b)
{
    return a -= b;
}

// The float added to or subtracted from every element.
C44Matrix operator+(const C44Matrix& a, float f);

inline C44Matrix operator+(float f, const C44Matrix& a)
{
    return a + f;
}

C44Matrix operator-(const C44Matrix& a, float f);

inline C44Matrix operator*(C44Matrix a, float f)
{
    return a *= f;
}

inline C44Matrix operator*(float f, C44Matrix a)
{
    return a *= f;
}

inline C44Matrix operator/(C44Matrix a, float f)
{
    return a /= f;
}

// The matrix product: (a x b)ij = sum over k of aik·bkj.
C44Matrix operator*(const C44Matrix& a, const C44Matrix& b);

// Exact comparison of every element.
bool operator==(const C44Matrix& a, const C44Matrix& b);

inline bool operator!=(const C44Matrix& a, const C44Matrix& b)
{
    return !(a == b);
}

// The row vector times the matrix: v'j = sum over i of vi·Mij.
C4Vector operator*(const C4Vector& v, const C44Matrix& a);

// A point: (x, y, z, 1) x M, the first three results; w is neither returned nor divided by.
C3Vector operator*(const C3Vector& v, const C44Matrix& a);

void PrintTo(const C44Matrix& a, std::ostream* os);
