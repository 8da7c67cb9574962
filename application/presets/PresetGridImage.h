// The picture of the preset palettes' grids: the thumbnails of the cells drawn into one image that
// the grid element shows, with a one-pixel frame just outside each cell (red when the cell is
// selected). Scrolling moves the pictures of the cells that stay in view inside the image, row by
// pixel row, and draws only the cells that come into view. Main thread only.
#pragma once

#include "framework/foundation/2iVector.h"

#include <cstdint>
#include <functional>

class CElement;
class CImage;

namespace presets {

inline constexpr uint32_t kSelectedFrame = 0x00FF0000u;

// The frame around the cell's rectangle grown by one pixel; the grid's area invalidated with
// invalidate.
void DrawCellFrame(CImage* grid, CElement* gridElement, const CElement* cell, bool invalidate);
// The picture of cell from (a size of picture) copied to cell to inside the image.
void MoveCellImage(CImage* grid, const CElement* from, const CElement* to, const C2iVector& size);

// Moves the picture of cell from to cell to.
using FMoveCell = std::function<void(uint32_t from, uint32_t to)>;
// Draws the cell, or refreshes the cells' selection after a scroll (argument unused).
using FCell = std::function<void(uint32_t cell)>;

// The images of the five rows of six after firstVisible moved by one row (down: rows 1-4 up into
// 0-3 and row 4 drawn; up: rows 3-0 down into 4-1 and row 0 drawn).
void ShiftRowImages(bool down, const FMoveCell& move, const FCell& draw);

// One preset at a time over cells 0 .. children - 2 (the grid's last child stays out): firstVisible
// runs from 0 to count - children + 1; a step past either end is clamped and draws nothing. The
// pictures move by one cell, the new cell is drawn and refresh runs; with repeat the steps go on
// while the button is held, 30, 29, 28 ... ticks apart.
void ScrollByItems(uint32_t children, uint32_t count, uint32_t& firstVisible, int32_t step, bool repeat,
    const FMoveCell& move, const FCell& draw, const FCell& refresh);
// The item scroll's end for count presets and children of the grid.
uint32_t ItemScrollEnd(uint32_t children, uint32_t count);

} // namespace presets
