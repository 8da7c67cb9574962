/*
 * Draws by plain memory work on one block of pixels that a unique pointer owns: Create and Resize
 * obtain it from Zeroed, and the stretching, filling and copying calls find their rows in it
 * through Row. These three drawing calls first cut their rectangle down to m_clip and then loop
 * over what is left. They do no bounds check per pixel, so they rely on SetClip keeping m_clip
 * inside the surface. A change of size must therefore be followed by SetClip, as in Create and
 * Resize.
 */
#include "platform/ArgbSurface.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

CArgbSurface* CArgbSurface::Create(int32_t width, int32_t height)
{
    if (width < 0 || height < 0)
        return nullptr;
    Pixels pixels = Zeroed(width, height);
    if (!pixels)
        return nullptr;
    auto* surface = new (std::nothrow) CArgbSurface;
    if (!surface)
        return nullptr;
    surface->m_pixels = std::move(pixels);
    surface->m_width = width;
    surface->m_height = height;
    // Runs after the sizes are stored, since SetClip takes the whole surface from them; earlier
    // the clip would come out empty.
    surface->SetClip(nullptr);
    return surface;
}

int32_t CArgbSurface::StretchCopy(int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t sx, int32_t sy,
    int32_t sw, int32_t sh, const void* bits, const BITMAPINFO* info)
{
    if (!bits || !info)
        return -1;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // A negative height marks a top-down bitmap, so the row at bits is the top of the picture.
    if (h.biBitCount != 32 || h.biCompression != BI_RGB || h.biWidth < 1 || h.biHeight >= 0)
        return -1;
    // Widened before the sign change, because the smallest 32-bit height has no positive 32-bit
    // counterpart.
    const int64_t rows = -int64_t(h.biHeight);
    if (sw < 1 || sh < 1 || sx < 0 || sy < 0 || int64_t(sx) + sw > h.biWidth || int64_t(sy) + sh > rows)
        return -1;
    if (dw < 1 || dh < 1)
        return sh;
    const auto* base = static_cast<const uint8_t*>(bits);
    const size_t rowBytes = size_t(h.biWidth) * 4;
    // Destination pixels inside the surface, in 64 bits so that far-off rectangles cannot wrap.
    const int64_t x0 = std::max<int64_t>(dx, m_clip.left);
    const int64_t x1 = std::min<int64_t>(int64_t(dx) + dw, m_clip.right);
    const int64_t y0 = std::max<int64_t>(dy, m_clip.top);
    const int64_t y1 = std::min<int64_t>(int64_t(dy) + dh, m_clip.bottom);
    for (int64_t y = y0; y < y1; ++y) {
        // The source row under the centre of destination row y: (2i + 1) sh / (2 dh).
        const int64_t i = y - dy;
        // Two source rows over four destination rows give 2/8, 6/8, 10/8 and 14/8, so rows 0, 0,
        // 1, 1. The last i is dh - 1, whose quotient stays below sh, so the read never leaves the
        // source rectangle.
        const int64_t srcY = sy + (2 * i + 1) * sh / (2 * int64_t(dh));
        const uint8_t* src = base + size_t(srcY) * rowBytes;
        uint32_t* dst = Row(int32_t(y));
        // With equal widths a row is one block copy; the x0 < x1 test keeps a negative width from
        // becoming a huge size_t.
        if (dw == sw) {
            // Unscaled columns: the centre rule picks source column sx + j for column j.
            if (x0 < x1)
                std::memcpy(dst + x0, src + size_t(sx + (x0 - dx)) * 4, size_t(x1 - x0) * 4);
            continue;
        }
        for (int64_t x = x0; x < x1; ++x) {
            const int64_t j = x - dx;
            const int64_t srcX = sx + (2 * j + 1) * sw / (2 * int64_t(dw));
            uint32_t p;
            std::memcpy(&p, src + size_t(srcX) * 4, 4);
            dst[x] = p;
        }
    }
    return sh;
}

void CArgbSurface::SetClip(const tagRECT* clip)
{
    m_clip = tagRECT {0, 0, m_width, m_height};
    if (!clip)
        return;
    m_clip.left = std::clamp(clip->left, 0, m_width);
    m_clip.top = std::clamp(clip->top, 0, m_height);
    // The lower bound is the left edge just stored, so a reversed rectangle gives an empty clip,
    // not a negative width.
    m_clip.right = std::clamp(clip->right, m_clip.left, m_width);
    m_clip.bottom = std::clamp(clip->bottom, m_clip.top, m_height);
}

void CArgbSurface::Fill(const tagRECT& rect, uint32_t argb)
{
    const int32_t x0 = std::max(rect.left, m_clip.left);
    const int32_t x1 = std::min(rect.right, m_clip.right);
    const int32_t y0 = std::max(rect.top, m_clip.top);
    const int32_t y1 = std::min(rect.bottom, m_clip.bottom);
    if (x0 >= x1)
        return;
    for (int32_t y = y0; y < y1; ++y)
        std::fill(Row(y) + x0, Row(y) + x1, argb);
}

void CArgbSurface::CopyFrom(const CArgbSurface& source, const tagRECT& rect, int32_t dx, int32_t dy)
{
    // Source columns and rows inside the source, then moved to the destination and clipped there.
    int64_t sx0 = std::max(rect.left, 0);
    int64_t sy0 = std::max(rect.top, 0);
    int64_t sx1 = std::min(rect.right, source.m_width);
    int64_t sy1 = std::min(rect.bottom, source.m_height);
    // Offset from source to destination: with rect.left 10 and dx 3 it is -7, so a clip edge at 5
    // becomes source column 12.
    const int64_t ox = int64_t(dx) - rect.left;
    const int64_t oy = int64_t(dy) - rect.top;
    sx0 = std::max<int64_t>(sx0, m_clip.left - ox);
    sy0 = std::max<int64_t>(sy0, m_clip.top - oy);
    sx1 = std::min<int64_t>(sx1, m_clip.right - ox);
    sy1 = std::min<int64_t>(sy1, m_clip.bottom - oy);
    if (sx0 >= sx1)
        return;
    for (int64_t y = sy0; y < sy1; ++y)
        std::memmove(Row(int32_t(y + oy)) + (sx0 + ox), source.Row(int32_t(y)) + sx0, size_t(sx1 - sx0) * 4);
}

bool CArgbSurface::Resize(int32_t width, int32_t height)
{
    if (width < 0 || height < 0)
        return false;
    Pixels pixels = Zeroed(width, height);
    if (!pixels)
        return false;
    const int32_t w = std::min(width, m_width);
    // Row still steps by the old m_width here, so the rows must be copied before the members
    // change.
    for (int32_t y = 0; y < std::min(height, m_height); ++y)
        std::memcpy(pixels.get() + size_t(y) * size_t(width), Row(y), size_t(w) * 4);
    m_pixels = std::move(pixels);
    m_width = width;
    m_height = height;
    SetClip(nullptr);
    return true;
}

CArgbSurface::Pixels CArgbSurface::Zeroed(int32_t width, int32_t height)
{
    // One pixel at least, so that an empty surface's row pointer is valid too.
    const size_t count = std::max<size_t>(size_t(width) * size_t(height), 1);
    return Pixels(static_cast<uint32_t*>(std::calloc(count, sizeof(uint32_t))));
}
