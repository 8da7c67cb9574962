// Reads the input as a leaf shape block, in both byte orders; a block that reads is written back
// and read again, and a leaf of each shape is hit by a ray. Every step must end in a result code
// and stay inside the block and the meshes' tables.
#include "application/render/3dRay.h"
#include "application/render/RenderWorker.h"
#include "application/terrain/leaf/3dLeaf.h"
#include "application/terrain/leaf/LeafShapeList.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "tests/fuzz/FuzzElements.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FreshElementCounter();
    static const bool ready = fuzz::StartInFolder("FuzzLeafShapes") != nullptr;
    if (!ready || size > 0x100000)
        return 0;
    fuzz::CInputBlock block(data, size);
    if (!block.Copied())
        return 0;
    for (const bool swap : {false, true}) {
        auto* list = new CLeafShapeList;
        if (!list)
            return 0;
        list->AddRef();
        uint32_t offset = 0;
        if (list->ReadShapes(block, offset, swap) == 0) {
            CMemBlock out(list->ShapesSize(), CMemPool::Objects());
            uint32_t written = 0;
            if (out.IsValid() && list->WriteShapes(out, written) == 0) {
                if (auto* again = new CLeafShapeList) {
                    again->AddRef();
                    uint32_t at = 0;
                    static_cast<void>(again->ReadShapes(out, at, false));
                    again->Release();
                }
            }
            CRenderWorker worker;
            for (uint32_t i = 0; i < list->Count() && i < 8; ++i) {
                auto* leaf = new C3dLeaf(C34Matrix(), list, int32_t(i));
                if (!leaf)
                    break;
                leaf->AddRef();
                C3dRay ray(worker, {0.1, 0.5, -5}, {0, 0, 1}, {1, 1, 1}, {1, 1, 1}, 0, 100, -1);
                leaf->Intersect(ray);
                leaf->Release();
            }
        }
        list->Release();
    }
    return 0;
}
