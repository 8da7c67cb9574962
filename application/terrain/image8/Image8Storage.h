// The stored header of an 8-bit grey image: 80 bytes, the tags "imge" and "iv08", ten big-endian
// 32-bit words (bytes per unit, units per row, bytes per row, rows, logical origin x and y, active
// area top, left, bottom, right) and 32 unused bytes, written as zeros.
#pragma once

#include "framework/imaging/ImageStorage.h"

#include <cstddef>
#include <cstdint>

void Image8HeaderEncode_(const SImageHeader& header, uint8_t* out);
// 2: not 80 bytes, or other tags; 16: bytes per unit other than 1, width 0, non-zero row bytes below
// the width, rows 0 or beyond 2^31 - 1, or a grid whose bytes do not fit the spool's 32-bit sizes.
// header is filled only on success.
[[nodiscard]] int32_t Image8HeaderDecode_(const uint8_t* in, size_t size, SImageHeader& header);
