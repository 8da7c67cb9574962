/*
 * Finds real roots by reducing each degree to a lower one. SolveQuartic calls SolveCubic for its
 * resolvent and QuadraticRoots for the two factors, and both higher solvers first shift the
 * variable to remove the second-highest term, then undo the shift on the roots found.
 * SolveQuadratic stands apart and takes its coefficients in the opposite order from the others.
 */
#include "application/math/PolynomialSolvers.h"

#include "framework/foundation/Math.h"

#include <cmath>

const double gHalfPi = CMath::pi_ * 0.5;

namespace {
constexpr double kTolerance = 1e-10;
constexpr double kThird = 1.0 / 3.0;
constexpr double kTwoTwentySevenths = 2.0 / 27.0;

bool IsNearZero(double v)
{
    return -kTolerance < v && v < kTolerance;
}

// Cube root through the framework's fast logarithm and exponential; tiny values give 0.
double CubeRoot(double v)
{
    if (std::fabs(v) < 1e-150)
        return 0;
    // The logarithm needs a positive argument, so the sign is removed here and restored below: -8
    // gives log2 of 8 = 3, a third of that is 1, and the result is -2.
    const double r = CMath::exp2_(CMath::log2_(std::fabs(v)) * kThird);
    return v < 0 ? -r : r;
}
} // namespace

int32_t SolveQuadratic(const double c[3], double roots[2])
{
    const double a = c[0], b = c[1], k0 = c[2];
    if (IsNearZero(a))
        return 0;
    double d = b * b - 4 * a * k0;
    if (d <= -kTolerance)
        return 0;
    if (d < 0)
        d = 0;
    const double s = CMath::sqrt_(d);
    const double k = 1 / (2 * a);
    const double r1 = (-b - s) * k;
    const double r2 = (s - b) * k;
    // A negative a makes k negative and reverses the order: for (-1, 3, -2), r1 is 2 and r2 is 1,
    // so they are swapped.
    if (r1 <= r2) {
        roots[0] = r1;
        roots[1] = r2;
    } else {
        roots[0] = r2;
        roots[1] = r1;
    }
    return 2;
}

int32_t QuadraticRoots(const double c[3], double roots[2])
{
    // p is half the linear coefficient once c2 is divided out. For (6, -5, 1), p = -2.5 and d =
    // 0.25, so the roots are 3 and 2.
    const double p = c[1] / (2 * c[2]);
    const double d = p * p - c[0] / c[2];
    if (IsNearZero(d)) {
        roots[0] = -p;
        return 1;
    }
    if (d < 0)
        return 0;
    const double s = CMath::sqrt_(d);
    roots[0] = s - p;
    roots[1] = -s - p;
    return 2;
}

int32_t SolveCubic(const double c[4], double roots[3])
{
    // Depressed cubic y³ + 3·p3·y + 2·q2 = 0 with x = y - A/3.
    const double a = c[2] / c[3], b = c[1] / c[3], k = c[0] / c[3];
    const double p3 = (b - a * a * kThird) * kThird;
    const double q2 = (a * a * a * kTwoTwentySevenths - a * b * kThird + k) * 0.5;
    const double d = q2 * q2 + p3 * p3 * p3;
    int32_t n;
    if (IsNearZero(d)) {
        // With d and q2 both near zero the three roots coincide, and the value is reported once.
        if (IsNearZero(q2)) {
            roots[0] = 0;
            n = 1;
        } else {
            const double u = CubeRoot(-q2);
            roots[0] = 2 * u;
            roots[1] = -u;
            n = 2;
        }
    } else if (d < 0) {
        // A negative d forces p3 below zero, so both square roots are real and the arccosine's
        // argument lies within -1 to 1. For x³ - 6x² + 11x - 6, p3 = -1/3 and q2 = 0, phi is pi/6,
        // and the depressed roots 1, 0, -1 become 3, 2, 1 after the shift of -2.
        const double phi = std::acos(-q2 / CMath::sqrt_(-p3 * p3 * p3)) * kThird;
        const double t = 2 * CMath::sqrt_(-p3);
        roots[0] = t * std::cos(phi);
        roots[1] = -t * std::cos(phi + CMath::pi_ * kThird);
        roots[2] = -t * std::cos(phi - CMath::pi_ * kThird);
        n = 3;
    } else {
        const double s = CMath::sqrt_(d);
        roots[0] = CubeRoot(s - q2) - CubeRoot(s + q2);
        n = 1;
    }
    const double shift = a * kThird;
    for (int32_t i = 0; i < n; ++i)
        roots[i] -= shift;
    return n;
}

int32_t SolveQuartic(const double c[5], double roots[4])
{
    // Depressed quartic y⁴ + p·y² + q·y + r = 0 with x = y - A/4.
    const double a = c[3] / c[4], b = c[2] / c[4], k = c[1] / c[4], d0 = c[0] / c[4];
    const double a2 = a * a;
    const double p = b - 0.375 * a2;
    const double q = 0.125 * a2 * a - 0.5 * a * b + k;
    const double r = a2 * (0.0625 * b - 0.01171875 * a2) - 0.25 * a * k + d0;
    int32_t n;
    if (IsNearZero(r)) {
        // y·(y³ + p·y + q) = 0.
        const double cubic[4] = {q, p, 0, 1};
        n = SolveCubic(cubic, roots);
        // The cubic gives at most three roots, so this one still fits in the fourth entry.
        roots[n++] = 0;
    } else {
        // One root z of the resolvent cubic splits the quartic into two quadratics
        // y² ∓ sv·y + (z ∓ su).
        const double resolvent[4] = {r * p * 0.5 - q * q * 0.125, -r, -0.5 * p, 1};
        SolveCubic(resolvent, roots);
        // Only the first resolvent root is used; the later writes to roots replace the scratch
        // values.
        const double z = roots[0];
        const double u = z * z - r;
        double su = 0;
        if (!IsNearZero(u)) {
            if (u < 0)
                return 0;
            su = CMath::sqrt_(u);
        }
        const double v = 2 * z - p;
        double sv = 0;
        if (!IsNearZero(v)) {
            if (v < 0)
                return 0;
            sv = CMath::sqrt_(v);
        }
        // Multiplying the two factors gives a linear term of 2·m1·su, which has to equal q. As su
        // is not negative, m1 must carry the sign of q.
        const double m1 = q < 0 ? -sv : sv;
        const double first[3] = {z - su, m1, 1};
        n = QuadraticRoots(first, roots);
        const double second[3] = {z + su, -m1, 1};
        n += QuadraticRoots(second, roots + n);
    }
    const double shift = a * 0.25;
    for (int32_t i = 0; i < n; ++i)
        roots[i] -= shift;
    return n;
}
