// The rotation value of the rotation timelines: the quaternion x, y, z, w in 64-bit floats, the
// upside-down flag of the Euler conversions and the spins, the extra half-turns made on the way into
// a key. A plain record, so that keys holding it live in byte-copied tables; the timelines copy it
// with z3dCopyQuatValue, which leaves the destination's flag alone.
#pragma once

#include <cstdint>
#include <iosfwd>

struct z3dCQuatL {
    double x = 0;
    double y = 0;
    double z = 0;
    double w = 1;
    uint32_t upsideDown = 0;
    float spins = 0;
};

// The quaternion value copy: the four doubles and the spins; the target keeps its flag.
inline z3dCQuatL& z3dCopyQuatValue(z3dCQuatL& target, const z3dCQuatL& source)
{
    target.x = source.x;
    target.y = source.y;
    target.z = source.z;
    target.w = source.w;
    target.spins = source.spins;
    return target;
}

void PrintTo(const z3dCQuatL& q, std::ostream* os);
