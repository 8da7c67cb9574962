// The packed "SpGradient" resource format over plain buffers: the colour part (red, green and blue of
// entry 0, then straight segments of a length byte and the end entry's three bytes) followed by the
// alpha part (the transparency 255 - alpha byte of entry 0, then segments of a length byte and the
// end's transparency). A length byte of 0 means 256 entries. Channel bytes are 16-bit high bytes.
#pragma once

#include "framework/imaging/ImVector64.h"

#include <cstddef>
#include <cstdint>

// The longest packed table: every segment one entry long.
inline constexpr size_t kSpGradientMaxPacked = 3 + 4 * 512 + 1 + 2 * 512;
// How far (in 16-bit channel units, two steps of the stored byte) the table that the reader rebuilds
// from a packed segment may lie from the entries it covers.
inline constexpr int32_t kSpGradientTolerance = 512;

// Packs the 513 entries of table into out (at least kSpGradientMaxPacked bytes); returns the bytes
// written. Each segment is grown one entry at a time while the rebuilt ramp stays within the
// tolerance of every entry (so every unpacked channel does), up to 256 entries.
size_t SpGradientPack_(const CImVector64* table, uint8_t* out);

// Fills the 513 entries of table from in[0..size). 8 (the table unchanged) when the segments of either
// part do not reach entry 512 within the input; bytes after the alpha part are ignored.
[[nodiscard]] int32_t SpGradientUnpack_(const uint8_t* in, size_t size, CImVector64* table);
