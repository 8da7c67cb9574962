// Reads the input as a preset collection file: the first byte picks the kind (material, object or
// texture), the rest is the file. A collection that opens has its first presets read with their
// descriptions, every second one marked, the last moved to the front and the marked ones deleted,
// and is closed with compaction wanted. Every step must end in a result code, and a file that does
// not open must be left as it was. One palette serves the whole run, but no input leaves anything
// in it for the next: no collection stays open, and each input's presets are read into a material
// or texture of its own.
#include "application/materials/material/3dMaterial.h"
#include "application/materials/texture/3dTexture.h"
#include "application/presets/ObjMatPresets.h"
#include "framework/foundation/File.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "tests/fuzz/FuzzElements.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FreshElementCounter();
    static const bool started = fuzz::Start("FuzzPresetCollection");
    if (!started || size == 0 || size > 0x100000)
        return 0;
    static CObjMatPresets* const presets = new CObjMatPresets(nullptr, nullptr);
    // An input that opens closes its collection at the end, and one that does not open leaves none.
    if (!presets)
        return 0;
    if (presets->Collection())
        std::abort();
    const int32_t kind = data[0] % kPresetKindCount;
    presets->SetKind(kind);
    const std::string path = fuzz::Folder() + "/Fuzz" + PresetKind(kind).extension;
    fuzz::WriteInput(path, data + 1, size - 1);
    const CFileSp spec(path.c_str());
    if (presets->OpenCollection(&spec.FileSpec(), true, CFile::kPermReadWrite) != kErrNone) {
        if (presets->Collection() || presets->PresetTable()
            || Contents(path) != std::string(reinterpret_cast<const char*>(data + 1), size - 1))
            std::abort();
        return 0;
    }
    const uint32_t count = presets->PresetCount();
    const std::unique_ptr<C3dMaterial> material(
        kind == kMaterialPresets ? C3dMaterial::CreateDefault() : nullptr);
    const std::unique_ptr<C3dTexture> texture(
        kind == kTexturePresets ? C3dTexture::CreateDefault() : nullptr);
    for (uint32_t i = 0; i < count && i < 8; ++i) {
        int32_t identity = 0;
        if (material)
            static_cast<void>(presets->ReadMaterialPreset(*material, i, identity));
        else if (texture)
            presets->ReadTexturePreset(*texture, i, identity);
        int32_t mark = 0;
        if (!presets->PresetAt(i, identity, mark))
            std::abort();
        static_cast<void>(presets->ShowDescription(identity));
        presets->SetMark(i, i % 2);
    }
    int32_t last = 0;
    int32_t mark = 0;
    if (count > 0 && presets->PresetAt(count - 1, last, mark) && presets->MoveEntry(last, 0) != kErrNone)
        std::abort();
    if (presets->MoveEntry(last, count) != (presets->PresetTable() ? kErrParam : kErrNotFound))
        std::abort();
    presets->DeleteSelectedPresets();
    if (presets->PresetCount() > count)
        std::abort();
    static_cast<void>(presets->CloseCollection());
    return 0;
}
