// The evaluator of one key type K and value type V: checks that a record is one of K's and hands the
// typed record and value to InterpolateValue.
#pragma once

#include "application/animation/engine/z3dCEvalDataT.h"
#include "application/animation/engine/z3dCTimeEvalBase.h"
#include "framework/foundation/ResultCodes.h"

template<typename K, typename V> class z3dCTimeEvalT : public z3dCTimeEvalBase {
public:
    using z3dCTimeEvalBase::z3dCTimeEvalBase;

    [[nodiscard]] int32_t Interpolate(void* out, const z3dCBase& data) final
    {
        const auto* record = dynamic_cast<const z3dCEvalDataT<K>*>(&data);
        if (out == nullptr || record == nullptr || record->key0 == nullptr)
            return kErrType;
        return InterpolateValue(*static_cast<V*>(out), *record);
    }

    // data.key0 is never null.
    [[nodiscard]] virtual int32_t InterpolateValue(V& out, const z3dCEvalDataT<K>& data) = 0;
};
