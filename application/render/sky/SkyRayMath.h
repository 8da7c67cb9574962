// The arithmetic the sky's per-ray shading shares: the settings' copies among the derived state,
// colours in double precision with their blends, and the height up to which haze reaches.
#pragma once

#include "application/math/3dColor.h"
#include "application/render/sky/3dSky.h"

namespace skyray {

// The copies of the settings BaseIllScl ... RBowCldPos in IllusionAndRainbowNow, by index.
inline constexpr int kBaseIllScl = 0;
inline constexpr int kMaxIllScl = 1;
inline constexpr int kLinkColBl = 2;
inline constexpr int kLinkValBl = 3;
inline constexpr int kRingInt = 4;
inline constexpr int kRingPriWid = 5;
inline constexpr int kRingSecWid = 6;
inline constexpr int kRBowDist = 7;
inline constexpr int kRBowVisi = 8;
inline constexpr int kRBowPriWid = 9;
inline constexpr int kRBowSecWid = 10;
inline constexpr int kRBowGndFad = 11;
inline constexpr int kRBowGndPos = 12;
inline constexpr int kRBowCldFad = 13;
inline constexpr int kRBowCldPos = 14;

struct SRgb {
    double r = 0;
    double g = 0;
    double b = 0;
};

inline SRgb Rgb(const C3dColor& c)
{
    return {c.x, c.y, c.z};
}
inline C3dColor Color(const SRgb& c)
{
    return {float(c.r), float(c.g), float(c.b)};
}
inline SRgb operator+(const SRgb& a, const SRgb& b)
{
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline SRgb operator*(const SRgb& a, double k)
{
    return {a.r * k, a.g * k, a.b * k};
}
inline SRgb operator*(const SRgb& a, const SRgb& b)
{
    return {a.r * b.r, a.g * b.g, a.b * b.b};
}
// a + t (b - a) per channel.
inline SRgb Lerp(const SRgb& a, const SRgb& b, double t)
{
    return {a.r + t * (b.r - a.r), a.g + t * (b.g - a.g), a.b + t * (b.b - a.b)};
}
inline double Clamp01(double v)
{
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

// The height that sets the haze ceiling and the distance of the sky: the lower cloud level when a
// cloud layer is on or haze reaches up to the clouds, else 5.
inline double HazeCeilingHeight(const C3dSky& sky)
{
    const bool clouds = (sky.m_Flags & (C3dSky::kUpperClouds | C3dSky::kLowerClouds)) != 0
        || (sky.m_Flags2 & C3dSky::kHazeHeightMode) != 0;
    return clouds ? sky.m_Derived.CloudLevelLow : 5.0;
}

// The sky shows its own colours, not the plain background.
inline bool ShowsSky(const C3dSky& sky)
{
    return (sky.m_Flags & C3dSky::kColorModeBits) != 0 && (sky.m_Flags & C3dSky::kPlainBackground) == 0;
}

} // namespace skyray
