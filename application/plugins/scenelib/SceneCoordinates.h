// The scene library's units and axes into the document's: 243.3 library units make one, z points
// the other way and texture rows run upward.
#pragma once

#include "application/math/3dVector.h"
#include "application/plugins/scenelib/SceneLibrary.h"
#include "application/terrain/mesh/2dPointLocator.h"

namespace scenelib {

inline constexpr double kUnitScale = 0.004110152075626798;

C3dVector ConvertPosition(const SVector& point);
// Normalised; a zero normal stays zero.
C3dVector ConvertNormal(const SVector& normal);
STexCoord ConvertTexCoord(const SPoint2& uv);

} // namespace scenelib
