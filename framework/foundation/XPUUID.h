// A 16-byte unique identifier laid out as a 32-bit word, two 16-bit words and eight bytes, each word in
// the machine's byte order. Order and equality are those of the 16 stored bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>

class CXPUUID {
public:
    // Text forms selected by the format code of ToText and the text constructor; any other code is
    // the 32 plain hexadecimal digits.
    enum { kListForm = 0, kBracedForm = 2, kDashedForm = 3, kPlainForm = 4 };

    CXPUUID() = default;
    // Reads the form of the code; an unreadable text leaves the identifier all zero.
    CXPUUID(const char* text, int format);

    void Clear();
    CXPUUID& CopyTo(CXPUUID& other) const;
    // A fresh random identifier (version 4 layout); 0 and all zero when no randomness can be had.
    int Generate();

    bool operator==(const CXPUUID& other) const;
    bool operator<(const CXPUUID& other) const { return Compare(other) < 0; }
    // -1, 0 or 1, the stored bytes compared in order as unsigned bytes.
    int Compare(const CXPUUID& other) const;
    int CompareToNull() const;

    // Writes at most size bytes, the last always zero; returns what snprintf returns.
    int ToText(char* buffer, size_t size, int format) const;

private:
    uint32_t m_data1 = 0;
    uint16_t m_data2 = 0;
    uint16_t m_data3 = 0;
    uint8_t m_data4[8] = {};
};

static_assert(sizeof(CXPUUID) == 16);

void PrintTo(const CXPUUID& id, std::ostream* os);
