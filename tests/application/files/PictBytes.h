// A test-only writer of version 2 pictures laid out field by field: the 40 leading bytes, opcodes
// placed before the pixel map, then one PackBitsRect (8-bit indices and a colour table) or
// DirectBitsRect (32-bit pixels as planes) with PackBits rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace picttest {

using Bytes = std::vector<uint8_t>;

inline void Be16(Bytes& out, uint32_t v)
{
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

inline void Be32(Bytes& out, uint32_t v)
{
    Be16(out, v >> 16);
    Be16(out, v);
}

inline void SetBe16(Bytes& out, size_t at, uint32_t v)
{
    out[at] = uint8_t(v >> 8);
    out[at + 1] = uint8_t(v);
}

// PackBits: runs of three or more equal bytes repeat, the rest go as literals of up to 128.
inline Bytes PackBits(const Bytes& row)
{
    Bytes out;
    size_t i = 0;
    while (i < row.size()) {
        size_t run = 1;
        while (i + run < row.size() && run < 128 && row[i + run] == row[i])
            ++run;
        if (run >= 3) {
            out.push_back(uint8_t(int8_t(1 - int32_t(run))));
            out.push_back(row[i]);
            i += run;
            continue;
        }
        size_t n = 0;
        while (i + n < row.size() && n < 128) {
            if (i + n + 2 < row.size() && row[i + n] == row[i + n + 1] && row[i + n] == row[i + n + 2])
                break;
            ++n;
        }
        out.push_back(uint8_t(n - 1));
        out.insert(out.end(), row.begin() + ptrdiff_t(i), row.begin() + ptrdiff_t(i + n));
        i += n;
    }
    return out;
}

// The row's count (one byte, or a word) and its packed bytes.
inline void PutRow(Bytes& out, const Bytes& row, uint32_t rowBytes)
{
    const Bytes packed = PackBits(row);
    if ((rowBytes & 0x7FFF) <= 250)
        out.push_back(uint8_t(packed.size()));
    else
        Be16(out, uint32_t(packed.size()));
    out.insert(out.end(), packed.begin(), packed.end());
}

struct SPict {
    int32_t width = 2;
    int32_t height = 2;
    // Bounds start here, so width and height are right - left and bottom - top.
    int32_t top = 10;
    int32_t left = 20;
    // 0 gives 4 x width (direct) or width (indexed), with the flag bit set.
    uint32_t rowBytes = 0;
    // Bytes written between the header and the pixel map (opcodes and their data).
    Bytes before;
    uint16_t versionOp = 0x0011;
    uint16_t version = 0x02FF;
    uint16_t headerOp = 0x0C00;
    uint16_t packType = 0;
    uint16_t pixelType = 16;
    uint16_t pixelSize = 32;
    uint16_t cmpCount = 3;
    uint16_t cmpSize = 8;
    // Direct: 0xAARRGGBB pixels, rows top down. Indexed: indices, and the table's RGB colours.
    std::vector<uint32_t> pixels;
    std::vector<uint32_t> table;
};

inline uint32_t RowBytesOf(const SPict& p, bool direct)
{
    return p.rowBytes ? p.rowBytes : 0x8000u | uint32_t(direct ? 4 * p.width : p.width);
}

inline void PutHeader(Bytes& out, const SPict& p)
{
    Be16(out, 0);
    Be16(out, uint32_t(p.top));
    Be16(out, uint32_t(p.left));
    Be16(out, uint32_t(p.top + p.height));
    Be16(out, uint32_t(p.left + p.width));
    Be16(out, p.versionOp);
    Be16(out, p.version);
    Be16(out, p.headerOp);
    out.resize(out.size() + 24, 0);
    out.insert(out.end(), p.before.begin(), p.before.end());
}

inline void PutBounds(Bytes& out, const SPict& p)
{
    Be16(out, uint32_t(p.top));
    Be16(out, uint32_t(p.left));
    Be16(out, uint32_t(p.top + p.height));
    Be16(out, uint32_t(p.left + p.width));
}

// A pixel map's bounds, version, packing, packed size and resolution (72 dpi both ways).
inline void PutPixMapStart(Bytes& out, const SPict& p)
{
    PutBounds(out, p);
    Be16(out, 0);
    Be16(out, p.packType);
    Be32(out, 0);
    Be32(out, 72u << 16);
    Be32(out, 72u << 16);
}

inline void PutRectsAndMode(Bytes& out, const SPict& p)
{
    PutBounds(out, p);
    PutBounds(out, p);
    Be16(out, 0);
}

// A DirectBitsRect picture: the planes alpha (4 components only), red, green, blue per row.
inline Bytes Direct(const SPict& p)
{
    Bytes out;
    PutHeader(out, p);
    Be16(out, 0x009A);
    const uint32_t rowBytes = RowBytesOf(p, true);
    Be32(out, 0xFF);
    Be16(out, rowBytes);
    PutPixMapStart(out, p);
    Be16(out, p.pixelType);
    Be16(out, p.pixelSize);
    Be16(out, p.cmpCount);
    Be16(out, p.cmpSize);
    Be32(out, 0);
    Be32(out, 0);
    Be32(out, 0);
    PutRectsAndMode(out, p);
    for (int32_t y = 0; y < p.height; ++y) {
        Bytes row;
        const int shifts4[] = {24, 16, 8, 0};
        const int shifts3[] = {16, 8, 0};
        const int* shifts = p.cmpCount == 4 ? shifts4 : shifts3;
        for (int c = 0; c < (p.cmpCount == 4 ? 4 : 3); ++c)
            for (int32_t x = 0; x < p.width; ++x)
                row.push_back(uint8_t(p.pixels[size_t(y * p.width + x)] >> shifts[c]));
        PutRow(out, row, rowBytes);
    }
    return out;
}

// A PackBitsRect picture of 8-bit indices into its colour table.
inline Bytes Indexed(SPict p)
{
    if (p.pixelSize == 32)
        p.pixelSize = 8;
    Bytes out;
    PutHeader(out, p);
    Be16(out, 0x0098);
    const uint32_t rowBytes = RowBytesOf(p, false);
    Be16(out, rowBytes);
    PutPixMapStart(out, p);
    Be16(out, 0);
    Be16(out, p.pixelSize);
    Be16(out, 1);
    Be16(out, p.cmpSize);
    Be32(out, 0);
    Be32(out, 0);
    Be32(out, 0);
    Be32(out, 0);
    Be16(out, 0x8000);
    Be16(out, uint32_t(p.table.size()) - 1);
    for (size_t i = 0; i < p.table.size(); ++i) {
        const uint32_t c = p.table[i];
        Be16(out, uint32_t(i));
        Be16(out, (c >> 16 & 0xFF) * 0x101);
        Be16(out, (c >> 8 & 0xFF) * 0x101);
        Be16(out, (c & 0xFF) * 0x101);
    }
    PutRectsAndMode(out, p);
    for (int32_t y = 0; y < p.height; ++y) {
        Bytes row;
        for (int32_t x = 0; x < p.width; ++x)
            row.push_back(uint8_t(p.pixels[size_t(y * p.width + x)]));
        PutRow(out, row, rowBytes);
    }
    return out;
}

} // namespace picttest
