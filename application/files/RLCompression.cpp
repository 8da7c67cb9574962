/*
 * Unpacks and packs PackBits rows with two cursors that each call sets afresh, so one object can
 * serve row after row but not two calls at once. Unpack checks the source before it reads and cuts
 * what it writes to the space left; Pack checks the room for each packet first and gives up with
 * 0.
 */
#include "application/files/RLCompression.h"

#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <cstring>

int32_t CRLCompression::Unpack(
    uint8_t* destination, uint32_t expected, const uint8_t* source, uint32_t sourceSize)
{
    m_in = source;
    m_out = destination;
    const uint8_t* const inEnd = source + sourceSize;
    uint8_t* const outEnd = destination + expected;
    while (m_out < outEnd) {
        if (m_in >= inEnd)
            return kErrInvalidFormat;
        // Read as signed: 0x02 copies the next 3 bytes, 0xFE (-2) repeats the next byte 3 times.
        // 0x80 (-128) is a run of 129 here, not the no-op of standard PackBits; Pack does not
        // write it, since its runs end at 128 (-127).
        const int32_t n = int8_t(*m_in++);
        if (n >= 0) {
            const uint32_t want = uint32_t(n) + 1;
            const uint32_t have = uint32_t(inEnd - m_in);
            const uint32_t take = std::min({want, have, uint32_t(outEnd - m_out)});
            std::memcpy(m_out, m_in, take);
            m_out += take;
            m_in += take;
            // A literal cut by the end of the output is accepted. One cut by the end of the source
            // is an error, with the bytes it had already copied.
            if (take < want && m_out < outEnd)
                return kErrInvalidFormat;
        } else {
            if (m_in >= inEnd)
                return kErrInvalidFormat;
            const uint8_t value = *m_in++;
            const uint32_t take = std::min(uint32_t(1 - n), uint32_t(outEnd - m_out));
            std::memset(m_out, value, take);
            m_out += take;
        }
    }
    return kErrNone;
}

uint32_t CRLCompression::Pack(const uint8_t* source, uint32_t count, uint8_t* destination, uint32_t capacity)
{
    m_in = source;
    m_out = destination;
    const uint8_t* const end = source + count;
    uint8_t* const outEnd = destination + capacity;
    while (m_in < end) {
        // A run of equal bytes here, at most 128 long.
        uint32_t run = 1;
        while (m_in + run < end && run < 128 && m_in[run] == m_in[0])
            ++run;
        // Pairs stay in literals, as a run packet of two bytes would save nothing. A run of 5 gets
        // the header 1 - 5 = -4 (0xFC).
        if (run >= 3) {
            if (outEnd - m_out < 2)
                return 0;
            *m_out++ = uint8_t(int8_t(1 - int32_t(run)));
            *m_out++ = m_in[0];
            m_in += run;
            continue;
        }
        // A literal up to the next run of three or 128 bytes.
        uint32_t literal = 0;
        while (m_in + literal < end && literal < 128) {
            const uint8_t* p = m_in + literal;
            if (p + 2 < end && p[0] == p[1] && p[1] == p[2])
                break;
            ++literal;
        }
        // The literal holds at least one byte, because three equal bytes at its start were taken
        // as a run above; so literal - 1 cannot wrap.
        if (uint32_t(outEnd - m_out) < literal + 1)
            return 0;
        *m_out++ = uint8_t(literal - 1);
        std::memcpy(m_out, m_in, literal);
        m_out += literal;
        m_in += literal;
    }
    return uint32_t(m_out - destination);
}

bool PackRowPackBits(const uint8_t* row, uint32_t count, uint8_t* out, uint32_t& packed)
{
    CRLCompression compressor;
    packed = compressor.Pack(row, count, out, CRLCompression::kMaxPackedRow);
    // An empty row also packs to 0 bytes, so 0 means failure only when there was something to
    // pack.
    return packed != 0 || count == 0;
}
