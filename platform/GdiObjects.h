// The drawing objects a device context selects: solid pens, solid or hollow brushes, and
// bitmaps of 32-bit pixels (device-independent sections). A COLORREF is red + 256 green + 65536 blue.
// A pointer to one of these is its handle; whoever creates one deletes it, never while it is
// selected into a device context.
#pragma once

#include "platform/WinBitmap.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace px {

using COLORREF = uint32_t;

constexpr COLORREF Rgb(uint32_t r, uint32_t g, uint32_t b)
{
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}

// The opaque surface pixel (0xAARRGGBB) of a COLORREF.
constexpr uint32_t ArgbOf(COLORREF c)
{
    return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

} // namespace px

// A solid pen; a width of 0 or 1 draws the thinnest line.
struct CGdiPen {
    px::COLORREF color = 0;
    int32_t width = 1;
};

// A solid brush, or a hollow one that fills nothing.
struct CGdiBrush {
    px::COLORREF color = 0;
    bool hollow = false;
};

// A device-independent section of 32-bit pixels (0xAARRGGBB words). With a positive height in its
// header the rows run bottom up, as they do in memory: Bits() starts with the bottom row.
class CGdiSection {
public:
    // Only uncompressed 32-bit headers with a positive width and a non-zero height; null otherwise or
    // when memory runs out.
    static CGdiSection* Create(const BITMAPINFOHEADER& header);

    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    bool BottomUp() const { return m_bottomUp; }
    uint32_t* Bits() { return m_bits.data(); }
    const uint32_t* Bits() const { return m_bits.data(); }
    // Row y counted from the picture's top, wherever it lies in memory.
    uint32_t* TopRow(int32_t y) { return m_bits.data() + size_t(MemoryRow_(y)) * size_t(m_width); }
    const uint32_t* TopRow(int32_t y) const
    {
        return m_bits.data() + size_t(MemoryRow_(y)) * size_t(m_width);
    }

private:
    CGdiSection() = default;
    int32_t MemoryRow_(int32_t y) const { return m_bottomUp ? m_height - 1 - y : y; }

    int32_t m_width = 0;
    int32_t m_height = 0;
    bool m_bottomUp = true;
    std::vector<uint32_t> m_bits;
};
