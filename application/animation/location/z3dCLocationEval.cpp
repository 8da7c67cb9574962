/*
 * Answers the position of a location track at a time: at a key it copies the key's value, between
 * keys it rebuilds the trajectory segment and takes the point at the elapsed fraction.
 */
#include "application/animation/location/z3dCLocationEval.h"

#include "application/animation/engine/z3dCValueTraits.h"

#include <cmath>

int32_t z3dCLocationEval::Share(z3dCTimeEvalBase*& out)
{
    out = nullptr;
    return 1;
}

int32_t z3dCLocationEval::InterpolateValue(C3dLocation& out, const z3dCLocationEvalData& data)
{
    const z3dCLocationKey& key0 = *data.key0;
    const z3dCLocationKey* at = nullptr;
    // The span test keeps the division below away from zero: with keys 1e-8 apart, a time between
    // them takes key0.
    if (data.key1 == nullptr || std::fabs(data.time - key0.time) < kAtKey)
        at = &key0;
    else if (std::fabs(data.time - data.key1->time) < kAtKey)
        at = data.key1;
    else if (const double span = data.key1->time - key0.time; - kMinSpan < span && span < kMinSpan)
        at = &key0;
    if (at != nullptr) {
        z3dCValueTraits<C3dLocation>::Copy(out, at->value);
        m_segment.Invalidate();
        return 0;
    }
    const double u = (data.time - key0.time) / (data.key1->time - key0.time);
    m_segment.Build(data);
    m_segment.PointAt(u, out.position);
    return 0;
}
