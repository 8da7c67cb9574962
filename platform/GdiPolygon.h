// Filled polygons on a device context by the window system's rules: the inside (pixel centres within,
// alternate filling) in the selected brush, the outline in the selected pen, both in logical points.
#pragma once

#include "platform/GdiDC.h"

#include <cstdint>

namespace px {

// False without at least two points or without a target.
bool PolygonFill(CGdiDC& dc, const tagPOINT* points, int32_t count);

} // namespace px
