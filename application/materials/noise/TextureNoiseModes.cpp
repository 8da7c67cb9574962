/*
 * Combines several samples of a noise basis function into one value, by weighted average, maximum,
 * minimum, product or edge strength depending on the mode. NoiseModeForCode splits a packed code
 * into an octave count and a mode number, and TextureModeFunction turns that number into an entry
 * of kModes. Each entry is a guarded wrapper that settles a null basis before the mode itself
 * samples anything. Nothing is kept between calls, but some modes write to the caller's point.
 */
#include "application/materials/noise/TextureNoiseModes.h"

#include <algorithm>
#include <cmath>

namespace {

void scale(double* p, double s)
{
    for (int i = 0; i < 3; ++i)
        p[i] *= s;
}

// Octaves at half the scale each, weighted by growth times the previous octave's weight.
double weightedOctaves(TextureBasisFn f, double* p, int32_t d, int32_t k, double growth)
{
    // With growth 2 and k 2 the result is (s0 + 2 s1 + 4 s2) / 7, and p comes back at a quarter of
    // its size. A negative k runs no step and leaves the plain sample.
    double v = f(p, d);
    double w = 1.0;
    double W = 1.0;
    for (int32_t i = 0; i < k; ++i) {
        scale(p, 0.5);
        w *= growth;
        v += w * f(p, d);
        W += w;
    }
    return v / W;
}

// The shifted and rotated step of modes 5, 6 and 7.
void drift(double* q, double s)
{
    // Both old coordinates are saved because q[0] is overwritten before q[1] needs it.
    const double x = q[0];
    const double y = q[1];
    q[0] = (0.984 * x + 425.0 - 0.173 * y) * s;
    q[1] = (0.173 * x + 0.984 * y + 733.0) * s;
    q[2] = (q[2] + 523.0) * s;
}

double mode0(TextureBasisFn f, double* p, int32_t d, int32_t k)
{
    return weightedOctaves(f, p, d, k, 2.0);
}

double mode1(TextureBasisFn f, double* p, int32_t d, int32_t k)
{
    return weightedOctaves(f, p, d, k, 1.8);
}

double mode2(TextureBasisFn f, double* p, int32_t d, int32_t k)
{
    return weightedOctaves(f, p, d, k, 1.5);
}

double mode3(TextureBasisFn f, double* p, int32_t d, int32_t k)
{
    // The largest weighted sample is divided by the last weight. With k 2, samples 0.9, 0.8 and
    // 0.2 weigh in as 0.9, 1.2 and 0.45, giving 1.2 / 2.25, about 0.53.
    double v = f(p, d);
    double w = 1.0;
    for (int32_t i = 0; i < k; ++i) {
        const double x = p[0];
        const double y = p[1];
        // The turn of drift with 2/3 already multiplied into its factors; the shifts stay unscaled
        // here, so drift cannot replace these lines.
        p[0] = 0.656 * x + 425.0 - 0.11533333333 * y;
        p[1] = 0.11533333333 * x + 0.656 * y + 733.0;
        p[2] = 0.6666 * p[2] + 523.0;
        w *= 1.5;
        v = std::max(v, w * f(p, d));
    }
    return v / w;
}

double mode4(TextureBasisFn f, double* p, int32_t d, int32_t k)
{
    if (k == 0)
        return f(p, d);
    double q[3] = {p[0], p[1], p[2]};
    // Starts coarse and doubles in the loop: k 3 starts at 0.25 and then samples at 0.5, 1 and 2
    // times the point, while k 1 starts at 0.5 and ends at 1.
    scale(q, std::pow(0.5, std::max(k, 2) - 1));
    double prev = f(q, d);
    double sum = prev;
    double W = 1.0;
    double amp = 1.0;
    for (int32_t i = 0; i < k; ++i) {
        const double x = q[0];
        const double y = q[1];
        q[0] = 0.9396 * x - 0.342 * y;
        q[1] = 0.342 * x + 0.9396 * y;
        scale(q, 2.0);
        amp *= 0.65;
        // Each term is damped by the one before it, weight included. A first sample of 0.5
        // followed by 1.0 gives 0.6 * 1.0 * 0.65 = 0.39, so k 1 returns 0.89 / 1.65.
        const double t = (prev + 0.1) * f(q, d) * amp;
        prev = t;
        sum += t;
        W += amp;
    }
    return sum / W;
}

double mode5(TextureBasisFn f, double* p, int32_t d, int32_t k)
{
    double q[3] = {p[0], p[1], p[2]};
    double v = f(q, d);
    double w = 1.0;
    double W = 1.0;
    for (int32_t i = 0; i < k; ++i) {
        drift(q, 0.65);
        w *= 1.8;
        v += w * f(q, d);
        W += w;
    }
    return v / W;
}

double mode6(TextureBasisFn f, double* p, int32_t d, int32_t k)
{
    double q[3] = {p[0], p[1], p[2]};
    double v = f(q, d);
    for (int32_t i = 0; i < k; ++i) {
        drift(q, 0.75);
        v = std::min(v, f(q, d));
    }
    return v;
}

double mode7(TextureBasisFn f, double* p, int32_t d, int32_t k)
{
    double v = f(p, d);
    for (int32_t i = 0; i < k; ++i) {
        drift(p, 0.6);
        v *= f(p, d);
    }
    return v;
}

double mode8(TextureBasisFn f, double* p, int32_t d, int32_t k)
{
    double q[3] = {p[0] + 0.15, p[1] + 0.15, p[2] + 0.15};
    const double gain = k + 8.0;
    // Captures by reference, so each call sees p and q as last scaled. With k 2 the gain is 10: a
    // difference of 0.05 counts as 0.5, and 0.1 or more is capped at 1.
    auto edge = [&] {
        const double a = f(p, d);
        return std::min(1.0, std::fabs((a - f(q, d)) * gain));
    };
    double sum = edge();
    double w = 1.0;
    double W = 1.0;
    for (int32_t i = 0; i < k; ++i) {
        scale(p, 0.5);
        scale(q, 0.5);
        w *= 1.8;
        sum += w * edge();
        W += w;
    }
    return sum / W;
}

// Modes 9 and 10: the point, its turned copies, and the same at half scale, combined by pick.
template<typename Pick> double turned(TextureBasisFn f, double* p, int32_t d, int32_t k, Pick pick)
{
    double X = p[0];
    double Y = p[1];
    double Z = p[2];
    auto at = [&](double a, double b, double c) {
        double q[3] = {a, b, c};
        return f(q, d);
    };
    // Reads X, Y and Z at call time, which is why halving them below also moves this copy.
    auto second = [&] { return d == 0 ? at(-Y, X, Z) : at(X, Z, Y); };
    double r = at(X, Y, Z);
    if (k >= 1)
        r = pick(r, at(-Z, Y, X));
    if (k >= 2)
        r = pick(r, second());
    if (k < 3)
        return r;
    // From k 3 on, a half-scale group is averaged with the full-scale one. It holds one sample at
    // k 3, two at k 4 and three from k 5; larger counts change nothing.
    X /= 2;
    Y /= 2;
    Z /= 2;
    double s = at(X, Y, Z);
    if (k >= 4)
        s = pick(s, at(-Z, Y, X));
    if (k >= 5)
        s = pick(s, second());
    return (s + r) / 2.0;
}

double mode9(TextureBasisFn f, double* p, int32_t d, int32_t k)
{
    return turned(f, p, d, k, [](double a, double b) { return std::max(a, b); });
}

double mode10(TextureBasisFn f, double* p, int32_t d, int32_t k)
{
    return turned(f, p, d, k, [](double a, double b) { return std::min(a, b); });
}

double mode11(TextureBasisFn f, double* p, int32_t d, int32_t k)
{
    double c[3] = {p[0] / 4, p[1] / 4, p[2] / 4};
    // The angle comes from basis 10 whatever f is; a sample of 0.25 is a quarter turn and shifts
    // the point by 12 along y before the halving.
    const double g = 6.2831853072 * TextureFunctionForType(10)(c, 2);
    double q[3] = {(12.0 * std::cos(g) + p[0]) / 2.0, (12.0 * std::sin(g) + p[1]) / 2.0, p[2] / 2.0};
    return weightedOctaves(f, q, d, k, 1.8);
}

double mode12(TextureBasisFn f, double* p, int32_t d, int32_t k)
{
    const double x = p[0];
    double v = f(p, d);
    for (int32_t i = 0; i < k; ++i) {
        for (int c = 0; c < 3; ++c)
            p[c] = 0.95 * p[c] + 331.33;
        v = std::max(v, f(p, d));
    }
    // Only x is put back; after at least one step, y and z return to the caller moved.
    p[0] = x;
    return v;
}

template<TextureModeFn M> double guarded(TextureBasisFn f, double* p, int32_t d, int32_t k)
{
    if (!f)
        return 0.5;
    // Modes 8 and 11 are left out because even without octaves they return something other than
    // f(p, d): an edge strength and a sample at a displaced point.
    if (k == 0 && M != mode8 && M != mode11)
        return f(p, d);
    return M(f, p, d, k);
}

// The index is the mode number, so the order here and the limit 12 in TextureModeFunction belong
// together.
const TextureModeFn kModes[13] = {guarded<mode0>, guarded<mode1>, guarded<mode2>, guarded<mode3>,
    guarded<mode4>, guarded<mode5>, guarded<mode6>, guarded<mode7>, guarded<mode8>, guarded<mode9>,
    guarded<mode10>, guarded<mode11>, guarded<mode12>};

} // namespace

TextureModeFn TextureModeFunction(int32_t mode)
{
    return mode >= 0 && mode <= 12 ? kModes[mode] : kModes[0];
}

void NoiseModeForCode(int32_t code, int32_t& octaves, TextureModeFn& mode)
{
    // A code of 12032 gives packed 47, hence mode 4 with 7 octaves. A negative code ends in mode 0
    // with an octave count of 0 or below, which is the plain sample.
    const int32_t packed = code >> 8;
    octaves = packed % 10;
    mode = TextureModeFunction(packed / 10);
}
