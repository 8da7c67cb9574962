// A grey amount: a value-noise cascade at the point displaced by a vector sum, times 100 and the value
// multiplier, added to the sample's value. The colour is not touched.
#pragma once

#include "application/noise/colour/TexFuncBase.h"

class CMultiGrey_2 : public CTexFuncBase {
public:
    CMultiGrey_2(float displacement, float multiplier, float cascadeGain);
    void Set(float displacement, float multiplier, float cascadeGain);
    void Evaluate(const C3Vector& p, FractalSample& s) const override;

    float Displacement() const { return m_displacement; }
    float Multiplier() const { return m_multiplier; }
    float CascadeGain() const { return m_cascadeGain; }

private:
    float m_displacement;
    float m_multiplier;
    float m_cascadeGain;
};
