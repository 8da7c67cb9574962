// LZW decoding of TIFF strips (codes of 9 to 12 bits, most significant bit first, widths changed
// one code early) and the horizontal-differencing predictor. Decoding never writes past the output
// buffer and stops at the end of information, at the end of the input or at a code the table
// cannot hold; the caller compares the length with what the strip should give.
#pragma once

#include "framework/foundation/BaseObject.h"

#include <cstdint>

class CTiffStringTable;

// Reads codes of a given width from packed bytes.
class CTiffGetCode {
public:
    CTiffGetCode(const uint8_t* input, uint32_t length)
        : m_input(input)
        , m_length(length)
    {
    }

    // False when fewer than width bits remain.
    bool GetCode(uint32_t& code, uint32_t width);

private:
    const uint8_t* m_input;
    uint32_t m_length;
    uint16_t m_bitPosition = 0;
    uint32_t m_bytePosition = 0;
};

class CTiffLZWDecode : public CBaseObject {
public:
    // Code width for the table's next free code.
    static uint32_t WidthFor(uint32_t count, uint32_t width);
    // The most bytes any strip of inputBytes bytes decodes to: its codes take at least 9 bits each,
    // and the k-th code after a reset gives at most k bytes (each string added is one byte longer
    // than a string already there), none longer than the 4096 codes allow.
    static uint64_t MostOutput(uint64_t inputBytes);

    // Decodes input into output (capacity bytes); length receives the bytes written. 9 when the
    // table is not valid, else 0.
    [[nodiscard]] virtual int32_t Decode(const uint8_t* input, uint32_t inputLength, uint8_t* output,
        uint32_t capacity, uint32_t& length, CTiffStringTable& table);
    // Adds to each sample byte, from a row's second pixel on, the same sample of the pixel before.
    virtual void UndoPredictor(uint8_t* data, uint32_t width, uint32_t rows, uint32_t samples);
};
