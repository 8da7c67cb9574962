// PNG files as straight ARGB pixels (0xAARRGGBB words, rows top down, packed), through libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SPixels {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> argb;
};

// Larger images are refused, so that a file cannot make the tool allocate without bound.
inline constexpr uint64_t kPngMaxPixels = uint64_t(1) << 26;

// Reads any PNG colour type and depth; false with the reason in why.
bool PngRead(const std::string& path, SPixels& out, std::string& why);
// Writes 8 bits per channel with alpha; false with the reason in why.
bool PngWrite(const std::string& path, const SPixels& pixels, std::string& why);
