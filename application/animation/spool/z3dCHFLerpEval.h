// The blend of elevation-grid keys: the grids (square, n × n unsigned 16-bit samples, n the block's
// tag) are sampled nearest-lower onto the larger side and mixed with a 16.16 fixed-point weight into
// the animated object's own handle. Keys sharing one block, or a lone key, are shared rather than
// copied. Stateless: one shared instance.
#pragma once

#include "application/animation/engine/z3dCTimeEvalT.h"
#include "application/animation/spool/z3dCKeySpoolMemInfo.h"
#include "application/animation/spool/z3dCSpoolKey.h"

#include <cstdint>

class z3dCHFLerpEval : public z3dCTimeEvalT<z3dCSpoolKey, z3dCKeySpoolMemInfo> {
public:
    // With copyAtKey a lone key is copied into the object's own block instead of shared.
    explicit z3dCHFLerpEval(bool copyAtKey = false)
        : z3dCTimeEvalT<z3dCSpoolKey, z3dCKeySpoolMemInfo>(kHeightFieldBlend)
        , m_copyAtKey(copyAtKey)
    {
    }

    // The instance every elevation timeline shares; it shares lone keys. Never deleted.
    static z3dCHFLerpEval& Shared();

    // 16 for a key without a block, 9 when a block cannot be made or held or a key's block is too
    // short for its grid; out is unchanged on every failure found before it is written.
    [[nodiscard]] int32_t InterpolateValue(
        z3dCKeySpoolMemInfo& out, const z3dCEvalDataT<z3dCSpoolKey>& data) override;

    bool CopyAtKey() const { return m_copyAtKey; }
    void SetCopyAtKey(bool copy) { m_copyAtKey = copy; }

private:
    bool m_copyAtKey = false;
};
