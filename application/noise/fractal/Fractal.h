// The spectral sums of a fractal function written into a sample's value: fractional Brownian motion,
// turbulence (absolute terms) and ridges (0.5 - |b| terms). Octaves 0 or fewer give 0; up to 1 octave
// the one term at the caller's point times octaves.
#pragma once

#include "application/noise/fractal/FractalFunction.h"
#include "application/noise/fractal/FractalSample.h"

class CFractal : public CFractalFunction {
public:
    using CFractalFunction::CFractalFunction;
    ~CFractal() override = default;

    void Fbm(const C3Vector& p, FractalSample& s) const;
    void Fbm3(const C3Vector& p, FractalSample& s) const;
    void Turbulence(const C3Vector& p, FractalSample& s) const;
    void Turbulence3(const C3Vector& p, FractalSample& s) const;
    void Ridges(const C3Vector& p, FractalSample& s) const;
    void Ridges3(const C3Vector& p, FractalSample& s) const;

private:
    template<bool Space, class Term> float Spectral(const C3Vector& p, Term term) const;
};
