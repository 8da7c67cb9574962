#include "framework/spool/IntlSupport.h"

#include <cstring>

int32_t CIntlSupport::language = CIntlSupport::kEuropean;
int32_t CIntlSupport::initcount_ = 0;

void CIntlSupport::Initialize()
{
    ++initcount_;
}

void CIntlSupport::Terminate()
{
    if (initcount_ > 0)
        --initcount_;
}

namespace {

// Bytes of the UTF-8 form of the code point.
size_t Utf8Length(uint32_t c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

void PutUtf8(uint32_t c, char* out)
{
    const size_t n = Utf8Length(c);
    if (n == 1) {
        out[0] = char(c);
        return;
    }
    static constexpr uint8_t kLead[] = {0, 0, 0xC0, 0xE0, 0xF0};
    for (size_t i = n - 1; i > 0; --i) {
        out[i] = char(0x80 | (c & 0x3F));
        c >>= 6;
    }
    out[0] = char(kLead[n] | c);
}

} // namespace

void CIntlSupport::ConvertToSys(char* out, size_t size, const void* text, EEncoding encoding)
{
    if (!out || size == 0)
        return;
    out[0] = 0;
    if (!text)
        return;
    if (encoding != kWide16Bit) {
        const char* from = static_cast<const char*>(text);
        size_t n = strnlen(from, size - 1);
        // A cut never leaves half of a multi-byte character behind.
        if (from[n] != 0)
            while (n > 0 && (uint8_t(from[n]) & 0xC0) == 0x80)
                --n;
        std::memcpy(out, from, n);
        out[n] = 0;
        return;
    }
    const auto* from = static_cast<const uint8_t*>(text);
    size_t used = 0;
    for (size_t i = 0;; ++i) {
        uint16_t unit = 0;
        std::memcpy(&unit, from + 2 * i, sizeof unit);
        if (unit == 0)
            break;
        uint32_t c = unit;
        if (unit >= 0xD800 && unit < 0xDC00) {
            uint16_t low = 0;
            std::memcpy(&low, from + 2 * (i + 1), sizeof low);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((uint32_t(unit) - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            } else {
                c = 0xFFFD;
            }
        } else if (unit >= 0xDC00 && unit < 0xE000) {
            c = 0xFFFD;
        }
        if (used + Utf8Length(c) > size - 1)
            break;
        PutUtf8(c, out + used);
        used += Utf8Length(c);
    }
    out[used] = 0;
}
