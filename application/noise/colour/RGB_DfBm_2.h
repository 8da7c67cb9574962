// A distorted plain colour: a fractal's vector sum at the point + 0.5 moves the point by half of
// (sum + bias), and the inner CRGB_fBm_2, made with the same parameters, colours the moved point.
#pragma once

#include "application/noise/colour/TexFuncBase.h"
#include "application/noise/fractal/FractalFunction.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"

#include <cstdint>
#include <memory>
#include <utility>

class CRGBN_DfBm_2;

class CRGB_DfBm_2 : public CTexFuncBase {
protected:
    // Only the makers build one, so that none exists without its fractal and its inner function.
    class SMakeKey {
        friend class CRGB_DfBm_2;
        friend class CRGBN_DfBm_2;
        SMakeKey() = default;
    };

public:
    // kErrNone with made set to a new function, or kErrMemory with made untouched.
    [[nodiscard]] static int32_t Make(std::unique_ptr<CRGB_DfBm_2>& made, float bias, float scale,
        int32_t basis, float octaves, float H, float lacunarity);
    // The inner function given; its maker gives it its fractal.
    CRGB_DfBm_2(SMakeKey, std::unique_ptr<CTexFuncBase> inner, float bias);
    void Evaluate(const C3Vector& p, FractalSample& s) const override;

protected:
    // made: a new T around inner, with its fractal; kErrMemory with made untouched.
    template<typename T>
    static int32_t MakeWith_(std::unique_ptr<T>& made, std::unique_ptr<CTexFuncBase> inner, float bias,
        int32_t basis, float octaves, float H, float lacunarity)
    {
        std::unique_ptr<T> function;
        if (PoolCreateOwned(function, SMakeKey(), std::move(inner), bias) != kErrNone
            || PoolCreateOwned(function->m_fractal, basis, octaves, H, lacunarity) != kErrNone)
            return kErrMemory;
        made = std::move(function);
        return kErrNone;
    }

private:
    std::unique_ptr<CFractalFunction> m_fractal;
    std::unique_ptr<CTexFuncBase> m_inner;
    float m_bias;
};
