// Small timelines for the animation tests: a float timeline with its target and keys at given
// times and values.
#pragma once

#include "application/animation/engine/z3dCLerpEvalT.h"
#include "application/animation/engine/z3dCTimelineT.h"

#include <initializer_list>
#include <utility>

using FloatKey = z3dCKeyframeT<float>;
using FloatTimeline = z3dCTimelineT<FloatKey, float>;
using FloatLerp = z3dCLerpEvalT<FloatKey, float>;

// Owns its target; linear when asked.
struct FloatTrack {
    float target = 0;
    FloatTimeline timeline;

    explicit FloatTrack(std::initializer_list<std::pair<double, float>> keys, bool linear = true)
    {
        timeline.SetTarget(&target);
        if (linear)
            timeline.SetEvaluator(&FloatLerp::Shared());
        for (const auto& [time, value] : keys)
            timeline.MakeKeyAt(time)->value = value;
        timeline.SetSearchIndex(0);
    }

    float At(double time)
    {
        int32_t changed = 0;
        static_cast<void>(timeline.Evaluate(time, changed));
        return target;
    }
};
