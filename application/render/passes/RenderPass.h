// The progressive, resumable render of a rectangular region of the raster image, and the work on
// one pixel it is made of. A region is rendered in passes of shrinking blocks (16, 8, 4, 2), then a
// checkerboard half pass and a full pass of single pixels; every pass traces only pixels not traced
// before, so the whole sequence traces each pixel once. The resume state lives in the set-up
// (m_nRenderState, m_resume), so an interrupted render continues where it stopped, also after the
// document was saved and opened again.
//
// The render pixel word: bit 31 rendered, bit 30 anti-aliasing tested, bits 24-29 the id 1..63 of
// the object seen (0 none), then 8 bits each of red, green and blue.
//
// The per-pixel functions (RenderPixelSamples, TracePixel, AccumulateSample) may run on several
// workers at once for different pixels, each worker with its own CRenderWorker and statistics: all
// their random draws come from the worker's stream seeded afresh from the pixel, so a pixel's bytes
// do not depend on which worker traced it or what it traced before. PixelObjectBits changes the
// set-up's id table and belongs to one thread at a time.
#pragma once

#include "application/math/3dColor.h"
#include "application/math/3dVector.h"
#include "application/render/Forward.h"
#include "application/scene/Forward.h"

#include <cstdint>

class CImNavigator;
class CProgress;
class CiRect;

// Marks of the render pixel word.
inline constexpr uint32_t kPixelRendered = 0x80000000u;
inline constexpr uint32_t kPixelTested = 0x40000000u;
inline constexpr uint32_t kPixelIdMask = 0x3f000000u;
inline constexpr int32_t kPixelIdShift = 24;
inline constexpr uint32_t kPixelColorMask = 0x00ffffffu;

// Renders the region of the set-up's raster image, on worker threads (RenderImageThreaded, the
// same bytes) when the machine has more than one processor. progressive asks for the coarse-to-fine passes
// with display on the raster's canvas; a call that is not progressive runs the half and full
// passes only and never displays. source and destination are the image and canvas rectangles of a
// display. Results: 0 complete; 24 interrupted (resume state stored); 26 already complete (nothing
// done); 9 the image, the light table or the shadow cache could not be had (nothing done); any
// other code from the anti-aliasing pass.
[[nodiscard]] int32_t RenderPass(bool progressive, C3dRaytraceParm& parm, const CiRect& region,
    const CiRect& source, const CiRect& destination, CProgress* progress);
// The work of RenderPass on the calling thread.
[[nodiscard]] int32_t RenderImagePass(bool progressive, C3dRaytraceParm& parm, const CiRect& region,
    const CiRect& source, const CiRect& destination, CProgress* progress);

// A render state or resume word that no render can have stored (a state other than -1, 0, 1, 2, 4,
// 8, 16, a mask other than 0, 1, 3, 7, 15, an offset outside the region) restarts the render
// (MarkChanged); true when it did.
bool RestartDamagedRenderState(C3dRaytraceParm& parm, const CiRect& region);

// The sample kinds that seed a pixel's random stream.
enum class EPixelSampleKind : uint32_t {
    kPixel = 0,
    kAntiAlias = 1,
};

// One primary ray through view position (u, v) (-0.5 .. 0.5, v up) from eye, traced: its colour
// times its weight clamped to 0..1, and the object and group member it hit. sample is the sample
// number (-1: none, so no depth of field).
struct SCameraSample {
    C3dColor colour;
    C3dObject* object = nullptr;
    C3dObject* member = nullptr;
};
SCameraSample TraceCameraSample(C3dRaytraceParm& parm, CRenderWorker& worker, CRenderStats& stats,
    const C3dVector& eye, double u, double v, int32_t sample);

// The colour (0..1 a channel) of pixel (column, row) as the average of samples primary rays, their
// statistics counted into stats; object (may be null) receives the object seen by the first sample
// (the hit member or object when it is selected, else its enclosing selected group, else none).
// eye comes from ComputeScreenPlane; width and height are the image's. Returns the samples taken.
uint32_t RenderPixelSamples(C3dColor& colour, C3dObject** object, C3dRaytraceParm& parm,
    CRenderWorker& worker, CRenderStats& stats, const C3dVector& eye, int32_t width, int32_t height,
    int32_t column, int32_t row, uint32_t samples);

// Colour (0..1 a channel) to pixel word: truncated to 8 bits a channel, or dithered at (column, row);
// the rendered mark set, bits 24-30 clear.
uint32_t PixelWord(const C3dColor& colour, bool dithered, int32_t column, int32_t row);

// Traces an unrendered pixel: RenderPixelSamples with the set-up's sample count, the render gamma
// (flag 0x80000), the pixel word (dithered with flag 0x40000) without object id, the colour grid
// (flag 0x8000), stats.m_nPixels + 1. object receives the object seen.
uint32_t TracePixel(C3dRaytraceParm& parm, CRenderWorker& worker, CRenderStats& stats, const C3dVector& eye,
    int32_t width, int32_t height, int32_t column, int32_t row, C3dObject*& object);

// The id bits (24-29) of object; 0 for none or when it cannot get an id.
uint32_t PixelObjectBits(C3dRaytraceParm& parm, C3dObject* object);
// The same; lasting is false when memory ran out, so that a later ask may give other bits. Otherwise
// the object keeps these bits for as long as the set-up's id table stands.
uint32_t PixelObjectBits(C3dRaytraceParm& parm, C3dObject* object, bool& lasting);

// Cell (column, row) of the set-up's colour grid gets colour (0..255 a channel) times
// 1 / m_nPartCount: stored by part 0, added by later parts. Nothing without a grid or outside it.
void AccumulateSample(C3dRaytraceParm& parm, int32_t column, int32_t row, const C3dColor& colour);

// Writes value with bits 30 and 31 clear into every unrendered pixel of the rectangle (clipped to
// the image); rendered pixels keep their word.
void FillBlock(CImNavigator& nav, const CiRect& rect, uint32_t value);
// Complements every pixel word of the rectangle (clipped to the image); twice restores them.
void InvertRect(CImNavigator& nav, const CiRect& rect);

// The remaining seconds of a render: passSeconds x unrendered / traced - passSeconds in signed
// 64-bit arithmetic; 0 or less means nothing to show (also when nothing was traced yet).
int64_t RemainingRenderSeconds(uint32_t passSeconds, uint32_t unrendered, uint32_t traced);
