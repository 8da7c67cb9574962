// The stored form of an image, over plain byte buffers: the 80-byte big-endian header entry and the
// image run-length codec ("prle" data entries). The codec packs four planes of one byte per pixel,
// alpha, red, green and blue, with green and blue stored as differences to red. Sizes are computed in
// 64 bits, so no count wraps; callers hand every reader the exact length of its input.
#pragma once

#include <cstddef>
#include <cstdint>

// Geometry recorded in an image's header entry.
struct SImageHeader {
    uint32_t bytesPerUnit = 4;
    uint32_t unitsPerRow = 0;
    uint32_t bytesPerRow = 0; // 0: packed rows of unitsPerRow * 4 bytes
    uint32_t totalRows = 0;
    int32_t originX = 0;
    int32_t originY = 0;
    int32_t activeTop = 0;
    int32_t activeLeft = 0;
    int32_t activeBottom = 0;
    int32_t activeRight = 0;

    bool operator==(const SImageHeader&) const = default;
};

inline constexpr uint32_t kImageHeaderBytes = 80;
// The packed data entry begins with a 64-byte head: the tag "prle" (or "rle2") and 60 zero bytes.
inline constexpr uint32_t kPRLEHeadBytes = 64;

// Writes the header into out[0..79]: the tags "imge" and "iv32", the ten words, then zeros.
void ImageHeaderEncode_(const SImageHeader& header, uint8_t* out);
// Reads an 80-byte header entry. 2: not 80 bytes, or other tags; 16: bytes per unit other than 4,
// width 0, or non-zero row bytes below width * 4; 22: the pixel memory (row bytes times rows) does
// not fit 32 bits. header is filled only on success.
[[nodiscard]] int32_t ImageHeaderDecode_(const uint8_t* in, size_t size, SImageHeader& header);

// The largest packet output for an image of pixels pixels: 4 1/16 bytes per pixel plus 16, exact
// for every 32-bit count.
constexpr uint64_t PRLEMaxBytes_(uint64_t pixels)
{
    return (pixels * 65) / 16 + 16;
}

// The smallest packet input for an image of pixels pixels: a packet gives at most 127 bytes of its
// plane (a run of 127: two bytes), so each of the four planes takes two bytes per 127 begun.
constexpr uint64_t PRLEMinBytes_(uint64_t pixels)
{
    return 8 * ((pixels + 126) / 127);
}

// Whether a resource data entry of length bytes can fill the pixels the header states: the plain
// form is exactly row bytes times rows; the packed form needs packed rows and at least its head and
// PRLEMinBytes_ of the pixels. 0 or 2; an empty entry fills only an image without pixels.
[[nodiscard]] int32_t ImageEntryFits_(const SImageHeader& header, uint64_t length);

// Packs count pixels (machine-order words, rows packed) into out, which holds at least
// PRLEMaxBytes_(count) bytes; returns the packet bytes written. The pixels are not changed.
size_t PRLEPack_(const uint32_t* pixels, size_t count, uint8_t* out);

// Packs one plane of count bytes; returns the bytes written (at most count + count / 64 + 4).
size_t PRLEPackPlane_(const uint8_t* plane, size_t count, uint8_t* out);

// Fills count pixels from the packet bytes in[0..size). 2 when a packet runs past what remains of its
// plane, or when the input ends before the four planes are full; the pixels are then partly written.
// Bytes after the last plane are not read.
[[nodiscard]] int32_t PRLEExpand_(const uint8_t* in, size_t size, uint32_t* pixels, size_t count);

// The tag of a packed entry's first four bytes: "prle", or the older "rle2".
bool PRLEIsTag_(const uint8_t* in);
// Writes the 64-byte head: "prle" and 60 zeros.
void PRLEWriteHead_(uint8_t* out);

// Reverses the bytes of count words: machine order to big-endian pixels on a little-endian machine.
void ImageFlipPixels_(uint32_t* pixels, size_t count);
