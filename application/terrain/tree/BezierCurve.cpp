/*
 * Evaluates cubic curves by repeated linear interpolation and builds the other curve operations on
 * that one evaluator. ArcLength sums chords between evaluated points, and RotateAt evaluates its
 * pivot on the curve before RotateAbout moves the control points. Node spacing along a branch is a
 * separate closed formula.
 */
#include "application/terrain/tree/BezierCurve.h"

#include <cmath>
#include <initializer_list>

namespace {

double Lerp(double a, double b, double t)
{
    return a + t * (b - a);
}

double EvalCoordinate(double p0, double p1, double p2, double p3, double t)
{
    const double a = Lerp(p0, p1, t);
    const double b = Lerp(p1, p2, t);
    const double c = Lerp(p2, p3, t);
    const double d = Lerp(a, b, t);
    const double e = Lerp(b, c, t);
    return Lerp(d, e, t);
}

} // namespace

C3dVector EvalCubicBezier(const SBezierCurve& curve, double t)
{
    return {EvalCoordinate(curve.m_P0.x, curve.m_P1.x, curve.m_P2.x, curve.m_P3.x, t),
        EvalCoordinate(curve.m_P0.y, curve.m_P1.y, curve.m_P2.y, curve.m_P3.y, t),
        EvalCoordinate(curve.m_P0.z, curve.m_P1.z, curve.m_P2.z, curve.m_P3.z, t)};
}

double SBezierCurve::ArcLength(double t0, double t1) const
{
    // Written as a negation so that a NaN bound also gives 0.
    if (!(t1 > t0))
        return 0;
    const double d = (t1 - t0) * 0.1;
    double length = 0;
    C3dVector previous = EvalCubicBezier(*this, t0);
    for (int i = 1; i <= 10; ++i) {
        const C3dVector next = EvalCubicBezier(*this, t0 + i * d);
        length += std::sqrt(VectorDifference(next, previous).SquaredLength());
        previous = next;
    }
    return length;
}

C3dVector SBezierCurve::RotateAbout(const C3dVector& pivot, const C34Matrix& matrix)
{
    // RotateAt passes a temporary as pivot, so it stays fixed while the control points are
    // overwritten one by one.
    for (C3dVector* point : {&m_P0, &m_P1, &m_P2, &m_P3})
        *point = C3dVector::Add(pivot, PointTimesMatrix(VectorDifference(*point, pivot), matrix));
    return m_P3;
}

C3dVector SBezierCurve::RotateAt(double t, const C34Matrix& matrix)
{
    return RotateAbout(EvalCubicBezier(*this, t), matrix);
}

double SNodeDistribution::PositionAt(int32_t k) const
{
    // A single node has no spacing; the division by m_Count - 1 below needs at least two.
    if (m_Count <= 1)
        return m_Start;
    constexpr double kInverseE = 0.36787944117144233;
    // s falls from 1 at the first node to 0 at the last, which yields m_Start and m_End for
    // exponents of 0 or more. With 3 nodes, exponent 1 and k = 1, s is 0.5 and the fraction is 1 -
    // 1.6487 * 0.3679 * 0.5, about 0.70.
    const double s = double(m_Count - k - 1) / double(m_Count - 1);
    return m_Start + (1 - std::exp(std::pow(s, m_Exponent)) * kInverseE * s) * (m_End - m_Start);
}
