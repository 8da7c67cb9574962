// CImVector64: a straight ARGB pixel with 16 bits per channel (full scale 65535), kept as two words:
// alpha and red, then green and blue. Widening repeats each byte (c * 257) and narrowing keeps the
// high byte, so an 8-bit colour survives the round trip unchanged.
#pragma once

#include "framework/imaging/ImVector.h"

#include <cstdint>
#include <iosfwd>

class CImVector64 {
public:
    // An array blend mode: pixel i of out from pixel i of top and base; out may be base.
    using GlueProc
        = void (*)(const CImVector64* top, const CImVector64* base, CImVector64* out, uint32_t count);

    CImVector64() = default;
    CImVector64(uint32_t v)
        : m_ar(v)
        , m_gb(v)
    {
    }
    CImVector64(uint32_t ar, uint32_t gb)
        : m_ar(ar)
        , m_gb(gb)
    {
    }
    CImVector64(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { Set(a, r, g, b); }
    CImVector64(const CImVector& v) { Set(v); }
    CImVector64(const CImVector64&) = default;
    ~CImVector64() = default;
    CImVector64& operator=(const CImVector64&) = default;

    void Set(const CImVector& v) { Set(v.A_() * 257, v.R_() * 257, v.G_() * 257, v.B_() * 257); }
    operator CImVector() const
    {
        return CImVector(uint8_t(A_() >> 8), uint8_t(R_() >> 8), uint8_t(G_() >> 8), uint8_t(B_() >> 8));
    }

    uint32_t A_() const { return m_ar >> 16; }
    uint32_t R_() const { return m_ar & 0xFFFF; }
    uint32_t G_() const { return m_gb >> 16; }
    uint32_t B_() const { return m_gb & 0xFFFF; }
    uint32_t AR_() const { return m_ar; }
    uint32_t GB_() const { return m_gb; }

    void Get(uint32_t& ar, uint32_t& gb) const
    {
        ar = m_ar;
        gb = m_gb;
    }
    void Get(uint32_t& r, uint32_t& g, uint32_t& b) const
    {
        r = R_();
        g = G_();
        b = B_();
    }
    void Get(uint32_t& a, uint32_t& r, uint32_t& g, uint32_t& b) const
    {
        a = A_();
        Get(r, g, b);
    }

    void Set(uint32_t ar, uint32_t gb)
    {
        m_ar = ar;
        m_gb = gb;
    }
    void Set(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
    {
        SetAR(a, r);
        SetGB(g, b);
    }
    void SetAR(uint32_t ar) { m_ar = ar; }
    void SetGB(uint32_t gb) { m_gb = gb; }
    void SetAR(uint32_t a, uint32_t r) { m_ar = (a & 0xFFFF) << 16 | (r & 0xFFFF); }
    void SetGB(uint32_t g, uint32_t b) { m_gb = (g & 0xFFFF) << 16 | (b & 0xFFFF); }
    void SetRGB(uint32_t r, uint32_t g, uint32_t b)
    {
        SetR(r);
        SetGB(g, b);
    }
    void SetA(uint32_t a) { SetAR(a, R_()); }
    void SetR(uint32_t r) { SetAR(A_(), r); }
    void SetG(uint32_t g) { SetGB(g, B_()); }
    void SetB(uint32_t b) { SetGB(G_(), b); }

    void Neg()
    {
        m_ar = ~m_ar;
        m_gb = ~m_gb;
    }
    void NegRGB()
    {
        m_ar ^= 0x0000FFFF;
        m_gb = ~m_gb;
    }
    void NegA() { m_ar ^= 0xFFFF0000; }
    void NegR() { m_ar ^= 0x0000FFFF; }
    void NegG() { m_gb ^= 0xFFFF0000; }
    void NegB() { m_gb ^= 0x0000FFFF; }

    // Black is opaque (alpha 65535); Zero clears all four channels.
    void Black() { Set(0xFFFF0000, 0); }
    void Zero() { Set(0, 0); }

    // Replaces the colour by its ink amounts through a trilinear map of the colour cube; the four
    // results occupy the alpha, red, green and blue places.
    void CvtToCMYK();

    // Single-pixel blend modes: t is a channel of top, b of base, a top's alpha; out keeps base's
    // alpha unless the mode says otherwise. Neither input changes and out may be base.
    static void Blend(const CImVector64* top, const CImVector64* base, CImVector64* out);
    static void Add(const CImVector64* top, const CImVector64* base, CImVector64* out);
    static void Subtract(const CImVector64* top, const CImVector64* base, CImVector64* out);
    static void Multiply(const CImVector64* top, const CImVector64* base, CImVector64* out);
    static void Screen(const CImVector64* top, const CImVector64* base, CImVector64* out);
    static void Lighten(const CImVector64* top, const CImVector64* base, CImVector64* out);
    static void Darken(const CImVector64* top, const CImVector64* base, CImVector64* out);
    static void Procedural(const CImVector64* top, const CImVector64* base, CImVector64* out);
    static void Reverse(const CImVector64* top, const CImVector64* base, CImVector64* out);
    static void Difference(const CImVector64* top, const CImVector64* base, CImVector64* out);
    static void Similarity(const CImVector64* top, const CImVector64* base, CImVector64* out);
    static void Difference2(const CImVector64* top, const CImVector64* base, CImVector64* out);
    static void Overlay(const CImVector64* top, const CImVector64* base, CImVector64* out);
    static void BlendInto(const CImVector64* top, const CImVector64* base, CImVector64* out);

    // The same modes over arrays of count pixels, and None, which writes opaque black.
    static void None(const CImVector64* top, const CImVector64* base, CImVector64* out, uint32_t count);
    static void Blend(const CImVector64* top, const CImVector64* base, CImVector64* out, uint32_t count);
    static void Add(const CImVector64* top, const CImVector64* base, CImVector64* out, uint32_t count);
    static void Subtract(const CImVector64* top, const CImVector64* base, CImVector64* out, uint32_t count);
    static void Multiply(const CImVector64* top, const CImVector64* base, CImVector64* out, uint32_t count);
    static void Screen(const CImVector64* top, const CImVector64* base, CImVector64* out, uint32_t count);
    static void Lighten(const CImVector64* top, const CImVector64* base, CImVector64* out, uint32_t count);
    static void Darken(const CImVector64* top, const CImVector64* base, CImVector64* out, uint32_t count);
    static void Procedural(const CImVector64* top, const CImVector64* base, CImVector64* out, uint32_t count);
    static void Reverse(const CImVector64* top, const CImVector64* base, CImVector64* out, uint32_t count);
    static void Difference(const CImVector64* top, const CImVector64* base, CImVector64* out, uint32_t count);
    static void Similarity(const CImVector64* top, const CImVector64* base, CImVector64* out, uint32_t count);
    static void Difference2(
        const CImVector64* top, const CImVector64* base, CImVector64* out, uint32_t count);
    static void Overlay(const CImVector64* top, const CImVector64* base, CImVector64* out, uint32_t count);
    static void BlendInto(const CImVector64* top, const CImVector64* base, CImVector64* out, uint32_t count);

    // The array mode of a mode number (1 None ... 15 BlendInto); null for 0 and above 15.
    static GlueProc GlueFn(uint32_t index);
    static uint32_t NumGlueFns() { return 16; }

private:
    uint32_t m_ar = 0;
    uint32_t m_gb = 0;
};

void PrintTo(const CImVector64& v, std::ostream* os);
