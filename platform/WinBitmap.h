// The window system's device-independent bitmap records: the 40-byte header, a colour-table entry
// and the header with one entry as the drawing calls take them. Bytes from files are decoded field by
// field (little-endian), never cast onto these records.
#pragma once

#include <cstdint>

struct BITMAPINFOHEADER {
    uint32_t biSize = 0;
    // Negative height: rows run top down; positive: bottom up.
    int32_t biWidth = 0;
    int32_t biHeight = 0;
    uint16_t biPlanes = 0;
    uint16_t biBitCount = 0;
    uint32_t biCompression = 0;
    uint32_t biSizeImage = 0;
    int32_t biXPelsPerMeter = 0;
    int32_t biYPelsPerMeter = 0;
    uint32_t biClrUsed = 0;
    uint32_t biClrImportant = 0;
};

struct RGBQUAD {
    uint8_t rgbBlue = 0;
    uint8_t rgbGreen = 0;
    uint8_t rgbRed = 0;
    uint8_t rgbReserved = 0;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

// Uncompressed rows.
inline constexpr uint32_t BI_RGB = 0;

namespace px {

// Bytes of the header as stored, and of the file header in front of it in a ".bmp" file.
inline constexpr uint32_t kBitmapInfoHeaderBytes = 40;
inline constexpr uint32_t kBitmapFileHeaderBytes = 14;
// "BM" read as a little-endian 16-bit value.
inline constexpr uint16_t kBitmapFileSignature = 0x4D42;

// The header from its 40 stored bytes.
void DecodeBitmapInfoHeader(const uint8_t* bytes, BITMAPINFOHEADER& header);
uint16_t ReadLE16(const uint8_t* bytes);
uint32_t ReadLE32(const uint8_t* bytes);

} // namespace px
