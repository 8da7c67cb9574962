// Reads the input as the entry of a path vertex track from a scratch scene file, given its first
// bytes at every input, into a new track; a track that reads is evaluated between and past its
// keys and written back. Every step must end in a result code.
#include "application/animation/paths/z3dCPathVtxEval.h"
#include "application/animation/paths/z3dCPathVtxTimeline.h"
#include "application/scene/storage/PathVertexKeys.h"
#include "tests/fuzz/FuzzElements.h"
#include "tests/fuzz/FuzzScene.h"

#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FreshElementCounter();
    const CResRef input("Obj_eUnused", 1);
    const CResRef output("Obj_eUnused", 2);
    static const fuzz::CScratchScene file("FuzzPathVertexKeys", {input});
    const std::unique_ptr<CResourceEnv> owned = file.Open();
    CResourceEnv* const env = owned.get();
    if (env == nullptr || !file.Rewrite(env, input, data, size))
        return 0;
    z3dCPathVtxTimeline track;
    CPathVertexTableRef target;
    track.SetTarget(&target);
    track.SetEvaluator(&z3dCPathVtxEval::Shared());
    CSubscriber readBlock(CSuCreation(env, 0));
    CTimelineResParms parms = fuzz::TimelineParms(&track, env, &readBlock, input);
    if (ReadPathVertexKeys(parms) == 0) {
        fuzz::EvaluateAcross(track);
        fuzz::WriteTimelineBack(env, parms, output, WritePathVertexKeys);
    }
    track.RemoveAllKeys();
    target.ReleaseTable();
    return 0;
}
