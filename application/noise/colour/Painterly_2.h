// Painterly strokes: three value-noise cascades at a point displaced by a vector sum give a colour
// vector, turned by a vector sum's angles and added, times the colour scale, to the sample's colour,
// then folded.
#pragma once

#include "application/noise/colour/TexFuncBase.h"

class CPainterly_2 : public CTexFuncBase {
public:
    CPainterly_2(float rotationGain, float angleFactor, float displacement, float colourScale);
    void Evaluate(const C3Vector& p, FractalSample& s) const override;

private:
    float m_rotationGain;
    float m_angleFactor;
    float m_displacement;
    float m_colourScale;
};
