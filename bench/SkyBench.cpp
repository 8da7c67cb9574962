// Sky rays per second: rays that leave the scene, from a seeded generator over the whole sphere,
// shaded by a sky at dusk with both cloud layers of three-dimensional noise, haze, halos and a
// random field of 2,000 stars and 10 comets. "Sky/misses" counts the rays the sky coloured,
// "Sky/star tests per miss" the star entries tested for each of them.
#include "application/materials/procedural/TextureEvalContext.h"
#include "application/materials/texture/3dTexture.h"
#include "application/render/3dRay.h"
#include "application/render/RenderWorker.h"
#include "application/render/sky/3dSky.h"
#include "bench/BenchFramework.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/application/materials/OneNoiseComponent.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kRays = 4096;

BenchFramework& Framework()
{
    // Built on the first call and kept until the program ends, so repeated runs of the benchmark
    // share one framework.
    static BenchFramework framework;
    return framework;
}

C3dTexture* CloudTexture(float scale)
{
    C3dTexture* texture = C3dTexture::CreateDefault();
    SetOneNoiseComponent(*texture, scale);
    texture->UpdateComponents(false);
    return texture;
}

// The state an update leaves for a sun 5 degrees above the horizon.
void Dusk(C3dSky& sky)
{
    // These fields are filled by hand, so the caller must have set the defaults before: they would
    // overwrite the flags and the seed, and the derived values below are computed from the
    // settings.
    sky.m_Flags = C3dSky::kAutoColors | C3dSky::kHaze | C3dSky::kUpperClouds | C3dSky::kLowerClouds
        | C3dSky::kHalos | C3dSky::kSecondHalo | C3dSky::kMoonPhase;
    sky.m_Flags2 = C3dSky::kStars | C3dSky::kComets;
    sky.m_Settings.StarSeed = 11;
    C3dSky::SDerived& d = sky.m_Derived;
    const C3dSky::SSettings& s = sky.m_Settings;
    d.SkyBaseColor = {0.02f, 0.03f, 0.08f};
    d.SkyHorizonColor = {0.6f, 0.3f, 0.2f};
    // The cosine and sine of 5 degrees, which makes a unit vector just above the horizon along x.
    d.SunDirection = {0.9961946980917455, 0.08715574274765817, 0};
    d.SunColor = {1, 0.6f, 0.4f};
    d.SunColor2 = {0.8f, 0.4f, 0.3f};
    d.SunGlowExponent = 3;
    d.SunGlow = 1;
    d.SunDisc = 1;
    // The moon stands exactly opposite the sun, so it is 5 degrees below the horizon.
    d.MoonDirection = d.SunDirection.MulScalar(-1);
    d.MoonColor = d.MoonColor2 = {0.1f, 0.1f, 0.12f};
    d.MoonGlowExponent = 3;
    d.MoonGlow = 0.5;
    d.MoonDisc = 1;
    d.TakeIllusionAndRainbow(s);
    d.MoonPhaseNow[0] = s.MoonPhAng;
    d.MoonPhaseNow[2] = s.MoonPhTA;
    d.MoonPhaseNow[3] = s.MoonPhHard;
    // The main light copies the sun, so these lines must follow the sun's direction and colour.
    d.MainLightDirection = d.SunDirection;
    d.MainLightColor = d.SunColor;
    d.HazeHalf = 0.04;
    d.CloudLevelLow = d.CloudTextureYLow = s.SkyLevel;
    d.CloudLevelHigh = d.CloudTextureYHigh = s.SkyLevel + 24.4140625;
    d.CloudFrequency = s.Frequency * 0.00256;
    d.CloudTurbulenceNow = 0.5;
    d.CloudColor = {0.6f, 0.5f, 0.5f};
    d.AmbientSkyColor = {0.3f, 0.3f, 0.35f};
    d.CelestialLightColor = d.SunColor;
    d.HazeStart = 4.8828125;
    // More haze shortens the visibility: an amount of 0 gives 390.625 and an amount of 1 gives
    // 314.453125.
    d.HazeVisibility = 390.625 - 76.171875 * s.HazeAmount;
    d.HazeColorNow = {1, 1, 1};
    d.HazeCoefficients[0] = d.HazeCoefficients[1] = d.HazeCoefficients[2] = 0.9f;
    sky.SetTexture(CloudTexture(7), 0);
    sky.SetTexture(CloudTexture(5), 1);
}

void SkyRays(benchmark::State& state)
{
    Framework();
    InitNoiseTables();
    C3dSky sky;
    if (sky.Init() != kErrNone) {
        state.SkipWithError("no aerial perspective");
        return;
    }
    sky.SetDefaults();
    Dusk(sky);
    // The star field is built after Dusk, which sets the star seed and turns on the stars and
    // comets.
    if (sky.RebuildStarField() != 0) {
        state.SkipWithError("no star field");
        return;
    }
    std::mt19937 random(5);
    // Three independent normal values, once normalised, are spread evenly over the sphere.
    // Normalising points drawn evenly from a cube would crowd the directions towards its corners.
    std::normal_distribution<double> gauss;
    // The directions are drawn in advance so that the random generator is not timed.
    std::vector<C3dVector> directions;
    for (int i = 0; i < kRays; ++i) {
        C3dVector d(gauss(random), gauss(random), gauss(random));
        d.Normalize();
        directions.push_back(d);
    }
    // The worker gathers the sky counters over the whole loop, and being new for each run it
    // starts them afresh.
    CRenderWorker worker;
    int i = 0;
    for (auto _ : state) {
        // The ray is built inside the loop, so its construction is part of the measured time. The
        // sky is then called directly, without tracing the ray through a scene.
        C3dRay ray(worker, {0, 1, 0}, directions[size_t(i)], C3dColor {1, 1, 1}, C3dColor {1, 1, 1}, 0.001,
            1e30, -1);
        sky.SkyColorForRay(ray);
        benchmark::DoNotOptimize(ray.m_color);
        i = (i + 1) % kRays;
    }
    state.SetItemsProcessed(state.iterations());
    // This is a total over the run and grows with the number of iterations the library chose; the
    // ratio below it does not depend on that number in the same way.
    state.counters["Sky/misses"] = double(worker.m_nSkyMisses);
    state.counters["Sky/star tests per miss"] = double(worker.m_nStarTests) / double(worker.m_nSkyMisses);
}

BENCHMARK(SkyRays)->Name("Sky/rays");

} // namespace
