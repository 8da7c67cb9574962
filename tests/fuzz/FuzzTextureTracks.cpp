// Reads a procedural texture from a scratch scene file: the input's first word gives the length of
// the element record that follows it, the rest is stored as the entry of each of the four mapping
// tracks under number 7. A texture that reads is evaluated across its keys and written back. Every
// step must end in a result code.
#include "application/materials/texture/3dTexture.h"
#include "tests/fuzz/FuzzElements.h"
#include "tests/fuzz/FuzzScene.h"

#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FreshElementCounter();
    static const fuzz::CScratchScene file(
        "FuzzTextureTracks", fuzz::ElementWithTracks(C3dTexture::kResTypeName, CBaseTexture::kTrackResTypes));
    if (size > 0x100000)
        return 0;
    const std::unique_ptr<CResourceEnv> env = file.Open();
    if (!env)
        return 0;
    const std::unique_ptr<C3dBase> texture = fuzz::ReadElementWithTracks(file, env.get(), data, size,
        C3dTexture::kResTypeName, CBaseTexture::kTrackResTypes, &C3dTexture::Create);
    if (!texture)
        return 0;
    auto* animated = static_cast<C3dTexture*>(texture.get());
    bool changed = false;
    for (double time : {-1.0, 0.0, 0.5, 2.5, 1e9})
        static_cast<void>(animated->EvaluateAt(time, changed, -1));
    fuzz::WriteElementBack(env.get(), *animated, C3dTexture::kResTypeName);
    return 0;
}
