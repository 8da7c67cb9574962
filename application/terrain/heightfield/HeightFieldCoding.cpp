/*
 * Codes 16-bit arrays as big-endian run pairs and decodes them again, and decodes 32-bit arrays
 * stored as four byte planes. The byte-length entry points turn the length into a value count by
 * integer division and pass on to the counted versions. Both decoders compare lengths before they
 * touch memory and answer 0 only when the output was filled exactly. After a failure the values
 * decoded so far remain in the output.
 */
#include "application/terrain/heightfield/HeightFieldCoding.h"

#include "framework/foundation/ResultCodes.h"

#include <bit>
#include <cstring>

namespace {

void PutBig16(uint8_t* at, uint32_t v)
{
    at[0] = uint8_t(v >> 8);
    at[1] = uint8_t(v);
}

uint32_t GetBig16(const uint8_t* at)
{
    return (uint32_t(at[0]) << 8) | at[1];
}

} // namespace

uint32_t EncodeRuns16(const uint16_t* values, uint8_t* out, uint32_t count)
{
    // Widened before doubling, so that a large count cannot wrap the limit.
    const uint64_t limit = uint64_t(count) * 2;
    uint64_t at = 0;
    uint32_t i = 0;
    while (i < count && at < limit) {
        const uint16_t value = values[i];
        uint32_t run = 1;
        // A run stops at 0xffff because its count word has 16 bits: 70000 equal values become runs
        // of 65535 and 4465.
        while (i + run < count && values[i + run] == value && run < 0xffff)
            ++run;
        PutBig16(out + at, run);
        PutBig16(out + at + 2, value);
        at += 4;
        i += run;
    }
    // A coding that reached the raw size is dropped by the caller; the closing words are written
    // only where they fit the count * 2 + 4 bytes of out.
    if (at <= limit)
        std::memset(out + at, 0, 4);
    // The closing 4 bytes count even when they were not written. Three distinct values give limit
    // 6: two pairs bring at to 8, the loop stops, and the answer 12 exceeds the 6 raw bytes.
    return uint32_t(at + 4);
}

uint32_t PackRuns16(const uint16_t* values, uint8_t* out, uint32_t byteLength, uint32_t& codedLength)
{
    codedLength = EncodeRuns16(values, out, byteLength / 2);
    return codedLength;
}

int32_t DecodeRuns16(const uint8_t* coded, size_t codedLength, uint16_t* values, uint32_t count)
{
    size_t at = 0;
    uint64_t filled = 0;
    for (;;) {
        if (at + 2 > codedLength)
            return kErrInvalidFormat;
        const uint32_t run = GetBig16(coded + at);
        if (run == 0)
            break;
        // Tested before the copy, so a run never writes past count; filled has 64 bits, so the sum
        // cannot wrap.
        if (at + 4 > codedLength || filled + run > count)
            return kErrInvalidFormat;
        const auto value = uint16_t(GetBig16(coded + at + 2));
        for (uint32_t k = 0; k < run; ++k)
            values[filled + k] = value;
        filled += run;
        at += 4;
    }
    return filled == count ? 0 : kErrInvalidFormat;
}

int32_t UnpackRuns16(const uint8_t* coded, size_t codedLength, uint16_t* values, uint32_t byteLength)
{
    return DecodeRuns16(coded, codedLength, values, byteLength / 2);
}

int32_t DecodePlaneRuns32(const uint8_t* coded, size_t codedLength, uint32_t* values, uint32_t wordCount)
{
    auto* bytes = reinterpret_cast<uint8_t*>(values);
    size_t at = 0;
    for (int32_t plane = 0; plane < 4; ++plane) {
        // The plane's byte of each word in native order: the most significant byte first.
        const int32_t shift = 24 - 8 * plane;
        // Plane 0 has shift 24, which is byte 3 of a little-endian word and byte 0 of a big-endian
        // one.
        const size_t lane = std::endian::native == std::endian::little ? size_t(shift / 8) : size_t(plane);
        uint32_t produced = 0;
        while (produced < wordCount) {
            if (at >= codedLength)
                return kErrInvalidFormat;
            const uint32_t control = coded[at++];
            if (control >= 0x80) {
                const uint32_t n = control - 0x80;
                // Both subtractions stay non-negative, since produced is below wordCount and at
                // has not passed codedLength. A zero count fills nothing, yet the control byte is
                // consumed, so the loop still ends.
                if (n > wordCount - produced || codedLength - at < n)
                    return kErrInvalidFormat;
                for (uint32_t k = 0; k < n; ++k)
                    bytes[size_t(produced + k) * 4 + lane] = coded[at + k];
                at += n;
                produced += n;
            } else {
                if (control > wordCount - produced || at >= codedLength)
                    return kErrInvalidFormat;
                const uint8_t value = coded[at++];
                for (uint32_t k = 0; k < control; ++k)
                    bytes[size_t(produced + k) * 4 + lane] = value;
                produced += control;
            }
        }
    }
    return 0;
}

int32_t UnpackPlanes32(const uint8_t* coded, size_t codedLength, uint32_t* values, uint32_t byteLength)
{
    return DecodePlaneRuns32(coded, codedLength, values, byteLength / 4);
}
