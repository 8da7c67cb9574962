#include "framework/imaging/ImVector.h"

#include <cstdio>
#include <ostream>

namespace {

// Each byte shifted right by 1, 2 or 3 and kept within its byte, so that the fixed mixes below never
// carry from one channel into the next (every per-byte sum stays at most 255).
constexpr uint32_t Half(uint32_t v)
{
    return (v >> 1) & 0x7F7F7F7F;
}
constexpr uint32_t Quarter(uint32_t v)
{
    return (v >> 2) & 0x3F3F3F3F;
}
constexpr uint32_t Eighth(uint32_t v)
{
    return (v >> 3) & 0x1F1F1F1F;
}

} // namespace

void CImVector::Blend12(const CImVector* o)
{
    m_iv = m_iv - Eighth(m_iv) + Eighth(o->m_iv);
}

void CImVector::Blend25(const CImVector* o)
{
    m_iv = Quarter(o->m_iv) + Quarter(m_iv) + Half(m_iv);
}

void CImVector::Blend37(const CImVector* o)
{
    m_iv = Eighth(o->m_iv) + Quarter(o->m_iv) + Eighth(m_iv) + Half(m_iv);
}

void CImVector::Blend50(const CImVector* o)
{
    m_iv = Half(o->m_iv) + Half(m_iv);
}

void CImVector::Blend62(const CImVector* o)
{
    m_iv = Eighth(o->m_iv) + Half(o->m_iv) + Eighth(m_iv) + Quarter(m_iv);
}

void CImVector::Blend75(const CImVector* o)
{
    m_iv = Quarter(m_iv) + Quarter(o->m_iv) + Half(o->m_iv);
}

void CImVector::Blend87(const CImVector* o)
{
    m_iv = o->m_iv - Eighth(o->m_iv) + Eighth(m_iv);
}

void CImVector::AlphaFade(uint32_t amount, uint32_t back, uint32_t pix)
{
    const int64_t e = int64_t(A_(pix)) + amount - 256;
    if (e < 0 || e > 255) {
        m_iv = back;
        return;
    }
    CImVector m(pix);
    m.Scale_(amount);
    m.SetA(uint8_t(e));
    if (e == 255) {
        m_iv = m.m_iv;
        return;
    }
    m_iv = back;
    Blend_(uint32_t(e), m.m_iv);
    SetA(uint8_t(e));
}

void CImVector::Compose_(const CImVector* first, const CImVector* second)
{
    // x is a channel rendered over black, y the same over white; their difference is what the
    // background showed through.
    auto channel = [](uint32_t x, uint32_t y) -> uint32_t {
        const int32_t d = int32_t(y) - int32_t(x);
        if (d <= 0)
            return (x + y) >> 1;
        if (d == 255)
            return 127;
        return (x * 255 / uint32_t(255 - d)) & 0xFF;
    };
    const int32_t dBlue = int32_t(second->B_()) - int32_t(first->B_());
    const uint32_t alpha = dBlue >= 0 ? uint32_t(255 - dBlue) : 255;
    m_iv = alpha << 24 | channel(first->R_(), second->R_()) << 16 | channel(first->G_(), second->G_()) << 8
        | channel(first->B_(), second->B_());
}

void PrintTo(const CImVector& v, std::ostream* os)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", unsigned(v.Get()));
    *os << text;
}
