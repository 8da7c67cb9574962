// Reads the input as the record of a light: the first byte chooses the class (radial, spot, square
// spot, parallel, round parallel, sun), the rest is the record (base part, object part, light part,
// class part). A record that reads is written back, lights a few points and meets a few rays. Every
// step must end in a result code.
#include "application/objects/lights/3dConeLight.h"
#include "application/objects/lights/3dCubeLight.h"
#include "application/objects/lights/3dCylinderLight.h"
#include "application/objects/lights/3dPyramidLight.h"
#include "application/objects/lights/3dSphereLight.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/render/HitTable.h"
#include "application/render/RenderWorker.h"
#include "application/scene/geometry/3dBox.h"
#include "framework/foundation/DynParms.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "tests/fuzz/FuzzElements.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace {

std::unique_ptr<C3dLight> MakeLight(uint8_t kind)
{
    switch (kind % 6) {
    case 0:
        return std::make_unique<C3dSphereLight>();
    case 1:
        return std::make_unique<C3dConeLight>();
    case 2:
        return std::make_unique<C3dPyramidLight>();
    case 3:
        return std::make_unique<C3dCubeLight>();
    case 4:
        return std::make_unique<C3dCylinderLight>();
    default:
        return std::make_unique<C3dSunLight>();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FreshElementCounter();
    static const bool ready = fuzz::StartInFolder("FuzzLightRecord") != nullptr;
    if (!ready || size < 1 || size > 0x100000)
        return 0;
    std::unique_ptr<C3dLight> light = MakeLight(data[0]);
    if (!light)
        return 0;
    CMemBlock block(size - 1, CMemPool::Objects());
    if (size > 1 && block.Get() == nullptr)
        return 0;
    if (size > 1)
        std::memcpy(block.Get(), data + 1, size - 1);
    uint32_t offset = 0;
    if (light->ReadRecord(block, offset) != 0)
        return 0;
    CMemBlock out(light->RecordSize(), CMemPool::Objects());
    uint32_t written = 0;
    static_cast<void>(light->WriteRecord(out, written));
    for (const C3dVector& point : {C3dVector {0, 0, 0}, C3dVector {0.25, -0.5, 0.1}, C3dVector {3, -7, 2}}) {
        C3dColor color;
        double intensity = 0;
        light->Illumination(C3dBox {}, point, color, intensity);
    }
    CRenderWorker worker(0);
    CHitTable hits(CDynParms(0, 4));
    for (const C3dVector& direction : {C3dVector {0, 1, 0}, C3dVector {1, 0.25, 0}}) {
        C3dRay ray(worker, {-0.5, -3, 0.1}, direction, C3dColor {1, 1, 1}, C3dColor {1, 1, 1}, 0, 1e30, -1);
        light->Intersect(ray);
        light->AllCrossings(ray, hits);
    }
    return 0;
}
