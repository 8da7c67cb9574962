// The timelines of a material's components: keys hold a whole component, their texture slots counted
// like the component's own. Evaluation interpolates the numbers but steps the textures and mode, and
// answers 0x80000000 when the textures or mode of the two keys around the time differ. The time
// extent reaches as far as the textures of the first and last key animate.
#pragma once

#include "application/animation/engine/z3dCKeyframeT.h"
#include "application/animation/engine/z3dCTimeEvalT.h"
#include "application/animation/engine/z3dCTimelineT.h"
#include "application/animation/engine/z3dCValueTraits.h"
#include "application/materials/material/3dMaterial.h"
#include "framework/foundation/ResultCodes.h"

#include <cstdint>

// Copies count the textures; equality is the same mode, the same texture objects and exactly equal
// numbers.
template<> struct z3dCValueTraits<C3dMaterial::CColorComponent> {
    static void Copy(C3dMaterial::CColorComponent& target, const C3dMaterial::CColorComponent& source);
    static bool Equal(const C3dMaterial::CColorComponent& a, const C3dMaterial::CColorComponent& b);
};
template<> struct z3dCValueTraits<C3dMaterial::CValueComponent> {
    static void Copy(C3dMaterial::CValueComponent& target, const C3dMaterial::CValueComponent& source);
    static bool Equal(const C3dMaterial::CValueComponent& a, const C3dMaterial::CValueComponent& b);
};

class CColorComponentKF : public z3dCKeyframeT<C3dMaterial::CColorComponent> { };
class CValueComponentKF : public z3dCKeyframeT<C3dMaterial::CValueComponent> { };

// The evaluation result of a component whose two keys differ in textures or mode.
inline constexpr int32_t kComponentTexturesDiffer = int32_t(0x80000000u);

template<typename K, typename V> class CComponentTimelineT : public z3dCTimelineT<K, V> {
public:
    using Base = z3dCTimelineT<K, V>;

    // Drops every key's textures.
    ~CComponentTimelineT() override;

    // 0 without keys; 1 with the target written; kComponentTexturesDiffer when the time lies strictly
    // between two keys whose textures or mode differ (the target keeps the earlier key's).
    [[nodiscard]] int32_t Evaluate(double time, int32_t& changed) override;
    // The time at which Evaluate looks up the keys for time: its cycle mode, then its curve.
    double LocalTime(double time);
    double StartTime() override;
    double EndTime() override;
    double Duration() override;
    [[nodiscard]] int32_t NewEmpty(z3dCTimelineBase*& out) override;
    [[nodiscard]] int32_t SetCycleMode(int32_t mode, double loopEnd, double gap) override;
    [[nodiscard]] int32_t RemoveMatchingKey(const z3dCKeyframeBase& key) override;
    [[nodiscard]] int32_t RemoveKey(uint32_t index) override;
    int32_t RemoveAllKeys() override;
    void DeleteKeyframe(z3dCKeyframeBase* key) override;

protected:
    void DropCopy_(K& copy) override;
};

using CColorComponentTimeline = CComponentTimelineT<CColorComponentKF, C3dMaterial::CColorComponent>;
using CValueComponentTimeline = CComponentTimelineT<CValueComponentKF, C3dMaterial::CValueComponent>;

// Calls fn with every key's component of the component timeline of index (a colour timeline below
// kColorComponents, a value timeline from there on), in key order; the first error.
template<typename Fn>
[[nodiscard]] int32_t ForEachComponentKey(z3dCTimelineBase* timeline, int32_t index, Fn fn)
{
    if (index < C3dMaterial::kColorComponents) {
        if (auto* colors = dynamic_cast<CColorComponentTimeline*>(timeline))
            for (uint32_t k = 0; k < colors->KeyCount(); ++k)
                if (const int32_t code = fn(colors->Key(k).value); code != kErrNone)
                    return code;
    } else if (auto* values = dynamic_cast<CValueComponentTimeline*>(timeline)) {
        for (uint32_t k = 0; k < values->KeyCount(); ++k)
            if (const int32_t code = fn(values->Key(k).value); code != kErrNone)
                return code;
    }
    return kErrNone;
}

// The numbers of the earlier key move toward the later key's by the time's fraction; slots and mode
// stay. One shared instance each.
class CColorComponentEval : public z3dCTimeEvalT<CColorComponentKF, C3dMaterial::CColorComponent> {
public:
    CColorComponentEval()
        : z3dCTimeEvalT(kMaterialChannel)
    {
    }
    [[nodiscard]] static CColorComponentEval& Shared();
    [[nodiscard]] int32_t InterpolateValue(
        C3dMaterial::CColorComponent& out, const z3dCEvalDataT<CColorComponentKF>& data) override;
};

class CValueComponentEval : public z3dCTimeEvalT<CValueComponentKF, C3dMaterial::CValueComponent> {
public:
    CValueComponentEval()
        : z3dCTimeEvalT(kMaterialChannel)
    {
    }
    [[nodiscard]] static CValueComponentEval& Shared();
    [[nodiscard]] int32_t InterpolateValue(
        C3dMaterial::CValueComponent& out, const z3dCEvalDataT<CValueComponentKF>& data) override;
};

extern template class CComponentTimelineT<CColorComponentKF, C3dMaterial::CColorComponent>;
extern template class CComponentTimelineT<CValueComponentKF, C3dMaterial::CValueComponent>;
