// The path vertex track: a keyframe timeline whose keys each refer to a whole vertex table. Copying a
// key value shares the table (its count rises) instead of copying vertices; removing a key lets its
// table go. Values compare by vertex count and used entries. Keys made without a value get an empty
// reference; AddKeyAt shares the target's (the path's current) table.
#pragma once

#include "application/animation/engine/z3dCTimelineT.h"
#include "application/animation/engine/z3dCValueTraits.h"
#include "application/animation/paths/PathVertex.h"
#include "application/animation/spool/z3dCKeySpoolTableT.h"
#include "application/animation/spool/z3dCSpoolTableInfoT.h"

using CPathVertexTableRef = z3dCSpoolTableInfoT<CPathVertex>;
using CPathVertexKey = z3dCKeySpoolTableT<CPathVertexTableRef>;

// Equal when both are empty references, or both tables have the same count and identical used
// entries; a table that cannot be held makes them unequal.
bool PathVertexTablesEqual(const CPathVertexTableRef& a, const CPathVertexTableRef& b);

template<> struct z3dCValueTraits<CPathVertexTableRef> {
    static void Copy(CPathVertexTableRef& target, const CPathVertexTableRef& source) { target.Share(source); }
    static bool Equal(const CPathVertexTableRef& a, const CPathVertexTableRef& b)
    {
        return PathVertexTablesEqual(a, b);
    }
};

// The key mode word of the stored key records: 1 for mode bit 0x1, else 2 for 0x2, else 0.
int32_t StoredKeyMode(const z3dCKeyframeBase& key);

class z3dCPathVtxTimeline : public z3dCTimelineT<CPathVertexKey, CPathVertexTableRef> {
public:
    using Base = z3dCTimelineT<CPathVertexKey, CPathVertexTableRef>;

    z3dCPathVtxTimeline() = default;
    ~z3dCPathVtxTimeline() override;

    [[nodiscard]] int32_t SetCycleMode(int32_t mode, double loopEnd, double gap) override;
    [[nodiscard]] int32_t RemoveKey(uint32_t index) override;
    int32_t RemoveAllKeys() override;
    [[nodiscard]] int32_t RemoveMatchingKey(const z3dCKeyframeBase& key) override;
    void DeleteKeyframe(z3dCKeyframeBase* key) override;
    // Count + 1 and - 1 on every key's table; neither deletes a table.
    int32_t HoldKeyData() override;
    int32_t ReleaseKeyData() override;
    CPathVertexKey* KeyAtOrNew(double time, bool& created) override;
    CPathVertexKey* MakeKeyAt(double time) override;
    [[nodiscard]] int32_t NewEmpty(z3dCTimelineBase*& out) override;

protected:
    void DropCopy_(CPathVertexKey& copy) override;

private:
    CPathVertexKey* EmptyKeyAt_(double time, bool& created);
};

extern template class z3dCTimelineT<CPathVertexKey, CPathVertexTableRef>;
