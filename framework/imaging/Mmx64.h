// mmx64: a 64-bit multimedia register image (high and low word; the low word first in memory), the
// process-wide multimedia-extension switch, and the scanline loops for bilinear resampling,
// transformed scanlines and mesh warping. Each loop has a vector path and a plain path with the same
// results; the vector path runs while the switch is on.
#pragma once

#include <cstdint>

class C2iVector;
class CImVector;

class mmx64 {
public:
    mmx64() = default;
    mmx64(uint32_t high, uint32_t low) { Set(high, low); }
    mmx64& operator=(const mmx64&) = default;

    // Whether the vector paths run. The extension is always reported present: the vector paths
    // are portable code with identical results.
    static unsigned char HasMMX() { return hasmmx; }
    static void DisableMMX() { hasmmx = 0; }
    // Turns the vector paths back on only where the processor has the extension.
    static void EnableMMX() { hasmmx = hasmmx_; }
    // Ends multimedia state before floating-point work. The vector paths here keep no state that
    // aliases the floating-point registers, so there is nothing to end.
    static void EMMS() { }

    // Kept for callers of the exported interface: does nothing.
    [[nodiscard]] static int32_t AlphaBlend(CImVector* dst, uint32_t a, uint32_t b, uint32_t c);

    // One output row of n pixels resampled between two source rows: x and dx are 16.16 source
    // columns, wy (0..255) is the weight of row1. Reads row[j + 1] only where it has weight.
    static void BiLine(const uint32_t* row0, const uint32_t* row1, uint32_t wy, uint32_t x, uint32_t dx,
        uint32_t* dst, uint32_t n);
    // last + 1 bilinear samples along a line through the source: u and v are 20.12 fixed-point
    // column and row, stepped by du and dv; rowBytes is the source's row stride in bytes.
    static void TransLine(uint32_t* dst, const char* src, uint32_t rowBytes, uint32_t u, uint32_t v,
        int32_t du, int32_t dv, uint32_t last);
    // The same samples laid over dst by their own alpha (0 keeps dst, 255 replaces it).
    static void TransLineBlend(uint32_t* dst, const char* src, uint32_t rowBytes, uint32_t u, uint32_t v,
        int32_t du, int32_t dv, uint32_t last);
    // Warps the 4 x 4 tile at (tileRow, tileColumn) of a width x height image through a grid of
    // (x, y) displacements in 1/256 pixel, gridStride words from one grid row to the next.
    static void LiquidTileAAI(uint32_t width, uint32_t* dst, const uint32_t* src, uint32_t tileRow,
        uint32_t tileColumn, uint32_t height, const int32_t* grid, uint32_t gridStride);
    // out = (a * wa + b * wb + c * wc + d * wd) >> 8 for n points. The vector path works in 16-bit
    // lanes on coordinates shifted right by 6 (within +-2^21, weights within +-2^15), so its low
    // bits differ from the plain path's.
    static void LiquidBlend(const C2iVector* a, const C2iVector* b, const C2iVector* c, const C2iVector* d,
        C2iVector* out, int32_t wa, int32_t wb, int32_t wc, int32_t wd, uint32_t n);

protected:
    void Set(uint32_t high, uint32_t low)
    {
        m_low = low;
        m_high = high;
    }

    // The detection: every processor this builds for has the extension (it is part of x86-64), and
    // where another processor lacks it the vector paths still compile to portable code.
    static constexpr unsigned char HasMMX_() { return 1; }

    static void BiLineMMX_(const uint32_t* row0, const uint32_t* row1, uint32_t wy, uint32_t x, uint32_t dx,
        uint32_t* dst, uint32_t n);
    static void BiLineCPP_(const uint32_t* row0, const uint32_t* row1, uint32_t wy, uint32_t x, uint32_t dx,
        uint32_t* dst, uint32_t n);
    static void TransLineMMX_(uint32_t* dst, const char* src, uint32_t rowBytes, uint32_t u, uint32_t v,
        int32_t du, int32_t dv, uint32_t last);
    static void TransLineCPP_(uint32_t* dst, const char* src, uint32_t rowBytes, uint32_t u, uint32_t v,
        int32_t du, int32_t dv, uint32_t last);
    static void TransLineBlendMMX_(uint32_t* dst, const char* src, uint32_t rowBytes, uint32_t u, uint32_t v,
        int32_t du, int32_t dv, uint32_t last);
    static void TransLineBlendCPP_(uint32_t* dst, const char* src, uint32_t rowBytes, uint32_t u, uint32_t v,
        int32_t du, int32_t dv, uint32_t last);
    static void LiquidTileMMX_(uint32_t width, uint32_t* dst, const uint32_t* src, uint32_t tileRow,
        uint32_t tileColumn, uint32_t height, const int32_t* grid, uint32_t gridStride);
    static void LiquidTileCPP_(uint32_t width, uint32_t* dst, const uint32_t* src, uint32_t tileRow,
        uint32_t tileColumn, uint32_t height, const int32_t* grid, uint32_t gridStride);
    static void LiquidBlendMMX_(const C2iVector* a, const C2iVector* b, const C2iVector* c,
        const C2iVector* d, C2iVector* out, int32_t wa, int32_t wb, int32_t wc, int32_t wd, uint32_t n);
    static void LiquidBlendCPP_(const C2iVector* a, const C2iVector* b, const C2iVector* c,
        const C2iVector* d, C2iVector* out, int32_t wa, int32_t wb, int32_t wc, int32_t wd, uint32_t n);

private:
    // The capability, tested once at load, and the switch, copied from it.
    static unsigned char hasmmx_;
    static unsigned char hasmmx;

    // Low word first, as the register image lies in memory.
    uint32_t m_low = 0;
    uint32_t m_high = 0;
};
