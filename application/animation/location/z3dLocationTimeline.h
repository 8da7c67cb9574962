// The location track of a scene object: location keys evaluated along trajectory segments by an
// evaluator embedded in the timeline, which lives and dies with it and is never shared or owned
// through the evaluator pointer. Copies made by CloneInto get an evaluator of their own.
#pragma once

#include "application/animation/engine/z3dCTimelineT.h"
#include "application/animation/location/3dLocation.h"
#include "application/animation/location/z3dCLocationEval.h"

#include <cstdint>

class z3dLocationTimeline : public z3dCLocationTimelineT {
public:
    // An empty track number track driving target (null until the owner sets it).
    explicit z3dLocationTimeline(int32_t track = 0, C3dLocation* target = nullptr);
    ~z3dLocationTimeline() override = default;

    // Into a new location timeline when target is null (9 when it cannot be made); cycle mode, curve
    // and keys as the template copies them, the target's evaluator left as it is. On failure target
    // is deleted and null; 14 for a target that holds no location keys.
    [[nodiscard]] int32_t CloneInto(z3dCTimelineBase*& target) override;

    z3dCLocationEval& LocationEval() { return m_eval; }
    CTrajectorySegment& Segment() { return m_eval.Segment(); }

private:
    z3dCLocationEval m_eval;
};
