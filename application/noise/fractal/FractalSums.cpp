/*
 * Computes fractal sums and products as free functions. The value-noise forms loop directly over
 * CRandom::noise_ with a running amplitude, while the spectral forms look up a registry basis and
 * take their weights from a cache. The distorted forms run the planar spectral sum three times,
 * twice to move the point and once for the result. The weight cache is the only state kept here
 * between calls, and being per thread it needs no lock.
 */
#include "application/noise/fractal/FractalSums.h"

#include "application/noise/basis/BasisTable.h"
#include "framework/foundation/Random.h"

#include <algorithm>
#include <cmath>

namespace {

// Indices 0 to 11, enough for the remainder octave under the cap of 11.
constexpr int32_t kWeights = 12;

float value2(double x, double y)
{
    // Recentres the noise on zero: 0.5 becomes 0 and 0.25 becomes -0.5.
    return float(2.0 * double(CRandom::noise_(x, y)) - 1.0);
}

float value3(double x, double y, double z)
{
    return float(2.0 * double(CRandom::noise_(x, y, z)) - 1.0);
}

// The spectral weights of one dimension, for the H and lacunarity they were computed from.
struct WeightCache {
    // Needed because a first call with H and lacunarity both 0 would otherwise match the initial
    // fields and get all-zero weights.
    bool valid = false;
    float H = 0.0f;
    float lacunarity = 0.0f;
    float w[kWeights] = {};

    const float* For(float h, float lac)
    {
        // Saves eleven pow calls when the pair repeats. NaN never compares equal, so a NaN
        // argument recomputes on every call.
        if (!valid || h != H || lac != lacunarity) {
            valid = true;
            H = h;
            lacunarity = lac;
            w[0] = 1.0f;
            for (int32_t k = 1; k < kWeights; ++k)
                w[k] = float(std::pow((long double)lac, (long double)(-k) * (long double)h));
        }
        // Points into the cache itself, so a later call with another pair overwrites what the
        // caller holds.
        return w;
    }
};

template<bool Space>
float staticWeightFbm(C3Vector p, uint8_t basis, float H, float lacunarity, float octaves)
{
    // Each instantiation has its own cache, so alternating planar and spatial calls do not evict
    // each other's weights.
    thread_local WeightCache cache;
    CBasisTable::Fill();
    const BasisFn b = Space ? CBasisTable::Function3D(basis) : CBasisTable::Function2D(basis);
    // Must precede the loop, which indexes w by octave without a check of its own.
    octaves = std::isnan(octaves) ? 0.0f : std::min(octaves, 11.0f);
    // Negative counts come here too and scale b by a negative number, where
    // CFractalFunction::Evaluate returns 0.
    if (octaves < 1.0f)
        return b(p) * octaves;
    const float* w = cache.For(H, lacunarity);
    double sum = 0.0;
    int32_t i = 0;
    for (; float(i) < octaves; ++i) {
        sum += double(w[i]) * b(p);
        p.x *= lacunarity;
        p.y *= lacunarity;
        if constexpr (Space)
            p.z *= lacunarity;
    }
    const float r = octaves - std::trunc(octaves);
    if (r != 0.0f)
        sum += double(w[i]) * b(p) * r;
    return float(sum);
}

float distorted(
    C3Vector p, uint8_t basis, float H, float octaves, float size, float amount, float bias, float scale)
{
    constexpr float kLacunarity = 2.1f;
    // From here on size is a multiplier: size 4 with amount 0.5 becomes 0.25 and 2. Size 0 is left
    // out to avoid the division, and then every point gets the same displacement.
    if (size != 0.0f && size != 1.0f) {
        amount *= size;
        size = 1.0f / size;
    }
    C3Vector q(p.x * size + 0.5f, p.y * size + 0.5f, p.z * size + 0.5f);
    // The three sums share H and lacunarity, so from 1 octave up the later two find the weights
    // already cached.
    const float dx = staticWeightFbm<false>(q, basis, H, kLacunarity, octaves);
    q.x += 10.0f;
    const float dy = staticWeightFbm<false>(q, basis, H, kLacunarity, octaves);
    const C3Vector moved(p.x + dx * amount, p.y + dy * amount, p.z);
    return staticWeightFbm<false>(moved, basis, H, kLacunarity, octaves) * scale + bias;
}

} // namespace

C3Vector VectorValueNoise(const C3Vector& p)
{
    // 10.0 is a double, so the offset coordinate is not rounded back to float before it reaches
    // the noise.
    return {value2(p.x, p.y), value2(p.x + 10.0, p.y), 0.0f};
}

C3Vector VectorValueNoise3(const C3Vector& p)
{
    return {value3(p.x, p.y, p.z), value3(p.x + 10.0, p.y, p.z), value3(p.x + 10.0, p.y + 10.0, p.z)};
}

C3Vector VectorValueFbm(C3Vector p, float lacunarity, float gain, float octaves)
{
    double amplitude = 1.0;
    double sx = 0.0;
    double sy = 0.0;
    // A fractional count rounds up and has no remainder term: lacunarity 2, gain 0.5 and 2.5
    // octaves sample 2p, 4p and 8p with amplitudes 1, 0.5 and 0.25. There is no upper cap.
    for (int32_t i = 0; float(i) < octaves; ++i) {
        p.x *= lacunarity;
        p.y *= lacunarity;
        const C3Vector v = VectorValueNoise(p);
        sx += amplitude * v.x;
        sy += amplitude * v.y;
        amplitude *= gain;
    }
    return {float(sx), float(sy), 0.0f};
}

C3Vector VectorValueFbm3(C3Vector p, float lacunarity, float gain, float octaves)
{
    double amplitude = 1.0;
    double s[3] = {};
    for (int32_t i = 0; float(i) < octaves; ++i) {
        p.x *= lacunarity;
        p.y *= lacunarity;
        p.z *= lacunarity;
        const C3Vector v = VectorValueNoise3(p);
        s[0] += amplitude * v.x;
        s[1] += amplitude * v.y;
        s[2] += amplitude * v.z;
        amplitude *= gain;
    }
    return {float(s[0]), float(s[1]), float(s[2])};
}

// Gain comes before lacunarity here, the reverse of VectorValueFbm; both are floats, so swapped
// arguments still compile.
float CascadeValueNoise(C3Vector p, float gain, float lacunarity, float octaves, float offset)
{
    double result = 1.0;
    double amplitude = 1.0;
    for (int32_t i = 0; float(i) < octaves; ++i) {
        // With offset 1 and gain 0.5, noises 0.5 and -0.5 give 1.5 x 0.75 = 1.125. A factor of 0
        // makes the whole product 0, whatever the other octaves hold.
        result *= offset + value2(p.x, p.y) * amplitude;
        amplitude *= gain;
        p.x *= lacunarity;
        p.y *= lacunarity;
    }
    return float(result);
}

float CascadeValueNoise3(C3Vector p, float gain, float lacunarity, float octaves, float offset)
{
    double result = 1.0;
    double amplitude = 1.0;
    for (int32_t i = 0; float(i) < octaves; ++i) {
        result *= offset + value3(p.x, p.y, p.z) * amplitude;
        amplitude *= gain;
        p.x *= lacunarity;
        p.y *= lacunarity;
        p.z *= lacunarity;
    }
    return float(result);
}

float StaticWeightFbm(C3Vector p, uint8_t basis, float H, float lacunarity, float octaves)
{
    return staticWeightFbm<false>(p, basis, H, lacunarity, octaves);
}

// The index is looked up with Function3D, in StaticWeightFbm with Function2D, so the same number
// need not select the same basis.
float StaticWeightFbm3(C3Vector p, uint8_t basis, float H, float lacunarity, float octaves)
{
    return staticWeightFbm<true>(p, basis, H, lacunarity, octaves);
}

float DistortedValueFbm(C3Vector p, float H, float octaves, float size, float amount, float bias, float scale)
{
    return distorted(p, 0, H, octaves, size, amount, bias, scale);
}

float DistortedWarpedFbm(
    C3Vector p, float H, float octaves, float size, float amount, float bias, float scale)
{
    return distorted(p, 4, H, octaves, size, amount, bias, scale);
}
