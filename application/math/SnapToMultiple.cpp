/*
 * Takes the fmod remainder off value or, from half a positive step on, completes it to a whole
 * step.
 */
#include "application/math/SnapToMultiple.h"

#include <cmath>

namespace {
constexpr double kTolerance = 1e-10;

bool IsNearZero(double v)
{
    return -kTolerance < v && v < kTolerance;
}
} // namespace

double SnapToMultiple(double& value, double step)
{
    if (IsNearZero(step))
        return 0;
    double r = std::fmod(value, step);
    if (IsNearZero(r))
        return 0;
    if (r >= 0) {
        if (r < step / 2) {
            value -= r;
            return r;
        }
        double up = step - r;
        value += up;
        return up;
    }
    // fmod keeps value's sign: with step 5, -8 leaves r = -3, which becomes 2, and value drops to
    // -10.
    if (r <= -step / 2) {
        r += step;
        value -= r;
        return r;
    }
    value -= r;
    return r;
}
