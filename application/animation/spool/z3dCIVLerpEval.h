// The blend of image keys: the colour channels of each 32-bit ARGB pixel move from key0's image
// toward key1's by an 8-bit weight, alpha staying key0's, into the animated object's own handle.
// Stateless: one shared instance.
#pragma once

#include "application/animation/engine/z3dCTimeEvalT.h"
#include "application/animation/spool/z3dCKeySpoolMemInfo.h"
#include "application/animation/spool/z3dCSpoolKey.h"

#include <cstdint>

class z3dCIVLerpEval : public z3dCTimeEvalT<z3dCSpoolKey, z3dCKeySpoolMemInfo> {
public:
    z3dCIVLerpEval()
        : z3dCTimeEvalT<z3dCSpoolKey, z3dCKeySpoolMemInfo>(kImageBlend)
    {
    }

    // The instance every image timeline shares. Never deleted.
    static z3dCIVLerpEval& Shared();

    // Nothing when key0 holds no image; a copy of key0's image without a second one. 16, out
    // unchanged, for two images of different sizes; 9 when a block cannot be made or held.
    [[nodiscard]] int32_t InterpolateValue(
        z3dCKeySpoolMemInfo& out, const z3dCEvalDataT<z3dCSpoolKey>& data) override;
};
