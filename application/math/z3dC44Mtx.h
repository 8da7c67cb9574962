// The z3d general 4x4 matrix: sixteen floats, element (i, j) the (4i + j)-th, rows 0-2 the images of
// the axes, row 3 the translation, column 3 the projective column. Row vectors; a×b applies b first,
// then a. Sums are carried in 64 bits and rounded to T when stored; failures leave the identity.
#pragma once

#include "application/math/z3dC34Mtx.h"

template<typename T> struct z3dC44Mtx {
    using Real = T;
    T m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    z3dC44Mtx() = default;
    z3dC44Mtx(const z3dC44Mtx&) = default;
    z3dC44Mtx& operator=(const z3dC44Mtx&) = default;
    // From a 3x4 or the other precision, as Set.
    template<typename M> z3dC44Mtx& operator=(const M& o)
    {
        Set(o);
        return *this;
    }

    void SetIdentity() { *this = z3dC44Mtx(); }
    // Rows 0-2 from vectors of one kind; a w goes to the projective column, else 0. Row 3 = (0, 0, 0, 1).
    template<typename V> void SetRows(const V& a, const V& b, const V& c)
    {
        SetIdentity();
        const V* rows[3] = {&a, &b, &c};
        for (int i = 0; i < 3; ++i)
            SetRow(i, *rows[i]);
    }
    // All four rows; three-component vectors leave the projective column (0, 0, 0, 1).
    template<typename V> void SetRows(const V& a, const V& b, const V& c, const V& d)
    {
        SetRows(a, b, c);
        SetRow(3, d);
        if constexpr (!requires(const V& v) { v.w; })
            m[15] = 1;
    }
    // A 3x4 gets the projective column (0, 0, 0, 1); a 4x4 is converted element by element.
    template<typename U> void Set(const z3dC34Mtx<U>& o)
    {
        double x[16];
        z3dExtend(o, x);
        Store(x);
    }
    template<typename U> void Set(const z3dC44Mtx<U>& o)
    {
        for (int i = 0; i < 16; ++i)
            m[i] = T(o.m[i]);
    }

    // The textbook column-vector rotations stored row by row: under row vectors a positive angle
    // turns clockwise seen from the positive axis. Radians.
    void SetRotationX(T angle) { SetPlaneRotation(1, 2, angle); }
    void SetRotationY(T angle) { SetPlaneRotation(2, 0, angle); }
    void SetRotationZ(T angle) { SetPlaneRotation(0, 1, angle); }
    // Order code 0-5 names the acting order: 0 Z, Y, X; 1 Y, Z, X; 2 Z, X, Y; 3 X, Z, Y; 4 Y, X, Z;
    // 5 X, Y, Z. Any other code gives the identity.
    void SetEulerRotation(T ax, T ay, T az, int order) { z3dEulerRotation(*this, ax, ay, az, order); }
    // About a three-component direction taken as unit length.
    template<typename U> void SetRotationAbout(const z3dC3Vct<U>& dir, T angle)
    {
        double r[9];
        z3dAxisRotation(dir.x, dir.y, dir.z, double(angle), r);
        SetBlock(r);
    }
    // Normalises the direction first; false with the identity when its length is zero by this
    // matrix's tolerance.
    template<typename U> bool SetRotationAboutNormalized(const z3dC3Vct<U>& dir, T angle)
    {
        return z3dRotationAboutNormalized(*this, dir, angle);
    }
    // q = (x, y, z, w), w the scalar part, not normalised.
    template<typename Q> void SetQuaternionRotation(const Q& q)
    {
        double r[9];
        z3dQuaternionRotation(q, true, r);
        SetBlock(r);
    }
    // (x, y, z) maps to (x, y, 0, z/d - 1) before the division by w. False with the identity when d is
    // zero by this matrix's tolerance.
    bool SetPerspective(T d)
    {
        SetIdentity();
        if (z3dIsZero<T>(d))
            return false;
        m[10] = 0;
        m[11] = T(1 / double(d));
        m[14] = 0;
        m[15] = -1;
        return true;
    }
    // out(j, i) = m(i, j); out is another matrix.
    z3dC44Mtx& Transposed(z3dC44Mtx& out) const
    {
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                out.m[4 * j + i] = m[4 * i + j];
        return out;
    }

    // Laplace expansion along column 0.
    T Determinant() const
    {
        double a[16];
        Load(a);
        return T(
            a[0] * Minor(a, 0, 0) - a[4] * Minor(a, 1, 0) + a[8] * Minor(a, 2, 0) - a[12] * Minor(a, 3, 0));
    }
    // The adjugate, m·out = det·I; out is another matrix.
    void Adjoint(z3dC44Mtx& out) const;
    bool Invert()
    {
        const z3dC44Mtx copy = *this;
        return copy.Inverse(*this);
    }
    // The adjugate over the determinant, or the identity and false when the determinant is zero by
    // this type's absolute tolerance.
    bool Inverse(z3dC44Mtx& out) const
    {
        z3dC44Mtx a;
        Adjoint(a);
        double det = 0;
        for (int k = 0; k < 4; ++k)
            det += double(a.m[k]) * m[4 * k];
        if (z3dIsZero<T>(T(det))) {
            out.SetIdentity();
            return false;
        }
        const double r = 1 / double(T(det));
        for (int i = 0; i < 16; ++i)
            out.m[i] = T(a.m[i] * r);
        return true;
    }

    // this = a×b: b acts first, then a. Formed in full before it is stored.
    template<z3dMatrixKind A, z3dMatrixKind B> void Multiply(const A& a, const B& b)
    {
        double p[16];
        z3dProduct(a, b, p);
        Store(p);
    }
    // this = this×m: m acts first, then the old matrix. m may be z3dAffine (n).
    template<z3dMatrixKind M> void Prepend(const M& o)
    {
        const z3dC44Mtx old = *this;
        Multiply(old, o);
    }
    // this = m×this: the old matrix acts first, then m.
    template<z3dMatrixKind M> void Append(const M& o)
    {
        const z3dC44Mtx old = *this;
        Multiply(o, old);
    }
    // As Prepend and Append with this matrix read as affine.
    template<z3dMatrixKind M> void PrependAffine(const M& o)
    {
        const z3dC44Mtx old = *this;
        Multiply(z3dAffine(old), o);
    }
    template<z3dMatrixKind M> void AppendAffine(const M& o)
    {
        const z3dC44Mtx old = *this;
        Multiply(o, z3dAffine(old));
    }
    // Prepend of a 3x4 or a 4x4 in full.
    template<z3dStoredKind M> z3dC44Mtx& operator*=(const M& o)
    {
        Prepend(o);
        return *this;
    }
    // this×m, 32-bit only when both operands are.
    template<z3dStoredKind M> z3dC44Mtx<z3dWider<z3dC44Mtx, M>> operator*(const M& o) const
    {
        z3dC44Mtx<z3dWider<z3dC44Mtx, M>> r;
        r.Multiply(*this, o);
        return r;
    }

    // Transforms with the matrix in full; out has the precision of the input and is another vector.
    // A three-component point is (x, y, z, 1); the point forms divide by the resulting w.
    template<typename V, typename W> void TransformPoint(const V& p, W& out) const
    {
        double q[4];
        Full(p.x, p.y, p.z, WOf(p, 1), q);
        const double r = 1 / q[3];
        Put(out, q[0] * r, q[1] * r, q[2] * r, 1);
    }
    template<typename V, typename U> void TransformHomogeneous(const V& p, z3dC4Vct<U>& out) const
    {
        double q[4];
        Full(p.x, p.y, p.z, WOf(p, 1), q);
        Put(out, q[0], q[1], q[2], q[3]);
    }
    // (v, 0)·M: a four-component out gets w = v.x·m03 + v.y·m13 + v.z·m23.
    template<typename U, typename W> void TransformVector(const z3dC3Vct<U>& v, W& out) const
    {
        double q[4];
        Full(v.x, v.y, v.z, 0, q);
        Put(out, q[0], q[1], q[2], q[3]);
    }
    // Affine forms never read the projective column: p·M3 + p.w·t, divided by p.w for a
    // four-component point; a four-component out gets w = 1.
    template<typename V, typename W> void TransformPointAffine(const V& p, W& out) const
    {
        double q[4];
        const double w = WOf(p, 1);
        Full(p.x, p.y, p.z, w, q);
        const double r = requires
        {
            p.w;
        }
        ? 1 / w : 1;
        Put(out, q[0] * r, q[1] * r, q[2] * r, 1);
    }
    // The input's w is carried over.
    template<typename U> void TransformHomogeneousAffine(const z3dC4Vct<U>& p, z3dC4Vct<U>& out) const
    {
        double q[4];
        Full(p.x, p.y, p.z, p.w, q);
        Put(out, q[0], q[1], q[2], double(p.w));
    }
    template<typename U> void TransformVectorAffine(const z3dC3Vct<U>& v, z3dC4Vct<U>& out) const
    {
        double q[4];
        Full(v.x, v.y, v.z, 0, q);
        Put(out, q[0], q[1], q[2], 0);
    }

    bool operator==(const z3dC44Mtx&) const = default;

private:
    void SetPlaneRotation(int p, int q, T angle)
    {
        double r[9];
        z3dPlaneRotation(p, q, double(angle), r);
        SetBlock(r);
    }
    // The block with translation 0 and the projective column (0, 0, 0, 1).
    void SetBlock(const double (&r)[9])
    {
        SetIdentity();
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                m[4 * i + j] = T(r[3 * i + j]);
    }
    template<typename V> void SetRow(int i, const V& v)
    {
        m[4 * i] = T(v.x);
        m[4 * i + 1] = T(v.y);
        m[4 * i + 2] = T(v.z);
        if constexpr (requires { v.w; })
            m[4 * i + 3] = T(v.w);
        else
            m[4 * i + 3] = 0;
    }
    void Store(const double (&x)[16])
    {
        for (int i = 0; i < 16; ++i)
            m[i] = T(x[i]);
    }
    void Load(double (&x)[16]) const
    {
        for (int i = 0; i < 16; ++i)
            x[i] = m[i];
    }
    // The 3x3 determinant left after removing row r and column c, expanded along its first row.
    static double Minor(const double (&a)[16], int r, int c)
    {
        int rows[3];
        int cols[3];
        for (int i = 0, n = 0; i < 4; ++i)
            if (i != r)
                rows[n++] = i;
        for (int j = 0, n = 0; j < 4; ++j)
            if (j != c)
                cols[n++] = j;
        auto at = [&](int i, int j) { return a[4 * rows[i] + cols[j]]; };
        return at(0, 0) * (at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1))
            - at(0, 1) * (at(1, 0) * at(2, 2) - at(1, 2) * at(2, 0))
            + at(0, 2) * (at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0));
    }
    template<typename V> static double WOf(const V& p, double otherwise)
    {
        if constexpr (requires { p.w; })
            return p.w;
        else
            return otherwise;
    }
    // (x, y, z, w)·M over all four columns; the affine forms use only q[0..2].
    void Full(double x, double y, double z, double w, double (&q)[4]) const
    {
        for (int j = 0; j < 4; ++j)
            q[j] = x * m[j] + y * m[4 + j] + z * m[8 + j] + w * m[12 + j];
    }
    template<typename W> static void Put(W& out, double x, double y, double z, double w)
    {
        using U = typename W::Real;
        out.x = U(x);
        out.y = U(y);
        out.z = U(z);
        if constexpr (requires { out.w; })
            out.w = U(w);
    }

    template<typename U> friend void z3dAdjoint(z3dC44Mtx<U>& out, const z3dC44Mtx<U>& src);
};

using z3dC44MtxR = z3dC44Mtx<float>;
using z3dC44MtxL = z3dC44Mtx<double>;

// out(i, j) = (-1)^(i+j) times the minor of src without row j and column i; out is another matrix.
template<typename T> void z3dAdjoint(z3dC44Mtx<T>& out, const z3dC44Mtx<T>& src)
{
    double a[16];
    src.Load(a);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const double minor = z3dC44Mtx<T>::Minor(a, j, i);
            out.m[4 * i + j] = T((i + j) % 2 ? -minor : minor);
        }
}

template<typename T> void z3dC44Mtx<T>::Adjoint(z3dC44Mtx& out) const
{
    z3dAdjoint(out, *this);
}

// dst = a×b, for the pairs with a 4x4 taken in full and either a 64-bit operand or two full operands.
template<typename T, z3dMatrixKind A, z3dMatrixKind B>
requires((z3dFullKind<A> || z3dFullKind<B>)&&(
    std::is_same_v<z3dWider<A, B>,
        double> || (z3dFullKind<A> && z3dFullKind<B>))) void z3dMultiply(z3dC44Mtx<T>& dst, const A& a,
    const B& b)
{
    dst.Multiply(a, b);
}
