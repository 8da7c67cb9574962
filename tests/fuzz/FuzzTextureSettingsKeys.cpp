// Writes the input as the settings keys of a procedural texture into a scratch scene file, given its
// first bytes at every input, and reads the texture that names them. A texture that reads evaluates
// its settings track between and past its keys and writes itself back. Every step must end in a
// result code.
#include "application/materials/procedural/TextureEvalContext.h"
#include "application/materials/texture/3dTexture.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "tests/fuzz/FuzzElements.h"
#include "tests/fuzz/FuzzScene.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace {

constexpr int32_t kTextureId = 5;
constexpr int32_t kKeysId = 1;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FreshElementCounter();
    const CResRef textureRef(C3dTexture::kResTypeName, kTextureId);
    const CResRef keysRef("3dTxt_TxtData", kKeysId);
    static const fuzz::CScratchScene file("FuzzTextureSettingsKeys", {textureRef, keysRef});
    const std::unique_ptr<CResourceEnv> owned = file.Open();
    CResourceEnv* const env = owned.get();
    if (env == nullptr)
        return 0;
    InitNoiseTables();
    // The texture's own entry names the keys; its version follows the low bit of the header's unused
    // word at byte 12, so both key layouts are read.
    {
        C3dTexture texture;
        texture.SetDefaults();
        texture.SetSubRecordId(kKeysId);
        CMemBlock record(texture.RecordSize(), CMemPool::Objects());
        uint32_t offset = 0;
        if (texture.WriteRecord(record, offset) != 0)
            return 0;
        const uint32_t version = size > 12 && (data[12] & 1) ? 1 : 2;
        std::memcpy(record.Get() + C3dBase::kRecordSize + CBaseTexture::kRecordPartSize, &version, 4);
        if (!file.Rewrite(env, textureRef, record.Get(), record.Size())
            || !file.Rewrite(env, keysRef, data, size))
            return 0;
    }
    C3dTexture texture;
    texture.SetDefaults();
    CSubscriber readBlock(CSuCreation(env, 0));
    if (texture.ReadResource(env, readBlock, kTextureId) == 0) {
        if (z3dCTimelineBase* track = texture.Timelines().Length() > uint32_t(C3dTexture::kTrackSettings)
                ? texture.Timelines().TimelineAt(C3dTexture::kTrackSettings)
                : nullptr) {
            int32_t changed = 0;
            for (double time : {-1.0, 0.0, 0.5, 1.5, 1e9}) {
                static_cast<void>(track->Evaluate(time, changed));
                texture.UpdateComponents(true);
                C3dTexture::SData::EvaluateAt(0.1, 0.2, 0.3, texture.Data());
            }
        }
        texture.SetResourceId(kTextureId + 1);
        CSubscriber writeBlock(CSuCreation(env, 0));
        static_cast<void>(texture.WriteResource(env, writeBlock));
    }
    return 0;
}
