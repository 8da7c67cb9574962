// CImVector: one 32-bit straight (not premultiplied) ARGB pixel, alpha in bits 24-31, then red, green,
// blue; in memory the bytes run blue, green, red, alpha. Weights run 0..256 unless the name ends in 255,
// and every weighted result rounds toward minus infinity, so it always lies between the two inputs.
#pragma once

#include <cstdint>
#include <iosfwd>

class CImage;
class CImageMMX;

class CImVector {
public:
    CImVector() = default;
    CImVector(uint32_t v)
        : m_iv(v)
    {
    }
    CImVector(const CImVector&) = default;
    CImVector(const CImVector* o)
        : m_iv(o->m_iv)
    {
    }
    CImVector(uint8_t a, uint8_t r, uint8_t g, uint8_t b)
        : m_iv(MakeARGB(a, r, g, b))
    {
    }
    // Three-channel colours carry alpha 0, which the alpha-weighted blends treat as transparent.
    CImVector(uint8_t r, uint8_t g, uint8_t b)
        : m_iv(MakeRGB(r, g, b))
    {
    }
    ~CImVector() = default;

    CImVector& operator=(const CImVector&) = default;
    CImVector& operator=(uint32_t v)
    {
        m_iv = v;
        return *this;
    }

    static uint32_t MakeARGB(uint8_t a, uint8_t r, uint8_t g, uint8_t b)
    {
        return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
    }
    static uint32_t MakeRGB(uint8_t r, uint8_t g, uint8_t b) { return MakeARGB(0, r, g, b); }

    // The platform colour value holds red in bits 0-7, green in 8-15 and blue in 16-23.
    static CImVector From(uint32_t colorRef)
    {
        return CImVector(uint8_t(colorRef), uint8_t(colorRef >> 8), uint8_t(colorRef >> 16));
    }
    uint32_t To() const { return B_() << 16 | G_() << 8 | R_(); }

    uint32_t A_() const { return A_(m_iv); }
    uint32_t R_() const { return R_(m_iv); }
    uint32_t G_() const { return G_(m_iv); }
    uint32_t B_() const { return B_(m_iv); }
    static uint32_t A_(uint32_t v) { return v >> 24; }
    static uint32_t R_(uint32_t v) { return (v >> 16) & 0xFF; }
    static uint32_t G_(uint32_t v) { return (v >> 8) & 0xFF; }
    static uint32_t B_(uint32_t v) { return v & 0xFF; }

    uint32_t Get() const { return m_iv; }
    operator uint32_t() const { return m_iv; }
    uint32_t GetRGB() const { return m_iv & 0x00FFFFFF; }
    void Get(uint32_t& a, uint32_t& r, uint32_t& g, uint32_t& b) const { Get_(m_iv, a, r, g, b); }
    void Get(uint32_t& r, uint32_t& g, uint32_t& b) const { Get_(m_iv, r, g, b); }
    static void Get_(uint32_t v, uint32_t& a, uint32_t& r, uint32_t& g, uint32_t& b)
    {
        a = A_(v);
        Get_(v, r, g, b);
    }
    static void Get_(uint32_t v, uint32_t& r, uint32_t& g, uint32_t& b)
    {
        r = R_(v);
        g = G_(v);
        b = B_(v);
    }
    uint32_t* IV_() { return &m_iv; }
    const uint32_t* IV_() const { return &m_iv; }

    void SetA(uint8_t a) { m_iv = SetC_(a, 0x00FFFFFF, 24); }
    void SetR(uint8_t r) { m_iv = SetC_(r, 0xFF00FFFF, 16); }
    void SetG(uint8_t g) { m_iv = SetC_(g, 0xFFFF00FF, 8); }
    void SetB(uint8_t b) { m_iv = SetC_(b, 0xFFFFFF00, 0); }
    void Set(uint8_t a, uint8_t r, uint8_t g, uint8_t b) { m_iv = MakeARGB(a, r, g, b); }
    void Set(uint8_t r, uint8_t g, uint8_t b) { m_iv = MakeRGB(r, g, b); }
    void Set(const CImVector& o) { m_iv = o.m_iv; }
    void Set(const CImVector* o) { m_iv = o->m_iv; }
    void Set(uint32_t v) { m_iv = v; }
    void SetRGB(uint8_t r, uint8_t g, uint8_t b) { SetRGB(MakeRGB(r, g, b)); }
    void SetRGB(const CImVector& o) { SetRGB(o.m_iv); }
    void SetRGB(const CImVector* o) { SetRGB(o->m_iv); }
    void SetRGB(uint32_t v) { m_iv = (m_iv & 0xFF000000) | (v & 0x00FFFFFF); }

    CImVector operator~() const { return CImVector(NegRGB(m_iv)); }

    void Neg() { m_iv = Neg(m_iv); }
    void NegRGB() { m_iv = NegRGB(m_iv); }
    void NegA() { m_iv = NegA(m_iv); }
    void NegR() { m_iv = NegR(m_iv); }
    void NegG() { m_iv = NegG(m_iv); }
    void NegB() { m_iv = NegB(m_iv); }
    static uint32_t Neg(uint32_t v) { return ~v; }
    static uint32_t NegRGB(uint32_t v) { return v ^ 0x00FFFFFF; }
    static uint32_t NegA(uint32_t v) { return v ^ 0xFF000000; }
    static uint32_t NegR(uint32_t v) { return v ^ 0x00FF0000; }
    static uint32_t NegG(uint32_t v) { return v ^ 0x0000FF00; }
    static uint32_t NegB(uint32_t v) { return v ^ 0x000000FF; }

    // The luminance weights add up to 256, so only white reaches 255.
    uint8_t Gray() const { return Gray(m_iv); }
    static uint8_t Gray(uint32_t v) { return uint8_t((77 * R_(v) + 151 * G_(v) + 28 * B_(v)) >> 8); }
    void Desaturate() { m_iv = Desaturate(m_iv); }
    static uint32_t Desaturate(uint32_t v)
    {
        const uint8_t g = Gray(v);
        return (v & 0xFF000000) | MakeRGB(g, g, g);
    }

    // Scale weights run 0..256, Scale255 weights 0..255; both leave a channel unchanged at the top.
    void Scale(uint32_t k) { Scale_(k); }
    void ScaleRGB(uint32_t k) { ScaleRGB_(k); }
    void Scale255(uint32_t k) { Scale255_(k); }
    void Scale255RGB(uint32_t k) { Scale255RGB_(k); }
    // (d * s + 255) >> 8: white leaves a channel unchanged, black gives 0.
    void Multiply(const CImVector* o) { Multiply_(o); }
    void MultiplyRGB(const CImVector* o) { MultiplyRGB_(o); }

    void Blend(uint32_t w, const CImVector* o) { Blend_(w, o->m_iv); }
    void Blend(uint32_t w, uint32_t o) { Blend_(w, o); }
    void BlendRGB(uint32_t w, const CImVector* o) { BlendRGB_(w, o->m_iv); }
    void BlendRGB(uint32_t w, uint32_t o) { BlendRGB_(w, o); }
    void BlendARGB(uint32_t w, const CImVector* o) { BlendARGB_(w, o->m_iv); }
    void BlendARGB(uint32_t w, uint32_t o) { BlendARGB_(w, o); }
    void Blend255(uint32_t w, const CImVector* o) { Blend255(w, o->m_iv); }
    void Blend255(uint32_t w, uint32_t o)
    {
        if (w != 0)
            Blend255_(w, o);
    }
    void Blend255RGB(uint32_t w, const CImVector* o) { Blend255RGB(w, o->m_iv); }
    void Blend255RGB(uint32_t w, uint32_t o)
    {
        if (w != 0)
            BlendRGB255_(w, o);
    }

    // Lays o over this value by o's own alpha: 0 changes nothing, 255 copies o whole; any other
    // alpha blends the colour and leaves alpha 0.
    void Blend(const CImVector* o) { Blend(o->m_iv); }
    void Blend(uint32_t o)
    {
        const uint32_t a = A_(o);
        if (a == 0)
            return;
        if (a == 255)
            m_iv = o;
        else
            Blend_(a, o);
    }
    // As Blend(o), but this value's alpha is always kept.
    void BlendRGB(const CImVector* o) { BlendRGB(o->m_iv); }
    void BlendRGB(uint32_t o)
    {
        const uint32_t a = A_(o);
        if (a != 0)
            BlendRGB255_(a, o);
    }

    // Fixed mixes of all four channels: the name is the share of o in percent.
    void Blend12(const CImVector* o);
    void Blend25(const CImVector* o);
    void Blend37(const CImVector* o);
    void Blend50(const CImVector* o);
    void Blend62(const CImVector* o);
    void Blend75(const CImVector* o);
    void Blend87(const CImVector* o);

    // Scales pix by amount (0..256) and fades it over back by the alpha that remains; the result
    // keeps that alpha. An amount of 256 keeps the pixel's own alpha.
    void AlphaFade(uint32_t amount, uint32_t back, uint32_t pix);

    // Recovers a colour and its coverage from two renderings of it (first over black, second over
    // white); the alpha comes from the blue channel.
    void Compose(const CImVector* first, const CImVector* second) { Compose_(first, second); }

    static uint8_t ScaleC(uint32_t c, uint32_t k) { return uint8_t(uint64_t(c) * k >> 8); }
    static uint8_t ScaleC255(uint32_t c, uint32_t k) { return uint8_t((uint64_t(c) * k + 255) >> 8); }
    // b + ((a - b) * w >> 8): a laid over b with weight w, cut to its low byte.
    static uint8_t BlendC(uint32_t w, uint32_t a, uint32_t b)
    {
        return uint8_t(int64_t(b) + ((int64_t(a) - int64_t(b)) * int64_t(w) >> 8));
    }

protected:
    // The image's loops call the channel twins for the pixels after their last group of four.
    friend class CImage;
    friend class CImageMMX;

    uint32_t SetC_(uint32_t value, uint32_t keepMask, uint32_t shift) const
    {
        return (m_iv & keepMask) | (value << shift);
    }

    void Scale_(uint32_t k) { m_iv = ScaledRGB_(k); }
    void ScaleRGB_(uint32_t k) { m_iv = (m_iv & 0xFF000000) | ScaledRGB_(k); }
    void Scale255_(uint32_t k) { m_iv = Scaled255RGB_(k); }
    void Scale255RGB_(uint32_t k) { m_iv = (m_iv & 0xFF000000) | Scaled255RGB_(k); }
    void Multiply_(const CImVector* o) { m_iv = MultipliedRGB_(o->m_iv); }
    void MultiplyRGB_(const CImVector* o) { m_iv = (m_iv & 0xFF000000) | MultipliedRGB_(o->m_iv); }
    void Blend_(uint32_t w, uint32_t o) { m_iv = BlendedRGB_(w, o); }
    void BlendRGB_(uint32_t w, uint32_t o) { m_iv = (m_iv & 0xFF000000) | BlendedRGB_(w, o); }
    void BlendARGB_(uint32_t w, uint32_t o)
    {
        m_iv = uint32_t(BlendC(w, A_(o), A_())) << 24 | BlendedRGB_(w, o);
    }
    // No shortcut for weight 0: Blend255_(0, o) keeps the colour and clears alpha.
    void Blend255_(uint32_t w, uint32_t o)
    {
        if (w == 255)
            m_iv = o;
        else
            Blend_(w, o);
    }
    void BlendRGB255_(uint32_t w, uint32_t o)
    {
        if (w == 255)
            SetRGB(o);
        else
            BlendRGB_(w, o);
    }

    void Compose_(const CImVector* first, const CImVector* second);

private:
    uint32_t ScaledRGB_(uint32_t k) const
    {
        return MakeRGB(ScaleC(R_(), k), ScaleC(G_(), k), ScaleC(B_(), k));
    }
    uint32_t Scaled255RGB_(uint32_t k) const
    {
        return MakeRGB(ScaleC255(R_(), k), ScaleC255(G_(), k), ScaleC255(B_(), k));
    }
    uint32_t MultipliedRGB_(uint32_t o) const
    {
        return MakeRGB(uint8_t((R_() * R_(o) + 255) >> 8), uint8_t((G_() * G_(o) + 255) >> 8),
            uint8_t((B_() * B_(o) + 255) >> 8));
    }
    uint32_t BlendedRGB_(uint32_t w, uint32_t o) const
    {
        return MakeRGB(BlendC(w, R_(o), R_()), BlendC(w, G_(o), G_()), BlendC(w, B_(o), B_()));
    }

    uint32_t m_iv = 0;
};

// Whole-word comparisons; the result is 1 or 0.
inline int32_t operator==(const CImVector& a, const CImVector& b)
{
    return a.Get() == b.Get();
}
inline int32_t operator!=(const CImVector& a, const CImVector& b)
{
    return a.Get() != b.Get();
}

void PrintTo(const CImVector& v, std::ostream* os);
