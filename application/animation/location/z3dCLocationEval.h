// The evaluator of location keys: moves the object along the trajectory segment between the two keys
// around a time, the curve parameter being the fraction of the time between them. It keeps the last
// segment it built, so each location timeline has one of its own and never shares it.
#pragma once

#include "application/animation/engine/z3dCTimeEvalT.h"
#include "application/animation/location/3dLocation.h"
#include "application/animation/location/TrajectorySegment.h"

#include <cstdint>

class z3dCLocationEval : public z3dCTimeEvalT<z3dCLocationKey, C3dLocation> {
public:
    // Times nearer a key than this are at the key; keys nearer each other than kMinSpan are one.
    static constexpr double kAtKey = 1e-10;
    static constexpr double kMinSpan = 1e-7;

    z3dCLocationEval()
        : z3dCTimeEvalT<z3dCLocationKey, C3dLocation>(kLocation)
    {
    }

    // Never shared: out is null; 1.
    int32_t Share(z3dCTimeEvalBase*& out) override;
    // At a key (or with no second key, or two keys at one time) out takes the key's whole value with
    // twist and last word 0 and no segment is left built; between keys only out's position changes.
    [[nodiscard]] int32_t InterpolateValue(C3dLocation& out, const z3dCLocationEvalData& data) override;

    CTrajectorySegment& Segment() { return m_segment; }
    const CTrajectorySegment& Segment() const { return m_segment; }

private:
    CTrajectorySegment m_segment;
};
