// A cubic Bezier curve of four control points over t in [0, 1]: the centre lines of a tree's
// branches and the branch-length profile of its shape parameters.
#pragma once

#include "application/math/34Matrix.h"
#include "application/math/3dVector.h"

#include <cstdint>

struct SBezierCurve {
    C3dVector m_P0;
    C3dVector m_P1;
    C3dVector m_P2;
    C3dVector m_P3;

    // The length of the ten chords between t0 and t1; 0 unless t0 < t1.
    double ArcLength(double t0, double t1) const;
    // Every control point C becomes pivot + matrix(C - pivot); answers the new last point.
    C3dVector RotateAbout(const C3dVector& pivot, const C34Matrix& matrix);
    // The same about the curve's own point at t.
    C3dVector RotateAt(double t, const C34Matrix& matrix);
};

// The point at t by de Casteljau's steps.
C3dVector EvalCubicBezier(const SBezierCurve& curve, double t);

// Where node k of m_Count lies along a branch, as a fraction between m_Start and m_End.
struct SNodeDistribution {
    double m_Exponent = 0;
    double m_Start = 0;
    double m_End = 0;
    int32_t m_Count = 0;

    double PositionAt(int32_t k) const;
};
