// Reads a procedural texture from a scratch scene file: the input's first word gives the length of
// the element record that follows it, the rest is stored as the entry of each of the four mapping
// tracks under number 7. A texture that reads is evaluated across its keys and written back. Every
// step must end in a result code.
#include "application/materials/texture/3dTexture.h"
#include "application/scene/elements/3dBaseSys.h"
#include "tests/fuzz/FuzzScene.h"

#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CResourceEnv* const env = fuzz::StartScene("FuzzTextureTracks");
    if (env == nullptr || size < 4 || size > 0x100000)
        return 0;
    uint32_t recordSize = 0;
    std::memcpy(&recordSize, data, 4);
    if (recordSize > size - 4)
        return 0;
    const uint8_t* tracks = data + 4 + recordSize;
    const size_t tracksSize = size - 4 - recordSize;
    if (!fuzz::StoreEntry(env, CResRef(C3dTexture::kResTypeName, 1), data + 4, recordSize))
        return 0;
    for (const char* type : CBaseTexture::kTrackResTypes)
        if (!fuzz::StoreEntry(env, CResRef(type, 7), tracks, tracksSize))
            return 0;
    C3dBase* element = nullptr;
    if (C3dBaseSys::ReadNewObject(env, 1, element, &C3dTexture::Create) != 0)
        return 0;
    std::unique_ptr<C3dBase> texture(element);
    auto* animated = static_cast<C3dTexture*>(element);
    bool changed = false;
    for (double time : {-1.0, 0.0, 0.5, 2.5, 1e9})
        static_cast<void>(animated->EvaluateAt(time, changed, -1));
    animated->SetResourceId(2);
    CSubscriber writeBlock(CSuCreation(env, 0));
    static_cast<void>(animated->WriteResource(env, writeBlock));
    static_cast<void>(env->RemoveResEntry(CResRef(C3dTexture::kResTypeName, 2)));
    return 0;
}
