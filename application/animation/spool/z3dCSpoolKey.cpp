/*
 * Copies keys by sharing their counted block, and turns a time between two keys into a fixed-point
 * weight.
 */
#include "application/animation/spool/z3dCSpoolKey.h"

#include <cmath>

z3dCSpoolKey::z3dCSpoolKey(double at)
{
    time = at;
    flags = kMode2;
}

z3dCSpoolKey::z3dCSpoolKey(const z3dCSpoolKey& other)
{
    *this = other;
}

z3dCSpoolKey& z3dCSpoolKey::operator=(const z3dCSpoolKey& other)
{
    if (other.value.Block() != value.Block()) {
        value.ShareData(other.value.Block());
        value.SetValue(other.value.Value());
    }
    time = other.time;
    flags = other.flags;
    return *this;
}

uint32_t z3dCSpoolKey::BlendWeight(
    const z3dCSpoolKey& key0, const z3dCSpoolKey& key1, double time, uint32_t scale)
{
    const double w = std::trunc((time - key0.time) / (key1.time - key0.time) * scale);
    // The negated test also catches NaN, which 0 / 0 gives when both keys and the time coincide.
    if (!(w > 0))
        return 0;
    return w < scale ? uint32_t(w) : scale;
}
