/*
 * Implements the kernel's 4 x 4 row-vector matrix: products, point transforms, and conversion to
 * and from Euler angles. SetEulerPosition and GetInfo share one convention, x then y then z, so a
 * change to the order or signs in one must be made in the other. Sums are formed in double and
 * stored as float.
 */
#include "platform/sable/Matrix.h"

#include <cmath>

void CMatrix::SetIdentity()
{
    *this = CMatrix();
}

void CMatrix::SetScale(float x, float y, float z)
{
    SetIdentity();
    m[0][0] = x;
    m[1][1] = y;
    m[2][2] = z;
}

CMatrix CMatrix::operator*(const CMatrix& other) const
{
    // The product is built in a separate matrix, so assigning the result to either factor is fine.
    CMatrix out;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += double(m[i][k]) * double(other.m[k][j]);
            out.m[i][j] = float(sum);
        }
    return out;
}

// The rows of Rx * Ry * Rz: row 0 is (cy cz, cy sz, -sy), row 1 ends in sx cy, row 2 in cx cy.
void CMatrix::GetInfo(CVector& euler, CPosition& position) const
{
    double rows[3][3];
    for (int i = 0; i < 3; ++i) {
        const double len
            = std::sqrt(double(m[i][0]) * m[i][0] + double(m[i][1]) * m[i][1] + double(m[i][2]) * m[i][2]);
        // Dividing each row by its length removes the scale; a row of zero length becomes zeros
        // instead of dividing by zero.
        for (int j = 0; j < 3; ++j)
            rows[i][j] = len > 0.0 ? m[i][j] / len : 0.0;
    }
    const double sy = -rows[0][2];
    // Rounding can push the sine slightly past 1, where asin would give NaN.
    const double y = std::asin(sy < -1.0 ? -1.0 : (sy > 1.0 ? 1.0 : sy));
    double x = 0.0;
    double z = 0.0;
    if (std::fabs(sy) < 0.9999999) {
        x = std::atan2(rows[1][2], rows[2][2]);
        z = std::atan2(rows[0][1], rows[0][0]);
    } else {
        // With y at a quarter turn, x and z turn about the same axis and only their combination is
        // known. x stays 0 and z takes it all: y = 90, x = 30, z = 50 degrees reads back as x = 0,
        // z = 20, the same rotation.
        z = std::atan2(-rows[1][0], rows[1][1]);
    }
    euler = CVector(float(x), float(y), float(z));
    position = CPosition(m[3][0], m[3][1], m[3][2]);
}

void CMatrix::SetEulerPosition(const CVector& euler, const CPosition& position)
{
    const double cx = std::cos(euler.x), sx = std::sin(euler.x);
    const double cy = std::cos(euler.y), sy = std::sin(euler.y);
    const double cz = std::cos(euler.z), sz = std::sin(euler.z);
    CMatrix rx, ry, rz;
    rx.m[1][1] = float(cx);
    rx.m[1][2] = float(sx);
    rx.m[2][1] = float(-sx);
    rx.m[2][2] = float(cx);
    ry.m[0][0] = float(cy);
    ry.m[0][2] = float(-sy);
    ry.m[2][0] = float(sy);
    ry.m[2][2] = float(cy);
    rz.m[0][0] = float(cz);
    rz.m[0][1] = float(sz);
    rz.m[1][0] = float(-sz);
    rz.m[1][1] = float(cz);
    // A row vector turns about x first.
    *this = rx * ry * rz;
    // Written after the product, which replaces the whole matrix.
    m[3][0] = position.x;
    m[3][1] = position.y;
    m[3][2] = position.z;
}

// Uses no fourth column and does no perspective division, so it suits placements, not projections.
CPosition CMatrix::Transform(const CPosition& p) const
{
    const double x = double(p.x) * m[0][0] + double(p.y) * m[1][0] + double(p.z) * m[2][0] + m[3][0];
    const double y = double(p.x) * m[0][1] + double(p.y) * m[1][1] + double(p.z) * m[2][1] + m[3][1];
    const double z = double(p.x) * m[0][2] + double(p.y) * m[1][2] + double(p.z) * m[2][2] + m[3][2];
    return CPosition(float(x), float(y), float(z));
}
