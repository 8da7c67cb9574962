/*
 * Turns random bits into doubles and a direction into a right-angled frame, each function working
 * from its arguments alone.
 */
#include "application/terrain/tree/TreeGrowthMath.h"

#include <bit>

double TreeDrawValue(uint32_t r)
{
    return double(std::bit_cast<float>(0x3F800000u | (r & 0x7FFFFFu)));
}

double TreeDrawSigned(uint32_t r)
{
    const double v = TreeDrawValue(r);
    // r = 0 gives v = 1 and so -1; the top bit alone gives 1.
    return (r & 0x80000000u) != 0 ? 2 - v : v - 2;
}

double TreeDrawUniform(uint32_t r)
{
    return TreeDrawValue(r) - 1;
}

C34Matrix TreeFrameFromDirection(const C3dVector& d)
{
    C34Matrix frame;
    if (d.x == 0 && d.z == 0)
        return frame;
    C3dVector y = d;
    y.Normalize();
    // Horizontal and perpendicular to y; its length would be 0 for a vertical d, hence the early
    // return.
    C3dVector x(-y.z, 0, y.x);
    x.Normalize();
    C3dVector z = CrossProduct(y, x);
    z.Normalize();
    const C3dVector axes[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        frame.m[3 * i] = axes[i].x;
        frame.m[3 * i + 1] = axes[i].y;
        frame.m[3 * i + 2] = axes[i].z;
    }
    return frame;
}
