// Stores the input as the entry of a terrain's elevation-map track (and again as its colour-table
// track) in a scratch scene file and reads it into a new spool-key track; a track that reads is
// evaluated between and past its keys and written back. Every step must end in a result code.
#include "application/animation/spool/z3dCHFLerpEval.h"
#include "application/animation/spool/z3dCIVLerpEval.h"
#include "application/animation/spool/z3dCSpoolKeyTimeline.h"
#include "application/terrain/heightfield/HeightFieldKeyData.h"
#include "tests/fuzz/FuzzScene.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CResourceEnv* const env = fuzz::StartScene("FuzzHeightFieldKeys");
    if (env == nullptr || size > 0x400000)
        return 0;
    const CResRef input("HF_eHFMem", 1);
    const CResRef output("HF_eHFMem", 2);
    if (!fuzz::StoreFreshEntry(env, input, output, data, size))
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
        static_cast<void>(env->RemoveResEntry(output));
        fuzz::WriteTimelineBack(
            env, parms, output, [kind](CTimelineResParms& out) { return WriteHeightFieldData(out, kind); });
    }
    return 0;
}
