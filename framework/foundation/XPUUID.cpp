/*
 * Converts identifiers to and from four text forms, makes random ones and compares them. Reading
 * goes through eleven numbers, one for each word and byte of the layout, and the members are set
 * only after the whole form has matched. Generating and comparing work on the object's raw 16
 * bytes instead, which relies on the layout having no padding.
 */
#include "framework/foundation/XPUUID.h"

#include "platform/Entropy.h"

#include <cstdio>
#include <cstring>
#include <ostream>

CXPUUID::CXPUUID(const char* text, int format)
{
    if (!text)
        return;
    // v[0] to v[2] hold the three words and v[3] to v[10] the eight bytes, whatever the form.
    unsigned v[11] = {};
    bool ok = false;
    switch (format) {
    case kListForm:
        // %x also takes a 0x prefix, so the text written by ToText reads back.
        ok = std::sscanf(text, "%x, %x, %x, %x, %x, %x, %x, %x, %x, %x, %x", &v[0], &v[1], &v[2], &v[3],
                 &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10])
            == 11;
        break;
    case kBracedForm:
        ok = std::sscanf(text, "{ %x, %x, %x, { %x, %x, %x, %x, %x, %x, %x, %x } }", &v[0], &v[1], &v[2],
                 &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10])
            == 11;
        break;
    case kDashedForm: {
        // The usual form has four dashes; the older reading without the fourth dash is accepted too.
        unsigned hi = 0;
        unsigned long long lo = 0;
        int used = 0;
        // %n is stored only when everything before it has matched, and it does not add to the
        // count of 5.
        if (std::sscanf(text, "%8x-%4x-%4x-%4x-%12llx%n", &v[0], &v[1], &v[2], &hi, &lo, &used) == 5
            && used > 0) {
            // The fourth group gives two bytes, high one first: 89ab becomes 0x89 and 0xab. The
            // last group gives six in the same way.
            for (int i = 0; i < 2; ++i)
                v[3 + i] = (hi >> (8 - 8 * i)) & 0xFFu;
            for (int i = 0; i < 6; ++i)
                v[5 + i] = unsigned(lo >> (40 - 8 * i)) & 0xFFu;
            ok = true;
        } else {
            unsigned a = 0;
            unsigned b = 0;
            // For a last group 0123456789abcdef the first scan stops after 0123, where it expects
            // a dash. This scan starts over, overwrites v[0] to v[2], and splits the group into a
            // = 0x01234567 and b = 0x89abcdef.
            if (std::sscanf(text, "%x-%x-%x-%8x%8x", &v[0], &v[1], &v[2], &a, &b) == 5) {
                for (int i = 0; i < 4; ++i) {
                    v[3 + i] = (a >> (24 - 8 * i)) & 0xFFu;
                    v[7 + i] = (b >> (24 - 8 * i)) & 0xFFu;
                }
                ok = true;
            }
        }
        break;
    }
    default: {
        unsigned w[4] = {};
        if (std::sscanf(text, "%8x%8x%8x%8x", &w[0], &w[1], &w[2], &w[3]) == 4) {
            v[0] = w[0];
            // The second group of eight digits holds both 16-bit words: 12345678 gives 0x1234 and
            // 0x5678.
            v[1] = w[1] >> 16;
            v[2] = w[1] & 0xFFFFu;
            for (int i = 0; i < 4; ++i) {
                v[3 + i] = (w[2] >> (24 - 8 * i)) & 0xFFu;
                v[7 + i] = (w[3] >> (24 - 8 * i)) & 0xFFu;
            }
            ok = true;
        }
        break;
    }
    }
    if (!ok)
        return;
    m_data1 = v[0];
    // Values too large for their field lose their high bits here.
    m_data2 = uint16_t(v[1]);
    m_data3 = uint16_t(v[2]);
    for (int i = 0; i < 8; ++i)
        m_data4[i] = uint8_t(v[3 + i]);
}

void CXPUUID::Clear()
{
    *this = CXPUUID();
}

CXPUUID& CXPUUID::CopyTo(CXPUUID& other) const
{
    other = *this;
    return other;
}

int CXPUUID::Generate()
{
    // A failed call may have written some bytes, hence the Clear.
    if (!SysRandomBytes(this, sizeof *this)) {
        Clear();
        return 0;
    }
    // Version 4 in the high nibble of the third word, variant bits 10 at the top of the first byte.
    m_data3 = uint16_t((m_data3 & 0x0FFFu) | 0x4000u);
    // 0xFF becomes 0xBF; the byte ends up between 0x80 and 0xBF.
    m_data4[0] = uint8_t((m_data4[0] & 0x3Fu) | 0x80u);
    return 1;
}

bool CXPUUID::operator==(const CXPUUID& other) const
{
    return Compare(other) == 0;
}

int CXPUUID::Compare(const CXPUUID& other) const
{
    // memcmp promises only a sign, which the next line reduces to -1, 0 or 1. On a little-endian
    // machine the low byte of a word counts first, so a first word of 0x100 sorts before 0x1 and
    // the order differs from that of the text.
    const int c = std::memcmp(this, &other, sizeof *this);
    return (c > 0) - (c < 0);
}

int CXPUUID::CompareToNull() const
{
    return Compare(CXPUUID());
}

int CXPUUID::ToText(char* buffer, size_t size, int format) const
{
    if (!buffer || size == 0)
        return 0;
    const uint8_t* b = m_data4;
    int n = 0;
    switch (format) {
    case kListForm:
        n = std::snprintf(buffer, size, "0x%x, 0x%x, 0x%x, 0x%x, 0x%x, 0x%x, 0x%x, 0x%x, 0x%x, 0x%x, 0x%x",
            m_data1, m_data2, m_data3, b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]);
        break;
    case kBracedForm:
        n = std::snprintf(buffer, size,
            "{ 0x%x, 0x%x, 0x%x, { 0x%x, 0x%x, 0x%x, 0x%x, 0x%x, 0x%x, 0x%x, 0x%x } }", m_data1, m_data2,
            m_data3, b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]);
        break;
    case kDashedForm:
        n = std::snprintf(buffer, size, "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", m_data1, m_data2,
            m_data3, b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]);
        break;
    default:
        n = std::snprintf(buffer, size, "%08x%04x%04x%02x%02x%02x%02x%02x%02x%02x%02x", m_data1, m_data2,
            m_data3, b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]);
        break;
    }
    buffer[size - 1] = 0;
    // The length of the full text without its end zero, so a result of size or more means the text
    // was cut.
    return n;
}

void PrintTo(const CXPUUID& id, std::ostream* os)
{
    // The dashed form takes 36 characters and the end zero.
    char text[40];
    id.ToText(text, sizeof text, CXPUUID::kDashedForm);
    *os << text;
}
