// Reads a material from a scratch scene file: the input's first word gives the length of the element
// record that follows it, the rest is stored as the entry of each of the material's tracks under
// number 7. A material that reads is evaluated across its keys, shaded at a hit and written back.
// Every step must end in a result code.
#include "application/materials/material/3dMaterial.h"
#include "application/render/3dShadingHit.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/geometry/3dBox.h"
#include "tests/fuzz/FuzzScene.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CResourceEnv* const env = fuzz::StartScene("FuzzMaterialResource");
    if (env == nullptr || size < 4 || size > 0x100000)
        return 0;
    uint32_t recordSize = 0;
    std::memcpy(&recordSize, data, 4);
    if (recordSize > size - 4)
        return 0;
    const uint8_t* tracks = data + 4 + recordSize;
    const size_t tracksSize = size - 4 - recordSize;
    if (!fuzz::StoreEntry(env, CResRef(C3dMaterial::kResTypeName, 1), data + 4, recordSize))
        return 0;
    for (const char* type : C3dMaterial::kTrackResTypes)
        if (!fuzz::StoreEntry(env, CResRef(type, 7), tracks, tracksSize))
            return 0;
    C3dBase* element = nullptr;
    if (C3dBaseSys::ReadNewObject(env, 1, element, &C3dMaterial::Create) != 0)
        return 0;
    std::unique_ptr<C3dBase> owned(element);
    auto* material = static_cast<C3dMaterial*>(element);
    bool changed = false;
    const C3dBox scene {{-10, -2, -10}, {10, 10, 10}};
    for (double time : {-1.0, 0.0, 0.5, 2.5, 1e9}) {
        static_cast<void>(material->EvaluateAt(time, changed, -1));
        C3dShadingHit hit;
        hit.Start(nullptr, {0.25, 1.5, -0.75}, {0, 1, 0});
        C3dMaterial::SShadeParms parms;
        material->ShadeHit(hit, material->GetShadeParms(parms), scene);
        if (std::isnan(hit.shadingNormal.x) && !std::isnan(parms.bump))
            std::abort();
    }
    material->SetResourceId(2);
    CSubscriber writeBlock(CSuCreation(env, 0));
    static_cast<void>(material->WriteResource(env, writeBlock));
    static_cast<void>(env->RemoveResEntry(CResRef(C3dMaterial::kResTypeName, 2)));
    return 0;
}
