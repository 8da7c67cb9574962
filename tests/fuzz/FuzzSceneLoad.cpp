// Opens the input as a scene document and loads it into an object system that can make plain
// objects, groups and sun lights; whatever loaded is saved into a fresh document and loaded again,
// and the stored object list 1 is read. Every step must end in a result code.
#include "application/scene/elements/3dBaseSys.h"
#include "framework/foundation/FileSp.h"
#include "framework/spool/ResourceEnv.h"
#include "tests/application/scene/StoreTestObjects.h"
#include "tests/fuzz/FuzzElements.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <memory>
#include <string>

namespace {

std::unique_ptr<CResourceEnv> Open(const std::string& path, CFile::EPermission perm, bool mustExist)
{
    return std::make_unique<CResourceEnv>(CFileSp(path.c_str()), perm, CResourceEnv::kDfFormat, nullptr,
        nullptr, nullptr, CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF(),
        CSpoolSys::kDefaultRecoveryPriority, mustExist);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FreshElementCounter();
    static const bool ready = fuzz::StartInFolder("FuzzSceneLoad") != nullptr;
    if (!ready)
        return 0;
    // The input file and an empty scene file to save into, both kept for the run; the empty file
    // starts every input as it was first made.
    static const std::string path = fuzz::Folder() + "/input.res";
    static const fuzz::CKeptFile copy(fuzz::Folder() + "/resaved.res",
        [](const std::string& at) { return Open(at, CFile::kPermReadWrite, false)->IsValid(); });
    if (!copy.IsValid())
        return 0;
    fuzz::WriteInput(path, data, size);
    auto env = Open(path, CFile::kPermRead, true);
    if (!env || !env->IsValid())
        return 0;
    CStoreTestSys system;
    // Part of a damaged scene may have loaded: it must save and load again.
    static_cast<void>(system.Load(env.get(), 0));
    CStoreTestSys listed;
    static_cast<void>(listed.ReadObjectList(env.get(), 1, false));
    copy.Reset();
    auto out = Open(copy.Path(), CFile::kPermReadWrite, true);
    if (out && out->IsValid() && system.Save(out.get()) == 0) {
        CStoreTestSys again;
        static_cast<void>(again.Load(out.get(), 0));
    }
    return 0;
}
