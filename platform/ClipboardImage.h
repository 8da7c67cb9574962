// The picture forms the clipboard carries besides the bare bitmap (the 40-byte header, no colour
// table for 24 bits, rows bottom up): the same bitmap behind a 14-byte ".bmp" file header
// ("image/bmp"), and PNG ("image/png", through Cairo). The readers take outside bytes: they never
// read past the length given and answer false for anything they cannot take.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace px {

// The bitmap behind a file header whose pixel offset counts the header and the colour table; false
// when the bitmap is shorter than its header.
bool WrapBmpFile(const uint8_t* dib, size_t length, std::vector<uint8_t>& file);
// The bytes after the file header of a ".bmp" file; false without "BM" or a whole bitmap header.
bool UnwrapBmpFile(const uint8_t* file, size_t length, std::vector<uint8_t>& dib);
// A 24-bit bottom-up bitmap (as the clipboard's copies make them) as PNG; false for another depth,
// rows the bytes do not hold, or when Cairo fails.
bool DibToPng(const uint8_t* dib, size_t length, std::vector<uint8_t>& png);
// A PNG as a 24-bit bottom-up bitmap, colours un-premultiplied and alpha dropped; false for anything
// Cairo cannot read.
bool PngToDib(const uint8_t* png, size_t length, std::vector<uint8_t>& dib);
// Row length in bytes of a bitmap row of the width and depth, padded to 4 bytes.
uint64_t DibRowBytes(uint64_t width, uint32_t bits);
// A 40-byte bitmap header of 24 bits, uncompressed, positive height, written at out.
void WriteDib24Header(uint8_t* out, int32_t width, int32_t height);

} // namespace px
