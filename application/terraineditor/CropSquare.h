// The crop square over the 2D preview: a rectangle (top, left, bottom, right) in the preview's pixels,
// the preview being W x W. A valid square has equal sides above 0 and lies inside the preview. Handles:
// 0 none, 1 move, 2 bottom-right, 3 top-right, 4 top-left, 5 bottom-left corner. The rules snap the
// square to whole terrain cells (multiples of W / n pixels, integer division) and keep it inside. A rule
// that throws std::invalid_argument leaves the caller's square as it was.
#pragma once

#include "framework/foundation/2iVector.h"
#include "framework/foundation/iRect.h"

#include <cstdint>

namespace crop {
inline constexpr int32_t kNone = 0;
inline constexpr int32_t kMove = 1;
inline constexpr int32_t kBottomRight = 2;
inline constexpr int32_t kTopRight = 3;
inline constexpr int32_t kTopLeft = 4;
inline constexpr int32_t kBottomLeft = 5;
// The smallest side a corner drag leaves.
inline constexpr int32_t kMinimumSide = 20;
} // namespace crop

// True when x / y has no fractional part; throws for y = 0.
bool IsMultiple(float x, float y);

// Snaps the square for the handle to the cells of an n-cell terrain (no snapping when a cell is not
// wider than one pixel), then makes it valid. Throws for n = 0 or a square that is not square or empty.
CiRect& CropDoSnap(CiRect& square, uint32_t n, int32_t handle, int32_t W);

// Moves the square back into the preview, or for a corner handle shrinks it by the overflow. Throws
// for a square that is not square or empty.
CiRect& CropMakeValidBorder(CiRect& square, int32_t handle, int32_t W);

// Maps r from a b x c space into an a x a one (left and right by a / b, top and bottom by a / c, the
// rows upside down with flip); unequal sides lose one from the larger.
void ScaleRect(CiRect& r, int32_t a, int32_t b, int32_t c, bool flip);

// One step of a drag of the square by a handle: the square that the pointer (in preview pixels) makes
// of current, snapped and made valid. A move keeps the size and puts the top-left corner at the
// pointer minus offset; a corner follows the pointer, squared by the shorter side, and stops at
// kMinimumSide when pushed past the opposite corner. Throws as CropDoSnap; handle 0 returns current.
CiRect CropDragStep(
    const CiRect& current, int32_t handle, C2iVector pointer, C2iVector offset, uint32_t n, int32_t W);
