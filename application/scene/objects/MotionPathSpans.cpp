/*
 * Picks the location track's key pairs that form drawable spans and hands each to a trajectory
 * segment. The constructor fixes the count and loop state once, so an instance must not outlive a
 * change to the keys.
 */
#include "application/scene/objects/MotionPathSpans.h"

#include "application/animation/engine/z3dCTimelineT.h"
#include "application/scene/objects/3dObject.h"

CMotionPathSpans::CMotionPathSpans(C3dObject& object)
{
    if (object.TimelineCount() < 3)
        return;
    auto* timeline
        = dynamic_cast<z3dCLocationTimelineT*>(object.Timelines().TimelineAt(C3dObject::kTrackLocation));
    if (timeline == nullptr || timeline->KeyCount() < 2)
        return;
    m_timeline = timeline;
    m_loop = m_timeline->CycleMode() == z3dCTimelineBase::kCycleLoop;
    const uint32_t k = m_timeline->KeyCount();
    // A loop of two keys has only its closing span, which runs from key 0 to itself.
    m_count = m_loop ? (k > 2 ? k - 1 : 0) : k - 1;
}

// Needs i below Count(), since the timeline pointer may be null otherwise. A loop of five keys
// gives the pairs 0-1, 1-2, 2-3 and 3-0.
void CMotionPathSpans::Build(uint32_t i, CTrajectorySegment& segment) const
{
    z3dCLocationEvalData data;
    data.index0 = StartKey(i);
    data.index1 = EndKey(i);
    data.key0 = &m_timeline->Key(uint32_t(data.index0));
    data.key1 = &m_timeline->Key(uint32_t(data.index1));
    data.time = data.key0->time;
    data.timeline = m_timeline;
    segment.SetTimeline(m_timeline);
    segment.Build(data);
}
