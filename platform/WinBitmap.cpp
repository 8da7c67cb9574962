/*
 * Assembles header fields from little-endian bytes by shifting, whatever the machine's byte order
 * or the buffer's alignment; 40 bytes must be readable.
 */
#include "platform/WinBitmap.h"

namespace px {

uint16_t ReadLE16(const uint8_t* bytes)
{
    return uint16_t(bytes[0] | bytes[1] << 8);
}

uint32_t ReadLE32(const uint8_t* bytes)
{
    // Each byte is widened before its shift, since 0x80 or more would reach int's sign bit.
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

void DecodeBitmapInfoHeader(const uint8_t* bytes, BITMAPINFOHEADER& header)
{
    header.biSize = ReadLE32(bytes);
    header.biWidth = int32_t(ReadLE32(bytes + 4));
    // The cast keeps the sign: stored FF FF FF FF becomes -1.
    header.biHeight = int32_t(ReadLE32(bytes + 8));
    header.biPlanes = ReadLE16(bytes + 12);
    header.biBitCount = ReadLE16(bytes + 14);
    header.biCompression = ReadLE32(bytes + 16);
    header.biSizeImage = ReadLE32(bytes + 20);
    header.biXPelsPerMeter = int32_t(ReadLE32(bytes + 24));
    header.biYPelsPerMeter = int32_t(ReadLE32(bytes + 28));
    header.biClrUsed = ReadLE32(bytes + 32);
    header.biClrImportant = ReadLE32(bytes + 36);
}

} // namespace px
