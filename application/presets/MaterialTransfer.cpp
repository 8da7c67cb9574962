/*
 * Turns a material into the bytes of a resource file and back, using a file image in memory. Both
 * directions work on a separate material object: writing gives a copy the transfer identity, and
 * reading fills a fresh material before the caller's is touched. The two must agree on
 * kTransferIdentity, under which the one writes the entry and the other looks it up.
 */
#include "application/presets/MaterialTransfer.h"

#include "application/materials/material/3dMaterial.h"
#include "application/presets/Renumbering.h"
#include "application/scene/elements/3dBase.h"
#include "framework/foundation/File.h"
#include "framework/foundation/FileImage.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/Subscriber.h"

#include <memory>
#include <new>

namespace {

constexpr int32_t kTransferIdentity = 1;

// Lets every early return and every exception below free the material that CreateDefault returned.
struct MaterialDeleter {
    void operator()(C3dMaterial* material) const { delete material; }
};
using MaterialPtr = std::unique_ptr<C3dMaterial, MaterialDeleter>;

// Call this only after a failure. An environment that reports no error of its own then yields
// kErrDamagedMedia, so a failure is not passed on as kErrNone.
int32_t EnvResult(const CResourceEnv& env)
{
    return env.ResResult() != kErrNone ? env.ResResult() : kErrDamagedMedia;
}

int32_t WriteMaterialFile(CFileImage& image, C3dMaterial& material)
{
    CResourceEnv env(image, CFile::kPermReadWrite);
    if (!env.IsValid())
        return EnvResult(env);
    int32_t code = kErrNone;
    {
        // This scope ends the subscriber and the renumbering before WriteAll runs. The environment
        // itself closes when the function returns, which is why the caller looks at the image only
        // afterwards.
        CSubscriber block(CSuCreation(&env, 0));
        const CRenumbering renumbering;
        code = material.WriteResource(&env, block);
    }
    if (code == kErrNone && !env.WriteAll())
        code = EnvResult(env);
    return code;
}

} // namespace

int32_t MaterialToResourceBytes(const C3dMaterial& material, std::vector<char>& bytes)
{
    try {
        // A copy is written, so that the material keeps its identity.
        MaterialPtr copy(C3dMaterial::CreateDefault());
        if (!copy)
            return kErrMemory;
        if (const int32_t code = copy->CopyFrom(material); code != kErrNone)
            return code;
        copy->SetResourceId(kTransferIdentity);
        CFileImage image;
        if (const int32_t code = WriteMaterialFile(image, *copy); code != kErrNone)
            return code;
        // The environment is closed: the image holds the whole file.
        if (image.Size() == 0)
            return kErrDamagedMedia;
        // The caller's vector is first touched here, so a failure code from any earlier step
        // leaves it as it was.
        image.TakeBytes(bytes);
        return kErrNone;
    } catch (const std::bad_alloc&) {
        return kErrMemory;
    }
}

int32_t MaterialFromResourceBytes(const char* bytes, uint32_t size, C3dMaterial& material)
{
    if (!bytes || size == 0)
        return kErrDamagedMedia;
    try {
        CFileImage image(bytes, size);
        MaterialPtr read(C3dMaterial::CreateDefault());
        if (!read)
            return kErrMemory;
        {
            // The environment is declared after the image it reads and is closed at the end of
            // this scope, before the caller's material changes.
            CResourceEnv env(image, CFile::kPermRead, CResourceEnv::kDfFormat, nullptr, nullptr, nullptr,
                CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF(), CSpoolSys::kDefaultRecoveryPriority,
                true);
            if (!env.IsValid())
                return EnvResult(env);
            CSubscriber block(CSuCreation(&env, 0));
            if (const int32_t code = read->ReadResource(&env, block, kTransferIdentity); code != kErrNone)
                return code;
        }
        // The material changes only once the whole material has been read, and only as a whole.
        MaterialPtr kept(C3dMaterial::CreateDefault());
        // A second copy holds the present state for the way back. Without it, a CopyFrom that
        // failed halfway would leave the material partly replaced.
        if (!kept || kept->CopyFrom(material) != kErrNone)
            return kErrMemory;
        if (const int32_t code = material.CopyFrom(*read); code != kErrNone) {
            // The code returned is that of the failed change; the result of putting the old state
            // back is ignored.
            static_cast<void>(material.CopyFrom(*kept));
            return code;
        }
        return kErrNone;
    } catch (const std::bad_alloc&) {
        return kErrMemory;
    }
}
