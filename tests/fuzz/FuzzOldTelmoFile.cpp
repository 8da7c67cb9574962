// Reads the input as a file of the oldest flat scene layout: a whole import into an object system,
// then material presets and sky presets until the reader runs out. Every input must end in a result code.
#include "application/files/OldTelmoFile.h"
#include "application/materials/picture/PictTexture.h"
#include "application/materials/texture/3dTexture.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/elements/3dBaseSys.h"
#include "framework/foundation/FileSp.h"
#include "tests/fuzz/FuzzElements.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FreshElementCounter();
    static const bool ready
        = fuzz::StartInFolder("FuzzOldTelmoFile") != nullptr && CPictTexture::CImageList::Create() == 0;
    if (!ready)
        return 0;
    const std::string path = fuzz::Folder() + "/input.t55";
    fuzz::WriteInput(path, data, size);
    const CFileSp spec(path.c_str());
    {
        C3dBaseSys table(C3dBaseSysCreation(CApplCore::appl_->SpoolEnv()));
        COldTelmoFile reader(spec);
        static_cast<void>(reader.Import(&table, true));
        static_cast<void>(table.RemoveAll({.destroy = true}));
    }
    {
        COldTelmoFile reader(spec);
        COldTelmoFile::CObjectFileData objectData;
        for (int i = 0; i < 64 && reader.ReadMaterialPreset(objectData) == 0; ++i) { }
    }
    {
        COldTelmoFile reader(spec);
        std::unique_ptr<C3dSky> sky(C3dSky::CreateDefault());
        std::unique_ptr<C3dSunLight> sun(new C3dSunLight);
        if (sky) {
            sky->SetTexture(C3dTexture::CreateDefault(), 0);
            sky->SetTexture(C3dTexture::CreateDefault(), 1);
            for (int i = 0; i < 64 && reader.ReadSkyPreset(sky.get(), sun.get()) == 0; ++i) { }
        }
    }
    CPictTexture::CImageList::Global()->DropAll();
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return 0;
}
