// Reads a material from a scratch scene file, empty at every input: the input's first word gives the
// length of the element record that follows it, the rest is stored as the entry of each of the
// material's tracks under number 7. A material that reads is evaluated across its keys, shaded at a
// hit and written back. Every step must end in a result code.
#include "application/materials/material/3dMaterial.h"
#include "application/render/3dShadingHit.h"
#include "application/scene/geometry/3dBox.h"
#include "tests/fuzz/FuzzElements.h"
#include "tests/fuzz/FuzzScene.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FreshElementCounter();
    static const fuzz::CScratchScene file("FuzzMaterialResource",
        fuzz::ElementWithTracks(C3dMaterial::kResTypeName, C3dMaterial::kTrackResTypes));
    if (size > 0x100000)
        return 0;
    const std::unique_ptr<CResourceEnv> env = file.Open();
    if (!env)
        return 0;
    const std::unique_ptr<C3dBase> owned = fuzz::ReadElementWithTracks(file, env.get(), data, size,
        C3dMaterial::kResTypeName, C3dMaterial::kTrackResTypes, &C3dMaterial::Create);
    if (!owned)
        return 0;
    auto* material = static_cast<C3dMaterial*>(owned.get());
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
    fuzz::WriteElementBack(env.get(), *material, C3dMaterial::kResTypeName);
    return 0;
}
