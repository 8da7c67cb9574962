// The spans of an object's motion path, as the wireframe and preview drawings walk them: with k keys
// in the location track, k - 1 spans between consecutive keys, or for a closed loop (cycle mode 1)
// k - 2 spans and a closing span from key k - 2 back to key 0, key k - 1 left out. An object with
// fewer than three tracks, no location timeline or fewer than two keys has none.
#pragma once

#include "application/animation/location/TrajectorySegment.h"

#include <cstdint>

class C3dObject;

class CMotionPathSpans {
public:
    explicit CMotionPathSpans(C3dObject& object);

    uint32_t Count() const { return m_count; }
    bool IsLoop() const { return m_loop; }
    // Null without spans.
    z3dCLocationTimelineT* Timeline() const { return m_timeline; }
    // The key handles the path has: k, or k - 1 for a loop; 0 without spans.
    uint32_t KeyHandleCount() const { return m_count == 0 ? 0 : m_loop ? m_count : m_count + 1; }
    // First and second key of span i.
    int32_t StartKey(uint32_t i) const { return int32_t(i); }
    int32_t EndKey(uint32_t i) const { return m_loop && i + 1 == m_count ? 0 : int32_t(i) + 1; }
    // Builds span i into segment.
    void Build(uint32_t i, CTrajectorySegment& segment) const;

private:
    z3dCLocationTimelineT* m_timeline = nullptr;
    uint32_t m_count = 0;
    bool m_loop = false;
};
