// Stores the input as the entry of a path vertex track in a scratch scene file and reads it into a
// new track; a track that reads is evaluated between and past its keys and written back. Every
// step must end in a result code.
#include "application/animation/z3dCPathVtxEval.h"
#include "application/animation/z3dCPathVtxTimeline.h"
#include "application/scene/PathVertexKeys.h"
#include "framework/foundation/FileSp.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/SuParms.h"
#include "framework/spool/Subscriber.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

CResourceEnv* Scene()
{
    static CResourceEnv* env = []() -> CResourceEnv* {
        if (fuzz::StartInFolder("FuzzPathVertexKeys") == nullptr)
            return nullptr;
        const std::string path = fuzz::Folder() + "/scene.res";
        auto* made = new CResourceEnv(CFileSp(path.c_str()), CFile::kPermReadWrite, CResourceEnv::kDfFormat,
            nullptr, nullptr, nullptr, CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF(),
            CSpoolSys::kDefaultRecoveryPriority, false);
        return made->IsValid() ? made : nullptr;
    }();
    return env;
}

CSuParms EntryParms(const CResRef& ref, bool restore)
{
    return CSuParms(
        restore, ref, CSmRef(), CSpoolMem::StorageP, CSpoolSys::SSCFProc, CSuParms::kDefaultPriority);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CResourceEnv* env = Scene();
    if (env == nullptr)
        return 0;
    const CResRef input("Obj_eUnused", 1);
    const CResRef output("Obj_eUnused", 2);
    static_cast<void>(env->RemoveResEntry(input));
    static_cast<void>(env->RemoveResEntry(output));
    {
        CSubscriber block(CSuCreation(CApplCore::appl_->SpoolEnv(), uint32_t(size)), CSuParms());
        if (!block.IsValid() || !block.Hold())
            return 0;
        if (size != 0)
            std::memcpy(block.Get(), data, size);
        block.Release(true);
        if (CResourceEnv::AddResource(env, &block, EntryParms(input, false), true) != 0)
            return 0;
    }
    z3dCPathVtxTimeline track;
    CPathVertexTableRef target;
    track.SetTarget(&target);
    track.SetEvaluator(&z3dCPathVtxEval::Shared());
    CSubscriber readBlock(CSuCreation(env, 0));
    CTimelineResParms parms;
    parms.timeline = &track;
    parms.environment = env;
    parms.block = &readBlock;
    parms.reference = input;
    if (ReadPathVertexKeys(parms) == 0) {
        int32_t changed = 0;
        for (double time : {-1.0, 0.0, 0.5, 1.5, 1e9})
            static_cast<void>(track.Evaluate(time, changed));
        CSubscriber writeBlock(CSuCreation(env, 0));
        CTimelineResParms out = parms;
        out.block = &writeBlock;
        out.reference = output;
        static_cast<void>(WritePathVertexKeys(out));
    }
    track.RemoveAllKeys();
    target.ReleaseTable();
    return 0;
}
