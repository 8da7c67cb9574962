#include "platform/ArgbSurface.h"

#include <algorithm>
#include <cstring>
#include <new>

CArgbSurface* CArgbSurface::Create(int32_t width, int32_t height)
{
    if (width < 0 || height < 0)
        return nullptr;
    auto* surface = new (std::nothrow) CArgbSurface;
    if (!surface)
        return nullptr;
    try {
        surface->m_pixels.assign(size_t(width) * size_t(height), 0);
    } catch (const std::bad_alloc&) {
        delete surface;
        return nullptr;
    }
    surface->m_width = width;
    surface->m_height = height;
    return surface;
}

int32_t CArgbSurface::StretchCopy(int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t sx, int32_t sy,
    int32_t sw, int32_t sh, const void* bits, const BITMAPINFO* info)
{
    if (!bits || !info)
        return -1;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biBitCount != 32 || h.biCompression != BI_RGB || h.biWidth < 1 || h.biHeight >= 0)
        return -1;
    const int64_t rows = -int64_t(h.biHeight);
    if (sw < 1 || sh < 1 || sx < 0 || sy < 0 || int64_t(sx) + sw > h.biWidth || int64_t(sy) + sh > rows)
        return -1;
    if (dw < 1 || dh < 1)
        return sh;
    const auto* base = static_cast<const uint8_t*>(bits);
    const size_t rowBytes = size_t(h.biWidth) * 4;
    // Destination pixels inside the surface, in 64 bits so that far-off rectangles cannot wrap.
    const int64_t x0 = std::max<int64_t>(dx, 0);
    const int64_t x1 = std::min<int64_t>(int64_t(dx) + dw, m_width);
    const int64_t y0 = std::max<int64_t>(dy, 0);
    const int64_t y1 = std::min<int64_t>(int64_t(dy) + dh, m_height);
    for (int64_t y = y0; y < y1; ++y) {
        // The source row under the centre of destination row y: (2i + 1) sh / (2 dh).
        const int64_t i = y - dy;
        const int64_t srcY = sy + (2 * i + 1) * sh / (2 * int64_t(dh));
        const uint8_t* src = base + size_t(srcY) * rowBytes;
        uint32_t* dst = Row(int32_t(y));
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
