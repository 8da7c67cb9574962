// The float triple: three 32-bit floats x, y, z. The renderer's colours (red, green, blue) and its
// 32-bit light and key vectors share this layout. As a colour, 0 is black and 1 full intensity;
// shading leaves values outside 0..1, which only the gamma and pixel conversions clamp.
#pragma once

#include <cstdint>

// The exponent of ApplyRenderGamma, fixed for the whole program.
inline constexpr float kRenderGamma = 0.625f;

// The ordered dither of ToImVector64: a permutation of 0..255, entry (column mod 16) * 16 + (row mod 16).
extern const uint8_t gColorDither[256];

struct C3dColor {
    float x = 0;
    float y = 0;
    float z = 0;

    void SetFloat3(float ax, float ay, float az)
    {
        x = ax;
        y = ay;
        z = az;
    }
    C3dColor& MulFloat3Components(const C3dColor& o)
    {
        x *= o.x;
        y *= o.y;
        z *= o.z;
        return *this;
    }

    // Hue 0..1, lightness, saturation. Black leaves hue and saturation as they were, a grey the hue.
    void ToHSL(float& hue, float& lightness, float& saturation) const;
    // Hue 1 falls into the last sextant; a hue that leaves the six sextants changes nothing.
    void SetHSL(float hue, float lightness, float saturation);
    // Hue in degrees 0..360; a grey gives hue 0.
    void ToHSV(float& hue, float& saturation, float& value) const;
    // Hue 360 is hue 0; a hue below 0 or above 360 changes nothing, except with saturation 0 (grey).
    void SetHSVDegrees(float hue, float saturation, float value);

    // Each channel clamped to 0..1 (NaN to 0) and raised to the exponent.
    void ApplyGamma(float exponent);
    void ApplyRenderGamma() { ApplyGamma(kRenderGamma); }
    // Dithered to 8 bits a channel: red into bits 16-23 of pixel, green 8-15, blue 0-7; the top byte
    // (the render marks) is kept.
    void ToImVector64(uint32_t& pixel, int32_t column, int32_t row) const;

    // One channel of ApplyRenderGamma.
    static float RenderGammaChannel(float c);
    // One channel of ToImVector64: the channel's 16-bit value (clamped, NaN to 0), and the byte of a
    // 16-bit value at dither value t (gColorDither's entry).
    static uint32_t Channel16(float c);
    static uint32_t DitherByte(uint32_t c16, uint32_t t) { return (c16 + t - (c16 >> 8)) >> 8; }

    bool operator==(const C3dColor&) const = default;
};

inline C3dColor AddFloat3(const C3dColor& a, const C3dColor& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

inline C3dColor SubFloat3(const C3dColor& a, const C3dColor& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

inline C3dColor MulFloat3Scalar(const C3dColor& a, float k)
{
    return {a.x * k, a.y * k, a.z * k};
}
