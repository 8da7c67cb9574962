// CImVector48: a colour of three 16-bit channels (red, green, blue; full scale 65535) without alpha.
#pragma once

#include <cstdint>
#include <iosfwd>

class CImVector48 {
public:
    CImVector48(uint32_t v = 0) { Set(v, v, v); }
    CImVector48(uint32_t r, uint32_t g, uint32_t b) { Set(r, g, b); }
    CImVector48(const CImVector48&) = default;
    CImVector48& operator=(const CImVector48&) = default;

    uint32_t R_() const { return m_r; }
    uint32_t G_() const { return m_g; }
    uint32_t B_() const { return m_b; }
    void Get(uint32_t& r, uint32_t& g, uint32_t& b) const
    {
        r = m_r;
        g = m_g;
        b = m_b;
    }

    // Channel arguments are cut to their low 16 bits.
    void Set(uint32_t r, uint32_t g, uint32_t b)
    {
        SetR(r);
        SetG(g);
        SetB(b);
    }
    void SetR(uint32_t r) { m_r = uint16_t(r); }
    void SetG(uint32_t g) { m_g = uint16_t(g); }
    void SetB(uint32_t b) { m_b = uint16_t(b); }

    // With no alpha, inverting the colour inverts everything.
    void Neg() { NegRGB(); }
    void NegRGB()
    {
        NegR();
        NegG();
        NegB();
    }
    void NegR() { m_r = uint16_t(~m_r); }
    void NegG() { m_g = uint16_t(~m_g); }
    void NegB() { m_b = uint16_t(~m_b); }

    void Black() { Zero(); }
    void Zero() { Set(0, 0, 0); }

private:
    uint16_t m_r = 0;
    uint16_t m_g = 0;
    uint16_t m_b = 0;
};

void PrintTo(const CImVector48& v, std::ostream* os);
