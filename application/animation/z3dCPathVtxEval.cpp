/*
 * Blends two keys of vertex tables into a driven table reference. Where no blend is needed the
 * target merely shares the earlier key's table; otherwise it gets a table of its own, filled
 * vertex by vertex.
 */
#include "application/animation/z3dCPathVtxEval.h"

#include <algorithm>
#include <cmath>

z3dCPathVtxEval& z3dCPathVtxEval::Shared()
{
    static z3dCPathVtxEval instance;
    return instance;
}

int32_t z3dCPathVtxEval::InterpolateValue(
    CPathVertexTableRef& target, const z3dCEvalDataT<CPathVertexKey>& data)
{
    CPathVertexTableRef::Table* t0 = data.key0->value.table;
    if (t0 == nullptr)
        return 0;
    if (t0->Count() < 2)
        return 1;
    CPathVertexTableRef::Table* t1 = data.key1 ? data.key1->value.table : nullptr;
    const double span = data.key1 ? data.key1->time - data.key0->time : 0;
    const double u = span != 0 ? (data.time - data.key0->time) / span : 0;
    // Written as a negated comparison so that a NaN fraction also shares the first key's table.
    // Without a second key u is 0 and ends here too.
    if (t1 == nullptr || !(std::fabs(u) >= 1e-10)) {
        target.Share(data.key0->value);
        return 0;
    }
    // An earlier call may have left target sharing a key's table, so it must get its own before
    // anything is written, or the blend would overwrite the key.
    if (target.MakeWritable() != 0)
        return kErrMemory;
    CPathVertexTableRef::Table* out = target.table;
    if (!t0->Hold())
        return kErrMemory;
    int32_t code = kErrMemory;
    if (out->Hold()) {
        if (t1->Hold()) {
            code = 0;
            // Vertices pair up by index and the surplus is dropped: tables of 5 and 3 give 3.
            const uint32_t n = std::min(t0->Count(), t1->Count());
            CPathVertex v;
            for (uint32_t i = 0; i < n && code == 0; ++i) {
                v.SetBlend(u, t0->Entries()[i], t1->Entries()[i]);
                CPathVertex copy;
                copy.Assign(v);
                if (!out->InsertAt(i, &copy))
                    code = kErrMemory;
            }
            t1->Release();
        }
        out->Release(true);
    }
    t0->Release();
    return code;
}
