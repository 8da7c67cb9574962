// A soft blur of rendered pixels: along every row and then down every column, each pixel hands 3
// percent of each of its channels to each of its neighbours on the line. The marks and object id of
// the words stay.
#pragma once

#include "application/render/Forward.h"

#include <cstdint>

class CImNavigator;
class CiRect;

// The rows of the region from the row at resume word 4, each from the column at word 3; then the
// columns from word 3, each from the row at word 4 (both words are offsets from the region's
// top-left corner). The region is clipped to the image.
void SoftenImage(const C3dRaytraceParm& parm, CImNavigator& nav, const CiRect& region);

// One line of pixels from first to last (inclusive): along row line, or down column line. Each
// pixel's 3 percent (truncated, of its value before the filter) moves to each neighbour between
// first and last; a neighbour's channel grows at most to 255.
void SoftenLine(CImNavigator& nav, int32_t line, int32_t first, int32_t last, bool alongRow);
