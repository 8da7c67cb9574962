// What the fuzz targets that read scene entries share: a scratch scene file in the run's folder and
// the storing of an input as one of its entries.
#pragma once

#include "framework/foundation/FileSp.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/SuParms.h"
#include "framework/spool/Subscriber.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace fuzz {

// Starts the framework as name and opens a new scene file in Folder(); null when a step fails. Call
// it once a run.
inline CResourceEnv* StartScene(const char* name)
{
    if (StartInFolder(name) == nullptr)
        return nullptr;
    const std::string path = Folder() + "/scene.res";
    auto* made = new CResourceEnv(CFileSp(path.c_str()), CFile::kPermReadWrite, CResourceEnv::kDfFormat,
        nullptr, nullptr, nullptr, CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF(),
        CSpoolSys::kDefaultRecoveryPriority, false);
    return made->IsValid() ? made : nullptr;
}

// Stores size bytes as the scene's entry ref; false when it could not.
inline bool StoreEntry(CResourceEnv* env, const CResRef& ref, const void* bytes, size_t size)
{
    CSubscriber block(CSuCreation(CApplCore::appl_->SpoolEnv(), uint32_t(size)), CSuParms());
    if (!block.IsValid() || !block.Hold())
        return false;
    if (size != 0)
        std::memcpy(block.Get(), bytes, size);
    block.Release(true);
    const CSuParms parms(
        false, ref, CSmRef(), CSpoolMem::StorageP, CSpoolSys::SSCFProc, CSuParms::kDefaultPriority);
    return CResourceEnv::AddResource(env, &block, parms, true) == 0;
}

} // namespace fuzz
