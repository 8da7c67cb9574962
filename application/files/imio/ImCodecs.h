// The PNG and JPEG codecs of the program's image library, over plain pixel buffers: 32-bit words
// 0xAARRGGBB, rows packed. Readers check the size a file declares before anything is allocated,
// against the limits below and against what its compressed data can hold at the format's best
// compression; libpng and libjpeg report errors by longjmp, which never crosses a frame with
// objects to destroy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace imIO {

// Largest side, and largest pixel count, of a picture file the library reads.
inline constexpr uint32_t kMaxSide = 32768;
inline constexpr uint64_t kMaxPixels = uint64_t(1) << 28;

bool IsPng(const uint8_t* data, size_t size);
bool IsJpeg(const uint8_t* data, size_t size);

// 0 with the pixels and size; 2 for a damaged file, a size over the limits or more pixels than its
// compressed data can hold (an arithmetic-coded JPEG, whose coding has no such bound, included), 9
// without memory.
[[nodiscard]] int32_t DecodePng(
    const uint8_t* data, size_t size, std::vector<uint32_t>& pixels, uint32_t& width, uint32_t& height);
[[nodiscard]] int32_t DecodeJpeg(
    const uint8_t* data, size_t size, std::vector<uint32_t>& pixels, uint32_t& width, uint32_t& height);

// The file's bytes: PNG with or without its alpha plane, JPEG at a quality of 1 to 100. 0, or 9.
[[nodiscard]] int32_t EncodePng(
    const uint32_t* pixels, uint32_t width, uint32_t height, bool alpha, std::vector<uint8_t>& out);
[[nodiscard]] int32_t EncodeJpeg(
    const uint32_t* pixels, uint32_t width, uint32_t height, int quality, std::vector<uint8_t>& out);

} // namespace imIO
