// The evaluator of the path vertex track. At a key's time, after the last key or when the next key
// has no table, the target shares the key's table; between two keys it gets a table of its own with
// the smaller count of vertices blended between the keys' tables, every one curved with automatic
// tangents and no twist or roll. One shared instance serves every path.
#pragma once

#include "application/animation/engine/z3dCTimeEvalT.h"
#include "application/animation/paths/z3dCPathVtxTimeline.h"

class z3dCPathVtxEval : public z3dCTimeEvalT<CPathVertexKey, CPathVertexTableRef> {
public:
    z3dCPathVtxEval()
        : z3dCTimeEvalT(kPathVertex)
    {
    }

    static z3dCPathVtxEval& Shared();

    // 0; 1 and the target unchanged when key0's table has fewer than 2 vertices; 9 on a spool failure.
    [[nodiscard]] int32_t InterpolateValue(
        CPathVertexTableRef& target, const z3dCEvalDataT<CPathVertexKey>& data) override;
};
