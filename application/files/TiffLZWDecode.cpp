/*
 * Turns LZW codes into bytes: CTiffGetCode supplies a code at the current width, the string table
 * gives its bytes, and a code that follows another adds a string to the table, whose count then
 * sets the next width. Decode resets the table it is given, so one table can serve strip after
 * strip but not two decodes at once. UndoPredictor is a separate pass over decoded rows.
 */
#include "application/files/TiffLZWDecode.h"

#include "application/files/TiffStringTable.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <cstring>

bool CTiffGetCode::GetCode(uint32_t& code, uint32_t width)
{
    // Counted in 64 bits, since a large length times 8 overflows 32. A remainder shorter than one
    // code leaves the position where it is.
    if (uint64_t(m_bytePosition) * 8 + m_bitPosition + width > uint64_t(m_length) * 8)
        return false;
    uint32_t word = 0;
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t at = m_bytePosition + i;
        word = word << 8 | (at < m_length ? m_input[at] : 0u);
    }
    // Four bytes are enough: 7 skipped bits and a 12-bit code use 19 of 32. At bit 3 with width 9,
    // the left shift drops 3 bits and the right shift by 23 leaves the code.
    code = (word << m_bitPosition) >> (32 - width);
    const uint32_t bits = m_bitPosition + width;
    m_bytePosition += bits / 8;
    m_bitPosition = uint16_t(bits % 8);
    return true;
}

uint32_t CTiffLZWDecode::WidthFor(uint32_t count, uint32_t width)
{
    // Each limit is one below a power of two: at count 511 the width is already 10, though 511
    // itself fits in 9 bits. From 4095 on the width stays as it was.
    if (count < 511)
        return 9;
    if (count < 1023)
        return 10;
    if (count < 2047)
        return 11;
    if (count < 4095)
        return 12;
    return width;
}

uint64_t CTiffLZWDecode::MostOutput(uint64_t inputBytes)
{
    const uint64_t codes = inputBytes * 8 / 9;
    const uint64_t longest = CTiffStringTable::kCodes;
    // The sum 1 + 2 + ... + codes: 9 input bytes hold 8 codes and give at most 36 bytes.
    if (codes <= longest)
        return codes * (codes + 1) / 2;
    return longest * (longest + 1) / 2 + (codes - longest) * longest;
}

int32_t CTiffLZWDecode::Decode(const uint8_t* input, uint32_t inputLength, uint8_t* output, uint32_t capacity,
    uint32_t& length, CTiffStringTable& table)
{
    length = 0;
    if (!table.IsValid())
        return kErrMemory;
    // Every strip starts from the initial table, whether or not its first code is a clear code.
    table.Reset();
    CTiffGetCode reader(input, inputLength);
    uint32_t width = 9;
    uint32_t code = 0;
    // The previous code; none at the start and after a clear code, where a code is a literal.
    int64_t previous = -1;
    while (reader.GetCode(code, width) && code != CTiffStringTable::kEndCode) {
        if (code == CTiffStringTable::kClearCode) {
            table.Reset();
            width = 9;
            previous = -1;
            continue;
        }
        uint32_t first = 0;
        uint32_t n = 0;
        if (previous < 0 || code < table.Count()) {
            // With no previous string to extend, a code beyond the table has no meaning and ends
            // the decoding.
            if (code >= table.Count())
                break;
            n = table.LengthOf(code);
            first = table.StringAt(code)[0];
            if (length + uint64_t(n) > capacity) {
                std::memcpy(output + length, table.StringAt(code), capacity - length);
                length = capacity;
                break;
            }
            length += table.CopyString(code, output + length);
            if (previous >= 0)
                static_cast<void>(table.AddString(uint32_t(previous), code));
        } else if (code == table.Count()) {
            // The code names the string about to be added: the previous one followed by its own
            // first byte. After "ab" it stands for "aba".
            const uint32_t p = uint32_t(previous);
            n = table.LengthOf(p) + 1;
            first = table.StringAt(p)[0];
            const uint32_t fit = uint32_t(std::min<uint64_t>(n, capacity - length));
            std::memcpy(output + length, table.StringAt(p), std::min(fit, n - 1));
            if (fit == n)
                output[length + n - 1] = uint8_t(first);
            length += fit;
            if (fit < n)
                break;
            static_cast<void>(table.AddString(p, p));
        } else {
            break;
        }
        width = WidthFor(table.Count(), width);
        previous = code;
    }
    return kErrNone;
}

void CTiffLZWDecode::UndoPredictor(uint8_t* data, uint32_t width, uint32_t rows, uint32_t samples)
{
    const size_t rowBytes = size_t(width) * samples;
    for (uint32_t y = 0; y < rows; ++y) {
        uint8_t* row = data + size_t(y) * rowBytes;
        // Goes left to right so that each sum uses a neighbour already restored: with one sample,
        // 10, 5, 5 becomes 10, 15, 20. Sums wrap at 256.
        for (size_t i = samples; i < rowBytes; ++i)
            row[i] = uint8_t(row[i] + row[i - samples]);
    }
}
