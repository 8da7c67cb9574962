// The atmosphere over a stretch of a ray's path: ground fog, height-limited haze, rainbows, visible
// air and the physical atmosphere, in that order, each changing the colour the ray has gathered.
#include "application/render/3dRay.h"
#include "application/render/RenderWorker.h"
#include "application/render/sky/3dSky.h"
#include "application/render/sky/SkyRayMath.h"
#include "framework/foundation/Math.h"
#include "framework/foundation/Rand15.h"

#include <algorithm>
#include <cmath>

using namespace skyray;

namespace {

// An optical depth that leaves nothing of the colour behind for any positive coefficient.
constexpr double kOpaqueHaze = 1e300;

// 1 / 0.35: the bow's hue runs 0 .. 0.7 across its width.
constexpr double kPerHue = 2.857142857142857;

// A fog or haze colour lit by sun and moon toward the ray.
SRgb LitBySunAndMoon(const C3dSky& sky, const C3dVector& r, const SRgb& colour)
{
    const C3dSky::SDerived& d = sky.m_Derived;
    const double* now = d.IllusionAndRainbowNow;
    const double s = std::max(0.0, DotProduct(r, d.SunDirection));
    SRgb f = Lerp(colour, Lerp(colour, Rgb(d.SunColor), now[kLinkColBl]), s * now[kLinkValBl]);
    const double m = std::max(0.0, DotProduct(r, d.MoonDirection));
    const SRgb moon = Rgb(d.MoonColor) + SRgb {0.374, 0.374, 0.438};
    return Lerp(f, Lerp(f, moon, now[kLinkColBl]), m * now[kLinkValBl] * 0.85);
}

// The height of the ray's path at distance t; a level ray keeps its start height, also at infinity.
double HeightAt(const C3dRay& ray, double t)
{
    return ray.m_direction.y == 0 ? ray.m_segmentStart.y : ray.m_segmentStart.y + t * ray.m_direction.y;
}

void Fog(const C3dSky& sky, const C3dRay& ray, double distance, SRgb& p)
{
    const C3dSky::SSettings& s = sky.m_Settings;
    const C3dSky::SDerived& d = sky.m_Derived;
    const double seg = distance - d.FogStart;
    if (!(seg > 0))
        return;
    // Relative depth below the fog's top at both ends.
    const double a = std::max(0.0, 1 - HeightAt(ray, d.FogStart) / s.FogThick);
    const double b = std::max(0.0, 1 - HeightAt(ray, distance) / s.FogThick);
    const double hi = std::max(a, b);
    const double lo = std::min(a, b);
    const double visibility = d.FogVisibility + (1 - d.FogVisibility) * s.FogAmount;
    double k = std::max(0.0, (hi - (hi - lo) * 0.5) * seg * (2 * s.FogOffset - 0.02) * 5);
    if (s.FogAmount < 0.1)
        k *= s.FogAmount * 10;
    if (!(k > 0))
        return;
    // An amount past the point where the visibility reaches 0 is as thick as fog gets.
    const double g = visibility > 0 ? std::min(k / visibility, 1.0) : 1.0;
    SRgb f = Rgb(d.FogColorNow);
    if ((sky.m_Flags & C3dSky::kFogLit) != 0)
        f = LitBySunAndMoon(sky, ray.m_direction, f);
    p = Lerp(p, f, g);
}

void Haze(const C3dSky& sky, const C3dRay& ray, double distance, SRgb& p)
{
    const C3dSky::SSettings& s = sky.m_Settings;
    const C3dSky::SDerived& d = sky.m_Derived;
    const double ry = ray.m_direction.y;
    if (ry > 0) {
        // Upward rays leave the haze at its ceiling.
        const double cap = std::abs(ry) < 1e-10 ? 1e10 : std::abs(HazeCeilingHeight(sky) / (2 * ry));
        distance = std::min(distance, cap);
    }
    const double g = 2 * s.HazeThick * distance - d.HazeStart + (2 * s.HazeOffset - 1) * 100;
    if (!(g > 0))
        return;
    // Without visibility the haze is as thick as it gets (each channel by its coefficient).
    const double depth = d.HazeVisibility > 0 ? std::min(g, 1e9) / d.HazeVisibility : kOpaqueHaze;
    SRgb h = Rgb(d.HazeColorNow);
    if ((sky.m_Flags & C3dSky::kHazeLit) != 0)
        h = LitBySunAndMoon(sky, ray.m_direction, h);
    const float* k = d.HazeCoefficients;
    p.r += (1 - std::exp(-k[0] * depth)) * (h.r - p.r);
    p.g += (1 - std::exp(-k[1] * depth)) * (h.g - p.g);
    p.b += (1 - std::exp(-k[2] * depth)) * (h.b - p.b);
}

// The primary and secondary bow on the plane facing the sun RBowDist behind the ray's origin.
void Rainbow(const C3dSky& sky, const C3dRay& ray, SRgb& p)
{
    const C3dSky::SDerived& d = sky.m_Derived;
    const uint32_t flags = sky.m_Flags;
    const double* now = d.IllusionAndRainbowNow;
    const C3dVector& sun = d.SunDirection;
    const C3dVector& o = ray.m_origin;
    const C3dVector& r = ray.m_direction;
    const double dist = now[kRBowDist];
    const C3dVector centre = VectorDifference(o, sun.MulScalar(dist));

    const double ground = now[kRBowGndPos];
    double cloud = now[kRBowCldPos];
    const bool layers = (flags & (C3dSky::kUpperClouds | C3dSky::kLowerClouds)) != 0;
    const bool cloudCut = (flags & C3dSky::kRainbowCutAtClouds) != 0 && layers;
    if ((flags & C3dSky::kRainbowCutAtClouds) != 0) {
        if ((flags & C3dSky::kUpperClouds) != 0)
            cloud = d.CloudLevelHigh;
        if ((flags & C3dSky::kLowerClouds) != 0)
            cloud = d.CloudLevelLow;
    }
    const double fade = std::abs(cloud - ground) / 2;

    // The tangents of 42 and 51 degrees.
    const double rp = 0.900404044297 * dist;
    const double rs = 1.234897156535 * dist;
    const double wp = now[kRBowPriWid] * dist;
    const double ws = now[kRBowSecWid] * dist;

    const C3dVector away = sun.MulScalar(-1);
    const double den = DotProduct(r, away);
    if (std::abs(den) <= 1e-7)
        return;
    const double t = DotProduct(VectorDifference(centre, o), away) / den;
    if (!(t > ray.m_eNear && t < ray.m_eFar))
        return;
    const C3dVector x = C3dVector::Add(o, r.MulScalar(t));
    if ((flags & C3dSky::kRainbowCutAtGround) != 0 && x.y < ground)
        return;
    if (cloudCut && x.y > cloud)
        return;

    const double q = std::sqrt(VectorDifference(x, centre).SquaredLength());
    double hue = 0;
    double w = 0;
    if (std::abs(q - rp) < wp / 2) {
        hue = (1 - (q - (rp - wp / 2)) / wp) * 0.7;
        if (hue < 0.5)
            hue = (2 * hue) * (2 * hue) * 0.5;
        // exp(-8 hue / 0.35) below the middle of the band.
        const double k
            = hue >= 0.35 ? (hue - 0.35) * kPerHue : CMath::exp2_(hue * kPerHue * -11.541560327111707);
        w = (1 - k) * now[kRBowVisi];
    } else if ((flags & C3dSky::kSecondaryRainbow) != 0 && std::abs(q - rs) < ws / 2) {
        // The colour order reversed.
        hue = (q - (rs - ws / 2)) / ws * 0.7;
        w = now[kRBowVisi] * (1.0 / 3) * (1 - std::abs(hue - 0.35) * kPerHue);
    } else {
        return;
    }
    C3dColor hsl;
    hsl.SetHSL(float(hue), 0.7f, 0.8f);
    SRgb bow = Rgb(hsl);
    if ((flags & C3dSky::kRainbowSunTint) != 0)
        bow = bow * (Rgb(d.LightColor) * d.LightIntensity);
    if (now[kRBowGndFad] > 1e-7)
        w *= std::min(1.0, std::abs(x.y - ground) / now[kRBowGndFad]);
    if (fade > 1e-7)
        w *= std::min(1.0, std::abs(x.y - cloud) / fade);
    p = Lerp(p, bow, w);
}

} // namespace

void C3dSky::HazeAlongRay(C3dRay& ray, double distance) const
{
    if (!ShowsSky(*this))
        return;
    const SSettings& s = m_Settings;
    SRgb p = Rgb(ray.m_color);
    if ((m_Flags & (kHaze | kFog)) != 0 && (m_Flags & (kNoHazeForView | kSunlightFromAtmosphere)) == 0) {
        if ((m_Flags & kFog) != 0 && s.FogThick > 0 && s.FogAmount > 0)
            Fog(*this, ray, distance, p);
        if ((m_Flags & kHaze) != 0 && s.HazeAmount > 0 && s.HazeThick > 0)
            Haze(*this, ray, distance, p);
    }
    if ((m_Flags & kRainbows) != 0 && m_Derived.SunDirection.y >= 0)
        Rainbow(*this, ray, p);
    if ((m_Flags & kVisibleAir) != 0) {
        C3dColor scattered;
        double opacity = 0;
        ray.HazeLightScatter(uint32_t(std::max(0, s.VisiAirSamples)), s.VisiAirDen, scattered, opacity);
        p = p + Rgb(scattered) * opacity;
    }
    ray.m_color = Color(p);
    if ((m_Flags & kSunlightFromAtmosphere) != 0)
        if (C3dAerialPerspective* air = AtmosphereFor(ray.m_pWorker))
            air->AlongRay(ray, ray.m_pWorker != nullptr ? ray.m_pWorker->m_random : CRand15::gs);
}
