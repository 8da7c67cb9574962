// The linear evaluator of the plain value types: key0 + u (key1 - key0) per component in 64-bit
// floats, u unclamped; the 32-bit integer form truncates the step toward zero. Keys less than
// kKeyTolerance apart, or no key1, give key0's value. Stateless: one shared instance per value type.
#pragma once

#include "application/animation/engine/z3dCKeyframeT.h"
#include "application/animation/engine/z3dCTimeEvalT.h"
#include "application/animation/engine/z3dCValueTraits.h"
#include "application/math/z3dC2VectorT.h"
#include "application/math/z3dC3Vct.h"
#include "framework/foundation/Int32Arith.h"

#include <cstdint>

namespace z3dLerp {
inline float Blend(float a, float b, double u)
{
    return float(double(a) + u * (double(b) - double(a)));
}
inline double Blend(double a, double b, double u)
{
    return a + u * (b - a);
}
// The difference wraps in 32 bits, as the stored integers do.
inline int32_t Blend(int32_t a, int32_t b, double u)
{
    return Add32_(a, Trunc32_(double(Sub32_(b, a)) * u));
}
template<typename T> z3dC2VectorT<T> Blend(const z3dC2VectorT<T>& a, const z3dC2VectorT<T>& b, double u)
{
    return {Blend(a.x, b.x, u), Blend(a.y, b.y, u)};
}
template<typename T> z3dC3Vct<T> Blend(const z3dC3Vct<T>& a, const z3dC3Vct<T>& b, double u)
{
    return {Blend(a.x, b.x, u), Blend(a.y, b.y, u), Blend(a.z, b.z, u)};
}
} // namespace z3dLerp

template<typename K, typename V> class z3dCLerpEvalT : public z3dCTimeEvalT<K, V> {
public:
    static constexpr double kMinSpan = 0.0001;

    z3dCLerpEvalT()
        : z3dCTimeEvalT<K, V>(z3dCTimeEvalBase::kLinear)
    {
    }

    // The one instance every timeline of this value type shares; never deleted.
    static z3dCLerpEvalT& Shared()
    {
        static z3dCLerpEvalT instance;
        return instance;
    }

    [[nodiscard]] int32_t InterpolateValue(V& out, const z3dCEvalDataT<K>& data) override
    {
        const K& key0 = *data.key0;
        if (data.key1 == nullptr) {
            z3dCValueTraits<V>::Copy(out, key0.value);
            return 0;
        }
        const double span = data.key1->time - key0.time;
        if (-kMinSpan < span && span < kMinSpan) {
            z3dCValueTraits<V>::Copy(out, key0.value);
            return 0;
        }
        out = z3dLerp::Blend(key0.value, data.key1->value, (data.time - key0.time) / span);
        return 0;
    }
};

// The two-vector instances: shared like the others, though no timeline factory attaches them.
using z3dCFloat2LerpEval = z3dCLerpEvalT<z3dCKeyframeT<z3dC2VectorT<float>>, z3dC2VectorT<float>>;
using z3dCDouble2LerpEval = z3dCLerpEvalT<z3dCKeyframeT<z3dC2VectorT<double>>, z3dC2VectorT<double>>;
