/*
 * Finds the preferences resource file and opens it, reporting failure through result codes.
 */
#include "application/shell/PersEnv.h"

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResourceEnv.h"

namespace {

constexpr const char* kCreator = "Tel6";
constexpr const char* kFileType = "Tprf";

} // namespace

int32_t ResolvePersEnv(CApplCore& appl, const char* prefsFile, CFileSp& spec)
{
    if (!prefsFile || !*prefsFile)
        return kErrParam;
    return appl.ResolvePersRelative(prefsFile, spec);
}

int32_t OpenPersEnv(const CFileSp& spec, CResourceEnv*& env)
{
    env = nullptr;
    if (PoolCreate(env, spec, CFile::kPermReadWrite, CResourceEnv::kDfFormat, kCreator, kFileType, nullptr,
            CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF())
        != kErrNone)
        return kErrMemory;
    // PoolCreate succeeding only means the object was made; whether its file opened as a resource
    // file shows here.
    if (!env->IsValid()) {
        // The error lives in the environment, so it is read before the delete.
        const int32_t result = PelixError_(env->ResResult());
        delete env;
        env = nullptr;
        return result;
    }
    return kErrNone;
}
