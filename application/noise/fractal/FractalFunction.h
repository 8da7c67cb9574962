// A fractal function: a basis function from the two-dimensional registry summed over octaves with the
// spectral weights w[k] = lacunarity^(-k H), kept in the object and recomputed whenever H or lacunarity
// changes. Two-dimensional forms scale x and y between octaves, three-dimensional forms all three; a
// fractional octave count adds a remainder octave. Octaves are held at 11 at most, the last weight.
#pragma once

#include "application/noise/basis/BasisTable.h"
#include "framework/foundation/3Vector.h"

#include <cmath>
#include <cstdint>

class CFractalFunction : public CBasisTable {
public:
    static constexpr int32_t kWeights = 12;
    static constexpr float kMaxOctaves = 11.0f;

    // basis: an entry of the two-dimensional registry, 0 ... 30.
    CFractalFunction(int32_t basis, float octaves, float H, float lacunarity);
    ~CFractalFunction() override = default;

    void SetParameters(int32_t basis, float octaves, float H, float lacunarity);
    void SetBasis(int32_t basis);
    void SetH(float H);
    void SetLacunarity(float lacunarity);

    float Octaves() const { return m_octaves; }
    float H() const { return m_H; }
    float Lacunarity() const { return m_lacunarity; }
    BasisFn Basis() const { return m_basis; }
    float Weight(int32_t k) const { return m_weights[k]; }

    // The spectral sum: 0 for octaves below 0, b x octaves below 1.
    float Evaluate(const C3Vector& p) const;
    float Evaluate3(const C3Vector& p) const;
    // Three basis values per octave at one running point, moved by (5.5, 10.5, 0) within the octave.
    C3Vector EvaluateVector(const C3Vector& p) const;

protected:
    // Octave loop of the spectral sums: term(w[i], b) per whole octave, term(w[i], b) x r for the
    // remainder octave r.
    template<bool Space, class Term> double Sum(C3Vector p, Term term) const;
    void Scale(C3Vector& p) const
    {
        p.x *= m_lacunarity;
        p.y *= m_lacunarity;
    }
    void Scale3(C3Vector& p) const
    {
        p.x *= m_lacunarity;
        p.y *= m_lacunarity;
        p.z *= m_lacunarity;
    }

    BasisFn m_basis = nullptr;
    float m_octaves = 0.0f;
    float m_H = 0.0f;
    float m_lacunarity = 0.0f;
    float m_weights[kWeights] = {};

private:
    void ComputeWeights();
};

template<bool Space, class Term> double CFractalFunction::Sum(C3Vector p, Term term) const
{
    double sum = 0.0;
    int32_t i = 0;
    for (; float(i) < m_octaves; ++i) {
        sum += term(m_weights[i], m_basis(p));
        if constexpr (Space)
            Scale3(p);
        else
            Scale(p);
    }
    const float r = m_octaves - std::trunc(m_octaves);
    if (r != 0.0f)
        sum += term(m_weights[i], m_basis(p)) * r;
    return sum;
}
