/*
 * Plain per-value conversions that the mesh building applies to each vertex once per face group,
 * and to normals and texture coordinates corner by corner.
 */
#include "application/plugins/scenelib/SceneCoordinates.h"

#include "framework/foundation/Math.h"

namespace scenelib {

C3dVector ConvertPosition(const SVector& point)
{
    return {point.x * kUnitScale, point.y * kUnitScale, -point.z * kUnitScale};
}

C3dVector ConvertNormal(const SVector& normal)
{
    const double squared = normal.x * normal.x + normal.y * normal.y + normal.z * normal.z;
    // Written as a negated test so that a NaN length gives the empty vector too.
    if (!(squared > 0))
        return {};
    const double inverse = CMath::sqrtinv_(squared);
    return {normal.x * inverse, normal.y * inverse, -normal.z * inverse};
}

STexCoord ConvertTexCoord(const SPoint2& uv)
{
    return {float(uv.u), float(1 - uv.v)};
}

} // namespace scenelib
