// The sky update: everything the per-ray sky shading reads, derived once per render from the
// settings, the sun light and the camera; and the dominant light written back into the sun light.
#include "application/materials/texture/3dTexture.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/elements/3dBaseSpoolTable.h"
#include "framework/foundation/Math.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

constexpr double kLog2E = 1.4426950408889634;
// The sun light's intensity as the scene's lights see it.
constexpr double kLightIntensityScale = 1.1255;
// The upper cloud plane above the lower one, and the fixed texture heights of both layers.
constexpr double kUpperCloudRise = 24.4140625;
// The two fixed heights lie exactly kUpperCloudRise apart (9.765625 + 24.4140625 = 34.1796875), so
// the layers keep the same spacing whether their texture heights are fixed or follow SkyLevel.
constexpr double kFixedCloudYLow = 9.765625;
constexpr double kFixedCloudYHigh = 34.1796875;
constexpr double kCloudFrequencyScale = 0.00256;

// e to the power x by way of the base-2 exponential, since e^x = 2^(x log2 e).
double Exp(double x)
{
    return CMath::exp2_(x * kLog2E);
}

C3dColor Hsl(double hue, double lightness, double saturation)
{
    C3dColor c;
    c.SetHSL(float(hue), float(lightness), float(saturation));
    return c;
}

// a + t (b - a) per channel.
C3dColor Lerp(const C3dColor& a, const C3dColor& b, double t)
{
    return {float(a.x + t * (b.x - a.x)), float(a.y + t * (b.y - a.y)), float(a.z + t * (b.z - a.z))};
}

C3dColor Scaled(const C3dColor& c, double k)
{
    return {float(c.x * k), float(c.y * k), float(c.z * k)};
}

C3dColor Sum(const C3dColor& a, const C3dColor& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

// The sun light of the held table: the first one named "sunlight", else the first one; its index.
C3dSunLight* FindSun(const C3dLightSpoolTable& lights, int32_t& index)
{
    // The index is set for the first sun and overwritten if a later one bears the name: with suns
    // at 2 and 5 and only the latter named, it goes from 2 to 5. It stays untouched when null is
    // returned.
    C3dSunLight* first = nullptr;
    for (uint32_t i = 0; i < lights.Count(); ++i) {
        C3dBase* entry = lights.Entries()[i];
        if (!entry || entry->ClassTag() != C3dSunLight::kClassTag)
            continue;
        auto* sun = dynamic_cast<C3dSunLight*>(entry);
        if (!sun)
            continue;
        if (std::strcmp(sun->Name(), C3dSunLight::kSunlightName) == 0) {
            index = int32_t(i);
            return sun;
        }
        if (!first) {
            first = sun;
            index = int32_t(i);
        }
    }
    return first;
}

// The rotation that carries the pole (0, 1, 0) of the star sphere toward orient.
C34Matrix StarRotation(const C3dVector& orient)
{
    C34Matrix m;
    // A zero, infinite or NaN length gives no direction, so the matrix is returned as constructed;
    // the negated comparison is what catches NaN.
    const double length = std::sqrt(orient.x * orient.x + orient.y * orient.y + orient.z * orient.z);
    if (!(length > 0) || !std::isfinite(length))
        return m;
    const C3dVector v {orient.x / length, orient.y / length, orient.z / length};
    // Rounding can push v.y just past 1, where acos gives NaN, hence the clamp.
    const double t = -std::acos(std::clamp(v.y, -1.0, 1.0));
    if (std::fabs(t) < 1e-10)
        return m;
    // The axis is horizontal; a sphere turned upside down turns about x.
    C3dVector a {1, 0, 0};
    if (const double k = std::sqrt(v.z * v.z + v.x * v.x); k > 0)
        a = {v.z / k, 0, -v.x / k};
    const double c = std::cos(t);
    const double s = std::sin(t);
    const double k = 1 - c;
    // Elements 1, 4 and 7 come out as the normalized orient: (1, 0, 0) gives the axis (0, 0, -1),
    // c = 0 and s = -1, and so 1, 0, 0 there.
    const double rows[9] = {a.x * a.x * k + c, a.x * a.y * k + a.z * s, a.x * a.z * k - a.y * s,
        a.x * a.y * k - a.z * s, a.y * a.y * k + c, a.y * a.z * k + a.x * s, a.x * a.z * k + a.y * s,
        a.y * a.z * k - a.x * s, a.z * a.z * k + c};
    std::copy(std::begin(rows), std::end(rows), m.m);
    return m;
}

} // namespace

void C3dSky::SDerived::TakeIllusionAndRainbow(const SSettings& s)
{
    const double* illusion = &s.BaseIllScl;
    // The copy runs over fifteen consecutive doubles, and the assertion ties only the two ends
    // together. Swapping fields inside the block would still compile but would shift what the
    // skyray index constants select.
    static_assert(offsetof(SSettings, RBowCldPos) - offsetof(SSettings, BaseIllScl) == 14 * sizeof(double));
    std::copy(illusion, illusion + 15, IllusionAndRainbowNow);
}

// Reads the sun first, then derives colours, clouds, lights, haze and stars in that order, because
// later steps use earlier results. With no light table or no sun it returns kErrNone and leaves
// the derived state as it was.
int32_t C3dSky::Update(C3dLightSpoolTable* lights, const C34Matrix* camera)
{
    if (!lights)
        return kErrNone;
    if (!lights->Hold())
        return PelixError_(lights->SmResult());
    int32_t sunIndex = 0;
    C3dSunLight* sun = FindSun(*lights, sunIndex);
    if (!sun) {
        // From here on the table is held, so each way out has to release it.
        lights->Release();
        return kErrNone;
    }
    const SSettings& s = m_Settings;
    SDerived& d = m_Derived;
    const uint32_t flags = m_Flags;
    const bool atmosphere = (flags & kSunlightFromAtmosphere) != 0;

    sun->SetSky(this);
    // Inputs come from m_Intensity and m_SunVector while results go to m_SunlightIntensity and
    // m_SunDirection. Keeping them apart stops a second update from scaling the intensity again or
    // starting from the moon's direction.
    const double intensity = sun->m_Intensity;
    C3dVector direction = sun->m_SunVector;
    if ((flags & kSunRelativeToCamera) && camera) {
        C3dVector world;
        camera->Inverse().TransposedTransformVector(world, direction);
        direction = world;
    }
    if (m_AerialPerspective) {
        m_AerialPerspective->SetDefaults();
        m_AerialPerspective->Attach(sun, sunIndex);
    }

    d.SunDirection = direction;
    d.SunColor = sun->m_DiscColor;
    d.SunColor2 = sun->m_HaloColor;
    d.SunGlow = s.SunGlowS;
    d.SunDisc = s.SunDiscI;
    d.MoonGlow = s.MoonGlowS;
    d.MoonDisc = s.MoonDiscI;

    // Reaches 1 at a HazeAmount of 5. It feeds only the glow exponents and HazeHalf; the haze
    // coefficients and visibility below use HazeAmount itself, whatever these flags say.
    const double haze
        = (flags & kHaze) && !(flags & kNoHazeForView) ? std::clamp(0.2 * s.HazeAmount, 0.0, 1.0) : 0.0;
    const double y = direction.y;
    // The colour ramps need a height within -1 to 1; the moon, tint and light blends below go on
    // using the unclamped y.
    const double yc = std::clamp(y, -1.0, 1.0);

    // Sky colours: stored, or from the sun's height.
    const bool automatic = (flags & (kAutoColors | kAutoColors2)) && !(flags & kCustomColors);
    if (!automatic) {
        d.SkyBaseColor = s.BaseC;
        d.SkyHorizonColor = s.HorizontC;
        d.SunGlowExponent = d.MoonGlowExponent = 6;
    } else {
        d.SkyBaseColor = {};
        if (!atmosphere) {
            // Both ramps meet at the horizon with hue 200/255 and lightness 64/255. By day
            // lightness climbs to 128/255 at the zenith; below the horizon it falls to 0 at yc =
            // -0.5, and from there down the colour stays black.
            if (yc >= 0) {
                d.SkyBaseColor = Hsl((145 + 55 * (1 - yc)) / 255, 64 * (yc + 1) / 255, 240.0 / 255);
            } else if (const double l = 64 * (2 * yc + 1); l > 0) {
                d.SkyBaseColor = Hsl((55 * yc + 200) / 255, l / 255, 240.0 / 255);
            }
        }
        if (flags & kAutoColors) {
            if (atmosphere) {
                d.SunColor2 = {};
                d.SunGlowExponent = d.MoonGlowExponent = 0;
            } else {
                // The halves agree at yc = 0 (hue 220/255, lightness 200/255, full saturation), so
                // nothing jumps at sunset; at yc = -1 the saturation is 0 and a grey remains.
                d.SunColor2 = yc >= 0 ? Hsl((160 + 60 * (1 - yc)) / 255, 200.0 / 255, 1)
                                      : Hsl(220.0 / 255, (128 * yc + 200) / 255, yc + 1);
                d.SunGlowExponent = d.MoonGlowExponent = 3 - haze;
            }
        }
        // With both automatic bits set, this block replaces the halo colour and exponents chosen
        // just above.
        if (flags & kAutoColors2) {
            if (atmosphere) {
                d.SunColor2 = {};
                d.SunGlowExponent = d.MoonGlowExponent = 0;
            } else {
                d.SunColor2 = yc >= 0 ? Hsl((115 * (1 - yc) + 140) / 255, (200 - 60 * (1 - yc)) / 255, 1)
                                      : Hsl(1, (128 * yc + 140) / 255, yc + 1);
                // Without haze the exponent is 4 at the zenith, 10 at the horizon and 16 at the
                // nadir; full haze lowers it by 2.
                d.SunGlowExponent = d.MoonGlowExponent = 6 * (1 - yc) + 4 - 2 * haze;
            }
        }
        d.SunColor2 = Scaled(Sum(d.SunColor, d.SunColor2), 0.5);
        // The horizon goes from white at the zenith through yellow near yc = 0.5 to pure red at 0,
        // then fades to black at -1. The two daytime ramps meet at 0.5 with a blue of 128/255.
        if (atmosphere)
            d.SkyHorizonColor = {};
        else if (yc > 0.5)
            d.SkyHorizonColor = {1, 1, float(((2 * yc - 1) * 127 + 128) / 255)};
        else if (yc >= 0)
            d.SkyHorizonColor = {1, float(512 * yc / 255), float(256 * yc / 255)};
        else
            d.SkyHorizonColor = {float(yc + 1), 0, 0};
    }

    // The moon stands opposite the sun and lights the night.
    d.MoonDirection = {-direction.x, -direction.y, -direction.z};
    // Zero at the horizon and (0.5, 0.5, 0.625) at y = -1. By day the values are negative; the
    // light choices below take them only for y < 0.
    d.MoonColor2 = {float(-y / 2), float(-y / 2), float(-0.625 * y)};
    d.MoonColor = {
        std::min(d.MoonColor2.x, 0.374f), std::min(d.MoonColor2.y, 0.374f), std::min(d.MoonColor2.z, 0.438f)};
    const double skyBright = std::max({d.SkyBaseColor.x, d.SkyBaseColor.y, d.SkyBaseColor.z});
    // The moon's glow drowns in a bright sky: a brightest channel of 0.1 leaves about 37 percent,
    // 0.5 under 1 percent.
    d.MoonGlow *= Exp(-10 * skyBright);
    d.MoonPhaseNow[0] = s.MoonPhAng;
    d.MoonPhaseNow[1] = s.MoonPhES;
    d.MoonPhaseNow[2] = s.MoonPhTA;
    d.MoonPhaseNow[3] = s.MoonPhHard;
    if (flags & kMoonPhase) {
        double a = s.MoonPhAng;
        if (a > 180)
            a = 360 - a;
        // Angles past 180 are mirrored, so 270 counts as 90 and leaves e^-2, about 0.135 of the
        // glow. MoonPhES is the fraction it cannot fall below: with 0.2 that wins instead.
        d.MoonGlow = std::max(d.MoonGlow * Exp(-4 * a / 180), d.MoonGlow * s.MoonPhES);
    }
    d.TakeIllusionAndRainbow(s);

    // Clouds and ambient light tinted by a low sun.
    double hue = std::fmod(std::trunc(150 * y + 255), 255.0);
    // fmod keeps the sign of its argument. Heights from -1 to 1 give 105 up to 254, 0 at the
    // horizon, then 150 at y = 1, so this acts only on a vector with y below about -1.7.
    if (hue < 0)
        hue += 255;
    const C3dColor tint = Hsl(hue / 255, 130.0 / 255, 1);
    // The tint is full at the horizon and down to about 37 percent at a height of 0.1 on either
    // side.
    const double low = Exp(-10 * std::fabs(y));
    d.CloudColor = Lerp(s.CumulusC, tint, low);
    d.AmbientSkyColor = Lerp(s.AmbientC, tint, 0.75 * low);
    // The two branches meet at y = -0.125, where 1 + 3y is 0.625; at the zenith the clouds are
    // four times as bright.
    d.CloudColor = Scaled(d.CloudColor, y > -0.125 ? 1 + 3 * y : 0.625);
    // Crossfades from sun to moon between y = 0 and -0.25, half of each at -0.125, whereas the
    // main light below changes over at once.
    if (y >= 0)
        d.CelestialLightColor = d.SunColor;
    else if (y <= -0.25)
        d.CelestialLightColor = d.MoonColor;
    else
        d.CelestialLightColor = Lerp(d.SunColor, d.MoonColor, 4 * -y);

    // With the atmosphere on, the sun remains the main light even below the horizon.
    if (atmosphere || y >= 0) {
        d.MainLightDirection = d.SunDirection;
        d.MainLightColor = d.SunColor;
        d.MainLightColor2 = d.SunColor2;
    } else {
        d.MainLightDirection = d.MoonDirection;
        d.MainLightColor = d.MoonColor;
        d.MainLightColor2 = d.MoonColor2;
    }

    for (C3dTexture* texture : m_CloudTextures)
        if (texture) {
            double* vector = texture->Data().result.vector;
            vector[0] = vector[1] = vector[2] = 0;
            texture->UpdateComponents(true);
        }

    d.HazeHalf = haze / 2;
    d.CloudLevelLow = s.SkyLevel;
    d.CloudLevelHigh = s.SkyLevel + kUpperCloudRise;
    // The flag moves only the texture heights; the cloud levels still follow SkyLevel.
    const bool fixedHeights = (flags & kFixedCloudHeights) != 0;
    d.CloudTextureYLow = fixedHeights ? kFixedCloudYLow : d.CloudLevelLow;
    d.CloudTextureYHigh = fixedHeights ? kFixedCloudYHigh : d.CloudLevelHigh;
    // Clouds that follow the camera keep their offsets while there is no camera.
    if (!(flags & kCloudsFollowCamera) || camera) {
        // The enclosing condition guarantees a camera whenever the flag is set, so the dereference
        // cannot meet null.
        const double cx = (flags & kCloudsFollowCamera) ? camera->m[9] : 0;
        const double cz = (flags & kCloudsFollowCamera) ? camera->m[11] : 0;
        d.CloudOffsetLow[0] = s.CloudX - cx;
        d.CloudOffsetLow[1] = s.CloudZ - cz;
        // The upper layer takes half the shift but the full camera position: CloudX 10 and a
        // camera at 3 give 7 below and 2 here.
        d.CloudOffsetHigh[0] = s.CloudX / 2 - cx;
        d.CloudOffsetHigh[1] = s.CloudZ / 2 - cz;
    }
    d.CloudFrequency = s.Frequency * kCloudFrequencyScale;
    d.CloudTurbulenceNow = s.CloudTurbulence;
    d.CloudPhaseNow = s.CloudPhase;

    if (!(flags & kDomeColor))
        d.SkyDomeColor = {};
    else if (!automatic)
        d.SkyDomeColor = s.DomeC;
    else {
        // Five parts, the base colour counting twice, averaged by the 0.2 and then mixed half and
        // half with DomeC. The cloud and main light colours must be final by now.
        const C3dColor mix
            = Sum(Sum(Scaled(d.SkyBaseColor, 2), d.SunColor2), Sum(d.CloudColor, d.MainLightColor));
        d.SkyDomeColor = Scaled(Sum(Scaled(mix, 0.2), s.DomeC), 0.5);
    }

    sun->m_SunDirection = d.MainLightDirection;
    sun->m_SunlightColor = d.MainLightColor;
    sun->m_SunlightIntensity = intensity * kLightIntensityScale;
    d.LightDirection = sun->m_SunDirection;
    d.LightColor = sun->m_SunlightColor;
    d.LightIntensity = sun->m_SunlightIntensity;

    d.AmbientColorNow = s.AmbientC;
    d.AmbientIntensityNow = s.AmbientInt;
    d.ShadowIntensityNow = (flags & kShadowIntensityUsed) ? s.ShadowInt : 1.0;
    d.FogColorNow = s.FogC;
    d.HazeColorNow = s.HazeC;

    // Haze is bluer with the main light high and redder with it low.
    const double m = (double(s.HazeC.x) + s.HazeC.y + s.HazeC.z) * 0.333333;
    // For white haze, red and blue are about 2 and 0.5 at y = 0, both 1 at 0.25, and 0.5 and 2 at
    // 0.5. Black haze has m = 0 and leaves all three at 1.
    const double lightHeight = 4 * d.MainLightDirection.y;
    double coefficients[3]
        = {1 + m * (std::max(0.5, 2 - lightHeight) - 1), 1, 1 + m * (std::max(0.5, lightHeight) - 1)};
    if (flags & kHazeShiftColor) {
        const float shift[3] = {s.HazeShfClr.x, s.HazeShfClr.y, s.HazeShfClr.z};
        for (int32_t i = 0; i < 3; ++i)
            coefficients[i] += 250.0 * shift[i] * shift[i];
    }
    // Saturates quickly: 0 without haze, about 0.95 at a HazeAmount of 0.5.
    const double amount = 1 - Exp(-6 * s.HazeAmount);
    for (int32_t i = 0; i < 3; ++i)
        d.HazeCoefficients[i] = float(coefficients[i] * amount);
    d.HazeStart = 4.8828125;
    // The two slopes meet at a HazeAmount of 1 (158.203125). Both modes start from 390.625 at 0
    // and arrive at 9.765625 at 5.
    if (m_Flags2 & kHazeHeightMode)
        d.HazeVisibility
            = s.HazeAmount <= 1 ? 390.625 - 232.421875 * s.HazeAmount : 195.3125 - 37.109375 * s.HazeAmount;
    else
        d.HazeVisibility = 390.625 - 76.171875 * s.HazeAmount;
    d.FogStart = 0.390625;
    d.FogVisibility = 19.53125;

    m_StarMatrix = StarRotation(s.StarOrient);
    m_StarMatrixInverse = m_StarMatrix.Inverse();

    int32_t code = kErrNone;
    // An existing field is kept whatever the seed; a negative seed selects the catalogue. A
    // failure is returned only after the table is released, with the rest of the derived state
    // complete.
    if ((m_Flags2 & (kStars | kComets)) && !m_StarField)
        code = s.StarSeed < 0 ? LoadStarCatalogue() : RebuildStarField();
    lights->Release();
    return code;
}
