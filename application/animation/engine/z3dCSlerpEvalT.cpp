/*
 * Blends two rotation keys with the sine weights of spherical interpolation, after ruling out the
 * cases where the time falls on a key or the span is too small to divide by.
 */
#include "application/animation/engine/z3dCSlerpEvalT.h"

#include "framework/foundation/Math.h"

#include <algorithm>
#include <cmath>

z3dCQuatSlerpEval& z3dCQuatSlerpEval::Shared()
{
    static z3dCQuatSlerpEval instance;
    return instance;
}

int32_t z3dCQuatSlerpEval::InterpolateValue(z3dCQuatL& out, const z3dCEvalDataT<Keyframe>& data)
{
    const Keyframe& key0 = *data.key0;
    if (data.key1 == nullptr || std::fabs(data.time - key0.time) < 1e-10) {
        z3dCopyQuatValue(out, key0.value);
        return 0;
    }
    const Keyframe& key1 = *data.key1;
    if (std::fabs(data.time - key1.time) < 1e-10) {
        z3dCopyQuatValue(out, key1.value);
        return 0;
    }
    const double span = key1.time - key0.time;
    if (-1e-7 < span && span < 1e-7) {
        z3dCopyQuatValue(out, key0.value);
        return 0;
    }
    const double u = (data.time - key0.time) / span;
    const z3dCQuatL& q0 = key0.value;
    const z3dCQuatL& q1 = key1.value;
    double c = q0.x * q1.x + q0.y * q1.y + q0.z * q1.z + q0.w * q1.w;
    const bool negated = c < 0;
    // q and -q are the same rotation, so a negative dot product is flipped here and b's sign is
    // flipped later to match, which keeps to the shorter arc.
    if (negated)
        c = -c;
    double a;
    double b;
    if (1 - c < 1e-10) {
        // Nearly the same rotation: blending linearly avoids dividing by sin(theta) ~ 0.
        a = 1 - u;
        b = u;
    } else {
        const double theta = std::acos(std::min(c, 1.0));
        // Each spin adds pi to the angle: with one spin, u = 1 gives a = 0 and b = sin(theta + pi)
        // / s = -1, still key1's rotation.
        const double phi = theta + double(q1.spins) * CMath::pi_;
        const double s = std::sin(theta);
        a = std::sin(theta - u * phi) / s;
        b = std::sin(u * phi) / s;
    }
    if (negated)
        b = -b;
    out.x = a * q0.x + b * q1.x;
    out.y = a * q0.y + b * q1.y;
    out.z = a * q0.z + b * q1.z;
    out.w = a * q0.w + b * q1.w;
    return 0;
}
