// The run-length codings of terrain elevations in stored records.
//
// Run pairs ('rle_'): big-endian 16-bit (count, value) pairs, count 1..65535, over the row-major
// array, closed by a zero count word and two zero bytes; the coded length includes those 4 bytes.
// Byte planes ('prle', read only): the array as 32-bit words in native order, stored as four planes
// of its bytes, most significant first; each plane is a run of control bytes, c >= 0x80 followed by
// c - 0x80 literal bytes, c < 0x80 by one byte repeated c times, and holds exactly one byte per word.
#pragma once

#include <cstddef>
#include <cstdint>

// Codes count values into out, which has room for count * 2 + 4 bytes. Stops as soon as the coded
// runs reach count * 2 bytes (the coding would save nothing). Answers the coded length.
uint32_t EncodeRuns16(const uint16_t* values, uint8_t* out, uint32_t count);
// The same for byteLength bytes of values; codedLength receives the coded length, also answered.
uint32_t PackRuns16(const uint16_t* values, uint8_t* out, uint32_t byteLength, uint32_t& codedLength);

// Decodes exactly count values from codedLength bytes: 0, or 2 when the pairs run past the input,
// miss their closing zero word, or produce more or fewer values than count.
[[nodiscard]] int32_t DecodeRuns16(
    const uint8_t* coded, size_t codedLength, uint16_t* values, uint32_t count);
// byteLength bytes of values (even).
[[nodiscard]] int32_t UnpackRuns16(
    const uint8_t* coded, size_t codedLength, uint16_t* values, uint32_t byteLength);

// Decodes four planes of wordCount bytes into wordCount 32-bit words: 0, or 2 when a run or literal
// overflows its plane or the input ends first.
[[nodiscard]] int32_t DecodePlaneRuns32(
    const uint8_t* coded, size_t codedLength, uint32_t* values, uint32_t wordCount);
// byteLength bytes of values (a multiple of 4).
[[nodiscard]] int32_t UnpackPlanes32(
    const uint8_t* coded, size_t codedLength, uint32_t* values, uint32_t byteLength);
