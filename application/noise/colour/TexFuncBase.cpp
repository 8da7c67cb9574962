/*
 * Builds rotation matrices, chains them, applies them to row vectors and folds values into a range
 * by reflection. Rotate fills one step matrix per axis and multiplies it into a running product.
 * FoldedColour scales, biases and folds a vector's components. No state is kept between calls.
 */
#include "application/noise/colour/TexFuncBase.h"

#include <cmath>
#include <cstring>

namespace {

void identity(CTexFuncBase::Matrix3& m)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = i == j ? 1.0f : 0.0f;
}

// The identity with the rotation's four entries at (a, a), (a, b), (b, a), (b, b).
void rotation(float angle, int a, int b, CTexFuncBase::Matrix3& m)
{
    const float c = float(std::cos((long double)angle));
    const float s = float(std::sin((long double)angle));
    identity(m);
    // For row vectors the positive sine stands at (a, b): pi / 2 about z takes (1, 0, 0) to (0, 1,
    // 0).
    m[a][a] = c;
    m[a][b] = s;
    m[b][a] = -s;
    m[b][b] = c;
}

} // namespace

void CopyMatrix3(const CTexFuncBase::Matrix3& source, CTexFuncBase::Matrix3& destination)
{
    std::memmove(destination, source, sizeof(CTexFuncBase::Matrix3));
}

float FoldUnit(float value, float period)
{
    double v = std::fabs(double(value));
    if (v > period) {
        const double c = std::trunc(v / period);
        // Even c is a rising stretch, odd c a falling one: with period 1, 2.3 has c = 2 and gives
        // 2.3 - 2; 1.3 has c = 1 and gives 2 - 1.3.
        v = std::fmod(c, 2.0) == 0.0 ? v - period * c : period * (c + 1.0) - v;
    }
    return float(v);
}

void CTexFuncBase::MultiplyMatrix(const Matrix3& a, const Matrix3& b, Matrix3& result)
{
    // Built in t because result may be a, whose entries are still being read.
    Matrix3 t;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            t[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    CopyMatrix3(t, result);
}

void CTexFuncBase::RotationX(float angle, Matrix3& m)
{
    rotation(angle, 1, 2, m);
}

void CTexFuncBase::RotationY(float angle, Matrix3& m)
{
    // The axes go in as x, z, the reverse of the cyclic z, x, hence the negated angle: a positive
    // one turns z towards x.
    rotation(-angle, 0, 2, m);
}

void CTexFuncBase::RotationZ(float angle, Matrix3& m)
{
    rotation(angle, 0, 1, m);
}

C3Vector CTexFuncBase::TransformRow(const C3Vector& v, const Matrix3& m)
{
    return {v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0], v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1],
        v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2]};
}

C3Vector CTexFuncBase::Rotate(const C3Vector& r, float angleFactor, const C3Vector& v)
{
    Matrix3 m;
    Matrix3 step;
    identity(m);
    // Rows multiply from the left, so v turns about x first, then y, then z; another order gives
    // another result.
    RotationX(r.x * angleFactor, step);
    MultiplyMatrix(m, step, m);
    RotationY(r.y * angleFactor, step);
    MultiplyMatrix(m, step, m);
    RotationZ(r.z * angleFactor, step);
    MultiplyMatrix(m, step, m);
    return TransformRow(v, m);
}

C3dColor CTexFuncBase::FoldedColour(const C3Vector& w, float scale, float bias)
{
    return {FoldUnit(w.x * scale + bias, 1.0f), FoldUnit(w.y * scale + bias, 1.0f),
        FoldUnit(w.z * scale + bias, 1.0f)};
}
