// Closed-form real roots of polynomials of degree 2, 3 and 4 in 64-bit floats, for the ray tests of
// the quadric and torus primitives and the time-remapping curve. Each answers the number of real
// roots and writes them into the caller's array. Near-zero tests use 1e-10.
#pragma once

#include <cstdint>

// pi / 2, set once at program start.
extern const double gHalfPi;

// c = (a, b, c) of a·x² + b·x + c, highest degree first. Answers 0 (also for |a| < 1e-10: there is no
// linear fallback) or 2, the roots ascending and a double root twice. A discriminant within 1e-10
// below zero counts as zero.
int32_t SolveQuadratic(const double c[3], double roots[2]);
// c = (c0, c1, c2) of c2·x² + c1·x + c0, c2 non-zero. Answers 0, 1 (the double root) or 2, the roots
// as (√D - p, -√D - p).
int32_t QuadraticRoots(const double c[3], double roots[2]);
// c = (c0, c1, c2, c3), c3 non-zero; Cardano. Answers 1, 2 or 3 roots in the order of the formulas,
// not sorted: the trigonometric branch gives t·cos φ, -t·cos(φ + π/3), -t·cos(φ - π/3); the double-root
// branch the single root before the double one.
int32_t SolveCubic(const double c[4], double roots[3]);
// c = (c0, ... c4), c4 non-zero; Ferrari. Answers 0 to 4: the roots of the first quadratic factor, then
// the second's; or, when the depressed constant term vanishes, the cubic's roots and then the root of
// the factor y. roots needs four entries: it is the resolvent cubic's scratch.
int32_t SolveQuartic(const double c[5], double roots[4]);
