// The evaluation record a timeline fills on the stack for one evaluation and hands to its evaluator:
// the key at or before the time, the key after it (null on or past the last key), the time already
// clamped, cycled and remapped, and the two key indices. It owns nothing.
#pragma once

#include "application/animation/engine/z3dCBase.h"

#include <cstdint>

class z3dCTimelineBase;

template<typename K> class z3dCEvalDataT : public z3dCBase {
public:
    K* key0 = nullptr;
    K* key1 = nullptr;
    double time = 0;
    z3dCTimelineBase* timeline = nullptr;
    int32_t index0 = 0;
    // 0 when key1 is null.
    int32_t index1 = 0;
};
