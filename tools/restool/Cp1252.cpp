/*
 * Converts text between UTF-8, Windows-1252 and UTF-16. Both conversions out of UTF-8 share
 * DecodeUtf8, which checks the input and hands each character to a callback that stores it in the
 * target encoding or refuses it. The conversions into UTF-8 accept any input and build their
 * output with AppendUtf8. kHigh is the one table behind both directions of Windows-1252.
 */
#include "tools/restool/Cp1252.h"

#include <cstdint>
#include <cstdio>

namespace {

// Characters of bytes 0x80 to 0x9F; 0 where the byte is undefined.
constexpr char32_t kHigh[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
    0x0160, 0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC,
    0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// Below 0x80 and from 0xA0 to 0xFF byte and character are equal; the rest is searched in kHigh,
// where U+20AC at index 0 gives 0x80 and U+0178 at index 31 gives 0x9F. U+0080 to U+009F are not
// in the table and are refused.
bool ToByte(char32_t c, char& out)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        out = char(c);
        return true;
    }
    for (unsigned i = 0; i < 32; ++i)
        if (kHigh[i] != 0 && kHigh[i] == c) {
            out = char(0x80 + i);
            return true;
        }
    return false;
}

std::string Describe(char32_t c)
{
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", unsigned(c));
    return text;
}

} // namespace

char32_t Cp1252ToUnicode(uint8_t byte)
{
    return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : char32_t(byte);
}

namespace {

// The characters of UTF-8 text, one call each; false with why for malformed UTF-8 or a NUL.
template<typename Take> bool DecodeUtf8(std::string_view in, std::string& why, Take take)
{
    // A lead byte gives the length, its own bits and the least value that needs this length. E2 82
    // AC starts with 2, becomes 0x82 and then 0x20AC. C0, C1, F5 and above and stray continuation
    // bytes end in the last branch.
    for (size_t i = 0; i < in.size();) {
        const auto lead = uint8_t(in[i]);
        size_t length = 1;
        char32_t c = lead;
        char32_t least = 0;
        if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            c = lead & 0x07;
            least = 0x10000;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            length = 3;
            c = lead & 0x0F;
            least = 0x800;
        } else if (lead >= 0xC2 && lead < 0xE0) {
            length = 2;
            c = lead & 0x1F;
            least = 0x80;
        } else if (lead >= 0x80) {
            why = "malformed UTF-8";
            return false;
        }
        if (in.size() - i < length) {
            why = "malformed UTF-8";
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            const auto next = uint8_t(in[i + k]);
            if ((next & 0xC0) != 0x80) {
                why = "malformed UTF-8";
                return false;
            }
            c = c << 6 | (next & 0x3F);
        }
        // Refuses overlong forms, values past U+10FFFF and surrogates. It runs before the NUL
        // test, so E0 80 80 is reported as malformed.
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            why = "malformed UTF-8";
            return false;
        }
        if (c == 0) {
            why = "a NUL character in a text";
            return false;
        }
        // A callback that refuses a character has to set why itself.
        if (!take(c))
            return false;
        i += length;
    }
    return true;
}

} // namespace

bool Utf8ToCp1252(std::string_view in, std::string& out, std::string& why)
{
    // in must not view the storage of out, which is emptied before the reading starts.
    out.clear();
    return DecodeUtf8(in, why, [&](char32_t c) {
        char byte = 0;
        if (!ToByte(c, byte)) {
            why = "character " + Describe(c) + " does not fit the Windows-1252 encoding";
            return false;
        }
        out += byte;
        return true;
    });
}

bool Utf8ToUtf16(std::string_view in, std::u16string& out, std::string& why)
{
    out.clear();
    return DecodeUtf8(in, why, [&](char32_t c) {
        if (c >= 0x10000) {
            // U+1F600 leaves 0xF600, whose upper bits 0x3D give D83D and whose lower ten bits
            // 0x200 give DE00.
            out += char16_t(0xD800 + ((c - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += char16_t(c);
        }
        return true;
    });
}

// Does not check c: a surrogate would be written as three bytes, so callers replace it first.
// U+20AC gives E2 82 AC.
void AppendUtf8(char32_t c, std::string& out)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::string Utf16ToUtf8(std::u16string_view in)
{
    std::string out;
    for (size_t i = 0; i < in.size(); ++i) {
        const char16_t c = in[i];
        // low stays 0 unless a high surrogate has a unit after it, and 0 fails the range test
        // below. An unpaired surrogate uses up one unit only, so the next one is judged on its
        // own.
        const char16_t low = c >= 0xD800 && c < 0xDC00 && i + 1 < in.size() ? in[i + 1] : 0;
        if (low >= 0xDC00 && low <= 0xDFFF) {
            AppendUtf8(0x10000 + (char32_t(c - 0xD800) << 10) + (low - 0xDC00), out);
            ++i;
        } else {
            AppendUtf8(c >= 0xD800 && c <= 0xDFFF ? 0xFFFD : c, out);
        }
    }
    return out;
}

std::string Cp1252ToUtf8(std::string_view in)
{
    std::string out;
    for (const char byte : in) {
        const auto b = uint8_t(byte);
        // Byte 0x81 becomes U+0081, which Utf8ToCp1252 refuses, so such bytes do not survive the
        // way back.
        const char32_t c = b >= 0x80 && b < 0xA0 && kHigh[b - 0x80] != 0 ? kHigh[b - 0x80] : b;
        AppendUtf8(c, out);
    }
    return out;
}
