/*
 * Brings up what the scene classes share and takes it down again, with the interface joining in
 * through the two hooks kept in s_hooks. The start hook runs only inside StartSceneSystem, so it
 * has to be installed before that call. A step that returns an error ends the start at once, and
 * the later steps do not run.
 */
#include "application/scene/storage/SceneSystem.h"

#include "application/materials/texture/BaseTexture.h"
#include "application/noise/lattice/NoiseLattice.h"
#include "application/scene/geometry/ObjectGeometry.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResourceEnv.h"
#include "platform/sable/Sable.h"

#include <algorithm>
#include <cstring>

char DefaultMaterialName[kDefaultMaterialNameSize] = "Default material";

namespace {

constexpr int32_t kKernelMode = 1;

SSceneSystemHooks s_hooks;

// Failures leave the name as it was.
void ReadDefaultMaterialName()
{
    CResourceEnv* env = CApplCore::appl_ ? CApplCore::appl_->ResEnv() : nullptr;
    if (!env)
        return;
    CIxText texts(*env, "Default material", CIxText::kNoIndex);
    CIxTxHolder hold(&texts, true);
    if (texts.Result() != kErrNone || hold.Result() != kErrNone || texts.Entries() == 0)
        return;
    const char* text = texts.Text(0);
    // One byte is kept for the terminator: a text of 300 bytes is cut to 255 and the zero goes to
    // index 255.
    const size_t n = std::min(std::strlen(text), size_t(kDefaultMaterialNameSize - 1));
    std::memcpy(DefaultMaterialName, text, n);
    DefaultMaterialName[n] = '\0';
}

} // namespace

SSceneSystemHooks InstallSceneSystemHooks(const SSceneSystemHooks& hooks)
{
    const SSceneSystemHooks previous = s_hooks;
    s_hooks = hooks;
    return previous;
}

int32_t StartSceneSystem()
{
    if (const int32_t code = CreateObjectGeometry(); code != kErrNone)
        return code;
    if (const int32_t code = CSable::Initialize(kKernelMode); code != kErrNone)
        return code;
    if (s_hooks.start != nullptr)
        if (const int32_t code = s_hooks.start(); code != kErrNone)
            return code;
    InitNoiseLattice();
    if (const int32_t code = StartPictureTextures(); code != kErrNone)
        return code;
    // This step returns nothing, so a missing text cannot fail the start; the built-in name then
    // stays.
    ReadDefaultMaterialName();
    return kErrNone;
}

int32_t StopSceneSystem()
{
    StopPictureTextures();
    static_cast<void>(FreeObjectGeometry());
    if (s_hooks.stop != nullptr)
        s_hooks.stop();
    CSable::Terminate();
    return kErrNone;
}
