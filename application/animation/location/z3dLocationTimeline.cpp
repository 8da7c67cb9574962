/*
 * Ties a location track to its embedded evaluator and clones it, checking the key type before the
 * contents are copied.
 */
#include "application/animation/location/z3dLocationTimeline.h"

#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"

z3dLocationTimeline::z3dLocationTimeline(int32_t track, C3dLocation* target)
{
    SetTrack(track);
    SetTarget(target);
    // Done in the constructor body because m_eval is constructed only after the base class.
    SetEvaluator(&m_eval);
    SetOwnsEvaluator(false);
    m_eval.Segment().SetTimeline(this);
}

int32_t z3dLocationTimeline::CloneInto(z3dCTimelineBase*& target)
{
    if (target == nullptr) {
        z3dLocationTimeline* made = nullptr;
        if (PoolCreate(made, m_track) != kErrNone)
            return kErrMemory;
        if (!made->IsValid()) {
            delete made;
            return kErrMemory;
        }
        target = made;
    }
    // A target passed in may be another kind of timeline, which the cast turns into null.
    auto* copy = dynamic_cast<z3dCLocationTimelineT*>(target);
    if (copy == nullptr)
        return kErrType;
    return CopyContentsInto_(target, *copy);
}
