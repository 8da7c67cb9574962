/*
 * Writes one of three spectral sums into a sample's value. Each public method pairs a term
 * function with planar or spatial scaling and hands both to Spectral, which deals with small
 * octave counts and leaves the rest to the inherited Sum.
 */
#include "application/noise/fractal/Fractal.h"

#include <cmath>

namespace {

double plain(float w, float b)
{
    return double(w) * b;
}

double absolute(float w, float b)
{
    return std::fabs(double(w) * b);
}

double ridge(float w, float b)
{
    // Highest where the basis crosses zero: with w = 1, b = 0 gives 0.5 and b = -1 or 1 gives
    // -0.5.
    return double(w) * (0.5 - std::fabs(b));
}

} // namespace

template<bool Space, class Term> float CFractal::Spectral(const C3Vector& p, Term term) const
{
    if (!(m_octaves > 0.0f))
        return 0.0f;
    // Exactly 1 octave also ends here; the weight is 1, so 0.5 octaves of a plain b = 0.4 give
    // 0.2.
    if (m_octaves <= 1.0f)
        return float(term(1.0f, m_basis(p)) * m_octaves);
    return float(Sum<Space>(p, term));
}

void CFractal::Fbm(const C3Vector& p, FractalSample& s) const
{
    s.value = Spectral<false>(p, plain);
}

void CFractal::Fbm3(const C3Vector& p, FractalSample& s) const
{
    s.value = Spectral<true>(p, plain);
}

void CFractal::Turbulence(const C3Vector& p, FractalSample& s) const
{
    s.value = Spectral<false>(p, absolute);
}

void CFractal::Turbulence3(const C3Vector& p, FractalSample& s) const
{
    s.value = Spectral<true>(p, absolute);
}

void CFractal::Ridges(const C3Vector& p, FractalSample& s) const
{
    s.value = Spectral<false>(p, ridge);
}

void CFractal::Ridges3(const C3Vector& p, FractalSample& s) const
{
    s.value = Spectral<true>(p, ridge);
}
