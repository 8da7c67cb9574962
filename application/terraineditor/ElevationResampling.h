// Moving elevations between square grids of different sizes.
#pragma once

#include <cstdint>

// Fills the h x h destination from the w x w source corner to corner: the destination's corners are
// the source's, the cells between them bilinear blends of the four source cells around their
// position, truncated. h below 1 does nothing; h = 1 takes the source's first cell.
void ResampleElevations(const uint16_t* source, uint16_t* destination, int32_t w, int32_t h);
