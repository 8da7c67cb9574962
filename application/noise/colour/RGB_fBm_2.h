// A colour from a fractal's vector sum: c x scale + bias per component, clamped to 0 ... 1 (a component
// not above 0, NaN included, becomes 0).
#pragma once

#include "application/noise/colour/TexFuncBase.h"
#include "application/noise/fractal/FractalFunction.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"

#include <cstdint>
#include <memory>
#include <utility>

class CRGBN_fBm_2;

class CRGB_fBm_2 : public CTexFuncBase {
protected:
    // Only the makers build one, so that none exists without its fractal.
    class SMakeKey {
        friend class CRGB_fBm_2;
        friend class CRGBN_fBm_2;
        SMakeKey() = default;
    };

public:
    // kErrNone with made set to a new function, or kErrMemory with made untouched.
    [[nodiscard]] static int32_t Make(std::unique_ptr<CRGB_fBm_2>& made, float bias, float scale,
        int32_t basis, float octaves, float H, float lacunarity);
    // normalise: divide the colour by its length before clamping. Its maker gives it its fractal.
    CRGB_fBm_2(SMakeKey, bool normalise, float bias, float scale);
    void Evaluate(const C3Vector& p, FractalSample& s) const override;

protected:
    // made: a new T built from the key and the scalars, with its fractal; kErrMemory with made
    // untouched.
    template<typename T, typename... Scalars>
    static int32_t MakeWith_(
        std::unique_ptr<T>& made, int32_t basis, float octaves, float H, float lacunarity, Scalars... scalars)
    {
        std::unique_ptr<T> function;
        if (PoolCreateOwned(function, SMakeKey(), scalars...) != kErrNone
            || PoolCreateOwned(function->m_fractal, basis, octaves, H, lacunarity) != kErrNone)
            return kErrMemory;
        made = std::move(function);
        return kErrNone;
    }

private:
    std::unique_ptr<CFractalFunction> m_fractal;
    float m_bias;
    float m_scale;
    bool m_normalise;
};
