/*
 * Converts text between encodings, by way of UTF-16 when they differ, and compares texts by
 * turning both into UTF-8 for the locale's collation. The static language decides the system
 * encoding, the case folding and the double-byte handling, so changing it changes how the same
 * bytes are read afterwards. SetLanguage also switches the platform codec, which a direct write to
 * language does not.
 */
#include "framework/spool/IntlSupport.h"

#include "framework/foundation/ResultCodes.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

int32_t CIntlSupport::language = CIntlSupport::kEuropean;
int32_t CIntlSupport::initcount_ = 0;
char CIntlSupport::radix_ = '.';

void CIntlSupport::ConvertToIntlRadix(char* text)
{
    if (text == nullptr || radix_ == '.')
        return;
    for (char* p = text; *p != '\0'; ++p)
        if (*p == '.')
            *p = radix_;
}

void CIntlSupport::SetLanguage(int32_t value)
{
    language = value;
    // Every mode but kKanji, kChinese included, gets the Windows-1252 codec.
    SetSystemCodec(value == kKanji ? ETextCodec::kCp932 : ETextCodec::kWindows1252);
}

void CIntlSupport::Initialize()
{
    // Only the step from 0 to 1 reads the locale, so a separator given to SetRadix survives nested
    // calls.
    if (initcount_++ < 1)
        radix_ = LocaleRadix();
}

void CIntlSupport::Terminate()
{
    if (initcount_ > 0)
        --initcount_;
}

namespace {

// kWide16Bit would also fall to the default, so callers must deal with 16-bit text before asking
// for a codec.
ETextCodec CodecOf(CIntlSupport::EEncoding e)
{
    switch (e) {
    case CIntlSupport::kUtf8:
        return ETextCodec::kUtf8;
    case CIntlSupport::kJapanese:
        return ETextCodec::kCp932;
    default:
        // The Macintosh encoding is read and written as Windows-1252 bytes.
        return ETextCodec::kWindows1252;
    }
}

bool IsLead932(uint8_t b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool IsTrail932(uint8_t b)
{
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// Bytes of source that fit room bytes without splitting a character of the encoding.
size_t WholeBytes(const char* source, size_t room, CIntlSupport::EEncoding e)
{
    const auto* p = reinterpret_cast<const uint8_t*>(source);
    size_t n = 0;
    while (p[n]) {
        size_t step = 1;
        // A lead byte directly before the terminator counts as a single byte, so the scan cannot
        // step over the end.
        if (e == CIntlSupport::kJapanese && IsLead932(p[n]) && p[n + 1])
            step = 2;
        else if (e == CIntlSupport::kUtf8 && p[n] >= 0xC0)
            while (step < 4 && (p[n + step] & 0xC0) == 0x80)
                ++step;
        // For the UTF-8 bytes 41 E3 81 82 and a room of 3, the first step gives n = 1; the next
        // needs 1 + 3 = 4, so the answer is 1.
        if (n + step > room)
            break;
        n += step;
    }
    return n;
}

// Wide text read unit by unit, so that it need not be aligned.
std::vector<uint16_t> WideCopy(const void* source)
{
    // The terminator is kept as the last unit, so the vector is never empty and size() - 1 is the
    // text length.
    std::vector<uint16_t> units;
    const auto* p = static_cast<const uint8_t*>(source);
    for (size_t i = 0;; ++i) {
        uint16_t u = 0;
        std::memcpy(&u, p + 2 * i, sizeof u);
        units.push_back(u);
        if (u == 0)
            return units;
    }
}

uint8_t FoldWin1252(uint8_t c)
{
    if (c >= 'A' && c <= 'Z')
        return uint8_t(c + 0x20);
    // The small forms lie 0x20 higher, as 0xC9 becomes 0xE9. 0xD7 is the multiplication sign and
    // has no small form.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return uint8_t(c + 0x20);
    switch (c) {
    case 0x8A:
    case 0x8C:
    case 0x8E:
        return uint8_t(c + 0x10);
    case 0x9F:
        return 0xFF;
    default:
        return c;
    }
}

// The Macintosh byte of a Windows byte: sixteen codes move as a block, the low four bits kept.
uint8_t WinToMac(uint8_t c)
{
    static constexpr uint8_t kBlock[8] = {0xF0, 0x80, 0x90, 0xE0, 0xB0, 0xC0, 0xD0, 0xA0};
    // For 0x95 the index is 9 - 8 = 1, which gives 0x80, and the low bits 5 make it 0x85. The
    // eight blocks differ, so no two bytes end up the same.
    return c < 0x80 ? c : uint8_t(kBlock[(c >> 4) - 8] | (c & 0x0F));
}

} // namespace

int32_t CIntlSupport::ReEncodeString(void* destination, size_t size, EEncoding destinationEncoding,
    const void* source, EEncoding sourceEncoding)
{
    if (!destination || size == 0)
        return kErrParam;
    // Two zero bytes, so that it also ends a source read as 16-bit characters.
    static const char kEmpty[2] = {0, 0};
    if (!source)
        source = kEmpty;
    const EEncoding from = ResolveEncoding(sourceEncoding);
    const EEncoding to = ResolveEncoding(destinationEncoding);
    try {
        if (from == to) {
            if (destination == source)
                return kErrNone;
            if (to == kWide16Bit) {
                if (size < 2)
                    return kErrParam;
                const std::vector<uint16_t> units = WideCopy(source);
                // Both lengths leave out the terminator: a size of 7 has space for 3 units, so at
                // most 2 of text, and the odd byte stays unused.
                size_t n = std::min(units.size() - 1, size / 2 - 1);
                // A cut never separates the halves of a surrogate pair.
                if (n < units.size() - 1 && n > 0 && units[n - 1] >= 0xD800 && units[n - 1] < 0xDC00)
                    --n;
                auto* out = static_cast<uint8_t*>(destination);
                std::memcpy(out, units.data(), 2 * n);
                std::memset(out + 2 * n, 0, 2);
                return kErrNone;
            }
            const auto* in = static_cast<const char*>(source);
            const size_t n = WholeBytes(in, size - 1, to);
            // The length was measured before the move, and memmove allows the buffers to overlap.
            std::memmove(destination, in, n);
            static_cast<char*>(destination)[n] = 0;
            return kErrNone;
        }
        std::vector<uint16_t> wide;
        if (from == kWide16Bit) {
            wide = WideCopy(source);
        } else {
            const auto* in = static_cast<const char*>(source);
            // One unit per source byte is enough, since a multi-byte character never decodes to
            // more units than it has bytes.
            wide.resize(std::strlen(in) + 1);
            CodecToUtf16(CodecOf(from), in, wide.data(), wide.size());
        }
        if (to == kWide16Bit) {
            if (size < 2)
                return kErrParam;
            std::vector<uint16_t> out(size / 2);
            // wide.size() - 1 is only an upper bound on the text length: three UTF-8 bytes may
            // have given a single unit.
            const size_t n = std::min(wide.size() - 1, out.size() - 1);
            size_t cut = n;
            // With size 4 and a text starting D83D DE00, n is 1 and would keep only the first
            // half, so cut drops to 0 and the result is empty.
            if (cut < wide.size() - 1 && cut > 0 && wide[cut - 1] >= 0xD800 && wide[cut - 1] < 0xDC00)
                --cut;
            std::copy(wide.begin(), wide.begin() + ptrdiff_t(cut), out.begin());
            out[cut] = 0;
            std::memcpy(destination, out.data(), 2 * (cut + 1));
            return kErrNone;
        }
        // Converted aside first, so that source and destination may overlap.
        std::vector<char> out(size);
        CodecFromUtf16(CodecOf(to), wide.data(), out.data(), out.size());
        // Copies no further than the terminator, so the rest of the destination keeps its old
        // bytes.
        std::memcpy(destination, out.data(), std::strlen(out.data()) + 1);
        return kErrNone;
    } catch (const std::bad_alloc&) {
        // Leaves an empty text behind, with a second zero byte where it fits so that 16-bit
        // readers find the end too.
        static_cast<char*>(destination)[0] = 0;
        if (size > 1)
            static_cast<char*>(destination)[1] = 0;
        return kErrMemory;
    }
}

void CIntlSupport::ConvertToSys(char* out, size_t size, const void* text, EEncoding encoding)
{
    // The caller gets no error code: running out of memory shows as an empty text, and a size of 0
    // writes nothing.
    static_cast<void>(ReEncodeString(out, size, SystemEncoding(), text, encoding));
}

void CIntlSupport::ConvertFromSys(void* out, size_t size, const char* text, EEncoding encoding)
{
    static_cast<void>(ReEncodeString(out, size, encoding, text, SystemEncoding()));
}

void CIntlSupport::SysToUtf8(char* out, size_t size, const char* text)
{
    static_cast<void>(ReEncodeString(out, size, kUtf8, text, SystemEncoding()));
}

void CIntlSupport::Utf8ToSys(char* out, size_t size, const char* text)
{
    static_cast<void>(ReEncodeString(out, size, SystemEncoding(), text, kUtf8));
}

void CIntlSupport::CharMacToWin(char* destination, const char* source)
{
    // Every Macintosh byte maps to itself: the stored texts are Windows-1252 already.
    if (!source || !destination || destination == source)
        return;
    std::memmove(destination, source, std::strlen(source) + 1);
}

void CIntlSupport::CharWinToMac(char* destination, const char* source)
{
    if (!source || !destination)
        return;
    // Measured before the copy, because moving onto an overlapping source can change it. From
    // there on only destination is read.
    const size_t n = std::strlen(source) + 1;
    if (destination != source)
        std::memmove(destination, source, n);
    if (!IsEuropean())
        return;
    for (size_t i = 0; i + 1 < n; ++i)
        destination[i] = char(WinToMac(uint8_t(destination[i])));
}

int32_t CIntlSupport::CharByteType(const char* text, size_t index)
{
    if (!text || !IsKanji())
        return kSingleByte;
    const auto* p = reinterpret_cast<const uint8_t*>(text);
    if (IsLead932(p[index]))
        return kLeadByte;
    // In 0x83 0x41, index 1 is no lead byte but follows one and lies in the trail range, so it is
    // kTrailByte.
    if (index == 0 || !IsLead932(p[index - 1]))
        return kSingleByte;
    return IsTrail932(p[index]) ? kTrailByte : kSingleByte;
}

namespace {

std::vector<char> Utf8Of(const char* text, bool fold)
{
    if (!text)
        text = "";
    // Folding works on this copy, so the caller's text is not altered.
    std::vector<char> folded(text, text + std::strlen(text) + 1);
    if (fold)
        for (char& c : folded)
            c = char(CIntlSupport::IsKanji() ? uint8_t(c >= 'A' && c <= 'Z' ? c + 0x20 : c)
                                             : FoldWin1252(uint8_t(c)));
    // One system byte can need three in UTF-8, as the euro sign 0x80 becomes E2 82 AC, so this
    // size avoids any cut.
    std::vector<char> out(3 * folded.size() + 1);
    CIntlSupport::SysToUtf8(out.data(), out.size(), folded.data());
    return out;
}

int32_t Collate(const char* a, const char* b, bool fold)
{
    CIntlSupport::Initialize();
    int32_t r = 0;
    try {
        // Both temporary vectors live until the full expression ends, so the pointers stay valid
        // during the call.
        r = LocaleCollate(Utf8Of(a, fold).data(), Utf8Of(b, fold).data());
    } catch (const std::bad_alloc&) {
        // Byte comparison needs no memory, so there is still an answer.
        r = std::strcmp(a ? a : "", b ? b : "");
    }
    CIntlSupport::Terminate();
    return r;
}

} // namespace

int32_t CIntlSupport::StrComp(const char* a, const char* b)
{
    return Collate(a, b, false);
}

bool CIntlSupport::StrEqual(const char* a, const char* b, bool caseSensitive, bool)
{
    // Zero means that the locale ranks the texts alike, which need not mean identical bytes.
    return Collate(a, b, !caseSensitive) == 0;
}
