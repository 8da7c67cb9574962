#include "platform/TextCodec.h"

#include <array>
#include <bit>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <vector>

namespace {

ETextCodec systemCodec = ETextCodec::kWindows1252;

const char* CodecName(ETextCodec codec)
{
    switch (codec) {
    case ETextCodec::kUtf8:
        return "UTF-8";
    case ETextCodec::kCp932:
        return "CP932";
    default:
        return "WINDOWS-1252";
    }
}

const char* WideName()
{
    return std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
}

// Set on a thread whose cache is gone: what converts while the thread's objects are destroyed opens
// its own descriptor.
thread_local bool cacheGone = false;

const iconv_t kNoIconv = reinterpret_cast<iconv_t>(-1);

// A new descriptor from codec to UTF-16 (toWide) or back; kNoIconv when iconv has no such conversion.
iconv_t OpenIconv(ETextCodec codec, bool toWide)
{
    return toWide ? iconv_open(WideName(), CodecName(codec)) : iconv_open(CodecName(codec), WideName());
}

// The conversion descriptors of one thread, opened at first use and kept until the thread ends:
// opening one costs far more than a short text's conversion, and a descriptor keeps state, so
// threads never share one.
class CIconvCache {
public:
    CIconvCache() { m_cds.fill(kNoIconv); }
    ~CIconvCache()
    {
        cacheGone = true;
        for (iconv_t cd : m_cds)
            if (cd != kNoIconv)
                iconv_close(cd);
    }
    CIconvCache(const CIconvCache&) = delete;
    CIconvCache& operator=(const CIconvCache&) = delete;

    // The descriptor from codec to UTF-16 (toWide) or back, as OpenIconv; one that failed is asked for
    // again at the next call.
    iconv_t Get(ETextCodec codec, bool toWide)
    {
        iconv_t& cd = m_cds[size_t(codec) * 2 + (toWide ? 1 : 0)];
        if (cd == kNoIconv)
            cd = OpenIconv(codec, toWide);
        return cd;
    }

private:
    std::array<iconv_t, 6> m_cds {};
};

// The calling thread's descriptor for one conversion.
class CIconv {
public:
    CIconv(ETextCodec codec, bool toWide)
    {
        if (cacheGone) {
            m_owned = OpenIconv(codec, toWide);
            m_cd = m_owned;
            return;
        }
        thread_local CIconvCache cache;
        m_cd = cache.Get(codec, toWide);
    }
    ~CIconv()
    {
        if (m_owned != kNoIconv)
            iconv_close(m_owned);
    }
    CIconv(const CIconv&) = delete;
    CIconv& operator=(const CIconv&) = delete;

    bool Valid() const { return m_cd != kNoIconv; }
    // Converts one character of inBytes bytes into out; false when it does not fit or is not one.
    bool One(const char* in, size_t inBytes, char* out, size_t& outLeft) const
    {
        auto* src = const_cast<char*>(in);
        char* dst = out;
        size_t left = inBytes;
        size_t room = outLeft;
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(m_cd, &src, &left, &dst, &room) == size_t(-1) || left != 0)
            return false;
        outLeft = room;
        return true;
    }

private:
    iconv_t m_cd = kNoIconv;
    iconv_t m_owned = kNoIconv;
};

// Bytes of the character that starts at p.
size_t CharBytes(ETextCodec codec, const unsigned char* p)
{
    if (codec == ETextCodec::kCp932)
        return ((p[0] >= 0x81 && p[0] <= 0x9F) || (p[0] >= 0xE0 && p[0] <= 0xFC)) && p[1] ? 2 : 1;
    if (codec != ETextCodec::kUtf8 || p[0] < 0xC0)
        return 1;
    const size_t n = p[0] < 0xE0 ? 2 : p[0] < 0xF0 ? 3 : 4;
    for (size_t i = 1; i < n; ++i)
        if ((p[i] & 0xC0) != 0x80)
            return 1;
    return n;
}

} // namespace

size_t CodecToUtf16(ETextCodec codec, const char* in, uint16_t* out, size_t outUnits)
{
    if (!out || outUnits == 0)
        return 0;
    size_t used = 0;
    const CIconv cd(codec, true);
    const auto* p = reinterpret_cast<const unsigned char*>(in ? in : "");
    while (*p) {
        const size_t n = CharBytes(codec, p);
        uint16_t units[2] = {};
        size_t room = sizeof units;
        size_t count = 1;
        const bool ok
            = cd.Valid() && cd.One(reinterpret_cast<const char*>(p), n, reinterpret_cast<char*>(units), room);
        if (ok)
            count = (sizeof units - room) / 2;
        else
            units[0] = codec == ETextCodec::kUtf8 && *p >= 0x80 ? 0xFFFD : *p;
        if (used + count > outUnits - 1)
            break;
        for (size_t i = 0; i < count; ++i)
            out[used++] = units[i];
        p += ok ? n : 1;
    }
    out[used] = 0;
    return used;
}

size_t CodecFromUtf16(ETextCodec codec, const uint16_t* in, char* out, size_t outBytes)
{
    if (!out || outBytes == 0)
        return 0;
    size_t used = 0;
    const CIconv cd(codec, false);
    static const uint16_t kEmpty = 0;
    const uint16_t* p = in ? in : &kEmpty;
    while (*p) {
        const bool pair = *p >= 0xD800 && *p < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000;
        const size_t n = pair ? 2 : 1;
        char bytes[8] = {};
        size_t room = sizeof bytes;
        size_t count = 1;
        if (cd.Valid() && cd.One(reinterpret_cast<const char*>(p), 2 * n, bytes, room))
            count = sizeof bytes - room;
        else if (codec == ETextCodec::kWindows1252 && *p >= 0x80 && *p < 0x100)
            bytes[0] = char(*p); // the bytes the code page leaves undefined come back as they went
        else
            bytes[0] = '?';
        if (used + count > outBytes - 1)
            break;
        std::memcpy(out + used, bytes, count);
        used += count;
        p += n;
    }
    out[used] = 0;
    return used;
}

int LocaleCollate(const char* a, const char* b)
{
    static locale_t user = [] {
        locale_t l = newlocale(LC_COLLATE_MASK | LC_CTYPE_MASK, "", nullptr);
        return l ? l : newlocale(LC_COLLATE_MASK | LC_CTYPE_MASK, "C.UTF-8", nullptr);
    }();
    if (!user)
        return std::strcmp(a, b);
    return strcoll_l(a, b, user);
}

char LocaleRadix()
{
    locale_t l = newlocale(LC_NUMERIC_MASK, "", nullptr);
    if (!l)
        return '.';
    const char* point = nl_langinfo_l(RADIXCHAR, l);
    const char radix = point && point[0] ? point[0] : '.';
    freelocale(l);
    return radix;
}

void SetSystemCodec(ETextCodec codec)
{
    systemCodec = codec;
}

ETextCodec SystemCodec()
{
    return systemCodec;
}

namespace {

std::string Recode(const char* text, ETextCodec from, ETextCodec to)
{
    if (!text)
        return {};
    const size_t n = std::strlen(text);
    std::vector<uint16_t> wide(n + 1);
    CodecToUtf16(from, text, wide.data(), wide.size());
    std::vector<char> out(3 * n + 1);
    const size_t used = CodecFromUtf16(to, wide.data(), out.data(), out.size());
    return std::string(out.data(), used);
}

} // namespace

std::string SystemToUtf8(const char* text)
{
    return Recode(text, systemCodec, ETextCodec::kUtf8);
}

std::string Utf8ToSystem(const char* text)
{
    return Recode(text, ETextCodec::kUtf8, systemCodec);
}
