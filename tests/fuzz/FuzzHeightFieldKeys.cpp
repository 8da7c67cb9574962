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
    static_cast<void>(env->RemoveResEntry(input));
    static_cast<void>(env->RemoveResEntry(output));
    if (!fuzz::StoreEntry(env, input, data, size))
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
        CTimelineResParms parms;
        parms.timeline = &track;
        parms.environment = env;
        parms.block = &readBlock;
        parms.reference = input;
        if (ReadHeightFieldData(parms, kind) != 0)
            continue;
        int32_t changed = 0;
        for (double time : {-1.0, 0.0, 0.5, 1.5, 1e9})
            static_cast<void>(track.Evaluate(time, changed));
        static_cast<void>(env->RemoveResEntry(output));
        CSubscriber writeBlock(CSuCreation(env, 0));
        CTimelineResParms out = parms;
        out.block = &writeBlock;
        out.reference = output;
        static_cast<void>(WriteHeightFieldData(out, kind));
    }
    return 0;
}
