// The spherical evaluator of the rotation keys: the shorter arc between the two quaternions, with
// key1's spins adding half-turns on the way, not renormalised. Keys closer than 1e-7, or a time
// within 1e-10 of a key, give that key's value. Stateless: one shared instance.
#pragma once

#include "application/animation/engine/z3dCKeyframeT.h"
#include "application/animation/engine/z3dCQuatL.h"
#include "application/animation/engine/z3dCTimeEvalT.h"

#include <cstdint>

template<typename K, typename V> class z3dCSlerpEvalT;

template<>
class z3dCSlerpEvalT<z3dCKeyframeT<z3dCQuatL>, z3dCQuatL>
    : public z3dCTimeEvalT<z3dCKeyframeT<z3dCQuatL>, z3dCQuatL> {
public:
    using Keyframe = z3dCKeyframeT<z3dCQuatL>;

    z3dCSlerpEvalT()
        : z3dCTimeEvalT<Keyframe, z3dCQuatL>(kSpherical)
    {
    }

    static z3dCSlerpEvalT& Shared();

    // Interpolated values change x, y, z and w only; copied values also the spins. The upside-down
    // flag of out is never written.
    [[nodiscard]] int32_t InterpolateValue(z3dCQuatL& out, const z3dCEvalDataT<Keyframe>& data) override;
};

using z3dCQuatSlerpEval = z3dCSlerpEvalT<z3dCKeyframeT<z3dCQuatL>, z3dCQuatL>;
