// The sky seen along a ray that leaves the scene, and the shadow its clouds cast on light from
// infinity. Everything that depends only on the sky, the time and the camera was derived by the
// update; per ray there remain dot products, a few powers and the cloud texture evaluations.
#include "application/materials/noise/TextureNoiseFunctions.h"
#include "application/materials/procedural/TextureEvalContext.h"
#include "application/materials/texture/3dTexture.h"
#include "application/render/3dRay.h"
#include "application/render/RenderWorker.h"
#include "application/render/sky/3dSky.h"
#include "application/render/sky/3dStarField.h"
#include "application/render/sky/SkyRayMath.h"
#include "framework/imaging/FrImNavigator.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace skyray;

namespace {

constexpr double kPerDegree = 0.01745329251994;
constexpr double kPi = 3.141592653589793;
// Disc brightness per unit of SunDisc and MoonDisc.
constexpr double kDiscUnit = 0.3051804379339;

// What the texture kernel otherwise takes from the surface being shaded: slope, height and side.
void SetCloudTextureInputs()
{
    STextureEvalContext& ctx = TextureEvalContext();
    ctx.m_TextureSlope = 1.0;
    ctx.m_TextureHeight = 10.0;
    ctx.m_TextureSide = 0.0;
}

// The texture's value at (x, y, z) into result, which the caller starts from the texture's own
// record so that a texture without a vector output keeps the vector the update cleared.
double CloudValue(const C3dTexture& texture, double x, double y, double z, STextureResult& result)
{
    C3dTexture::SData::EvaluateAt(x, y, z, texture.Data(), result);
    return result.value;
}

// The apparent size of sun or moon at height y above the horizon.
double IllusionScale(const C3dSky& sky, double y)
{
    if ((sky.m_Flags & C3dSky::kHorizonIllusion) == 0)
        return 1.0;
    const double* now = sky.m_Derived.IllusionAndRainbowNow;
    const double low = 1 - std::abs(y);
    return now[kBaseIllScl] + now[kBaseIllScl] * now[kMaxIllScl] * std::pow(low * low, 1.5);
}

// One halo ring at angle degrees from a light with cosine ds to the ray, of width w, strength
// factor x glow, turning toward the light's glow colour.
void Halo(SRgb& c, double ds, double angle, double w, double factor, double glow, const SRgb& toward,
    double ringInt)
{
    const double c1 = std::cos((angle - 0.2 * w) * kPerDegree);
    const double c0 = std::cos(angle * kPerDegree);
    const double c2 = std::cos((angle + 0.8 * w) * kPerDegree);
    if (!(ds > c2 && ds < c1))
        return;
    C3dColor hsl;
    hsl.SetHSL(float((ds - c2) / (c1 - c2)), 0.5f, 0.5f);
    const SRgb ring = Lerp(Rgb(hsl), toward, 0.95);
    const double weight = ds < c0 ? 1 - (c0 - ds) / (c0 - c2) : 1 - (ds - c0) / (c1 - c0);
    c = Lerp(c, ring, weight * ringInt * factor * glow);
}

void Halos(const C3dSky& sky, SRgb& c, double ds, double glow, const SRgb& toward)
{
    if ((sky.m_Flags & C3dSky::kHalos) == 0)
        return;
    const double* now = sky.m_Derived.IllusionAndRainbowNow;
    Halo(c, ds, 22, now[kRingPriWid], 0.9, glow, toward, now[kRingInt]);
    if ((sky.m_Flags & C3dSky::kSecondHalo) != 0)
        Halo(c, ds, 46, now[kRingSecWid], 0.06, glow, toward, now[kRingInt]);
}

// The sun's glow, halos and disc; m is the star visibility.
void Sun(const C3dSky& sky, SRgb& c, double ds, double hd, double& m)
{
    const C3dSky::SDerived& d = sky.m_Derived;
    const SRgb glowColour = Rgb(d.SunColor2);
    c = Lerp(c, glowColour, std::pow(hd, d.SunGlowExponent) * d.SunGlow);
    Halos(sky, c, ds, d.SunGlow, glowColour);
    const double cd = std::cos(1.22 * IllusionScale(sky, d.SunDirection.y) * kPerDegree);
    // The glow saturates within 1.98 degrees of the centre.
    const double edge = std::min(cd, 0.999402948355);
    if (ds >= edge) {
        c = Lerp(c, Rgb(d.SunColor), d.SunGlow);
        if (ds >= cd) {
            const double disc = d.SunDisc * kDiscUnit;
            c = c + SRgb {disc, disc, disc};
        }
        m = 0;
    } else {
        c = Lerp(c, Rgb(d.SunColor), std::pow(hd * hd, 85) * d.SunGlow);
    }
    c = c * (0.5 * hd + 0.7);
}

// The moon picture's pixel at (u, v), bilinear and wrapping; false without a readable picture. A
// render reads the picture as it holds it (CMoonHold), so that no worker holds it itself; a look-up
// outside a render holds it for itself.
bool MoonPixel(const C3dSky& sky, float u, float v, CImVector& out)
{
    if (sky.m_MoonImage == nullptr)
        return false;
    if (const CFrImNavigator* held = sky.m_MoonHeld; held != nullptr && held->Image() == sky.m_MoonImage) {
        if (!held->IsValid())
            return false;
        held->LinearH_(&out, u, v, held->B_(), held->R_(), 1);
        return true;
    }
    const CFrImNavigator picture(sky.m_MoonImage);
    if (!picture.IsValid())
        return false;
    picture.LinearH_(&out, u, v, picture.B_(), picture.R_(), 1);
    return true;
}

// The moon's glow, halos, disc, phase and picture; m is the star visibility and h2 the squared
// distance of the ray from the zenith.
void Moon(const C3dSky& sky, SRgb& c, const C3dVector& r, double h2, double& m)
{
    const C3dSky::SDerived& d = sky.m_Derived;
    const C3dVector& moon = d.MoonDirection;
    const double q = DotProduct(r, moon);
    const double dm = (q + 1) / 2;
    const SRgb glowColour = Rgb(d.MoonColor2);
    const double glow = std::pow(dm, d.MoonGlowExponent);
    c = Lerp(c, glowColour, glow * glow * d.MoonGlow);
    Halos(sky, c, q, d.MoonGlow, glowColour);
    const SRgb lit = c
        + (glowColour + SRgb {0.05468833447776, 0.06640726329442, 0.12500190737777})
            * (std::pow(dm, 120) * d.MoonGlow);

    const double rm = IllusionScale(sky, moon.y) * 0.9 * kPerDegree;
    const double rim = std::cos(rm);
    if (q < rim) {
        c = lit;
        return;
    }
    m = 0;
    const uint32_t flags = sky.m_Flags;
    double u = 0;
    double v = 0;
    if ((flags & (C3dSky::kMoonPicture | C3dSky::kMoonPhase)) != 0) {
        // The ray's point on the plane one unit along the moon's direction, turned so that the
        // disc's own axes are x and y.
        const C3dVector p = r.MulScalar(1 / q);
        const double k = std::sqrt(moon.y * moon.y + moon.z * moon.z);
        double py = p.y;
        double pz = p.z;
        if (k > 1e-7) {
            const double a = moon.z / k;
            const double b = moon.y / k;
            py = a * p.y - b * p.z;
            pz = a * p.z + b * p.y;
        }
        const double t = std::tan(rm);
        u = (k * p.x - moon.x * pz) / t;
        v = py / t;
    }
    double lightness = 1;
    if ((flags & C3dSky::kMoonPhase) != 0) {
        const double* phase = d.MoonPhaseNow;
        C3dVector n(u, v, -std::cos(std::sqrt(u * u + v * v) * kPi / 2));
        n.Scale(1 / std::sqrt(n.SquaredLength()));
        const double angle = phase[0] * kPerDegree;
        const double tilt = phase[2] * kPerDegree;
        const C3dVector sun(
            std::cos(tilt) * std::sin(angle), std::sin(tilt) * std::sin(angle), std::cos(angle));
        const double litPart = std::max(0.0, -DotProduct(n, sun));
        const double earthShine = phase[1];
        lightness = earthShine + (1 - earthShine) * std::pow(litPart, phase[3]);
    }
    const double disc = d.MoonDisc * kDiscUnit;
    SRgb shown = lit;
    CImVector pixel;
    if ((flags & C3dSky::kMoonPicture) != 0
        && MoonPixel(sky, float(0.49 * u + 0.5), float(1 - (0.49 * v + 0.5)), pixel)) {
        const SRgb tint = Lerp({1, 1, 1}, Rgb(d.SkyHorizonColor), std::pow(h2, 1.5));
        shown = lit + tint * disc;
        const double e = 40 * d.MoonGlow + 150;
        const double f = (255 - e) / 194;
        shown.r *= (e + f * (double(pixel.R_()) - 28)) / 255;
        shown.g *= (e + f * (double(pixel.G_()) - 28)) / 255;
        shown.b *= (e + f * (double(pixel.B_()) - 28)) / 255;
    } else {
        // A coloured rim: blue reaches out furthest, red least.
        if (q >= rim + 8.66138315e-05)
            shown.r += disc;
        if (q >= rim + 4.1909048e-05)
            shown.g += disc;
        shown.b += disc;
    }
    c = Lerp(lit, shown, lightness);
}

struct SLayer {
    double level;
    const double* offset;
    double textureY;
};

// The point of a cloud layer that the ray meets, in cloud texture units; false when it meets none.
// Flat layers are measured from start with the height difference taken as it is (shadow rays) or
// as its size (rays that see the sky).
bool CloudPoint(const C3dSky& sky, const C3dRay& ray, const SLayer& layer, const C3dVector& start,
    bool absolute, C3dVector& point)
{
    const C3dSky::SDerived& d = sky.m_Derived;
    const C3dVector& r = ray.m_direction;
    if ((sky.m_Flags & C3dSky::kSphericalClouds) != 0) {
        point = {layer.offset[0], 0, layer.offset[1]};
        return sky.CloudSphereHit(ray, 0.75 * layer.level, point);
    }
    const double rise = layer.level - start.y;
    const double t = (absolute ? std::abs(rise) : rise) / r.y;
    point.x = (layer.offset[0] + start.x + r.x * t) * d.CloudFrequency;
    point.z = (r.z * t + start.z + layer.offset[1]) * d.CloudFrequency;
    point.y = layer.textureY;
    return true;
}

SLayer UpperLayer(const C3dSky::SDerived& d)
{
    return {d.CloudLevelHigh, d.CloudOffsetHigh, d.CloudTextureYHigh};
}

SLayer LowerLayer(const C3dSky::SDerived& d)
{
    return {d.CloudLevelLow, d.CloudOffsetLow, d.CloudTextureYLow};
}

// The density of the upper layer at p, clamped to 0..1.
double UpperDensity(const C3dSky& sky, const C3dTexture& texture, const C3dVector& p, STextureResult& result)
{
    const C3dSky::SSettings& s = sky.m_Settings;
    double g = (2 * CloudValue(texture, p.x + 0.5 * p.z, p.z, p.y, result) - 1) * s.Amplitude * 0.5 + s.Cover;
    if (sky.m_Derived.CloudTurbulenceNow != 0)
        g *= sky.UpperCloudBreakup(p.x, p.z);
    return Clamp01(g);
}

// The density of the lower layer at p, unclamped.
double LowerDensity(const C3dSky& sky, const C3dTexture& texture, const C3dVector& p, STextureResult& result)
{
    const C3dSky::SSettings& s = sky.m_Settings;
    double g = (2 * CloudValue(texture, p.x + 360.3, p.z + 360.3, p.y, result) - 1) * s.Amplitude + s.Cover;
    if (sky.m_Derived.CloudTurbulenceNow != 0)
        g *= sky.LowerCloudBreakup(p.x, p.z);
    return g;
}

// The two cloud layers over c for an upward ray; m is the star visibility.
void Clouds(const C3dSky& sky, const C3dRay& ray, SRgb& c, double h2, double hd, bool starsOn, double& m)
{
    const C3dSky::SDerived& d = sky.m_Derived;
    const C3dVector& start = ray.m_segmentStart;
    SetCloudTextureInputs();
    const C3dTexture* upper = sky.CloudTexture(0);
    C3dVector p;
    if ((sky.m_Flags & C3dSky::kUpperClouds) != 0 && upper != nullptr
        && CloudPoint(sky, ray, UpperLayer(d), start, true, p)) {
        STextureResult result = upper->Data().result;
        const double g = UpperDensity(sky, *upper, p, result);
        const SRgb cloud = Lerp(Rgb(d.CelestialLightColor), Rgb(d.SkyHorizonColor), h2 * h2);
        c = Lerp(c, cloud, g);
        if (starsOn)
            m *= std::exp(-10 * g);
    }
    const C3dTexture* lower = sky.CloudTexture(1);
    if ((sky.m_Flags & C3dSky::kLowerClouds) == 0 || lower == nullptr
        || !CloudPoint(sky, ray, LowerLayer(d), start, true, p))
        return;
    STextureResult result = lower->Data().result;
    double g = LowerDensity(sky, *lower, p, result);
    if (g <= 0)
        return;
    // Light and shade from two more samples of the texture.
    const double light = CloudValue(*lower, p.x / 2, p.z / 2, p.y, result);
    const SRgb mainLight = Rgb(d.MainLightColor);
    const SRgb lit = Lerp(Rgb(d.AmbientSkyColor), mainLight, Clamp01((2 * light - 1) * 0.5 + hd * hd));
    const double shade = CloudValue(*lower, p.x, p.z, p.y / 2, result);
    SRgb cloud = Lerp(Rgb(d.CloudColor), lit, Clamp01(2 * shade - 1 + 0.4));
    if ((lower->Data().outputFlags & C3dTexture::kOutputVector) != 0) {
        const C3dVector normal(result.vector[0], result.vector[1], result.vector[2]);
        cloud = cloud * std::clamp(2 * DotProduct(d.MainLightDirection, normal) + 1, 0.125, 1.5);
    }
    g = std::min(g, 4.0);
    cloud = cloud * (1 - 0.15 * g - 0.5 * hd);
    cloud = Lerp(cloud, mainLight, Clamp01((1 - g) * hd * hd));
    g = std::min(g, 1.0);
    c = Lerp(c, cloud, g);
    if (starsOn)
        m *= std::exp(-10 * g);
}

// A unit vector along v; false for a zero or non-finite v.
bool Unit(C3dVector& v)
{
    const double length2 = v.SquaredLength();
    if (!(length2 > 0) || !std::isfinite(length2))
        return false;
    v.Scale(1 / std::sqrt(length2));
    return true;
}

// The tail of a comet at dir seen along r (q = r.dir, glow cosine e1): it points away from the sun.
double CometTailVisibility(const C3dSky& sky, const C3dVector& r, const C3dVector& dir, double q, double e1)
{
    const C3dVector& sun = sky.m_Derived.SunDirection;
    C3dVector a = r;
    if (std::abs(q) >= 1e-7) {
        a = VectorDifference(r.MulScalar(1 / q), dir);
        if (!Unit(a))
            return 1;
    }
    const double u = DotProduct(dir, sun);
    C3dVector b = sun.MulScalar(-1);
    if (std::abs(u) >= 1e-7) {
        b = VectorDifference(dir, sun.MulScalar(1 / u));
        if (!Unit(b))
            return 1;
        if (u < 0)
            b.Scale(-1);
    }
    const double c = DotProduct(a, b);
    if (!(c > -1))
        return 1;
    const double p = (1 - q) / (1 - e1);
    const double s = std::min(1.0, (150 * std::pow(0.2 * p, 0.75) + 1) * (1 - c) * 0.5);
    return std::min(1.0, s + std::sqrt(p) * (1 - s));
}

// The stars and comets of the ray's cell over c, seen with visibility m (0..1).
void Stars(const C3dSky& sky, C3dRay& ray, SRgb& c, double m)
{
    const C3dStarField* field = sky.StarField();
    if (field == nullptr || field->CellCount() == 0)
        return;
    const C3dSky::SDerived& d = sky.m_Derived;
    const bool stars = (sky.m_Flags2 & C3dSky::kStars) != 0;
    const bool comets = (sky.m_Flags2 & C3dSky::kComets) != 0;
    C3dVector r;
    sky.m_StarMatrixInverse.TransposedTransformVector(r, ray.m_direction);
    if (!Unit(r))
        return;
    const C3dStarField::SCellRange range = field->CellRange(r, 0);
    const int32_t index = field->CellIndex(range.firstColumn, range.firstRow);
    const uint32_t last = field->CellCount() - 1;
    const C3dStarField::CCellList& cell = field->Cell(index < 0 ? 0 : std::min(uint32_t(index), last));
    // The haze glow of stars: 0.2 HazeAmount to the power log2(e) x 0.54185.
    const double h = (sky.m_Flags & C3dSky::kHaze) != 0 ? 0.2 * sky.m_Settings.HazeAmount : 0;
    const double hazeGlow = std::abs(h) < 1e-10 ? 0 : std::pow(h, 0.5418539921951662 * 1.4426950408889634);
    const double scale = field->SizeScale();
    uint64_t tests = 0;
    for (uint32_t k = 0; k < cell.Count(); ++k) {
        const C3dStar& star = (*field)[cell[k]];
        ++tests;
        const double e1 = star.glowCosine * scale;
        const double e2 = star.discCosine * scale;
        const double q = DotProduct(r, star.direction);
        if (q < e1)
            continue;
        const bool comet = (star.kind & C3dStar::kComet) != 0;
        const SRgb light = Rgb(star.color) * star.brightness;
        if (comet && comets) {
            const double v = CometTailVisibility(sky, r, star.direction, q, e1);
            c = Lerp(c, light * 0.75, (1 - v) * m);
        }
        if (q > e2) {
            if (comet && comets)
                c = Lerp(c, light, m * std::exp(-4 * (1 - q) / (1 - e2)));
            else if (!comet && stars)
                c = Lerp(c, light, m);
        } else if ((star.kind & C3dStar::kStar) != 0 && stars && hazeGlow != 0) {
            const double p = std::pow((e2 - q) / (e2 - e1), 0.05);
            const float* k3 = d.HazeCoefficients;
            const SRgb glow = light * SRgb {k3[0], k3[1], k3[2]} * Rgb(d.HazeColorNow) * m;
            c = Lerp(c, glow, hazeGlow * (1 - p) * m);
        }
    }
    if (ray.m_pWorker != nullptr)
        ray.m_pWorker->m_nStarTests += tests;
}

// Sum of octaves of value noise at (scale x, phase, scale z), doubling the frequency and halving
// the weight until the weight is no longer above 0.001.
double Breakup(double x, double z, double scale, double phase, double turbulence)
{
    double n = 0;
    double weight = 1;
    double frequency = 1;
    while (weight > 0.001) {
        double q[3] = {scale * x * frequency, phase * frequency, scale * z * frequency};
        n += weight * TextureValueNoise(q, 2);
        weight *= 0.5;
        frequency *= 2;
    }
    n = Clamp01(n * 0.8);
    return 1 - (1 - n) * turbulence;
}

} // namespace

void C3dSky::SkyColorForRay(C3dRay& ray) const
{
    const SDerived& d = m_Derived;
    const C3dVector& r = ray.m_direction;
    if (ray.m_pWorker != nullptr)
        ++ray.m_pWorker->m_nSkyMisses;
    SRgb c;
    if (!ShowsSky(*this)) {
        c = Rgb(m_Settings.DefaultC);
    } else {
        const double low = 1 - std::abs(r.y);
        const double h2 = low * low;
        const double ds = DotProduct(r, d.SunDirection);
        const double hd = (ds + 1) / 2;
        const bool starsOn = (m_Flags2 & (kStars | kComets)) != 0
            && (m_Settings.StarCount != 0 || m_Settings.CometCount != 0);
        c = Lerp(Rgb(d.SkyBaseColor), Rgb(d.SkyHorizonColor), std::min(1.0, h2 * d.HazeHalf));
        // The star visibility: stars fade toward a hazy horizon and behind sun, moon and clouds.
        double m = 1;
        if (starsOn) {
            const double s = std::max(0.0, (std::acos(std::abs(r.y)) - 0.7853981633974) * 1.273239544735241);
            const double haze = (m_Flags & kHaze) != 0 ? m_Settings.HazeAmount : 0;
            m = 1 - Clamp01((1 - std::exp(-20 * haze)) * s * 1.2);
        }
        if ((m_Flags & kNoSunOrMoon) == 0) {
            Sun(*this, c, ds, hd, m);
            Moon(*this, c, r, h2, m);
        }
        if (starsOn)
            m *= 1 - Clamp01(3.8 * std::max({c.r, c.g, c.b}));
        if (r.y > 0 && (m_Flags & (kUpperClouds | kLowerClouds)) != 0)
            Clouds(*this, ray, c, h2, hd, starsOn, m);
        if (starsOn)
            Stars(*this, ray, c, Clamp01(m));
    }
    ray.m_color = AddFloat3(ray.m_color, Color(c));
    const double distance
        = r.y == 0 ? std::numeric_limits<double>::infinity() : std::abs(HazeCeilingHeight(*this) / (2 * r.y));
    HazeAlongRay(ray, distance);
}

void C3dSky::CloudShadow(C3dRay& ray) const
{
    const C3dVector& r = ray.m_direction;
    if (!ShowsSky(*this) || (m_Flags & (kUpperClouds | kLowerClouds)) == 0 || (m_Flags & kCloudShadows) == 0
        || !(r.y > 0))
        return;
    SetCloudTextureInputs();
    C3dVector p;
    const C3dTexture* upper = CloudTexture(0);
    if ((m_Flags & kUpperClouds) != 0 && upper != nullptr
        && CloudPoint(*this, ray, UpperLayer(m_Derived), ray.m_origin, false, p)) {
        STextureResult result = upper->Data().result;
        ray.m_eTransmission *= (1 - UpperDensity(*this, *upper, p, result)) * r.y;
    }
    const C3dTexture* lower = CloudTexture(1);
    if ((m_Flags & kLowerClouds) != 0 && lower != nullptr
        && CloudPoint(*this, ray, LowerLayer(m_Derived), ray.m_origin, false, p)) {
        STextureResult result = lower->Data().result;
        ray.m_eTransmission *= (1 - Clamp01(LowerDensity(*this, *lower, p, result))) * r.y;
    }
}

double C3dSky::UpperCloudBreakup(double x, double z) const
{
    return Breakup(x, z, 40, 0.008 * m_Derived.CloudPhaseNow, m_Derived.CloudTurbulenceNow);
}

double C3dSky::LowerCloudBreakup(double x, double z) const
{
    return Breakup(x, z, 20, 0.005 * m_Derived.CloudPhaseNow, m_Derived.CloudTurbulenceNow);
}

bool C3dSky::CloudSphereHit(const C3dRay& ray, double radius, C3dVector& point) const
{
    // In hundreds of units, the planet's centre 5000 below the origin.
    const C3dVector& s = ray.m_segmentStart;
    const C3dVector& r = ray.m_direction;
    const C3dVector start(0.01 * s.x, 0.01 * s.y + 5000, 0.01 * s.z);
    const double p = -DotProduct(start, r);
    const double shell = radius + 5000;
    const double disc = shell * shell - (start.SquaredLength() - p * p);
    if (disc < 0)
        return false;
    const double t = std::sqrt(disc) + p;
    const double f = m_Derived.CloudFrequency;
    point.x = (point.x + t * r.x + s.x) * f;
    point.y = (point.y + t * r.y + s.y) * f;
    point.z = (point.z + t * r.z + s.z) * f;
    return true;
}
