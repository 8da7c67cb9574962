// The z3d affine matrix: twelve floats e0..e11 in the element order of C34Matrix (rows r0-r2 the
// images of the axes, e9-e11 the translation t), row vectors, projective column (0, 0, 0, 1) not
// stored. Products follow the z3d rule: a×b applies b first, then a (the opposite of
// C34Matrix::Product). Sums are carried in 64 bits and rounded to T when stored; failures leave the
// identity. Products with a 4x4 need z3dC44Mtx.h.
#pragma once

#include "application/math/z3dC3Vct.h"
#include "application/math/z3dC4Vct.h"
#include "application/math/z3dKinds.h"
#include "application/math/z3dRotation.h"

template<typename T> struct z3dC34Mtx {
    using Real = T;
    T e[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

    z3dC34Mtx() = default;
    z3dC34Mtx(const z3dC34Mtx&) = default;
    z3dC34Mtx& operator=(const z3dC34Mtx&) = default;
    // From the other precision or from a 4x4, as Set.
    template<z3dMatrixKind M> z3dC34Mtx& operator=(const M& m)
    {
        Set(m);
        return *this;
    }

    void SetIdentity() { *this = z3dC34Mtx(); }
    // Rows from vectors of one kind (three or four components; a w is not read); t = 0.
    template<typename V> void SetRows(const V& a, const V& b, const V& c) { SetRows(a, b, c, V {}); }
    template<typename V> void SetRows(const V& a, const V& b, const V& c, const V& d)
    {
        const V* rows[4] = {&a, &b, &c, &d};
        for (int i = 0; i < 4; ++i) {
            e[3 * i] = T(rows[i]->x);
            e[3 * i + 1] = T(rows[i]->y);
            e[3 * i + 2] = T(rows[i]->z);
        }
    }
    // A 3x4 converted element by element; a 4x4's projective column is dropped.
    template<typename U> void Set(const z3dC34Mtx<U>& m)
    {
        for (int i = 0; i < 12; ++i)
            e[i] = T(m.e[i]);
    }
    template<typename U> void Set(const z3dC44Mtx<U>& m)
    {
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 3; ++j)
                e[3 * i + j] = T(m.m[4 * i + j]);
    }

    // The textbook column-vector rotations stored row by row: under row vectors a positive angle
    // turns clockwise seen from the positive axis. Radians.
    void SetRotationX(T angle) { SetPlaneRotation(1, 2, angle); }
    void SetRotationY(T angle) { SetPlaneRotation(2, 0, angle); }
    void SetRotationZ(T angle) { SetPlaneRotation(0, 1, angle); }
    // Order code 0-5 names the acting order: 0 Z, Y, X; 1 Y, Z, X; 2 Z, X, Y; 3 X, Z, Y; 4 Y, X, Z;
    // 5 X, Y, Z. Any other code gives the identity.
    void SetEulerRotation(T ax, T ay, T az, int order) { z3dEulerRotation(*this, ax, ay, az, order); }
    // About a direction taken as unit length (a w is not read).
    template<typename V> void SetRotationAbout(const V& dir, T angle)
    {
        double r[9];
        z3dAxisRotation(dir.x, dir.y, dir.z, double(angle), r);
        SetBlock(r);
    }
    // Normalises the direction first (a four-component one with w in its length); false with the
    // identity when its length is zero by this matrix's tolerance.
    template<typename V> bool SetRotationAboutNormalized(const V& dir, T angle)
    {
        return z3dRotationAboutNormalized(*this, dir, angle);
    }
    // q = (x, y, z, w), w the scalar part, not normalised.
    template<typename Q> void SetQuaternionRotation(const Q& q)
    {
        double r[9];
        z3dQuaternionRotation(q, false, r);
        SetBlock(r);
    }

    // The transposed block with translation 0; out is another matrix.
    z3dC34Mtx& Transposed(z3dC34Mtx& out) const
    {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                out.e[3 * i + j] = e[3 * j + i];
        out.e[9] = out.e[10] = out.e[11] = 0;
        return out;
    }
    T Determinant() const
    {
        return T(double(e[0]) * (double(e[4]) * e[8] - double(e[5]) * e[7])
            - double(e[3]) * (double(e[1]) * e[8] - double(e[2]) * e[7])
            + double(e[6]) * (double(e[1]) * e[5] - double(e[2]) * e[4]));
    }
    // Columns 0-2 of the adjugate of the 4x4 reading; divided by the determinant it is the inverse.
    void Adjoint(z3dC34Mtx& out) const
    {
        auto d = [this](int i) { return double(e[i]); };
        auto det3 = [&d](int a, int b, int c) {
            // Rows a, b and c (element indices of their first columns).
            return d(a) * (d(b + 1) * d(c + 2) - d(b + 2) * d(c + 1))
                - d(a + 1) * (d(b) * d(c + 2) - d(b + 2) * d(c))
                + d(a + 2) * (d(b) * d(c + 1) - d(b + 1) * d(c));
        };
        const double r[12] = {d(4) * d(8) - d(5) * d(7), d(2) * d(7) - d(1) * d(8), d(1) * d(5) - d(2) * d(4),
            d(5) * d(6) - d(3) * d(8), d(0) * d(8) - d(2) * d(6), d(2) * d(3) - d(0) * d(5),
            d(3) * d(7) - d(4) * d(6), d(1) * d(6) - d(0) * d(7), d(0) * d(4) - d(1) * d(3), -det3(3, 6, 9),
            det3(0, 6, 9), -det3(0, 3, 9)};
        for (int i = 0; i < 12; ++i)
            out.e[i] = T(r[i]);
    }
    bool Invert()
    {
        const z3dC34Mtx m = *this;
        return m.Inverse(*this);
    }
    bool Inverse(z3dC34Mtx& out) const
    {
        z3dC34Mtx a;
        Adjoint(a);
        const T det = T(double(a.e[0]) * e[0] + double(a.e[1]) * e[3] + double(a.e[2]) * e[6]);
        if (z3dIsZero<T>(det)) {
            out.SetIdentity();
            return false;
        }
        const double r = 1 / double(det);
        for (int i = 0; i < 12; ++i)
            out.e[i] = T(a.e[i] * r);
        return true;
    }
    // For a rotation times a uniform scale: the transposed block divided by the squared scale.
    bool InverseOrthogonal(z3dC34Mtx& out) const
    {
        const double n = double(e[0]) * e[0] + double(e[3]) * e[3] + double(e[6]) * e[6];
        if (z3dIsZero<T>(T(n))) {
            out.SetIdentity();
            return false;
        }
        const double s = 1 / n;
        double b[9];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                b[3 * i + j] = e[3 * j + i] * s;
        for (int j = 0; j < 3; ++j)
            out.e[9 + j] = T(-(e[9] * b[j] + e[10] * b[3 + j] + e[11] * b[6 + j]));
        for (int i = 0; i < 9; ++i)
            out.e[i] = T(b[i]);
        return true;
    }

    // this = a×b: b acts first, then a. Formed in full before it is stored.
    template<z3dMatrixKind A, z3dMatrixKind B> void Multiply(const A& a, const B& b)
    {
        double p[16];
        z3dProduct(a, b, p);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 3; ++j)
                e[3 * i + j] = T(p[4 * i + j]);
    }
    // this = this×m: m acts first, then the old matrix.
    template<z3dMatrixKind M> void Prepend(const M& m)
    {
        const z3dC34Mtx old = *this;
        Multiply(old, m);
    }
    // Prepend; a 4x4 is read as affine.
    template<z3dMatrixKind M> z3dC34Mtx& operator*=(const M& m)
    {
        if constexpr (z3dFullKind<M>)
            Prepend(z3dAffine(m));
        else
            Prepend(m);
        return *this;
    }
    // this×m, 32-bit only when both operands are.
    template<typename U> z3dC34Mtx<z3dWider<z3dC34Mtx, z3dC34Mtx<U>>> operator*(const z3dC34Mtx<U>& m) const
    {
        z3dC34Mtx<z3dWider<z3dC34Mtx, z3dC34Mtx<U>>> r;
        r.Multiply(*this, m);
        return r;
    }
    // this×m with m in full: the projective column is m's column 3.
    template<typename U> z3dC44Mtx<z3dWider<z3dC34Mtx, z3dC44Mtx<U>>> operator*(const z3dC44Mtx<U>& m) const
    {
        z3dC44Mtx<z3dWider<z3dC34Mtx, z3dC44Mtx<U>>> r;
        r.Multiply(*this, m);
        return r;
    }

    // Transforms: out has the precision of the input and is another vector than it.
    template<typename U> void TransformPoint(const z3dC3Vct<U>& p, z3dC3Vct<U>& out) const
    {
        Affine(p.x, p.y, p.z, 1, out);
    }
    template<typename U> void TransformPoint(const z3dC3Vct<U>& p, z3dC4Vct<U>& out) const
    {
        Affine(p.x, p.y, p.z, 1, out);
        out.w = 1;
    }
    template<typename U> void TransformPoint(const z3dC4Vct<U>& p, z3dC3Vct<U>& out) const
    {
        const double r = 1 / double(p.w);
        double q[3];
        Affine(p.x, p.y, p.z, p.w, q);
        out.x = U(q[0] * r);
        out.y = U(q[1] * r);
        out.z = U(q[2] * r);
    }
    template<typename U> void TransformPoint(const z3dC4Vct<U>& p, z3dC4Vct<U>& out) const
    {
        z3dC3Vct<U> q;
        TransformPoint(p, q);
        out = {q.x, q.y, q.z, 1};
    }
    // The input's w is carried over.
    template<typename U> void TransformHomogeneous(const z3dC4Vct<U>& p, z3dC4Vct<U>& out) const
    {
        Affine(p.x, p.y, p.z, p.w, out);
        out.w = p.w;
    }
    template<typename U> void TransformVector(const z3dC3Vct<U>& v, z3dC3Vct<U>& out) const
    {
        Affine(v.x, v.y, v.z, 0, out);
    }
    template<typename U> void TransformVector(const z3dC3Vct<U>& v, z3dC4Vct<U>& out) const
    {
        Affine(v.x, v.y, v.z, 0, out);
        out.w = 0;
    }
    template<typename U> void Transform(z3dC3Vct<U>& out, const z3dC3Vct<U>& v, bool asPoint) const
    {
        Affine(v.x, v.y, v.z, asPoint ? 1 : 0, out);
    }
    // Dot products of the block's rows with v: the inverse rotation of an orthonormal block.
    template<typename U> void TransformByTranspose(const z3dC3Vct<U>& v, z3dC3Vct<U>& out) const
    {
        const double x = v.x, y = v.y, z = v.z;
        out.x = U(e[0] * x + e[1] * y + e[2] * z);
        out.y = U(e[3] * x + e[4] * y + e[5] * z);
        out.z = U(e[6] * x + e[7] * y + e[8] * z);
    }

    bool operator==(const z3dC34Mtx&) const = default;

private:
    void SetPlaneRotation(int p, int q, T angle)
    {
        double r[9];
        z3dPlaneRotation(p, q, double(angle), r);
        SetBlock(r);
    }
    void SetBlock(const double (&r)[9])
    {
        for (int i = 0; i < 9; ++i)
            e[i] = T(r[i]);
        e[9] = e[10] = e[11] = 0;
    }
    // (x, y, z)·block + w·t in 64 bits.
    void Affine(double x, double y, double z, double w, double (&out)[3]) const
    {
        for (int j = 0; j < 3; ++j)
            out[j] = x * e[j] + y * e[3 + j] + z * e[6 + j] + w * e[9 + j];
    }
    template<typename V> void Affine(double x, double y, double z, double w, V& out) const
    {
        using U = typename V::Real;
        double q[3];
        Affine(x, y, z, w, q);
        out.x = U(q[0]);
        out.y = U(q[1]);
        out.z = U(q[2]);
    }
};

using z3dC34MtxR = z3dC34Mtx<float>;
using z3dC34MtxL = z3dC34Mtx<double>;

// dst = dst×m with m a 4x4 taken in full: its column 3 carries dst's translation into every row.
template<typename T, typename U> void z3dPrepend(z3dC34Mtx<T>& dst, const z3dC44Mtx<U>& m)
{
    dst.Prepend(m);
}
