// A drawing colour: red, green, blue and alpha as floats, nominally 0 to 1 and never clamped.
#pragma once

class CGfxColor {
public:
    CGfxColor(float red = 0.0f, float green = 0.0f, float blue = 0.0f, float alpha = 1.0f)
        : m_red(red)
        , m_green(green)
        , m_blue(blue)
        , m_alpha(alpha)
    {
    }

    // Equal only when all four channels are exactly equal.
    bool operator==(const CGfxColor& o) const
    {
        return m_red == o.m_red && m_green == o.m_green && m_blue == o.m_blue && m_alpha == o.m_alpha;
    }

    float& Red() { return m_red; }
    float& Green() { return m_green; }
    float& Blue() { return m_blue; }
    float& Alpha() { return m_alpha; }
    const float& Red() const { return m_red; }
    const float& Green() const { return m_green; }
    const float& Blue() const { return m_blue; }
    const float& Alpha() const { return m_alpha; }

private:
    float m_red;
    float m_green;
    float m_blue;
    float m_alpha;
};
