// The program's affine transform: twelve 64-bit floats, rows 0-2 the images of the X, Y and Z axes and
// row 3 (m[9..11]) the translation. Points are row vectors: p' = p·block + translation, and a product
// "A then B" maps p to (p·A)·B. Every operation computes in full before writing, so a result may be an
// operand, except Matrix34Multiply.
#pragma once

#include "application/math/3dVector.h"

struct C3dQuaternion;
struct C34MatrixParts;

// A default-constructed matrix is the identity.
struct C34Matrix {
    double m[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

    void SetIdentity();
    // The identity in the 3x3 block; the translation row becomes zero unless keepTranslation is set.
    void MakeIdentity(bool keepTranslation);
    void Clear();
    void SetTranslation(double x, double y, double z);
    bool operator==(const C34Matrix& o) const;
    bool operator!=(const C34Matrix& o) const { return !(*this == o); }
    // Reverses the bytes of each element, for a matrix read from a record of the other byte order.
    void ByteFlip();

    C34Matrix& operator+=(const C34Matrix& b);
    C34Matrix& operator-=(const C34Matrix& b);
    C34Matrix& ScaleBy(double k);
    C34Matrix& operator/=(double k);
    static C34Matrix Scaled(const C34Matrix& a, double k);

    // A then B.
    static C34Matrix Product(const C34Matrix& a, const C34Matrix& b);
    // this then B, through Product.
    void MultiplyBy(const C34Matrix& b);
    // this then B, through Matrix34Multiply.
    void Multiply(const C34Matrix& b);
    double Determinant() const;
    // Adjugate of the matrix read as a 4x4 affine matrix, its last column dropped.
    C34Matrix Adjoint() const;
    // Cofactor matrix of the 3x3 block, translation 0.
    C34Matrix Cofactors() const;
    // No determinant test: a singular matrix gives non-finite elements.
    C34Matrix Inverse() const;

    // Inline: every ray takes a few of these. Out may be the input.
    void TransformPoint(const C3dVector& p, C3dVector& out) const
    {
        out = C3dVector(p.x * m[0] + p.y * m[3] + p.z * m[6] + m[9],
            p.x * m[1] + p.y * m[4] + p.z * m[7] + m[10], p.x * m[2] + p.y * m[5] + p.z * m[8] + m[11]);
    }
    void TransformVector(const C3dVector& v, C3dVector& out) const
    {
        out = C3dVector(v.x * m[0] + v.y * m[3] + v.z * m[6], v.x * m[1] + v.y * m[4] + v.z * m[7],
            v.x * m[2] + v.y * m[5] + v.z * m[8]);
    }
    // v times the transposed block; with an inverse matrix this carries normals.
    void TransposedTransformVector(C3dVector& out, const C3dVector& v) const
    {
        out = C3dVector(m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
            m[6] * v.x + m[7] * v.y + m[8] * v.z);
    }
    void Transform(C3dVector& out, const C3dVector& v, bool asPoint) const;

    // Scales columns 0, 1 and 2 of the block; the translation row is kept.
    void ScaleAxes(double sx, double sy, double sz);
    // Each post-multiplies the whole transform, translation included, by the textbook column-vector
    // rotation stored row by row: RotateX and RotateZ turn clockwise seen from the positive axis,
    // RotateY counter-clockwise. Radians.
    void RotateX(double a);
    void RotateY(double a);
    void RotateZ(double a);

    // Rotation conversions (RotationConversions.cpp). Euler angles (rx, ry, rz) rotate about X, then Y, then
    // Z, each counter-clockwise; camera angles are (tilt, turn, roll).
    void SetFromEulerAngles(const C3dVector& angles);
    void ToEulerAngles(C3dVector& out) const;
    void SetFromQuaternion(const C3dQuaternion& q);
    // Sets x, y, z, w of q; its flag and spins are kept.
    void ToQuaternion(C3dQuaternion& q) const;
    void ToCameraAngles(C3dVector& out) const;
    void ComposeFromParts(const C34MatrixParts& parts);
    void DecomposeToParts(C34MatrixParts& parts) const;
};

C34Matrix operator+(const C34Matrix& a, const C34Matrix& b);
C34Matrix operator-(const C34Matrix& a, const C34Matrix& b);
C34Matrix operator+(const C34Matrix& a, double x);
C34Matrix operator+(double x, const C34Matrix& a);
C34Matrix operator-(const C34Matrix& a, double x);
C34Matrix operator*(double k, const C34Matrix& a);
C34Matrix operator/(const C34Matrix& a, double k);

double Determinant3(double a, double b, double c, double d, double e, double f, double g, double h, double i);
C3dVector PointTimesMatrix(const C3dVector& p, const C34Matrix& mat);
// (x, y, z)·block + w·translation, w copied; computed in 64 bits, stored in 32.
void TransformFloat4(float out[4], const float v[4], const C34Matrix& mat);
// Block element (i, j) = u_i·v_j, translation 0.
void OuterProductMatrix(const C3dVector& u, const C3dVector& v, C34Matrix& out);
// Scales distances along the unit normal by k about the plane through point: k = -1 mirrors, k = 0
// projects onto the plane.
void PlaneScaleMatrix(const C3dVector& point, const C3dVector& normal, double k, C34Matrix& out);
// Row r (0-3) of the matrix as a vector; row 3 is the translation.
inline C3dVector MatrixRow(const C34Matrix& mat, int r)
{
    return {mat.m[3 * r], mat.m[3 * r + 1], mat.m[3 * r + 2]};
}
inline void SetMatrixRow(C34Matrix& mat, int r, const C3dVector& v)
{
    mat.m[3 * r] = v.x;
    mat.m[3 * r + 1] = v.y;
    mat.m[3 * r + 2] = v.z;
}

// The 32-bit twin, used by the float product routines and the animation templates.
struct C34MatrixF {
    float m[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
};

// out = A then B, each element written as soon as it is formed: out must be neither A nor B.
void Matrix34Multiply(const C34Matrix& a, const C34Matrix& b, C34Matrix& out);
void Matrix34MultiplyFloat(const C34MatrixF& a, const C34MatrixF& b, C34MatrixF& out);
void Matrix34IdentityFloat(C34MatrixF& out);
