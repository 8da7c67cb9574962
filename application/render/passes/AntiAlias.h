// Adaptive anti-aliasing of rendered pixels: a pixel that differs from its right, lower and
// lower-right neighbours by more than 15 in a channel gets seven more primary rays at fixed
// sub-pixel positions, averaged with its own colour. Every tested pixel gets bit 30 of its word and
// is never tested again. The test reads only the source image, so a worker can test any pixel
// whose neighbours are final there.
#pragma once

#include "application/math/3dVector.h"
#include "application/render/Forward.h"

#include <cstddef>
#include <cstdint>

class CImNavigator;
class CProgress;
class CiRect;

// The difference (0..255 a channel) above which a pixel is supersampled.
inline constexpr int32_t kAntiAliasThreshold = 15;

// The supersampler every anti-aliasing test uses: the seven extra primary rays of pixel (column,
// row) of a width x height picture, averaged with the colour of its word own. False (nothing
// counted) without a view, or when every sample hit an object whose hits do not count; else true
// with the new colour in bits 0-23 of colour (dithered at the pixel, or truncated) and
// stats.m_nAntiAliased counted. dithered and gamma are the render flags 0x40000 and 0x80000.
[[nodiscard]] bool SupersamplePixel(C3dRaytraceParm& parm, CRenderWorker& worker, CRenderStats& stats,
    const C3dVector& eye, int32_t width, int32_t height, int32_t column, int32_t row, uint32_t own,
    bool dithered, bool gamma, uint32_t& colour);

// Tests and, when needed, supersamples pixel (column, row): colours are read through source and
// the result written through target (the same navigator, or a copy of the image taken after the
// pixel and its neighbours were final). dithered and gamma are the render flags 0x40000 and
// 0x80000. Rays and m_nAntiAliased are counted into stats.
void AntiAliasPixel(C3dRaytraceParm& parm, CRenderWorker& worker, CRenderStats& stats, CImNavigator& source,
    CImNavigator& target, const C3dVector& eye, int32_t row, int32_t column, bool dithered, bool gamma);

// The progress message of the pass: entry 0 of the text list "progress antialias" of the
// application's resources, or a built-in text when the list is there but unusable. The list's
// error when it is missing or cannot be held.
[[nodiscard]] int32_t AntiAliasMessage(char* text, size_t size);

// How AntiAliasPass works: display enables the marker line and the blits to the canvas; dithered
// and gamma are the render flags 0x40000 and 0x80000.
struct SAntiAliasing {
    bool display = false;
    bool dithered = false;
    bool gamma = false;
};

// AntiAliasPixel over the region, row by row from resume words 3 and 4. Results: 0 done; 24
// interrupted (words 3 and 4 stored); the text list's error (nothing done).
[[nodiscard]] int32_t AntiAliasPass(C3dRaytraceParm& parm, CRenderWorker& worker, CImNavigator& nav,
    const C3dVector& eye, const CiRect& region, const CiRect& source, const CiRect& destination,
    CProgress* progress, const SAntiAliasing& how);
