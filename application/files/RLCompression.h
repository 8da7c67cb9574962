// PackBits run-length rows: a header n from 0 to 127 copies the next n + 1 bytes, one from -128 to
// -1 repeats the next byte 1 - n times. Holds only the cursors of one call.
#pragma once

#include "framework/foundation/BaseObject.h"

#include <cstdint>

class CRLCompression : public CBaseObject {
public:
    // Rows given to PackRowPackBits pack into at most this many bytes.
    static constexpr uint32_t kMaxPackedRow = 32000;

    // Decodes headers until expected bytes are out; a last run or literal is cut there. 2 when the
    // source ends first (the rest of destination is left as it was).
    [[nodiscard]] int32_t Unpack(
        uint8_t* destination, uint32_t expected, const uint8_t* source, uint32_t sourceSize);
    // Packs count bytes: runs of 3 or more equal bytes as runs of up to 128, other bytes as
    // literals of up to 128. The packed size, or 0 when it would not fit capacity.
    uint32_t Pack(const uint8_t* source, uint32_t count, uint8_t* destination, uint32_t capacity);
    // The largest packed size of count bytes.
    static uint32_t MaxPackedSize(uint32_t count) { return count + (count + 127) / 128; }

private:
    const uint8_t* m_in = nullptr;
    uint8_t* m_out = nullptr;
};

// One row packed into out (at most kMaxPackedRow bytes) with a compressor of its own; false when
// it does not fit.
bool PackRowPackBits(const uint8_t* row, uint32_t count, uint8_t* out, uint32_t& packed);
