// The piece of a location track's motion path between two keys: a cubic Bezier curve P0..P3 in space
// (or a straight line) whose inner control points follow from the neighbouring keys and their
// tension, continuity and bias. The location evaluator keeps the last one it built; the interface
// builds one for any pair of keys to draw or pick the path, and objects turn along it. The value
// pointers name keys of the timeline and are valid only until its keys change.
#pragma once

#include "application/animation/engine/z3dCEvalDataT.h"
#include "application/animation/engine/z3dCKeyframeT.h"
#include "application/animation/engine/z3dCQuatL.h"
#include "application/animation/location/3dLocation.h"
#include "application/math/3dQuaternion.h"
#include "application/math/3dVector.h"

#include <cstdint>

template<typename K, typename V> class z3dCTimelineT;

using z3dCLocationKey = z3dCKeyframeT<C3dLocation>;
using z3dCLocationTimelineT = z3dCTimelineT<z3dCLocationKey, C3dLocation>;
using z3dCLocationEvalData = z3dCEvalDataT<z3dCLocationKey>;

class CTrajectorySegment {
public:
    // The factor of the neighbours' pull on the inner control points.
    static constexpr double kPull = 0.19;
    // Keys nearer than this in every coordinate are joined by a straight segment.
    static constexpr double kSamePosition = 0.0001;
    // SetAtTime looks this far before the last key, so that the time lies inside the last segment.
    static constexpr double kEndInset = 0.00001;

    // The segment from data's key0 to key1 (both non-null), with the neighbours taken from data's
    // timeline (else this segment's own timeline): index1 is index0 + 1, or 0 for the closing
    // segment of a looping timeline.
    void Build(const z3dCLocationEvalData& data);
    // The point at curve parameter s (0 to 1); false when no segment was built.
    bool PointAt(double s, C3dVector& out) const;
    // The unit direction of travel at s; false when no segment was built or the segment has no
    // direction (two keys at one place).
    bool TangentAt(double s, C3dVector& out) const;
    // Turns rotation so that its Z axis runs along the timeline's path at a time (on or after the
    // last key: just before it), keeping it as upright as the path allows. Nothing with fewer than
    // two keys, without a timeline, or where the path has no direction.
    void SetAtTime(double time, z3dCQuatL& rotation);
    // The same for a placement's rotation.
    void SetAtTime(double time, C3dQuaternion& rotation);

    // The inner control leg at an end: P1 - P0 for end 0, P3 - P2 for end 1.
    void EndTangent(int32_t end, C3dVector& out) const;
    // The unit direction at t: towards the second point on a straight segment, the de Casteljau
    // tangent on a curved one. False when no segment was built or it has no direction there.
    bool DirectionAt(double t, C3dVector& out) const;
    // Carries the frame of a ribbon along the segment: orientation is turned so that its z axis
    // follows the direction at t, then rolled (at t = 0 of the path's first segment by the start
    // key's roll and twist; at t = 0 of a later one back to no roll, which becomes the start key's
    // roll; elsewhere by the segment's twist step); side receives the frame's x axis. A direction
    // along z leaves orientation as it is.
    void CarryFrame(double t, C3dQuaternion& orientation, C3dVector& side);
    // The roll a ribbon carried into the segment at its start key (the key's word after the twist).
    static float KeyRoll(const C3dLocation& key);
    static void SetKeyRoll(C3dLocation& key, float roll);

    // An evaluation that lands on a key leaves no segment built.
    void Invalidate()
    {
        m_valid = false;
        m_curved = false;
    }

    bool IsValid() const { return m_valid; }
    bool IsCurved() const { return m_curved; }
    z3dCLocationTimelineT* Timeline() const { return m_timeline; }
    void SetTimeline(z3dCLocationTimelineT* timeline) { m_timeline = timeline; }
    int32_t KeyIndex() const { return m_keyIndex; }
    double StartTime() const { return m_startTime; }
    double EndTime() const { return m_endTime; }
    // Control point 0 to 3.
    const C3dVector& P(int32_t i) const { return m_p[i & 3]; }
    const C3dLocation* StartValue() const { return m_startValue; }
    const C3dLocation* EndValue() const { return m_endValue; }
    double TwistRate() const { return m_twistRate; }

private:
    bool m_valid = false;
    bool m_curved = false;
    z3dCLocationTimelineT* m_timeline = nullptr;
    int32_t m_keyIndex = -1;
    double m_startTime = 0;
    double m_endTime = 0;
    C3dVector m_p[4];
    C3dLocation* m_startValue = nullptr;
    C3dLocation* m_endValue = nullptr;
    double m_twistRate = 0;
};
