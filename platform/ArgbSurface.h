// A drawing surface of 32-bit ARGB pixels in memory, rows top down (the stand-in for a device context
// with its selected bitmap). Drawing copies a rectangle of a top-down 32-bit bitmap or of another
// surface, or fills a rectangle with one colour, always clipped to the surface and to its clip
// rectangle (the whole surface until one is set).
#pragma once

#include "platform/WinBitmap.h"
#include "platform/WinGeometry.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

class CArgbSurface {
public:
    // A surface of the size, every pixel 0; null (nothing made) for a negative side or when the pixels
    // do not fit in memory. The caller deletes it.
    static CArgbSurface* Create(int32_t width, int32_t height);

    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    // Bytes from one row to the next.
    uint32_t Stride() const { return uint32_t(m_width) * 4; }
    uint32_t* Row(int32_t y) { return m_pixels.get() + size_t(y) * size_t(m_width); }
    const uint32_t* Row(int32_t y) const { return m_pixels.get() + size_t(y) * size_t(m_width); }
    uint32_t Pixel(int32_t x, int32_t y) const { return Row(y)[x]; }

    // Copies the source rectangle (sx, sy, sw, sh; y counted from the bitmap's top row) of the
    // bitmap whose header is info and whose rows start at bits onto the destination rectangle
    // (dx, dy, dw, dh), each destination pixel taking the source pixel its centre falls on. Only
    // top-down, uncompressed 32-bit bitmaps are drawn; rows are ((32 x width + 31) / 32) x 4 bytes
    // apart. Returns the number of source rows copied (all of them, even when clipping leaves nothing
    // to see, or when the destination is empty), or -1 when nothing can be drawn: a null bitmap or
    // header, another format, or a source rectangle that is empty or not inside the bitmap.
    int32_t StretchCopy(int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t sx, int32_t sy, int32_t sw,
        int32_t sh, const void* bits, const BITMAPINFO* info);

    // The clip rectangle; null gives back the whole surface.
    void SetClip(const tagRECT* clip);
    const tagRECT& Clip() const { return m_clip; }
    // Fills the rectangle (clipped) with the pixel value.
    void Fill(const tagRECT& rect, uint32_t argb);
    // Copies the source's rectangle (clipped to the source) with its top-left at (dx, dy), clipped here.
    void CopyFrom(const CArgbSurface& source, const tagRECT& rect, int32_t dx, int32_t dy);
    // A new size keeping the pixels both sizes share, new ones 0; the clip becomes the whole surface.
    // False (nothing changed) for a negative side or when memory runs out.
    bool Resize(int32_t width, int32_t height);

private:
    struct SFree {
        void operator()(uint32_t* pixels) const { std::free(pixels); }
    };
    using Pixels = std::unique_ptr<uint32_t[], SFree>;

    CArgbSurface() = default;
    // Pixels for the size, every one 0; null when memory runs out. Zeroed by the allocator, a large
    // surface takes memory only for the pixels that are drawn (a desktop-sized window mostly is not).
    static Pixels Zeroed(int32_t width, int32_t height);

    int32_t m_width = 0;
    int32_t m_height = 0;
    tagRECT m_clip;
    Pixels m_pixels;
};
