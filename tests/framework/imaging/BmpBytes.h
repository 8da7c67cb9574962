// Device-independent bitmaps and ".bmp" files written byte by byte for the bitmap tests: a 40-byte
// little-endian header, an optional colour table and bottom-up rows padded to 32-bit words.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

#include "platform/WinBitmap.h"

namespace bmptest {

struct SBmp {
    uint32_t size = 40;
    int32_t width = 1;
    int32_t height = 1;
    uint16_t bits = 24;
    uint32_t compression = 0;
    uint32_t sizeImage = 0;
    uint32_t clrUsed = 0;
    // Colour-table words 0x00RRGGBB.
    std::vector<uint32_t> palette;
    // The bytes of pixel (x, y), y counted from the picture's top row.
    std::function<void(uint8_t* pixel, int32_t x, int32_t y)> pixel;
};

inline void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

inline void Put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// The bitmap as it lies in memory: header, colour table, rows (the last stored row is the top row).
inline std::vector<uint8_t> Dib(const SBmp& b)
{
    std::vector<uint8_t> out;
    Put32(out, b.size);
    Put32(out, uint32_t(b.width));
    Put32(out, uint32_t(b.height));
    Put16(out, 1);
    Put16(out, b.bits);
    Put32(out, b.compression);
    Put32(out, b.sizeImage);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, b.clrUsed);
    Put32(out, 0);
    out.resize(b.size, 0);
    for (uint32_t c : b.palette)
        Put32(out, c);
    const int32_t rows = b.height < 0 ? -b.height : b.height;
    const size_t rowBytes = (size_t(b.bits) * size_t(b.width) + 31) / 32 * 4;
    for (int32_t stored = 0; stored < rows; ++stored) {
        std::vector<uint8_t> row(rowBytes, 0);
        const int32_t y = b.height < 0 ? stored : rows - 1 - stored;
        for (int32_t x = 0; x < b.width && b.pixel; ++x)
            b.pixel(row.data() + size_t(x) * b.bits / 8, x, y);
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// A ".bmp" file: "BM", the file size, two reserved words, the offset of the rows, then the bitmap.
inline std::vector<uint8_t> File(const std::vector<uint8_t>& dib, uint32_t rowsOffset = 0)
{
    std::vector<uint8_t> out = {'B', 'M'};
    Put32(out, uint32_t(dib.size() + 14));
    Put32(out, 0);
    Put32(out, rowsOffset);
    out.insert(out.end(), dib.begin(), dib.end());
    return out;
}

// The bitmap laid out in memory behind a real header object, as a caller hands one over.
class CMemoryDib {
public:
    explicit CMemoryDib(const std::vector<uint8_t>& dib)
        : m_words((dib.size() + 3) / 4 + 10, 0)
    {
        std::memcpy(m_words.data(), dib.data(), dib.size());
        BITMAPINFOHEADER h;
        px::DecodeBitmapInfoHeader(dib.data(), h);
        m_header = new (m_words.data()) BITMAPINFOHEADER(h);
    }
    const BITMAPINFOHEADER* Header() const { return m_header; }

private:
    std::vector<uint32_t> m_words;
    const BITMAPINFOHEADER* m_header = nullptr;
};

} // namespace bmptest
