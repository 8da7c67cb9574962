/*
 * Sums octaves of folded, squared gradient noise and scales the sum into terrain elevations. A
 * fill first updates the shared placement and character, then evaluates one point per cell; the
 * octave weights are cached between points because a fill uses the same H, lacunarity and octave
 * count throughout. Changed parameters remain for the next fill, which is what lets tile steps
 * accumulate.
 */
#include "application/terrain/fractal/RidgedMultifractal.h"

#include "application/terrain/fractal/GradientNoise.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/Random.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct SOctaveWeights {
    std::vector<double> w;
    double H = 0.0;
    double lacunarity = 0.0;
    int32_t octaves = -1;
};

SOctaveWeights& OctaveWeights()
{
    static SOctaveWeights weights;
    return weights;
}

const std::vector<double>& WeightsFor(double lacunarity, int32_t octaves, double H)
{
    SOctaveWeights& t = OctaveWeights();
    // All three inputs form the key, compared exactly. With lacunarity 2 and H = 1 the weights are
    // 1, 0.5, 0.25 and so on. The returned reference is to the shared table, which a call with
    // other inputs overwrites.
    if (t.octaves != octaves || t.H != H || t.lacunarity != lacunarity) {
        t.w.assign(size_t(std::max(octaves, 0)) + 1, 0.0);
        double f = 1.0;
        for (double& w : t.w) {
            w = std::pow(f, -H);
            f *= lacunarity;
        }
        t.H = H;
        t.lacunarity = lacunarity;
        t.octaves = octaves;
    }
    return t.w;
}

} // namespace

SRidgedParameters& RidgedParameters()
{
    static SRidgedParameters parameters;
    return parameters;
}

void ResetRidgedMultifractal()
{
    RidgedParameters() = SRidgedParameters();
    OctaveWeights() = SOctaveWeights();
}

double RidgedMultifractal(
    const C3dVector& point, double lacunarity, int32_t octaves, double H, double offset, double gain)
{
    const std::vector<double>& w = WeightsFor(lacunarity, octaves, H);
    C3dVector p = point;
    // Folding the noise at zero puts the ridges where it changes sign: with offset 1, noise 0
    // gives 1 and noise 0.5 or -0.5 gives 0.25.
    double signal = offset - std::fabs(GradientNoise3(p));
    signal *= signal;
    double result = signal;
    for (int32_t k = 1; k < octaves; ++k) {
        p.Scale(lacunarity);
        // The previous octave's signal controls this one, so detail gathers on ridges and fades in
        // valleys. With gain 2 a signal of 0.25 gives weight 0.5, and from 0.5 upward the weight
        // is 1.
        const double weight = std::clamp(signal * gain, 0.0, 1.0);
        signal = offset - std::fabs(GradientNoise3(p));
        signal *= signal;
        signal *= weight;
        result += signal * w[size_t(k)];
    }
    return result;
}

double RidgedOctaveWeight(int32_t k)
{
    const SOctaveWeights& t = OctaveWeights();
    return k >= 0 && size_t(k) < t.w.size() ? t.w[size_t(k)] : 0.0;
}

void FillRidgedElevations(uint16_t* grid, int32_t n, const SRidgedOptions& options)
{
    SRidgedParameters& q = RidgedParameters();
    if (options.randomExtent)
        q.scale = std::pow(double(CRandom::real_(CRandom::gs)), 1.7) * 4.0 + 0.5;
    if (options.randomPosition) {
        q.xOrigin = float(double(CRandom::real_(CRandom::gs)) * 1000000.0);
        q.yOrigin = float(double(CRandom::real_(CRandom::gs)) * 1000000.0);
    }
    if (options.randomCharacter) {
        q.H = double(CRandom::real_(CRandom::gs)) * 0.7 + 0.5;
        q.offset = double(CRandom::real_(CRandom::gs)) * 0.4 + 0.7;
    }
    // Steps use the scale just drawn, if any. As a fill spans exactly one scale, stepping by it
    // makes the new tile's first row or column meet the old one's last, apart from float rounding.
    switch (options.tileStep) {
    case FourCharCode("test"):
        q.xOrigin = float(double(q.xOrigin) + q.scale);
        break;
    case FourCharCode("twst"):
        q.xOrigin = float(double(q.xOrigin) - q.scale);
        break;
    case FourCharCode("tnth"):
        q.yOrigin = float(double(q.yOrigin) + q.scale);
        break;
    case FourCharCode("tsth"):
        q.yOrigin = float(double(q.yOrigin) - q.scale);
        break;
    default:
        break;
    }
    // The parameters have already changed by now, even when no grid is filled; n = 1 would divide
    // by zero below.
    if (grid == nullptr || n < 2)
        return;
    const double s = q.scale / double(n - 1);
    for (int32_t i = 0; i < n; ++i) {
        uint16_t* row = grid + size_t(i) * size_t(n);
        for (int32_t j = 0; j < n; ++j) {
            const C3dVector p(double(q.xOrigin) + j * s, double(q.yOrigin) + i * s, 0.5);
            const double v = RidgedMultifractal(p, 2.1, 8, q.H, q.offset, 2.0) * 24575.0;
            // Limiting before the conversion matters, as sums above about 2.67 exceed 65535 and
            // would not fit 16 bits.
            row[j] = uint16_t(std::clamp(v, 0.0, 65535.0));
        }
    }
}
