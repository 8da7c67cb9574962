// Reads the input as the entry of a terrain's elevation-map track (and again as its colour-table
// track) from a scratch scene file, given its first bytes at every input, into a new spool-key
// track; a track that reads is evaluated between and past its keys and written back. Every step
// must end in a result code.
#include "application/animation/spool/z3dCHFLerpEval.h"
#include "application/animation/spool/z3dCIVLerpEval.h"
#include "application/animation/spool/z3dCSpoolKeyTimeline.h"
#include "application/terrain/heightfield/HeightFieldKeyData.h"
#include "tests/fuzz/FuzzElements.h"
#include "tests/fuzz/FuzzScene.h"

#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FreshElementCounter();
    const CResRef input("HF_eHFMem", 1);
    const CResRef output("HF_eHFMem", 2);
    static const fuzz::CScratchScene file("FuzzHeightFieldKeys", {input});
    if (size > 0x400000)
        return 0;
    const std::unique_ptr<CResourceEnv> owned = file.Open();
    CResourceEnv* const env = owned.get();
    if (env == nullptr || !file.Rewrite(env, input, data, size))
        return 0;
    for (const EHeightFieldData kind : {EHeightFieldData::Elevations, EHeightFieldData::Colors}) {
        z3dCSpoolKeyTimeline track;
        z3dCKeySpoolMemInfo target;
        track.SetTarget(&target);
        if (kind == EHeightFieldData::Elevations)
            track.SetEvaluator(&z3dCHFLerpEval::Shared());
        else
            track.SetEvaluator(&z3dCIVLerpEval::Shared());
        CSubscriber readBlock(CSuCreation(env, 0));
        CTimelineResParms parms = fuzz::TimelineParms(&track, env, &readBlock, input);
        if (ReadHeightFieldData(parms, kind) != 0)
            continue;
        fuzz::EvaluateAcross(track);
        env->RemoveResEntry(output);
        fuzz::WriteTimelineBack(
            env, parms, output, [kind](CTimelineResParms& out) { return WriteHeightFieldData(out, kind); });
    }
    return 0;
}
