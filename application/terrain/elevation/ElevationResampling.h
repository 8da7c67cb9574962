// Moving elevations between square grids of different sizes, and the crop tool's two operations. Crop
// rectangles are in picture coordinates: picture row y is grid row n - 1 - y, columns are the same.
#pragma once

#include <cstdint>

class CiRect;

// Fills the h x h destination from the w x w source corner to corner: the destination's corners are
// the source's, the cells between them bilinear blends of the four source cells around their
// position, truncated. h below 1 does nothing; h = 1 takes the source's first cell.
void ResampleElevations(const uint16_t* source, uint16_t* destination, int32_t w, int32_t h);

// Stretches the square rect of the source over the whole n x n destination by nearest cell (the
// square's top picture row onto the grid's top picture row), then smooths it twice over the full band.
// A square as wide as the grid changes nothing. kErrParam, the destination unchanged, for a rectangle
// that is not a square inside the grid or a destination that is the source.
[[nodiscard]] int32_t CropElevationsStretch(
    const uint16_t* source, uint16_t* destination, int32_t n, const CiRect& rect);

// Clears the n x n destination and shrinks the whole source into its square rect. Errors as for
// CropElevationsStretch.
[[nodiscard]] int32_t CropElevationsPlace(
    const uint16_t* source, uint16_t* destination, int32_t n, const CiRect& rect);
