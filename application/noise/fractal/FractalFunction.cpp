/*
 * Sums a basis function over octaves, with weights computed ahead of evaluation. The setters keep
 * the weight table in step with H and lacunarity, so the const evaluators only read it. Evaluate
 * and Evaluate3 share the Sum template, while EvaluateVector runs its own loop for three
 * components.
 */
#include "application/noise/fractal/FractalFunction.h"

#include <algorithm>
#include <cmath>

CFractalFunction::CFractalFunction(int32_t basis, float octaves, float H, float lacunarity)
{
    SetParameters(basis, octaves, H, lacunarity);
}

void CFractalFunction::SetParameters(int32_t basis, float octaves, float H, float lacunarity)
{
    SetBasis(basis);
    // The cap keeps Sum inside m_weights: 10.5 octaves loop up to i = 10 and take the remainder at
    // i = 11, the last entry. NaN counts as no octaves.
    m_octaves = std::isnan(octaves) ? 0.0f : std::min(octaves, kMaxOctaves);
    m_H = H;
    m_lacunarity = lacunarity;
    ComputeWeights();
}

void CFractalFunction::SetBasis(int32_t basis)
{
    // Fill comes first because the lookup on the next line reads the table.
    Fill();
    m_basis = Function2D(basis);
}

void CFractalFunction::SetH(float H)
{
    m_H = H;
    ComputeWeights();
}

void CFractalFunction::SetLacunarity(float lacunarity)
{
    m_lacunarity = lacunarity;
    ComputeWeights();
}

void CFractalFunction::ComputeWeights()
{
    m_weights[0] = 1.0f;
    // Lacunarity 2 with H = 1 gives 1, 0.5, 0.25 and so on; H = 0 makes every weight 1.
    for (int32_t k = 1; k < kWeights; ++k)
        m_weights[k] = float(std::pow((long double)m_lacunarity, (long double)(-k) * (long double)m_H));
}

float CFractalFunction::Evaluate(const C3Vector& p) const
{
    if (m_octaves < 0.0f)
        return 0.0f;
    if (m_octaves < 1.0f)
        return m_basis(p) * m_octaves;
    return float(Sum<false>(p, [](float w, float b) { return double(w) * b; }));
}

float CFractalFunction::Evaluate3(const C3Vector& p) const
{
    if (m_octaves < 0.0f)
        return 0.0f;
    if (m_octaves < 1.0f)
        return m_basis(p) * m_octaves;
    return float(Sum<true>(p, [](float w, float b) { return double(w) * b; }));
}

C3Vector CFractalFunction::EvaluateVector(const C3Vector& point) const
{
    if (m_octaves < 0.0f)
        return {};
    C3Vector p = point;
    // Moves the captured p, and the moves carry over into the next octave: from (0, 0, 0) with
    // lacunarity 2 the samples lie at (0, 0, 0), (5.5, 0, 0) and (5.5, 10.5, 0), and the next
    // octave starts at (11, 21, 0).
    auto three = [&](double* c) {
        c[0] = m_basis(p);
        p.x += 5.5f;
        c[1] = m_basis(p);
        p.y += 10.5f;
        c[2] = m_basis(p);
        Scale3(p);
    };
    double c[3];
    if (m_octaves < 1.0f) {
        three(c);
        return {float(c[0] * m_octaves), float(c[1] * m_octaves), float(c[2] * m_octaves)};
    }
    double sum[3] = {};
    int32_t i = 0;
    for (; float(i) < m_octaves; ++i) {
        three(c);
        for (int a = 0; a < 3; ++a)
            sum[a] += m_weights[i] * c[a];
    }
    const float r = m_octaves - std::trunc(m_octaves);
    if (r != 0.0f) {
        // Uses i as the loop left it: 2.5 octaves add i = 0, 1 and 2 in full, then i = 3 times
        // 0.5.
        three(c);
        for (int a = 0; a < 3; ++a)
            sum[a] += double(m_weights[i]) * r * c[a];
    }
    return {float(sum[0]), float(sum[1]), float(sum[2])};
}
