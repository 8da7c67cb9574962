// Reads the input as the record of a terrain (base and object parts, the terrain part, the raw or
// coded elevations) and as a terrain record of the oldest format; a record that reads is written back and
// read again, and a few rays and surface queries run over it. Every step must end in a result code and stay
// inside its blocks.
#include "application/render/3dRay.h"
#include "application/render/RenderWorker.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "tests/fuzz/FuzzElements.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FreshElementCounter();
    static const bool ready = fuzz::StartInFolder("FuzzHeightFieldRecord") != nullptr;
    if (!ready || size > 0x400000)
        return 0;
    fuzz::CInputBlock block(data, size);
    if (!block.Copied())
        return 0;
    // The same bytes as a record of the oldest format, for both kinds.
    for (const int32_t symmetric : {0, 1}) {
        C3dHeightField old;
        old.m_Symmetric = symmetric;
        static_cast<void>(old.ReadOldRecord(data, size));
    }
    C3dHeightField terrain;
    uint32_t offset = 0;
    const int32_t code = terrain.ReadRecord(block, offset);
    terrain.DeleteLink();
    if (code != 0)
        return 0;
    CMemBlock out(terrain.RecordSize(), CMemPool::Objects());
    uint32_t written = 0;
    if (terrain.WriteRecord(out, written) == 0) {
        C3dHeightField again;
        uint32_t read = 0;
        static_cast<void>(again.ReadRecord(out, read));
        again.DeleteLink();
    }
    static_cast<void>(terrain.PrepareRayTests());
    CRenderWorker worker;
    for (const C3dVector& d : {C3dVector {0, -1, 0}, C3dVector {0.6, -0.3, 0.74}}) {
        C3dRay ray(
            worker, C3dVector::Add(C3dVector {}, d.MulScalar(-1e5)), d, {1, 1, 1}, {1, 1, 1}, 0, 1e9, -1);
        terrain.Intersect(ray);
    }
    // Level rays that creep along one axis of the grid and not at all along the other: their far
    // distance lies beyond any crossing of the creeping axis.
    for (const C3dVector& d : {C3dVector {1e-12, 0, 0}, C3dVector {0, 0, -1e-12}}) {
        C3dRay ray(worker, C3dVector {}, d, {1, 1, 1}, {1, 1, 1}, 0, 1e30, -1);
        terrain.Intersect(ray);
    }
    C3dVector point {0.1, 0, 0.2};
    terrain.SnapToSurface(point);
    return 0;
}
