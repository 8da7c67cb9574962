// Stores the input as the entry of a path vertex track in a scratch scene file and reads it into a
// new track; a track that reads is evaluated between and past its keys and written back. Every
// step must end in a result code.
#include "application/animation/paths/z3dCPathVtxEval.h"
#include "application/animation/paths/z3dCPathVtxTimeline.h"
#include "application/scene/storage/PathVertexKeys.h"
#include "tests/fuzz/FuzzScene.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CResourceEnv* const env = fuzz::StartScene("FuzzPathVertexKeys");
    if (env == nullptr)
        return 0;
    const CResRef input("Obj_eUnused", 1);
    const CResRef output("Obj_eUnused", 2);
    if (!fuzz::StoreFreshEntry(env, input, output, data, size))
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
