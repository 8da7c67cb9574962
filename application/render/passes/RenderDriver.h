// The adaptive block driver, the second way to render a region: one walk over the region in 4 x 4
// blocks, band by band from the top. A block traces its four corners; when they agree within 20 a
// channel it is filled by bilinear interpolation, otherwise it is split into quadrants down to
// single pixels. Corners are shared with the neighbouring blocks, so each is traced once; corners
// past the region's right or bottom edge are traced into a scratch word and never stored, so the
// walk writes only inside the region. Interpolated pixels are final (rendered mark set). Resume
// words 1 and 2 hold the block where an interrupted walk goes on, word 5 the first row not shown.
// Main thread only: the block order decides the picture, so the walk is never split over workers.
#pragma once

#include "application/math/3dVector.h"
#include "application/render/Forward.h"

#include <cstdint>

class CImNavigator;
class CProgress;
class CTimer;
class CiRect;

// Renders the region of the set-up's raster image, shown on its canvas as it grows. The first
// argument is not read. Results: 0 complete; 24 interrupted (words 1, 2 and 5 stored); 26 already
// complete; 9 the image, the light table or the worker's shadow cache could not be had (nothing
// done); the anti-aliasing pass's error.
[[nodiscard]] int32_t RenderDriver(bool unused, C3dRaytraceParm& parm, const CiRect& region,
    const CiRect& source, const CiRect& destination, CProgress* progress);

// Renders block (x, y) of size s (4, 2 or 1) inside the region; 1 when the abort poll asked to
// stop, else 0. The poll timer is shared with the caller.
int32_t RefineBlock(CImNavigator& nav, int32_t x, int32_t y, int32_t s, C3dRaytraceParm& parm,
    CRenderWorker& worker, const C3dVector& eye, const CiRect& region, CTimer& poll);

// Fills the unrendered pixels of block (x, y) of size s, clipped to the region, by bilinear
// interpolation between the corner words (top-left, top-right, bottom-right, bottom-left). Every
// written word carries the top-left corner's marks and object id.
void InterpolateBlock(C3dRaytraceParm& parm, CImNavigator& nav, int32_t x, int32_t y, int32_t s, uint32_t c1,
    uint32_t c2, uint32_t c3, uint32_t c4, const CiRect& region);

// Mixes pixel words a and b with weight t (0 .. 256): t 0 gives a and t 255 or more gives b as
// whole words; otherwise each colour byte is a + floor((b - a) t / 256) and out keeps its top byte.
void LerpPixel(uint32_t a, uint32_t b, int32_t t, uint32_t& out);
