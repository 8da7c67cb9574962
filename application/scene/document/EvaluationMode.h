// The program-wide evaluation word. Bit 0x1, the fast evaluation, is set while the scene is
// evaluated frame after frame only to be looked at (the fly-around's playback): the evaluation then
// leaves out what only a still image or a render needs. Main thread only.
#pragma once

#include <cstdint>

inline constexpr uint32_t kEvaluateFast = 0x1;

extern uint32_t EvaluationMode;

inline bool FastEvaluation()
{
    return (EvaluationMode & kEvaluateFast) != 0;
}
